// Edit and QuickStart items whose records change between the moment the
// menu last named them and the moment they are chosen, as a sync from the
// other computer or the phone changes them: Delete names and deletes the
// sessions still selected, Mark Done does what its caption offered to the
// sessions selected, and a QuickStart key starts the project it lists even
// when another project bears its name in other letters.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <set>

namespace {

class MenuItemsWhileRecordsChange : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.text;
            return true;  // OK
        });
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
        bar = MenuBar1::OfApp(&*app);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }

    // Design with three one-hour sessions "A", "B" and "C", in the front
    // window with its list focused.
    void designWithThreeSessions() {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        int day = 16;
        for (const char* notes : {"A", "B", "C"})
            ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, ++day, 9), 3600, QString::fromLatin1(notes),
                                           nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                           QString(), true, false));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        list = w->SessionBox();
        ASSERT_TRUE(waitUntil([&] {
            return CallLater::WaitingCount() == 0 && list->GetActiveSessions().size() == 3;
        }));
        list->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
    }
    // The session rows of these notes selected, as a click and Ctrl-clicks
    // select them; their sessions, first selected first.
    std::vector<std::shared_ptr<Session>> selectNotes(const QStringList& notes) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (!list->IsRowASubtotal(i))
                if (auto s = list->GetSession(i); s && notes.contains(s->Comment()))
                    list->SelectRow(i, true);
        list->setFocus();
        waitUntil([&] { return CallLater::WaitingCount() == 0 && QApplication::focusWidget() == list; });
        std::vector<std::shared_ptr<Session>> out;
        for (const int row : list->SelectedRows())
            if (auto s = list->GetSession(row))
                out.push_back(s);
        return out;
    }
    // Gone as a sync from the other computer takes it away.
    void deletedElsewhere(const std::shared_ptr<Session>& s) {
        s->Delete(false, nullptr, false, false);
        ASSERT_TRUE(waitUntil([&] { return CallLater::WaitingCount() == 0; }));
    }
    // Notes of Design's sessions as the next run reads the saved file.
    std::set<QString> notesReadBack() {
        EXPECT_TRUE(File::SaveFile());
        std::vector<std::shared_ptr<Session>> visible;
        reopenDesignSessions(visible);
        std::set<QString> out;
        for (const auto& s : visible)
            out.insert(s->Comment());
        return out;
    }
    // What a user reads: "&&" shows one "&", a lone "&" marks the key.
    static QString shown(QString t) {
        t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        t.remove(u'&');
        t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        return t;
    }

    MenuBar1* bar = nullptr;
    MainWindow* w = nullptr;
    SessionBox_o* list = nullptr;
    QStringList asked;
};

// C10, C11: sessions selected, then some of them deleted by a sync before
// Delete is chosen with its key. The item counts and deletes what is still
// selected and nothing else; with nothing left selected it is greyed and
// its key asks nothing and deletes nothing.
TEST_F(MenuItemsWhileRecordsChange, DeleteNamesAndDeletesWhatIsStillSelected) {
    const struct {
        const char* name;
        QStringList selected;
        bool enabled;
        const char* caption;
        int questions;
        std::set<QString> left;  // notes of the sessions read back
    } rows[] = {
        {"C11 A and B selected, A deleted elsewhere", {"A", "B"}, true, "Delete Session", 1, {"C"}},
        {"C10 A selected, deleted elsewhere", {"A"}, false, nullptr, 0, {"B", "C"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        asked.clear();
        ASSERT_NO_FATAL_FAILURE(designWithThreeSessions());
        const auto selected = selectNotes(row.selected);
        ASSERT_EQ(selected.size(), size_t(row.selected.size()));
        for (const auto& s : selected)
            if (s->Comment() == QLatin1String("A"))
                ASSERT_NO_FATAL_FAILURE(deletedElsewhere(s));
        bar->EnableMenuItems();
        QAction* del = bar->Lookup(QStringLiteral("EditDelete"));
        EXPECT_EQ(del->isEnabled(), row.enabled);
        if (row.caption)
            EXPECT_EQ(shown(del->text()), QString::fromLatin1(row.caption));
        QTest::keyClick(list, Qt::Key_Backspace, Qt::ControlModifier);
        waitUntil([&] { return CallLater::WaitingCount() == 0; });
        EXPECT_EQ(asked.size(), row.questions) << asked.join(" | ").toStdString();
        if (row.questions > 0)
            EXPECT_TRUE(asked.front().startsWith(QStringLiteral("Delete the selected session?")))
                << asked.front().toStdString();
        EXPECT_EQ(notesReadBack(), row.left);
        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
        bar = MenuBar1::OfApp(&*app);
    }
}

// C12: Mark Done names what the first selected session offers and does it
// to every selected session; a tick that a sync changes while the menu is
// open does not turn the choice into the other command.
TEST_F(MenuItemsWhileRecordsChange, MarkDoneDoesWhatItsCaptionOffered) {
    const struct {
        const char* name;
        bool firstTicked;
        bool tickFirstWhileOpen;  // a sync ticks the first selected session after the menu opened
        const char* caption;
        bool ticksAfter;  // every selected session, read back
    } rows[] = {
        {"first ticked: Mark Not Done clears both", true, false, "Mark Not Done", false},
        {"none ticked: Mark Done ticks both", false, false, "Mark Done", true},
        {"ticked elsewhere while open: still Mark Done", false, true, "Mark Done", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(designWithThreeSessions());
        const auto selected = selectNotes({"A", "B"});
        ASSERT_EQ(selected.size(), 2u);
        if (row.firstTicked) {
            selected.front()->SetTicked(true);
            waitUntil([&] { return CallLater::WaitingCount() == 0; });
        }
        // The new window's fields let go of the focus a moment after it
        // opens; the list takes it back as the user's click would.
        list->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), list);
        bar->EnableMenuItems();  // the Edit menu opens
        QAction* tick = bar->Lookup(QStringLiteral("EditTickSelected"));
        ASSERT_TRUE(tick->isEnabled());
        EXPECT_EQ(shown(tick->text()), QString::fromLatin1(row.caption));
        if (row.tickFirstWhileOpen) {
            selected.front()->SetTicked(true);
            waitUntil([&] { return CallLater::WaitingCount() == 0; });
        }
        list->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), list);
        tick->trigger();  // chosen from the open menu: no new pass
        waitUntil([&] { return CallLater::WaitingCount() == 0; });
        std::vector<QString> uids;
        for (const auto& s : selected)
            uids.push_back(s->UID);
        EXPECT_TRUE(File::SaveFile());
        std::vector<std::shared_ptr<Session>> visible;
        ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
        for (const auto& s : visible) {
            const bool wasSelected = std::find(uids.begin(), uids.end(), s->UID) != uids.end();
            EXPECT_EQ(s->Ticked(), wasSelected ? row.ticksAfter : false) << s->Comment().toStdString();
        }
        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
        bar = MenuBar1::OfApp(&*app);
    }
}

// C21, C22: two favourites "Design" and "design"; each QuickStart key starts
// its own project, also after the other computer renamed one of them in
// letter case, and the entry of a favourite deleted since starts nothing.
TEST_F(MenuItemsWhileRecordsChange, QuickStartKeysStartTheProjectTheyList) {
    app->CreateDefaultData();
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        p->SetMenuFavorite(false);
    auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    upper->SetMenuFavorite(true);
    lower->SetMenuFavorite(true);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    upper = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    std::shared_ptr<Project> twin;
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        if (p->Name() == QLatin1String("design"))
            twin = p;
    ASSERT_TRUE(upper && twin && upper != twin);
    app->BuildQuickStartMenu();
    MainWindow* front = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(front));
    QMenu* quickStart = bar->MenuNamed(QStringLiteral("QuickStartMenu"));
    ASSERT_NE(quickStart, nullptr);
    // The key of the entry that shows this name exactly.
    auto keyOf = [&](const QString& name) {
        for (QAction* a : quickStart->actions().mid(4))
            if (!a->isSeparator() && shown(a->text()) == name)
                return a->shortcut();
        return QKeySequence();
    };
    const QKeySequence upperKey = keyOf(QStringLiteral("Design"));
    const QKeySequence lowerKey = keyOf(QStringLiteral("design"));
    ASSERT_FALSE(upperKey.isEmpty());
    ASSERT_FALSE(lowerKey.isEmpty());
    ASSERT_NE(upperKey, lowerKey);

    auto press = [&](const QKeySequence& key) {
        QTest::keySequence(front, key);
        waitUntil([&] { return CallLater::WaitingCount() == 0 && (upper->GetTimingSession() || twin->GetTimingSession()); });
    };
    auto stopAll = [&] {
        for (const auto& p : {upper, twin})
            if (auto s = p->GetTimingSession())
                s->StopTiming(true, true);
        waitUntil([&] { return CallLater::WaitingCount() == 0; });
    };

    press(lowerKey);
    EXPECT_TRUE(twin->GetTimingSession()) << "design's key starts design";
    EXPECT_FALSE(upper->GetTimingSession()) << "Design is left alone";
    stopAll();

    // The other computer renames "design" to "DESIGN" between two rebuilds
    // of the menu: its entry still starts it, not "Design".
    twin->SetName(QStringLiteral("DESIGN"));
    waitUntil([&] { return CallLater::WaitingCount() == 0; });
    press(lowerKey);
    EXPECT_TRUE(twin->GetTimingSession()) << "the renamed twin starts";
    EXPECT_FALSE(upper->GetTimingSession());
    stopAll();

    // Deleted elsewhere while its entry is held: nothing starts.
    upper->DeleteMe(true);
    waitUntil([&] { return CallLater::WaitingCount() == 0; });
    const size_t before = upper->GetAllSessions().size();
    QTest::keySequence(front, upperKey);
    waitUntil([&] { return CallLater::WaitingCount() == 0; });
    EXPECT_FALSE(upper->GetTimingSession()) << "no timer in a deleted project";
    EXPECT_EQ(upper->GetAllSessions().size(), before);
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Design")) == upper);
}

}  // namespace

// What the preferences window applies when it goes, by each way it can go:
// its OK button, its close box, Escape, its Close command, and the data file
// closed or replaced by another while the window is open. A typed name, a
// rounding change and a default project chosen in the window are what the
// user would lose or see land on the wrong file.

#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/employee/cEmployee.h"
#include "storage/datafile/FileClosing.h"
#include "tests/support/WaitUntil.h"
#include "windows/preferences/Pref_win.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

const char kRoundQuestion[] = "Round manually entered sessions?";

class PrefWinEachWayOfClosing : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
    Pref_win* openOn(const char* page) {
        app->Prefs->WinPrefsCurrentPrefPane = QString::fromLatin1(page);
        EXPECT_TRUE(app->Preferences_Action());
        return Pref_win::Current();
    }
    static void typeInto(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    int timesAsked(const char* start) const {
        int n = 0;
        for (const QString& q : dialogs.asked)
            n += q.startsWith(QString::fromLatin1(start)) ? 1 : 0;
        return n;
    }
    QStringList sessionOwners() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                out << (s->Employee() ? s->Employee()->FullName : QStringLiteral("-"));
        out.removeDuplicates();
        out.sort();
        return out;
    }
};

struct Way {
    const char* name;
    std::function<void(Pref_win&)> close;
};
const Way kWays[] = {
    {"OK", [](Pref_win& w) { w.OKBut->click(); }},
    {"close box", [](Pref_win& w) { w.close(); }},
    {"Escape",
     [](Pref_win& w) {
         QApplication::setActiveWindow(&w);
         ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
         QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
         QTest::keyClick(target, Qt::Key_Escape);
     }},
    {"Close command",
     [](Pref_win& w) {
         auto* action = w.findChild<QAction*>(QStringLiteral("Close"));
         ASSERT_TRUE(action);
         action->trigger();
     }},
};

// 39r9-A1, A2, A3, B8: a name typed on the General page and a rounding change
// on the Rounding page, then the window closed by each of its ways. Each way
// renames the user's member, asks about the hand-entered session once, and
// leaves a data file and a preferences file that the next run reads back.
TEST_F(PrefWinEachWayOfClosing, EveryWayAppliesTheSame) {
    for (const Way& row : kWays) {
        SCOPED_TRACE(row.name);
        auto web = loadNewFile();
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 1;
        app->Prefs->RoundIncrMinimum = 0;
        // Seven minutes entered by hand: kept as typed until the user says.
        auto typed = addSession(web, 7 * 60, QStringLiteral("by hand"));
        typed->SetDoNotRound(true);
        ASSERT_TRUE(File::SaveFile());
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Yes};

        QPointer<Pref_win> w = openOn("tbGeneral");
        ASSERT_TRUE(w);
        typeInto(w->NameField, QStringLiteral("Ann Lee"));
        w->PressButton(QStringLiteral("tbRounding"), true);
        w->UpRadio->click();
        typeInto(w->Increment_f, QStringLiteral("15"));
        row.close(*w);
        ASSERT_TRUE(waitUntil([&] { return !w || !w->isVisible(); })) << "the window closed";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(timesAsked(kRoundQuestion), 1);
        EXPECT_FALSE(typed->DoNotRound()) << "answered Yes";
        EXPECT_EQ(typed->GetTimeRounded(), 15 * 60);
        auto me = app->EmployeeKeeper->GetCurrentEmployee();
        ASSERT_TRUE(me);
        EXPECT_EQ(me->FullName.toStdString(), "Ann Lee");
        EXPECT_EQ(me->Initials().toStdString(), "AL");

        // The next run, reading the preferences this one wrote.
        ASSERT_TRUE(File::SaveFile());
        startAgain();
        EXPECT_EQ(app->Prefs->Rounding.toStdString(), "up");
        EXPECT_EQ(app->Prefs->RoundIncr.load(), 15);
        EXPECT_EQ(app->Prefs->RoundIncrMinimum.load(), 15);
        EXPECT_EQ(app->Prefs->UserName.toStdString(), "Ann Lee");
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << dialogs.asked.join(u'|').toStdString();
        EXPECT_EQ(sessionOwners(), QStringList{QStringLiteral("Ann Lee")});
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// 39r9-D2 (added after reading the window: the idle minutes are taken when
// the field loses the focus): typed, the focus still in the field, then the
// window closed by each way; the next run reads the minutes typed.
TEST_F(PrefWinEachWayOfClosing, IdleMinutesTypedLastAreKept) {
    for (const Way& row : kWays) {
        SCOPED_TRACE(row.name);
        loadNewFile();
        app->Prefs->WarnIdleTicks = 18000;
        QPointer<Pref_win> w = openOn("tbNotifications");
        ASSERT_TRUE(w);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        typeInto(w->tfIdleMinutes, QStringLiteral("12"));
        ASSERT_EQ(QApplication::focusWidget(), w->tfIdleMinutes);
        row.close(*w);
        ASSERT_TRUE(waitUntil([&] { return !w || !w->isVisible(); })) << "the window closed";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app->Prefs->WarnIdleTicks.load(), 12 * 3600);
        File::CloseWithoutSaving(false);
        startAgain();
        EXPECT_EQ(app->Prefs->WarnIdleTicks.load(), 12 * 3600) << "at the next start";
        startNewShell();
    }
}

// 39r9-A6, A5: a name typed, then the data file closed, or replaced by
// another file of the same user, while the window is open; the window closed
// afterwards. The user's file, opened again by the next run, is still theirs:
// the preferences and the file's owner name one person, and no question
// offers to reassign its sessions.
TEST_F(PrefWinEachWayOfClosing, ANameTypedBeforeTheFileWent) {
    const struct {
        const char* name;
        bool openOther;
    } rows[] = {{"the file closed", false}, {"the user's other file opened", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        loadNewFile();
        const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("other work"));
        ASSERT_EQ(sessionOwners(), QStringList{QStringLiteral("Ann Smith")});
        QPointer<Pref_win> w = openOn("tbGeneral");
        ASSERT_TRUE(w);
        typeInto(w->NameField, QStringLiteral("Ann Lee"));
        if (row.openOther) {
            dialogs.answers = {UserDialogs::Answer::Action};
            ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
        } else {
            ASSERT_TRUE(File::SaveAndClose(false));
            ASSERT_FALSE(File::FileLoaded);
        }
        if (w)
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app->Prefs->UserName.toStdString(), "Ann Smith") << "the name typed for a file no longer open";
        if (File::FileLoaded)
            ASSERT_TRUE(File::SaveFile());

        for (const QString& path : {dataPath(), other}) {
            SCOPED_TRACE(path.toStdString());
            startAgain();
            dialogs.asked.clear();
            File::FileLoaded = false;
            const bool opened = File::OpenThisDocument(FolderItem(path));
            EXPECT_TRUE(opened) << dialogs.asked.join(u'|').toStdString();
            if (!opened)
                continue;
            const QString user = app->Prefs->UserName;
            EXPECT_EQ(sessionOwners(), QStringList{user}) << "the user's own hours belong to someone else";
            auto me = app->EmployeeKeeper->GetCurrentEmployee();
            ASSERT_TRUE(me);
            EXPECT_EQ(me->FullName, user);
            File::CloseWithoutSaving(false);
        }
        startNewShell();
    }
}

// 39r9-A6 (beside it): the same file saved at another place (Save As) while
// the window holds the typed name keeps its records; the close applies it.
TEST_F(PrefWinEachWayOfClosing, ANameTypedBeforeASaveAsIsApplied) {
    loadNewFile();
    QPointer<Pref_win> w = openOn("tbGeneral");
    ASSERT_TRUE(w);
    typeInto(w->NameField, QStringLiteral("Ann Lee"));
    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    dialogs.files = {FolderItem(moved)};
    ASSERT_TRUE(File::SaveAs(QString()));
    ASSERT_EQ(loadedPath(), moved);
    w->OKBut->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->Prefs->UserName.toStdString(), "Ann Lee");
    EXPECT_EQ(sessionOwners(), QStringList{QStringLiteral("Ann Lee")});
    ASSERT_TRUE(File::SaveFile());
    startAgain();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(moved))) << dialogs.asked.join(u'|').toStdString();
    EXPECT_EQ(sessionOwners(), QStringList{QStringLiteral("Ann Lee")});
}

// 39r9-C1, A5: a default project chosen in the window, then another data
// file opened (one without that project) while the window is open; the close
// leaves the other file's own default in place and makes no project there.
TEST_F(PrefWinEachWayOfClosing, ADefaultChosenBeforeAnotherFileOpened) {
    auto web = loadNewFile();
    app->Prefs->SetDefaultProject(web);
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("other work"));
    auto garden = std::make_shared<Project>(QStringLiteral("Garden"), QString());
    app->ProjectKeeper->AddNewProject(garden, true, false);
    ASSERT_TRUE(File::SaveFile());

    QPointer<Pref_win> w = openOn("tbGeneral");
    ASSERT_TRUE(w);
    w->SetCurrentProject(garden);
    ASSERT_EQ(app->Prefs->GetDefaultProject(), garden);

    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    ASSERT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Garden")), nullptr);
    if (w)
        w->OKBut->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Garden")), nullptr) << "a Garden made in the other file";
    const auto chosen = app->Prefs->GetDefaultProject();
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(chosen->Deleted());
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(chosen->UID()), chosen) << "the default is not a record of this file";
    EXPECT_NE(chosen->GetName().toStdString(), "Garden");
    Preferences_o next;
    next.Read();
    EXPECT_NE(next.DefaultProjectName.toStdString(), "Garden");
}

}  // namespace

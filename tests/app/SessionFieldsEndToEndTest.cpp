// The current-session fields end to end in the real program: a new session
// from the keyboard, a typed time range, Tab through the date (its picker
// opens and Tab closes it) and the duration into the notes, Shift+Return,
// Esc, Ctrl+S, and the saved session read back by the next run.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartEndTimeTextField.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/MainComment.h"

#include <QDir>
#include <QPointer>
#include <QTest>

class SessionFieldsEndToEnd : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override {
        closeWindows();
        QLocale::setDefault(previousLocale);
        LifeCycleFixture::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<CalendarPicker*>(w) != nullptr;
    }
    static CalendarPicker* openPicker() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CalendarPicker*>(top); p && p->isVisible())
                return p;
        return nullptr;
    }
    QLocale previousLocale;
};

TEST_F(SessionFieldsEndToEnd, EnterNineToFiveWithNotesCommitCancelTheNextSaveAndReadBack) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    const int64_t sessionsBefore = app->SessionKeeper->GetSessionCount();

    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState() && w->TheUIState()->MainAreaShowingNothingTiming(); }));
    ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Design")));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::qWait(150);  // the window's own focus clearing after activation

    // New Session from its shortcut.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAdd(); }));
    const auto entry = w->CurrentSession();
    ASSERT_TRUE(entry);

    auto* range = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
    ASSERT_TRUE(waitUntil([&] { return range->isVisible(); }));
    range->setFocus();
    range->selectAll();
    QTest::keyClicks(range, QStringLiteral("9-5"));
    // Tab: the range is read, the date field takes the focus and its picker opens.
    QTest::keyClick(range, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return openPicker() != nullptr; }));
    EXPECT_EQ(entry->TheDate().SQLDateTime(), QStringLiteral("2026-03-10 09:00:00"));
    EXPECT_EQ(entry->GetEndTimeUnrounded().SQLDateTime(), QStringLiteral("2026-03-10 17:00:00"));
    // The picker is in front while the user looks at it; Tab closes it, and
    // back in the window the Tab goes on to the duration.
    QApplication::setActiveWindow(openPicker());
    QTest::qWait(600);
    QTest::keyClick(openPicker(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return openPicker() == nullptr; }));
    QApplication::setActiveWindow(w);
    auto* duration = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
    ASSERT_TRUE(waitUntil([&] { return duration->hasFocus(); }));
    EXPECT_EQ(duration->text(), QStringLiteral("8h"));
    QTest::keyClick(duration, Qt::Key_Tab);
    auto* notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
    QTest::keyClicks(notes, QStringLiteral("Design review"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("with Ann"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("and Bob"));
    const QString typed = QStringLiteral("Design review\nwith Ann\nand Bob");
    EXPECT_EQ(entry->Comment(), typed);
    EXPECT_GT(notes->height(), 57) << "grown for three lines";
    EXPECT_TRUE(w->grab().save(shotsFolder() + QStringLiteral("/main-add-notes.png")));

    // Shift+Return commits; the next entry starts where this one ended.
    QTest::keyClick(notes, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return w->CurrentSession() != entry; }));
    EXPECT_FALSE(entry->Invisible());
    EXPECT_EQ(entry->Comment(), typed);
    const auto next = w->CurrentSession();
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    EXPECT_EQ(next->TheDate().SQLDateTime(), QStringLiteral("2026-03-10 17:00:00"));

    // Esc drops the new placeholder; Ctrl+S saves.
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return next->Deleted(); }));
    const QByteArray before = bytesOf(dataPath());
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return bytesOf(dataPath()) != before; }));
    delete w;

    // The next run.
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->TheDate().SQLDateTime(), QStringLiteral("2026-03-10 09:00:00"));
    EXPECT_EQ(visible[0]->GetTimeUnrounded(), 8 * 3600);
    EXPECT_EQ(visible[0]->Comment(), typed);
    EXPECT_EQ(app->SessionKeeper->GetSession(next->UID), nullptr);
    EXPECT_LE(app->SessionKeeper->GetSessionCount(), sessionsBefore + 2) << "the session and at most a fresh placeholder";
}

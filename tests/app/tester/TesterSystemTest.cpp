// The operating-system and interface probes: the windows they open, closing
// the data, the freeze, window placement, sounds, notices, away windows, the
// predicates and the two Windows-only probes.
#include "tests/app/tester/TesterFixture.h"
#include "tests/support/QtPrinters.h"

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "devtools/wCloudStressTest.h"
#include "integrations/globalmenus/DockMenuCocoa.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "platform/notify/NotificationService.h"
#include "platform/notify/NotificationsCenter.h"
#include "ui/main/NotificationsBase.h"
#include "windows/away/Away_win.h"
#include "windows/support/Open_Quit_win.h"

#include <QScreen>
#include <QSysInfo>

namespace {

// These probes act on windows, sounds, notices and the trace instead of the output field, so the
// tests watch recorders and window counts. Many effects come through the event loop. Expected ones
// are awaited with waitUntil, while unwanted ones get a short qWait to turn up before the test
// says they did not.
class TesterSystem : public TesterFixture {
protected:
    // Adds the away and stress-test windows that these tests leave open, so that they do not count
    // in the next test's openCount.
    bool closesAtEnd(QWidget* w) const override {
        return TesterFixture::closesAtEnd(w) || qobject_cast<Away_win*>(w) || qobject_cast<wCloudStressTest*>(w);
    }
    // The developer trace since `from`.
    QStringList msgsSince(qsizetype from) const { return log.msgs().mid(from); }
};

}  // namespace

TEST_F(TesterSystem, EachWindowButtonKeepsOneWindow) {
    // The data is needed by the last case: PushButton78 only beeps when no file is loaded.
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    // The window count is wrapped in a function because openCount needs its window type at compile
    // time. PushButton17 and PushButton41 share one window, so pressing both still has to leave a
    // single one.
    struct Case {
        std::vector<const char*> buttons;
        std::function<int()> open;
    } cases[] = {
        {{"PushButton8", "PushButton8"}, [] { return openCount<LineEndingDisplayer>(); }},
        {{"PushButton17", "PushButton17", "PushButton41"}, [] { return openCount<GrepTester>(); }},
        {{"PushButton35", "PushButton35"}, [] { return openCount<XMLTest>(); }},
        {{"PushButton43", "PushButton43"}, [] { return openCount<BellwickiOSAvailable>(); }},
        {{"PushButton78", "PushButton78"}, [] { return openCount<wCloudStressTest>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.front());
        // Zero beforehand, so that the one window found afterwards comes from this case's own
        // buttons.
        EXPECT_EQ(c.open(), 0);
        for (const char* b : c.buttons)
            press(b);
        EXPECT_EQ(c.open(), 1);
    }
    EXPECT_EQ(XMLTest::Current()->windowTitle(), "Manual XML Import / Export");
}

TEST_F(TesterSystem, ShowOpenQuitAndWelcomeDropUnsavedChanges) {
    for (const char* button : {"PushButton22", "PushButton13"}) {
        SCOPED_TRACE(button);
        // Loaded anew in each round, since the round before dropped the data and took the Tester
        // with it.
        ASSERT_NO_FATAL_FAILURE(loadDesign());
        // Read before the session is added, so that equal bytes afterwards show the change was
        // dropped and not saved on the way out.
        const QByteArray saved = bytesOf(dataPath());
        addSession(design, 60, QStringLiteral("never saved"));
        // The window may not exist yet in the first round and is only hidden at its end, so a
        // rising count of showings is checked instead of its creation.
        const int shown = app->NoFileWindow ? app->NoFileWindow->TimesShown : 0;
        // Emptied in each round, so that a welcome question found below was asked by this button.
        // Only PushButton13 asks it.
        dialogs.dialogs.clear();
        press(button);
        EXPECT_FALSE(File::FileLoaded);
        EXPECT_EQ(bytesOf(dataPath()), saved) << "the file keeps its last saved state";
        if (app->NoFileWindow)
            EXPECT_GT(app->NoFileWindow->TimesShown, shown) << "the open-or-quit window";
        const bool welcomed = !dialogs.dialogs.isEmpty() &&
                              dialogs.dialogs.last().message == "Do you want to start with some demonstration entries?";
        EXPECT_EQ(welcomed, QLatin1String(button) == QLatin1String("PushButton13"));
        // The Tester goes with the data.
        ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
        if (app->NoFileWindow)
            app->NoFileWindow->hide();
    }
    EXPECT_TRUE(app->Prefs->NewUser);
}

TEST_F(TesterSystem, FreezeHoldsUntilUnfreeze) {
    // Ending a freeze that was never begun must leave the flag as it is, not toggle it on.
    press("PushButton56");
    EXPECT_FALSE(app->Freeze) << "nothing to end";
    press("PushButton55");
    EXPECT_TRUE(app->Freeze);
    // Lets the event loop run for 20 ms, so that a short timer ending the freeze would have fired.
    QTest::qWait(20);
    EXPECT_TRUE(app->Freeze) << "no timer of its own";
    press("PushButton56");
    EXPECT_TRUE(waitUntil([&] { return !app->Freeze; }));
}

TEST_F(TesterSystem, KeepOnScreenBringsTheWindowBackAtItsSize) {
    // Taken before the move, so that a probe which shrinks the window to fit it on the screen
    // fails.
    const QSize size = tester->size();
    tester->move(-5000, -4000);
    press("PushButton20");
    const QRect available = tester->screen()->availableGeometry();
    // The frame is compared, not the inner geometry, so that the title bar has to be within reach
    // too.
    EXPECT_GE(tester->frameGeometry().left(), available.left());
    EXPECT_GE(tester->frameGeometry().top(), available.top());
    EXPECT_EQ(tester->size(), size);
}

TEST_F(TesterSystem, PlaySoundsHonoursMute) {
    app->Prefs->Mute = true;
    press("PushButton54");
    // Sounds may start only after the click has returned; without this pause the empty list would
    // prove little.
    QTest::qWait(20);
    EXPECT_TRUE(sounds.played.empty());
    app->Prefs->Mute = false;
    press("PushButton54");
    ASSERT_TRUE(waitUntil([&] { return sounds.played.size() == 4; }));
    // The order counts as well: stop, start, pause, resume. The muted press must not have added
    // any, or the list would start with its sounds.
    EXPECT_TRUE(sounds.played == (std::vector<TimerSound>{TimerSound::Stop, TimerSound::Start, TimerSound::Pause,
                                                          TimerSound::Resume}));
}

TEST_F(TesterSystem, NotifyIdlePostsTheNotTimingNoticeWhenAllowed) {
    auto notices = std::make_shared<MemoryNotifications>();
    // Put in place before Init(), so that the notices are collected in memory and can be counted.
    NotificationsBase::SetServiceForTests(notices);
    NotificationsBase::Init();
    app->Prefs->Notifications_ShowWhenNotTiming = false;
    press("PushButton83");
    app->Prefs->Notifications_ShowWhenNotTiming = true;
    press("PushButton83");
    ASSERT_TRUE(waitUntil([&] { return !notices->shown.isEmpty(); }));
    // Leaves time for a late notice from the first press, made while the preference was off. It
    // would be a second entry and fail the count below.
    QTest::qWait(150);
    ASSERT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(notices->shown[0].title, "Not currently timing...");
    NotificationsBase::SetServiceForTests(nullptr);
    NotificationsBase::ResetForTests();
}

TEST_F(TesterSystem, DisplayIdleOpensOneAwayWindowPerTimingSession) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    // With no session timing, the press must open nothing; the base count of 0 also makes the 2
    // below meaningful.
    press("PushButton62");
    QCoreApplication::processEvents();
    EXPECT_EQ(openCount<Away_win>(), 0);
    auto other = std::make_shared<Project>(QStringLiteral("Support"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);
    // With another setting, starting the second timer could stop the first, and the count of 2
    // below would fail.
    app->Prefs->StopOthers = 0;  // two timers at once
    addSession(design, 0)->StartTiming(false);
    addSession(other, 0)->StartTiming(false);
    ASSERT_EQ(app->SessionKeeper->GetTimingAndPausedSessions().size(), 2u);
    // Remembered so that a failure prints only the warnings this press caused.
    const qsizetype from = Debug::WarningHistory().size();
    press("PushButton62");
    EXPECT_TRUE(waitUntil([&] { return openCount<Away_win>() == 2; })) << Debug::WarningHistory().mid(from).toStdString();
}

TEST_F(TesterSystem, PredicatesAnswerTrueOrFalseAndTheVersionIsTheSystemsName) {
    // PushButton69 is left out of the row because it answers with the system's name instead of
    // True or False. The answers below stand in the order of the presses: 57 to 59 say False, the
    // other five True.
    for (const char* b : {"PushButton57", "PushButton58", "PushButton59", "PushButton66", "PushButton67",
                          "PushButton68", "PushButton70", "PushButton71"})
        press(b);
    // The Windows tests answer false; the built "this macOS or later" tests
    // answer true, since Linux has each newer facility they ask about.
    EXPECT_EQ(dialogs.asked, (QStringList{"False", "False", "False", "True", "True", "True", "True", "True"}));
    press("PushButton69");
    EXPECT_EQ(dialogs.asked.last(), QSysInfo::prettyProductName());
}

TEST_F(TesterSystem, TraceProbesWriteOnlyTheirLines) {
    // The lines are compared whole and in order. PushButton27 writes each label and its answer as
    // separate entries, so its four tests make eight lines.
    struct Case {
        const char* button;
        QStringList lines;
    } cases[] = {
        {"PushButton52", {"WM_QUERYENDSESSION: no window messages on this system"}},
        {"GetContactsPC", {"Attempt to read Outlook contacts on wrong system"}},
        {"PushButton27",
         {"utils.IsPreTiger ", "FALSE", "isTigerOrBefore ", "FALSE", "utils.isTiger ", "FALSE",
          "utils.IsLeopardOrGreater ", "TRUE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const qsizetype from = log.msgs().size();
        // The number of top-level windows is compared afterwards, so a probe that opens a window
        // besides writing its lines fails.
        const int windows = QApplication::topLevelWidgets().size();
        press(c.button);
        ASSERT_TRUE(waitUntil([&] { return msgsSince(from).size() >= c.lines.size(); }));
        // The wait above ends as soon as enough lines are there; this one lets surplus lines
        // arrive, so that the exact comparison can catch them.
        QTest::qWait(20);
        EXPECT_EQ(msgsSince(from), c.lines);
        EXPECT_TRUE(dialogs.asked.isEmpty());
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    }
    // The contacts thread is gone once its run ended: nothing waits for it.
    EXPECT_TRUE(ThreadKeeper::WaitForThreads(2000));
}

TEST_F(TesterSystem, ResetDockIconGivesTheNormalIconBack) {
    ASSERT_TRUE(app->GlobalMenu && app->GlobalMenu->DockMenu && app->GlobalMenu->DockMenu->Item);
    DockItem& item = *app->GlobalMenu->DockMenu->Item;
    // Resets counts up over the life of the item, so the test compares with the count before the
    // press instead of with 1.
    const int resets = item.Resets;
    press("PushButton46");
    EXPECT_EQ(item.Resets, resets + 1);
}

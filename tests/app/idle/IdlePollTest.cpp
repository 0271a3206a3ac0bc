// The idle poll as a state table, driven by an in-memory idle time and the
// manual clock.
#include "tests/app/idle/IdleFixture.h"

#include "integrations/idle/NotificationObserver.h"
#include "sync/cloud/CloudChangeWatcher.h"

namespace {

// Compared with whole log entries, so it has to equal the logged line to the letter.
const QString kAsleep = QStringLiteral("User away checking disabled. We're still asleep");

class IdlePoll : public IdleFixture {};

TEST_F(IdlePoll, EachSkipChangesNothingInTheirOrder) {
    struct Row {
        const char* name;
        bool fileLoaded, bugReport, quitting, asleep, locked;
        bool logsAsleep;
    };
    const Row rows[] = {
        // Each row also sets every later condition, so the first one alone decides.
        {"no file", false, true, false, true, true, false},
        {"a bug report", true, true, false, true, true, false},
        {"asleep: its line each tick", true, false, false, true, true, true},
        {"locked: silent", true, false, false, false, true, false},
        // Quitting cannot be undone, so it comes last.
        {"quitting", true, false, true, true, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A value no reading here has: a tick that got through would read 0, below 7, take it for
        // a return and overwrite both fields.
        watcher().LastIdleSeconds = 7;
        const Date wentIdle = watcher().TimeWentIdle;
        idle->reads = 0;
        File::FileLoaded = r.fileLoaded;
        app->BuginProgress = r.bugReport;
        if (r.quitting)
            app->SetQuiting();
        keeper().mSleepNotifier->Sleeping = r.asleep;
        keeper().SetScreenLocked(r.locked);
        LogCapture log;
        // Two ticks tell a line logged on each tick (count 2) from one logged only on entering the
        // state (count 1).
        tick(0);
        tick(0);
        EXPECT_EQ(idle->reads, 0);
        EXPECT_EQ(watcher().LastIdleSeconds, 7);
        EXPECT_EQ(watcher().TimeWentIdle, wentIdle);
        EXPECT_EQ(log.msgs().count(kAsleep), r.logsAsleep ? 2 : 0) << log.msgs().join('|').toStdString();
        // Back to a running program for the next row.
        File::FileLoaded = true;
        app->BuginProgress = false;
        keeper().mSleepNotifier->Sleeping = false;
        keeper().SetScreenLocked(false);
    }
}

// The watcher compares each reading with the one before: only a larger one means away, and
// anything else ends the absence and moves TimeWentIdle to now.
TEST_F(IdlePoll, AnUnchangedReadingCountsAsActivityAGrowingOneAsAway) {
    tick(5);  // 5 > 0: away, TimeWentIdle kept
    const Date before = watcher().TimeWentIdle;
    tick(6);
    EXPECT_EQ(watcher().TimeWentIdle, before);
    EXPECT_EQ(watcher().LastIdleSeconds, 6);
    tick(6);  // equal: present
    EXPECT_EQ(watcher().TimeWentIdle, Date::now());
    // Three ticks of one second each since the keeper was installed, the last being the return.
    EXPECT_EQ(app->CloudChangeWatcher->LastSecondsAway(), 3);
}

// WarnIdleTicks counts sixtieths of a second, so 18000 is 300 s. The absence is cut to whole
// seconds and must exceed the threshold: 300.9 s becomes 300 and does not ask, 301 does; at 90
// ticks, 2 is past 1.5 and 1 is not.
TEST_F(IdlePoll, TheThresholdTruncatesTheAbsence) {
    auto design = timing(web);
    struct Row {
        const char* name;
        double awaySeconds;
        int64_t ticks;
        bool warnMe;
        int windows;
    };
    const Row rows[] = {
        {"300.9 s at the default threshold", 300.9, 18000, true, 0},
        {"301 s at the default threshold", 301, 18000, true, 1},
        {"301 s with WarnMe off", 301, 18000, false, 0},
        {"2 s at 90 ticks (1.5 s)", 2, 90, true, 1},
        {"1 s at 90 ticks", 1, 90, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app->Prefs->WarnIdleTicks = r.ticks;
        app->Prefs->WarnMe = r.warnMe;
        // With the last reading at 0, the tick's 0 is no growth and so a return; the absence is
        // then exactly the seconds that one tick moves the clock.
        watcher().LastIdleSeconds = 0;
        watcher().TimeWentIdle = Date::now();
        const int told = app->CloudChangeWatcher->NoLongerIdleCalls();
        tick(0, r.awaySeconds);
        EXPECT_EQ(openWindows().size(), r.windows);
        // The change watcher hears of every return, wanted windows or not.
        EXPECT_EQ(app->CloudChangeWatcher->NoLongerIdleCalls(), told + 1);
        EXPECT_EQ(app->CloudChangeWatcher->LastSecondsAway(), static_cast<int64_t>(r.awaySeconds));
        // A window left open would be counted again in the next row.
        for (auto* w : openWindows())
            w->Close();
    }
    // Relies on the last row having left the threshold at 90 ticks and WarnMe on.
    EXPECT_TRUE(keeper().ShouldWarnNow(2) == true && keeper().ShouldWarnNow(1) == false);
}

TEST_F(IdlePoll, ALockOrASleepIsPartOfTheAbsenceMeasuredFromBefore) {
    auto design = timing(web);
    struct Row {
        const char* name;
        bool sleep;
    };
    for (const Row r : {Row{"an hour's lock", false}, Row{"an hour's sleep", true}}) {
        SCOPED_TRACE(r.name);
        tick(0);
        tick(0);  // present
        const Date wentIdle = watcher().TimeWentIdle;
        // The 10 stays the last reading through the skipped ticks, so the first 0 after them is a
        // drop and counts as the return.
        tick(10);  // away
        if (r.sleep)
            keeper().mSleepNotifier->Sleeping = true;
        else
            NotificationObserver().GotNotification(QStringLiteral("com.apple.screenIsLocked"));
        for (int i = 0; i < 60; ++i)
            tick(0, 60);  // skipped: no reading reaches the watcher
        // Both states are cleared whichever one the row set, since either alone would skip the
        // tick that brings the user back.
        keeper().mSleepNotifier->Sleeping = false;
        NotificationObserver().GotNotification(QStringLiteral("com.apple.screenIsUnlocked"));
        tick(0);  // back
        ASSERT_EQ(openWindows().size(), 1);
        EXPECT_EQ(openWindows().first()->WentIdle, wentIdle);
        // One second to the away tick, 60 skipped ticks of 60 s, and one second to the return.
        EXPECT_EQ(app->CloudChangeWatcher->LastSecondsAway(), 3600 + 2);
        openWindows().first()->Close();
    }
}

// Without the reset the first 5 would be a drop from 100 and end an absence of 100 + 1000 + 1 =
// 1101 s, well past the default 300 s, and a window would open for time before the erase.
TEST_F(IdlePoll, EraseAllMeasuresFromTheReset) {
    auto design = timing(web);
    tick(0);
    tick(100, 100);  // away since a moment ago
    advance(1000);
    keeper().EraseAll();
    EXPECT_EQ(watcher().LastIdleSeconds, 0);
    EXPECT_EQ(watcher().TimeWentIdle, Date::now());
    tick(5);   // a positive reading after the reset: away, waits
    tick(5);   // back 2 s after the reset
    EXPECT_EQ(app->CloudChangeWatcher->LastSecondsAway(), 2);
    EXPECT_TRUE(openWindows().isEmpty());
}

TEST_F(IdlePoll, NotificationNamesMatchWithoutLetterCase) {
    NotificationObserver observer;
    observer.GotNotification(QStringLiteral("com.apple.screenislocked"));
    EXPECT_TRUE(keeper().ScreenLocked());
    observer.GotNotification(QStringLiteral("COM.APPLE.SCREENISUNLOCKED"));
    EXPECT_FALSE(keeper().ScreenLocked());
    // The whole name has to match: this one merely begins with the lock's name and leaves the
    // screen unlocked.
    observer.GotNotification(QStringLiteral("com.apple.screenIsLockedNot"));
    EXPECT_FALSE(keeper().ScreenLocked());
}

}  // namespace

// The team change signal watcher as state tables: readiness, ticks, reads,
// writes, the timer settings and the presence hooks, against the test object
// store, with a clock, idle time, frontmost and sleep of the test's own.
#include "tests/sync/cloud/ChangeWatcherFixture.h"

#include "platform/SystemLog.h"
#include "tests/support/LogCapture.h"

#include <QTest>

#include <QTcpServer>

#include <limits>

using watcher::FakeController;
using watcher::World;
using watcher::settle;
using standins::ObjectStore;

namespace {

constexpr int kLongestTimerMs = std::numeric_limits<int>::max();
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();

}  // namespace

TEST_F(ChangeWatcher, ReadinessIsTestedInOrder) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mend;
    } cases[] = {
        {"no preferences", [&] { world.prefs = false; }, [&] { world.prefs = true; }},
        {"quitting", [&] { world.quitting = true; }, [&] { world.quitting = false; }},
        {"bug report open", [&] { world.bugReport = true; }, [&] { world.bugReport = false; }},
        {"no database", [&] { controller->db = false; }, [&] { controller->db = true; }},
        {"no cloud user", [&] { controller->user = 0; }, [&] { controller->user = 1042; }},
        {"signed out", [&] { controller->loggedIn = false; }, [&] { controller->loggedIn = true; }},
        {"paused", [&] { controller->paused = true; }, [&] { controller->paused = false; }},
        {"syncing", [&] { controller->syncing = true; }, [&] { controller->syncing = false; }},
    };
    EXPECT_TRUE(w->IsReadyToSync());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        EXPECT_FALSE(w->IsReadyToSync());
        c.mend();
        EXPECT_TRUE(w->IsReadyToSync());
    }
    // No account configured: not ready, no request, logged once.
    w->SetAccount({});
    LogCapture log;
    const int before = requests();
    EXPECT_FALSE(w->IsReadyToSync());
    w->TimerAction();
    readOffMain();
    w->WriteOtherEmployees();
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(log.debugLog().filter("no object-store account").size(), 1);
}

TEST_F(ChangeWatcher, TicksReadOnlyWhenTheUserIsActiveOrLongGone) {
    put(1042, "5,t");
    world.setPref("5,t");
    struct Case {
        const char* what;
        std::function<void()> set;
        bool reads;
        bool triedWhileIdle;
        const char* message;
    } cases[] = {
        {"active", [] {}, true, false, ""},
        {"AvoidCPU", [&] { world.avoidCPU = true; }, false, false, "AvoidCPU is on. Not checking AWS"},
        {"asleep", [&] { world.sleeping = true; }, false, false, "Didn't read from AWS because we're asleep"},
        {"idle 11 s", [&] { world.idle = 11; }, false, true,
         "User IDLE for greater than 10 seconds or application is not frontmost.  Not checking AWS."},
        {"idle 10 s is active", [&] { world.idle = 10; }, true, false, ""},
        {"not frontmost", [&] { world.front = false; }, false, true, "Not checking AWS."},
        {"inactive past the inactive period", [&] { world.front = false; world.advance(3601); }, true, false,
         "User idle and been this long since last read  3601. Starting AWS Read."},
        {"syncing", [&] { controller->syncing = true; }, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.avoidCPU = false;
        world.sleeping = false;
        world.idle = 0;
        world.front = true;
        controller->syncing = false;
        w->WakeUpFromSleep();  // the last successful read is now
        c.set();
        LogCapture log;
        const int before = requests();
        w->TimerAction();
        ASSERT_TRUE(waitWorkers());
        EXPECT_EQ(requests() > before, c.reads);
        EXPECT_EQ(w->TriedToCheckWhileIdle(), c.triedWhileIdle);
        if (*c.message)
            EXPECT_EQ(log.msgs().filter(c.message).size(), 1) << log.msgs().join('\n').toStdString();
    }
    EXPECT_EQ(controller->syncNows, 0) << "nothing new";
}

TEST_F(ChangeWatcher, AMissingObjectForcesASyncPastTheFailureLimit) {
    controller->setProperty("k_Sync_Frequency_Secs", "10.9");  // limit 54 s
    struct Step {
        int advance;
        int failures;
        int syncs;
    } steps[] = {
        {0, 1, 0}, {20, 2, 0}, {20, 3, 0},
        {20, 4, 1},  // 60 s > 54 s, the fourth failure
        {10, 5, 1},  // 10 s since the forced sync
        {45, 6, 2},  // 55 s since it
        {1, 7, 2},
    };
    LogCapture log;
    for (const auto& s : steps) {
        world.advance(s.advance);
        readOffMain();
        EXPECT_EQ(w->HowManyTimesFailedToContactAWS(), s.failures);
        EXPECT_EQ(controller->syncNows, s.syncs) << "after failure " << s.failures;
    }
    EXPECT_EQ(log.msgs().filter("Download from AWS got NULL").size(), 5);
    EXPECT_EQ(log.systemLog(SystemLog::kSyncLine).filter("CloudChangeWatcher.ReadFromAWS Couldn't contact AWS for 60 "
                                                         "seconds . Overriding And doing sync.")
                  .size(),
              1);
    EXPECT_EQ(controller->syncNowsOffMain, 0) << "SyncNow reaches the controller on the main thread";

    // Without the property the limit is 0: every failure after the third.
    controller->setProperty("k_Sync_Frequency_Secs", QString());
    w->WakeUpFromSleep();
    int syncs = controller->syncNows;
    for (int i = 1; i <= 6; ++i) {
        world.advance(1);
        readOffMain();
        EXPECT_EQ(controller->syncNows, syncs + std::max(0, i - 3)) << "failure " << i;
    }
    // Content resets the count.
    put(1042, "77,t");
    syncs = controller->syncNows;
    readOffMain();
    EXPECT_EQ(w->HowManyTimesFailedToContactAWS(), 0);
    EXPECT_EQ(controller->syncNows, syncs + 1);
}

// The clock set back (by hand, or corrected by the network) while a copy
// waits: a last read that lies ahead of now is long ago, not a read still to
// come. Otherwise an idle copy never looks for its team's changes, and an
// unreachable store never gives way to a sync, until the clock catches up.
TEST_F(ChangeWatcher, AClockSetBackPutsOffNoRead) {
    // The store has no object yet: past the third failure a sync is forced
    // once the limit (54 s here) has passed since the last good read.
    controller->setProperty("k_Sync_Frequency_Secs", "10.9");
    struct Failing {
        const char* what;
        int clockMoves;  // seconds, after the last successful read
        int syncs;
    } failingCases[] = {
        {"a day back", -86400, 1},
        {"ten seconds on", 10, 0},
        {"a minute on", 60, 1},
    };
    for (const auto& c : failingCases) {
        SCOPED_TRACE(c.what);
        w->WakeUpFromSleep();
        world.advance(c.clockMoves);
        const int syncs = controller->syncNows;
        for (int i = 0; i < 4; ++i)
            readOffMain();
        EXPECT_EQ(w->HowManyTimesFailedToContactAWS(), 4);
        EXPECT_EQ(controller->syncNows - syncs, c.syncs);
    }

    // An idle copy reads once the inactive period (an hour) has passed.
    put(1042, "5,t");
    world.setPref("5,t");
    struct Case {
        const char* what;
        int clockMoves;
        bool reads;
    } idleCases[] = {
        {"a day back", -86400, true},
        {"a minute back", -60, true},
        {"a minute on", 60, false},
        {"an hour and a second on", 3601, true},
    };
    world.front = false;
    for (const auto& c : idleCases) {
        SCOPED_TRACE(c.what);
        w->WakeUpFromSleep();
        world.advance(c.clockMoves);
        const int before = requests();
        w->TimerAction();
        ASSERT_TRUE(waitWorkers());
        EXPECT_EQ(requests() > before, c.reads);
    }
}

TEST_F(ChangeWatcher, FirstReadsAndTheStartUpSync) {
    struct Case {
        const char* what;
        const char* pref;
        bool syncNeeded;
        const char* object;
        int syncs;
        bool downloads;
        const char* after;
    } cases[] = {
        {"empty preference, object there", "", false, "12,t", 1, true, "12,t"},
        {"preference equal to the object", "12,t", false, "12,t", 0, true, "12,t"},
        {"preference older", "11,t", false, "12,t", 1, true, "12,t"},
        {"a sync was needed at start-up", "11,p", true, "12,t", 1, false, "11,p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        world.setPref(c.pref);
        world.syncNeeded = c.syncNeeded;
        world.spinners = 0;
        put(1042, c.object);
        controller->syncNows = 0;
        const int before = requests();
        readOffMain();
        EXPECT_EQ(controller->syncNows, c.syncs);
        EXPECT_EQ(requests() > before, c.downloads);
        EXPECT_EQ(w->LastReadAWSValue(), c.after);
        EXPECT_EQ(world.pref(), c.after);
        EXPECT_FALSE(world.syncNeeded);
        EXPECT_EQ(w->NeedToNotifyServerWeHaveChanges(), c.syncNeeded);
        // The start-up sync shows the spinner for a kept ",p".
        EXPECT_EQ(world.spinners, c.syncNeeded ? 1 : 0);
    }
    EXPECT_EQ(world.prefWritesOffMain, 0) << "workers write no preferences";
}

TEST_F(ChangeWatcher, OwnWritesAndTheSpinner) {
    world.setPref("1,t");
    put(1042, "1,t");
    // After its own write a copy does not sync at its next read.
    controller->employee = 1042;
    w->DidUploadChangesToCloud();
    std::thread([&] { w->SyncFinished({2077, 3001, 2077}); }).join();
    settle();
    EXPECT_EQ(object(1042), "1000,p");
    EXPECT_EQ(w->LastReadAWSValue(), "1000,p");
    EXPECT_EQ(world.pref(), "1000,p");
    EXPECT_FALSE(w->NeedToNotifyServerWeHaveChanges());
    EXPECT_EQ(w->EmployeeIDsToWrite(), (std::vector<int64_t>{2077, 3001}));
    readOffMain();
    EXPECT_EQ(controller->syncNows, 0);

    // Another copy of the same user wrote: ",p" shows the spinner.
    put(1042, "55,p");
    readOffMain();
    EXPECT_EQ(controller->syncNows, 1);
    EXPECT_EQ(world.spinners, 1);
    // A team mate wrote: ",t" syncs without the spinner.
    put(1042, "56,t");
    readOffMain();
    EXPECT_EQ(controller->syncNows, 2);
    EXPECT_EQ(world.spinners, 1);

    // A failed own write leaves the older object: the next read syncs.
    S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QStringLiteral("wrong"); });
    w->DidUploadChangesToCloud();
    LogCapture log;
    std::thread([&] { w->SyncFinished({}); }).join();
    settle();
    EXPECT_TRUE(w->NeedToNotifyServerWeHaveChanges()) << "still to tell";
    EXPECT_EQ(log.systemLog(SystemLog::kSyncLine).filter("CloudChangeWatcher.WriteToAWS_ServerCall failed 403").size(), 1);
    EXPECT_EQ(w->LastReadAWSValue(), "1001,p") << "kept whatever the result";
    S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QString(ObjectStore::kSecret); });
    readOffMain();
    EXPECT_EQ(controller->syncNows, 3);
    EXPECT_EQ(w->LastReadAWSValue(), "56,t");

    // With the flag clear SyncFinished writes and queues nothing.
    w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
    const int before = requests();
    std::thread([&] { w->SyncFinished({4000}); }).join();
    EXPECT_EQ(requests(), before);
    EXPECT_TRUE(w->EmployeeIDsToWrite().empty());
}

TEST_F(ChangeWatcher, TheTeamWriteTickWritesEachQueuedMateOnceButNeverTheUser) {
    w->DidUploadChangesToCloud();
    std::thread([&] { w->SyncFinished({2077, 1042}); }).join();
    w->DidUploadChangesToCloud();
    std::thread([&] { w->SyncFinished({3001, 2077}); }).join();
    settle();
    EXPECT_EQ(w->EmployeeIDsToWrite(), (std::vector<int64_t>{2077, 1042, 3001}));
    const QString own = object(1042);
    w->WriteOtherEmployees();
    ASSERT_TRUE(waitWorkers());
    EXPECT_TRUE(w->EmployeeIDsToWrite().empty());
    EXPECT_TRUE(object(2077).endsWith(",t"));
    EXPECT_TRUE(object(3001).endsWith(",t"));
    EXPECT_EQ(object(1042), own) << "the user's own ID is not written by the tick";
    int puts = 0;
    for (const QString& r : store.requests())
        puts += r.startsWith("PUT /bwsync/2077/") ? 1 : 0;
    EXPECT_EQ(puts, 1);

    // Not ready: the queue waits.
    w->DidUploadChangesToCloud();
    std::thread([&] { w->SyncFinished({5000}); }).join();
    controller->paused = true;
    w->WriteOtherEmployees();
    EXPECT_EQ(w->EmployeeIDsToWrite(), (std::vector<int64_t>{5000}));
    // Without a data file or with cloud sync off nothing is written.
    controller->paused = false;
    world.fileLoaded = false;
    const int before = requests();
    w->WriteOtherEmployees();
    ASSERT_TRUE(waitWorkers());
    EXPECT_EQ(requests(), before);
}

TEST_F(ChangeWatcher, TimerSettingsFromTheGlobalProperties) {
    struct Case {
        const char* what;
        const char* read;
        const char* back;
        const char* team;
        const char* inactive;
        int readMs;
        int64_t backAfter;
        int teamMs;
        int64_t inactiveSecs;
    } cases[] = {
        {"read 2 gives 15", "2", nullptr, nullptr, nullptr, 15000, 240, 10000, 3600},
        {"read 3 gives 3", "3", nullptr, nullptr, nullptr, 3000, 240, 10000, 3600},
        {"away under 5 skips the later rows", "20.7", "4", "50", "100", 20000, 240, 10000, 3600},
        {"team 0 gives 30, inactive missing gives 5", "20", "300", "0", nullptr, 20000, 300, 30000, 5},
        {"all set", "abc", "60", "12", "900", 15000, 60, 12000, 900},
        // Far out of range: the longest period a timer holds, whole seconds
        // that stop at the 64-bit limits, never a wrapped or undefined value.
        {"D1 a read period past what a timer holds", "3000000", nullptr, nullptr, nullptr, kLongestTimerMs, 240, 10000,
         3600},
        {"D2 a huge read period", "1e30", nullptr, nullptr, nullptr, kLongestTimerMs, 240, 10000, 3600},
        {"D3 not a number", "nan", nullptr, nullptr, nullptr, 15000, 240, 10000, 3600},
        {"D3 infinite", "inf", nullptr, nullptr, nullptr, 15000, 240, 10000, 3600},
        {"D4 a huge negative", "-1e30", nullptr, nullptr, nullptr, 15000, 240, 10000, 3600},
        {"D5 the largest period that fits", "2147483.648", nullptr, nullptr, nullptr, 2147483000, 240, 10000, 3600},
        {"D6 a huge team period", "20", "300", "1e30", "900", 20000, 300, kLongestTimerMs, 900},
        {"D7 a huge absence threshold", "20", "1e30", "12", "900", 20000, kLargest, 12000, 900},
        {"D8 a huge inactive frequency", "20", "300", "12", "1e30", 20000, 300, 12000, kLargest},
        {"D9 a huge negative inactive frequency", "20", "300", "12", "-1e30", 20000, 300, 12000, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        controller->setProperty("k_AWS_Read_Frequency_Secs", c.read);
        controller->setProperty("k_AWS_Read_When_Back_After_Away_Secs", c.back);
        controller->setProperty("k_AWS_Write_Frequency_Team_Secs", c.team);
        controller->setProperty("k_AWS_Read_Frequency_Inactive_Secs", c.inactive);
        w->SetTimerFrequency();
        EXPECT_EQ(w->ReadPeriodMs(), c.readMs);
        EXPECT_EQ(w->ReadTimer()->interval(), c.readMs);
        EXPECT_EQ(w->ReadWhenBackAfterAwayForThisLong(), c.backAfter);
        EXPECT_EQ(w->TeamWritePeriodMs(), c.teamMs);
        EXPECT_EQ(w->TeamWriteTimer()->interval(), c.teamMs);
        EXPECT_EQ(w->ReadFrequencyInactive(), c.inactiveSecs);
    }
    // From the sync thread the timers change on the main thread.
    controller->setProperty("k_AWS_Read_Frequency_Secs", "7");
    std::thread([&] { w->SetTimerFrequency(); }).join();
    EXPECT_EQ(w->ReadPeriodMs(), 7000);
    settle();
    EXPECT_EQ(w->ReadTimer()->interval(), 7000);
    // Without a database nothing changes.
    controller->db = false;
    controller->setProperty("k_AWS_Read_Frequency_Secs", "9");
    w->SetTimerFrequency();
    EXPECT_EQ(w->ReadPeriodMs(), 7000);
}

TEST_F(ChangeWatcher, BackAfterAnAbsence) {
    put(1042, "9,t");
    world.setPref("9,t");
    struct Case {
        int64_t away;
        bool skippedTick;
        bool reads;
    } cases[] = {{239, true, false}, {240, true, true}, {240, false, false}, {5000, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        if (c.skippedTick) {
            world.front = false;
            w->WakeUpFromSleep();
            w->TimerAction();  // skipped while away
            ASSERT_TRUE(w->TriedToCheckWhileIdle());
        }
        world.front = true;
        w->ReadTimer()->setTimerType(Qt::PreciseTimer);  // remainingTime without slack
        w->ReadTimer()->start(15000);
        QTest::qWait(1000);
        const int before = requests();
        const int remaining = w->ReadTimer()->remainingTime();
        w->UserNoLongerIdle(c.away);
        const int restarted = w->ReadTimer()->remainingTime();
        ASSERT_TRUE(waitWorkers());
        EXPECT_EQ(requests() > before, c.reads);
        if (c.reads)
            EXPECT_GT(restarted, remaining + 400) << "the read period starts again";
        w->ReadTimer()->stop();
        // A tick that read clears the flag; the next case sets it again.
        if (c.reads)
            EXPECT_FALSE(w->TriedToCheckWhileIdle());
    }
    // Coming to the front reads only after a skipped tick.
    world.front = false;
    w->TimerAction();
    world.front = true;
    const int before = requests();
    w->AppActivated();
    ASSERT_TRUE(waitWorkers());
    EXPECT_GT(requests(), before);
    const int after = requests();
    w->AppActivated();
    ASSERT_TRUE(waitWorkers());
    EXPECT_EQ(requests(), after);
}

TEST_F(ChangeWatcher, ASecondReadDuringADownloadIsDropped) {
    // An endpoint that never answers keeps the read thread in its download.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    CloudChangeWatcher::Account account;
    account.AccessKeyID = ObjectStore::kAccessKey;
    account.Endpoint = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    account.StallSecs = 2;
    w->SetAccount(account);
    w->ReadFromAWS();
    ASSERT_TRUE(w->WorkersRunning());
    w->ReadFromAWS();
    EXPECT_EQ(w->DroppedReads(), 1);
    ASSERT_TRUE(waitWorkers()) << "the stalled read ends";
    EXPECT_EQ(w->HowManyTimesFailedToContactAWS(), 1) << "one read ran";
}

TEST_F(ChangeWatcher, NoCurrentUserForTheKey) {
    controller->employee = 0;
    LogCapture log;
    EXPECT_THROW(w->GetFileName(0), std::exception);
    EXPECT_EQ(log.debugLog().filter("CloudChangeWatcher.GetFileName no current user").size(), 1);
    EXPECT_EQ(w->GetFileName(2077), "2077/status.txt");
    // A read logs it and counts no failure; a write gives false and keeps
    // the flag.
    readOffMain();
    EXPECT_EQ(w->HowManyTimesFailedToContactAWS(), 0);
    EXPECT_EQ(log.debugLog().filter("CloudChangeWatcher.ReadFromAWS").size(), 1);
    w->DidUploadChangesToCloud();
    bool written = true;
    std::thread([&] { written = w->WriteToAWS_ServerCall(0); }).join();
    EXPECT_FALSE(written);
    EXPECT_TRUE(w->NeedToNotifyServerWeHaveChanges());
}

TEST_F(ChangeWatcher, ABurstOfOwnWritesCoalesces) {
    for (int i = 0; i < 200; ++i)
        w->WriteToAWS(0);
    ASSERT_TRUE(waitWorkers());
    EXPECT_EQ(w->MostOwnUploadsAtOnce(), 1);
    EXPECT_GE(w->OwnUploads(), 2);
    EXPECT_LT(w->OwnUploads(), 200) << "writes waiting together went as one";
    EXPECT_EQ(object(1042), w->LastReadAWSValue()) << "the newest value is the object's";
    EXPECT_EQ(world.pref(), w->LastReadAWSValue());
}

// D10-D11: a huge failure limit is never passed; the user's object is
// missing, so every read fails.
TEST_F(ChangeWatcher, AHugeFailureLimitIsNeverPassed) {
    for (const char* frequency : {"1e30", "2e18"}) {
        SCOPED_TRACE(frequency);
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        controller->syncNows = 0;
        controller->setProperty("k_Sync_Frequency_Secs", frequency);
        for (int read = 0; read < 5; ++read) {
            world.advance(10 * 86400);
            readOffMain();
        }
        EXPECT_EQ(w->HowManyTimesFailedToContactAWS(), 5);
        EXPECT_EQ(controller->syncNows, 0);
    }
}

// Status objects from outside are compared and kept as they are.
TEST_F(ChangeWatcher, StatusObjectsFromOutside) {
    const QString rocket = QString::fromUtf8("\U0001F680");
    struct Row {
        const char* name;
        QString stored;    // what the object holds
        QString expected;  // the value kept (the preference)
        int syncs;
        int spinners;
    };
    const Row rows[] = {
        {"C1 a line end after the same value", QStringLiteral("500,p\r\n"), QStringLiteral("500,p"), 0, 0},
        {"C2 a long value", QString(20000, QLatin1Char('9')) + ",p", QString(20000, QLatin1Char('9')) + ",p", 1, 1},
        {"C3 markup and a character outside the BMP", "<b>7</b>" + rocket + ",t", "<b>7</b>" + rocket + ",t", 1, 0},
        {"C4 the suffix alone decides the spinner", QStringLiteral("12,pX"), QStringLiteral("12,pX"), 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        world.setPref(QStringLiteral("500,p"));
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        controller->syncNows = 0;
        world.spinners = 0;
        put(1042, r.stored);
        readOffMain();
        EXPECT_EQ(controller->syncNows, r.syncs);
        EXPECT_EQ(world.spinners, r.spinners);
        EXPECT_EQ(world.pref(), r.expected);
        EXPECT_EQ(w->LastReadAWSValue(), r.expected);
    }
}

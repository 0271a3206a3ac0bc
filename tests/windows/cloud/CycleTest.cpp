// The sync cycle on the test clock with a stand-in helper: the back-off, the
// stall rule, deferred requests, sleep, activation, the schema version, the
// quit request, and what a failed or successful cycle leaves behind.
#include "tests/sync/cloud/CloudFixture.h"

#include "platform/desktop/DesktopShell.h"
#include "windows/cloud/SchemaMismatchDialog.h"

#include <QPushButton>
#include <QRegularExpression>

#include <signal.h>

namespace {

TEST(CycleRules, NextPeriodTable) {
    struct Row {
        const char* delay;
        int64_t errors;
        int64_t period;
    };
    // The delay is read as whole seconds, and anything missing, unreadable, zero or negative
    // becomes 60. Failures multiply it by 1.5 each, so one gives 30 x 1.5 = 45 s and three give 30
    // x 4.5 = 135 s. The result stops at 1200 s: 600 with two failures would be 1800 s and is cut,
    // while 800 with one reaches 1200 exactly.
    const Row rows[] = {
        {nullptr, 0, 60000}, {"", 0, 60000},     {"0", 0, 60000},       {"-5", 0, 60000},
        {"abc", 0, 60000},   {"12.9", 0, 12000}, {"30", 0, 30000},      {"30", 1, 45000},
        {"30", 2, 90000},    {"30", 3, 135000},  {"0", 3, 270000},      {"600", 0, 600000},
        {"600", 2, 1200000}, {"800", 1, 1200000}, {"800", 0, 800000},  {"1200", 0, 1200000},
        {"1201", 0, 1200000}, {"", 1, 90000},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DravikBase::NextPeriodMs(r.delay ? QString::fromLatin1(r.delay) : QString(), r.errors), r.period)
            << (r.delay ? r.delay : "missing") << " / " << r.errors;
    // Leading blanks are skipped and reading stops at the first character that is no digit; text
    // that starts with a letter counts as 0.
    EXPECT_EQ(DravikBase::PropertyNumber(" 7 days"), 7);
    EXPECT_EQ(DravikBase::PropertyNumber("x7"), 0);
}

class Cycle : public CloudFixture {
protected:
    // Deletes before inserting, so a test may set the same property repeatedly and the cycle finds
    // just one value for it.
    void setProperty(const QString& name, const QString& value) {
        peek->exec(QStringLiteral("DELETE FROM global_properties WHERE prop_name = '%1'").arg(name));
        peek->exec(QStringLiteral("INSERT INTO global_properties VALUES ('%1', '%2')").arg(name, value));
    }
};

TEST_F(Cycle, SuccessfulCycleClearsFailuresAndTellsTheWatcher) {
    helperSays("BWSYNCOK\n");
    setProperty("k_Sync_Frequency_Delay_After_Change", "30");
    // Two earlier failures with a delay of 30 s make the period 30 x 3 = 90 s. Had the successful
    // result been counted first, it would be 30 s.
    dravik->SyncErrorCount = 2;
    dravik->LastSyncFailed = true;
    dravik->HaveLocalChangesToUpload = true;
    ASSERT_TRUE(cycle());
    // The period was set from the count before this cycle's result.
    EXPECT_EQ(dravik->mTimer->interval(), 90000);
    EXPECT_TRUE(dravik->mTimer->isActive());
    EXPECT_EQ(dravik->SyncErrorCount, 0);
    EXPECT_FALSE(dravik->LastSyncFailed);
    EXPECT_FALSE(dravik->HaveLocalChangesToUpload);
    EXPECT_EQ(dravik->ChangeWatcher->Uploads(), 1);
    EXPECT_EQ(dravik->ChangeWatcher->Finished(), 1);
    EXPECT_TRUE(status().startsWith("Up to date as of"));
    EXPECT_FALSE(dravik->SyncInProgress);
}

TEST_F(Cycle, FailedRunsAreCountedBackedOffAndKeepTheUploadPending) {
    struct Row {
        const char* out;
        int status;
    };
    // An empty output, a crash after the marker, a failure with the marker.
    const Row rows[] = {{"", 0}, {"Error: 5 network_connection_failed", 1}, {"BWSYNCOK", 2}};
    int64_t count = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.out);
        helperSays(r.out, r.status);
        dravik->HaveLocalChangesToUpload = true;
        ASSERT_TRUE(cycle());
        // The count is not reset between rows, which is why the log speaks of three failures after
        // the loop.
        EXPECT_EQ(dravik->SyncErrorCount, ++count);
        EXPECT_TRUE(dravik->LastSyncFailed);
        EXPECT_TRUE(dravik->HaveLocalChangesToUpload) << "the change is still to be pushed";
        EXPECT_EQ(dravik->ChangeWatcher->Uploads(), 0) << "team mates are not told";
    }
    EXPECT_TRUE(syncLogText().contains("Sync has failed 3 times"));
    // The next period after three failures: 60 s x 4.5.
    helperSays("BWSYNCOK");
    ASSERT_TRUE(cycle());
    EXPECT_EQ(dravik->mTimer->interval(), 270000);
}

TEST_F(Cycle, StallRuleOnTheTestClock) {
    helperSays("", 0, 60);
    dravik->SyncNow();
    ASSERT_TRUE(dravik->SyncThreadRunning());
    // The thread can be running before the helper process exists, so the pid is read only once it
    // is set.
    ASSERT_TRUE(waitUntil([&] { return dravik->HelperPid() > 0; }));
    const int64_t pid = dravik->HelperPid();

    clock->advanceMSecs(300900);
    dravik->SyncNow();
    EXPECT_EQ(dravik->HelperPid(), pid) << "300.9 s is 300 whole seconds: not killed";
    // Signal 0 is not delivered; it only asks whether the process still exists.
    EXPECT_EQ(::kill(pid_t(pid), 0), 0);
    EXPECT_TRUE(dravik->SyncNowPending());

    // This makes 301.0 s, the first whole second past 300. The warning gives minutes: 301 / 60 =
    // 5.016..., hence the 5.01.
    clock->advanceMSecs(100);
    dravik->SyncNow();
    EXPECT_TRUE(newWarnings().contains("Sync helper restarted. Was syncing for 5.01"));
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 10000));
    EXPECT_TRUE(dravik->LastSyncFailed) << "a killed helper is a failed cycle";
    EXPECT_EQ(dravik->SyncErrorCount, 1);
    // The request that found the stalled helper is not lost: it stays pending for a cycle after
    // the killed one.
    EXPECT_TRUE(dravik->SyncNowPending());
}

TEST_F(Cycle, RequestsDuringACycleLeaveOnePendingCall) {
    helperSays("BWSYNCOK\n", 0, 2);
    dravik->SyncNow();
    ASSERT_TRUE(dravik->SyncThreadRunning());
    for (int i = 0; i < 10; ++i)
        dravik->SyncNow();
    EXPECT_TRUE(dravik->SyncNowPending());
    // One deferred call: it starts exactly one more cycle after this one.
    int begins = 0;
    struct Counter : DravikObserverInterface {
        int* n;
        void SyncBegin() override { ++*n; }
    };
    auto counter = std::make_shared<Counter>();
    counter->n = &begins;
    // Registered while the first cycle is already under way, so only the begin of a later cycle is
    // counted.
    dravik->RegisterObserver(counter);
    helperSays("BWSYNCOK\n");
    ASSERT_TRUE(waitUntil([&] { return begins == 1 && !dravik->SyncThreadRunning(); }, 10000));
    // Leaves time for a surplus cycle to begin; without the wait, a second deferred call could go
    // unnoticed.
    QTest::qWait(2500);
    EXPECT_EQ(begins, 1);
    EXPECT_FALSE(dravik->SyncNowPending());
}

TEST_F(Cycle, SleepSignedOutPausedAndActivation) {
    helperSays("BWSYNCOK\n");
    dravik->ComputerSleeping = true;
    dravik->SyncNow();
    EXPECT_FALSE(dravik->SyncThreadRunning());
    EXPECT_TRUE(dravik->SyncNowPending());
    // No further SyncNow() follows: the request kept during sleep has to start the cycle by
    // itself.
    dravik->ComputerSleeping = false;
    ASSERT_TRUE(waitUntil([&] { return status().startsWith("Up to date"); }, 5000)) << "started after waking";
    waitUntil([&] { return !dravik->SyncThreadRunning(); });

    // Signed out or paused: dropped, the timer's period unchanged.
    dravik->mTimer->start(12345);
    for (auto set : std::vector<std::function<void(bool)>>{[&](bool on) { dravik->PauseSyncing = on; },
                                                          [&](bool on) { dravik->CurrentUserID = on ? 0 : 77; }}) {
        set(true);
        dravik->SyncNow();
        EXPECT_FALSE(dravik->SyncThreadRunning());
        EXPECT_FALSE(dravik->SyncNowPending());
        EXPECT_EQ(dravik->mTimer->interval(), 12345);
        set(false);
    }

    // Activation after exactly k seconds does nothing; one more second
    // restarts the countdown and asks the timer's action.
    setProperty("k_Sync_Frequency_Secs", "120");
    // Gives the timer's action something to do, so that the quiet result at 120 comes from the
    // time limit and not from a lack of work.
    dravik->HaveLocalChangesToUpload = true;
    dravik->AppActivated(120);
    EXPECT_FALSE(dravik->SyncThreadRunning());
    dravik->AppActivated(121);
    EXPECT_TRUE(dravik->SyncThreadRunning());
    // A loaded machine may take its time over the cycle.
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 30000));
    // Nothing to upload and no failure: the action asks for nothing.
    dravik->AppActivated(500);
    EXPECT_FALSE(dravik->SyncThreadRunning());
}

TEST_F(Cycle, SchemaVersionTable) {
    helperSays("BWSYNCOK\n");
    int dialogs = 0;
    dravik->ShowSchemaMismatchDialog = [&] { ++dialogs; };
    // The version is compared as a whole number, so 5.9 still counts as 5. The 6 comes last
    // because the mismatch it sets stops the next request.
    for (const char* v : {"5", "5.9", "6"}) {
        setProperty("k_Local_SQLite_Schema_Ver", v);
        ASSERT_TRUE(cycle()) << v;
        EXPECT_EQ(bool(dravik->SchemaMismatch), QByteArray(v) == "6") << v;
    }
    // The cycle that found version 6 still completed; it is the next request that shows the
    // dialog, pauses syncing and stops the timer.
    dravik->SyncNow();
    EXPECT_FALSE(dravik->SyncThreadRunning());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(dravik->PauseSyncing);
    EXPECT_FALSE(dravik->mTimer->isActive()) << "the timer stays off";
    // The hook refers to the local counter and must not outlive this test.
    dravik->ShowSchemaMismatchDialog = nullptr;
    dravik->SchemaMismatch = false;
}

TEST_F(Cycle, QuitRequestIsHonouredAfterAFailedCycle) {
    helperSays("Error: 1 boom", 1);
    int quits = 0;
    dravik->QuitApplication = [&] { ++quits; };
    dravik->ShouldQuit = true;
    ASSERT_TRUE(cycle());
    EXPECT_TRUE(dravik->LastSyncFailed);
    // The quit may come only after cycle() has returned, so it is waited for. The request is
    // cleared once honoured.
    ASSERT_TRUE(waitUntil([&] { return quits == 1; }));
    EXPECT_FALSE(dravik->ShouldQuit);
    dravik->QuitApplication = nullptr;
}

TEST_F(Cycle, FailedFlushEndsTheCycleWithoutTheHelper) {
    helperSays("BWSYNCOK\n");
    // The file stands for a helper run: with any earlier one removed, its absence at the end shows
    // that the helper was not started.
    QFile::remove(helperDir.filePath("args"));
    // Makes the flush fail before the helper's turn, although the helper is set up to succeed.
    dravik->PauseOutboundSyncing = true;
    struct Ends : DravikObserverInterface {
        int n = 0;
        void SyncEnd(const QString&) override { ++n; }
    };
    auto ends = std::make_shared<Ends>();
    dravik->RegisterObserver(ends);
    ASSERT_TRUE(cycle());
    EXPECT_TRUE(dravik->LastSyncFailed);
    EXPECT_FALSE(dravik->SyncInProgress);
    EXPECT_EQ(dravik->SyncErrorCount, 0) << "a failed flush does not count";
    // Observers get no SyncEnd for a cycle that stops at the flush.
    EXPECT_EQ(ends->n, 0);
    EXPECT_FALSE(QFile::exists(helperDir.filePath("args")));
    EXPECT_TRUE(syncLogText().contains("FlushOutBoundQueue Failed in Sync Thread"));
    dravik->PauseOutboundSyncing = false;
}

TEST_F(Cycle, SchemaMismatchDialogButtonsQuit) {
    int quits = 0;
    SchemaMismatchDialog::QuitHook() = [&] { ++quits; };
    RecordingDesktopShell shell;
    DesktopShell::setInstance(&shell);
    for (int button = 0; button < 3; ++button) {
        SchemaMismatchDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "Update Needed");
        EXPECT_EQ(dialog.size(), QSize(600, 118));
        dialog.show();
        QPushButton* b = button == 0 ? dialog.btnQuit : button == 1 ? dialog.btnContactSupport : dialog.btnDownload;
        // The Return key goes to the dialog itself, which shows that Quit is its default button.
        if (button == 0)
            QTest::keyClick(&dialog, Qt::Key_Return);
        else
            QTest::mouseClick(b, Qt::LeftButton);
        // The counter runs on across the three dialogs, so each button must quit exactly once.
        EXPECT_EQ(quits, button + 1);
        EXPECT_FALSE(dialog.isVisible());
    }
    // Quit opens nothing; the support mail and the download page follow in the order of the loop.
    ASSERT_EQ(shell.openedUrls.size(), 2);
    EXPECT_EQ(shell.openedUrls[0].scheme(), "mailto");
    EXPECT_TRUE(shell.openedUrls[0].toString().contains("BUG REPORT"));
    EXPECT_EQ(shell.openedUrls[1].toString(), SchemaMismatchDialog::DownloadPage());
    // The shell is a local object, so it is withdrawn before it goes out of scope.
    DesktopShell::setInstance(nullptr);
    SchemaMismatchDialog::QuitHook() = nullptr;
}

}  // namespace

namespace {

// A pre-release build notes the beginning and end of each cycle in the sync
// log, after a failed cycle too; a final build notes neither.
TEST_F(Cycle, PreReleaseBuildsLogTheCyclesTimes) {
    helperSays("Error: 4 boom", 1);
    ASSERT_TRUE(cycle());
    EXPECT_FALSE(syncLogText().contains("Sync begin"));
    EXPECT_FALSE(syncLogText().contains("Sync Ending"));
    // The log keeps its earlier text, so the cycle without the notes has to come first.
    app->SetStageCode(1);
    ASSERT_TRUE(cycle());
    EXPECT_TRUE(syncLogText().contains("Sync begin"));
    EXPECT_TRUE(syncLogText().contains("Sync Ending, total Sync time = "));
    // The time has one decimal, and its whole part may hold thousands separators.
    EXPECT_TRUE(syncLogText().contains(QRegularExpression("total Sync time = [0-9,]+\\.[0-9]s")));
}

}  // namespace

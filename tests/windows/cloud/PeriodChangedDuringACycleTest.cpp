// The server's delay between cycles changes while a cycle runs, and a long
// back-off is ended by a successful cycle: each cycle takes the delay and the
// failure count as they are when it starts, never a value from before.
#include "tests/sync/cloud/CloudFixture.h"

namespace {

class PeriodChangedDuringACycle : public CloudFixture {
protected:
    void setDelay(const QString& value) {
        peek->exec("DELETE FROM global_properties WHERE prop_name = 'k_Sync_Frequency_Delay_After_Change'");
        peek->exec(QStringLiteral("INSERT INTO global_properties VALUES ('k_Sync_Frequency_Delay_After_Change', '%1')")
                       .arg(value));
    }
};

// Cases P1, P2.
TEST_F(PeriodChangedDuringACycle, EachCycleTakesTheDelayAndCountOfItsStart) {
    // 3 failures at 600 s: 600,000 x 4.5 is cut to 1,200,000.
    setDelay("600");
    dravik->SyncErrorCount = 3;
    dravik->LastSyncFailed = true;
    helperSays("BWSYNCOK\n", 0, 1);
    dravik->SyncNow();
    ASSERT_TRUE(dravik->SyncThreadRunning());
    EXPECT_EQ(dravik->mTimer->interval(), 1200000);
    // The running cycle's pull brings a delay of 30 s.
    setDelay("30");
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
    EXPECT_EQ(dravik->SyncErrorCount, 0);
    EXPECT_EQ(dravik->mTimer->interval(), 1200000) << "the running cycle kept the period of its start";

    helperSays("BWSYNCOK\n");
    dravik->HaveLocalChangesToUpload = true;
    ASSERT_TRUE(cycle());
    EXPECT_EQ(dravik->mTimer->interval(), 30000) << "no failure before this start, the new delay";
    EXPECT_TRUE(dravik->mTimer->isActive());

    // One failure, then the delay goes to "12.9" while the next cycle waits.
    helperSays("Error: 1 boom", 1);
    ASSERT_TRUE(cycle());
    ASSERT_EQ(dravik->SyncErrorCount, 1) << dravik->mLastResult.toStdString();
    setDelay("12.9");
    helperSays("BWSYNCOK\n");
    ASSERT_TRUE(cycle());
    EXPECT_EQ(dravik->mTimer->interval(), 18000) << "12 s x 1.5 for the one failure before it";
}

} // namespace

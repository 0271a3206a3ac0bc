// A cycle whose queued records cannot be written into the local database ends
// before the helper runs. The status line the user reads must not go on saying
// the sync is under way (or up to date) when nothing went up.
#include "tests/sync/cloud/CloudFixture.h"

namespace {

class FailedFlushStatus : public CloudFixture {};

// Case B4: after earlier helper failures, a failed flush neither counts nor
// leaves "Syncing..." behind; a later good cycle reports up to date again.
TEST_F(FailedFlushStatus, TheStatusLineSaysTheCycleFailed) {
    helperSays("BWSYNCOK\n");
    dravik->SyncErrorCount = 2;
    dravik->LastSyncFailed = true;
    dravik->PauseOutboundSyncing = true;
    ASSERT_TRUE(cycle());
    EXPECT_EQ(dravik->SyncErrorCount, 2);
    EXPECT_TRUE(dravik->LastSyncFailed);
    EXPECT_NE(status(), QStringLiteral("Syncing...")) << "a cycle that ended is not shown as running";
    EXPECT_FALSE(status().startsWith("Up to date")) << status().toStdString();

    dravik->PauseOutboundSyncing = false;
    ASSERT_TRUE(cycle());
    EXPECT_TRUE(status().startsWith("Up to date as of")) << status().toStdString();
    EXPECT_EQ(dravik->SyncErrorCount, 0);
}

} // namespace

// The status line of the Sync page after a cycle whose run counts as failed:
// it must never say "Up to date" nor keep saying "Syncing..." once the cycle
// has ended, or the user believes their hours reached the cloud.
#include "tests/sync/cloud/CloudFixture.h"

namespace {

class StatusAfterAFailedRun : public CloudFixture {};

TEST_F(StatusAfterAFailedRun, NeitherUpToDateNorStillSyncing) {
    struct Row {
        const char* out;
        int exitStatus;
    };
    const Row rows[] = {
        {"BWSYNCOK\n", 2},          // the marker, then a failure status
        {"", 0},                    // nothing written: a silent crash
        {"", 1},                    // nothing written, and a failure status
        {"partial\nBWSYNCOK", 139}, // killed by a signal after the marker
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << '"' << r.out << "\" exit " << r.exitStatus);
        app->Prefs->LastCloudSyncMessage = "before";
        dravik->HaveLocalChangesToUpload = true;
        helperSays(r.out, r.exitStatus);
        ASSERT_TRUE(cycle());
        ASSERT_TRUE(dravik->LastSyncFailed) << "the run counts as failed";
        EXPECT_FALSE(status().startsWith("Up to date")) << status().toStdString();
        EXPECT_NE(status(), "Syncing...") << "no cycle is running any more";
        EXPECT_NE(status(), "before");
        EXPECT_FALSE(status().isEmpty());
    }
}

// A cycle that fails before the helper runs (its snapshot of the synced
// tables cannot be made) ends the "Syncing..." it began with.
TEST_F(StatusAfterAFailedRun, ACycleThatFailsBeforeTheHelperRuns) {
    helperSays("BWSYNCOK\n");
    peek->exec(QStringLiteral("DROP TABLE proj2emp"));
    dravik->HaveLocalChangesToUpload = true;
    ASSERT_TRUE(cycle());
    ASSERT_TRUE(dravik->LastSyncFailed);
    EXPECT_TRUE(helperFile("args").isEmpty()) << "the helper never ran";
    EXPECT_NE(status(), "Syncing...");
    EXPECT_FALSE(status().startsWith("Up to date")) << status().toStdString();
}

}  // namespace

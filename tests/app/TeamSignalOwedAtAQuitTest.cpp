// A copy that uploaded changes tells the user's other copies by writing its
// own status object. When that write has not gone through by the quit (the
// store refused it or could not be reached), the next start must still owe
// it: it is told to sync, and the end of that sync writes the object.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/DravikBase.h"

#include <thread>

namespace {

class TeamSignalAtAQuit : public LifeCycleFixture {
protected:
    void TearDown() override {
        if (app && app->Dravik) {
            app->Dravik->HaveLocalChangesToUpload = false;
            app->Dravik->LastSyncFailed = false;
        }
        LifeCycleFixture::TearDown();
    }
};

}  // namespace

TEST_F(TeamSignalAtAQuit, AnOwnWriteStillOwedMakesTheNextStartSync) {
    struct Row {
        const char* name;
        bool uploaded;  // a cycle uploaded changes, and its own write did not go through
        bool syncNeeded;
    };
    const Row rows[] = {
        {"nothing uploaded: nothing owed", false, false},
        {"the own write owed at the quit", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        startNewShell();
        loadNewFile();
        app->Prefs->WinPrefSyncCloud = true;
        app->Prefs->SyncNeededOnStartup = false;
        ASSERT_TRUE(app->CloudChangeWatcher);
        if (r.uploaded) {
            app->CloudChangeWatcher->DidUploadChangesToCloud();
            // The cycle's end, on the sync thread: the own write fails (no
            // object store answers here).
            std::thread([&] { app->CloudChangeWatcher->SyncFinished({}); }).join();
        }
        ASSERT_EQ(app->CloudChangeWatcher->NeedToNotifyServerWeHaveChanges(), r.uploaded);
        ASSERT_FALSE(app->Dravik->HaveLocalChangesToUpload);
        ASSERT_FALSE(app->Dravik->LastSyncFailed);

        EXPECT_FALSE(app->Event_CancelClose());
        EXPECT_EQ(app->Prefs->SyncNeededOnStartup, r.syncNeeded);
        startAgain();
        EXPECT_EQ(app->Prefs->SyncNeededOnStartup, r.syncNeeded) << "read back by the next run";
    }
}

// A cycle that uploaded changes queues the team mates to tell, and the
// team-write tick writes their status objects a few seconds later. A quit
// before that tick (a quit asked for while the cycle ran waits for its end,
// then goes straight on) must not take the queue with it: the mates are told
// as the program quits.
#include "app/Shell.h"
#include "tests/app/WithShell.h"
#include "tests/windows/cloud/SignInFixture.h"
#include "tests/sync/cloud/WatcherOnTheStore.h"

#include <thread>

namespace {

class TeamMatesAtAQuit : public WithShell<SignInFixture> {};

TEST_F(TeamMatesAtAQuit, MatesQueuedByTheLastCycleAreToldAtTheQuit) {
    standins::ObjectStore store;
    QString why;
    ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
    ASSERT_TRUE(dravik->ChangeWatcher);
    CloudChangeWatcher& watcher = *dravik->ChangeWatcher;
    const WatcherOnTheStore onTheStore(watcher, store);
    const auto workersDone = [&] { return waitUntil([&] { return !watcher.WorkersRunning(); }, 20000); };

    const standins::User ann = standins::UserNamed(kAnn);
    makeDB(kAnn, ann.id);
    ASSERT_TRUE(dravik->Login(ann.name, ann.password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn && !dravik->SyncThreadRunning(); }, 30000));
    QCoreApplication::processEvents();
    app->Prefs->WinPrefSyncCloud = true;
    dravik->PauseSyncing = false;
    ASSERT_TRUE(workersDone());
    ASSERT_TRUE(watcher.IsReadyToSync());

    // The end of a cycle that uploaded changes to two shared projects.
    std::thread([&] {
        watcher.DidUploadChangesToCloud();
        watcher.SyncFinished({2077, 3001});
    }).join();
    QCoreApplication::processEvents();
    ASSERT_TRUE(workersDone());
    ASSERT_EQ(watcher.EmployeeIDsToWrite(), (std::vector<int64_t>{2077, 3001}));
    S3 direct(standins::ObjectStore::kAccessKey, "x", "us-east-1", store.endpoint, standins::ObjectStore::kBucket);
    ASSERT_TRUE(direct.StringDownload(QStringLiteral("2077/status.txt")).isEmpty());

    EXPECT_FALSE(shellApp().Event_CancelClose());
    ASSERT_TRUE(workersDone());
    for (const char* key : {"2077/status.txt", "3001/status.txt"}) {
        const QString told = direct.StringDownload(QString::fromLatin1(key));
        EXPECT_TRUE(told.endsWith(",t")) << key << " holds \"" << told.toStdString() << "\"";
    }
    EXPECT_TRUE(watcher.EmployeeIDsToWrite().empty());
}

}  // namespace

// A quit while developer test and stress threads run: they end at their next step,
// woken from their pauses, before the data file is saved and closed.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressThreads.h"
#include "devtools/SyncAutoTests.h"
#include "sync/cloud/DravikBase.h"
#include "tests/sync/SyncDatabase.h"

#include <QElapsedTimer>

TEST_F(LifeCycleFixture, AQuitEndsRunningTestAndStressThreadsBeforeTheFileIsSaved) {
    loadNewFile();
    StressRandom::SetSeedForTests(3);
    auto bulk = std::make_shared<BulkChangeThread>();
    auto one = std::make_shared<BulkChangeThreadForOneProject>();
    bulk->MaxChanges = 1000;
    bulk->SleepMilliseconds = 0;
    one->MaxChanges = 1000;
    // A pause typed as 100000 seconds.
    one->SleepMilliseconds = 100000LL * 1000;
    ASSERT_TRUE(bulk->Start());
    ASSERT_TRUE(one->Start());
    // The server stress test at its full size: 5,000,000 rows.
    const QString syncPath = dir->path() + QStringLiteral("/sync.sqlite");
    syncdb::make(syncPath);
    ASSERT_TRUE(app->Dravik->DB.open(syncPath));
    auto shared = std::make_shared<SyncTestShared>();
    auto serverTest = std::make_shared<SyncAutoTestThread>(2, shared);
    ASSERT_TRUE(serverTest->StartTest());
    ASSERT_TRUE(waitUntil([&] { return bulk->StepCount.load() >= 20 && one->StepCount.load() == 1; }, 20000));

    QElapsedTimer quitting;
    quitting.start();
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_LT(quitting.elapsed(), Shell::kThreadStopTimeoutMs) << "the pause does not hold the quit";
    EXPECT_FALSE(bulk->IsRunning());
    EXPECT_FALSE(one->IsRunning());
    EXPECT_FALSE(serverTest->IsRunning());
    EXPECT_TRUE(shared->TestIsRunning.load()) << "ended where it was";
    EXPECT_LT(bulk->StepCount.load(), 1000);
    EXPECT_EQ(one->StepCount.load(), 1);
    EXPECT_EQ(DevThreadKeeper::RunningCount(), 0);
    EXPECT_FALSE(bulk->Start()) << "nothing starts once the quit began";

    // The saved file holds the completed steps: the project the one-project
    // run made at its start is in it.
    ASSERT_TRUE(one->SingleProject());
    EXPECT_TRUE(bytesOf(dataPath()).contains(one->SingleProject()->UID().toUtf8()));
    app->Dravik->DB.close();
    DevThreadKeeper::ResetForTests();
    StressRandom::SetSeedForTests(std::nullopt);
}

// Computer A is killed with a new session in its sync database that no
// cycle has sent; while A is down, computer B renames the session's project.
// When A starts again it changes nothing more: its session must reach B, and
// B's rename must reach A, so that both copies end the same. Also a change
// made on A while a cycle ran, A killed as soon as that cycle has ended.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class KilledWithAChangeUnsent : public TwoComputers {};

TEST_F(KilledWithAChangeUnsent, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by KilledWithAChangeUnsent.BothCopiesEndWithBothChanges";
    serveAsOther();
}

// Case A4.
TEST_F(KilledWithAChangeUnsent, BothCopiesEndWithBothChanges) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    onThis({"project|KA Alpha", "category|KA Dev|5000"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("KilledWithAChangeUnsent.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    at(200);
    onThis({"session|KA made before the kill|KA Alpha|KA Dev"});
    // Killed: the session is in the sync database, nothing more is written.
    dravik->DB.close();
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    app->ClientKeeper->EraseAll();

    ASSERT_EQ(onOther({"at|260", "rename-project|KA Alpha|KA Alpha 2", "sync"}).join('\n'), "synced");

    at(320);
    ASSERT_NO_FATAL_FAILURE(startAgain());
    for (int tick = 0; tick < 3; ++tick) {
        at(330 + 10 * tick);
        dravik->TimerAction();
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 120000));
        flush();
    }
    const QStringList want = {
        "category Dev 5000",
        "project Alpha 2",
        "session made before the kill|Alpha 2|Dev|5000|open",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("KA "), want, 400));
}

// The cycle runs two seconds (the server answers late); the notes are
// changed meanwhile, which holds them back from the database until the
// cycle has ended. A kill right after must not take them along.
TEST_F(KilledWithAChangeUnsent, AChangeMadeWhileACycleRanOutlastsAKillRightAfterIt) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    onThis({"project|KB Alpha", "category|KB Dev|5000", "session|KB typed before|KB Alpha|KB Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("KilledWithAChangeUnsent.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    at(200);
    server.request("/admin/fault", "{\"delay\": 2}");
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    onThis({"notes|KB typed before|KB typed during the cycle"});
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    ASSERT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    dravik->DB.close();
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    app->ClientKeeper->EraseAll();

    at(320);
    ASSERT_NO_FATAL_FAILURE(startAgain());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList want = {
        "category Dev 5000",
        "project Alpha",
        "session typed during the cycle|Alpha|Dev|5000|open",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("KB "), want, 400));
}

}  // namespace

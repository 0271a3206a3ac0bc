// "Work offline" with a change waiting asks for one more sync, which runs with
// the account it was started for. What that sync brings down (the account's
// other computer's new project and session) goes into the local database;
// it must reach the records as well, though the sign-out has cleared the
// signed-in id meanwhile: the user keeps working in the file, and a project
// the records refused would be missing there, its session filed under "No
// Project", until some later sign-in reloads the database.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

using RowsBroughtByTheSignOutsSync = TwoComputers;

TEST_F(RowsBroughtByTheSignOutsSync, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by RowsBroughtByTheSignOutsSync.ReachTheRecords";
    serveAsOther();
}

// Case B1, the rows coming down.
TEST_F(RowsBroughtByTheSignOutsSync, ReachTheRecords) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    onThis({"project|B4 Work", "category|B4 Dev|5000", "session|B4 here|B4 Work|B4 Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("RowsBroughtByTheSignOutsSync.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");
    ASSERT_EQ(onOther({"at|30", "project|B4 Theirs", "session|B4 there|B4 Theirs|B4 Dev", "sync"}).join('\n'),
              "synced");

    dravik->mTimer->stop();
    onThis({"at|60", "notes|B4 here|B4 here edited"});
    // Sign Out, "Work offline": the data file stays open.
    dravik->Logout(true, true);
    ASSERT_FALSE(dravik->isLoggedIn());
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();

    const QStringList expected = {
        "category Dev 5000",
        "project Theirs",
        "project Work",
        "session here edited|Work|Dev|5000|open",
        "session there|Theirs|Dev|5000|open",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("B4 "), expected, 90));
    stopOther();
}

}  // namespace

// "Work offline" signs this computer out and leaves its data file open. What
// the other computer of the account changes meanwhile is the newest word on
// those records: signing in again uploads every record this computer holds,
// and that upload must not put this computer's older copies back over the
// other's changes, nor bring back what the other deleted.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

using ChangesElsewhereWhileSignedOut = TwoComputers;

TEST_F(ChangesElsewhereWhileSignedOut, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ChangesElsewhereWhileSignedOut.StandAfterSigningInAgain";
    serveAsOther();
}

TEST_F(ChangesElsewhereWhileSignedOut, StandAfterSigningInAgain) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    onThis({"project|B8 Work", "project|B8 Old", "project|B8 Gone", "category|B8 Dev|5000", "category|B8 Rated|5000",
            "session|B8 notes|B8 Work|B8 Dev", "session|B8 deleted|B8 Work|B8 Dev",
            "session|B8 done|B8 Work|B8 Dev", "session|B8 moved|B8 Work|B8 Dev",
            "session|B8 rated|B8 Work|B8 Rated", "session|B8 in old|B8 Old|B8 Dev",
            "session|B8 in gone|B8 Gone|B8 Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("ChangesElsewhereWhileSignedOut.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    // This computer works offline; the other changes every kind of thing.
    dravik->Logout(true, true);
    ASSERT_FALSE(dravik->isLoggedIn());
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();
    ASSERT_EQ(onOther({"at|60", "notes|B8 notes|B8 notes from the other", "delete|B8 deleted", "done|B8 done",
                       "move|B8 moved|B8 Old", "category-rate|B8 Rated|7000", "rename-project|B8 Old|B8 New",
                       "delete-project|B8 Gone", "sync"})
                  .join('\n'),
              "synced");

    at(120);
    File::FileLoaded = true;  // the data file stayed open
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList expected = {
        "category Dev 5000",
        "category Rated 7000",
        "project New",
        "project Work",
        "session done|Work|Dev|5000|done",
        "session in old|New|Dev|5000|open",
        "session moved|New|Dev|5000|open",
        "session notes from the other|Work|Dev|5000|open",
        "session rated|Work|Rated|7000|open",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("B8 "), expected, 180));
    stopOther();
}

}  // namespace

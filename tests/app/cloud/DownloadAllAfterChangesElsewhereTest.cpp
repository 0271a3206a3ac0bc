// Download All From Cloud throws this computer's sync database away and builds
// it again from the server, keeping what was made here and not yet sent.
// Meanwhile the account's other computer changed sessions and synced: after
// the resync both computers must hold the other's word on those, and this
// computer's unsent work besides.
#include "tests/app/cloud/DownloadAllFromCloud.h"

namespace {

class DownloadAllAfterChangesElsewhere : public DownloadAllFromCloud {
protected:
    // Both computers hold four synced sessions; the other computer does
    // `there` and syncs; this one makes a session and edits another without
    // sending them, then runs Download All From Cloud.
    void resyncAfter(const QStringList& there, bool lastCycleStalls = false) {
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
        onThis({"project|D9 Work", "category|D9 Dev|5000", "session|D9 kept|D9 Work|D9 Dev",
                "session|D9 gone|D9 Work|D9 Dev", "session|D9 edited|D9 Work|D9 Dev", "session|D9 mine|D9 Work|D9 Dev"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther("DownloadAllAfterChangesElsewhere.OtherComputer");
        ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");
        ASSERT_EQ(onOther(QStringList{"at|60"} + there + QStringList{"sync"}).join('\n'), "synced");
        onThis({"at|120", "session|D9 new here|D9 Work|D9 Dev", "notes|D9 mine|D9 mine edited"});
        ASSERT_NO_FATAL_FAILURE(downloadAll(lastCycleStalls));
    }
};

TEST_F(DownloadAllAfterChangesElsewhere, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by DownloadAllAfterChangesElsewhere.BothWordsStandOnBoth";
    serveAsOther();
}

// Cases C1, C2, C4: an edit and a new session there, an edit and a new
// session here; both computers end with all four.
TEST_F(DownloadAllAfterChangesElsewhere, BothWordsStandOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(resyncAfter({"notes|D9 edited|D9 edited there", "session|D9 far|D9 Work|D9 Dev"}));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Dev 5000",
        "project Work",
        "session edited there|Work|Dev|5000|open",
        "session far|Work|Dev|5000|open",
        "session gone|Work|Dev|5000|open",
        "session kept|Work|Dev|5000|open",
        "session mine edited|Work|Dev|5000|open",
        "session new here|Work|Dev|5000|open",
    }));
}

// Case E2: the cycle run before the download hangs; the download the user
// asked for still comes, and this computer's unsent work still goes up.
TEST_F(DownloadAllAfterChangesElsewhere, AHangingLastCycleDoesNotHoldTheDownloadBack) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(resyncAfter({"notes|D9 edited|D9 edited there", "session|D9 far|D9 Work|D9 Dev"}, true));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Dev 5000",
        "project Work",
        "session edited there|Work|Dev|5000|open",
        "session far|Work|Dev|5000|open",
        "session gone|Work|Dev|5000|open",
        "session kept|Work|Dev|5000|open",
        "session mine edited|Work|Dev|5000|open",
        "session new here|Work|Dev|5000|open",
    }));
}

// Case E1 (C1 with a deletion there): the session the other computer deleted (ten
// minutes of work the user removed) stays deleted on both computers, while
// this computer's unsent work still goes up.
TEST_F(DownloadAllAfterChangesElsewhere, ASessionDeletedThereStaysDeleted) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(resyncAfter({"delete|D9 gone", "notes|D9 edited|D9 edited there"}));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Dev 5000",
        "project Work",
        "session edited there|Work|Dev|5000|open",
        "session kept|Work|Dev|5000|open",
        "session mine edited|Work|Dev|5000|open",
        "session new here|Work|Dev|5000|open",
    }));
}

}  // namespace

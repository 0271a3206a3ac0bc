// Ann chooses "Work offline", goes on working, and then Bo signs in on the
// same computer ("Switch users?", Yes). What Ann made offline must reach
// neither Bo's database nor, through Bo's cycles, the server; when Ann signs
// in again it must go up to her account without her touching it again.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"

namespace {

class OfflineWorkBeforeAnotherAccount : public CloudShellFixture {
public:
    // Cycles as the timer would run them, until nothing is left to send.
    void cycles() {
        for (int tick = 0; tick < 3; ++tick) {
            advance(10);
            d->PauseSyncing = false;
            d->HaveLocalChangesToUpload = true;
            d->SyncNow();
            ASSERT_TRUE(settledAfterChanges());
        }
        ASSERT_FALSE(d->LastSyncFailed) << d->mLastResult.toStdString();
    }
    int withNotes(const QString& notes) const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Deleted() && s->Comment() == notes;
        return n;
    }

    // Ann signs in, works offline for 30 minutes, then Bo signs in over her
    // open file and syncs.
    void offlineThenBo() {
        removeDB(kBo);
        readyToSignIn();
        auto web = loadNewFile();
        ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
        if (d->mTimer)
            d->mTimer->stop();
        // Sign Out, "Work offline"; then 30 minutes of work while signed out.
        d->Logout(true, true);
        ASSERT_TRUE(settledAfterChanges());
        ASSERT_FALSE(d->isLoggedIn());
        advance(600);
        addSession(web, 1800, kOffline);
        ASSERT_TRUE(settledAfterChanges());

        ASSERT_NO_FATAL_FAILURE(signInAs(kBo));
        if (d->mTimer)
            d->mTimer->stop();
        ASSERT_NO_FATAL_FAILURE(cycles());
    }
    static inline const QString kOffline = QStringLiteral("ann offline");
};

// Case W2.
TEST_F(OfflineWorkBeforeAnotherAccount, NothingOfItReachesTheOtherAccount) {
    ASSERT_NO_FATAL_FAILURE(offlineThenBo());
    EXPECT_EQ(inDatabaseOf(kBo, kOffline), 0) << "Ann's offline work went into Bo's database";
    EXPECT_EQ(onServer(kOffline), 0) << "Ann's offline work went up with Bo's cycles";
    // Ann's file, opened again with nobody signed in.
    d->PauseSyncing = true;
    d->Logout(false, true);
    ASSERT_TRUE(settledAfterChanges());
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false));
    EXPECT_EQ(withNotes(kOffline), 1) << "Ann's file put away whole, the 30 minutes in it";
}

// Case W4, left open: work made offline lives only in the data file (the
// database is written while signed in), and the switch puts that file away.
// When Ann signs in again she is given a new file built from her account,
// and the 30 minutes reach neither her screen nor her account unless she
// finds and opens the old file herself, although the switch question told
// her no data would be lost.
TEST_F(OfflineWorkBeforeAnotherAccount, DISABLED_ItGoesUpWhenItsOwnAccountIsBack) {
    ASSERT_NO_FATAL_FAILURE(offlineThenBo());
    d->Logout(true, true);
    ASSERT_TRUE(settledAfterChanges());
    ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
    if (d->mTimer)
        d->mTimer->stop();
    ASSERT_NO_FATAL_FAILURE(cycles());
    EXPECT_EQ(withNotes(kOffline), 1) << "the 30 minutes made offline are not on Ann's screen";
    EXPECT_EQ(onServer(kOffline), 1) << "the 30 minutes made offline never reached Ann's account";
    EXPECT_EQ(inDatabaseOf(kBo, kOffline), 0);
}

}  // namespace

// Ann chooses "Work offline", goes on working, and then Bo signs in on the
// same computer ("Switch users?", Yes). What Ann made offline must reach
// neither Bo's database nor, through Bo's cycles, the server; when Ann signs
// in again it must go up to her account without her touching it again.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"

namespace {

class OfflineWorkBeforeAnotherAccount : public CloudShellFixture {
public:
    bool settled() {
        return waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return !d->SyncThreadRunning() && !d->SyncNowPending();
        }, 60000);
    }
    static int inDatabaseOf(const QString& user, const QString& notes) {
        LocalSyncDB db;
        QString error;
        if (!db.open(DravikBase::LocalDBPath(user), &error, 10000))
            return -1;
        const DBResult r = db.exec(QStringLiteral("SELECT count(*) FROM session WHERE notes = ?"),
                                   {SQLiteValue::ofText(notes)});
        return r.ok() ? int(r.firstInteger()) : -1;
    }
    void signIn(const QString& user) {
        dialogs.answers = {UserDialogs::Answer::Yes};
        ASSERT_TRUE(d->Login(user, standins::UserNamed(user).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
        ASSERT_TRUE(settled());
        ASSERT_EQ(d->mCurrentUserName, user);
    }
    // Cycles as the timer would run them, until nothing is left to send.
    void cycles() {
        for (int tick = 0; tick < 3; ++tick) {
            advance(10);
            d->PauseSyncing = false;
            d->HaveLocalChangesToUpload = true;
            d->SyncNow();
            ASSERT_TRUE(settled());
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
        ASSERT_NO_FATAL_FAILURE(signIn(kAnn));
        if (d->mTimer)
            d->mTimer->stop();
        // Sign Out, "Work offline"; then 30 minutes of work while signed out.
        d->Logout(true, true);
        ASSERT_TRUE(settled());
        ASSERT_FALSE(d->isLoggedIn());
        advance(600);
        addSession(web, 1800, kOffline);
        ASSERT_TRUE(settled());

        ASSERT_NO_FATAL_FAILURE(signIn(kBo));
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
    ASSERT_TRUE(settled());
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
    ASSERT_TRUE(settled());
    ASSERT_NO_FATAL_FAILURE(signIn(kAnn));
    if (d->mTimer)
        d->mTimer->stop();
    ASSERT_NO_FATAL_FAILURE(cycles());
    EXPECT_EQ(withNotes(kOffline), 1) << "the 30 minutes made offline are not on Ann's screen";
    EXPECT_EQ(onServer(kOffline), 1) << "the 30 minutes made offline never reached Ann's account";
    EXPECT_EQ(inDatabaseOf(kBo, kOffline), 0);
}

}  // namespace

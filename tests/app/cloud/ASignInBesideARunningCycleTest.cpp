// Ann's sync cycle is still on its way to the server (its reply comes late)
// when Bo signs in on this computer ("Switch users?" answered Yes). The
// sign-in stops Ann's helper but not her sync thread, which ends the cycle
// beside Bo's sign-in. Nothing Ann made may go into Bo's database, his
// records or up under his account, and what she made while her cycle ran
// must still reach her own account when she signs in again.
//
// The stand-in sync server keeps one database for all its users, so what
// Ann's cycles pushed before the switch comes down to Bo as well; the
// session she adds while her last cycle runs never went up under her.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/sync/SyncDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class AnnThenBo : public CloudShellFixture {
public:
    static inline const QString kMadeDuring = QStringLiteral("ann's, made while her cycle ran");

    void settle(int ms) {
        waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return false;
        }, ms);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    }
    QStringList onTheServer(const QString& notes) {
        QStringList out;
        for (const QJsonObject& row : syncServer.rows("t5"))
            if (row.value(QStringLiteral("notes")).toString() == notes)
                out << notes;
        return out;
    }
    QStringList loaded(const QString& notes) const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && !s->Invisible() && s->Comment() == notes)
                out << notes;
        return out;
    }
    // Every visible session as "project|notes|seconds", sorted.
    QStringList sessionsShown() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && !s->Invisible())
                out << (s->myProject() ? s->myProject()->Name() : QString()) + QLatin1Char('|') + s->Comment() +
                           QLatin1Char('|') + QString::number(s->DurationNotIncludingRunningTimer());
        out.sort();
        return out;
    }
    static QString countIn(const QString& user, const QString& notes) {
        syncdb::Peek peek(DravikBase::LocalDBPath(user));
        return peek.one(QStringLiteral("SELECT count(*) FROM session WHERE notes = '%1'")
                            .arg(QString(notes).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }

    // Ann signed in over her file and synced; her next cycle waits on a late
    // reply while she adds a session; she chooses "Work offline" on the Sync
    // page or not, and Bo signs in over her.
    // Ann signed in over her file with one session, synced, the timer still.
    void annSignedInAndSynced() {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(kBo) + QString::fromLatin1(s));
        readyToSignIn();
        web = loadNewFile();
        addSession(web, 600, QStringLiteral("ann's first"));
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return !d->SyncThreadRunning() && !app->Prefs->DontSaveUserLoggedIn;
        }, 60000));
        if (d->mTimer)
            d->mTimer->stop();
        settle(300);
        waitUntil([&] { return !d->SyncThreadRunning(); }, 30000);
        // What the upload wrote goes up.
        syncTwice();
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 30000));
    }
    // The next sync request's reply comes late.
    void nextReplyLate(int seconds) {
        syncServer.request(QStringLiteral("/admin/fault"), QJsonDocument(QJsonObject{{"delay", seconds}}).toJson());
    }
    // Two cycles of whoever is signed in, as the timer would run them.
    void syncTwice() {
        for (int i = 0; i < 2; ++i) {
            d->PauseSyncing = false;
            d->HaveLocalChangesToUpload = true;
            d->SyncNow();
            waitUntil([&] {
                app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
                return !d->SyncThreadRunning();
            }, 30000);
        }
        settle(200);
    }
    std::shared_ptr<Project> web;
};

class ASignInBesideARunningCycle : public AnnThenBo, public ::testing::WithParamInterface<bool> {
public:
    // Ann's next cycle waits on a late reply while she adds a session; she
    // chooses "Work offline" on the Sync page or not, and Bo signs in.
    void boSignsInWhileAnnsCycleRuns(bool annWorksOfflineFirst) {
        ASSERT_NO_FATAL_FAILURE(annSignedInAndSynced());
        nextReplyLate(8);
        d->PauseSyncing = false;
        d->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return d->SyncInProgress.load(); }, 10000)) << "Ann's cycle never ran";
        addSession(web, 900, kMadeDuring);
        settle(200);
        ASSERT_TRUE(d->SyncThreadRunning()) << "Ann's cycle ended before Bo signed in";

        if (annWorksOfflineFirst)
            d->Logout(true, true);
        dialogs.answers = {UserDialogs::Answer::Yes};
        ASSERT_TRUE(d->Login(kBo, standins::UserNamed(kBo).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(askedAbout(QStringLiteral("Switch users?")));
        ASSERT_TRUE(waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return !d->SyncThreadRunning() && !d->SyncNowPending();
        }, 60000));
        syncTwice();
    }
};

// Cases X1, X2, X3, X4: Bo's sign-in succeeds; the session Ann made while her
// cycle ran is in none of Bo's database, his records or the server.
TEST_P(ASignInBesideARunningCycle, NothingOfAnnsGoesIntoBosAccount) {
    ASSERT_NO_FATAL_FAILURE(boSignsInWhileAnnsCycleRuns(GetParam()));
    EXPECT_TRUE(d->isLoggedIn());
    EXPECT_EQ(d->mCurrentUserName, kBo);
    EXPECT_EQ(countIn(kBo, kMadeDuring), "0") << "Ann's session in Bo's database";
    EXPECT_EQ(loaded(kMadeDuring), QStringList()) << "Bo sees Ann's session";
    EXPECT_EQ(onTheServer(kMadeDuring), QStringList()) << "Ann's session went up under Bo";
    // Ann's own database is hers still: what her earlier cycles synced stays.
    EXPECT_EQ(countIn(kAnn, QStringLiteral("ann's first")), "1");
}

// Case X2 (what a user loses): Ann signs in again over Bo ("Switch users?"
// Yes); the session she made while her cycle ran is hers to see and reaches
// her account on the server.
TEST_P(ASignInBesideARunningCycle, AnnSigningInAgainKeepsWhatSheMadeDuringHerCycle) {
    ASSERT_NO_FATAL_FAILURE(boSignsInWhileAnnsCycleRuns(GetParam()));
    d->Logout(true, true);
    waitUntil([&] { return !d->SyncThreadRunning(); }, 30000);
    dialogs.answers = {UserDialogs::Answer::Yes};
    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return !d->SyncThreadRunning() && !d->SyncNowPending();
    }, 60000));
    syncTwice();
    EXPECT_EQ(loaded(kMadeDuring), QStringList({kMadeDuring})) << "Ann no longer sees her session";
    EXPECT_EQ(countIn(kAnn, kMadeDuring), "1") << "Ann's session never reached her database";
    EXPECT_EQ(onTheServer(kMadeDuring), QStringList({kMadeDuring})) << "Ann's session never reached the cloud";
    app->Prefs->DontSaveUserLoggedIn = false;
}

// Case X4: the Sync page's sign-in signs Ann out first, and that sign-out's
// own cycle (her session waits for upload) runs with her account while the
// sign-in window waits for Bo's address; its reply is still on its way when
// he signs in. Bo's records show nothing of Ann's, and Ann's database keeps
// her session for her next sign-in.
class TheSignInWindowBesideAnnsCycle : public AnnThenBo {};

TEST_F(TheSignInWindowBesideAnnsCycle, BoSeesHisDatabaseAndAnnKeepsHers) {
    ASSERT_NO_FATAL_FAILURE(annSignedInAndSynced());
    addSession(web, 900, QStringLiteral("ann's second"));
    settle(200);
    ASSERT_EQ(countIn(kAnn, QStringLiteral("ann's second")), "1");
    nextReplyLate(6);
    bool annsCycleRanBesideTheWindow = false;
    d->ShowLoginDialog = [&](bool) {
        annsCycleRanBesideTheWindow = waitUntil([&] { return d->SyncInProgress.load(); }, 10000);
        return DravikBase::LoginDialogResult{false, kBo, standins::UserNamed(kBo).password, false};
    };
    // As the Sync page's Continue does: a sign-out, then a sign-in that asks.
    d->Logout(true, true);
    dialogs.answers = {UserDialogs::Answer::Yes};
    ASSERT_TRUE(d->Login(QString(), QString())) << app->Prefs->LastCloudSyncMessage.toStdString();
    EXPECT_TRUE(annsCycleRanBesideTheWindow);
    ASSERT_TRUE(waitUntil([&] {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return !d->SyncThreadRunning() && !d->SyncNowPending();
    }, 60000));
    syncTwice();

    EXPECT_TRUE(d->isLoggedIn());
    EXPECT_EQ(d->mCurrentUserName, kBo);
    // Ann's sessions are another member's rows of a project not shared
    // with Bo, which his records never show (as after a switch with no
    // cycle beside it), whatever the stand-in server, which keeps one
    // database for every account, brought into his database.
    EXPECT_EQ(sessionsShown().join(QStringLiteral(", ")).toStdString(), "") << "Bo sees Ann's sessions";
    EXPECT_EQ(countIn(kAnn, QStringLiteral("ann's first")), "1");
    EXPECT_EQ(countIn(kAnn, QStringLiteral("ann's second")), "1");
}

// Case X5: as above, but Ann's password was changed on another device, and
// her cycle's refusal comes back only once Bo has signed in. That refusal is
// Ann's: Bo stays signed in, with cloud sync on and his remembered sign-in
// kept, and no one tells him he has been signed out.
TEST_F(TheSignInWindowBesideAnnsCycle, AnnsRefusedPasswordLeavesBoSignedIn) {
    ASSERT_NO_FATAL_FAILURE(annSignedInAndSynced());
    addSession(web, 900, QStringLiteral("ann's second"));
    settle(200);
    const QByteArray changed =
        QJsonDocument(QJsonObject{{"name", kAnn}, {"password", "changed elsewhere"}}).toJson();
    ASSERT_EQ(syncServer.request(QStringLiteral("/admin/password?db=bellwick"), changed), "ok");
    nextReplyLate(4);
    QStringList boxes;
    ModuleMsgBoxThreadSafe::setPresenter([&](const QString& m) { boxes << m; });
    d->ShowLoginDialog = [&](bool) {
        waitUntil([&] { return d->SyncInProgress.load(); }, 10000);
        return DravikBase::LoginDialogResult{false, kBo, standins::UserNamed(kBo).password, true};
    };
    d->Logout(true, true);
    dialogs.answers = {UserDialogs::Answer::Yes};
    ASSERT_TRUE(d->Login(QString(), QString())) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return !d->SyncThreadRunning() && !d->SyncNowPending();
    }, 60000));
    settle(300);

    EXPECT_TRUE(d->isLoggedIn());
    EXPECT_EQ(d->mCurrentUserName, kBo);
    EXPECT_EQ(d->CurrentUserID, standins::UserNamed(kBo).id);
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
    EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, kBo);
    EXPECT_TRUE(app->Prefs->CloudLoginRememberMe);
    EXPECT_EQ(boxes.filter(QStringLiteral("You've been logged out")), QStringList()) << "Bo told he was signed out";
    ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
}

// Bo signs in straight over Ann, or after she chose "Work offline".
INSTANTIATE_TEST_SUITE_P(HowAnnLeft, ASignInBesideARunningCycle, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterWorkOffline" : "StraightOver");
                         });

}  // namespace

// A start's sign-in of a remembered account while the account service fails
// (and the sync server with it) goes on from the local sync database. Once
// both come back, the work made in the meantime must reach the server on the
// program's own timer, and the status must stop speaking of the failure.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

namespace {

using BackAfterTheServicesFailedAtSignIn = CloudShellFixture;

// Cases A1, A5.
TEST_F(BackAfterTheServicesFailedAtSignIn, TheWorkReachesTheServerAndTheStatusSaysSo) {
    const QString during = QStringLiteral("made while both were down");
    const QString after = QStringLiteral("made once both were back");
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(File::SaveFile());
    // Remembered, as "Remember me" ticked would have left it.
    const standins::User ann = standins::UserNamed(kAnn);
    app->Prefs->CloudLoginRememberMe = true;
    app->Prefs->CloudLoginCachedUserName = kAnn;
    app->Prefs->CloudLoginCachedUserID = ann.id;
    ASSERT_TRUE(Utils::SecretStore::StorePassword(kAnn, ann.password));
    d->Logout(false, false);
    ASSERT_TRUE(settled());

    const QString server = d->Settings.SyncServer;
    d->Settings.SyncServer = QStringLiteral("http://127.0.0.1:9");
    accounts.fault({{"status", 500}, {"body", "{\"error\": \"boom\"}"}});
    ASSERT_TRUE(d->Login(QString(), QString()));
    ASSERT_TRUE(d->isLoggedIn());
    EXPECT_EQ(d->CurrentUserID, ann.id);
    ASSERT_TRUE(settled());
    advance(60);
    addSession(web, 1800, during);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->TimerAction();
    ASSERT_TRUE(settled());
    EXPECT_EQ(onServer(during), 0);
    EXPECT_FALSE(app->Prefs->LastCloudSyncMessage.startsWith(QStringLiteral("Up to date as of ")))
        << "nothing reached a server that is down";

    // Both back; nobody chooses Sync Now.
    d->Settings.SyncServer = server;
    advance(60);
    addSession(web, 2700, after);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    for (int tick = 0; tick < 30 && (onServer(during) == 0 || onServer(after) == 0); ++tick) {
        advance(60);
        d->TimerAction();
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(onServer(during), 1);
    EXPECT_EQ(onServer(after), 1);
    EXPECT_TRUE(d->isLoggedIn());
    EXPECT_EQ(d->SyncErrorCount, 0);
    EXPECT_TRUE(app->Prefs->LastCloudSyncMessage.startsWith(QStringLiteral("Up to date as of ")))
        << app->Prefs->LastCloudSyncMessage.toStdString();
    EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, kAnn) << "the remembered account stays";
    EXPECT_EQ(Utils::SecretStore::ReadPassword(kAnn).value_or(QString()), ann.password);
}

}  // namespace

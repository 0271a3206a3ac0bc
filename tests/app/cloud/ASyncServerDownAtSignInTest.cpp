// The account service answers a start's sign-in but the sync server does not
// (down for a minute, a proxy not yet up): the sign-in goes on, the database
// is there. The server comes back; the work of the rest of the day must
// reach it on the program's own timer, not wait until the user happens to
// choose Sync Now or the next start signs in again.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

namespace {

using ASyncServerDownAtSignIn = CloudShellFixture;

// Case C4.
TEST_F(ASyncServerDownAtSignIn, TheWorkOfTheDayReachesItOnceItIsBack) {
    const QString notes = QStringLiteral("after the server came back");
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(File::SaveFile());
    d->Logout(false, false);
    ASSERT_TRUE(settled());

    // The next sign-in: the sync server refuses every connection.
    const QString server = d->Settings.SyncServer;
    d->Settings.SyncServer = QStringLiteral("http://127.0.0.1:9");
    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password));
    ASSERT_TRUE(d->isLoggedIn());
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());

    // Back a minute later; the day's work goes on, nobody chooses Sync Now.
    d->Settings.SyncServer = server;
    advance(60);
    addSession(web, 2700, notes);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    for (int tick = 0; tick < 30 && onServer(notes) == 0; ++tick) {
        advance(60);
        d->TimerAction();
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(onServer(notes), 1) << "the work stays on this computer until Sync Now or the next start";
    EXPECT_TRUE(app->Prefs->LastCloudSyncMessage.startsWith(QStringLiteral("Up to date as of ")))
        << app->Prefs->LastCloudSyncMessage.toStdString();
}

}  // namespace

// A launch whose sign-in opens the account's local sync database and finds
// no row of the user's own team member there. The sign-in fails with
// "Unable to sync. Current employee did not sync.". While signed in, the
// work lived in that database and the data file was not written: neither
// this launch nor the next may put the older data file in front of the user
// as the work, and signing in once the member is back shows all of it, with
// the server keeping what was made and changed while signed in.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "tests/sync/SyncDatabase.h"
#include "windows/support/Open_Quit_win.h"


namespace {

class AMissingOwnMemberAtLaunch : public CloudShellFixture {
public:
    // A launch with cloud sync on whose sign-in window Ann answers.
    void launchTypingAnn() {
        nextLaunch();
        annAnswersTheSignIn();
        dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
        app->Event_NewDocument();
    }
};

// Cases C01 (at the launch and at the no-file window's Sign In).
TEST_F(AMissingOwnMemberAtLaunch, TheWorkSinceSigningInStaysTheWorkShown) {
    const QStringList all = {QStringLiteral("made while signed in 1800"),
                             QStringLiteral("work, noted while signed in 3600")};
    // Signed in over a file of one hour on "Web"; half an hour more made and
    // the hour's notes changed while signed in, both sent.
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    d->PauseSyncing = false;
    advance(60);
    addSession(web, 1800, QStringLiteral("made while signed in"));
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->Comment() == QStringLiteral("work"))
            s->SetComment(QStringLiteral("work, noted while signed in"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
    ASSERT_EQ(webLoaded(), all);
    File::SaveAndClose(false);
    ASSERT_TRUE(app->Prefs->Write());

    // Before the next launch the database has lost Ann's own member row.
    const qint64 annId = standins::UserNamed(kAnn).id;
    const QString db = DravikBase::LocalDBPath(kAnn);
    {
        syncdb::Peek peek(db);
        ASSERT_EQ(peek.one(QStringLiteral("SELECT count(*) FROM employee WHERE guid = %1").arg(annId)),
                  QStringLiteral("1"));
        peek.exec(QStringLiteral("CREATE TEMP TABLE kept AS SELECT * FROM employee WHERE guid = %1; "
                                 "DELETE FROM employee WHERE guid = %1;")
                      .arg(annId));
        peek.exec(QStringLiteral("CREATE TABLE kept_member AS SELECT * FROM kept"));
    }

    ASSERT_NO_FATAL_FAILURE(launchTypingAnn());
    EXPECT_FALSE(d->isLoggedIn());
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage.toStdString(), "Unable to sync. Current employee did not sync.");
    if (File::FileLoaded)
        EXPECT_EQ(webLoaded(), all) << "this launch shows an older copy of the work";
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "the next launch would open the older copy";
    // The window for no open file: its Sign In stops the same way and
    // leaves things so.
    {
        Open_Quit_win noFile;
        noFile.pbLogin->click();
        EXPECT_FALSE(d->isLoggedIn());
        if (File::FileLoaded)
            EXPECT_EQ(webLoaded(), all) << "the window's sign-in shows an older copy of the work";
        EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "the next launch would open the older copy";
    }
    EXPECT_FALSE(app->Event_CancelClose());

    // The member row is back; the next launch.
    {
        syncdb::Peek peek(db);
        peek.exec(QStringLiteral("INSERT INTO employee SELECT * FROM kept_member; DROP TABLE kept_member;"));
    }
    ASSERT_NO_FATAL_FAILURE(launchTypingAnn());
    if (File::FileLoaded)
        EXPECT_EQ(webLoaded(), all) << "the next launch shows an older copy of the work";
    if (!d->isLoggedIn()) {
        d->ShowLoginDialog = {};
        ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    }
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));
    d->PauseSyncing = false;
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
    EXPECT_EQ(webLoaded(), all) << "signed in again";
    QStringList onServer;
    for (const QJsonObject& cols : syncServer.rows("t5"))
        onServer << cols.value("notes").toString();
    onServer.sort();
    EXPECT_EQ(onServer, QStringList({QStringLiteral("made while signed in"),
                                     QStringLiteral("work, noted while signed in")}));
}

}  // namespace

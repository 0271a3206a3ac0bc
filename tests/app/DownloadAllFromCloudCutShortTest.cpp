// Download All From Cloud removes this computer's sync database before it
// signs in again. When that sign-in does not happen (the user cancels the
// sign-in window), the work not yet sent is still the user's: it stays in
// the records, and the next sign-in sends it.
#include "tests/app/cloud/CloudShellFixture.h"

#include "app/CloudResync.h"
#include "sync/cloud/DravikBase.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/StandIns.h"

namespace {

// Every test starts signed in, with syncing held still, so that work added by the test stays
// unsent until the test lets it go.
class DownloadAllFromCloudCutShort : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        // A fatal assertion in the base `SetUp()` returns only from that function. Without this
        // check the sign-in would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(signedInAndHeldStill());
    }
};

// Case DL1.
TEST_F(DownloadAllFromCloudCutShort, ACancelledSignInKeepsTheWorkNotYetSent) {
    auto unsent = addSession(project, 600, QStringLiteral("made here, not yet sent"));
    // Works off the queued change notices now, so the new session is known as a change before the
    // sync database is removed.
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    // The UID is kept by value because the session is looked up afresh later, when the records may
    // hold another object for it.
    const QString uid = unsent->UID;

    d->ShowLoginDialog = [](bool) {
        DravikBase::LoginDialogResult typed;
        typed.Cancelled = true;
        return typed;
    };
    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->FullCloudResync());
    // `Running()` gives null when no resync is under way any more, and then there is nothing to
    // wait for.
    if (CloudResync* resync = CloudResync::Running()) {
        bool finished = false;
        QObject::connect(resync, &CloudResync::finished, [&](bool) { finished = true; });
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    }
    ASSERT_FALSE(d->isLoggedIn());

    ASSERT_TRUE(File::FileLoaded);
    const auto kept = app->SessionKeeper->GetSession(uid);
    // A record that is still found but marked deleted counts as lost, so both conditions are
    // checked.
    ASSERT_TRUE(kept && !kept->Deleted());
    EXPECT_EQ(kept->Comment().toStdString(), "made here, not yet sent");

    // Signed in again, the first cycle sends it.
    d->ShowLoginDialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(d->isLoggedIn());
    // Waits until all five snapshot sizes are zero before going on to the upload.
    ASSERT_TRUE(
        waitUntil([&] { return app->ChangeKeeper->SnapshotSizes() == QList<int>({0, 0, 0, 0, 0}); }, 30000));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    // Any running cycle is let finish first, so the one started by `SyncNow()` begins after the
    // queue was worked off and the upload flag was set.
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));
    // Gathers the `guid` column of the server's rows; the session was sent if its UID is among
    // them.
    QStringList onServer;
    for (const QJsonObject& cols : syncServer.rows("t5"))
        onServer << cols.value("guid").toString();
    EXPECT_TRUE(onServer.contains(uid)) << onServer.join(' ').toStdString();
    const auto after = app->SessionKeeper->GetSession(uid);
    EXPECT_TRUE(after && !after->Deleted());
}

// Cases C02. The sign-in after the database went away refused rather than
// cancelled: a password changed on the web whose repeated prompt is then
// cancelled, the account service failing, the sync server out of reach for
// the first download. The work not yet sent is in the records, survives a
// quit, and the next launch's sign-in shows it and sends it.
TEST_F(DownloadAllFromCloudCutShort, ARefusedSignInKeepsTheWorkNotYetSentAcrossAQuit) {
    struct Row {
        const char* name;
        std::function<void(DownloadAllFromCloudCutShort&)> refuse;
    };
    // Each row sets up one way for the sign-in to fail. The functions capture nothing and get the
    // test as an argument, so they act on the `d` that is current when the row runs.
    const Row rows[] = {
        {"the password changed on the web, the repeated prompt cancelled",
         [](DownloadAllFromCloudCutShort& t) {
             // The first prompt comes with `secondary` false and hands over a wrong password. The
             // repeated prompt comes with it true and is cancelled, which ends the sign-in.
             t.d->ShowLoginDialog = [](bool secondary) {
                 DravikBase::LoginDialogResult typed;
                 typed.Cancelled = secondary;
                 typed.UserName = kAnn;
                 typed.Password = QStringLiteral("not-her-password");
                 return typed;
             };
         }},
        {"the account service failing",
         [](DownloadAllFromCloudCutShort& t) {
             t.d->ShowLoginDialog = [](bool) {
                 DravikBase::LoginDialogResult typed;
                 typed.Cancelled = false;
                 typed.UserName = kAnn;
                 typed.Password = standins::UserNamed(kAnn).password;
                 return typed;
             };
             // An empty function stands in for the problem window, so nothing waits for a user to
             // close it.
             t.d->ShowServerProblemWindow = [] {};
             t.accounts.fault({{"status", 500}, {"body", "{\"error\": \"boom\"}"}});
         }},
        {"the sync server out of reach for the first download",
         [](DownloadAllFromCloudCutShort& t) {
             t.d->ShowLoginDialog = [](bool) {
                 DravikBase::LoginDialogResult typed;
                 typed.Cancelled = false;
                 typed.UserName = kAnn;
                 typed.Password = standins::UserNamed(kAnn).password;
                 return typed;
             };
             // The password is right and the account service answers; only the sync server's
             // address leads nowhere, so the failure comes after the account was accepted.
             t.d->Settings.SyncServer = QStringLiteral("http://127.0.0.1:9");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A later row takes over the state the one before left. If that is still signed in with a
        // file open, `project` was already renewed at the end of that row; otherwise both are set
        // up again here.
        if (!File::FileLoaded || !d->isLoggedIn()) {
            ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
            d->PauseSyncing = false;
            project = std::make_shared<Project>(QStringLiteral("Cloud work"), QString());
            app->ProjectKeeper->AddNewProject(project, true, false);
        }
        auto unsent = addSession(project, 600, QStringLiteral("made here, not yet sent"));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        const QString uid = unsent->UID;

        row.refuse(*this);
        dialogs.answers = {UserDialogs::Answer::Action};
        ASSERT_TRUE(app->FullCloudResync());
        if (CloudResync* resync = CloudResync::Running()) {
            bool finished = false;
            QObject::connect(resync, &CloudResync::finished, [&](bool) { finished = true; });
            ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        }
        ASSERT_FALSE(d->isLoggedIn());
        ASSERT_TRUE(File::FileLoaded);
        const auto kept = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(kept && !kept->Deleted());

        // Quit, and the next launch, whose sign-in goes through.
        EXPECT_FALSE(app->Event_CancelClose());
        windDownSync();
        startAgain();
        // `startAgain()` puts a new program in place, so the old `d` must not be used any more.
        // Handlers set on it are gone too, which is why the login dialog is set again below.
        d = app->Dravik.get();
        readyToSignIn();
        d->ShowLoginDialog = [](bool) {
            DravikBase::LoginDialogResult typed;
            typed.Cancelled = false;
            typed.UserName = kAnn;
            typed.Password = standins::UserNamed(kAnn).password;
            return typed;
        };
        dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
        app->Event_NewDocument();
        // The launch may have signed in by itself with the dialog above; if not, the helper does
        // it, so both paths go on signed in.
        if (!d->isLoggedIn()) {
            d->ShowLoginDialog = nullptr;
            ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
        }
        d->ShowLoginDialog = nullptr;
        ASSERT_TRUE(File::FileLoaded);
        const auto after = app->SessionKeeper->GetSession(uid);
        EXPECT_TRUE(after && !after->Deleted()) << "the work not yet sent is gone after the quit";
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        d->PauseSyncing = false;
        d->HaveLocalChangesToUpload = true;
        d->SyncNow();
        // An idle thread alone is not enough: a cycle that was asked for may still be pending, and
        // the server's rows would then be read too early.
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
        QStringList onServer;
        for (const QJsonObject& cols : syncServer.rows("t5"))
            onServer << cols.value("guid").toString();
        EXPECT_TRUE(onServer.contains(uid)) << onServer.join(' ').toStdString();
        // The old pointer belongs to the records before the restart. It is cleared first so that
        // the assertion fails if the project is not found, and the next row adds its session to
        // the one found.
        project = nullptr;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == QStringLiteral("Cloud work"))
                project = p;
        ASSERT_TRUE(project);
    }
}

}  // namespace

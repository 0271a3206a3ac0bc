// A sign-out that comes while a sync is running: the work of the last
// minutes waits behind that sync (it could not be written while the helper
// had the database). The user who signs out here, to work offline, to let
// someone else sign in or to stop syncing, expects the account's other
// computers to get that work; with nobody signed in afterwards it would sit
// on this computer until the same account signs in here again, which may
// never happen.
#include "tests/windows/cloud/SyncPageSignOuts.h"

#include <QPointer>

namespace {

class SignOutWhileASyncRuns : public SyncPageSignOuts {};

TEST_F(SignOutWhileASyncRuns, TheChangesWaitingBehindItStillReachTheAccount) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    auto project = newProject(QStringLiteral("Work"));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    for (const WayToSignOut& row : waysToSignOut()) {
        SCOPED_TRACE(row.name);
        if (!dravik->isLoggedIn())
            ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
        app->Prefs->WinPrefsSyncWifi = false;
        dravik->mTimer->stop();

        // A sync whose pull is answered late; the user's last change comes
        // while it runs, and waits behind it.
        server.request("/admin/fault", "{\"delay\": 3}");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
        const QString notes = QString::fromLatin1(row.name) + QStringLiteral(" made while a sync ran");
        const auto session = newSession(project, 600, notes);
        const QString uid = session->GetUID();
        flush();
        ASSERT_TRUE(dravik->SyncInProgress.load()) << "the change must come while the sync runs";
        ASSERT_FALSE(dravik->QueueSnapshot().empty()) << "the change waits behind the running sync";

        QPointer<Pref_win> w = Pref_win::Instance();
        w->show();
        w->PressButton(QStringLiteral("tbSync"), true);
        ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
        // No data file to save: the records fixture is not a file.
        File::FileLoaded = false;
        row.signOut(w);
        File::FileLoaded = true;
        EXPECT_FALSE(dravik->isLoggedIn());

        // The running sync ends, and whatever the sign-out owes after it.
        const bool sent = waitUntil(
            [&] {
                flush();
                return server.notesByGuid().value(uid) == notes;
            },
            60000);
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 60000));
        flush();
        EXPECT_TRUE(sent) << "the change waiting behind the running sync never reached the account";
        EXPECT_EQ(server.notesByGuid().value(uid).toStdString(), notes.toStdString());
        EXPECT_FALSE(dravik->isLoggedIn()) << "the sign-out stands";
        EXPECT_TRUE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing left owed on this computer";
        delete w.data();
    }
}

}  // namespace

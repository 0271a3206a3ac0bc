// A sign-out asks for one more sync when changes wait, so that the work of
// the last minutes reaches the account before the program lets go of it.
// Every way the Sync page signs out must do so: the user who signs out
// completely (to let someone else sign in) or turns cloud sync off expects
// the other computers of the account to have that work, and with nobody
// signed in the changes would sit in this computer's database until the same
// account signs in here again, which may never happen.
#include "tests/windows/cloud/SyncPageSignOuts.h"

#include <QPointer>

namespace {

class SignOutSendsTheWaitingChanges : public SyncPageSignOuts {};

TEST_F(SignOutSendsTheWaitingChanges, EveryWayTheSyncPageSignsOut) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    auto project = newProject(QStringLiteral("Work"));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    for (const WayToSignOut& row : waysToSignOut()) {
        SCOPED_TRACE(row.name);
        if (!dravik->isLoggedIn())
            ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
        app->Prefs->WinPrefsSyncWifi = false;
        // Only the sign-out may send the change: no tick of the sync timer
        // in between.
        dravik->mTimer->stop();
        // The work of the last minute: written into the local database, not
        // yet sent.
        const QString notes = QString::fromLatin1(row.name) + QStringLiteral(" waiting to go up");
        const auto session = newSession(project, 600, notes);
        flush();
        ASSERT_FALSE(server.notesByGuid().contains(session->GetUID())) << "not sent before the sign-out";

        QPointer<Pref_win> w = Pref_win::Instance();
        w->show();
        w->PressButton(QStringLiteral("tbSync"), true);
        ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
        // No data file to save: the records fixture is not a file.
        File::FileLoaded = false;
        row.signOut(w);
        File::FileLoaded = true;
        EXPECT_FALSE(dravik->isLoggedIn());
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
        flush();

        EXPECT_EQ(server.notesByGuid().value(session->GetUID()).toStdString(), notes.toStdString())
            << "the change waiting at the sign-out never reached the account";
        delete w.data();
    }
}

}  // namespace

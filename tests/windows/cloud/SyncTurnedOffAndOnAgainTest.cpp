// Cloud sync turned off on the Sync page and on again there (Cloud, Continue,
// the account typed into the sign-in dialog) must leave the program syncing
// as before: the status line tells how the last sync went rather than that
// syncing is paused, and work made afterwards reaches the account. A status
// line still saying "Sync is paused" would send the user off to restart the
// program; a pause left behind would keep the work on this computer alone.
#include "tests/windows/cloud/SyncPageSignOuts.h"

#include <QLabel>
#include <QPointer>

namespace {

class SyncTurnedOffAndOnAgain : public SyncPageSignOuts {};

// Case C1 (and C3: the sync after the new sign-in reports its own result).
TEST_F(SyncTurnedOffAndOnAgain, EachWayOffThenOnAgainSyncsAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    auto project = newProject(QStringLiteral("Work"));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    dravik->ShowLoginDialog = [this](bool) {
        DravikBase::LoginDialogResult typed;
        typed.Cancelled = false;
        typed.UserName = user.name;
        typed.Password = user.password;
        return typed;
    };
    for (const WayToSignOut& row : waysToSignOut()) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(dravik->isLoggedIn());
        app->Prefs->WinPrefsSyncWifi = false;
        QPointer<Pref_win> w = Pref_win::Instance();
        w->show();
        w->PressButton(QStringLiteral("tbSync"), true);
        ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
        File::FileLoaded = false;
        row.signOut(w);
        File::FileLoaded = true;
        ASSERT_FALSE(dravik->isLoggedIn());
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
        flush();

        // On again, in the window the user has in front (the complete
        // sign-out closed the one it was in).
        if (w.isNull() || w->WindowHasBeenClosed) {
            delete w.data();
            w = Pref_win::Instance();
            w->show();
            w->PressButton(QStringLiteral("tbSync"), true);
        }
        w->ModeButtonPushed(w->Page(), 2);
        ASSERT_EQ(w->Page(), Pref_win::kCloudIntroPage);
        w->btnContinueCloud->click();
        ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage) << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(dravik->isLoggedIn());
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
        flush();
        w->UpdateLastSyncedText();
        EXPECT_NE(w->lLastCloudSync->text().toStdString(), "Sync is paused. Restart Bellwick to resume.")
            << "right after the sign-in";

        const QString notes = QString::fromLatin1(row.name) + QStringLiteral(" made after signing in again");
        const auto session = newSession(project, 600, notes);
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        w->UpdateLastSyncedText();
        EXPECT_TRUE(w->lLastCloudSync->text().startsWith(QStringLiteral("Sync status: Up to date as of ")))
            << w->lLastCloudSync->text().toStdString();
        EXPECT_FALSE(dravik->PauseSyncing);
        EXPECT_EQ(server.notesByGuid().value(session->GetUID()).toStdString(), notes.toStdString())
            << "work made after signing in again never reached the account";
        delete w.data();
    }
}

}  // namespace

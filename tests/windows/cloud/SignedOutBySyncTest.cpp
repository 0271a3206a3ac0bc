// When a sync signs the user out by itself (the password was changed on
// another device, or the server refused items another account holds), the
// Sync page may be open on the account page. Its status line must then give
// the reason the sync wrote: "Restart Bellwick to resume" would be untrue,
// since the next start signs in with nothing remembered or with cloud sync
// off. A pause while the user is still signed in reads as the pause.
#include "tests/sync/cloud/CloudFixture.h"
#include "tests/windows/cloud/PreferencesStandIns.h"

#include "settings/Preferences_o.h"

#include <QLabel>

namespace {

class SignedOutBySync : public WithPreferencesStandIns<CloudFixture> {};

TEST_F(SignedOutBySync, TheStatusLineGivesTheReasonNotARestart) {
    struct Row {
        const char* name;
        const char* output;  // the helper's
        bool signedInAfter;
        const char* line;
    };
    // The constraint row comes last: its reset deletes the database.
    const Row rows[] = {
        {"D6 still signed in, paused by the server's word", "Error: 4 Local dbfile is not a clone of the server dbfile\n",
         true, "Sync is paused. Restart Bellwick to resume."},
        {"D6 a password changed on another device", "Error: 23 authentication_failed\n", false,
         "Sync status: Did you change your password? We couldn't sign you in."},
        {"D6 items another account holds",
         "Error: 19 unique_constraint_violation Violation of UNIQUE KEY constraint. Cannot insert duplicate key in "
         "object '[dbo].[session]'. The duplicate key value is (S-NOT-HERE).\n",
         false, "Sync status: Sync failed. You have items that already exist on another account."},
    };
    app->Prefs->LastCloudSyncMessage = QStringLiteral("Up to date as of 2026-12-31 10:00:00");
    Pref_win* w = Pref_win::Instance();
    w->show();
    w->UpdateLastSynced->stop();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->WinPrefSyncCloud = true;
        if (!dravik->isLoggedIn())
            ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        dravik->PauseSyncing = false;
        ASSERT_TRUE(dravik->isLoggedIn());
        w->StateTransition(11);
        helperSays(row.output, 1);
        ASSERT_TRUE(cycle());
        // What the sync hands to the main thread (the reset, the notice).
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(dravik->isLoggedIn(), row.signedInAfter);
        ASSERT_TRUE(dravik->PauseSyncing);
        ASSERT_TRUE(Pref_win::Current());
        w->UpdateLastSyncedText();
        EXPECT_EQ(w->lLastCloudSync->text().toStdString(), row.line);
    }
}

}  // namespace

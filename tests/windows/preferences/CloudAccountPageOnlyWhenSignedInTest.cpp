// The cloud account page says "You're signed in as ..." and offers Sign Out.
// Cloud sync can be on while nobody is signed in: the sign-in at start was
// refused (the account service down, no connection without a remembered
// account) or the data file was closed, which signs out and keeps the
// setting. Opening the Sync page then must not tell the user they are signed
// in (with an empty name, or the name of the account signed out): it shows
// the cloud introduction, whose Continue signs in, and the setting stays on
// so the next start tries again.
#include "tests/windows/preferences/PrefWinFixture.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using CloudAccountPageOnlyWhenSignedIn = PrefWinFixture;

TEST_F(CloudAccountPageOnlyWhenSignedIn, TheSyncPageFollowsTheSignIn) {
    struct Row {
        const char* name;
        QString userName, password;
        int64_t id;
        int page;
    };
    const std::vector<Row> rows = {
        {"the sign-in at start was refused", "", "", 0, Pref_win::kCloudIntroPage},
        {"signed out by the data file closing", "ann@example.org", "", 0, Pref_win::kCloudIntroPage},
        {"signed in", "ann@example.org", "pw-ann-1", 77, Pref_win::kCloudAccountPage},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setModes(false, true);
        dravik->mCurrentUserName = r.userName;
        dravik->mCurrentUserPassword = r.password;
        dravik->CurrentUserID = r.id;
        ASSERT_EQ(dravik->isLoggedIn(), r.id != 0);
        Pref_win* w = open();
        w->PressButton(QStringLiteral("tbSync"), true);
        EXPECT_EQ(w->Page(), r.page);
        EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "the next start still signs in";
        if (r.page == Pref_win::kCloudAccountPage)
            EXPECT_EQ(w->lCloudSignedInHeader->text(), QStringLiteral("You're signed in as ann@example.org"));
        delete w;
    }
}

// The page open on the account when the data file closes (a sign-out that
// keeps cloud sync on) stops claiming the sign-in, and comes back with the
// next one.
TEST_F(CloudAccountPageOnlyWhenSignedIn, AnOpenAccountPageFollowsASignOutThatKeepsCloudSyncOn) {
    setModes(false, true);
    signInToCloud();
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbSync"), true);
    ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
    dravik->Logout(false, false);
    ASSERT_TRUE(app->Prefs->WinPrefSyncCloud);
    EXPECT_TRUE(waitUntil([&] { return w->Page() == Pref_win::kCloudIntroPage; }, 5000)) << w->Page();
    signInToCloud();
    EXPECT_TRUE(waitUntil([&] { return w->Page() == Pref_win::kCloudAccountPage; }, 5000)) << w->Page();
    EXPECT_EQ(w->lCloudSignedInHeader->text(), QStringLiteral("You're signed in as ann@example.org"));
}

}  // namespace

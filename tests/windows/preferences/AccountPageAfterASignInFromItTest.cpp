// The cloud account page reached by signing in from the Sync page itself
// (Continue on the cloud introduction, then the account page) is a page the
// user moved to. A sign-out that comes later from elsewhere (the sync finding
// the password changed, a constraint error on the server, the data file
// closing) must still take it off the screen: left there, it goes on saying
// "You're signed in as ..." and offering Sign Out to a user who is signed out.
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/WaitUntil.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using AccountPageAfterASignInFromIt = PrefWinFixture;

TEST_F(AccountPageAfterASignInFromIt, ASignOutFromElsewhereTakesItAway) {
    struct Row {
        const char* name;
        bool forget, cloudOff;
        int page;  // the page the stored modes give once signed out
    };
    const Row rows[] = {
        {"the helper reports a changed password", true, true, Pref_win::kNoSyncPage},
        {"a sign-out that turns cloud sync off (a failed first download)", false, true, Pref_win::kNoSyncPage},
        {"the data file closes", false, false, Pref_win::kCloudIntroPage},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setModes(false, true);
        dravik->mCurrentUserPassword.clear();
        dravik->CurrentUserID = 0;
        Pref_win* w = open();
        w->PressButton(QStringLiteral("tbSync"), true);
        ASSERT_EQ(w->Page(), Pref_win::kCloudIntroPage);
        // Continue signed in: the sign-in's own end shows the account page.
        signInToCloud();
        w->StateTransition(11);
        ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
        ASSERT_EQ(w->lCloudSignedInHeader->text(), QStringLiteral("You're signed in as ann@example.org"));

        dravik->Logout(r.forget, r.cloudOff);
        ASSERT_FALSE(dravik->isLoggedIn());
        EXPECT_TRUE(waitUntil([&] { return w->Page() == r.page; }, 5000)) << "still on page " << w->Page();
        delete w;
    }
}

// The same beside it: after None the no-sync page is the stored mode's page,
// and a sign-in made elsewhere meanwhile (the window shown with no data file
// open) is shown, not left as "None" while the cloud syncs.
TEST_F(AccountPageAfterASignInFromIt, ASignInFromElsewhereAfterNoneShowsTheAccount) {
    setModes(false, false);
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbSync"), true);
    w->StateTransition(3);
    ASSERT_EQ(w->Page(), Pref_win::kNoSyncPage);
    setModes(false, true);
    signInToCloud();
    EXPECT_TRUE(waitUntil([&] { return w->Page() == Pref_win::kCloudAccountPage; }, 5000)) << w->Page();
    EXPECT_EQ(w->lCloudSignedInHeader->text(), QStringLiteral("You're signed in as ann@example.org"));
    delete w;
}

// A sign-in as another account while one is signed in (opening another file
// signs in again, without a sign-out between) names the new account.
TEST_F(AccountPageAfterASignInFromIt, ASignInAsAnotherAccountRenamesTheHeader) {
    setModes(false, true);
    signInToCloud();
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbSync"), true);
    ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
    ASSERT_EQ(w->lCloudSignedInHeader->text(), QStringLiteral("You're signed in as ann@example.org"));
    dravik->mCurrentUserName = QStringLiteral("bo@example.org");
    dravik->CurrentUserID = 78;
    ASSERT_TRUE(dravik->isLoggedIn());
    EXPECT_TRUE(waitUntil(
        [&] { return w->lCloudSignedInHeader->text() == QStringLiteral("You're signed in as bo@example.org"); }, 5000))
        << w->lCloudSignedInHeader->text().toStdString();
    EXPECT_EQ(w->Page(), Pref_win::kCloudAccountPage);
    delete w;
}

}  // namespace

// A launch with cloud sync on whose sign-in window the user cancels. While
// signed in, the work lives in the account and its local sync database; the
// data file is not written. The cancelled sign-in must not open that file
// as if it were the work: the user would see, and go on from, figures
// without everything done since, while signing in still reaches the work.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "windows/cloud/ModalDravikLoginWindow.h"
#include "windows/support/Open_Quit_win.h"


namespace {

class ACancelledSignInAtLaunch : public CloudShellFixture {
public:
    // Signed in over a file of one hour on "Web", half an hour more made
    // while signed in; then the next launch, whose sign-in window Ann
    // cancels (at the repeated prompt after a wrong password when asked).
    void cancelAtTheNextLaunch(bool wrongPasswordFirst) {
        readyToSignIn();
        auto web = loadNewFile();
        ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
        d->PauseSyncing = false;
        addSession(web, 1800, QStringLiteral("made while signed in"));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        d->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
        File::SaveAndClose(false);
        ASSERT_TRUE(app->Prefs->WinPrefSyncCloud);

        // The next launch. Ann is not remembered: the sign-in window asks,
        // and she cancels it.
        nextLaunch();
        ASSERT_TRUE(app->Prefs->WinPrefSyncCloud);
        QList<bool> prompts;
        d->ShowLoginDialog = [&](bool secondary) {
            prompts << secondary;
            DravikBase::LoginDialogResult r;
            if (wrongPasswordFirst && !secondary) {
                r.Cancelled = false;
                r.UserName = kAnn;
                r.Password = QStringLiteral("not-her-password");
                return r;
            }
            ModalDravikLoginWindow window(secondary);
            window.btnCancel->click();
            r.Cancelled = window.Cancelled;
            return r;
        };
        // The data file names Ann Smith, the user this program was made
        // with: opened, it would be opened as hers.
        dialogs.answers = {UserDialogs::Answer::Action};
        app->Event_NewDocument();
        EXPECT_EQ(prompts, wrongPasswordFirst ? QList<bool>({false, true}) : QList<bool>({false}));
        EXPECT_FALSE(d->isLoggedIn());
        EXPECT_FALSE(File::FileLoaded) << "an older copy of the work is open: "
                                       << webLoaded().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "the next launch would open the older copy";

        // The window for no open file: its Sign In, cancelled once more,
        // leaves things so; signing in there brings the work back, the half
        // hour made while signed in with it.
        Open_Quit_win noFile;
        noFile.pbLogin->click();
        EXPECT_FALSE(File::FileLoaded);
        EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "the next launch would open the older copy";
        annAnswersTheSignIn();
        noFile.pbLogin->click();
        EXPECT_TRUE(d->isLoggedIn());
        d->ShowLoginDialog = {};
        EXPECT_EQ(webLoaded(), QStringList({QStringLiteral("made while signed in 1800"), QStringLiteral("work 3600")}));
    }
};

TEST_F(ACancelledSignInAtLaunch, TheFirstPrompt) {
    ASSERT_NO_FATAL_FAILURE(cancelAtTheNextLaunch(false));
}

// A password typed wrong (or changed on the web since): the repeated prompt
// asks, and the user cancels that one.
TEST_F(ACancelledSignInAtLaunch, TheRepeatedPromptAfterAWrongPassword) {
    ASSERT_NO_FATAL_FAILURE(cancelAtTheNextLaunch(true));
}

}  // namespace

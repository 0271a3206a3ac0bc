// A launch with cloud sync on and no account remembered waits for the
// password in the sign-in window, and a quit comes meanwhile (a shutdown, the
// end of the desktop session). Whatever the user then does at the window, the
// program ends without having opened or written anything: the data file is
// older than the work in the account and must not be read as the work, nor
// written; the next launch signs in again and finds all of it.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

namespace {

enum class AtTheWindow { SignsIn, Cancels };

class AQuitBehindTheLaunchSignIn : public CloudShellFixture,
                                   public ::testing::WithParamInterface<AtTheWindow> {};

// Cases A1, A2 and A3.
TEST_P(AQuitBehindTheLaunchSignIn, OpensAndWritesNothingAndTheNextLaunchHasTheWork) {
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    d->PauseSyncing = false;
    addSession(web, 1800, QStringLiteral("made while signed in"));
    web.reset();
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
    File::SaveAndClose(false);
    ASSERT_TRUE(app->Prefs->WinPrefSyncCloud);
    const QByteArray fileOnDisk = bytesOf(dataPath());

    nextLaunch();
    ASSERT_TRUE(app->Prefs->WinPrefSyncCloud);
    bool asked = false;
    d->ShowLoginDialog = [&](bool) {
        DravikBase::LoginDialogResult typed;
        if (asked) {
            typed.Cancelled = true;
            return typed;
        }
        asked = true;
        EXPECT_FALSE(app->Event_CancelClose()) << "the quit was put off";
        typed.Cancelled = GetParam() == AtTheWindow::Cancels;
        if (!typed.Cancelled) {
            typed.UserName = kAnn;
            typed.Password = standins::UserNamed(kAnn).password;
        }
        return typed;
    };
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    app->Event_NewDocument();
    waitUntil([&] { return !d->SyncThreadRunning(); }, 60000);
    QCoreApplication::processEvents();
    d->ShowLoginDialog = nullptr;

    ASSERT_TRUE(asked) << "no sign-in window";
    EXPECT_TRUE(app->QuitSequenceDone());
    EXPECT_FALSE(File::FileLoaded) << "a file was opened after the quit: "
                                   << webLoaded().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(d->isLoggedIn()) << "signed in after the quit";
    EXPECT_EQ(bytesOf(dataPath()), fileOnDisk) << "the data file was written after the quit";

    // The next launch: cloud sync is still on, and signing in brings the work.
    nextLaunch();
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "the next launch would open the older data file";
    annAnswersTheSignIn();
    app->Event_NewDocument();
    d->ShowLoginDialog = nullptr;
    EXPECT_TRUE(d->isLoggedIn());
    EXPECT_EQ(webLoaded(), QStringList({QStringLiteral("made while signed in 1800"), QStringLiteral("work 3600")}));
}

INSTANTIATE_TEST_SUITE_P(Answers, AQuitBehindTheLaunchSignIn,
                         ::testing::Values(AtTheWindow::SignsIn, AtTheWindow::Cancels),
                         [](const auto& info) { return info.param == AtTheWindow::SignsIn ? "SignsIn" : "Cancels"; });

}  // namespace

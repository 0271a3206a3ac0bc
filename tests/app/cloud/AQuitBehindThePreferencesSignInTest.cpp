// The user starts a sign-in on the Sync page with the data file open and
// unsaved work in it, and a quit comes while the sign-in window waits (a
// shutdown, the end of the desktop session). Whatever the user then does at
// the window, the program ends signed out, and the work is in the data file
// the next start opens.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "windows/preferences/Pref_win.h"

#include <QPushButton>

namespace {

enum class AtTheWindow { SignsIn, Cancels };

class AQuitBehindThePreferencesSignIn : public CloudShellFixture,
                                        public ::testing::WithParamInterface<AtTheWindow> {
public:
    void TearDown() override {
        delete Pref_win::Current();
        CloudShellFixture::TearDown();
    }
};

// Case C1.
TEST_P(AQuitBehindThePreferencesSignIn, EndsSignedOutWithTheWorkInTheFile) {
    readyToSignIn();
    auto web = loadNewFile();
    const QString uid = addSession(web, 900, QStringLiteral("unsaved before the sign-in"))->UID;
    web.reset();
    const QString file = loadedPath();

    QPointer<Pref_win> w = Pref_win::Instance();
    w->show();
    w->StateTransition(0);
    int asked = 0;
    d->ShowLoginDialog = [&](bool) {
        DravikBase::LoginDialogResult typed;
        if (asked++) {
            typed.Cancelled = true;
            return typed;
        }
        EXPECT_FALSE(app->Event_CancelClose()) << "the quit was put off";
        typed.Cancelled = GetParam() == AtTheWindow::Cancels;
        if (!typed.Cancelled) {
            typed.UserName = kAnn;
            typed.Password = standins::UserNamed(kAnn).password;
        }
        return typed;
    };
    dialogs.answers = {UserDialogs::Answer::Ok, UserDialogs::Answer::Ok};
    w->btnContinueCloud->click();
    waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000);
    QCoreApplication::processEvents();
    d->ShowLoginDialog = nullptr;

    ASSERT_EQ(asked, 1) << "no sign-in window";
    EXPECT_TRUE(app->QuitSequenceDone());
    EXPECT_FALSE(d->isLoggedIn()) << "signed in after the quit";

    app->Prefs->DontSaveUserLoggedIn = false;
    windDownSync();
    startAgain();
    d = app->Dravik.get();
    ASSERT_TRUE(File::ReadFile(file, ImportStyle::Open(), false)) << fileMessages.join('\n').toStdString();
    const auto reopened = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(reopened) << "the work made before the sign-in was lost at the quit";
    EXPECT_EQ(reopened->Comment(), QStringLiteral("unsaved before the sign-in"));
    File::CloseWithoutSaving(false);
}

INSTANTIATE_TEST_SUITE_P(Answers, AQuitBehindThePreferencesSignIn,
                         ::testing::Values(AtTheWindow::SignsIn, AtTheWindow::Cancels),
                         [](const auto& info) { return info.param == AtTheWindow::SignsIn ? "SignsIn" : "Cancels"; });

}  // namespace

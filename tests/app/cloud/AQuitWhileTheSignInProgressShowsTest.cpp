// A quit in the moments after a sign-in through the sign-in window, while
// its progress window ("Syncing") still stands in for the other windows: the
// program ends cleanly, and no window of the sign-in is left on screen by the
// hide it had put off.
#include "tests/app/cloud/CloudShellFixture.h"

#include "tests/app/cloud/SignInThroughStandIns.h"
#include "windows/cloud/wSignInProgress.h"

namespace {

class AQuitWhileTheSignInProgressShows : public CloudShellFixture {};

QPointer<QWidget> visibleProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<wSignInProgress*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// Case C2.
TEST_F(AQuitWhileTheSignInProgressShows, TheQuitEndsAndLeavesNoSignInWindow) {
    readyToSignIn();
    auto web = loadNewFile();
    web.reset();
    int asked = 0;
    d->ShowLoginDialog = [&](bool) {
        ++asked;
        DravikBase::LoginDialogResult typed;
        typed.Cancelled = false;
        typed.UserName = kAnn;
        typed.Password = standins::UserNamed(kAnn).password;
        return typed;
    };
    ASSERT_TRUE(d->Login(QString(), QString())) << app->Prefs->LastCloudSyncMessage.toStdString();
    d->ShowLoginDialog = nullptr;
    ASSERT_EQ(asked, 1);
    const QPointer<QWidget> progress = visibleProgress();
    ASSERT_TRUE(progress) << "the progress window shows after a sign-in through the window";

    EXPECT_FALSE(app->Event_CancelClose()) << "the quit was put off";
    EXPECT_TRUE(app->QuitSequenceDone());
    // Longer than the put-off hide: whatever it does, it does by then.
    waitUntil([&] { return !progress || !progress->isVisible(); }, wSignInProgress::kHideLaterMs + 2000);
    EXPECT_TRUE(!progress || !progress->isVisible()) << "the progress window stays after the quit";
    EXPECT_FALSE(visibleProgress());
    // Written by the quit; the wind-down need not wait for an upload that
    // ended with it.
    app->Prefs->DontSaveUserLoggedIn = false;
}

}  // namespace

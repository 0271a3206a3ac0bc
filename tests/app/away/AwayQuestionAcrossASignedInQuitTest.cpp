// The away question left open at a quit while signed in to cloud sync: the
// timer runs on through the quit (the account holds it), and the next
// launch signs in, brings it back and asks about the time away again,
// counting from the moment the user left.
#include "tests/app/cloud/CloudShellFixture.h"

#include "integrations/idle/IdleKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/app/away/AwayWindowsOnScreen.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

class AwayQuestionAcrossASignedInQuit : public CloudShellFixture {
public:
    void TearDown() override {
        deleteAwayWindows();
        CloudShellFixture::TearDown();
    }
    void cycle() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        d->PauseSyncing = false;
        d->HaveLocalChangesToUpload = true;
        d->SyncNow();
        ASSERT_TRUE(settled());
        ASSERT_FALSE(d->LastSyncFailed) << d->mLastResult.toStdString();
    }
};

// c18: an hour timed, the user away from 13:00, the question shown at 13:30
// and left open; the quit at 13:35, the next launch at 13:45. The question
// comes back for 45 minutes, and Subtract leaves the hour.
TEST_F(AwayQuestionAcrossASignedInQuit, TheNextLaunchAsksAgainFromTheMomentTheUserLeft) {
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    app->Prefs->WarnMe = true;
    app->Prefs->WarnIdleTicks = 18000;
    app->IdleKeeper->MakeAwayWindow = &Away_win::Make;
    auto s = addSession(web, 0, QStringLiteral("timed"));
    const QString uid = s->UID;
    s->StartTiming(false);
    ASSERT_NO_FATAL_FAILURE(cycle());
    advance(5400);  // 13:30
    Date left = Date::now();
    left.SetTotalSeconds(left.TotalSeconds() - 1800);
    app->IdleKeeper->DisplayAwayWindows(left);
    ASSERT_EQ(awayWindows().size(), 1);
    ASSERT_EQ(awayWindows().first()->myMinutes, 30);
    advance(300);
    ASSERT_NO_FATAL_FAILURE(cycle());
    s.reset();
    web.reset();

    EXPECT_FALSE(app->Event_CancelClose());
    deleteAwayWindows();
    nextLaunch();
    advance(600);
    app->IdleKeeper->MakeAwayWindow = &Away_win::Make;
    annAnswersTheSignIn();
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    app->Event_NewDocument();
    d->ShowLoginDialog = nullptr;
    ASSERT_TRUE(d->isLoggedIn());
    auto again = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->IsTiming()) << "the timer ran on through the quit";
    EXPECT_EQ(again->GetTimeUnrounded(), 3600 + 2700);
    const auto open = awayWindows();
    ASSERT_EQ(open.size(), 1) << "the time away is kept on the timer unasked";
    EXPECT_EQ(open.first()->mySession(), again);
    EXPECT_EQ(open.first()->myMinutes, 45);
    open.first()->SubtractRadio->click();
    open.first()->OK->click();
    EXPECT_EQ(again->GetTimeUnrounded(), 3600);
    again->StopTiming(true, true);
}

}  // namespace

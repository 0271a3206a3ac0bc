// Signed in, a timer runs and its notes were changed a moment before the
// program is killed (no quit runs, no data file is saved). The next start
// signs in and reads the account's sync database: the timer is still timing
// from its own start, with the notes as last changed, and the minutes since
// the kill count.
#include "tests/app/cloud/CloudShellFixture.h"

#include "tests/app/cloud/SignInThroughStandIns.h"

namespace {

class ATimerRunningAtASignedInKill : public CloudShellFixture {};

// Cases C1, C2.
TEST_F(ATimerRunningAtASignedInKill, TheNextStartTimesOnFromTheTimersStart) {
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(app->Prefs->Write());
    d->PauseSyncing = false;
    if (d->mTimer)
        d->mTimer->stop();
    app->Prefs->WarnMe = false;

    auto timer = addSession(web, 0, QStringLiteral("timing"));
    timer->StartTiming(false);
    const QString uid = timer->UID;
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    advance(20 * 60);
    timer->SetComment(QStringLiteral("Fix & <b>login</b> \U0001F41E"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    timer.reset();
    web.reset();

    // Killed: the helper goes with the program, nothing of the quit runs.
    windDownSync();
    advance(10 * 60);
    startAgain();
    d = app->Dravik.get();
    readyToSignIn();
    app->Prefs->WarnMe = false;
    annAnswersTheSignIn();
    File::FileLoaded = false;
    app->Event_NewDocument();
    d->ShowLoginDialog = {};
    ASSERT_TRUE(d->isLoggedIn());
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settledAfterChanges());

    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back) << "the running session is gone";
    EXPECT_EQ(back->Comment(), QStringLiteral("Fix & <b>login</b> \U0001F41E"));
    EXPECT_TRUE(back->IsTiming()) << "the kill stopped the timer";
    EXPECT_EQ(back->DurationNotIncludingRunningTimer() + back->GetActiveTimerDuration(), 30 * 60)
        << "20 minutes before the kill and 10 while the program was not running";
}

}  // namespace

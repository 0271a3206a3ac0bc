// The login and logout stress thread against the stand-in account service:
// each step signs the test account in and out again.
#include "tests/support/WaitUntil.h"
#include "tests/windows/cloud/SignInFixture.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressThreads.h"

namespace {

// Each test gets a new thread object on top of the sign-in fixture. The test account is static
// state of LoginLogoutThread, so it outlives a test unless TearDown clears it.
class LoginLogoutStress : public SignInFixture {
public:
    void SetUp() override {
        SignInFixture::SetUp();
        makeDB(kAnn, 77);
        thread = std::make_shared<LoginLogoutThread>();
    }
    void TearDown() override {
        // Stop comes first because a test that fails early may leave the thread running. The
        // keeper, the test account and the base fixture are taken down after the wait for a
        // running count of zero.
        thread->Stop();
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 60000));
        DevThreadKeeper::ResetForTests();
        // WithoutATestAccountNothingIsSignedOut sets no account itself and depends on these empty
        // values when another test ran before it.
        LoginLogoutThread::SetTestAccount(QString(), QString());
        SignInFixture::TearDown();
    }
    // Cloud sync switched on with a remembered login, as a signed-in user has
    // it.
    void rememberedAndOn() {
        app->Prefs->CloudLoginRememberMe = true;
        app->Prefs->CloudLoginCachedUserName = kAnn;
        app->Prefs->WinPrefSyncCloud = true;
    }
    // Blocks until the thread has ended by itself. The step count and the pause must be set before
    // Start.
    void run(int64_t steps, int64_t pauseMs) {
        thread->MaxChanges = steps;
        thread->SleepMilliseconds = pauseMs;
        ASSERT_TRUE(thread->Start());
        ASSERT_TRUE(waitUntil([&] { return !thread->IsRunning(); }, 60000));
    }
    void expectSignedOutAndForgotten() {
        EXPECT_FALSE(dravik->isLoggedIn());
        EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, "");
        EXPECT_FALSE(app->Prefs->CloudLoginRememberMe);
        EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    }
    std::shared_ptr<LoginLogoutThread> thread;
};

}  // namespace

TEST_F(LoginLogoutStress, EachStepSignsInThenOut) {
    LoginLogoutThread::SetTestAccount(kAnn, standins::UserNamed(kAnn).password);
    rememberedAndOn();
    const qsizetype before = accounts.seen().size();
    // During every pause the step's sign-out has already happened.
    bool signedInDuringAPause = false;
    QTimer probe;
    // The 5 ms timer can fire about thirty times in a pause of 150 ms. Its lambda runs on the
    // test's own thread, so the plain bool needs no lock.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (thread->CurrentPhase() == StressThread::Phase::Pause && dravik->isLoggedIn())
            signedInDuringAPause = true;
    });
    probe.start(5);
    run(3, 150);
    probe.stop();
    EXPECT_FALSE(signedInDuringAPause);
    EXPECT_EQ(accounts.seen().size() - before, 3) << "one sign-in for each step";
    EXPECT_EQ(thread->StepCount.load(), 3);
    EXPECT_EQ(thread->CurrentTask(), "All done!");
    expectSignedOutAndForgotten();
    const QString log = syncLogText();
    EXPECT_TRUE(log.contains("Start stress test. 3 changes queued. "));
    EXPECT_TRUE(log.contains("Finish stress test. "));

    // A wrong password: the sign-out follows all the same.
    LoginLogoutThread::SetTestAccount(kAnn, QStringLiteral("wrong-pw"));
    // The sign-outs above cleared these settings; without setting them again the last check would
    // hold even if this run did nothing.
    rememberedAndOn();
    run(1, 0);
    // One, not four: the count starts afresh when the same thread object is started again.
    EXPECT_EQ(thread->StepCount.load(), 1);
    expectSignedOutAndForgotten();
}

TEST_F(LoginLogoutStress, StopDuringTheLastStepStillEndsNormally) {
    LoginLogoutThread::SetTestAccount(kAnn, standins::UserNamed(kAnn).password);
    thread->MaxChanges = 2;
    thread->SleepMilliseconds = 400;
    ASSERT_TRUE(thread->Start());
    // MaxChanges is 2, so at a count of 2 no further step is due and the Stop below cannot take
    // one off the total.
    ASSERT_TRUE(waitUntil([&] { return thread->StepCount.load() == 2; }, 60000));
    thread->Stop();
    ASSERT_TRUE(waitUntil([&] { return !thread->IsRunning(); }, 60000));
    EXPECT_EQ(thread->CurrentTask(), "All done!");
    EXPECT_TRUE(syncLogText().contains("Finish stress test. "));
}

TEST_F(LoginLogoutStress, WithoutATestAccountNothingIsSignedOut) {
    // The user's own cloud settings, which a sign-out with both flags would
    // clear.
    rememberedAndOn();
    const qsizetype before = accounts.seen().size();
    // A step without an account still counts and reports itself, hence two steps and two log lines
    // below.
    run(2, 0);
    EXPECT_EQ(thread->StepCount.load(), 2);
    EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, kAnn);
    EXPECT_TRUE(app->Prefs->CloudLoginRememberMe);
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
    EXPECT_EQ(accounts.seen().size(), before) << "no sign-in either";
    EXPECT_EQ(syncLogText().count("EVENT: LoginLogoutThread.DoChange: no test account set"), 2)
        << syncLogText().toStdString();
}

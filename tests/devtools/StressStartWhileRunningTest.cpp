// A start button of the stress test window pressed again while its run goes
// on leaves that run as it was: its count, its pause, its progress.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/wCloudStressTest.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/devtools/StressSeed.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Presses each of the window's three start buttons twice and checks that the second press, made
// with other numbers in the fields, does not reach the run already going. The fixture seeds the
// stress generator and makes a project before the test creates its window. The test then reads the
// threads' atomic counters while they step, and each row ends its own run before the next one
// begins.
class StressStartWhileRunning : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        seed.emplace(7);
        LoginLogoutThread::SetTestAccount(QString(), QString());
        newProject("Alpha");
    }
    void TearDown() override {
        seed.reset();
        CloudRecordsFixture::TearDown();
    }
    std::optional<ScopedStressSeed> seed;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

// S4
TEST_F(StressStartWhileRunning, ASecondPressLeavesTheRunAsItWas) {
    wCloudStressTest window;
    window.UpdateThreadStatusTimer->stop();
    const struct {
        const char* button;
        QPushButton* press;
        StressThread* thread;
    } rows[] = {
        {"Start", window.pbStart, window.ChangeThread.get()},
        {"Stress One Project", window.PushButton2, window.ChangeThreadOneProject.get()},
        {"Login/Logout Stress Test", window.btnLoginLogout, window.ThreadLoginLogout.get()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        dialogs.answers << UserDialogs::Answer::Yes << UserDialogs::Answer::Yes;
        // The text 0.002 becomes a pause of 2 milliseconds, and 100000 steps are far more than the
        // run makes before it is stopped, so the second press lands in a live run.
        window.tfSeconds->setText("0.002");
        window.tfChanges->setText("100000");
        row.press->click();
        ASSERT_TRUE(waitUntil([&] { return row.thread->StepCount.load() >= 3; }, 20000));
        window.tfSeconds->setText("5");
        window.tfChanges->setText("3");
        row.press->click();
        EXPECT_EQ(row.thread->MaxChanges.load(), 100000);
        EXPECT_EQ(row.thread->SleepMilliseconds.load(), 2);
        // The count is at least 3 already, so a run that had taken over the new bound of 3 could
        // not make five more steps.
        const int64_t at = row.thread->StepCount.load();
        EXPECT_TRUE(waitUntil([&] { return row.thread->StepCount.load() >= at + 5; }, 20000))
            << "the run goes on past the count pressed the second time";
        EXPECT_TRUE(row.thread->IsRunning());
        window.pbStop_Action();
        ASSERT_TRUE(waitUntil([&] { return !row.thread->IsRunning(); }, 20000));
    }
}

}  // namespace

// "Cloud Sync Stress Test": the fields' numbers, starting, stopping and
// showing its three threads, and closing it while they run.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressRandom.h"
#include "devtools/wCloudStressTest.h"
#include "platform/desktop/UserDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {

// Works the stress test window through its own buttons and checks what the threads, labels,
// dialogs and sync log show afterwards. The status timer is stopped in SetUp, so the labels change
// when a test calls the timer's action itself. Answers for the confirmation box are queued before
// the click that asks for them. Tests may close or delete the window, which is why it is held by a
// QPointer, and its threads can outlive it, so TearDown waits for them.
class StressWindow : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        StressRandom::SetSeedForTests(11);
        LoginLogoutThread::SetTestAccount(QString(), QString());
        window = wCloudStressTest::Get();
        window->UpdateThreadStatusTimer->stop();  // ticks by hand unless a test starts it
    }
    void TearDown() override {
        // The pointer is null when the test has closed its window. Otherwise the threads are told
        // to stop first, so that the wait below need not last for their full runs.
        if (window) {
            window->pbStop_Action();
            delete window;
        }
        // Every thread a test started has ended before the stores go.
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
        DevThreadKeeper::ResetForTests();
        StressRandom::SetSeedForTests(std::nullopt);
        CloudRecordsFixture::TearDown();
    }
    void setFields(const QString& seconds, const QString& changes) {
        window->tfSeconds->setText(seconds);
        window->tfChanges->setText(changes);
    }

    QPointer<wCloudStressTest> window;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

TEST(StressWindowFields, TextsBecomePauseAndCount) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* text;
        int64_t pause;
        int64_t count;
    };
    const Case cases[] = {
        {"0.5", 500, 0},       {"2", 2000, 2},       {"1.9999", 1999, 1}, {"0.0004", 0, 0},
        {"abc", 0, 0},         {"1e400", kMax, kMax}, {"-3", -3000, -3},  {"200", 200000, 200},
        {"12.9", 12900, 12},   {"0.99", 990, 0},     {"nan", 0, 0},       {"", 0, 0},
        {"-1e400", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wCloudStressTest::PauseFromText(c.text), c.pause) << c.text;
        EXPECT_EQ(wCloudStressTest::CountFromText(c.text), c.count) << c.text;
    }
}

TEST_F(StressWindow, OneWindowWithItsControlsAndIdleThreads) {
    EXPECT_EQ(wCloudStressTest::Get(), window.data()) << "asking again gives the same window";
    EXPECT_EQ(window->windowTitle(), "Cloud Sync Stress Test");
    EXPECT_EQ(window->tfSeconds->text(), "0.5");
    EXPECT_EQ(window->tfChanges->text(), "200");
    EXPECT_TRUE(window->pbStart->isDefault());
    EXPECT_EQ(window->UpdateThreadStatusTimer->interval(), 200);
    for (StressThread* t : {static_cast<StressThread*>(window->ChangeThread.get()),
                            static_cast<StressThread*>(window->ChangeThreadOneProject.get()),
                            static_cast<StressThread*>(window->ThreadLoginLogout.get())}) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->IsRunning());
    }

    // Without a data file the test bench's button only beeps.
    File::FileLoaded = false;
    // Deleting the window also clears the QPointer, so the defaults checked further down come from
    // a newly made window and not from this one.
    delete window;
    EXPECT_EQ(wCloudStressTest::OpenFromTestBench(), nullptr);
    EXPECT_EQ(dialogs.beeps, 1);
    // The flag is static and would carry over into later tests if it were not put back.
    File::FileLoaded = true;
    window = wCloudStressTest::OpenFromTestBench();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->tfChanges->text(), "200") << "a new window starts from its defaults";
}

TEST_F(StressWindow, StartAsksFirstAndNoChangesNothing) {
    setFields("0", "3");
    // No answer is queued for this click, so the box gets no Yes.
    window->pbStart->click();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked.first(),
              "Your data will be randomly changed!\n\nThis will write random data into your file to test cloud "
              "synchronization.  You only want to do this with a test file loaded.\n\nOk to bulk write change "
              "data?");
    EXPECT_EQ(dialogs.boxButtons.first(), UserDialogs::Buttons::YesNoDefaultNo) << "Return must not start it";
    EXPECT_FALSE(window->ChangeThread->IsRunning());
    // The changes field holds 3, so a 0 here shows that the fields are copied into the thread only
    // after the question is answered with Yes.
    EXPECT_EQ(window->ChangeThread->MaxChanges.load(), 0) << "nothing is written on No";
    EXPECT_EQ(window->ChangeThread->SleepMilliseconds.load(), 0);

    newProject("Alpha");
    dialogs.answers << UserDialogs::Answer::Yes;
    setFields("0.001", "3");
    window->pbStart->click();
    EXPECT_EQ(window->ChangeThread->MaxChanges.load(), 3);
    EXPECT_EQ(window->ChangeThread->SleepMilliseconds.load(), 1);
    ASSERT_TRUE(waitUntil([&] { return !window->ChangeThread->IsRunning(); }));
    EXPECT_EQ(window->ChangeThread->StepCount.load(), 3);
    EXPECT_EQ(window->ChangeThread->CurrentTask(), "All done!");
    const QString log = syncLogText();
    EXPECT_TRUE(log.contains("Start stress test. 3 changes queued. ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Finish stress test. "));
}

TEST_F(StressWindow, StatusShowsTheLoginThreadFirstAndKeepsTheLastTexts) {
    // The one-project thread is never shown.
    setFields("0.05", "4");
    // Four steps with 50 milliseconds between them keep this run alive long enough to be seen
    // running and to be passed over by one tick.
    window->PushButton2->click();
    ASSERT_TRUE(window->ChangeThreadOneProject->IsRunning());
    window->UpdateThreadStatusTimer_Action();
    EXPECT_EQ(window->lblIterationcount->text(), "");
    EXPECT_EQ(window->tfCurrentTask->text(), "");
    ASSERT_TRUE(waitUntil([&] { return !window->ChangeThreadOneProject->IsRunning(); }));

    // The bulk change thread, paused between its steps, is shown.
    dialogs.answers << UserDialogs::Answer::Yes;
    setFields("0.4", "2");
    window->pbStart->click();
    // After its first step the thread pauses for 400 milliseconds, which leaves time to read the
    // label while the count still stands at 1.
    ASSERT_TRUE(waitUntil([&] { return window->ChangeThread->StepCount.load() == 1; }));
    window->UpdateThreadStatusTimer_Action();
    EXPECT_EQ(window->lblIterationcount->text(), "Change 1 of 2 complete");

    // With the login thread running too, only it is shown.
    setFields("0.4", "3");
    window->btnLoginLogout->click();
    ASSERT_TRUE(window->ThreadLoginLogout->IsRunning());
    ASSERT_TRUE(waitUntil([&] { return window->ThreadLoginLogout->StepCount.load() >= 1; }));
    window->UpdateThreadStatusTimer_Action();
    // The number in the middle is left out of the check, because the login thread may have made
    // another step since the wait ended.
    EXPECT_TRUE(window->lblIterationcount->text().startsWith("Test ")) << window->lblIterationcount->text().toStdString();
    EXPECT_TRUE(window->lblIterationcount->text().endsWith(" of 3 complete"));

    // A press while the thread runs writes nothing into the run.
    setFields("9", "99");
    window->btnLoginLogout->click();
    // Had the second press been taken, the thread would hold 99 and 9000 here.
    EXPECT_EQ(window->ThreadLoginLogout->MaxChanges.load(), 3);
    EXPECT_EQ(window->ThreadLoginLogout->SleepMilliseconds.load(), 400);

    // The tick runs inside the wait so that the labels follow both runs up to their end. The extra
    // tick afterwards then finds nothing running and must not clear them.
    ASSERT_TRUE(waitUntil([&] {
        window->UpdateThreadStatusTimer_Action();
        return !window->ThreadLoginLogout->IsRunning() && !window->ChangeThread->IsRunning();
    }, 10000));
    const QString last = window->lblIterationcount->text();
    window->UpdateThreadStatusTimer_Action();
    EXPECT_EQ(window->lblIterationcount->text(), last) << "after the end the last texts stay";
}

TEST_F(StressWindow, StopWhileIdleThenAFullRun) {
    // Stop sets Abort on all three threads even when none of them runs. A start that left the flag
    // set would end before its first step, with a count of 0 and not 5.
    window->pbStop->click();
    EXPECT_TRUE(window->ChangeThread->Abort.load());
    EXPECT_TRUE(window->ThreadLoginLogout->Abort.load());
    EXPECT_TRUE(window->ChangeThreadOneProject->Abort.load());
    EXPECT_EQ(DevThreadKeeper::RunningCount(), 0);

    setFields("0", "5");
    window->PushButton2->click();
    ASSERT_TRUE(waitUntil([&] { return !window->ChangeThreadOneProject->IsRunning(); }));
    EXPECT_EQ(window->ChangeThreadOneProject->StepCount.load(), 5) << "the start cleared Abort";
    EXPECT_EQ(window->ChangeThreadOneProject->CurrentTask(), "All done!");
}

TEST_F(StressWindow, ClosingWhileAllThreeRunLeavesThemToFinish) {
    newProject("Alpha");
    // These copies of the shared pointers keep the threads readable after the window has deleted
    // itself.
    const auto bulk = window->ChangeThread;
    const auto one = window->ChangeThreadOneProject;
    const auto login = window->ThreadLoginLogout;
    // Six steps with 20 milliseconds between them take about a tenth of a second, so all three
    // threads are still running when they are counted.
    setFields("0.02", "6");
    dialogs.answers << UserDialogs::Answer::Yes;
    window->pbStart->click();
    window->PushButton2->click();
    window->btnLoginLogout->click();
    EXPECT_EQ(DevThreadKeeper::RunningCount(), 3);
    window->show();
    window->close();  // deletes itself
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    ASSERT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
    for (StressThread* t : {static_cast<StressThread*>(bulk.get()), static_cast<StressThread*>(one.get()),
                            static_cast<StressThread*>(login.get())}) {
        // A run ended by Abort would stop short of its six steps and would not set the final text,
        // so these checks tell finishing from being stopped.
        EXPECT_EQ(t->StepCount.load(), 6);
        EXPECT_EQ(t->CurrentTask(), "All done!");
    }
}

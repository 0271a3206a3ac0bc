// The diagnostics probes: line-ending escapes, warnings, the thread-safe
// message boxes, the waiter, the crash routines and the file-activity lock.
#include "tests/app/tester/TesterFixture.h"
#include "tests/support/QtPrinters.h"

#include "core/bus/Wait.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "platform/RuntimeException.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace {

// Presses the bench's diagnostics buttons and checks what each leaves behind: output text, warning
// history, log files, queued boxes or an exception report. Probes that let an exception escape are
// called directly through reportOf, while the others go through press. Boxes and the waiter's
// message arrive later, so those tests wait for them with waitUntil. The lock test needs a second
// thread to hold the lock while the button is pressed.
class TesterDiagnostics : public TesterFixture {
protected:
    // What the result display shows as the result.
    QString shownResult() const {
        // Cuts out the text between the heading and the "Expected was" part. A result ending in a
        // line feed keeps it: in "Line3\n\n\nExpected" the search text matches only the last two.
        // A display of another shape gives "?", which no test expects.
        const QString text = output();
        const QString head = QStringLiteral("Test result is:\n");
        const qsizetype end = text.indexOf(QStringLiteral("\n\nExpected was: \n"));
        return text.startsWith(head) && end > 0 ? text.mid(head.size(), end - head.size()) : QStringLiteral("?");
    }
    // The report the unhandled-exception handler builds for what a probe let
    // escape (a stand-in for the bug report window).
    QString reportOf(void (Tester::*probe)()) {
        // The direct call lets the exception reach this catch instead of having to pass through
        // Qt's event handling.
        try {
            (tester->*probe)();
        } catch (...) {
            // current_exception() is null outside a handler, so the report has to be built here.
            return Shell::UnhandledExceptionReport(std::current_exception());
        }
        return QStringLiteral("nothing escaped");
    }
};

}  // namespace

TEST_F(TesterDiagnostics, LineEndingProbesShowTheirResultBesideTheExpectedText) {
    press("PushButton1");
    EXPECT_EQ(shownResult(), "Hello^!^rgood^rpeople^!^!^rAll done.") << "each line end is written as its kind";
    EXPECT_TRUE(output().endsWith("Expected was: \nNo line returns. \\n between all words)\n"));
    press("PushButton2");
    EXPECT_EQ(shownResult(), "Line1\nLine2\nLine3\n") << "three line ends";
    EXPECT_TRUE(output().endsWith("Expected was: \nThree lines of text with returns\n"));
}

TEST_F(TesterDiagnostics, WarningGoesToTheHistoryTheCrashReportAndTheSyncLog) {
    const QString crashPath = dir->path() + "/crash.txt";
    const QString syncPath = dir->path() + "/sync.txt";
    app->CrashLogger = std::make_shared<CrashLogger>(crashPath);
    app->SyncLogger = std::make_shared<SyncLogger>(syncPath);
    // Taken just before the press, so that the exact comparison below covers this one warning and
    // nothing logged earlier.
    const qsizetype from = Debug::WarningHistory().size();
    press("PushButton28");
    EXPECT_EQ(Debug::WarningHistory().mid(from), "EVENT: Press button warning!\n\n");
    EXPECT_TRUE(bytesOf(crashPath).contains("EVENT: Press button warning!"));
    EXPECT_TRUE(bytesOf(syncPath).contains("EVENT: Press button warning!"));
}

TEST_F(TesterDiagnostics, MsgBoxQueuesThreeBoxesShownNewestFirst) {
    press("PushButton47");
    EXPECT_TRUE(queuedBoxes.isEmpty()) << "none inside the handler";
    ASSERT_TRUE(waitUntil([&] { return queuedBoxes.size() == 3; }));
    EXPECT_EQ(queuedBoxes, (QStringList{"hey", "Ho", "Yo"}));
}

TEST_F(TesterDiagnostics, WaitPressedTwiceShowsOneBoxTwoSecondsAfterTheSecondPressEvenAfterAClose) {
    // A weak pointer, so that the test itself doesn't keep the waiter alive and expired() tells
    // whether the pending call does.
    std::weak_ptr<cTestWait> waiter = tester->TestWait;
    press("PushButton12");
    // The gap tells the two presses apart. If the first press's delay still counted, the box would
    // come about 300 ms too early, well outside the 50 ms allowed below.
    QTest::qWait(300);
    QElapsedTimer sinceSecond;
    press("PushButton34");  // "Delayed Idle" runs the same waiter
    sinceSecond.start();
    tester->close();
    ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
    EXPECT_FALSE(waiter.expired()) << "the pending call keeps the waiter";
    ASSERT_TRUE(waitUntil([&] { return !dialogs.asked.isEmpty(); }, 6000));
    EXPECT_GE(sinceSecond.elapsed(), cTestWait::kDelayMs - 50);
    // Gives a second box time to appear before the count is checked.
    QTest::qWait(300);
    EXPECT_EQ(dialogs.asked, QStringList{"Waited! All done!"}) << "one box";
    EXPECT_TRUE(waitUntil([&] { return waiter.expired(); }));
}

TEST_F(TesterDiagnostics, CrashProbesLeaveTheirTrailForTheBugReport) {
    const QString crash = reportOf(&Tester::PushButton45_Action);
    EXPECT_TRUE(crash.contains(" Type: NilObjectException\n")) << crash.toStdString();
    // The notes run from newest to oldest: the innermost routine comes first and the button press
    // last.
    EXPECT_TRUE(crash.contains("\nNotes trace:\nCrash2\nCrash1\nPushed Crash Button \n")) << crash.toStdString();

    const QString hard = reportOf(&Tester::PushButton31_Action);
    EXPECT_TRUE(hard.contains(" Type: StackOverflowException\n")) << hard.toStdString();
    EXPECT_TRUE(hard.contains("\nNotes trace:\nPushed Crash Button \n")) << "the recursion adds nothing";
}

TEST_F(TesterDiagnostics, ErrorLogsTheCaughtCrashAndOffersNoReport) {
    const qsizetype from = Debug::WarningHistory().size();
    press("PushButton82");
    const QString logged = Debug::WarningHistory().mid(from);
    EXPECT_TRUE(logged.startsWith("EVENT: Tester.PushButton82.Action\n(0) Description: ")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("\n Type: NilObjectException\n Trace: \nCrash2\nCrash1\n\n")) << logged.toStdString();
    // The log entry carries the two crash notes but not the button note that the escaping crash
    // leaves in its report.
    EXPECT_FALSE(logged.contains("Pushed Crash Button"));
    EXPECT_FALSE(app->BuginProgress.load()) << "no bug report";
    EXPECT_EQ(log.msgs().mid(log.msgs().size() - 2), (QStringList{"running crash 1", "Running Crash2"}));
}

TEST_F(TesterDiagnostics, TestThreadLockWaitsForTheHolderThenReleases) {
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    QThread* worker = QThread::create([&] {
        ThreadKeeper::FileActivityFirmLock();
        holding = true;
        QThread::msleep(200);
        // Set before the lock is given up. Set after it, the press could get the lock and return
        // while the flag was still false.
        released = true;
        ThreadKeeper::FileActivityRelease();
    });
    worker->start();
    // The press must not come before the worker owns the lock, or it would take a free lock and
    // prove nothing about waiting.
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }));
    press("PushButton44");
    EXPECT_TRUE(released.load()) << "the press waited for the holder";
    // A QThread must have finished before it is deleted.
    worker->wait();
    delete worker;
    // Released again: another thread takes it at once.
    std::atomic<bool> took{false};
    QThread* next = QThread::create([&] {
        ThreadKeeper::FileActivityFirmLock();
        took = true;
        ThreadKeeper::FileActivityRelease();
    });
    next->start();
    // The time limit turns a lock that was never released into a failed check instead of an
    // endless wait.
    EXPECT_TRUE(next->wait(2000));
    EXPECT_TRUE(took.load());
    delete next;
}

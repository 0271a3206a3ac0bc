#pragma once

#include "devtools/DevThreadKeeper.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// What the sync test window shares with its test threads, apart from the
// window so that a thread outlives a closed window: the queued log lines
// and the running flag.
class SyncTestShared {
public:
    // Queues "<yyyy-MM-dd hh:mm:ss> - <text>". Any thread.
    void AddMessage(const QString& text);
    // The queued lines, taken and emptied in one step.
    QStringList TakeMessages();
    // Asks the sync controller for a sync on the main thread unless one runs
    // (then the refusal is logged); always "". Any thread.
    QString Synchronize();

    std::atomic<bool> TestIsRunning{false};

private:
    QMutex mLock;
    QStringList mMessages;
};

// One of the sync test window's three automatic tests on its own thread:
// 1 the data-integrity test, 2 the server stress test, 3 the insert/delete
// performance test, against the signed-in user's local sync database. Kept
// by DevThreadKeeper until its body returns; a quit ends it at its next step
// and wakes it from its 100 ms sleeps. Message boxes and the clipboard are
// handed to the main thread. An error a step raises ends the test where it
// is (TestIsRunning stays set) and goes to the program's handler of
// unhandled errors.
class SyncAutoTestThread : public QThread,
                           public DevThreadKeeper::Stoppable,
                           public std::enable_shared_from_this<SyncAutoTestThread> {
public:
    SyncAutoTestThread(int number, std::shared_ptr<SyncTestShared> shared);
    ~SyncAutoTestThread() override;

    const int Number;
    // Starts the test; with the test still running, logs "Test #n is already
    // running" and starts nothing. Main thread.
    bool StartTest();
    bool IsRunning() const { return mRunning.load(); }

    void EndForQuit() override { mAbort = true; }
    QThread* Thread() override { return this; }

    // The tests' loop counts; tests scale them down.
    struct Counts {
        int test2Passes = 100;
        int test2Iterations = 50;
        int test3Iterations = 10;
        int rows = 1000;
        int randomUpdates = 1000;
    };
    static Counts& CountsForTests();
    // Called with every line a test logs, on its thread (tests raise from
    // it to stand for a failing step).
    static std::function<void(const QString&)>& StepHookForTests();

protected:
    void run() override;

private:
    void test1();
    void test2();
    void test3();
    void log(const QString& text);
    void sleep();
    void syncStep();
    void checksumReport();
    void clearTable();
    void insertRows();
    void tell(const QString& text);

    std::shared_ptr<SyncTestShared> mShared;
    std::atomic<bool> mAbort{false};
    std::atomic<bool> mRunning{false};
};

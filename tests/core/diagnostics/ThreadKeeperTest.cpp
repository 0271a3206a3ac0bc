#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A thread that was still kept out when its check ended. It gets in once
// the test frees the lock; it must be done before the test's tear-down
// erases the locks, or its release would fail after the test has gone.
struct LateThread {
    std::shared_ptr<std::atomic<bool>> done;
    std::thread thread;
};
std::vector<LateThread>& lateThreads() {
    static std::vector<LateThread> threads;
    return threads;
}

class ThreadKeeperTest : public ::testing::Test {
protected:
    void SetUp() override { ThreadKeeper::EraseAll(0); }
    void TearDown() override {
        // Bounded: a thread kept out by a lock that is never freed (a stuck
        // holder, by design) is left to the process's end.
        const auto until = std::chrono::steady_clock::now() + 2s;
        for (LateThread& late : lateThreads()) {
            while (!*late.done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            if (*late.done)
                late.thread.join();
            else
                late.thread.detach();
        }
        lateThreads().clear();
        ThreadKeeper::EraseAll(0);
    }
};

// Starts a thread that takes a lock through take(entered) and lets go of it
// again; true when it got in within the time. A long time only bounds a
// failure; a short one suits a check that others are kept out. The flags are
// shared with the thread: one still waiting when this returns refers to
// nothing of this call, and the tear-down waits for it.
template <typename Take>
bool anotherThreadGetsIn(Take take, std::chrono::milliseconds within) {
    auto entered = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread other([entered, done, take] {
        take(*entered);
        *done = true;
    });
    const auto until = std::chrono::steady_clock::now() + within;
    while (!*entered && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    const bool result = *entered;
    if (result)
        other.join();
    else
        lateThreads().push_back({done, std::move(other)});
    return result;
}

bool fileLockFreeForOthers(std::chrono::milliseconds within = 10s) {
    return anotherThreadGetsIn(
        [](std::atomic<bool>& entered) {
            ThreadKeeper::FileActivityScope locked;
            entered = true;
        },
        within);
}

// True once at least n threads wait for the calendar lock (bounded: false
// when they don't within the time).
bool calendarWaitersReach(int n, std::chrono::milliseconds within = 10s) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (ThreadKeeper::CalendarLockWaiters() < n) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool calendarLockFreeForOthers(std::chrono::milliseconds within = 10s) {
    return anotherThreadGetsIn(
        [](std::atomic<bool>& entered) {
            ThreadKeeper::CalendarIntegrationScope locked;
            entered = locked.held();
        },
        within);
}

}  // namespace

TEST_F(ThreadKeeperTest, RegistryEntries) {
    LogCapture logs;
    QThread* main = QThread::currentThread();

    ThreadKeeper::StopThreads();
    EXPECT_TRUE(ThreadKeeper::ShouldAbort()) << "a stop with no threads only raises the flag";
    EXPECT_EQ(ThreadKeeper::RegisteredCount(), 0);
    ThreadKeeper::RestartThreads();
    EXPECT_FALSE(ThreadKeeper::ShouldAbort());

    ThreadKeeper::RegisterThread(main);
    ThreadKeeper::RegisterThread(main);
    ThreadKeeper::DeregisterThread(main);
    EXPECT_EQ(ThreadKeeper::RegisteredCount(), 1) << "one of two entries is removed";
    ThreadKeeper::DeregisterThread(main);
    EXPECT_EQ(ThreadKeeper::RegisteredCount(), 0);
    EXPECT_TRUE(logs.debugLog().isEmpty());

    ThreadKeeper::DeregisterThread(main);
    EXPECT_EQ(logs.debugLog(), QStringList{"EVENT: ThreadKeeper.DeregisterThread received unregisted thread"});
    EXPECT_EQ(ThreadKeeper::RegisteredCount(), 0);
}

TEST_F(ThreadKeeperTest, WorkersStopWhenAskedAndAreWaitedFor) {
    std::atomic<int> running{0};
    std::atomic<int> steps{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&] {
            ThreadKeeper::Registration registered;
            ++running;
            while (!ThreadKeeper::ShouldAbort()) {
                ThreadKeeper::FileActivityScope locked;
                ++steps;
                std::this_thread::sleep_for(1ms);
            }
            --running;  // its work is done before it leaves the registry
        });
    while (running < 3 || steps < 10)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(ThreadKeeper::RegisteredCount(), 3);

    ThreadKeeper::StopThreads();
    EXPECT_TRUE(ThreadKeeper::WaitForThreads(5000));
    EXPECT_EQ(running, 0);
    EXPECT_EQ(ThreadKeeper::RegisteredCount(), 0);
    for (auto& w : workers)
        w.join();
    EXPECT_TRUE(fileLockFreeForOthers()) << "every worker let go of the lock on its way out";
}

TEST_F(ThreadKeeperTest, AThreadThatDoesNotEndInTimeIsNotKilledAndItsLockIsNoObstacleAfterErase) {
    std::atomic<bool> holding{false};
    std::atomic<bool> letGo{false};
    std::atomic<bool> ended{false};
    std::thread stubborn([&] {
        ThreadKeeper::RegisterThread();
        ThreadKeeper::FileActivityFirmLock();
        holding = true;
        while (!letGo)  // ignores the stop request
            std::this_thread::sleep_for(1ms);
        ended = true;
    });
    while (!holding)
        std::this_thread::sleep_for(1ms);

    ThreadKeeper::StopThreads();
    EXPECT_FALSE(ThreadKeeper::WaitForThreads(100));
    EXPECT_FALSE(ended) << "nothing kills a thread";
    EXPECT_FALSE(fileLockFreeForOthers(50ms)) << "the lock is still held before the erase";

    ThreadKeeper::EraseAll(100);
    EXPECT_FALSE(ThreadKeeper::ShouldAbort());
    EXPECT_EQ(ThreadKeeper::RegisteredCount(), 0);
    EXPECT_TRUE(fileLockFreeForOthers()) << "a fresh lock after the erase";

    letGo = true;
    stubborn.join();
    EXPECT_TRUE(ended);
}

TEST_F(ThreadKeeperTest, FileActivityLockIsReentrantAndReleasesAreChecked) {
    LogCapture logs;
    ThreadKeeper::FileActivityRelease();
    ASSERT_EQ(logs.debugLog().size(), 1);
    EXPECT_TRUE(logs.debugLog()[0].startsWith("EVENT: ThreadKeeper.FileActivityRelease\n(0) Description: "));

    ThreadKeeper::FileActivityFirmLock();
    ThreadKeeper::FileActivityFirmLock();  // nested: does not block
    ThreadKeeper::FileActivityRelease();
    EXPECT_FALSE(fileLockFreeForOthers(50ms)) << "still held once";
    ThreadKeeper::FileActivityRelease();
    EXPECT_TRUE(fileLockFreeForOthers());
}

TEST_F(ThreadKeeperTest, CalendarLockIsRefusedDuringAStop) {
    LogCapture logs;
    ThreadKeeper::StopThreads();
    bool answer = true;
    std::thread refused([&] {
        answer = ThreadKeeper::StartCalendarIntegration();
        ThreadKeeper::StopCalendarIntegration();
    });
    refused.join();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(logs.msgs().contains("StartCalendarIntegrating aborted"));
    EXPECT_TRUE(logs.debugLog().contains("EVENT: Wierd nil in StopCalendarIntegration."));

    ThreadKeeper::RestartThreads();
    std::atomic<bool> entered{false};
    std::thread later([&] {
        ThreadKeeper::StartCalendarIntegration();
        entered = true;
        ThreadKeeper::StopCalendarIntegration();
    });
    later.join();
    EXPECT_TRUE(entered) << "the lock stayed free and usable";
}

TEST_F(ThreadKeeperTest, ARefusedNestedCalendarScopeLeavesTheOuterHoldIntact) {
    LogCapture logs;
    {
        ThreadKeeper::CalendarIntegrationScope outer;
        ASSERT_TRUE(outer.held());
        {
            ThreadKeeper::CalendarIntegrationScope nested;  // re-entrant for its holder
            EXPECT_TRUE(nested.held());
        }
        EXPECT_FALSE(calendarLockFreeForOthers(200ms)) << "a held nested scope gives back only its own entry";

        ThreadKeeper::StopThreads();  // a quit begins while the outer scope runs
        {
            ThreadKeeper::CalendarIntegrationScope refused;
            EXPECT_FALSE(refused.held());
        }
        ThreadKeeper::RestartThreads();
        EXPECT_FALSE(calendarLockFreeForOthers(200ms)) << "the refused scope released the outer hold";
    }
    EXPECT_TRUE(calendarLockFreeForOthers()) << "free once the outer scope ends";
}

// Workers queued on the calendar lock do not keep the main thread waiting:
// when the holder lets go, the main thread is next.
TEST_F(ThreadKeeperTest, TheMainThreadGoesAheadOfWorkersWaitingForTheCalendarLock) {
    std::atomic<bool> holding{false}, release{false};
    std::thread holder([&] {
        ThreadKeeper::CalendarIntegrationScope locked;
        holding = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    while (!holding)
        std::this_thread::sleep_for(1ms);
    std::atomic<int> turns{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&] {
            ThreadKeeper::CalendarIntegrationScope locked;
            ++turns;
        });
    EXPECT_TRUE(calendarWaitersReach(8)) << "the workers are waiting";
    std::thread releaser([&] {
        EXPECT_TRUE(calendarWaitersReach(9)) << "the main thread is waiting too";
        release = true;
    });
    int mainTurn = 0;
    {
        ThreadKeeper::CalendarIntegrationScope locked;
        ASSERT_TRUE(locked.held());
        mainTurn = ++turns;
    }
    releaser.join();
    holder.join();
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(mainTurn, 1);
    EXPECT_EQ(turns.load(), 9);
}

// A thread that waits for the calendar lock when a stop comes does not get
// it once it is free: its work would begin after the stop. Whether it came to
// the lock before the stop or after, it ends the same way.
TEST_F(ThreadKeeperTest, AThreadWaitingForTheCalendarLockThroughAStopIsRefused) {
    LogCapture logs;
    std::atomic<int> answer{-1};
    std::thread waiter;
    {
        ThreadKeeper::CalendarIntegrationScope held;
        ASSERT_TRUE(held.held());
        waiter = std::thread([&answer] {
            const bool got = ThreadKeeper::StartCalendarIntegration();
            answer = got ? 1 : 0;
            if (got)
                ThreadKeeper::StopCalendarIntegration();
        });
        EXPECT_TRUE(calendarWaitersReach(1));
        ThreadKeeper::StopThreads();
    }
    waiter.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_TRUE(logs.msgs().contains("StartCalendarIntegrating aborted"));
    EXPECT_EQ(ThreadKeeper::CalendarLockWaiters(), 0);
    ThreadKeeper::RestartThreads();
    EXPECT_TRUE(calendarLockFreeForOthers()) << "the refused thread left the lock free";
}

TEST_F(ThreadKeeperTest, ThreadIdentifiers) {
    EXPECT_EQ(ThreadKeeper::GetCurrentThreadID(), "Main thread");
    QString fromWorker;
    std::thread worker([&] { fromWorker = ThreadKeeper::GetCurrentThreadID(); });
    worker.join();
    bool numeric = false;
    EXPECT_GT(fromWorker.toLongLong(&numeric), 0);
    EXPECT_TRUE(numeric) << fromWorker.toStdString();
}

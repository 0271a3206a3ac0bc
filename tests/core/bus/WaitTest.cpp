/*
 * Checks that Wait calls a waiter back on the main thread after a delay and keeps one listed timer
 * per waiter until the call has succeeded. A test asks with NotifyMe, then waitUntil lets time
 * pass until the expected calls have come or its limit runs out, and Sleeper's fields show what
 * happened. The list of timers is shared by all waiters, and TimerCount is compared with absolute
 * numbers, so a test relies on finding the list empty.
 */
#include "core/bus/Wait.h"
#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>

namespace {

// A waiter that records its calls and can be told to fail once or to ask again from inside its own
// notification.
class Sleeper : public Waiter {
public:
    void WaitNotification() override {
        // Recorded before anything can throw, so a failing call is counted as well.
        ++calls;
        onMain = MainThread::isCurrent();
        elapsedAtCall = clock.elapsed();
        if (fail) {
            // Cleared before the throw, so one failure is followed by normal calls.
            fail = false;
            throw TypeMismatchException("deliberate");
        }
        // With askAgain at 2, the first and second calls see 2 and 1 and ask again; the third sees
        // 0 and stops, which makes three calls.
        if (askAgain-- > 0)
            Wait::NotifyMe(this, 10);
    }
    QElapsedTimer clock;
    int calls = 0;
    int askAgain = 0;
    bool fail = false;
    bool onMain = false;
    qint64 elapsedAtCall = -1;
};

}  // namespace

TEST(Wait, ASecondRequestRestartsTheFirstTimerWithItsOwnDelay) {
    Sleeper w;
    w.clock.start();
    Wait::NotifyMe(&w, 300);
    // No events run meanwhile, so the first countdown can't fire before the
    // second request, however long this takes.
    QTest::qSleep(50);
    const qint64 secondRequest = w.clock.elapsed();
    // The delay of 0 given here is not used: the listed timer starts over with its 300 ms. If this
    // request comes 50 ms in, the call is due at about 350 ms, not at 50 or 300. The check below
    // allows 5 ms less than the full period.
    Wait::NotifyMe(&w, 0);
    EXPECT_EQ(Wait::TimerCount(), 1) << "one timer per waiter";
    EXPECT_TRUE(waitUntil([&] { return w.calls > 0 && Wait::TimerCount() == 0; }, 10000));
    EXPECT_EQ(w.calls, 1);
    EXPECT_GE(w.elapsedAtCall - secondRequest, 295) << "the countdown started over with the first period";
    EXPECT_EQ(Wait::TimerCount(), 0);
}

TEST(Wait, TwoWaitersGetATimerEachAndBothAreRemoved) {
    Sleeper a, b;
    Wait::NotifyMe(&a, 10);
    Wait::NotifyMe(&b, 20);
    EXPECT_EQ(Wait::TimerCount(), 2);
    // Once no timer is listed, no further call can come.
    EXPECT_TRUE(waitUntil([&] { return a.calls == 1 && b.calls == 1 && Wait::TimerCount() == 0; }, 10000));
    EXPECT_EQ(a.calls + b.calls, 2);
    EXPECT_EQ(Wait::TimerCount(), 0);
}

TEST(Wait, NoWaiterGivesAWarningAndNoTimer) {
    LogCapture logs;
    // NotifyMe is used with raw and with shared pointers, and the cast says which kind of null is
    // meant.
    Wait::NotifyMe(static_cast<Waiter*>(nullptr), 10);
    EXPECT_EQ(logs.debugLog(), QStringList{"EVENT: Wait.NotifyMe given nil object"});
    EXPECT_EQ(Wait::TimerCount(), 0);
}

TEST(Wait, AFailingWaiterKeepsItsTimerAndIsCalledAgainOnTheNextRequest) {
    LogCapture logs;
    Sleeper w;
    w.fail = true;
    Wait::NotifyMe(&w, 5);
    EXPECT_TRUE(waitUntil([&] { return w.calls == 1; }, 10000));
    // An assertion and not an expectation, because the next line reads the first entry.
    ASSERT_FALSE(logs.debugLog().isEmpty());
    EXPECT_TRUE(logs.debugLog()[0].startsWith("EVENT: cWaitTimer.Action\n(0) Description: deliberate"));
    EXPECT_EQ(Wait::TimerCount(), 1) << "the timer stays listed, idle";
    Wait::NotifyMe(&w, 5);
    EXPECT_TRUE(waitUntil([&] { return w.calls == 2 && Wait::TimerCount() == 0; }, 10000));
    EXPECT_EQ(w.calls, 2);
}

TEST(Wait, RequestsFromAWorkerAreNotifiedOnTheMainThread) {
    auto w = std::make_shared<Sleeper>();
    std::thread worker([w] { Wait::NotifyMe(w, 0); });
    // The worker has ended before the main thread starts to wait, so the notification cannot
    // depend on that thread still running.
    worker.join();
    EXPECT_TRUE(waitUntil([&] { return w->calls == 1; }));
    EXPECT_TRUE(w->onMain);
}

// The new request arrives while the waiter's own timer is being handled. It must survive the
// removal of the fired timer, and the list must still be empty after the last call.
TEST(Wait, AWaiterAskingAgainFromItsNotificationIsNotifiedAgain) {
    Sleeper w;
    w.askAgain = 2;
    Wait::NotifyMe(&w, 5);
    EXPECT_TRUE(waitUntil([&] { return w.calls >= 3 && Wait::TimerCount() == 0; }, 10000));
    EXPECT_EQ(w.calls, 3);
    EXPECT_EQ(Wait::TimerCount(), 0);
}

TEST(Wait, ADestroyedWaiterIsNotCalled) {
    auto gone = std::make_unique<Sleeper>();
    Wait::NotifyMe(gone.get(), 5);
    gone.reset();
    Sleeper other;
    // Its delay is longer than the 5 ms of the destroyed waiter, so that one's moment has passed
    // by the time this call comes. The empty list shows that no timer was left behind for it.
    Wait::NotifyMe(&other, 20);
    EXPECT_TRUE(waitUntil([&] { return other.calls == 1 && Wait::TimerCount() == 0; }, 10000));
    EXPECT_EQ(other.calls, 1);
}

// A sync that deletes many sessions from a worker asks for a notification of
// each session's bus: one more request, and the removal of a fired timer,
// must not cost more with 10,000 timers listed than with 10.
TEST(Wait, ARequestCostsTheSameWhateverNumberOfTimersWait) {
    // Returns two costs, counted in examined entries and not in time: that of two repeated
    // requests, and the average per timer for firing and removal.
    const auto costWith = [](int waiting) {
        std::vector<std::unique_ptr<Sleeper>> sleepers;
        for (int i = 0; i < waiting; ++i) {
            sleepers.push_back(std::make_unique<Sleeper>());
            Wait::NotifyMe(sleepers.back().get(), 20);
        }
        const int64_t before = Wait::ExaminedCount();
        // Both waiters are already listed, so the count stays the same. Asking for the oldest and
        // the newest would expose a search from either end of the list.
        Wait::NotifyMe(sleepers.front().get(), 20);  // the oldest listed
        Wait::NotifyMe(sleepers.back().get(), 20);   // the newest
        const int64_t requests = Wait::ExaminedCount() - before;
        EXPECT_EQ(Wait::TimerCount(), waiting);
        // The list has to be empty before returning: the next run compares TimerCount with its own
        // number of waiters.
        EXPECT_TRUE(waitUntil([] { return Wait::TimerCount() == 0; }, 10000));
        int notified = 0;
        for (const auto& s : sleepers)
            notified += s->calls;
        EXPECT_EQ(notified, waiting) << "each waiter once";
        // Takes the two requests' share off and divides the rest by the number of timers. If each
        // removal searched the list, this average would grow between 10 and 10,000 timers.
        return std::pair{requests, (Wait::ExaminedCount() - before - requests) / waiting};
    };
    const auto few = costWith(10);
    const auto many = costWith(10000);
    EXPECT_EQ(many.first, few.first);
    EXPECT_LE(many.first, 2);
    EXPECT_EQ(many.second, few.second) << "a fired timer's removal";
}

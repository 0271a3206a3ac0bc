/*
 * Checks the queue of deferred calls with small objects that count and log their own runs. CallMe
 * adds a reference to a method unless an equal one already waits, and a later firing makes the
 * waiting calls in order on the main thread. Beyond a limit the ordinary calls give way to one
 * window refresh, while bus deliveries are still made; AtEndOfFiring adds calls that come after
 * all others. The queue and g_order outlive a single test, so what one test leaves there would
 * reach the next.
 */
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using CallLater::MethodToCall;

namespace {

// Records the order in which the calls of all counters are made.
std::vector<int>* g_order = nullptr;

// As a QObject it can be referred to by a bare pointer and still be noticed as gone: a waiting
// call on a destroyed Counter is skipped.
class Counter : public QObject {
public:
    explicit Counter(int id = 0) : id(id) {}
    void Run() {
        ++runs;
        onMain = MainThread::isCurrent();
        if (g_order)
            g_order->push_back(id);
        // With again at 2 the runs see 2, 1 and 0, so there are three in all. After that the
        // number is negative and further runs ask for nothing.
        if (again-- > 0)
            CallLater::CallMe(MethodToCall::of(this, &Counter::Run));
    }
    // Counts the run before throwing, so a test can tell a failed call from one that was never
    // made.
    void Fail() {
        ++runs;
        throw OutOfBoundsException("deliberate", 7);
    }
    int id;
    int runs = 0;
    int again = 0;
    bool onMain = false;
};

// Waits the full time, so that an unwanted second run has the chance to happen before the count is
// checked.
void settle(int ms = 200) {
    waitUntil([] { return false; }, ms);
}

}  // namespace

TEST(CallLater, DuplicatesCollapseWhateverTheFormOfTheReference) {
    auto shared = std::make_shared<Counter>();
    Counter qobject;
    auto tokened = std::make_shared<Counter>();
    std::shared_ptr<const int> token = std::make_shared<const int>(0);

    const struct {
        const char* name;
        // Builds a new reference at each call, so equality must come from the object and the
        // method, not from sharing one reference.
        std::function<MethodToCall()> make;
        Counter* counter;
    } rows[] = {
        {"kept alive by the reference", [&] { return MethodToCall::of(shared, &Counter::Run); }, shared.get()},
        {"a QObject guarded by a pointer", [&] { return MethodToCall::of(&qobject, &Counter::Run); }, &qobject},
        {"guarded by a token", [&] { return MethodToCall::of(tokened.get(), &Counter::Run, std::weak_ptr<const void>(token)); }, tokened.get()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MethodToCall a = row.make();
        const MethodToCall b = row.make();
        EXPECT_TRUE(a == b) << "separately made references to one method of one object are equal";
        CallLater::CallMe(a);
        CallLater::CallMe(b);
        CallLater::CallMe(a);
        // The count covers the whole process, so it is 1 only if nothing was left waiting before
        // this row.
        EXPECT_EQ(CallLater::WaitingCount(), 1);
        EXPECT_TRUE(waitUntil([&] { return row.counter->runs > 0; }));
        settle(120);
        EXPECT_EQ(row.counter->runs, 1);
        EXPECT_TRUE(row.counter->onMain);
    }
    EXPECT_FALSE(MethodToCall::of(&qobject, &Counter::Run) == MethodToCall::of(&qobject, &Counter::Fail));
}

TEST(CallLater, RequestsFromWorkerThreadsRunOnceOnTheMainThread) {
    auto counter = std::make_shared<Counter>();
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([counter] {
            for (int n = 0; n < 100; ++n)
                CallLater::CallMe(MethodToCall::of(counter, &Counter::Run));
        });
    // The main thread handles no events while it joins, so all 400 requests meet in one queue and
    // collapse into a single call.
    for (auto& w : workers)
        w.join();
    EXPECT_TRUE(waitUntil([&] { return counter->runs > 0; }));
    settle(120);
    EXPECT_EQ(counter->runs, 1);
    EXPECT_TRUE(counter->onMain);
}

TEST(CallLater, UpToTheLimitEveryCallRunsInOrderBeyondItWindowsAreRefreshed) {
    const struct {
        const char* name;
        int calls;  // waiting calls, the bus's delivery among them
        bool refreshed;
    } rows[] = {
        {"101 waiting calls all run", CallLater::kMostWaitingCalls, false},
        {"102 waiting calls give way to one refresh", CallLater::kMostWaitingCalls + 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        App app;
        File::FileLoaded = true;  // windows are refreshed only with a data file open
        LogCapture logs;
        QSignalSpy refreshes(&app, &App::allWindowsUpdateRequested);
        std::vector<std::unique_ptr<Counter>> counters;
        std::vector<int> order;
        g_order = &order;
        // The bus delivery takes one of the places: for 101 waiting calls there are 100 counters,
        // and for 102 there are 101.
        const int ordinary = row.calls - 1;
        for (int i = 0; i < ordinary; ++i) {
            counters.push_back(std::make_unique<Counter>(i));
            CallLater::CallMe(MethodToCall::of(counters.back().get(), &Counter::Run));
        }
        // A bus delivery asked for among them is never dropped.
        auto bus = std::make_shared<Broadcaster>();
        int delivered = 0;
        bus->Register(std::make_shared<FunctionListener>([&](const QVariant&) { ++delivered; return true; }));
        bus->Broadcast(QStringLiteral("value"), nullptr, QStringLiteral("key"));
        EXPECT_EQ(CallLater::WaitingCount(), row.calls);

        EXPECT_TRUE(waitUntil([&] { return delivered > 0; }));
        settle(120);
        // The pointer leads to a vector local to this row, so it has to be cleared before the row
        // ends.
        g_order = nullptr;
        File::FileLoaded = false;
        EXPECT_EQ(delivered, 1);
        EXPECT_EQ(CallLater::WaitingCount(), 0);
        if (row.refreshed) {
            EXPECT_TRUE(order.empty()) << "none of the ordinary calls is made";
            EXPECT_EQ(refreshes.count(), 1);
            EXPECT_TRUE(logs.msgs().contains("Too many changes to call. Just refreshing window."));
        } else {
            std::vector<int> expected(ordinary);
            for (int i = 0; i < ordinary; ++i)
                expected[i] = i;
            EXPECT_EQ(order, expected);
            EXPECT_EQ(refreshes.count(), 0);
        }
    }
}

TEST(CallLater, ACallThatAsksForItselfRunsAgainInALaterFiring) {
    Counter counter;
    // Makes three runs. A call being made must no longer count as waiting, or its request for
    // itself would be dropped as a duplicate.
    counter.again = 2;
    CallLater::CallMe(MethodToCall::of(&counter, &Counter::Run));
    EXPECT_TRUE(waitUntil([&] { return counter.runs == 3; }));
    settle(150);
    EXPECT_EQ(counter.runs, 3);
}

TEST(CallLater, CancelledCallsAreNotMade) {
    LogCapture logs;
    Counter cancelled, kept, neverAsked;
    CallLater::CallMe(MethodToCall::of(&cancelled, &Counter::Run));
    // Its run shows that the firing has taken place, without which a count of 0 for the cancelled
    // call would prove nothing.
    CallLater::CallMe(MethodToCall::of(&kept, &Counter::Run));
    CallLater::CancelCallBack(MethodToCall::of(&cancelled, &Counter::Run));
    CallLater::CancelCallBack(MethodToCall::of(&neverAsked, &Counter::Run));
    EXPECT_TRUE(waitUntil([&] { return kept.runs == 1; }));
    EXPECT_EQ(cancelled.runs, 0);
    EXPECT_TRUE(logs.debugLog().isEmpty()) << "cancelling a call that does not wait logs nothing";
}

TEST(CallLater, AFailedCallIsLoggedAndTheRestOfTheBatchStillRuns) {
    LogCapture logs;
    Counter before, failing, after;
    CallLater::CallMe(MethodToCall::of(&before, &Counter::Run));
    // Placed between two good calls, so the test sees both that earlier work stands and that the
    // batch goes on after the error.
    CallLater::CallMe(MethodToCall::of(&failing, &Counter::Fail));
    CallLater::CallMe(MethodToCall::of(&after, &Counter::Run));
    EXPECT_TRUE(waitUntil([&] { return after.runs == 1; }, 2000));
    EXPECT_EQ(before.runs, 1);
    EXPECT_EQ(failing.runs, 1);
    EXPECT_EQ(CallLater::WaitingCount(), 0);
    ASSERT_EQ(logs.debugLog().size(), 1);
    EXPECT_TRUE(logs.debugLog()[0].startsWith(
        "EVENT: CallLater.ProcessQueue\n(7) Description: deliberate\n Type: OutOfBoundsException"));
}

TEST(CallLater, ACallOnADestroyedObjectIsSkipped) {
    auto counter = std::make_unique<Counter>();
    CallLater::CallMe(MethodToCall::of(counter.get(), &Counter::Run));
    counter.reset();
    // A skipped call leaves no trace, so a second call on a living object shows when the queue has
    // been worked through.
    Counter other;
    CallLater::CallMe(MethodToCall::of(&other, &Counter::Run));
    EXPECT_TRUE(waitUntil([&] { return other.runs == 1; }));
    EXPECT_EQ(CallLater::WaitingCount(), 0);
}

// The allocator hands a destroyed object's memory to the next one made: a
// call asked for by the new object while the destroyed one's still waits is
// another object's call, and is made.
TEST(CallLater, AnObjectMadeWhereADestroyedOneLivedGetsItsCall) {
    // A fixed buffer puts both counters at one address. Their references then agree in address and
    // method, and must still not be taken for duplicates.
    alignas(Counter) unsigned char place[sizeof(Counter)];
    auto* destroyed = new (place) Counter(1);
    CallLater::CallMe(MethodToCall::of(destroyed, &Counter::Run));
    destroyed->~Counter();
    auto* made = new (place) Counter(2);
    CallLater::CallMe(MethodToCall::of(made, &Counter::Run));
    EXPECT_TRUE(waitUntil([&] { return made->runs == 1; }));
    EXPECT_EQ(CallLater::WaitingCount(), 0);
    made->~Counter();
}

namespace {

// A call that asks, as it runs, for a call at the end of the firing.
class EndAsker : public QObject {
public:
    // Holds the end counter by reference, so that counter has to outlive this object.
    EndAsker(int id, Counter& atEnd) : id(id), atEnd(atEnd) {}
    void Run() {
        firing = CallLater::Firing();
        if (g_order)
            g_order->push_back(id);
        CallLater::AtEndOfFiring(MethodToCall::of(&atEnd, &Counter::Run));
        if (fireAgain) {
            // Fires the queue from inside a firing. The nested firing makes the calls still
            // waiting but must leave the end call to the outer one.
            CallLater::ProcessQueue();
            // Logged once the nested firing has returned, so id 2 writes 2 before it and 20 after
            // it.
            if (g_order)
                g_order->push_back(10 * id);
        }
    }
    int id;
    Counter& atEnd;
    bool fireAgain = false;
    bool firing = false;
};

}  // namespace

// The calls asked for the end of a firing come after its last call, once
// however often they were asked, and after the outermost firing when a call
// fires the queue itself; outside a firing one is made at once.
TEST(CallLater, CallsForTheEndOfAFiringComeOnceAfterItsLastCall) {
    std::vector<int> order;
    g_order = &order;
    Counter atEnd(9), other(3);
    EndAsker first(1, atEnd), second(2, atEnd);
    second.fireAgain = true;
    CallLater::CallMe(MethodToCall::of(&first, &EndAsker::Run));
    CallLater::CallMe(MethodToCall::of(&second, &EndAsker::Run));
    // Still waiting when the second call fires the queue: the nested firing
    // makes it, and the end call waits for the outer firing's end.
    CallLater::CallMe(MethodToCall::of(&other, &Counter::Run));
    EXPECT_FALSE(CallLater::Firing());
    CallLater::ProcessQueue();
    EXPECT_TRUE(first.firing);
    EXPECT_FALSE(CallLater::Firing());
    // first logs 1 and second logs 2; the nested firing makes other, which logs 3; second goes on
    // with 20. Both asked for atEnd, which logs 9 once, when the outer firing ends.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 20, 9}));
    EXPECT_EQ(atEnd.runs, 1);

    order.clear();
    CallLater::AtEndOfFiring(MethodToCall::of(&atEnd, &Counter::Run));
    EXPECT_EQ(order, (std::vector<int>{9})) << "outside a firing, at once";
    g_order = nullptr;
    EXPECT_EQ(CallLater::WaitingCount(), 0);
}

// As for the waiting calls: an end call of an object made where a destroyed
// one lived is that object's call, and is made.
TEST(CallLater, AnEndCallOfAnObjectMadeWhereADestroyedOneLivedIsMade) {
    alignas(Counter) unsigned char place[sizeof(Counter)];
    Counter* made = nullptr;
    // Lets a lambda run as a queued call, since an end call asked for outside a firing would be
    // made at once.
    struct Runner : QObject {
        std::function<void()> f;
        void Run() { f(); }
    } runner;
    runner.f = [&] {
        auto* destroyed = new (place) Counter(1);
        // This end call is still waiting when its object is destroyed on the next line. The new
        // object's request then comes from the same address and must not be dropped as a repeat of
        // it.
        CallLater::AtEndOfFiring(MethodToCall::of(destroyed, &Counter::Run));
        destroyed->~Counter();
        made = new (place) Counter(2);
        CallLater::AtEndOfFiring(MethodToCall::of(made, &Counter::Run));
    };
    CallLater::CallMe(MethodToCall::of(&runner, &Runner::Run));
    CallLater::ProcessQueue();
    // Stays null if the lambda never ran, so the test stops here before using the pointer.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->runs, 1);
    made->~Counter();
}

// What the records and windows rely on from a bus: each post reaches every
// listener registered at the time once, in the order the posts were first
// made, also while listeners come, go or are destroyed during a delivery,
// from another thread, across a freeze, and after a listener's error.
#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "core/bus/Wait.h"
#include "platform/MainThread.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

// Writes "name:value" (or "name:-value" for a deletion) into a shared log.
class Ear : public BroadcastListener {
public:
    Ear(QString name, QStringList& log, bool sessionList = false)
        : name(std::move(name)), log(log), sessionList(sessionList) {}
    bool ReceiveBC(const QVariant& v) override {
        offMain = offMain || !MainThread::isCurrent();
        log << name + u':' + v.toString();
        if (const auto hook = onReceive)
            hook(v);
        return false;
    }
    void ReceiveBCDelete(const QVariant& v) override { log << name + QStringLiteral(":-") + v.toString(); }
    bool IsSessionList() const override { return sessionList; }
    QString name;
    QStringList& log;
    bool sessionList;
    bool offMain = false;
    std::function<void(const QVariant&)> onReceive;
};

void settle(int ms) {
    waitUntil([] { return false; }, ms);
}

class PostsEachListenerHearsOnce : public ::testing::Test {
protected:
    App app;
    std::shared_ptr<Broadcaster> bus = std::make_shared<Broadcaster>();
    QStringList log;
    std::shared_ptr<Ear> a = std::make_shared<Ear>("a", log);
    std::shared_ptr<Ear> b = std::make_shared<Ear>("b", log);
    bool delivered(int n, int ms = 3000) {
        return waitUntil([&] { return log.size() >= n; }, ms);
    }
};

// B1, B2: a burst of changes to one record reaches each listener once, with
// its last value, and records under other keys keep the order they first
// came in; a session list hears after the other listeners.
TEST_F(PostsEachListenerHearsOnce, ABurstCollapsesAndKeysKeepTheirFirstPlace) {
    auto list = std::make_shared<Ear>("list", log, true);
    bus->Register(list);
    bus->Register(a);
    bus->Broadcast(QStringLiteral("s1 notes a"), nullptr, QStringLiteral("S-1"));
    bus->Broadcast(QStringLiteral("s2"), nullptr, QStringLiteral("S-2"));
    bus->Broadcast(QStringLiteral("s1 notes b"), nullptr, QStringLiteral("S-1"));
    bus->Broadcast(QStringLiteral("s3"), nullptr, QStringLiteral("S-3"));
    bus->Broadcast(QStringLiteral("s1 notes c"), a.get(), QStringLiteral("S-1"));
    ASSERT_TRUE(delivered(5));
    settle(150);
    EXPECT_EQ(log, (QStringList{"list:s1 notes c", "a:s2", "list:s2", "a:s3", "list:s3"}))
        << "the last sender of S-1 is skipped, the others hear it once, in its first place";
}

// B3: a window closing during a delivery takes another listener off the bus,
// and a window opening then joins it: the one gone is not called, the new
// one hears from the next post on.
TEST_F(PostsEachListenerHearsOnce, ListenersLeavingOrJoiningDuringAPass) {
    auto c = std::make_shared<Ear>("c", log);
    bus->Register(a);
    bus->Register(b);
    a->onReceive = [&](const QVariant&) {
        a->onReceive = nullptr;
        bus->DeRegister(b.get());
        bus->Register(c);
    };
    bus->Broadcast(QStringLiteral("one"), nullptr, QStringLiteral("K1"));
    ASSERT_TRUE(delivered(1));
    settle(150);
    bus->Broadcast(QStringLiteral("two"), nullptr, QStringLiteral("K2"));
    ASSERT_TRUE(delivered(3));
    settle(150);
    EXPECT_EQ(log, (QStringList{"a:one", "a:two", "c:two"}));
}

// B4: a window that follows a bus is destroyed by an earlier listener of the
// same delivery (its record deleted closes it): its handler is not run on a
// destroyed window, and the listeners after it still hear the post.
TEST_F(PostsEachListenerHearsOnce, AWindowDestroyedDuringAPassIsNotCalled) {
    auto* window = new QObject;
    int windowHeard = 0;
    bus->Register(a);
    ListenWhileAlive(window, bus, [&] { ++windowHeard; });
    bus->Register(b);
    a->onReceive = [&](const QVariant&) { delete window; };
    bus->Broadcast(QStringLiteral("gone"), nullptr, QStringLiteral("K"));
    ASSERT_TRUE(delivered(2));
    settle(150);
    EXPECT_EQ(windowHeard, 0);
    EXPECT_EQ(log, (QStringList{"a:gone", "b:gone"}));
    EXPECT_EQ(bus->MemberCount(), 2) << "the destroyed window left the bus";
}

// B5: posts from a worker thread (a sync, a phone, a calendar) reach each
// listener once, on the main thread; BroadcastNow from there is queued.
TEST_F(PostsEachListenerHearsOnce, PostsFromAWorkerArriveOnceOnTheMainThread) {
    bus->Register(a);
    bool nowAnswer = false;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            bus->Broadcast(QStringLiteral("phone %1").arg(i), nullptr, QStringLiteral("S-9"));
        nowAnswer = bus->BroadcastNow(QStringLiteral("now"), nullptr);
    });
    worker.join();
    EXPECT_TRUE(nowAnswer);
    ASSERT_TRUE(delivered(2));
    settle(200);
    EXPECT_EQ(log, (QStringList{"a:phone 2", "a:now"}));
    EXPECT_FALSE(a->offMain);
}

// B6, B7: while a sync holds the bus frozen nothing goes out; once thawed
// every post waiting goes out once, whether or not the thawing code asks
// for a delivery itself (a window otherwise shows the old values until some
// unrelated change comes).
TEST_F(PostsEachListenerHearsOnce, AThawedBusDeliversWhatWaitedOnce) {
    for (const bool askAfterThaw : {true, false}) {
        SCOPED_TRACE(askAfterThaw ? "ProcessQueue after the thaw" : "only the thaw");
        log.clear();
        bus = std::make_shared<Broadcaster>();
        bus->Register(a);
        bus->Freeze(true);
        bus->Broadcast(QStringLiteral("k1"), nullptr, QStringLiteral("K1"));
        bus->Broadcast(QStringLiteral("k2"), nullptr, QStringLiteral("K2"));
        settle(350);
        EXPECT_TRUE(log.isEmpty());
        bus->Freeze(false);
        if (askAfterThaw)
            bus->ProcessQueue(false);
        EXPECT_TRUE(delivered(2, 2000));
        settle(250);
        EXPECT_EQ(log, (QStringList{"a:k1", "a:k2"}));
    }
}

// B7 with a diverted deletion: a worker's deletion that found the bus
// frozen still arrives after the thaw.
TEST_F(PostsEachListenerHearsOnce, ADeletionFromAWorkerWhileFrozenArrivesAfterTheThaw) {
    bus->Register(a);
    bus->Freeze(true);
    std::thread worker([&] { bus->BroadcastDelete(QStringLiteral("S-5")); });
    worker.join();
    settle(350);
    EXPECT_TRUE(log.isEmpty());
    bus->Freeze(false);
    EXPECT_TRUE(delivered(1, 2000));
    EXPECT_EQ(log, QStringList{"a:-S-5"});
}

// B8: a listener's error ends the step; the post it failed on goes out again
// to all its listeners, then the rest, each post to the other listener once.
TEST_F(PostsEachListenerHearsOnce, AfterAListenersErrorThePostsStillArrive) {
    bus->Register(a);
    bus->Register(b);
    bool failOnce = true;
    b->onReceive = [&](const QVariant&) {
        if (std::exchange(failOnce, false))
            throw std::runtime_error("listener failed");
    };
    bus->Broadcast(QStringLiteral("k1"), nullptr, QStringLiteral("K1"));
    bus->Broadcast(QStringLiteral("k2"), nullptr, QStringLiteral("K2"));
    ASSERT_TRUE(delivered(6, 5000)) << log.join(u',').toStdString();
    settle(200);
    EXPECT_EQ(log, (QStringList{"a:k1", "b:k1", "a:k1", "b:k1", "a:k2", "b:k2"}));
}

// B8 with a listener that keeps failing on one record (added after
// reading): the changes of every other record still reach every listener.
TEST_F(PostsEachListenerHearsOnce, AListenerThatKeepsFailingOnOneRecordHoldsBackNoOther) {
    bus->Register(a);
    bus->Register(b);
    b->onReceive = [&](const QVariant& v) {
        if (v.toString() == u"bad")
            throw std::runtime_error("this record always fails here");
    };
    bus->Broadcast(QStringLiteral("bad"), nullptr, QStringLiteral("S-bad"));
    bus->Broadcast(QStringLiteral("good"), nullptr, QStringLiteral("S-good"));
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("b:good")); }, 4000))
        << log.join(u',').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("a:good")));
    EXPECT_EQ(bus->QueuedKeys(), QStringList{QStringLiteral("S-bad")}) << "the failing one still waits";
}

// B9: a listener that changes the record it hears of (a list rounding the
// session, a window writing its field back) posts under the same key while
// that key is being delivered: the newer value reaches the others too.
TEST_F(PostsEachListenerHearsOnce, ANewerPostUnderTheKeyBeingDeliveredIsNotLost) {
    bus->Register(a);
    bus->Register(b);
    a->onReceive = [&](const QVariant& v) {
        if (v.toString() == u"v1")
            bus->Broadcast(QStringLiteral("v2"), a.get(), QStringLiteral("S-1"));
    };
    bus->Broadcast(QStringLiteral("v1"), nullptr, QStringLiteral("S-1"));
    ASSERT_TRUE(delivered(3));
    settle(200);
    EXPECT_EQ(log, (QStringList{"a:v1", "b:v1", "b:v2"}));
}

// B10, B11: a deletion on the main thread comes after the posts that
// waited, before the call returns; while quitting nothing is queued or
// delivered.
TEST_F(PostsEachListenerHearsOnce, DeletionsAfterPostsAndNothingWhileQuitting) {
    bus->Register(a);
    bus->Broadcast(QStringLiteral("edited"), nullptr, QStringLiteral("S-1"));
    bus->BroadcastDelete(QStringLiteral("S-1"));
    EXPECT_EQ(log, (QStringList{"a:edited", "a:-S-1"}));

    log.clear();
    app.SetQuiting();
    EXPECT_TRUE(bus->Broadcast(QStringLiteral("late"), nullptr, QStringLiteral("S-2")));
    EXPECT_FALSE(bus->BroadcastNow(QStringLiteral("late now"), nullptr));
    bus->BroadcastDelete(QStringLiteral("S-2"));
    settle(200);
    EXPECT_TRUE(log.isEmpty()) << log.join(u',').toStdString();
}

// Deferred calls and wait timers held by objects that go away. Each counts
// into a tally that outlives it.
class Counter : public Waiter, public std::enable_shared_from_this<Counter> {
public:
    explicit Counter(int& tally) : tally(tally) {}
    void Tick() { ++tally; }
    void WaitNotification() override { ++tally; }
    std::weak_ptr<const void> aliveToken() const override { return weak_from_this(); }
    int& tally;
};

// C1, C3: two requests for one call make one call; a cancelled call and a
// call of an object destroyed meanwhile (a window closed) are not made.
TEST(DeferredCallsOfObjectsThatGo, CollapsedCancelledAndOutlivedCalls) {
    App app;
    int onceTally = 0, cancelledTally = 0, goneTally = 0;
    auto once = std::make_shared<Counter>(onceTally);
    auto cancelled = std::make_shared<Counter>(cancelledTally);
    auto gone = std::make_shared<Counter>(goneTally);
    const auto call = [](const std::shared_ptr<Counter>& c) {
        return CallLater::MethodToCall::of(c.get(), &Counter::Tick, std::weak_ptr<const void>(c));
    };
    CallLater::CallMe(call(once));
    CallLater::CallMe(call(once));
    CallLater::CallMe(call(cancelled));
    CallLater::CancelCallBack(call(cancelled));
    CallLater::CallMe(call(gone));
    gone.reset();
    EXPECT_TRUE(waitUntil([&] { return onceTally > 0; }, 2000));
    settle(150);
    EXPECT_EQ(onceTally, 1);
    EXPECT_EQ(cancelledTally, 0);
    EXPECT_EQ(goneTally, 0);
}

// W1, W2: a second request restarts the first timer (one notification); a
// waiter destroyed before its timer fires is not called.
TEST(WaitTimersOfObjectsThatGo, OneNotificationAndNoneForAGoneWaiter) {
    App app;
    int tally = 0, goneTally = 0;
    auto w = std::make_shared<Counter>(tally);
    Wait::NotifyMe(w, 100);
    settle(50);
    Wait::NotifyMe(w, 0);
    EXPECT_TRUE(waitUntil([&] { return tally > 0; }, 2000));
    settle(250);
    EXPECT_EQ(tally, 1);

    // A window asking by address holds nothing alive: once closed it is not
    // called. A holder that asks with its owning reference is kept until
    // notified, and notified once.
    int keptTally = 0;
    auto gone = std::make_shared<Counter>(goneTally);
    auto kept = std::make_shared<Counter>(keptTally);
    Wait::NotifyMe(gone.get(), 50);
    Wait::NotifyMe(kept, 50);
    gone.reset();
    kept.reset();
    EXPECT_TRUE(waitUntil([&] { return keptTally > 0; }, 2000));
    settle(250);
    EXPECT_EQ(goneTally, 0);
    EXPECT_EQ(keptTally, 1);
}

}  // namespace

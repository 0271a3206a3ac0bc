/*
 * Drives a Broadcaster through real event processing and compares what its listeners heard with
 * exact lists. A post waits under its key until a delivery step on the main thread hands it to the
 * registered listeners; deletions wait in a queue of their own, and BroadcastNow on the main
 * thread skips the waiting. Recorder notes each value as it arrives and can run a hook from inside
 * the delivery, which is how the tests produce nested steps, removals, errors and erasures.
 * Because deliveries are deferred, a test first waits for the expected result and then often lets
 * more time pass, so that a surplus delivery shows up too.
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

#include <QHash>
#include <QMutex>
#include <QSignalSpy>

#include <thread>
#include <vector>

namespace {

// Records what reaches it and on which thread; hooks let a test act from
// inside a delivery.
class Recorder : public BroadcastListener {
public:
    // The log is borrowed, not owned. Several recorders may write to the same one, which makes the
    // order between listeners visible; with null only got and deleted are kept.
    explicit Recorder(QString name, bool sessionList = false, QStringList* log = nullptr)
        : name(std::move(name)), sessionList(sessionList), log(log) {}

    // Notes the value before the hook runs. A nested delivery started by the hook is therefore
    // logged after the one that started it, and a value whose hook throws still counts as
    // received.
    bool ReceiveBC(const QVariant& value) override {
        got << value.toString();
        // Once false it stays false, so a single delivery off the main thread is remembered
        // however many correct ones follow.
        allOnMain = allOnMain && MainThread::isCurrent();
        if (log)
            *log << name + ":" + value.toString();
        // A copy, so that a hook may clear itself.
        if (const auto hook = onReceive)
            hook(value);
        // BroadcastNow builds its result from these answers, so a test that wants true from it
        // sets answer on a listener.
        return answer;
    }
    void ReceiveBCDelete(const QVariant& value) override {
        deleted << value.toString();
        if (log)
            *log << name + ":deleted " + value.toString();
        // Copied for the same reason as in ReceiveBC: a hook may set onDelete to null while it
        // runs, which would otherwise destroy the closure being executed.
        if (const auto hook = onDelete)
            hook(value);
    }
    // The bus uses this for its order: a listener that answers true hears a post after the others,
    // even when it registered first.
    bool IsSessionList() const override { return sessionList; }

    QString name;
    bool sessionList;
    QStringList* log;
    // Posts and deletions are kept apart here, so the order between the two kinds can be read only
    // from the log.
    QStringList got, deleted;
    bool answer = false;
    // Also true for a recorder that heard nothing, so it proves something only together with a
    // check of got or of the log.
    bool allOnMain = true;
    std::function<void(const QVariant&)> onReceive;
    std::function<void(const QVariant&)> onDelete;
};

// The condition never holds, so this always waits the full time. It gives an unwanted delivery the
// chance to arrive before a test asserts that there was none.
void settle(int ms = 150) {
    waitUntil([] { return false; }, ms);
}

class BroadcasterTest : public ::testing::Test {
protected:
    // The bus delivers nothing while the current App is quitting. A new App for each test keeps a
    // SetQuiting in one test from silencing the next.
    App app;
    std::shared_ptr<Broadcaster> bus = std::make_shared<Broadcaster>();
    // Declared before the two recorders because they are built with its address.
    QStringList log;
    std::shared_ptr<Recorder> a = std::make_shared<Recorder>("a", false, &log);
    std::shared_ptr<Recorder> b = std::make_shared<Recorder>("b", false, &log);
};

}  // namespace

// Each thread posts 200 values under its own key, and a newer post replaces the one waiting. Of
// the 800 posts each listener should hear four: T0=200, T1=200, T2=200 and T3=200.
TEST_F(BroadcasterTest, PostsFromWorkerThreadsCollapseByKeyAndReachEachListenerOnceOnTheMainThread) {
    bus->Register(a);
    bus->Register(b);
    constexpr int kThreads = 4;
    constexpr int kPostsEach = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([this, t] {
            for (int n = 1; n <= kPostsEach; ++n)
                bus->Broadcast(QStringLiteral("T%1=%2").arg(t).arg(n), nullptr, QStringLiteral("T%1").arg(t));
        });
    // The main thread runs no events while it joins, so every post waits for
    // the same delivery step.
    for (auto& w : workers)
        w.join();
    // b registered second and is served after a in each pass, so once b has its four values a has
    // them as well.
    EXPECT_TRUE(waitUntil([&] { return b->got.size() == kThreads; }));
    settle();
    for (const auto& listener : {a, b}) {
        SCOPED_TRACE(listener->name.toStdString());
        QStringList expected;
        for (int t = 0; t < kThreads; ++t)
            expected << QStringLiteral("T%1=%2").arg(t).arg(kPostsEach);
        // The threads race to post first, so the order between keys is not fixed and only the
        // sorted lists can be compared.
        QStringList got = listener->got;
        got.sort();
        EXPECT_EQ(got, expected) << "one delivery per key, carrying the newest value";
        EXPECT_TRUE(listener->allOnMain);
    }
    EXPECT_TRUE(bus->QueuedKeys().isEmpty());
}

TEST_F(BroadcasterTest, KeysSendersAndListenerOrder) {
    // In each row a is registered before b, so an expected list shows both who heard a value and
    // in which order.
    const struct {
        const char* name;
        bool aIsSessionList;
        std::function<void(Broadcaster&, Recorder* a, Recorder* b)> post;
        QStringList expected;
    } rows[] = {
        {"a newer post under a waiting key replaces the older, sender skipped", false,
         [](Broadcaster& bus, Recorder* a, Recorder*) {
             bus.Broadcast(QStringLiteral("first"), nullptr, QStringLiteral("S-1"));
             bus.Broadcast(QStringLiteral("second"), a, QStringLiteral("S-1"));
         },
         {"b:second"}},
        // C4: the sender goes with the post it sent.
        {"a newer post without a sender reaches the older one's sender", false,
         [](Broadcaster& bus, Recorder* a, Recorder*) {
             bus.Broadcast(QStringLiteral("first"), a, QStringLiteral("S-1"));
             bus.Broadcast(QStringLiteral("second"), nullptr, QStringLiteral("S-1"));
         },
         {"a:second", "b:second"}},
        {"posts under empty keys never replace each other", false,
         [](Broadcaster& bus, Recorder*, Recorder*) {
             bus.Broadcast(QStringLiteral("one"), nullptr, QString());
             bus.Broadcast(QStringLiteral("two"), nullptr, QString());
         },
         {"a:one", "b:one", "a:two", "b:two"}},
        {"distinct keys go out in the order they were first posted", false,
         [](Broadcaster& bus, Recorder*, Recorder*) {
             bus.Broadcast(QStringLiteral("x1"), nullptr, QStringLiteral("X"));
             bus.Broadcast(QStringLiteral("y"), nullptr, QStringLiteral("Y"));
             // x2 takes over the place that x1 held in the queue instead of joining at the end,
             // which is why it comes out before y.
             bus.Broadcast(QStringLiteral("x2"), nullptr, QStringLiteral("X"));
         },
         {"a:x2", "b:x2", "a:y", "b:y"}},
        {"a session list registered first hears after the others", true,
         [](Broadcaster& bus, Recorder*, Recorder*) { bus.Broadcast(QStringLiteral("v"), nullptr, QStringLiteral("K")); },
         {"b:v", "a:v"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        // These three hide the fixture's members of the same names, so no listener or waiting post
        // passes from row to row. The log is still the fixture's and has to be cleared by hand.
        auto bus = std::make_shared<Broadcaster>();
        auto a = std::make_shared<Recorder>("a", row.aIsSessionList, &log);
        auto b = std::make_shared<Recorder>("b", false, &log);
        bus->Register(a);
        bus->Register(b);
        bus->Register(a);  // registering twice changes nothing
        row.post(*bus, a.get(), b.get());
        // The wait ends at the expected size or beyond it, so a surplus entry does not stall it;
        // the exact comparison after settle then exposes the surplus.
        EXPECT_TRUE(waitUntil([&] { return log.size() >= row.expected.size(); }));
        settle();
        EXPECT_EQ(log, row.expected);
    }
}

TEST_F(BroadcasterTest, ListenersThatDeregisterOrRegisterDuringADelivery) {
    auto c = std::make_shared<Recorder>("c", false, &log);
    auto late = std::make_shared<Recorder>("late", false, &log);
    bus->Register(a);
    bus->Register(b);
    bus->Register(c);
    // a is first in the pass, so all three changes happen while b and c are still to be served.
    a->onReceive = [&](const QVariant&) {
        bus->DeRegister(a.get());  // itself
        bus->DeRegister(b.get());  // a listener still to come in this pass
        bus->Register(late);       // joins after this pass
    };
    bus->Broadcast(QStringLiteral("1"), nullptr, QStringLiteral("K"));
    EXPECT_TRUE(waitUntil([&] { return c->got.size() == 1; }));
    settle();
    // b was registered when the pass began but had left before its turn, and late joined only
    // after the pass had started, so neither of them hears 1.
    EXPECT_EQ(log, (QStringList{"a:1", "c:1"}));

    log.clear();
    bus->Broadcast(QStringLiteral("2"), nullptr, QStringLiteral("K"));
    EXPECT_TRUE(waitUntil([&] { return late->got.size() == 1; }));
    EXPECT_EQ(log, (QStringList{"c:2", "late:2"}));
    EXPECT_EQ(bus->MemberCount(), 2);
}

// The new post reuses the key whose older post is still on its way to b. Finishing the older
// delivery must not remove what now waits under S-1: b hears old, then new, and the queue ends up
// empty.
TEST_F(BroadcasterTest, ANewerPostMadeWhileTheOlderIsDeliveredIsNotLost) {
    bus->Register(a);
    bus->Register(b);
    bool posted = false;
    a->onReceive = [&](const QVariant& v) {
        if (v.toString() == "old" && !posted) {
            posted = true;
            bus->Broadcast(QStringLiteral("new"), nullptr, QStringLiteral("S-1"));
        }
    };
    bus->Broadcast(QStringLiteral("old"), nullptr, QStringLiteral("S-1"));
    EXPECT_TRUE(waitUntil([&] { return b->got.size() == 2; }));
    EXPECT_EQ(b->got, (QStringList{"old", "new"}));
    EXPECT_TRUE(bus->QueuedKeys().isEmpty());
}

TEST_F(BroadcasterTest, ADeliveryStepStartedByAListenerHandsEachPostAndDeletionOutOnce) {
    // Each row hooks listener a (once) and then posts; every listener must
    // hear each post and each deletion exactly once, whatever the nesting.
    const struct {
        const char* name;
        // The hook is stored in the recorder it refers to, so it captures plain references. A
        // shared_ptr to that recorder would keep it alive through itself.
        std::function<void(Broadcaster&, Recorder& a, Recorder& b)> hook;
        std::function<void(Broadcaster&)> post;
        QStringList aGot, aDeleted, bGot, bDeleted;
    } rows[] = {
        {"a deletion posted on the main thread while a waiting post is delivered",
         [](Broadcaster& bus, Recorder& a, Recorder&) {
             a.onReceive = [&bus, &a](const QVariant& v) {
                 if (v.toString() == "p1") {
                     // Clearing the member makes the hook act once. The recorder is running a
                     // copy, so the captured bus and a stay valid for the next statement.
                     a.onReceive = nullptr;
                     // On the main thread a deletion runs a delivery step at once, and waiting
                     // posts go out ahead of deletions. So p2 and then d are delivered inside p1's
                     // delivery, before b has heard p1.
                     bus.BroadcastDelete(QStringLiteral("d"));
                 }
             };
         },
         [](Broadcaster& bus) {
             bus.Broadcast(QStringLiteral("p1"), nullptr, QStringLiteral("K1"));
             bus.Broadcast(QStringLiteral("p2"), nullptr, QStringLiteral("K2"));
         },
         {"p1", "p2"}, {"d"}, {"p1", "p2"}, {"d"}},
        {"an immediate post while a waiting post is delivered",
         [](Broadcaster& bus, Recorder& a, Recorder&) {
             a.onReceive = [&bus, &a](const QVariant& v) {
                 if (v.toString() == "p1") {
                     a.onReceive = nullptr;
                     // Delivered to both listeners before it returns, so b hears now ahead of p1,
                     // although p1 was posted first.
                     bus.BroadcastNow(QStringLiteral("now"), nullptr);
                 }
             };
         },
         [](Broadcaster& bus) {
             bus.Broadcast(QStringLiteral("p1"), nullptr, QStringLiteral("K1"));
             bus.Broadcast(QStringLiteral("p2"), nullptr, QStringLiteral("K2"));
         },
         {"now", "p1", "p2"}, {}, {"now", "p1", "p2"}, {}},
        {"a deletion posted while a deletion is delivered",
         [](Broadcaster& bus, Recorder& a, Recorder&) {
             a.onDelete = [&bus, &a](const QVariant&) {
                 // This hook does not look at the value, so it must be cleared before posting: d2
                 // is delivered to a as well and would otherwise post another d2 without end.
                 a.onDelete = nullptr;
                 bus.BroadcastDelete(QStringLiteral("d2"));
             };
         },
         [](Broadcaster& bus) { bus.BroadcastDelete(QStringLiteral("d1")); },
         {}, {"d1", "d2"}, {}, {"d1", "d2"}},
        {"a listener removed before a nested immediate post is not called in the outer pass",
         [](Broadcaster& bus, Recorder& a, Recorder& b) {
             a.onReceive = [&bus, &a, &b](const QVariant&) {
                 a.onReceive = nullptr;
                 bus.DeRegister(&b);
                 // Nobody hears inner, since a is its sender and b has left. The point is that
                 // this complete nested pass must not make the outer one forget b's removal,
                 // because b's turn in the outer pass is still to come.
                 bus.BroadcastNow(QStringLiteral("inner"), &a);
             };
         },
         [](Broadcaster& bus) { bus.BroadcastNow(QStringLiteral("x"), nullptr); },
         {"x"}, {}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto bus = std::make_shared<Broadcaster>();
        auto a = std::make_shared<Recorder>("a");
        auto b = std::make_shared<Recorder>("b");
        bus->Register(a);
        bus->Register(b);
        row.hook(*bus, *a, *b);
        row.post(*bus);
        // The sum over the four lists, 2 + 1 + 2 + 1 = 6 for the first row, tells when enough was
        // heard. The queues must be empty as well, so that a total reached through a duplicate
        // does not end the wait while something is still queued.
        const qsizetype expected =
            row.aGot.size() + row.aDeleted.size() + row.bGot.size() + row.bDeleted.size();
        ASSERT_TRUE(waitUntil([&] {
            return bus->QueuedKeys().isEmpty() && bus->QueuedDeletionCount() == 0 &&
                   a->got.size() + a->deleted.size() + b->got.size() + b->deleted.size() >= expected;
        }, 10000));
        // Nesting changes the order in which values arrive, and these rows are about how often
        // each is heard, so both sides are compared in alphabetical order.
        for (QStringList* heard : {&a->got, &a->deleted, &b->got, &b->deleted})
            heard->sort();
        EXPECT_EQ(a->got, row.aGot);
        EXPECT_EQ(a->deleted, row.aDeleted);
        EXPECT_EQ(b->got, row.bGot);
        EXPECT_EQ(b->deleted, row.bDeleted);
    }
}

TEST_F(BroadcasterTest, NothingIsQueuedOrDeliveredWhileQuitting) {
    bus->Register(a);
    // Posted before the quit, so that one post is already in the queue when the flag is set and
    // the later delivery step has something to drop.
    bus->Broadcast(QStringLiteral("waiting"), nullptr, QStringLiteral("K"));
    app.SetQuiting();
    // The answer is true although nobody ever hears this post, so the result of Broadcast does not
    // tell whether a value will be delivered.
    EXPECT_TRUE(bus->Broadcast(QStringLiteral("late"), nullptr, QStringLiteral("L")));
    EXPECT_FALSE(bus->BroadcastNow(QStringLiteral("now"), nullptr));
    // Outside a quit this call would deliver on the main thread before returning.
    bus->BroadcastDelete(QStringLiteral("gone"));
    settle(200);
    EXPECT_TRUE(a->got.isEmpty());
    EXPECT_TRUE(a->deleted.isEmpty());
    EXPECT_TRUE(bus->QueuedKeys().isEmpty()) << "the delivery step only empties the queues";
    EXPECT_EQ(bus->QueuedDeletionCount(), 0);
}

TEST_F(BroadcasterTest, AQuitDuringAPassStopsBeforeTheNextListener) {
    bus->Register(a);
    bus->Register(b);
    // a is served first, so b is the listener whose turn comes after the flag has been set.
    a->onReceive = [&](const QVariant&) { app.SetQuiting(); };
    bus->Broadcast(QStringLiteral("v"), nullptr, QStringLiteral("K"));
    EXPECT_TRUE(waitUntil([&] { return a->got.size() == 1; }));
    settle();
    EXPECT_TRUE(b->got.isEmpty());
}

TEST_F(BroadcasterTest, BroadcastNowAnswersOnTheMainThreadAndIsDivertedFromAWorker) {
    bus->Register(a);
    bus->Register(b);
    EXPECT_FALSE(bus->BroadcastNow(QStringLiteral("now"), nullptr)) << "nobody answered true";
    EXPECT_EQ(log, (QStringList{"a:now", "b:now"})) << "delivered before returning";
    // One true answer is enough: a still answers false, b answers true, and the call returns true.
    b->answer = true;
    EXPECT_TRUE(bus->BroadcastNow(QStringLiteral("again"), nullptr));

    log.clear();
    LogCapture logs;
    bool answer = false;
    // The main thread handles no events until join returns. The empty log afterwards shows that
    // the diverted call neither delivered on the worker nor waited for the delivery: its true was
    // given before a listener had heard the value.
    std::thread worker([&] { answer = bus->BroadcastNow(QStringLiteral("from worker"), nullptr); });
    worker.join();
    EXPECT_TRUE(answer);
    EXPECT_TRUE(log.isEmpty()) << "nothing reaches a listener on the worker";
    EXPECT_TRUE(waitUntil([&] { return log.size() == 2; }));
    EXPECT_TRUE(a->allOnMain && b->allOnMain);
    EXPECT_TRUE(logs.msgs().contains("BroadcastNow called from a thread. Diverted. "));
}

TEST_F(BroadcasterTest, DeletionsComeAfterTheWaitingPosts) {
    bus->Register(a);
    bus->Broadcast(QStringLiteral("p1"), nullptr, QStringLiteral("K1"));
    bus->Broadcast(QStringLiteral("p2"), nullptr, QStringLiteral("K2"));
    // No events were handled since the two posts, so both are still waiting when this call runs a
    // step of its own. That step hands out p1 and p2 first and the deletion last.
    bus->BroadcastDelete(QStringLiteral("d"));
    EXPECT_EQ(log, (QStringList{"a:p1", "a:p2", "a:deleted d"})) << "on the main thread, at once";

    log.clear();
    // From a worker the same call only queues, and the deletion is heard once the main thread
    // handles events again.
    std::thread worker([&] { bus->BroadcastDelete(QStringLiteral("w")); });
    worker.join();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return log.size() == 1; }));
    EXPECT_EQ(log, QStringList{"a:deleted w"});
}

TEST_F(BroadcasterTest, AFrozenBusHoldsDeliveriesBackUntilThawed) {
    LogCapture logs;
    bus->Register(a);
    bus->Freeze(true);
    bus->Broadcast(QStringLiteral("held"), nullptr, QStringLiteral("K"));
    // Long enough for a delivery step to come due while the bus is frozen. It must leave the post
    // queued and log that it was delayed.
    settle(250);
    EXPECT_TRUE(a->got.isEmpty());
    EXPECT_TRUE(logs.msgs().contains("Broadcaster frozen. Delayed."));

    // With true the step runs at once, freeze or not. The bus stays frozen afterwards, as the next
    // post shows by being held back too.
    bus->ProcessQueue(true);
    EXPECT_EQ(a->got, QStringList{"held"}) << "an immediate step ignores the freeze";

    bus->Broadcast(QStringLiteral("after"), nullptr, QStringLiteral("K"));
    settle(150);
    EXPECT_EQ(a->got.size(), 1);
    // No post follows the thaw, so the wait depends on a delivery step that was asked for while
    // the bus was still frozen.
    bus->Freeze(false);
    EXPECT_TRUE(waitUntil([&] { return a->got.size() == 2; }, 10000)) << "the retry delivers once thawed";
}

TEST_F(BroadcasterTest, AFailingListenerIsLoggedAndThePostGoesOutAgainAtTheNextStep) {
    LogCapture logs;
    bus->Register(a);
    bus->Register(b);
    int failures = 1;
    // Throws on the first call only: failures is 1 there and 0 or less on each later call.
    a->onReceive = [&](const QVariant&) {
        if (failures-- > 0)
            throw KeyNotFoundException("deliberate", 5);
    };
    bus->Broadcast(QStringLiteral("first"), nullptr, QStringLiteral("K1"));
    bus->Broadcast(QStringLiteral("second"), nullptr, QStringLiteral("K2"));
    // No listener finishes the first step, so the log entry is the sign that the step has run and
    // failed.
    EXPECT_TRUE(waitUntil([&] { return !logs.debugLog().isEmpty(); }));
    settle();
    EXPECT_TRUE(logs.debugLog()[0].startsWith("WARNING: Broadcaster.ProcessQueueInternal\n(5) Description: deliberate"));
    EXPECT_EQ(log, QStringList{"a:first"});
    EXPECT_EQ(bus->QueuedKeys(), (QStringList{"K1", "K2"})) << "the failed post and the rest stay queued";

    // The queued posts go out at the next step, and this post is what brings one about here.
    bus->Broadcast(QStringLiteral("third"), nullptr, QStringLiteral("K3"));
    EXPECT_TRUE(waitUntil([&] { return b->got.size() == 3; }));
    // A failed post starts over with the first listener, so a hears first twice while b, which was
    // never reached the first time, hears it once.
    EXPECT_EQ(log, (QStringList{"a:first", "a:first", "b:first", "a:second", "b:second", "a:third", "b:third"}));
}

TEST_F(BroadcasterTest, AListenerBackAfterDeregisteringMissesDeletionsUntilTheNextPostPass) {
    bus->Register(a);
    bus->DeRegister(a.get());
    // Registering again does not undo the removal that the bus remembers. While it is remembered
    // d1 passes a by; the pass for p reaches a and clears the memory of removals, so d2 is heard.
    bus->Register(a);
    bus->BroadcastDelete(QStringLiteral("d1"));
    EXPECT_TRUE(a->deleted.isEmpty());
    bus->BroadcastNow(QStringLiteral("p"), nullptr);
    bus->BroadcastDelete(QStringLiteral("d2"));
    EXPECT_EQ(a->got, QStringList{"p"});
    EXPECT_EQ(a->deleted, QStringList{"d2"});
}

// A list's rows come and go by the hundred on a session's bus, and the
// allocator hands a freed row's memory to the next one made: a listener that
// is made where a removed one lived is another listener and hears deletions.
TEST_F(BroadcasterTest, AListenerMadeWhereARemovedOneLivedHearsDeletions) {
    // Placing both recorders in this buffer fixes the address, so the test does not depend on what
    // the allocator happens to hand out.
    alignas(Recorder) unsigned char place[sizeof(Recorder)];
    const auto madeThere = [&place](const char* name) {
        // The deleter only runs the destructor, because the memory belongs to the buffer and must
        // not be freed.
        return std::shared_ptr<Recorder>(new (place) Recorder(name), [](Recorder* r) { r->~Recorder(); });
    };
    auto removed = madeThere("removed");
    bus->Register(removed);
    bus->Register(a);
    bus->DeRegister(removed.get());
    // The first recorder has to be gone before its memory is used again. If something still shared
    // ownership of it, its destructor would run later, over the new object.
    removed.reset();
    auto next = madeThere("next");
    ASSERT_EQ(static_cast<void*>(next.get()), static_cast<void*>(place));
    bus->Register(next);
    bus->BroadcastDelete(QStringLiteral("d"));
    EXPECT_EQ(next->deleted, QStringList{"d"});
    EXPECT_EQ(a->deleted, QStringList{"d"});
    // The fixture's bus outlives the buffer on this stack, so it must not keep a listener that
    // lives there.
    bus->DeRegister(next.get());
}

// An old session's bus hears no post for months while the windows rebuild
// their lists over it: the rows that left it and are gone are not kept.
TEST_F(BroadcasterTest, ListenersGoneAfterLeavingAreNotKeptUntilThePost) {
    bus->Register(a);
    // Each row is still alive when it leaves the bus and is destroyed at the end of its turn, so a
    // later call can find it gone and drop the record of it.
    for (int i = 0; i < 1000; ++i) {
        auto row = std::make_shared<Recorder>("row");
        bus->Register(row);
        bus->DeRegister(row.get());
    }
    // One entry may remain, for the last row: it was alive during the last DeRegister, and no
    // later call had the occasion to drop it.
    EXPECT_LE(bus->RecentlyRemovedCount(), 1);
    // One still alive stays known, so that a pass holding it skips it.
    auto kept = std::make_shared<Recorder>("kept");
    bus->Register(kept);
    bus->DeRegister(kept.get());
    bus->DeRegister(a.get());
    // Both kept and a are alive, so both count, while the record of the last destroyed row is gone
    // by now.
    EXPECT_EQ(bus->RecentlyRemovedCount(), 2);
    bus->Register(a);
    bus->BroadcastNow(QStringLiteral("p"), nullptr);
    EXPECT_EQ(bus->RecentlyRemovedCount(), 0);
    EXPECT_EQ(a->got, QStringList{"p"});
    EXPECT_TRUE(kept->got.isEmpty());
}

TEST_F(BroadcasterTest, EraseAllForgetsWaitingPostsButKeepsListeners) {
    bus->Register(a);
    bus->Broadcast(QStringLiteral("forgotten"), nullptr, QStringLiteral("K"));
    bus->EraseAll();
    settle();
    EXPECT_TRUE(a->got.isEmpty());
    // Uses the erased post's key again, to show that erasing leaves the key usable and the
    // listener registered.
    bus->Broadcast(QStringLiteral("kept"), nullptr, QStringLiteral("K"));
    EXPECT_TRUE(waitUntil([&] { return a->got == QStringList{"kept"}; }));
}

// C3: the owner forgets its data (the data file closes) from inside a
// delivery: what still waited is of records that are gone and reaches no
// one; the listeners stay for what comes after.
TEST_F(BroadcasterTest, AnEraseDuringADeliveryDropsWhatStillWaited) {
    const struct {
        const char* name;
        bool erasedByB;      // else by a
        bool newerPostFirst; // the eraser posts a newer "x" just before erasing
        QStringList expected;
    } rows[] = {
        {"the first listener erases", false, false, {"a:x", "b:x"}},
        {"the last listener erases", true, false, {"a:x", "b:x"}},
        {"a newer post made just before the erase", false, true, {"a:x", "b:x"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        auto bus = std::make_shared<Broadcaster>();
        auto a = std::make_shared<Recorder>("a", false, &log);
        auto b = std::make_shared<Recorder>("b", false, &log);
        bus->Register(a);
        bus->Register(b);
        Recorder* eraser = row.erasedByB ? b.get() : a.get();
        const bool newer = row.newerPostFirst;
        // The bus keeps its registered listeners alive and this hook is stored in one of them, so
        // a shared_ptr to the bus would close a ring of owners that never lets go. Hence the plain
        // pointers.
        eraser->onReceive = [eraser, bus = bus.get(), newer](const QVariant& v) {
            if (v.toString() != QStringLiteral("x"))
                return;
            eraser->onReceive = nullptr;
            if (newer)
                bus->Broadcast(QStringLiteral("x again"), nullptr, QStringLiteral("X"));
            // The erase does not cut short the post being delivered: when a erases, b still hears
            // x. What waited behind it, y and z as well as x again, reaches nobody.
            bus->EraseAll();
        };
        bus->AddToQueue(QStringLiteral("x"), nullptr, QStringLiteral("X"));
        bus->AddToQueue(QStringLiteral("y"), nullptr, QStringLiteral("Y"));
        // Waits under an empty key, so the erase is also tested on a post that takes no part in
        // replacement by key.
        bus->AddToQueue(QStringLiteral("z"), nullptr, QString());
        bus->ProcessQueue(true);
        settle();
        EXPECT_EQ(log, row.expected);
        EXPECT_TRUE(bus->QueuedKeys().isEmpty());
        log.clear();
        // Posted under the key of the erased y: each listener must hear after exactly once and
        // nothing of the old value.
        bus->Broadcast(QStringLiteral("after"), nullptr, QStringLiteral("Y"));
        EXPECT_TRUE(waitUntil([&] { return log.size() >= 2; }));
        settle();
        EXPECT_EQ(log, (QStringList{"a:after", "b:after"}));
    }
}

TEST_F(BroadcasterTest, ALargeBacklogGoesOutInOrderEachPostOnce) {
    // 5,000 waiting posts (every seventh key posted twice, keeping its place)
    // and 100 deletions, delivered by ProcessQueue while listener a does
    // something to the bus; b's hearing must be exactly the expected order.
    constexpr int kPosts = 5000;
    constexpr int kDeletions = 100;
    // The text a key ends up with: value(7) is v7-newer, because key 7 is posted twice, and
    // value(8) is plain v8.
    const auto value = [](int i) { return QStringLiteral("v%1").arg(i) + (i % 7 == 0 ? "-newer" : ""); };
    QStringList inOrder, deletions;
    for (int i = 0; i < kPosts; ++i)
        inOrder << value(i);
    for (int i = 0; i < kDeletions; ++i)
        deletions << QStringLiteral("d%1").arg(i);
    const struct {
        const char* name;
        std::function<void(Broadcaster&, Recorder& a)> hook;
        // How many times ProcessQueue runs. Rows that leave something queued after the first step
        // need 2.
        int steps;
        QStringList bGot, bDeleted;
    } rows[] = {
        {"one step", [](Broadcaster&, Recorder&) {}, 1, inOrder, deletions},
        {"a nested step started while the first post is delivered hands out the rest first",
         [](Broadcaster& bus, Recorder& a) {
             a.onReceive = [&bus, &a](const QVariant&) {
                 a.onReceive = nullptr;
                 // Runs a nested step while v0-newer has reached only a. That step hands v1 to
                 // v4999 to both listeners, then the 100 deletions and this one, and only then
                 // does b get v0-newer, which is why the expected list ends with it.
                 bus.BroadcastDelete(QStringLiteral("nested"));
             };
         },
         1, inOrder.mid(1) + inOrder.mid(0, 1), deletions + QStringList{"nested"}},
        {"newer posts made under keys being delivered wait for the next step, in key order",
         [](Broadcaster& bus, Recorder& a) {
             a.onReceive = [&bus](const QVariant& v) {
                 // Takes the number out of the text: v0-newer gives 0 and v1000 gives 1000.
                 const int i = v.toString().mid(1).section('-', 0, 0).toInt();
                 // Picks 0, 1000, 2000, 3000 and 4000. The check for again keeps the second step,
                 // which delivers the new posts, from queueing yet another round.
                 if (i % 1000 == 0 && !v.toString().endsWith("again"))
                     bus.AddToQueue(v.toString() + "-again", nullptr, QStringLiteral("K%1").arg(i));
             };
         },
         2,
         [&] {
             QStringList all = inOrder;
             for (int i = 0; i < kPosts; i += 1000)
                 all << value(i) + "-again";
             return all;
         }(),
         deletions},
        {"a listener's error ends the step; the next one goes on from the failed post",
         [](Broadcaster&, Recorder& a) {
             a.onReceive = [&a](const QVariant& v) {
                 // 2500 is not a multiple of 7, so this key keeps its plain text. a throws before
                 // b is served, and the next step offers the post to both again, so b still hears
                 // it exactly once.
                 if (v.toString() == QStringLiteral("v2500")) {
                     a.onReceive = nullptr;
                     throw KeyNotFoundException("deliberate", 5);
                 }
             };
         },
         2, inOrder, deletions},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture logs;
        auto bus = std::make_shared<Broadcaster>();
        auto a = std::make_shared<Recorder>("a");
        auto b = std::make_shared<Recorder>("b");
        bus->Register(a);
        bus->Register(b);
        for (int i = 0; i < kPosts; ++i)
            bus->AddToQueue(QStringLiteral("v%1").arg(i), nullptr, QStringLiteral("K%1").arg(i));
        // Replaces every seventh value, 715 in all, once the whole backlog is waiting, so a
        // replaced post that lost its place would come out behind v4999.
        for (int i = 0; i < kPosts; i += 7)
            bus->AddToQueue(value(i), nullptr, QStringLiteral("K%1").arg(i));
        {
            // Deletions from a worker queue without being delivered at once.
            std::thread worker([&] {
                for (const QString& d : deletions)
                    bus->BroadcastDelete(d);
            });
            worker.join();
        }
        row.hook(*bus, *a);
        for (int step = 0; step < row.steps; ++step)
            bus->ProcessQueue(true);
        // Only b is compared, since a may hear a post again after its own error.
        EXPECT_EQ(b->got, row.bGot);
        EXPECT_EQ(b->deleted, row.bDeleted);
        EXPECT_TRUE(bus->QueuedKeys().isEmpty());
        EXPECT_EQ(bus->QueuedDeletionCount(), 0);
    }
}

// A bulk edit or a sync posts one change per record, each on the record's own
// bus, before the first delivery: the work of one more post must not depend
// on how many deliveries already wait, wherever the bus's own stands among
// them (the newest is the one a search in order reaches last).
TEST_F(BroadcasterTest, APostCostsTheSameWhateverNumberOfDeliveriesWait) {
    struct Cost {
        // Each number is how many waiting calls CallLater examined for one post: again on the bus
        // that asked first, again on the one that asked last, and on a bus with nothing queued.
        int64_t repeatedFirst, repeatedLast, fresh;
    };
    const auto costWith = [](int waiting) {
        std::vector<std::shared_ptr<Broadcaster>> buses;
        for (int i = 0; i < waiting; ++i) {
            buses.push_back(std::make_shared<Broadcaster>());
            // Each bus asks for a delivery of its own, so this loop leaves as many calls waiting
            // as there are buses.
            buses.back()->Broadcast(i, nullptr, QStringLiteral("record"));
        }
        // The counter keeps running, so the work of one post is the difference around it.
        const auto workOf = [](const std::function<void()>& post) {
            const int64_t before = CallLater::ExaminedCount();
            post();
            return CallLater::ExaminedCount() - before;
        };
        auto fresh = std::make_shared<Broadcaster>();
        // Values in braces are computed from left to right, so the three posts are made and
        // measured in the order of the fields.
        const Cost cost{
            workOf([&] { buses.front()->Broadcast(-1, nullptr, QStringLiteral("record")); }),
            workOf([&] { buses.back()->Broadcast(-1, nullptr, QStringLiteral("record")); }),
            workOf([&] { fresh->Broadcast(-1, nullptr, QStringLiteral("record")); }),
        };
        // The repeated posts add no call, because their buses already have one waiting; only the
        // fresh bus adds one. With 10 buses that makes 11.
        EXPECT_EQ(CallLater::WaitingCount(), waiting + 1);
        EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 5000));
        for (const auto& bus : buses)
            EXPECT_TRUE(bus->QueuedKeys().isEmpty());
        return cost;
    };
    const Cost few = costWith(10);
    const Cost many = costWith(10000);
    EXPECT_EQ(many.repeatedFirst, few.repeatedFirst);
    EXPECT_EQ(many.repeatedLast, few.repeatedLast);
    EXPECT_EQ(many.fresh, few.fresh);
    EXPECT_LE(many.repeatedLast, 1) << "a waiting delivery is found, not searched for";
}

// 10,000 records changed three times each, as a category's new rate applied
// to all its sessions: each posts on its own bus and on one bus shared by
// all (the change keeper's), under its UID. The windows are refreshed once
// in place of the ordinary deferred calls, and every listener hears each
// record once, with its last value.
TEST_F(BroadcasterTest, ABurstOfChangesRefreshesTheWindowsOnceAndReachesEachListenerOncePerRecord) {
    constexpr int kRecords = 10000;
    File::FileLoaded = true;  // windows are refreshed only with a data file open
    QSignalSpy refreshes(&app, &App::allWindowsUpdateRequested);
    auto shared = std::make_shared<Broadcaster>();
    QHash<int, int> sharedHeard;
    // The bus is the only owner of this listener once Register returns; the test keeps no
    // reference to it.
    shared->Register(std::make_shared<FunctionListener>([&](const QVariant& v) {
        ++sharedHeard[v.toInt()];
        return true;
    }));
    std::vector<std::shared_ptr<Broadcaster>> own;
    // Sized in advance, since the listeners write to its elements by index for as long as the
    // buses live.
    std::vector<QList<int>> ownHeard(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        own.push_back(std::make_shared<Broadcaster>());
        own.back()->Register(std::make_shared<FunctionListener>([&ownHeard, i](const QVariant& v) {
            ownHeard[size_t(i)] << v.toInt();
            return true;
        }));
    }
    // A whole round passes over all records before the next begins, so a record's second change
    // comes while deliveries for all the others already wait.
    for (int round = 1; round <= 3; ++round)
        for (int i = 0; i < kRecords; ++i) {
            const QString uid = QStringLiteral("UID%1").arg(i);
            // Record and round can both be read from the value: record 7 posts 71, 72 and 73, and
            // only 73 should be heard.
            own[size_t(i)]->Broadcast(i * 10 + round, nullptr, uid);
            shared->Broadcast(i * 10 + round, nullptr, uid);
        }
    EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
    settle(120);
    // Reset ahead of the assertions: ASSERT_EQ leaves the test at once, and the flag would then
    // stay set for the tests that follow.
    File::FileLoaded = false;
    EXPECT_EQ(refreshes.count(), 1);
    // The hash is keyed by value, not by record, so one outdated value reaching the shared
    // listener would already make it larger than the number of records.
    ASSERT_EQ(sharedHeard.size(), kRecords);
    int wrong = 0;
    for (int i = 0; i < kRecords; ++i) {
        if (sharedHeard.value(i * 10 + 3) != 1 || ownHeard[size_t(i)] != QList<int>{i * 10 + 3})
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "records not heard exactly once with their last value";
}

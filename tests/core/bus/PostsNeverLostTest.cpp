// Every post on a bus reaches its listeners: collapsed when one thing changes
// in a burst, but never dropped, whether it is made while its own key is being
// delivered, waits behind a listener that failed, waits while the bus is
// frozen, waits among a pile of other deferred calls, or comes from worker
// threads. While the program quits nothing goes out.
#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <QThread>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// What a listener received, in order: "value" for posts, "-value" for
// deletions, and the thread it was called on.
struct Heard {
    QStringList values;
    bool offMainThread = false;
};

std::shared_ptr<FunctionListener> listenerInto(Heard& heard) {
    return std::make_shared<FunctionListener>(
        [&heard](const QVariant& v) {
            heard.values << v.toString();
            heard.offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            return true;
        },
        [&heard](const QVariant& v) { heard.values << QStringLiteral("-") + v.toString(); });
}

class PostsNeverLost : public ::testing::Test {
protected:
    App app;
    std::shared_ptr<Broadcaster> bus = std::make_shared<Broadcaster>();
};

// B1, B2
TEST_F(PostsNeverLost, BurstsCollapseByKeyAndEmptyKeysAllArrive) {
    Heard a, b;
    const auto la = listenerInto(a), lb = listenerInto(b);
    bus->Register(la);
    bus->Register(lb);
    bus->Broadcast(QStringLiteral("v1"), la.get(), QStringLiteral("k"));
    bus->Broadcast(QStringLiteral("v2"), lb.get(), QStringLiteral("k"));
    bus->Broadcast(QStringLiteral("e1"), nullptr, QString());
    bus->Broadcast(QStringLiteral("e2"), nullptr, QString());
    EXPECT_TRUE(waitUntil([&] { return a.values.size() == 3; }));
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(a.values.join(u','), QStringLiteral("v2,e1,e2"));
    EXPECT_EQ(b.values.join(u','), QStringLiteral("e1,e2"));
}

// B3: a change posted while the older change of the same thing is being
// delivered reaches everyone after it.
TEST_F(PostsNeverLost, APostMadeWhileItsKeyIsDeliveredGoesOutNext) {
    Heard second;
    bool posted = false;
    const auto first = std::make_shared<FunctionListener>([&](const QVariant& v) {
        if (v.toString() == QStringLiteral("v1") && !posted) {
            posted = true;
            bus->Broadcast(QStringLiteral("v2"), nullptr, QStringLiteral("k"));
        }
        return true;
    });
    bus->Register(first);
    bus->Register(listenerInto(second));
    bus->Broadcast(QStringLiteral("v1"), nullptr, QStringLiteral("k"));
    EXPECT_TRUE(waitUntil([&] { return second.values.size() >= 2; }));
    EXPECT_EQ(second.values.join(u','), QStringLiteral("v1,v2"));
}

// B4: posts left waiting by a listener's error go out without another post
// to carry them.
TEST_F(PostsNeverLost, PostsBehindAFailedListenerStillArrive) {
    Heard heard;
    bool failed = false;
    const auto failing = std::make_shared<FunctionListener>([&](const QVariant&) -> bool {
        if (!failed) {
            failed = true;
            throw std::runtime_error("listener failed");
        }
        return true;
    });
    bus->Register(failing);
    bus->Register(listenerInto(heard));
    bus->Broadcast(QStringLiteral("x"), nullptr, QStringLiteral("kx"));
    bus->Broadcast(QStringLiteral("y"), nullptr, QStringLiteral("ky"));
    EXPECT_TRUE(waitUntil([&] { return heard.values.size() >= 2; }, 3000)) << heard.values.join(u',').toStdString();
    QStringList sorted = heard.values;
    sorted.sort();
    EXPECT_EQ(sorted.join(u','), QStringLiteral("x,y"));
}

// B5
TEST_F(PostsNeverLost, ADeletionGoesOutAfterThePostsBeforeIt) {
    Heard heard;
    bus->Register(listenerInto(heard));
    bus->Broadcast(QStringLiteral("p"), nullptr, QStringLiteral("k"));
    bus->BroadcastDelete(QStringLiteral("d"));
    EXPECT_EQ(heard.values.join(u','), QStringLiteral("p,-d"));
}

// B6
TEST_F(PostsNeverLost, PostsFromWorkerThreadsArriveOnceOnTheMainThread) {
    Heard heard;
    bus->Register(listenerInto(heard));
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([this, t] {
            for (int i = 0; i < 250; ++i) {
                const QString v = QStringLiteral("%1-%2").arg(t).arg(i);
                bus->Broadcast(v, nullptr, v);
            }
        });
    for (auto& w : workers)
        w.join();
    EXPECT_TRUE(waitUntil([&] { return heard.values.size() >= 1000; }));
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(heard.values.size(), 1000);
    EXPECT_EQ(QSet<QString>(heard.values.begin(), heard.values.end()).size(), 1000);
    EXPECT_FALSE(heard.offMainThread);
}

// B7: a post held back while the bus is frozen goes out once it thaws.
TEST_F(PostsNeverLost, APostWaitingOnAFrozenBusGoesOutWhenItThaws) {
    Heard heard;
    bus->Register(listenerInto(heard));
    bus->Freeze(true);
    bus->Broadcast(QStringLiteral("f"), nullptr, QStringLiteral("k"));
    bus->ProcessQueue(false);
    waitUntil([] { return false; }, 400);
    EXPECT_TRUE(heard.values.isEmpty());
    bus->Freeze(false);
    EXPECT_TRUE(waitUntil([&] { return !heard.values.isEmpty(); }, 2000));
    EXPECT_EQ(heard.values.join(u','), QStringLiteral("f"));
}

// B8
TEST_F(PostsNeverLost, NothingGoesOutWhileTheProgramQuits) {
    Heard heard;
    bus->Register(listenerInto(heard));
    app.SetQuiting();
    EXPECT_TRUE(bus->Broadcast(QStringLiteral("q"), nullptr, QStringLiteral("k")));
    EXPECT_FALSE(bus->BroadcastNow(QStringLiteral("n"), nullptr));
    bus->BroadcastDelete(QStringLiteral("d"));
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(heard.values.isEmpty()) << heard.values.join(u',').toStdString();
}

struct Counter {
    int calls = 0;
    void call() { ++calls; }
};

// Q1, Q2: a pile of other deferred calls never holds back a bus's post.
TEST_F(PostsNeverLost, ABusPostSurvivesAPileOfDeferredCalls) {
    Heard heard;
    bus->Register(listenerInto(heard));
    std::vector<std::shared_ptr<Counter>> counters;
    for (int i = 0; i < 150; ++i) {
        counters.push_back(std::make_shared<Counter>());
        CallLater::CallMe(CallLater::MethodToCall::of(counters.back(), &Counter::call));
    }
    bus->Broadcast(QStringLiteral("change"), nullptr, QStringLiteral("k"));
    EXPECT_TRUE(waitUntil([&] { return !heard.values.isEmpty(); }));
    EXPECT_EQ(heard.values.join(u','), QStringLiteral("change"));

    // Q2
    const auto once = std::make_shared<Counter>();
    CallLater::CallMe(CallLater::MethodToCall::of(once, &Counter::call));
    CallLater::CallMe(CallLater::MethodToCall::of(once, &Counter::call));
    EXPECT_TRUE(waitUntil([&] { return once->calls > 0; }));
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(once->calls, 1);
}

}  // namespace

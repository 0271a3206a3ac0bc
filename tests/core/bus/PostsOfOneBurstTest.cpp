// What the listeners of one bus hear of a burst of posts: the newest value of
// each key once, in the place of the key's first post, the sender left out;
// a change made while a listener handles the one before is heard too; a
// deletion comes after what waited before it; a frozen bus keeps what waits.
#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

class Ear : public BroadcastListener {
public:
    Ear(QString name, QStringList* log, bool sessionList = false)
        : name(std::move(name)), log(log), sessionList(sessionList) {}
    bool ReceiveBC(const QVariant& value) override {
        *log << name + ":" + value.toString();
        if (const auto hook = onReceive)
            hook(value);
        return true;
    }
    void ReceiveBCDelete(const QVariant& value) override {
        if (failOnDeletionOf == value.toString())
            throw std::runtime_error("this deletion always fails here");
        *log << name + ":-" + value.toString();
    }
    bool IsSessionList() const override { return sessionList; }

    QString name;
    QStringList* log;
    bool sessionList;
    std::function<void(const QVariant&)> onReceive;
    QString failOnDeletionOf;
};

struct Post {
    const char* key;
    const char* value;
    int sender;  // 0 none, 1 the first ear, 2 the second
};

// C1
TEST(PostsOfOneBurst, EachKeyIsHeardOnceWithItsNewestValue) {
    const struct {
        const char* name;
        std::vector<Post> posts;
        QStringList heard;
    } cases[] = {
        {"one key twice, the second from b", {{"K", "v1", 1}, {"K", "v2", 2}}, {"a:v2"}},
        {"one key twice, the second from nobody", {{"K", "v1", 2}, {"K", "v2", 0}}, {"a:v2", "b:v2"}},
        {"empty keys never replace", {{"", "v1", 0}, {"", "v2", 0}}, {"a:v1", "b:v1", "a:v2", "b:v2"}},
        {"a replaced key keeps its place", {{"K1", "x", 0}, {"K2", "y", 0}, {"K1", "z", 0}},
         {"a:z", "b:z", "a:y", "b:y"}},
        {"a UID that looks like a fresh key", {{"temp", "x", 0}, {"", "y", 0}}, {"a:x", "b:x", "a:y", "b:y"}},
    };
    App app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        auto bus = std::make_shared<Broadcaster>();
        auto a = std::make_shared<Ear>("a", &log);
        auto b = std::make_shared<Ear>("b", &log);
        bus->Register(a);
        bus->Register(b);
        const BroadcastListener* senders[] = {nullptr, a.get(), b.get()};
        for (const Post& p : c.posts)
            bus->Broadcast(QString::fromLatin1(p.value), senders[p.sender], QString::fromLatin1(p.key));
        EXPECT_TRUE(log.isEmpty()) << "nothing before the poster returned";
        EXPECT_TRUE(waitUntil([&] { return log.size() >= c.heard.size(); }, 3000));
        waitUntil([] { return false; }, 120);
        EXPECT_EQ(log, c.heard);
        EXPECT_TRUE(bus->QueuedKeys().isEmpty());
    }
}

// C2: a listener (a list rounding the session it hears of) changes the
// record again while the older change is handed out: every listener hears
// the newer value as well, in a later step.
// C7: the session list hears after the store registered after it.
TEST(PostsOfOneBurst, AChangeMadeWhileTheOlderIsHandledIsHeardAfterIt) {
    App app;
    QStringList log;
    auto bus = std::make_shared<Broadcaster>();
    auto list = std::make_shared<Ear>("list", &log, true);
    auto store = std::make_shared<Ear>("store", &log);
    auto window = std::make_shared<Ear>("window", &log);
    bus->Register(list);
    bus->Register(store);
    bus->Register(window);
    store->onReceive = [&](const QVariant& v) {
        if (v.toString() == "S-1 edited")
            bus->Broadcast(QStringLiteral("S-1 rounded"), nullptr, QStringLiteral("S-1"));
    };
    bus->Broadcast(QStringLiteral("S-1 edited"), nullptr, QStringLiteral("S-1"));
    EXPECT_TRUE(waitUntil([&] { return log.size() >= 6; }, 3000));
    waitUntil([] { return false; }, 120);
    EXPECT_EQ(log, (QStringList{"store:S-1 edited", "window:S-1 edited", "list:S-1 edited", "store:S-1 rounded",
                                "window:S-1 rounded", "list:S-1 rounded"}));
}

// C6: a deletion on the main thread goes out at once, after the posts that
// waited before it; a deleted listener of that pass hears nothing more.
TEST(PostsOfOneBurst, ADeletionComesAtOnceAfterWhatWaited) {
    App app;
    QStringList log;
    auto bus = std::make_shared<Broadcaster>();
    auto a = std::make_shared<Ear>("a", &log);
    auto b = std::make_shared<Ear>("b", &log);
    bus->Register(a);
    bus->Register(b);
    a->onReceive = [&](const QVariant& v) {
        if (v.toString() == "P1")
            bus->DeRegister(b.get());
    };
    bus->Broadcast(QStringLiteral("P1"), nullptr, QStringLiteral("P1"));
    bus->Broadcast(QStringLiteral("P2"), nullptr, QStringLiteral("P2"));
    bus->BroadcastDelete(QStringLiteral("D"));
    EXPECT_EQ(log, (QStringList{"a:P1", "a:P2", "a:-D"})) << "b left during the first pass";
    waitUntil([] { return false; }, 120);
    EXPECT_EQ(log.size(), 3) << "nothing delivered twice";
}

// C5: a bus frozen while its delivery was asked for through a wait timer
// keeps the post, and hands it out once thawed, with no further post to
// carry it.
TEST(PostsOfOneBurst, APostThatMetAFrozenBusArrivesOnceThawed) {
    App app;
    QStringList log;
    LogCapture capture;
    auto bus = std::make_shared<Broadcaster>();
    auto a = std::make_shared<Ear>("a", &log);
    bus->Register(a);
    bus->Freeze(true);
    bus->AddToQueue(QStringLiteral("row"), nullptr, QString());
    bus->ProcessQueue(false);
    EXPECT_TRUE(waitUntil([&] { return capture.msgs().contains("Broadcaster frozen. Delayed."); }, 3000));
    waitUntil([] { return false; }, 250);
    EXPECT_TRUE(log.isEmpty()) << "held back while frozen";
    bus->Freeze(false);
    EXPECT_TRUE(waitUntil([&] { return !log.isEmpty(); }, 3000)) << "stranded on the thawed bus";
    EXPECT_EQ(log, QStringList{"a:row"});
}

// C3 for deletions: a listener that fails on one deletion every time holds
// back no other deletion; the one it fails on still waits.
TEST(PostsOfOneBurst, ADeletionAListenerAlwaysFailsOnHoldsBackNoOther) {
    App app;
    QStringList log;
    auto bus = std::make_shared<Broadcaster>();
    auto a = std::make_shared<Ear>("a", &log);
    auto b = std::make_shared<Ear>("b", &log);
    bus->Register(a);
    bus->Register(b);
    b->failOnDeletionOf = QStringLiteral("S-bad");
    bus->BroadcastDelete(QStringLiteral("S-bad"));
    bus->BroadcastDelete(QStringLiteral("S-good"));
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("b:-S-good")); }, 4000))
        << log.join(u',').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("a:-S-good")), 1);
    EXPECT_EQ(bus->QueuedDeletionCount(), 1) << "the failing one still waits";
    bus->EraseAll();
}

}  // namespace

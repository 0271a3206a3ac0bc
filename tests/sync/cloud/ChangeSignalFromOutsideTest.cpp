// What the team change signal takes from outside: the server's timer settings
// far out of range give timers that still run and limits that still hold;
// status objects with line ends, long texts, markup or characters outside the
// BMP are compared and kept as they are; keys and values with "+", "%" and
// such characters go to the object store and come back.
#include "tests/sync/cloud/ChangeWatcherFixture.h"

#include <limits>
#include <thread>

using standins::ObjectStore;
using watcher::FakeController;
using watcher::World;
using watcher::settle;

namespace {

// A timer's period is an int of milliseconds, so a setting of 3000000 seconds (3,000,000,000 ms)
// has to stop at this value, 2,147,483,647.
constexpr int kLongestTimerMs = std::numeric_limits<int>::max();
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();

class ChangeSignalFromOutside : public ::testing::Test {
protected:
    // The store starts first because the watcher and the direct client both need its endpoint. If
    // it fails to start, the assertion leaves SetUp with no watcher made.
    void SetUp() override {
        QString why;
        ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
        S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QString(ObjectStore::kSecret); });
        controller = std::make_shared<FakeController>();
        fresh();
        direct = std::make_unique<S3>(ObjectStore::kAccessKey, "x", "us-east-1", store.endpoint, ObjectStore::kBucket);
    }
    // The watcher is null here when SetUp stopped early. The secret source is set on the S3 class
    // and not on a client, so it is cleared lest the next test inherit it.
    void TearDown() override {
        if (w)
            w->Shutdown();
        S3::SetSecretSource({});
    }
    // Gives a row a new watcher and zeroed counts. The store's objects, the controller's
    // properties, the clock and the preference carry over from the row before, so a row sets
    // whichever of them it depends on.
    void fresh() {
        if (w)
            w->Shutdown();
        controller->syncNows = 0;
        world.spinners = 0;
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
    }
    // Joining the thread ends the read, but the sync request and the preference write it queued
    // for the main thread arrive only in settle(), so results are checked after both.
    void readOffMain() {
        std::thread([this] { w->ReadFromAWS(); }).join();
        settle();
    }
    // The path of the last request the store saw.
    QString lastTarget() const {
        const QStringList lines = store.requests();
        // Field 1 between the spaces is the path: "PUT /bwsync/1042/status.txt" gives
        // "/bwsync/1042/status.txt", still percent-encoded as it was sent.
        return lines.isEmpty() ? QString() : lines.last().section(QLatin1Char(' '), 1, 1);
    }
    // Runs f on a thread of its own and hands back its result. The result type must be
    // default-constructible, and reading it after join() needs no lock.
    template <typename F>
    auto offMain(F f) {
        decltype(f()) out{};
        std::thread([&] { out = f(); }).join();
        return out;
    }

    // Members are destroyed from the last to the first, so the watcher goes before the world its
    // hooks point into and before the store it talks to.
    ObjectStore store;
    World world;
    std::shared_ptr<FakeController> controller;
    std::unique_ptr<CloudChangeWatcher> w;
    std::unique_ptr<S3> direct;
};

TEST_F(ChangeSignalFromOutside, TimerSettingsOutOfRange) {
    struct Row {
        const char* name;
        const char* read;
        const char* back;
        const char* team;
        const char* inactive;
        // The two timer periods are expected in milliseconds, the other two values in whole
        // seconds.
        int readMs;
        int64_t backAfter;
        int teamMs;
        int64_t inactiveSecs;
    };
    // Fractions of a second are dropped before the conversion: D5's 2147483.648 becomes 2147483 s,
    // or 2147483000 ms, which still fits an int. With no absence threshold (D1 to D5) the watcher
    // keeps 240, 10000 and 3600. Once a threshold is accepted the later settings count too, and
    // D9's negative frequency ends at the minimum of 5.
    const Row rows[] = {
        {"D1 a read period past what a timer holds", "3000000", nullptr, nullptr, nullptr, kLongestTimerMs, 240, 10000,
         3600},
        {"D2 a huge read period", "1e30", nullptr, nullptr, nullptr, kLongestTimerMs, 240, 10000, 3600},
        {"D3 not a number", "nan", nullptr, nullptr, nullptr, 15000, 240, 10000, 3600},
        {"D3 infinite", "inf", nullptr, nullptr, nullptr, 15000, 240, 10000, 3600},
        {"D4 a huge negative", "-1e30", nullptr, nullptr, nullptr, 15000, 240, 10000, 3600},
        {"D5 the largest period that fits", "2147483.648", nullptr, nullptr, nullptr, 2147483000, 240, 10000, 3600},
        {"D6 a huge team period", "20", "300", "1e30", "900", 20000, 300, kLongestTimerMs, 900},
        {"D7 a huge absence threshold", "20", "1e30", "12", "900", 20000, kLargest, 12000, 900},
        {"D8 a huge inactive frequency", "20", "300", "12", "1e30", 20000, 300, 12000, kLargest},
        {"D9 a huge negative inactive frequency", "20", "300", "12", "-1e30", 20000, 300, 12000, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        // All four are set for each row, since the controller outlives the watcher. A nullptr
        // becomes a null string, which removes the property left by the row before.
        controller->setProperty("k_AWS_Read_Frequency_Secs", r.read);
        controller->setProperty("k_AWS_Read_When_Back_After_Away_Secs", r.back);
        controller->setProperty("k_AWS_Write_Frequency_Team_Secs", r.team);
        controller->setProperty("k_AWS_Read_Frequency_Inactive_Secs", r.inactive);
        w->SetTimerFrequency();
        settle();
        EXPECT_EQ(w->ReadTimer()->interval(), r.readMs);
        EXPECT_EQ(w->ReadWhenBackAfterAwayForThisLong(), r.backAfter);
        EXPECT_EQ(w->TeamWriteTimer()->interval(), r.teamMs);
        EXPECT_EQ(w->ReadFrequencyInactive(), r.inactiveSecs);
    }
}

// Cases D10-D11: the user's object is missing, so every read fails.
TEST_F(ChangeSignalFromOutside, AHugeFailureLimitIsNeverPassed) {
    // The limit is about five times this setting (10.9 gives 54 s). 2e18 fits in 64 bits by
    // itself, but five times it, 1e19, is past the largest value of about 9.2e18, so it tests the
    // product, while 1e30 is too large from the start.
    for (const char* frequency : {"1e30", "2e18"}) {
        SCOPED_TRACE(frequency);
        fresh();
        controller->setProperty("k_Sync_Frequency_Secs", frequency);
        // A sync is forced only after more than three failures, so the fourth and fifth reads are
        // the ones that could do it, by then 40 and 50 days of the test's clock after the start.
        for (int read = 0; read < 5; ++read) {
            world.advance(10 * 86400);
            readOffMain();
        }
        EXPECT_EQ(w->HowManyTimesFailedToContactAWS(), 5);
        EXPECT_EQ(controller->syncNows, 0);
    }
}

TEST_F(ChangeSignalFromOutside, StatusObjectsAreComparedAndKeptAsTheyAre) {
    const QString rocket = QString::fromUtf8("\U0001F680");
    struct Row {
        const char* name;
        QString stored;    // what the object holds
        QString expected;  // the value kept (the preference)
        int syncs;
        int spinners;
    };
    // Each row is compared with the kept "500,p". C1 equals it once the line end at its tail is
    // gone, so nothing syncs. The others differ and sync once, and only C2 ends in ",p", which
    // shows the spinner.
    const Row rows[] = {
        {"C1 a line end after the same value", QStringLiteral("500,p\r\n"), QStringLiteral("500,p"), 0, 0},
        {"C2 a long value", QString(20000, QLatin1Char('9')) + ",p", QString(20000, QLatin1Char('9')) + ",p", 1, 1},
        {"C3 markup and a character outside the BMP", "<b>7</b>" + rocket + ",t", "<b>7</b>" + rocket + ",t", 1, 0},
        {"C4 the suffix alone decides the spinner", QStringLiteral("12,pX"), QStringLiteral("12,pX"), 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Put back for each row, because the read of the row before stored its own value here.
        world.setPref(QStringLiteral("500,p"));
        fresh();
        ASSERT_EQ(direct->StringUpload(QStringLiteral("1042/status.txt"), r.stored), "200");
        readOffMain();
        EXPECT_EQ(controller->syncNows, r.syncs);
        EXPECT_EQ(world.spinners, r.spinners);
        EXPECT_EQ(world.pref(), r.expected);
        EXPECT_EQ(w->LastReadAWSValue(), r.expected);
    }
}

TEST_F(ChangeSignalFromOutside, KeysAndValuesGoAndComeBack) {
    const QString rocket = QString::fromUtf8("\U0001F680");
    struct Row {
        const char* name;
        QString key;
        QString value;
        const char* target;
    };
    // The bucket leads the path and the slash inside the key stays a slash, while "+", "%" and
    // each UTF-8 byte of the rocket (F0 9F 9A 80) are percent-encoded. K4's line end lies inside
    // the value, so unlike the one at the tail in C1 it must come back.
    const Row rows[] = {
        {"K1 a plus sign", QStringLiteral("a+b/status.txt"), QStringLiteral("1,p"), "/bwsync/a%2Bb/status.txt"},
        {"K2 a percent sign", QStringLiteral("50%/status.txt"), QStringLiteral("2,p"), "/bwsync/50%25/status.txt"},
        {"K3 a character outside the BMP", rocket + "/status.txt", QStringLiteral("3,p"),
         "/bwsync/%F0%9F%9A%80/status.txt"},
        {"K4 an inner CR LF and a character outside the BMP", QStringLiteral("1042/status.txt"),
         "a\r\nb" + rocket, "/bwsync/1042/status.txt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(offMain([&] { return direct->StringUpload(r.key, r.value); }), "200");
        // Checked before the download, while the last request is still the upload.
        EXPECT_EQ(lastTarget(), QString::fromLatin1(r.target));
        EXPECT_EQ(offMain([&] { return direct->StringDownload(r.key); }), r.value);
    }
}

}  // namespace

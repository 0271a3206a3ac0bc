// The team change signal at its edges: member IDs too large for a double
// still name their own object, the failure limit is passed only when it is
// exceeded, the drawn value covers its whole range, an inactive user is read
// for only past the inactive period, and writes that must not happen (no
// file, cloud sync off) leave the store and the owed writes as they were,
// while a quit stops none.
#include "tests/sync/cloud/ChangeWatcherFixture.h"

#include <QLocale>

#include <thread>
#include <utility>

using watcher::settle;
using standins::ObjectStore;

// K1: IDs past 2^53 keep every digit: in the key, by group and in the
// team-write queue.
TEST_F(ChangeWatcher, LargeMemberIdsNameTheirOwnObject) {
    struct Case {
        int64_t id;
        const char* key;
    } keys[] = {
        {1042, "1042/status.txt"},
        {9007199254740993, "9007199254740993/status.txt"},
        {9223372036854775807, "9223372036854775807/status.txt"},
    };
    for (const auto& c : keys)
        EXPECT_EQ(w->GetFileName(c.id), c.key) << c.id;
    controller->employee = 9007199254740993;
    EXPECT_EQ(w->GetFileName(0), "9007199254740993/status.txt") << "0 is the signed-in user";
    controller->employee = 1042;

    // By group: the members' IDs arrive as texts.
    controller->groups.insert(5, {"9007199254740993", "9223372036854775807"});
    std::thread([&] { w->NotifyTeam(int64_t(5)); }).join();
    EXPECT_EQ(object(9007199254740993), "1000,t");
    EXPECT_EQ(object(9007199254740992), "") << "a neighbour's object is not written";
    EXPECT_EQ(object(9223372036854775807), "1001,t");

    // Queued by a sync cycle and written by the team-write tick.
    w->DidUploadChangesToCloud();
    std::thread([&] { w->SyncFinished({9007199254740995}); }).join();
    settle();
    w->WriteOtherEmployees();
    ASSERT_TRUE(waitWorkers());
    EXPECT_EQ(object(9007199254740995), "1003,t");
    EXPECT_EQ(object(9007199254740996), "");
}

// R6: the fourth failed read in a row forces a sync only once more than the
// limit has passed, counted from the last success or the last forced sync.
// The limit is five times k_Sync_Frequency_Secs, the product cut to whole
// seconds; the forced sync shows the spinner when the kept value is the
// user's own.
TEST_F(ChangeWatcher, TheFailureLimitMustBeExceeded) {
    struct Case {
        const char* frequency;
        int limit;
        const char* kept;
        int spinners;
    } cases[] = {
        {"60", 300, "9,p", 1},
        {"0.3", 1, "9,t", 0},  // 1.5 s, not 0
        {"10.9", 54, "", 0},   // 54.5 s, not 50
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        world.setPref(c.kept);
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        controller->syncNows = 0;
        world.spinners = 0;
        controller->setProperty("k_Sync_Frequency_Secs", c.frequency);
        struct Step {
            int advance;
            int syncs;
        } steps[] = {
            {0, 0}, {0, 0}, {0, 0},
            {c.limit, 0},  // fourth failure at exactly the limit
            {1, 1},        // past it: forced
            {c.limit, 1},  // the limit again since the forced sync
            {1, 2},
        };
        int n = 0;
        for (const auto& s : steps) {
            world.advance(s.advance);
            readOffMain();
            EXPECT_EQ(controller->syncNows, s.syncs) << "after failure " << ++n;
        }
        EXPECT_EQ(w->LastReadAWSValue(), c.kept) << "a forced sync stores no new value";
        EXPECT_EQ(world.spinners, 2 * c.spinners);
    }
}

// T1: the server's numbers are read the same whatever the user's locale.
TEST_F(ChangeWatcher, GlobalPropertiesIgnoreTheUsersLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    controller->setProperty("k_AWS_Read_Frequency_Secs", "7.9");
    controller->setProperty("k_AWS_Read_When_Back_After_Away_Secs", "300.5");
    controller->setProperty("k_AWS_Write_Frequency_Team_Secs", "12.5");
    w->SetTimerFrequency();
    QLocale::setDefault(before);
    EXPECT_EQ(w->ReadPeriodMs(), 7000);
    EXPECT_EQ(w->ReadWhenBackAfterAwayForThisLong(), 300);
    EXPECT_EQ(w->TeamWritePeriodMs(), 12000);
}

// W5: the value is drawn from 0 to 100,000,000, both ends included, and both
// ends make a whole status text.
TEST_F(ChangeWatcher, TheDrawnValueCoversItsWholeRange) {
    std::vector<std::pair<int64_t, int64_t>> asked;
    int64_t next = 0;
    auto hooks = world.hooks();
    hooks.Random = [&](int64_t low, int64_t high) {
        asked.emplace_back(low, high);
        return next;
    };
    auto own = std::make_unique<CloudChangeWatcher>(controller, hooks);
    own->ReadTimer()->stop();
    own->TeamWriteTimer()->stop();
    own->FirstReadTimer()->stop();
    CloudChangeWatcher::Account account;
    account.AccessKeyID = ObjectStore::kAccessKey;
    account.Region = QStringLiteral("us-east-1");
    account.Endpoint = store.endpoint;
    account.CAFile = store.caFile;
    own->SetAccount(account);
    struct Case {
        int64_t drawn;
        int64_t id;
        const char* stored;
    } cases[] = {{0, 0, "0,p"}, {100000000, 0, "100000000,p"}, {100000000, 88, "100000000,t"}};
    for (const auto& c : cases) {
        next = c.drawn;
        bool stored = false;
        std::thread([&] { stored = own->WriteToAWS_ServerCall(c.id); }).join();
        EXPECT_TRUE(stored);
        EXPECT_EQ(object(c.id == 0 ? 1042 : c.id), c.stored);
    }
    ASSERT_EQ(asked.size(), 3u);
    for (const auto& range : asked)
        EXPECT_EQ(range, (std::pair<int64_t, int64_t>(0, 100000000)));
    own->Shutdown();
}

// W4: no data file or cloud sync off: nothing is written and the own write
// stays owed. A quit in progress stops no write: the last records sent at a
// quit still tell the other copies, even when the write was asked for on the
// main thread just before the watcher shuts down.
TEST_F(ChangeWatcher, WritesWaitForAFileAndCloudSyncButNotForAQuit) {
    put(1042, "5,t");
    struct Case {
        const char* what;
        std::function<void()> set, unset;
        bool written;
    } cases[] = {
        {"no data file", [&] { world.fileLoaded = false; }, [&] { world.fileLoaded = true; }, false},
        {"cloud sync off", [&] { world.cloudOn = false; }, [&] { world.cloudOn = true; }, false},
        {"quitting", [&] { world.quitting = true; }, [&] { world.quitting = false; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.nextRandom = 7000;
        w->DidUploadChangesToCloud();
        c.set();
        std::thread([&] { w->WriteToAWS(0); }).join();
        std::thread([&] { w->WriteToAWS(31); }).join();
        c.unset();
        EXPECT_EQ(object(1042), c.written ? "7000,p" : "5,t");
        EXPECT_EQ(object(31), c.written ? "7001,t" : "");
        EXPECT_EQ(w->NeedToNotifyServerWeHaveChanges(), !c.written);
    }

    // Asked for on the main thread after each of the last two records as the
    // program quits, then shut down: the object tells of the last one.
    world.quitting = true;
    world.nextRandom = 8000;
    w->WriteToAWS(0);
    w->WriteToAWS(0);
    w->Shutdown();
    EXPECT_EQ(object(1042), "8001,p");
}

// Members named by e-mail: unknown addresses and the user's own are skipped.
TEST_F(ChangeWatcher, NotifyingByAddressSkipsTheUserAndTheUnknown) {
    controller->emails.insert("dana@example.com", 501);
    controller->emails.insert("me@example.com", 1042);
    controller->emails.insert("lee@example.com", 502);
    std::thread([&] {
        w->NotifyTeam(QStringList{"dana@example.com", "nobody@example.com", "me@example.com", "lee@example.com"});
    }).join();
    EXPECT_EQ(object(501), "1000,t");
    EXPECT_EQ(object(502), "1001,t");
    EXPECT_EQ(object(1042), "");
    EXPECT_EQ(object(0), "");
}

// P2: an inactive user (idle, or the program behind another) is read for
// only once more than the inactive period has passed since the last read.
TEST_F(ChangeWatcher, AnInactiveUserIsReadForOnlyPastTheInactivePeriod) {
    put(1042, "3,t");
    world.setPref("3,t");
    struct Case {
        const char* inactive;  // k_AWS_Read_Frequency_Inactive_Secs
        int elapsed;
        bool idle;  // else not frontmost
        bool reads;
    } cases[] = {
        {nullptr, 3600, false, false}, {nullptr, 3601, false, true},
        {"5", 5, true, false},         {"5", 6, true, true},
        {"2", 5, false, false},        {"2", 6, false, true},  // below 5 gives 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.inactive ? c.inactive : "default") << " after " << c.elapsed);
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        if (c.inactive) {
            controller->setProperty("k_AWS_Read_When_Back_After_Away_Secs", "300");
            controller->setProperty("k_AWS_Read_Frequency_Inactive_Secs", c.inactive);
            w->SetTimerFrequency();
        }
        world.idle = c.idle ? 11 : 0;
        world.front = c.idle;
        world.advance(c.elapsed);
        const int before = requests();
        w->TimerAction();
        ASSERT_TRUE(waitWorkers());
        EXPECT_EQ(requests() > before, c.reads);
        EXPECT_EQ(w->TriedToCheckWhileIdle(), !c.reads);
    }
}

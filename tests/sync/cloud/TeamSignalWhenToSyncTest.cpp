// When the team change signal asks for a sync and what it leaves in the
// object store: keys and values in locales that group digits, two copies of
// one user waking each other, the sync owed from the last run, the failure
// limit across a change of the clocks, and an own write that a team write
// must not stand for. Against the signing test object store.

#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/sync/cloud/ChangeWatcherFixture.h"

#include <QTimeZone>

#include <limits>
#include <thread>

namespace {

// One copy of the program: its own world, controller and watcher.
struct Copy {
    watcher::World world;
    std::shared_ptr<watcher::FakeController> controller = std::make_shared<watcher::FakeController>();
    std::unique_ptr<CloudChangeWatcher> w;
};

}  // namespace

class TeamSignalWhenToSync : public ChangeWatcher {
protected:
    void TearDown() override {
        for (auto& c : copies)
            c->w->Shutdown();
        ChangeWatcher::TearDown();
    }
    Copy& copy(const QString& pref, const QDateTime& now = QDateTime()) {
        copies.push_back(std::make_unique<Copy>());
        Copy& c = *copies.back();
        c.world.setPref(pref);
        if (now.isValid())
            c.world.now = now;
        c.w = watcher::makeWatcher(c.controller, c.world, store.endpoint, store.caFile);
        return c;
    }
    // A read on a worker thread, as the read thread makes it.
    static void readOn(Copy& c) {
        std::thread([&c] { c.w->ReadFromAWS(); }).join();
        watcher::settle();
    }
    // The end of a sync cycle on the sync thread.
    static void cycleEnds(CloudChangeWatcher& on, const std::vector<int64_t>& team, bool uploaded) {
        std::thread([&] {
            if (uploaded)
                on.DidUploadChangesToCloud();
            on.SyncFinished(team);
        }).join();
        watcher::settle();
    }
    static void secret(const char* value) {
        S3::SetSecretSource([value](const QString&) -> std::optional<QString> { return QString::fromLatin1(value); });
    }

    std::vector<std::unique_ptr<Copy>> copies;
};

// A1, A2: a team mate's copy forms the key from bare digits, and the value
// is bare digits, whatever locale either user runs in.
TEST_F(TeamSignalWhenToSync, KeysAndValuesAreBareDigitsInEveryLocale) {
    constexpr int64_t big = std::numeric_limits<int64_t>::max();
    struct Row {
        const char* locale;
        int64_t signedIn;
        int64_t id;
        int64_t drawn;
        const char* key;
        const char* value;
    } rows[] = {
        {"de_DE", 1042, 0, 100000000, "1042/status.txt", "100000000,p"},
        // The user's own ID written out is a write "by another member".
        {"en_IN", 1042, 1042, 12345678, "1042/status.txt", "12345678,t"},
        {"ja_JP", 1042, 7, 0, "7/status.txt", "0,t"},
        {"ar_EG", 1042, big, 4567, "9223372036854775807/status.txt", "4567,t"},
        {"fr_FR", big, 0, 99999999, "9223372036854775807/status.txt", "99999999,p"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale in{QString::fromLatin1(row.locale)};
        controller->employee = row.signedIn;
        world.nextRandom = row.drawn;
        const QString before = w->LastReadAWSValue();
        EXPECT_EQ(w->GetFileName(row.id), QString::fromLatin1(row.key));
        bool stored = false;
        std::thread([&] { stored = w->WriteToAWS_ServerCall(row.id); }).join();
        watcher::settle();
        EXPECT_TRUE(stored);
        EXPECT_EQ(direct->StringDownload(QString::fromLatin1(row.key)), QString::fromLatin1(row.value));
        // Only the user's own value is remembered as read.
        const bool own = row.id == 0;
        EXPECT_EQ(w->LastReadAWSValue(), own ? QString::fromLatin1(row.value) : before);
        EXPECT_EQ(world.pref(), w->LastReadAWSValue());
    }
}

// B3, B4: a copy's own write wakes the user's other copy once and not
// itself; a team mate's write wakes both, without the spinner.
TEST_F(TeamSignalWhenToSync, OwnWriteWakesTheOtherCopyOnly) {
    put(1042, QStringLiteral("10,p"));
    Copy& x = copy(QStringLiteral("10,p"));
    Copy& y = copy(QStringLiteral("10,p"));
    readOn(x);
    readOn(y);
    x.world.nextRandom = 4242;
    cycleEnds(*x.w, {}, true);
    ASSERT_EQ(object(1042), QStringLiteral("4242,p"));

    struct Step {
        const char* name;
        const char* mateWrites;  // nullptr: nobody writes
        int xSyncs, xSpinners, ySyncs, ySpinners;
    } steps[] = {
        {"after X's own write", nullptr, 0, 0, 1, 1},
        {"nothing new", nullptr, 0, 0, 1, 1},
        {"a team mate wrote", "99,t", 1, 0, 2, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.mateWrites)
            put(1042, QString::fromLatin1(s.mateWrites));
        readOn(x);
        readOn(y);
        EXPECT_EQ(x.controller->syncNows.load(), s.xSyncs);
        EXPECT_EQ(x.world.spinners.load(), s.xSpinners);
        EXPECT_EQ(y.controller->syncNows.load(), s.ySyncs);
        EXPECT_EQ(y.world.spinners.load(), s.ySpinners);
        EXPECT_EQ(x.world.pref(), object(1042));
        EXPECT_EQ(y.world.pref(), object(1042));
    }
}

// B6: a run that quit owing an upload syncs at the next start, and the end
// of that sync tells the user's other copies even when the cycle itself had
// nothing left to upload. Team mates handed over by a cycle that uploaded
// nothing wait for the cycle that gets their change up.
TEST_F(TeamSignalWhenToSync, TheSyncOwedFromTheLastRunEndsWithTheOwnObjectWritten) {
    put(1042, QStringLiteral("8,t"));
    Copy& x = copy(QStringLiteral("7,p"));
    x.world.syncNeeded = true;
    readOn(x);
    ASSERT_EQ(x.controller->syncNows.load(), 1);
    ASSERT_TRUE(x.w->NeedToNotifyServerWeHaveChanges());

    x.world.nextRandom = 9;
    cycleEnds(*x.w, {7}, false);
    EXPECT_EQ(object(1042), QStringLiteral("9,p"));
    EXPECT_FALSE(x.w->NeedToNotifyServerWeHaveChanges());
    EXPECT_TRUE(x.w->EmployeeIDsToWrite().empty());
    readOn(x);
    EXPECT_EQ(x.controller->syncNows.load(), 1) << "its own value wakes it no more";
    cycleEnds(*x.w, {}, true);
    EXPECT_EQ(x.w->EmployeeIDsToWrite(), (std::vector<int64_t>{7}));
}

// C1, C3: from the fourth failed read on, a sync is forced once more than
// five times k_Sync_Frequency_Secs real seconds have passed; across a
// change of the clocks the wall clock's difference is not the time passed.
TEST_F(TeamSignalWhenToSync, TheFailureLimitCountsRealSeconds) {
    ScopedTZ berlin{"Europe/Berlin"};
    const QTimeZone zone("Europe/Berlin");
    const auto utc = [](int month, int h, int m) {
        return QDateTime(QDate(2026, month, month == 10 ? 25 : 29), QTime(h, m), Qt::UTC).toSecsSinceEpoch();
    };
    struct Row {
        const char* name;
        const char* syncSecs;  // nullptr: missing
        QDateTime last;        // the watcher's start: the last success
        QDateTime now;         // the four failed reads
        int syncs;
    } rows[] = {
        {"missing: limit 0", nullptr, QDateTime::fromSecsSinceEpoch(utc(10, 0, 50)),
         QDateTime::fromSecsSinceEpoch(utc(10, 0, 50) + 1), 1},
        // 02:50 summer time, then 02:05 winter time: 900 s later.
        {"autumn night, local time", "60", QDateTime::fromSecsSinceEpoch(utc(10, 0, 50)),
         QDateTime::fromSecsSinceEpoch(utc(10, 1, 5)), 1},
        {"autumn night, the zone", "60", QDateTime::fromSecsSinceEpoch(utc(10, 0, 50), zone),
         QDateTime::fromSecsSinceEpoch(utc(10, 1, 5), zone), 1},
        // 01:58 winter time, then 03:02 summer time: 240 s later.
        {"spring night, local time", "60", QDateTime::fromSecsSinceEpoch(utc(3, 0, 58)),
         QDateTime::fromSecsSinceEpoch(utc(3, 1, 2)), 0},
        {"spring night, the zone", "60", QDateTime::fromSecsSinceEpoch(utc(3, 0, 58), zone),
         QDateTime::fromSecsSinceEpoch(utc(3, 1, 2), zone), 0},
    };
    ASSERT_EQ(rows[1].last.time(), QTime(2, 50));
    ASSERT_EQ(rows[1].now.time(), QTime(2, 5));
    ASSERT_EQ(rows[3].now.time(), QTime(3, 2));
    int64_t member = 6000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Copy& c = copy(QString(), row.last);
        c.controller->employee = ++member;  // no object yet
        c.controller->setProperty(QStringLiteral("k_Sync_Frequency_Secs"),
                                  row.syncSecs ? QString::fromLatin1(row.syncSecs) : QString());
        {
            QMutexLocker l(&c.world.lock);
            c.world.now = row.now;
        }
        for (int i = 0; i < 4; ++i)
            readOn(c);
        EXPECT_EQ(c.w->HowManyTimesFailedToContactAWS(), 4);
        EXPECT_EQ(c.controller->syncNows.load(), row.syncs);
    }
}

// F4: a team mate's object written does not stand for the user's own, whose
// write was refused: the user's other copies must still be told.
TEST_F(TeamSignalWhenToSync, TeamWriteDoesNotSettleARefusedOwnWrite) {
    put(1042, QStringLiteral("1,p"));
    world.nextRandom = 20;
    secret("not-the-secret");
    cycleEnds(*w, {7}, true);
    secret(ObjectStore::kSecret);
    ASSERT_EQ(object(1042), QStringLiteral("1,p"));
    ASSERT_TRUE(w->NeedToNotifyServerWeHaveChanges());

    world.nextRandom = 30;
    w->WriteOtherEmployees();
    ASSERT_TRUE(waitWorkers());
    EXPECT_EQ(object(7), QStringLiteral("30,t"));
    EXPECT_TRUE(w->NeedToNotifyServerWeHaveChanges()) << "the own object is still owed";

    world.nextRandom = 40;
    cycleEnds(*w, {}, false);
    EXPECT_EQ(object(1042), QStringLiteral("40,p"));
    EXPECT_FALSE(w->NeedToNotifyServerWeHaveChanges());
}

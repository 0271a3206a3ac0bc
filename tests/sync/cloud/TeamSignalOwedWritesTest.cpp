// What the team change signal owes is written once the way is clear, to
// status objects of real members only; a failure limit that is no number
// from the server counts as none.
#include "tests/sync/cloud/ChangeWatcherFixture.h"

#include "tests/support/QtPrinters.h"

using watcher::settle;

namespace {

// The keys the object store was asked to store, in order.
QStringList storedKeys(const standins::ObjectStore& store) {
    QStringList out;
    for (const QString& r : store.requests())
        if (r.startsWith(QStringLiteral("PUT /bwsync/")))
            out << r.mid(12).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('?'), 0, 0);
    return out;
}

// W4, W5: an own upload the store refused, and a team mate queued while the
// user was signed out: neither is written while the obstacle lasts, and both
// are once it has gone.
TEST_F(ChangeWatcher, OwedWritesAreMadeOnceTheWayIsClear) {
    const auto secret = [](const char* value) {
        S3::SetSecretSource([value](const QString&) -> std::optional<QString> { return QString::fromLatin1(value); });
    };
    const auto ownWrite = [this] {
        std::thread([&] { w->SyncFinished({}); }).join();
        settle();
    };
    const auto teamTick = [this] {
        w->WriteOtherEmployees();
        ASSERT_TRUE(waitWorkers());
    };
    struct Row {
        const char* name;
        std::function<void(bool)> obstacle;  // true: in the way
        std::function<void()> act;
        QString key;
        bool ownStillOwed;  // a team write does not stand for the own one
    };
    const Row rows[] = {
        {"W4 the own upload refused", [&](bool on) { secret(on ? "wrong" : ObjectStore::kSecret); }, ownWrite,
         QStringLiteral("1042/status.txt"), false},
        {"W5 a mate queued while signed out", [this](bool on) { controller->loggedIn = !on; }, teamTick,
         QStringLiteral("2077/status.txt"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        w->DidUploadChangesToCloud();
        std::thread([&] { w->SyncFinished({2077}); }).join();
        ASSERT_TRUE(waitWorkers());
        const QString before = direct->StringDownload(row.key);

        row.obstacle(true);
        w->DidUploadChangesToCloud();
        row.act();
        row.obstacle(false);
        EXPECT_EQ(direct->StringDownload(row.key), before) << "not written while in the way";

        row.act();
        const QString after = direct->StringDownload(row.key);
        EXPECT_NE(after, before);
        EXPECT_FALSE(after.isEmpty());
        EXPECT_EQ(w->NeedToNotifyServerWeHaveChanges(), row.ownStillOwed);
        w->WriteOtherEmployees();
        ASSERT_TRUE(waitWorkers());
        EXPECT_TRUE(w->EmployeeIDsToWrite().empty());
    }
}

// W7: a team list from bad rows (a negative id, 0 for nobody, no number): no
// object is written under a key that names no member, and the own object
// only once.
TEST_F(ChangeWatcher, IdsThatNameNoMemberGetNoObject) {
    const qsizetype before = storedKeys(store).size();
    w->DidUploadChangesToCloud();
    std::thread([&] { w->SyncFinished({-5, 0, 2077}); }).join();
    settle();
    w->WriteOtherEmployees();
    ASSERT_TRUE(waitWorkers());
    EXPECT_EQ(storedKeys(store).mid(before).join(' '), "1042/status.txt 2077/status.txt");

    // A team's rows by group: the same.
    controller->groups.insert(7, {"-5", "abc", "", "3001"});
    const qsizetype beforeTeam = storedKeys(store).size();
    std::thread([&] { w->NotifyTeam(int64_t(7)); }).join();
    EXPECT_EQ(storedKeys(store).mid(beforeTeam).join(' '), "3001/status.txt");
}

// R6: a failure limit the server sends that is no number, or negative,
// counts as 0: every failed read after the third forces a sync.
TEST_F(ChangeWatcher, AFailureLimitThatIsNoNumberCountsAsNone) {
    for (const char* frequency : {"NaN", "abc", "-60", "nan"}) {
        SCOPED_TRACE(frequency);
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        controller->syncNows = 0;
        controller->setProperty("k_Sync_Frequency_Secs", frequency);
        for (int read = 1; read <= 5; ++read) {
            world.advance(1);
            readOffMain();
            EXPECT_EQ(controller->syncNows, std::max(0, read - 3)) << "failed read " << read;
        }
    }
}

}  // namespace

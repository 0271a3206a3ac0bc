// A sync cycle can end on the sync thread while the team-write tick is busy
// on the main thread. The team mates that cycle hands over must still be
// told, by that tick or the next: a tick that empties its queue after its
// writes must not take them with it, and the sync thread must not wait on
// the tick to hand them over.
#include "tests/sync/cloud/ChangeWatcherFixture.h"

#include <algorithm>
#include <future>
#include <map>
#include <set>

using watcher::settle;

namespace {

// PUT requests the store saw for one member's object.
int putsFor(const standins::ObjectStore& store, int64_t id) {
    const QString prefix = QStringLiteral("PUT /bwsync/%1/status.txt").arg(id);
    int n = 0;
    for (const QString& r : store.requests())
        n += r.startsWith(prefix) ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(ChangeWatcher, MatesHandedOverDuringATeamWriteTickAreStillTold) {
    // The cycle's hand-over runs at the moment the tick asks, for its first
    // write, whether a data file is loaded: inside the tick, after it took
    // its queue and before it is done.
    struct Row {
        const char* name;
        std::vector<int64_t> before;  // queued by an earlier cycle
        std::vector<int64_t> during;  // handed over by the cycle that ends mid-tick
    };
    const Row rows[] = {
        {"a new mate", {2077}, {3003}},
        {"a new mate and one the tick is writing", {2077, 2078}, {2078, 3003, 3004}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::atomic<bool> crossed{false};
        std::future<void> handOver;
        CloudChangeWatcher* self = nullptr;
        auto hooks = world.hooks();
        const auto loaded = hooks.FileLoaded;
        hooks.FileLoaded = [&, loaded, during = row.during] {
            const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            if (self && onMain && !crossed.exchange(true)) {
                handOver = std::async(std::launch::async, [self, during] {
                    self->DidUploadChangesToCloud();
                    self->SyncFinished(during);
                });
                // Bounded: a sync thread kept waiting on the tick is a fault
                // of its own, reported below rather than hanging the run.
                handOver.wait_for(std::chrono::seconds(20));
            }
            return loaded();
        };
        w = std::make_unique<CloudChangeWatcher>(controller, hooks);
        self = w.get();
        w->ReadTimer()->stop();
        w->TeamWriteTimer()->stop();
        w->FirstReadTimer()->stop();
        CloudChangeWatcher::Account account;
        account.AccessKeyID = ObjectStore::kAccessKey;
        account.Region = QStringLiteral("us-east-1");
        account.Endpoint = store.endpoint;
        account.CAFile = store.caFile;
        w->SetAccount(account);

        w->DidUploadChangesToCloud();
        std::thread([&] { w->SyncFinished(row.before); }).join();
        settle();
        ASSERT_EQ(w->EmployeeIDsToWrite(), row.before);
        std::map<int64_t, int> putsBefore;
        for (int64_t id : row.before)
            putsBefore[id] = putsFor(store, id);
        for (int64_t id : row.during)
            putsBefore[id] = putsFor(store, id);

        w->WriteOtherEmployees();
        ASSERT_TRUE(crossed) << "the tick asked for the data file";
        ASSERT_TRUE(handOver.valid());
        EXPECT_EQ(handOver.wait_for(std::chrono::seconds(0)), std::future_status::ready)
            << "the sync thread's hand-over waited on the tick";
        handOver.wait();
        ASSERT_TRUE(waitWorkers());
        // The next tick writes whatever the first one left.
        w->WriteOtherEmployees();
        ASSERT_TRUE(waitWorkers());
        EXPECT_TRUE(w->EmployeeIDsToWrite().empty());

        std::set<int64_t> everyone(row.before.begin(), row.before.end());
        everyone.insert(row.during.begin(), row.during.end());
        for (int64_t id : everyone) {
            SCOPED_TRACE(testing::Message() << "member " << id);
            EXPECT_TRUE(object(id).endsWith(QStringLiteral(",t"))) << object(id).toStdString();
            // Once for the first cycle, and once more for the second cycle
            // that named it again (one hand-over may not write it twice).
            const bool inBefore = std::count(row.before.begin(), row.before.end(), id) > 0;
            const bool inDuring = std::count(row.during.begin(), row.during.end(), id) > 0;
            EXPECT_GE(putsFor(store, id) - putsBefore[id], 1);
            EXPECT_LE(putsFor(store, id) - putsBefore[id], int(inBefore) + int(inDuring));
        }
        w->Shutdown();
    }
}

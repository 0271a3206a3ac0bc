/*
 * Drives ChangeKeeper with fake records and counts, by UID, what two registered listeners hear. A
 * single change goes in through AddChangedItem and reaches the listeners either before the call
 * returns or later, once the main thread handles its events. The bulk path first takes a snapshot
 * from a FakeStores on the main thread, then announces it, usually from a worker, while the test
 * keeps the main thread's events running. Records and listeners mark the threads they are used on,
 * so a test can tell where the keeper did its work. File::FileLoaded, the warning history, the
 * thread registry and the records' thread flags outlive a test, so the fixture resets them or
 * measures from a starting point.
 */
#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/ChangeSnapshotSource.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// A record as the change keeper sees it. Every read of it, and its end, note
// whether they happened on the main thread.
class FakeRecord : public SyncableData {
public:
    FakeRecord(SyncableKind kind, QString uid, QString name = {}, bool invisible = false)
        : kind(kind), uid(std::move(uid)), name(std::move(name)), invisible(invisible) {}
    // Does not use noteThread, which calls through QCoreApplication::instance(): that pointer is
    // null once the application object is destroyed.
    ~FakeRecord() override {
        // (The application object may be gone when the last ones go.)
        if (!MainThread::isCurrent())
            destroyedOffMainThread = true;
    }
    QString GetUID() override {
        noteThread();
        if (onRead)
            onRead();
        return uid;
    }
    std::shared_ptr<DataToFromSync> SyncExport() override { return nullptr; }
    void SyncImport(const std::shared_ptr<DataToFromSync>&) override {}
    SyncableKind SyncKind() const override {
        noteThread();
        return kind;
    }
    // SyncInvisible and SyncName leave no thread mark, so readOffMainThread speaks for GetUID and
    // SyncKind alone.
    bool SyncInvisible() const override { return invisible; }
    QString SyncName() const override { return name; }

    void noteThread() const {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            readOffMainThread = true;
    }

    // The fields are public so that a test can look at a record's uid without GetUID, which would
    // mark the thread and fire onRead.
    SyncableKind kind;
    QString uid, name;
    bool invisible;
    // Runs inside GetUID, on the reader's thread and before the UID is returned, which lets a test
    // change the world at an exact point of an announcement. The counting listener calls GetUID
    // while it holds Heard::lock, so a hook must not take that lock.
    std::function<void()> onRead;
    // Shared by all fake records, because a record may be gone by the time the test looks, and
    // atomic because workers may set them. Once true they stay true until SetUp clears them.
    static inline std::atomic<bool> readOffMainThread{false};
    static inline std::atomic<bool> destroyedOffMainThread{false};
};

SyncableDataPtr record(SyncableKind kind, const QString& uid, const QString& name = {}, bool invisible = false) {
    return std::make_shared<FakeRecord>(kind, uid, name, invisible);
}

// Counts what a listener hears, by UID, and on which thread.
struct Heard {
    QMutex lock;
    QHash<QString, int> calls;
    int total = 0;
    bool offMainThread = false;
};

// The closure holds its own share of the counters, so they live as long as the listener does,
// whoever keeps it.
std::shared_ptr<BroadcastListener> listenerInto(std::shared_ptr<Heard> heard) {
    return std::make_shared<FunctionListener>([heard](const QVariant& v) {
        const SyncableDataPtr item = v.value<SyncableDataPtr>();
        QMutexLocker locker(&heard->lock);
        // A variant that holds no record converts to a null pointer; it is counted under a name of
        // its own, so it still shows up in total.
        heard->calls[item ? item->GetUID() : QStringLiteral("<not a record>")] += 1;
        heard->total += 1;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            heard->offMainThread = true;
        return false;
    });
}

class ChangeKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a loaded file a change does not travel unless the caller asks for that, so most
        // tests need this to be set.
        File::FileLoaded = true;
        app.Prefs = std::make_shared<CountingPrefs>();
        keeper->BroadcastToMe(autoSave);
        keeper->BroadcastToMe(cloud);
        FakeRecord::readOffMainThread = false;
        FakeRecord::destroyedOffMainThread = false;
    }
    void TearDown() override { File::FileLoaded = false; }

    // A UID that was never heard gives 0, since QHash::value returns a default for a missing key.
    int heardBy(const std::shared_ptr<Heard>& h, const QString& uid) {
        QMutexLocker locker(&h->lock);
        return h->calls.value(uid);
    }
    int totalOf(const std::shared_ptr<Heard>& h) {
        QMutexLocker locker(&h->lock);
        return h->total;
    }
    // Tells what is queued at this moment and no more. It is also true before a worker's change
    // has arrived, so tests with a worker wait for a count or a finished flag together with it.
    bool busIsEmpty() { return keeper->GetBroadcaster()->QueuedKeys().isEmpty(); }
    // Returns what was added to the history since historyBefore was taken: with 40 characters then
    // and 52 now, the last 12. With nothing added the result is empty, which is how tests check
    // for silence.
    QString newWarnings() const { return Debug::WarningHistory().mid(historyBefore.size()); }

    // Write counts and reports success without calling the base class, so a test can tell whether
    // and how often preferences were saved. The counter is atomic because the test polls it while
    // a bulk announcement may be running on another thread.
    struct CountingPrefs : Preferences_o {
        bool Write() override {
            ++writes;
            return true;
        }
        std::atomic<int> writes{0};
    };
    // The cast holds because SetUp puts a CountingPrefs into app.Prefs; a test that replaces Prefs
    // must use the same type.
    CountingPrefs& prefs() { return static_cast<CountingPrefs&>(*app.Prefs); }

    App app;
    std::shared_ptr<ChangeKeeper> keeper = std::make_shared<ChangeKeeper>();
    // The two Heard objects must stay declared above the listeners: members are initialized in
    // this order, and listenerInto copies the pointer it is given.
    std::shared_ptr<Heard> autoSaveHeard = std::make_shared<Heard>();
    std::shared_ptr<Heard> cloudHeard = std::make_shared<Heard>();
    std::shared_ptr<BroadcastListener> autoSave = listenerInto(autoSaveHeard);
    std::shared_ptr<BroadcastListener> cloud = listenerInto(cloudHeard);
    QString historyBefore = Debug::WarningHistory();
};

// Each row sends one item and expects both listeners to hear it once or not at all. The counters
// are not cleared between rows, so each record that travels needs a UID of its own: a second "S-1"
// would read 2.
TEST_F(ChangeKeeperTest, WhichChangesTravel) {
    const struct {
        const char* name;
        SyncableDataPtr item;
        bool updateForCloud;
        bool fileLoaded;
        bool evenWithoutFile;
        bool travels;
        const char* warning;
    } cases[] = {
        {"a session", record(SyncableKind::Session, "S-1"), true, true, false, true, ""},
        {"an invisible session", record(SyncableKind::Session, "S-2", {}, true), true, true, false, false, ""},
        {"update for the cloud off", record(SyncableKind::Session, "S-3"), false, true, false, false, ""},
        {"no data file loaded", record(SyncableKind::Session, "S-4"), true, false, false, false, ""},
        {"no data file, even without file", record(SyncableKind::Session, "S-5"), true, false, true, true, ""},
        // The placeholders reach the data file's and the journal's listeners
        // like any record; the cloud writer itself leaves them out.
        {"the placeholder project", record(SyncableKind::Project, "P-1", "No Project"), true, true, false, true, ""},
        {"the placeholder project in other case", record(SyncableKind::Project, "P-2", "no project"), true, true,
         false, true, ""},
        {"a project named No Projects", record(SyncableKind::Project, "P-3", "No Projects"), true, true, false, true,
         ""},
        {"the placeholder category", record(SyncableKind::Category, "C-1", "NO CATEGORY"), true, true, false, true,
         ""},
        {"a category named like the placeholder project", record(SyncableKind::Category, "C-2", "No Project"), true,
         true, false, true, ""},
        {"a project named like the placeholder category", record(SyncableKind::Project, "P-4", "No Category"), true,
         true, false, true, ""},
        {"a client", record(SyncableKind::Client, "CL-1", "No Project"), true, true, false, true, ""},
        {"a record without UID", record(SyncableKind::Client, ""), true, true, false, false,
         "EVENT: ChangeKeeper.AddChangedItem nil UID\n\n"},
        {"no record", nullptr, true, true, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the warning comparison afresh, so that the text expected for one row does not
        // turn up in the next.
        historyBefore = Debug::WarningHistory();
        File::FileLoaded = c.fileLoaded;
        // After the record come: whether it is meant for the cloud, the listener that sent it
        // (none here), whether it travels without a data file, and whether it is delivered before
        // the call returns.
        keeper->AddChangedItem(c.item, c.updateForCloud, nullptr, c.evenWithoutFile, false);
        ASSERT_TRUE(waitUntil([&] { return busIsEmpty(); }));
        const QString uid = c.item ? static_cast<FakeRecord&>(*c.item).uid : QString();
        EXPECT_EQ(heardBy(autoSaveHeard, uid), c.travels ? 1 : 0);
        EXPECT_EQ(heardBy(cloudHeard, uid), c.travels ? 1 : 0);
        EXPECT_EQ(newWarnings(), c.warning);
    }
}

TEST_F(ChangeKeeperTest, ABurstReachesEachListenerOnceAfterTheCallerReturned) {
    const auto session = record(SyncableKind::Session, "S-burst");
    // The three calls happen without the event loop running in between, so they wait as one
    // change: each listener is expected to hear 1, not 3.
    for (int i = 0; i < 3; ++i)
        keeper->AddChangedItem(session, true, nullptr, false, false);
    EXPECT_EQ(totalOf(autoSaveHeard), 0) << "nothing is delivered before the caller returns";
    // Waits for a first delivery as well as for an empty bus, so that an empty bus alone cannot
    // end the wait.
    ASSERT_TRUE(waitUntil([&] { return totalOf(autoSaveHeard) > 0 && busIsEmpty(); }));
    EXPECT_EQ(heardBy(autoSaveHeard, "S-burst"), 1);
    EXPECT_EQ(heardBy(cloudHeard, "S-burst"), 1);
    EXPECT_FALSE(autoSaveHeard->offMainThread);

    // Registering twice changes nothing.
    keeper->BroadcastToMe(autoSave);
    keeper->AddChangedItem(session, true, nullptr, false, false);
    ASSERT_TRUE(waitUntil([&] { return busIsEmpty(); }));
    // The count goes from 1 after the burst to 2. A listener entered twice would have heard this
    // change twice and shown 3.
    EXPECT_EQ(heardBy(autoSaveHeard, "S-burst"), 2);
}

TEST_F(ChangeKeeperTest, NowDeliversBeforeReturningAndSkipsTheSender) {
    // The last argument asks for delivery inside the call, which is why the counts are checked
    // without waiting. The sender is recognized by its listener pointer.
    keeper->AddChangedItem(record(SyncableKind::Project, "P-now"), true, cloud.get(), false, true);
    EXPECT_EQ(heardBy(autoSaveHeard, "P-now"), 1);
    EXPECT_EQ(heardBy(cloudHeard, "P-now"), 0) << "the sender is not told of its own change";
}

TEST_F(ChangeKeeperTest, EraseAllDropsWaitingChangesOnly) {
    for (const char* uid : {"S-a", "S-b", "S-c"})
        keeper->AddChangedItem(record(SyncableKind::Session, uid), true, nullptr, false, false);
    keeper->EraseAll();
    // Sent after the erase to show that the listeners are still registered. Its arrival also marks
    // the point by which S-a to S-c would have been heard, so totals of 1 mean they were dropped.
    keeper->AddChangedItem(record(SyncableKind::Session, "S-d"), true, nullptr, false, false);
    ASSERT_TRUE(waitUntil([&] { return heardBy(cloudHeard, "S-d") == 1; }));
    EXPECT_EQ(totalOf(cloudHeard), 1);
    EXPECT_EQ(totalOf(autoSaveHeard), 1);

    // Takes out one listener; the other must go on hearing changes.
    keeper->DeregisterBroadcasting(cloud.get());
    keeper->AddChangedItem(record(SyncableKind::Session, "S-e"), true, nullptr, false, true);
    EXPECT_EQ(heardBy(cloudHeard, "S-e"), 0);
    EXPECT_EQ(heardBy(autoSaveHeard, "S-e"), 1);
}

TEST_F(ChangeKeeperTest, AChangeFromAWorkerIsReadAndAnnouncedOnTheMainThread) {
    const auto session = record(SyncableKind::Session, "S-worker");
    std::thread worker([&] { keeper->AddChangedItem(session, true, nullptr, false, false); });
    worker.join();
    // Checked before the main thread handles events, so a mark found here comes from the
    // AddChangedItem call on the worker, not from the later delivery.
    EXPECT_FALSE(FakeRecord::readOffMainThread.load()) << "the worker read the record";
    ASSERT_TRUE(waitUntil([&] { return heardBy(cloudHeard, "S-worker") == 1 && busIsEmpty(); }, 10000));
    EXPECT_EQ(heardBy(autoSaveHeard, "S-worker"), 1);
    EXPECT_FALSE(FakeRecord::readOffMainThread.load());
    EXPECT_FALSE(cloudHeard->offMainThread);
}

// K1: a worker (the calendar's, a phone's) changed a record of the data file
// just before the file was closed and the next one opened: the change is
// still on its way to the main thread when the keeper drops what waits. It
// belongs to records that are gone and must not reach the next file's
// auto-save or its cloud account; the next file's own change does.
TEST_F(ChangeKeeperTest, AWorkersChangeOnItsWayWhenTheDataIsErasedIsDropped) {
    std::thread worker([&] { keeper->AddChangedItem(record(SyncableKind::Session, "S-closed"), true, nullptr, false,
                                                    false); });
    // The join makes sure the change was handed over before EraseAll runs. The main thread has
    // handled no events since, so the change cannot have been delivered yet.
    worker.join();
    keeper->EraseAll();
    keeper->AddChangedItem(record(SyncableKind::Session, "S-next"), true, nullptr, false, false);
    ASSERT_TRUE(waitUntil([&] { return heardBy(cloudHeard, "S-next") == 1 && busIsEmpty(); }, 10000));
    // Gives a late S-closed one more chance to arrive; without this the zero counts below could be
    // read too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(heardBy(cloudHeard, "S-closed"), 0);
    EXPECT_EQ(heardBy(autoSaveHeard, "S-closed"), 0);
    EXPECT_EQ(heardBy(autoSaveHeard, "S-next"), 1);
}

TEST_F(ChangeKeeperTest, AListenerErrorIsLogged) {
    auto failing = std::make_shared<FunctionListener>([](const QVariant&) -> bool {
        throw RuntimeException(QStringLiteral("listener failed"));
    });
    keeper->BroadcastToMe(failing);
    // Delivered at once, so the listener throws during this call. The test goes on only if the
    // keeper catches the exception, and the log can be read straight away.
    keeper->AddChangedItem(record(SyncableKind::Session, "S-x"), true, nullptr, false, true);
    EXPECT_TRUE(newWarnings().startsWith("EVENT: ChangeKeeper.AddChangedItem\n")) << newWarnings().toStdString();
    keeper->DeregisterBroadcasting(failing.get());
}

// The stores as the bulk announcement reads them.
class FakeStores : public ChangeSnapshotSource {
public:
    QList<SyncableDataPtr> categories, projects, sessions, clients;
    SyncableDataPtr me = record(SyncableKind::Employee, "E-me");
    SyncableDataPtr colleague = record(SyncableKind::Employee, "E-other");
    // Keyed by raw pointer, which stays valid because sessions holds the records. A session put
    // into the list directly has no entry here, and EmployeeOf then returns null for it.
    QHash<SyncableData*, SyncableDataPtr> employeeOf;

    QList<SyncableDataPtr> GetAllCategories() override { return categories; }
    QList<SyncableDataPtr> GetAllProjects() override { return projects; }
    QList<SyncableDataPtr> GetAllSessions() override { return sessions; }
    QList<SyncableDataPtr> GetAllClients() override { return clients; }
    SyncableDataPtr GetCurrentEmployee() override { return me; }
    SyncableDataPtr EmployeeOf(const SyncableDataPtr& s) override { return employeeOf.value(s.get()); }
    SyncableDataPtr GetProjectAvailableCategory(const SyncableDataPtr& s) override {
        // Makes a new record on each call, with a UID built from the session's: S-theirs gives
        // PAC-S-theirs. It reads the field, not GetUID, so no thread is marked.
        return record(SyncableKind::ProjectAvailableCategory, "PAC-" + static_cast<FakeRecord&>(*s).uid);
    }

    void addSession(const QString& uid, bool mine) {
        auto s = record(SyncableKind::Session, uid);
        employeeOf.insert(s.get(), mine ? me : colleague);
        sessions << s;
    }
};

TEST_F(ChangeKeeperTest, SnapshotAndPairsOfOtherMembers) {
    FakeStores stores;
    stores.categories = {record(SyncableKind::Category, "C-1")};
    stores.projects = {record(SyncableKind::Project, "P-1"), record(SyncableKind::Project, "P-2")};
    stores.clients = {record(SyncableKind::Client, "CL-1")};
    stores.addSession("S-mine", true);
    keeper->PreloadBroadcastAllData_AvailableCategories(stores);
    EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({0, 0, 0, 0, 0})) << "only my sessions: no pairs";

    stores.addSession("S-theirs", false);
    stores.addSession("S-theirs-2", false);
    keeper->PreloadBroadcastAllData(stores);
    keeper->PreloadBroadcastAllData_AvailableCategories(stores);
    // The third number counts projects, the fourth the pairs and the last the sessions; the first
    // two are the categories and clients, one of each here. Two sessions belong to the colleague,
    // hence 2 pairs, while S-mine adds to the sessions alone.
    EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({1, 1, 2, 2, 3}));
    keeper->PreloadBroadcastAllData(stores);  // pairs are kept
    EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({1, 1, 2, 2, 3}));
}

TEST_F(ChangeKeeperTest, BulkAnnouncementOnAWorkerThread) {
    LogCapture log;
    FakeStores stores;
    // C-0 bears the placeholder name and is left out of the bulk announcement, although
    // AddChangedItem by itself lets such a record through.
    stores.categories = {record(SyncableKind::Category, "C-1"), record(SyncableKind::Category, "C-0", "No Category")};
    stores.projects = {record(SyncableKind::Project, "P-1")};
    stores.clients = {record(SyncableKind::Client, "CL-1")};
    for (int i = 0; i < 4500; ++i)
        stores.addSession(QStringLiteral("S-%1").arg(i), true);
    stores.sessions << record(SyncableKind::Session, "S-invisible", {}, true);
    keeper->PreloadBroadcastAllData(stores);
    // The first two numbers are pauses in milliseconds, the first taken after the categories and
    // the second between runs of sessions. The third sets the length of a run: the rest comes once
    // more than that many sessions have gone out.
    keeper->SetPauses({1, 1, 2000});
    // Set beforehand so that the test can see a complete announcement clear it and save the
    // preferences.
    prefs().DontSaveUserLoggedIn = true;

    std::atomic<bool> finished{false};
    QThread* worker = QThread::create([&] {
        keeper->BroadcastPreloaded();
        finished = true;
    });
    worker->start();
    // The main thread must keep handling events here, because records are read and listeners
    // called on it; blocking in worker->wait() at this point would hold up the work being waited
    // for. The wait below comes when the worker's function is done.
    ASSERT_TRUE(waitUntil([&] { return finished.load() && busIsEmpty(); }, 60000));
    worker->wait();
    delete worker;

    // One category, one project, one client and 4500 sessions; C-0 and the invisible session are
    // not among them.
    EXPECT_EQ(totalOf(cloudHeard), 1 + 1 + 1 + 4500);
    EXPECT_EQ(heardBy(cloudHeard, "S-4499"), 1);
    EXPECT_EQ(heardBy(cloudHeard, "C-0"), 0);
    EXPECT_EQ(heardBy(cloudHeard, "S-invisible"), 0);
    EXPECT_FALSE(cloudHeard->offMainThread);
    EXPECT_FALSE(FakeRecord::readOffMainThread.load()) << "records are read on the main thread only";
    // With a run length of 2000 the rests fall after session 2001 and session 4002. The next would
    // come after 6003, beyond the 4500 there are.
    EXPECT_EQ(log.msgs().count("Sleeping"), 2) << "after the 2001st and the 4002nd session";
    EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({0, 0, 0, 0, 0}));
    EXPECT_FALSE(prefs().DontSaveUserLoggedIn.load());
    EXPECT_EQ(prefs().writes.load(), 1);
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(ChangeKeeperTest, SignInStartsTheBulkAnnouncementOnItsOwnThread) {
    FakeStores stores;
    stores.projects = {record(SyncableKind::Project, "P-1")};
    stores.addSession("S-1", true);
    keeper->PreloadBroadcastAllData(stores);
    keeper->SetPauses({1, 1, 2000});
    prefs().DontSaveUserLoggedIn = true;
    // The thread deletes itself when it is finished, so a plain pointer would dangle; QPointer
    // turns null at that moment and lets the test wait for it.
    const QPointer<QThread> thread = keeper->StartBroadcastPreloaded();
    // The saved preference serves as the sign that the announcement is complete, as the test has
    // no finished flag inside this thread.
    ASSERT_TRUE(waitUntil([&] { return prefs().writes.load() == 1 && busIsEmpty(); }, 30000));
    EXPECT_EQ(heardBy(cloudHeard, "P-1"), 1);
    EXPECT_EQ(heardBy(cloudHeard, "S-1"), 1);
    EXPECT_FALSE(prefs().DontSaveUserLoggedIn.load());
    EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({0, 0, 0, 0, 0}));
    // The finished thread leaves the registry and deletes itself.
    EXPECT_TRUE(waitUntil([&] { return thread.isNull(); }, 10000));
    EXPECT_EQ(ThreadKeeper::RegisteredCount(), 0);
}

TEST_F(ChangeKeeperTest, AQuitStopsTheBulkAnnouncementAndWaitsForIt) {
    FakeStores stores;
    stores.projects = {record(SyncableKind::Project, "P-1")};
    stores.addSession("S-1", true);
    keeper->PreloadBroadcastAllData(stores);
    keeper->SetPauses({600000, 1, 2000});  // it would rest for ten minutes after the categories
    prefs().DontSaveUserLoggedIn = true;
    const QPointer<QThread> thread = keeper->StartBroadcastPreloaded();
    // The stop must find the thread registered, or the test would not show that a running
    // announcement is stopped and waited for.
    ASSERT_TRUE(waitUntil([] { return ThreadKeeper::RegisteredCount() == 1; }, 10000))
        << "the announcement's thread is registered";

    ThreadKeeper::StopThreads();  // what a quit does before it waits
    EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000)) << "the thread stops at its pause and deregisters";
    EXPECT_TRUE(waitUntil([&] { return thread.isNull(); }, 10000));
    EXPECT_EQ(heardBy(cloudHeard, "S-1"), 0) << "nothing after the stop";
    EXPECT_TRUE(newWarnings().startsWith("WARNING: ChangeKeeper.BroadcastPreloaded\n")) << newWarnings().toStdString();
    // The project and the session are both still there, so a stopped announcement takes nothing
    // out of the snapshot.
    EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({0, 0, 1, 0, 1})) << "the snapshot is kept for another try";
    EXPECT_TRUE(prefs().DontSaveUserLoggedIn.load());
    // The stop acts on the shared registry, not on this keeper, so it is taken back for the tests
    // that follow.
    ThreadKeeper::RestartThreads();
}

TEST_F(ChangeKeeperTest, TheWorkersCopyOfTheRecordsIsLetGoOnTheMainThread) {
    // Watches the record without holding it. FakeStores goes at the end of the block below, which
    // leaves the keeper's snapshot and the worker's copy as holders.
    std::weak_ptr<SyncableData> watched;
    {
        FakeStores stores;
        // An invisible session does not travel, so no waiting post holds it:
        // the snapshots are its only holders.
        stores.sessions << record(SyncableKind::Session, "S-invisible", {}, true);
        watched = stores.sessions.first();
        keeper->PreloadBroadcastAllData(stores);
    }
    keeper->SetPauses({1, 1, 2000});
    std::atomic<bool> finished{false};
    QThread* worker = QThread::create([&] {
        keeper->BroadcastPreloaded();
        finished = true;
    });
    worker->start();
    // The last step empties the keeper's snapshot; the worker's copy was then
    // the last holder of the record.
    ASSERT_TRUE(waitUntil([&] { return finished.load() && watched.expired(); }, 30000));
    worker->wait();
    delete worker;
    EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({0, 0, 0, 0, 0}));
    EXPECT_FALSE(FakeRecord::destroyedOffMainThread.load()) << "a record was destroyed on the worker";
}

TEST_F(ChangeKeeperTest, BulkAnnouncementWithNothingToSay) {
    keeper->SetPauses({1, 1, 2000});
    // No snapshot was taken, so the call has nothing to announce and can run to its end right
    // here.
    keeper->BroadcastPreloaded();  // on the main thread: pauses only yield
    EXPECT_EQ(prefs().writes.load(), 0) << "the preference was not set";
    EXPECT_EQ(totalOf(cloudHeard), 0);
}

TEST_F(ChangeKeeperTest, ADataFileClosingMidWayDropsNothingSilently) {
    FakeStores stores;
    for (int i = 0; i < 600; ++i)
        stores.addSession(QStringLiteral("S-%1").arg(i), true);
    // The data file closes while session 300 is being announced.
    static_cast<FakeRecord&>(*stores.sessions[300]).onRead = [] { File::FileLoaded = false; };
    keeper->PreloadBroadcastAllData(stores);
    keeper->SetPauses({1, 1, 2000});
    prefs().DontSaveUserLoggedIn = true;

    std::atomic<bool> finished{false};
    QThread* worker = QThread::create([&] {
        keeper->BroadcastPreloaded();
        finished = true;
    });
    worker->start();
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }, 60000));
    worker->wait();
    delete worker;

    EXPECT_TRUE(newWarnings().startsWith("WARNING: ChangeKeeper.BroadcastPreloaded\n")) << newWarnings().toStdString();
    // Sessions 0 to 300 make 301 records, and 600 - 301 leaves 299. The session whose reading
    // closed the file is thus not counted among the missing.
    EXPECT_TRUE(newWarnings().contains("before 299 records were announced")) << newWarnings().toStdString();
    // All 600 are kept, not just the 299 that were missed, so another try starts from the
    // beginning.
    EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({0, 0, 0, 0, 600})) << "the snapshot is kept for another try";
    EXPECT_TRUE(prefs().DontSaveUserLoggedIn.load()) << "cloud sync stays recorded as off";
    EXPECT_EQ(prefs().writes.load(), 0);
}

// The bulk announcement belongs to the sign-in that took its snapshot. A
// sign-out or a close ends it (the records it still owed come back, in the
// order they were due and without those that never travel), and so does a
// newer sign-in's snapshot; the ended worker announces nothing more, stops
// without a warning and leaves the flag to whoever ends the upload.
TEST_F(ChangeKeeperTest, AnEndedBulkAnnouncementStopsForGoodAndHandsBackWhatItOwed) {
    for (const bool byNewerSnapshot : {false, true}) {
        SCOPED_TRACE(byNewerSnapshot ? "a newer snapshot" : "an end");
        // A fresh keeper for each pass, so that the ended announcement of the first cannot affect
        // the second.
        keeper = std::make_shared<ChangeKeeper>();
        keeper->BroadcastToMe(cloud);
        {
            QMutexLocker locker(&cloudHeard->lock);
            // The cloud listener serves both passes with the same UIDs, so its counts must be
            // cleared. The total is left alone because this test does not use it.
            cloudHeard->calls.clear();
        }
        FakeStores stores;
        stores.projects = {record(SyncableKind::Project, "P-1"), record(SyncableKind::Project, "P-0", "No Project")};
        for (const char* uid : {"S-0", "S-1", "S-2"})
            stores.addSession(QString::fromLatin1(uid), true);
        // Placed between S-2 and S-3 so that the list handed back shows both that hidden records
        // are left out and that the order of the rest is kept.
        stores.sessions << record(SyncableKind::Session, "S-hidden", {}, true);
        stores.addSession(QStringLiteral("S-3"), true);
        keeper->PreloadBroadcastAllData(stores);
        // With a run length of 1 the rest comes after the second session, so S-0 and S-1 go out
        // and S-2 and S-3 are still owed.
        keeper->SetPauses({1, 600000, 1});  // a ten-minute rest after every two sessions
        prefs().DontSaveUserLoggedIn = true;
        const QPointer<QThread> thread = keeper->StartBroadcastPreloaded();
        // Once S-1 is heard and the bus is empty, the announcement has reached its long rest,
        // which is where the test wants to end it.
        ASSERT_TRUE(waitUntil([&] { return heardBy(cloudHeard, "S-1") == 1 && busIsEmpty(); }, 30000));

        QStringList owed;
        if (byNewerSnapshot) {
            FakeStores next;
            next.addSession(QStringLiteral("S-9"), true);
            // Replaces the snapshot without starting an announcement for it. S-9 must therefore
            // stay unheard; hearing it would mean the old worker had gone on with the new records.
            keeper->PreloadBroadcastAllData(next);
        } else {
            for (const SyncableDataPtr& r : keeper->EndBroadcastPreloaded())
                owed << r->GetUID();
            EXPECT_EQ(owed, QStringList({"S-2", "S-3"}));
            EXPECT_EQ(keeper->SnapshotSizes(), QList<int>({0, 0, 0, 0, 0}));
            EXPECT_TRUE(keeper->EndBroadcastPreloaded().isEmpty()) << "ended once";
        }
        EXPECT_TRUE(waitUntil([&] { return thread.isNull(); }, 10000)) << "the rest does not hold the worker";
        // Lets anything the ended worker may still have posted arrive before the counts are
        // checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(heardBy(cloudHeard, "S-2"), 0);
        EXPECT_EQ(heardBy(cloudHeard, "S-3"), 0);
        EXPECT_EQ(heardBy(cloudHeard, "S-9"), 0);
        EXPECT_EQ(heardBy(cloudHeard, "P-1"), 1);
        EXPECT_TRUE(prefs().DontSaveUserLoggedIn.load());
        EXPECT_EQ(newWarnings(), "");
    }
}

}  // namespace

// C19: a phone that numbers each kind of record on its own gives a project,
// a category and a client one UID. Changed together, each of them is still
// heard once by the auto-save and by the cloud: one record's change must not
// take the place of another's that waits.
TEST_F(ChangeKeeperTest, RecordsOfTwoKindsSharingAUIDAreEachHeard) {
    const struct {
        const char* id;
        SyncableKind first, second;
        const char* uid;
    } cases[] = {
        {"C19 project and category", SyncableKind::Project, SyncableKind::Category, "7"},
        {"C19 category and client", SyncableKind::Category, SyncableKind::Client, "12"},
        {"C19 session and project", SyncableKind::Session, SyncableKind::Project, "A1B2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Both records share UID and name, so the kind is what tells them apart.
        const auto a = record(c.first, c.uid, "Design");
        const auto b = record(c.second, c.uid, "Design");
        auto heardA = std::make_shared<std::atomic<int>>(0);
        auto heardB = std::make_shared<std::atomic<int>>(0);
        // Counts by record pointer, because the fixture's listeners count by UID and would add the
        // two records together.
        auto byRecord = std::make_shared<FunctionListener>([a, b, heardA, heardB](const QVariant& v) {
            const SyncableDataPtr item = v.value<SyncableDataPtr>();
            if (item == a)
                ++*heardA;
            if (item == b)
                ++*heardB;
            return false;
        });
        keeper->BroadcastToMe(byRecord);
        keeper->AddChangedItem(a, true, nullptr, false, false);
        // Sent before any events are handled, so both changes wait at the same time; that is when
        // one could take the other's place.
        keeper->AddChangedItem(b, true, nullptr, false, false);
        ASSERT_TRUE(waitUntil([&] { return busIsEmpty(); }));
        EXPECT_EQ(heardA->load(), 1) << "the first record's change";
        EXPECT_EQ(heardB->load(), 1) << "the second record's change";
        // Removes this row's listener so that it does not go on hearing the records of the next
        // row.
        keeper->DeregisterBroadcasting(byRecord.get());
    }
}

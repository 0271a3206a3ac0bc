/*
 * Checks when the shared calendar store may be created, that simultaneous first calls end up with
 * one store, and that a folder store can be queried from worker threads while its watcher rescans.
 * The shared store is kept between calls, so its fixture resets it around each test. Worker
 * lambdas capture the test's locals by reference, so the threads are waited for before those
 * locals go away.
 */
#include "core/App.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "platform/UserFolders.h"
#include "tests/integrations/calendar/CalendarFolderFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "integrations/calendar/ALCalendarEventObserver.h"

#include <QDir>
#include <QThread>

#include <atomic>

namespace {

class ALCalendarKitTest : public ::testing::Test {
protected:
    // The app member is built before this body runs and destroyed after the destructor's body, so
    // both resets happen while an App exists.
    ALCalendarKitTest() { ALCalendarKit::detail::ResetForTests(); }
    ~ALCalendarKitTest() override { ALCalendarKit::detail::ResetForTests(); }
    App app;
};

TEST_F(ALCalendarKitTest, NoStoreInEitherSafeMode) {
    struct Row {
        const char* name;
        bool safe, safeForCalendars;
    } rows[] = {{"safe mode", true, false}, {"safe mode for calendar sync", false, true}, {"both", true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app.SafeMode = row.safe;
        app.SafeModeForCalendarSync = row.safeForCalendars;
        EXPECT_EQ(ALCalendarKit::GetStore(), nullptr);
        EXPECT_FALSE(ALCalendarKit::detail::InitializedForTests()) << "no folder is opened";
    }
    // The rows above left nothing initialized, so this call is the one that creates the store.
    app.SafeMode = false;
    app.SafeModeForCalendarSync = false;
    const auto store = ALCalendarKit::GetStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(std::static_pointer_cast<FolderCalendarStore>(store)->root(), UserFolders::calendars());
    EXPECT_EQ(ALCalendarKit::GetStore(), store) << "the same store on every call";
}

TEST_F(ALCalendarKitTest, EightThreadsGetOneStore) {
    std::atomic<bool> go{false};
    // Sized in advance so that each thread writes its own element and the vector never reallocates
    // under them.
    std::vector<std::shared_ptr<ALCalendarStore>> got(8);
    std::vector<QThread*> threads;
    for (int i = 0; i < 8; ++i) {
        threads.push_back(QThread::create([&, i] {
            // Holding the threads here until all eight are started makes their first calls to
            // GetStore fall close together.
            while (!go.load()) {
            }
            got[i] = ALCalendarKit::GetStore();
        }));
        threads.back()->start();
    }
    go = true;
    // The results may be read once every thread has been waited for.
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    ASSERT_NE(got[0], nullptr);
    for (const auto& store : got)
        EXPECT_EQ(store, got[0]);
}

// Calendar threads query while the watcher on the main thread looks at the
// folder again and again; the sanitizer build checks the sharing.
class CalendarThreads : public CalendarFolderTest {};

// Reading the title makes the observer touch event data during a rescan. The extra events have a
// number as title, so the answer for them is false.
class Quiet : public ALCalendarEventObserver {
public:
    bool EventAdded(const std::shared_ptr<ALCalendarEvent>& e) override { return e->title().isEmpty(); }
    bool EventChanged(const std::shared_ptr<ALCalendarEvent>& e) override { return e->title().isEmpty(); }
    bool EventDeleted(const QString&) override { return false; }
};

TEST_F(CalendarThreads, QueriesWhileTheWatcherRescans) {
    store->SetWatchPeriodsForTests(10, 20);
    store->AddEventObserver(std::make_shared<Quiet>());
    std::atomic<bool> stop{false};
    std::atomic<int> queries{0};
    std::vector<QThread*> threads;
    for (int i = 0; i < 2; ++i) {
        threads.push_back(QThread::create([&] {
            const auto work = store->CalendarWithUID("work");
            while (!stop.load()) {
                const auto events = store->Events(utc(2026, 3, 1), utc(2026, 4, 1), work);
                if (events && !events->empty())
                    events->front()->title();
                store->EventWithUID("utc-1", std::nullopt);
                ++queries;
            }
        }));
        threads.back()->start();
    }
    for (int i = 0; i < 40; ++i) {
        // Forty rounds write five files eight times each: round 0 creates extra-0.ics and round 5
        // rewrites it with the same UID and the title 5.
        TestFiles::writeFile(root + QString("/work/extra-%1.ics").arg(i % 5),
                             "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:extra-" + QByteArray::number(i % 5) +
                                 "\r\nDTSTART:20260302T090000Z\r\nSUMMARY:" + QByteArray::number(i) +
                                 "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        const int before = queries.load();
        // Each round waits for two more finished queries, which keeps the writes spread among
        // them. Forty full rounds give at least eighty, well over the forty asked for at the end.
        waitUntil([&] { return queries.load() > before + 1; }, 10000);
    }
    stop = true;
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    EXPECT_GT(queries.load(), 40);
}

}  // namespace

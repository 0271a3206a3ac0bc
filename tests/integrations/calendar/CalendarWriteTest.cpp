// Sessions written to calendar events: the states of one session's event,
// refused saves, deletions racing their writes, placeholders, moves, aborts,
// and everything at once under load.
#include "bench/support/CalendarLoadScenario.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/UtilsUID.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalALEvent.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

class CalendarWrite : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        store = MemoryCalendarStore::Create();
        store->PutCalendar("K-WORK", "Work");
        store->PutCalendar("K-HOME", "Home");
        store->SetCalendarTakes("K-WORK", true, false);
        store->SetCalendarTakes("K-HOME", true, false);
        ALCalendarKit::detail::UseStoreForTests(store);
        keeper = std::make_shared<CalendarKeeper>();
        app->CalendarKeeper = keeper;
        design = newCategory("Design", Currency());
        shed = newProject("Garden Shed");
        shed->SetCalendar("Work", QString(), false, true, false, Date::now());
        work = keeper->GetiCal("Work");
    }
    void TearDown() override {
        settle();
        // Read threads of reading projects end, and their batches arrive,
        // before the records go.
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        for (const auto& link : keeper->Calendars())
            EXPECT_TRUE(waitUntil([&] { return link->ImportsRunning() == 0; }, 10000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        keeper->EraseAll();
        app->CalendarKeeper.reset();
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        ThreadKeeper::RestartThreads();
        CloudRecordsFixture::TearDown();
    }
    // Waits for the write threads and applies their outcomes.
    void settle() {
        EXPECT_TRUE(waitUntil([&] { return work->WritesRunning() == 0; }, 10000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void write(const std::shared_ptr<Session>& s) {
        work->UpdateCalendarFromSession(s);
        settle();
    }
    // Waits for the write threads without running the event loop, so that
    // their outcomes are still queued when the test goes on.
    void waitForWritersOnly() {
        QDeadlineTimer deadline(10000);
        while (work->WritesRunning() != 0 && !deadline.hasExpired())
            QThread::msleep(1);
        ASSERT_EQ(work->WritesRunning(), 0);
    }
    std::optional<MemoryCalendarStore::EventValues> eventOf(const std::shared_ptr<Session>& s) {
        return store->StoredEvent(s->iCalUID());
    }
    int eventCount() {
        return int(store->Events(Date::fromUnixSeconds(0, 0), Date::fromUnixSeconds(4e9, 0), QStringList())->size());
    }

    std::shared_ptr<MemoryCalendarStore> store;
    std::shared_ptr<CalendarKeeper> keeper;
    std::shared_ptr<CalMac> work;
    std::shared_ptr<Category> design;
    std::shared_ptr<Project> shed;
};

TEST_F(CalendarWrite, StatesOfOneSession) {
    auto s = newSession(shed, 5400, "sketches for the roof", design);
    // First write: a new event, and the session takes its link.
    write(s);
    ASSERT_FALSE(s->iCalUID().isEmpty());
    auto ev = eventOf(s);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->title, "Garden Shed \u2014 [Design]  sketches for the roof");
    EXPECT_EQ(ev->notes, "sketches for the roof");
    EXPECT_EQ(ev->calendarUid, "K-WORK");
    EXPECT_EQ(ev->end->UnixSeconds() - ev->start->UnixSeconds(), 5400);
    const auto event = store->EventWithUID(s->iCalUID(), std::nullopt);
    EXPECT_EQ(s->CalEventHash, Utils::GetEventHash(*event)) << "the hashes compare equal when nothing changed";
    EXPECT_EQ(s->CalEventLastStartDateWrote(), s->TheDate());

    // Second write: the same event.
    const QString uid = s->iCalUID();
    s->SetComment("new notes");
    write(s);
    EXPECT_EQ(s->iCalUID(), uid);
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(eventOf(s)->notes, "new notes");
    EXPECT_EQ(eventOf(s)->title, "Garden Shed \u2014 [Design] new notes");

    // Unchanged: no save.
    const auto modified = eventOf(s)->modificationDate;
    store->RefuseWrites("would have saved");
    LogCapture quiet;
    write(s);
    EXPECT_FALSE((quiet.msgs() + quiet.debugLog()).join('\n').contains("CALENDAR WRITE FAIL"));
    store->RefuseWrites(QString());
    EXPECT_EQ(eventOf(s)->modificationDate, modified);

    // Moved by the user to another calendar: left alone.
    auto moved = *eventOf(s);
    moved.calendarUid = "K-HOME";
    store->PutEvent(moved);
    s->SetComment("after the move");
    write(s);
    EXPECT_EQ(eventOf(s)->calendarUid, "K-HOME");
    EXPECT_EQ(eventOf(s)->notes, "new notes");

    // Deleted in the calendar: not made again.
    store->RemoveItemDirectly(uid);
    LogCapture log;
    write(s);
    EXPECT_EQ(eventCount(), 0);
    EXPECT_TRUE((log.msgs() + log.debugLog()).join('\n').contains(
        "had Apple Calendar id " + uid + ".  We wanted to create a calendar event"));
    EXPECT_EQ(s->iCalUID(), uid);
}

TEST_F(CalendarWrite, AWriteNeverUndoesAChangeTheCalendarMadeMeanwhile) {
    shed->SetCalendar("Work", QString(), true, true, false, Date::now());
    auto s = newSession(shed, 3600, "first notes");
    write(s);
    ASSERT_FALSE(s->iCalUID().isEmpty());
    // The phone moves the event an hour later, unseen yet; the user's notes
    // change before the session's write.
    auto moved = *eventOf(s);
    const double later = moved.start->UnixSeconds() + 3600;
    moved.start = Date::fromUnixSeconds(later, 0);
    moved.end = Date::fromUnixSeconds(later + 3600, 0);
    moved.modificationDate = Date::now();
    store->PutEvent(moved);
    s->SetComment("my notes");
    write(s);
    settle();
    ASSERT_TRUE(eventOf(s));
    EXPECT_EQ(eventOf(s)->start->UnixSeconds(), later) << "the move stays in the calendar";
    EXPECT_EQ(eventOf(s)->end->UnixSeconds(), later + 3600);
    EXPECT_EQ(eventOf(s)->notes, "my notes") << "and the notes reach it";
    EXPECT_EQ(s->TheDate().UnixSeconds(), later) << "the session took the move";
    EXPECT_EQ(s->Comment(), "my notes");
}

TEST_F(CalendarWrite, DeletingASessionRemovesItsEvent) {
    auto s = newSession(shed, 600, "to go");
    write(s);
    ASSERT_EQ(eventCount(), 1);
    s->Delete(true, nullptr, false, false);
    work->UpdateCalendarFromSession(s);  // as the project passes the deletion on
    EXPECT_EQ(eventCount(), 0);
}

TEST_F(CalendarWrite, ASessionDeletedWhileItsWriteWaitsStaysDeleted) {
    auto s = newSession(shed, 600, "short-lived");
    // A long read holds the lock; the write waits behind it.
    ThreadKeeper::StartCalendarIntegration();
    work->UpdateCalendarFromSession(s);
    s->Delete(true, nullptr, false, false);
    work->UpdateCalendarFromSession(s);
    ThreadKeeper::StopCalendarIntegration();
    settle();
    EXPECT_EQ(eventCount(), 0) << "no event for a deleted session";
}

TEST_F(CalendarWrite, AnEventMadeForASessionDeletedMeanwhileIsRemoved) {
    auto s = newSession(shed, 600, "short-lived");
    work->UpdateCalendarFromSession(s);
    waitForWritersOnly();
    ASSERT_EQ(eventCount(), 1) << "written, its outcome not yet applied";
    s->Delete(false, nullptr, false, false);
    settle();
    EXPECT_EQ(eventCount(), 0);
    EXPECT_TRUE(s->iCalUID().isEmpty());
}

TEST_F(CalendarWrite, ARefusedSaveKeepsTheSessionUnlinked) {
    auto s = newSession(shed, 600, "refused");
    store->RefuseWrites("read-only");
    write(s);
    EXPECT_TRUE(s->iCalUID().isEmpty()) << "no UID of an event that does not exist";
    EXPECT_TRUE(s->CalEventHash.isEmpty());
    EXPECT_FALSE(s->CalEventLastStartDateWrote().has_value());
    store->RefuseWrites(QString());
    s->SetComment("next change");
    write(s);
    ASSERT_FALSE(s->iCalUID().isEmpty());
    EXPECT_EQ(eventOf(s)->notes, "next change");
}

TEST_F(CalendarWrite, MovingAProjectsEvents) {
    auto a = newSession(shed, 600, "a"), b = newSession(shed, 600, "b");
    write(a);
    write(b);
    auto never = newSession(shed, 600, "never written");
    work->UpdateCalendarChangeCalendars("K-HOME", shed);
    EXPECT_TRUE(waitUntil([&] { return eventOf(a)->calendarUid == "K-HOME" && eventOf(b)->calendarUid == "K-HOME"; },
                          10000));
    EXPECT_TRUE(never->iCalUID().isEmpty());
    EXPECT_EQ(eventCount(), 2);
}

TEST_F(CalendarWrite, AbortEndsAfterTheSessionInHand) {
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < 5; ++i)
        sessions.push_back(newSession(shed, 600, QString("s%1").arg(i)));
    ThreadKeeper::StartCalendarIntegration();
    work->UpdateCalendarFromProject(shed);
    // The stop comes while the write waits for the lock.
    EXPECT_TRUE(waitUntil([] { return ThreadKeeper::CalendarLockWaiters() == 1; }, 10000));
    ThreadKeeper::StopThreads();
    ThreadKeeper::StopCalendarIntegration();
    settle();
    EXPECT_EQ(eventCount(), 0) << "a thread that waited through the stop gets no lock and writes nothing";
    EXPECT_TRUE(ThreadKeeper::WaitForThreads(5000));
    ThreadKeeper::RestartThreads();
    work->UpdateCalendarFromProject(shed);
    settle();
    EXPECT_EQ(eventCount(), int(sessions.size())) << "the lock is free for the next write";
}

// A read's snapshots taken before a session's deletion removed its event
// reach the main thread after it: the event must not come back as a new
// session. When the calendar refused the deletion the event is still there
// and is taken as new, as any event of a deleted session.
TEST_F(CalendarWrite, AReadTakenBeforeADeletionDoesNotBringItBack) {
    auto reader = newProject("Reader");
    reader->SetCalendar("Work", QString(), true, false, true, Date::now());
    auto gone = newSession(shed, 600, "deleted");
    auto kept = newSession(shed, 600, "deletion refused");
    write(gone);
    write(kept);
    const QString goneUid = gone->iCalUID(), keptUid = kept->iCalUID();
    const auto snapshot = [&](const QString& uid) {
        std::vector<std::unique_ptr<CalALEvent>> batch;
        batch.push_back(std::make_unique<CalALEvent>(*store->EventWithUID(uid, std::nullopt), work));
        return batch;
    };
    auto stale = snapshot(goneUid);
    gone->Delete(true, nullptr, false, false);
    ASSERT_FALSE(store->StoredEvent(goneUid));
    work->ImportBatch(std::move(stale));
    const auto found = app->SessionKeeper->GetSessionbyCalUID(goneUid);
    EXPECT_TRUE(!found || found->Deleted()) << "the deleted session came back";
    for (const auto& r : reader->GetAllSessions())
        EXPECT_TRUE(r->Invisible()) << "imported: " << r->Comment().toStdString();

    // A refused deletion: the event stays for now, still never imported,
    // and goes at the next chance.
    auto refused = snapshot(keptUid);
    store->RefuseWrites("read-only");
    kept->Delete(true, nullptr, false, false);
    store->RefuseWrites(QString());
    ASSERT_TRUE(store->StoredEvent(keptUid));
    work->ImportBatch(std::move(refused));
    const auto back = app->SessionKeeper->GetSessionbyCalUID(keptUid);
    EXPECT_TRUE(!back || back->Deleted()) << "the deleted session came back";
    ASSERT_EQ(work->DeletedEvents().size(), 1u);
    EXPECT_TRUE(work->DeletedEvents()[0].pending);
    work->CarryOutPendingDeletes();
    EXPECT_FALSE(store->StoredEvent(keptUid));
    EXPECT_TRUE(work->DeletedEvents().empty());
}

TEST_F(CalendarWrite, PlaceholdersNeverBecomeEvents) {
    auto real = newSession(shed, 600, "real work");
    // The main window's unsaved entry: a hidden placeholder in the project.
    auto entry = Session::Create(shed, QString(), true);
    entry->SetComment("not yet started");
    work->UpdateCalendarFromProject(shed);
    settle();
    EXPECT_EQ(eventCount(), 1);
    EXPECT_FALSE(real->iCalUID().isEmpty());
    EXPECT_TRUE(entry->iCalUID().isEmpty());
    work->UpdateCalendarFromSession(entry);
    settle();
    EXPECT_EQ(eventCount(), 1);

    // Hidden while its write was on its way: the event just made goes, as
    // for a session deleted meanwhile, and the placeholder takes no link.
    auto late = newSession(shed, 600, "hidden later");
    work->UpdateCalendarFromSession(late);
    waitForWritersOnly();
    ASSERT_EQ(eventCount(), 2);
    late->SetInvisible(true);
    settle();
    EXPECT_EQ(eventCount(), 1);
    EXPECT_TRUE(late->iCalUID().isEmpty());

    // A move takes no placeholder along.
    work->UpdateCalendarChangeCalendars("K-HOME", shed);
    EXPECT_TRUE(waitUntil([&] { return eventOf(real)->calendarUid == "K-HOME"; }, 10000));
    EXPECT_EQ(eventCount(), 1);
}

// Stopping the threads while a write and then a move are saving: each ends
// after the event in hand, deregisters and frees the lock, so a later read
// of another calendar runs.
TEST_F(CalendarWrite, StopThreadsDuringAWriteAndAMove) {
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < 4; ++i)
        sessions.push_back(newSession(shed, 600, QString("s%1").arg(i)));
    std::atomic<bool> stopped{false};
    store->SetHookFault([&](const QString& hook) {
        if (hook == "Save" && !stopped.exchange(true))
            ThreadKeeper::StopThreads();
    });
    LogCapture log;
    work->UpdateCalendarFromProject(shed);
    settle();
    EXPECT_TRUE(ThreadKeeper::WaitForThreads(5000));
    EXPECT_EQ(eventCount(), 1) << "the session in hand is written, then the thread ends";
    EXPECT_FALSE(sessions[0]->iCalUID().isEmpty());
    EXPECT_TRUE((log.msgs() + log.debugLog()).join('\n').contains("Quitting. Thead aborted."));

    store->SetHookFault(nullptr);
    ThreadKeeper::RestartThreads();
    work->UpdateCalendarFromProject(shed);
    settle();
    ASSERT_EQ(eventCount(), 4);

    stopped = false;
    store->SetHookFault([&](const QString& hook) {
        if (hook == "Save" && !stopped.exchange(true))
            ThreadKeeper::StopThreads();
    });
    work->UpdateCalendarChangeCalendars("K-HOME", shed);
    EXPECT_TRUE(waitUntil([&] { return stopped.load() && ThreadKeeper::RegisteredCount() == 0; }, 10000));
    int moved = 0;
    for (const auto& s : sessions)
        moved += eventOf(s)->calendarUid == "K-HOME";
    EXPECT_EQ(moved, 1) << "the move stops before its next session";
    store->SetHookFault(nullptr);

    ThreadKeeper::RestartThreads();
    auto reader = newProject("Reader");
    reader->SetCalendar("Home", QString(), true, false, true, Date::now());
    MemoryCalendarStore::EventValues other;
    other.uid = "OTHER";
    other.calendarUid = "K-HOME";
    other.title = "Outside event";
    other.start = Date::fromUnixSeconds(Date::now().UnixSeconds() - 7200, 0);
    other.end = Date::fromUnixSeconds(Date::now().UnixSeconds() - 3600, 0);
    store->PutEvent(other);
    const auto home = keeper->GetiCal("Home");
    ASSERT_NE(home, nullptr);
    home->ReadCalUpdateProjectsForced(Date::fromUnixSeconds(Date::now().UnixSeconds() - 86400, 0));
    EXPECT_TRUE(waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return app->SessionKeeper->GetSessionbyCalUID("OTHER") != nullptr;
        },
        10000))
        << "the lock is free: a later read runs";
}

// Everything at once (the shared load scenario): write threads queued on the
// lock, a read of the other program's events, a move, deletions and cloud
// imports that take the lock on the main thread. Nothing deadlocks, the
// records are touched on the main thread only, and the end state is whole.
// How late the main loop runs meanwhile is the calendar load benchmark's.
TEST_F(CalendarWrite, EverythingAtOnce) {
    using Load = CalendarLoadScenario;
    Load load;
    load.store = store;
    load.work = work;
    load.shed = shed;
    load.design = design;
    ASSERT_TRUE(load.Prepare()) << "the moving project's events were not written";
    load.Run();
    ASSERT_TRUE(load.idle) << "deadlock: threads still running after the deadline";

    EXPECT_EQ(load.recordCallsOffMainThread, 0) << "records touched off the main thread";
    EXPECT_EQ(load.cloudRefused, 0) << "cloud sessions refused";
    RecordProperty("worst_lateness_ms", int(load.worstLatenessMs));
    RecordProperty("worst_lateness_less_run_queue_ms", int(load.worstLatenessLessRunQueueMs));

    int written = 0;
    for (int i = 0; i < Load::kWrites; ++i) {
        const auto& s = load.sessions[size_t(i)];
        if (Load::DeletedMeanwhile(i)) {
            EXPECT_TRUE(s->Deleted());
            EXPECT_FALSE(!s->iCalUID().isEmpty() && store->StoredEvent(s->iCalUID())) << "deleted " << i;
            continue;
        }
        ASSERT_FALSE(s->iCalUID().isEmpty()) << i;
        const auto ev = store->StoredEvent(s->iCalUID());
        ASSERT_TRUE(ev) << i;
        EXPECT_EQ(ev->calendarUid, "K-WORK");
        EXPECT_EQ(ev->end->UnixSeconds() - ev->start->UnixSeconds(),
                  s->EndTime().UnixSeconds() - s->TheDate().UnixSeconds());
        ++written;
    }
    EXPECT_EQ(written, Load::kWrites - Load::kDeleted);
    for (const auto& p : load.placeholders)
        EXPECT_TRUE(p->iCalUID().isEmpty());
    for (const auto& s : load.moving)
        EXPECT_EQ(store->StoredEvent(s->iCalUID())->calendarUid, "K-HOME");
    EXPECT_EQ(eventCount(), Load::kOutside + written + Load::kMoved);
    for (int c = 0; c < Load::kCloud; ++c)
        EXPECT_NE(app->SessionKeeper->GetSession(QString("CLOUD-%1").arg(c)), nullptr);

    // The read imported the other program's events once each, and nothing
    // this program wrote came back as a session of the reading project.
    int imported = 0;
    for (const auto& s : load.reader->GetAllSessions()) {
        if (s->Deleted() || s->Invisible())
            continue;
        EXPECT_TRUE(s->iCalUID().startsWith("OUT-")) << s->Comment().toStdString();
        ++imported;
    }
    EXPECT_EQ(imported, Load::kOutside);
}

}  // namespace

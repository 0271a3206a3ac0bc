// Sessions written to calendar events: the states of one session's event,
// refused saves, deletions racing their writes, placeholders, moves, aborts,
// and everything at once under load.
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/UtilsUID.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalALEvent.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "tests/model/RecordsFixture.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

class CalendarWrite : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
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
        RecordsFixture::TearDown();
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
    EXPECT_EQ(s->CalEventLastStartDateWrote, s->TheDate());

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
    EXPECT_FALSE(s->CalEventLastStartDateWrote.has_value());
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
    ThreadKeeper::StopThreads();
    ThreadKeeper::StopCalendarIntegration();
    settle();
    EXPECT_EQ(eventCount(), 0) << "a stopped thread gets no lock and writes nothing";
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

    auto refused = snapshot(keptUid);
    store->RefuseWrites("read-only");
    kept->Delete(true, nullptr, false, false);
    store->RefuseWrites(QString());
    ASSERT_TRUE(store->StoredEvent(keptUid));
    work->ImportBatch(std::move(refused));
    const auto back = app->SessionKeeper->GetSessionbyCalUID(keptUid);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Deleted());
    EXPECT_EQ(back->myProject(), reader);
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

// Everything at once: 200 write threads queued on the lock, a read of 2,000
// events, a move, deletions and cloud imports that take the lock on the main
// thread. Nothing deadlocks, the records are touched on the main thread
// only, the main thread's event loop never waits (a 5 ms probe timer is
// never late by 50 ms beyond its waits for a processor), and the end state
// is whole.
TEST_F(CalendarWrite, EverythingAtOnce) {
    constexpr int kWrites = 200, kDeleted = 20, kOutside = 2000, kMoved = 20, kCloud = 10;
    auto reader = newProject("Reader");
    reader->SetCalendar("Work", QString(), true, false, true, Date::now());
    auto fence = newProject("Fence");
    fence->SetCalendar("Work", QString(), false, true, false, Date::now());
    std::vector<std::shared_ptr<Session>> moving;
    for (int i = 0; i < kMoved; ++i)
        moving.push_back(newSession(fence, 600, QString("fence %1").arg(i)));
    work->UpdateCalendarFromProject(fence);
    settle();
    ASSERT_EQ(eventCount(), kMoved);
    // Another program's events over the last 30 days.
    const double now = Date::now().UnixSeconds();
    for (int i = 0; i < kOutside; ++i) {
        MemoryCalendarStore::EventValues v;
        v.uid = QString("OUT-%1").arg(i);
        v.calendarUid = "K-WORK";
        v.title = QString("Outside %1").arg(i);
        v.start = Date::fromUnixSeconds(now - 86400.0 * (1 + i % 30) + 60 * (i / 30), 0);
        v.end = Date::fromUnixSeconds(v.start->UnixSeconds() + 1800, 0);
        store->PutEvent(v);
    }
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < kWrites; ++i)
        sessions.push_back(newSession(shed, 600 + i, QString("stress %1").arg(i), design));
    std::vector<std::shared_ptr<Session>> placeholders;
    for (int i = 0; i < 5; ++i)
        placeholders.push_back(Session::Create(shed, QString(), true));
    const int offMainBefore = CalMac::RecordCallsOffMainThread();

    // The probe's lateness, less the time the main thread spent waiting for
    // a processor (the kernel's run-queue delay): on a loaded machine the
    // scheduler's delays are no waiting of the program's own making, while
    // work and blocking on the main thread still count.
    const auto runQueueMs = [] {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0.0;
        return QString::fromLatin1(stat.readAll()).split(' ').value(1).toDouble() / 1e6;
    };
    QElapsedTimer clockOnWall;
    clockOnWall.start();
    qint64 lastTick = 0, worstRaw = 0;
    double lastQueued = runQueueMs(), worstLateness = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 t = clockOnWall.elapsed();
        const double queued = runQueueMs();
        worstRaw = std::max(worstRaw, t - lastTick - 5);
        worstLateness = std::max(worstLateness, double(t - lastTick - 5) - (queued - lastQueued));
        lastTick = t;
        lastQueued = queued;
    });
    probe.start();

    // The work is handed out in small steps on the event loop, so that the
    // probe measures waiting, not the length of one step: four writes a step,
    // the read after the first twenty writes, the move a little later, a
    // deletion of a session whose write is queued every other step, and a
    // cloud import every fifth step.
    const auto cloudImport = [&](int c) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const qint64 start = qint64(now) - 7200;
        row->AddDataPublic("guid", QString("CLOUD-%1").arg(c));
        row->AddDataPublic("project_guid", shed->UID());
        row->AddDataPublic("category_guid", design->UID());
        row->AddDataPublic("employee_guid", me()->UID);
        row->AddDataPublic("date", QString::number(start));
        row->AddDataPublic("duration", QStringLiteral("900"));
        row->AddDataPublic("last_modified", QString::number(start));
        row->AddDataPublic("notes", QString("from the cloud %1").arg(c));
        row->AddDataPublic("expense", QVariant());
        row->AddDataPublic("rate", QStringLiteral("0"));
        row->AddDataPublic("billed", QStringLiteral("0"));
        EXPECT_TRUE(app->SessionKeeper->ReceiveDataToSync(row));
    };
    std::vector<std::function<void()>> steps;
    int deleted = 0, cloud = 0;
    for (int g = 0; g * 4 < kWrites; ++g) {
        steps.push_back([&, g] {
            for (int k = g * 4; k < g * 4 + 4; ++k)
                work->UpdateCalendarFromSession(sessions[size_t(k)]);
        });
        if (g == 5)
            steps.push_back([&] { work->ReadCalUpdateProjectsForced(Date::fromUnixSeconds(now - 86400.0 * 40, 0)); });
        if (g == 8)
            steps.push_back([&] { work->UpdateCalendarChangeCalendars("K-HOME", fence); });
        if (g % 2 == 1 && deleted < kDeleted && deleted * 10 < g * 4)
            steps.push_back([&, d = deleted++] { sessions[size_t(d * 10)]->Delete(true, nullptr, false, false); });
        if (g % 5 == 0 && cloud < kCloud)
            steps.push_back([&, c = cloud++] { cloudImport(c); });
    }
    while (deleted < kDeleted)
        steps.push_back([&, d = deleted++] { sessions[size_t(d * 10)]->Delete(true, nullptr, false, false); });
    size_t next = 0;
    QTimer stepper;
    stepper.setInterval(2);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        if (next < steps.size())
            steps[next++]();
    });
    stepper.start();

    const auto idle = [&] {
        return next == steps.size() && work->WritesRunning() == 0 &&
               (!work->ReadThread() || work->ReadThread()->isFinished()) && work->ImportsRunning() == 0 &&
               ThreadKeeper::RegisteredCount() == 0;
    };
    QDeadlineTimer deadline(120000);
    while (!idle() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(idle()) << "deadlock: threads still running after the deadline";
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    probe.stop();
    stepper.stop();

    EXPECT_EQ(CalMac::RecordCallsOffMainThread(), offMainBefore) << "records touched off the main thread";
    RecordProperty("worst_lateness_ms", int(worstRaw));
    RecordProperty("worst_lateness_less_run_queue_ms", int(worstLateness));
    EXPECT_LT(worstLateness, 50) << "the main thread waited (" << worstRaw << " ms late in all)";

    int written = 0;
    for (int i = 0; i < kWrites; ++i) {
        const auto& s = sessions[size_t(i)];
        if (i % 10 == 0 && i / 10 < kDeleted) {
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
    EXPECT_EQ(written, kWrites - kDeleted);
    for (const auto& p : placeholders)
        EXPECT_TRUE(p->iCalUID().isEmpty());
    for (const auto& s : moving)
        EXPECT_EQ(store->StoredEvent(s->iCalUID())->calendarUid, "K-HOME");
    EXPECT_EQ(eventCount(), kOutside + written + kMoved);
    for (int c = 0; c < kCloud; ++c)
        EXPECT_NE(app->SessionKeeper->GetSession(QString("CLOUD-%1").arg(c)), nullptr);

    // The read imported the other program's events once each, and nothing
    // this program wrote came back as a session of the reading project.
    int imported = 0;
    for (const auto& s : reader->GetAllSessions()) {
        if (s->Deleted() || s->Invisible())
            continue;
        EXPECT_TRUE(s->iCalUID().startsWith("OUT-")) << s->Comment().toStdString();
        ++imported;
    }
    EXPECT_EQ(imported, kOutside);
}

}  // namespace

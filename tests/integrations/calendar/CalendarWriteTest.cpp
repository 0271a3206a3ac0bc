// Sessions written to calendar events: the states of one session's event,
// refused saves, deletions racing their writes, moves and aborts.
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/UtilsUID.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "tests/model/RecordsFixture.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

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
    // Wait for the worker without running the event loop, so its posted
    // outcome is still queued when the session is deleted.
    QDeadlineTimer deadline(10000);
    while (work->WritesRunning() != 0 && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_EQ(work->WritesRunning(), 0);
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
    EXPECT_EQ(eventCount(), int(shed->GetAllSessions().size())) << "the lock is free for the next write";
}

}  // namespace

/*
 * Pins down how a calendar store registers and notifies its observers, which errors it swallows,
 * how it answers queries and caches their results, and what a refused write does. An in-memory
 * store stands behind the tests, filled with two calendars and one event. Watchers write their
 * calls into a shared journal, so a test compares who was told, and in what order, as plain text.
 * Their hook lets a test throw or change the observer list in the middle of a walk. Warnings are
 * checked as the text added to the Debug history since a saved mark.
 */
#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarEventObserver.h"
#include "integrations/calendar/ALCalendarObserver.h"
#include "integrations/calendar/ALCalendarTaskObserver.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes each call into a shared journal as "<name>:<operation>:<uid>".
struct Journal {
    QStringList lines;
};

class EventWatcher : public ALCalendarEventObserver {
public:
    // The answer is returned from each notification. True ends the walk, so observers registered
    // later are not told.
    EventWatcher(Journal& journal, QString name, bool answer = false)
        : j(journal), mName(std::move(name)), mAnswer(answer) {}
    std::function<void()> during;  // run inside each call
    bool EventAdded(const std::shared_ptr<ALCalendarEvent>& event) override {
        return note("added", event->uid());
    }
    bool EventChanged(const std::shared_ptr<ALCalendarEvent>& event) override {
        return note("changed", event->uid());
    }
    bool EventDeleted(const QString& uid) override { return note("deleted", uid); }

private:
    bool note(const char* what, const QString& uid) {
        // The line is written before the hook runs, so a call that throws still shows up in the
        // journal.
        j.lines << mName + ":" + what + ":" + uid;
        if (during)
            during();
        return mAnswer;
    }
    // Held by reference, so the journal must outlive any call to the watcher.
    Journal& j;
    QString mName;
    bool mAnswer;
};

// Serves both interfaces with one object, so a test can register the same watcher in the calendar
// list and in the task list. These notifications return nothing, so a watcher has no answer with
// which to end a walk.
class CalendarWatcher : public ALCalendarObserver, public ALCalendarTaskObserver {
public:
    CalendarWatcher(Journal& journal, QString name) : j(journal), mName(std::move(name)) {}
    std::function<void()> during;
    void CalendarAdded(ALCalendarStore&, const QString& uid) override { note("calendar added", uid); }
    void CalendarChanged(ALCalendarStore&, const QString& uid) override { note("calendar changed", uid); }
    void CalendarDeleted(ALCalendarStore&, const QString& uid) override { note("calendar deleted", uid); }
    void TaskAdded(ALCalendarStore&, const QString& uid) override { note("task added", uid); }
    void TaskChanged(ALCalendarStore&, const QString& uid) override { note("task changed", uid); }
    void TaskDeleted(ALCalendarStore&, const QString& uid) override { note("task deleted", uid); }

private:
    void note(const char* what, const QString& uid) {
        j.lines << mName + ":" + what + ":" + uid;
        if (during)
            during();
    }
    Journal& j;
    QString mName;
};

class ALCalendarStoreTest : public ::testing::Test {
protected:
    // The tests count on this content: E1 lies in C1 on 2 March 2026 from 9 to 10, and C2 has no
    // events.
    ALCalendarStoreTest() {
        store->PutCalendar("C1", "Work");
        store->PutCalendar("C2", "Home");
        MemoryCalendarStore::EventValues e;
        e.uid = "E1";
        e.calendarUid = "C1";
        e.title = "Meeting";
        e.start = Date::fromFields(2026, 3, 2, 9, 0, 0, 0);
        e.end = Date::fromFields(2026, 3, 2, 10, 0, 0, 0);
        store->PutEvent(e);
        // The events cache is reset without naming a store, so it is not tied to this fixture's
        // store and could carry a list over from another test.
        ALCalendarStoreDetail::ResetEventsCacheForTests();
    }
    ~ALCalendarStoreTest() override { ALCalendarStoreDetail::ResetEventsCacheForTests(); }
    // Cuts off the history up to the mark and leaves the warnings written since. A test that wants
    // to look at a later part moves historyBefore forward first.
    QString newWarnings() const { return Debug::WarningHistory().mid(historyBefore.size()); }

    App app;
    // Members are initialized in this order, so the mark is taken before the store is created and
    // filled; a warning from that set-up would count as new.
    QString historyBefore = Debug::WarningHistory();
    std::shared_ptr<MemoryCalendarStore> store = MemoryCalendarStore::Create();
    Journal journal;
};

TEST_F(ALCalendarStoreTest, Registration) {
    auto a = std::make_shared<EventWatcher>(journal, "a");
    store->AddEventObserver(a);
    store->AddEventObserver(a);
    EXPECT_EQ(store->StartWatchingCalls(), 1) << "watching starts with the first add only";
    store->NotifyEventDeleted("E1");
    EXPECT_EQ(journal.lines, QStringList{"a:deleted:E1"}) << "one entry for an observer added twice";

    auto c = std::make_shared<CalendarWatcher>(journal, "c");
    // Calendar observers are not checked for duplicates as event observers are: two adds make two
    // entries, and one notification then calls c twice.
    store->AddCalendarObserver(c);
    store->AddCalendarObserver(c);
    journal.lines.clear();
    store->NotifyCalendarAdded("C1");
    EXPECT_EQ(journal.lines, (QStringList{"c:calendar added:C1", "c:calendar added:C1"}));
    store->RemoveCalendarObserver(c);
    journal.lines.clear();
    store->NotifyCalendarChanged("C1");
    EXPECT_EQ(journal.lines, QStringList{"c:calendar changed:C1"}) << "one removal takes one entry";
    EXPECT_EQ(store->StartWatchingCalls(), 1) << "calendar observers start no watching";

    // Removing what is not registered: only the event kind is reported.
    auto stranger = std::make_shared<CalendarWatcher>(journal, "s");
    store->RemoveCalendarObserver(stranger);
    store->RemoveTaskObserver(stranger);
    EXPECT_EQ(newWarnings(), "");
    // The two adds of a left one entry, so this removal succeeds silently and the next one finds
    // nothing and warns.
    store->RemoveEventObserver(a);
    EXPECT_EQ(newWarnings(), "");
    store->RemoveEventObserver(a);
    EXPECT_EQ(newWarnings(), "EVENT: Tried to remove ALCalendarEventObserver but was already removed.\n\n");
}

TEST_F(ALCalendarStoreTest, EventNotifications) {
    // Each row notifies three observers named 0, 1 and 2. The calls column lists the expected
    // journal, lookups the number of EventWithUID calls, warnings the exact text added to the
    // Debug history, and msgs the captured log messages. An unknown identifier gives a warning
    // when added but a log message when changed.
    struct Row {
        const char* name;
        bool answers[3];  // what each of three observers answers
        void (MemoryCalendarStore::*notify)(const QString&);
        const char* uid;
        QStringList calls;
        int lookups;
        const char* warnings;
        QStringList msgs;
    } rows[] = {
        {"added: all answer false, all told in order", {false, false, false},
         &MemoryCalendarStore::NotifyEventAdded, "E1",
         {"0:added:E1", "1:added:E1", "2:added:E1"}, 1, "", {}},
        {"added: the second answers true", {false, true, false},
         &MemoryCalendarStore::NotifyEventAdded, "E1", {"0:added:E1", "1:added:E1"}, 1, "", {}},
        {"changed: the first answers true", {true, false, false},
         &MemoryCalendarStore::NotifyEventChanged, "E1", {"0:changed:E1"}, 1, "", {}},
        {"added: empty identifier", {false, false, false},
         &MemoryCalendarStore::NotifyEventAdded, "", {}, 0, "", {}},
        {"changed: empty identifier", {false, false, false},
         &MemoryCalendarStore::NotifyEventChanged, "", {}, 0, "", {}},
        {"added: unknown identifier", {false, false, false},
         &MemoryCalendarStore::NotifyEventAdded, "NOPE", {}, 1,
         "NOTE: Bad UID in ALCalendarStore.NotifyEventAdded\n\n", {}},
        {"changed: unknown identifier", {false, false, false},
         &MemoryCalendarStore::NotifyEventChanged, "NOPE", {}, 1, "",
         {"Received calendar update from event that no longer exists.  Was it just deleted?  "
          "(ALCalendarStore.NotifyEventChanged)"}},
        {"deleted: the second answers true", {false, true, false},
         &MemoryCalendarStore::NotifyEventDeleted, "E9", {"0:deleted:E9", "1:deleted:E9"}, 0, "", {}},
        {"deleted: an empty identifier is passed on", {false, false, false},
         &MemoryCalendarStore::NotifyEventDeleted, "", {"0:deleted:", "1:deleted:", "2:deleted:"}, 0, "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new store for each row starts the look-up count at zero and has no observers left from
        // the row before.
        auto s = MemoryCalendarStore::Create();
        s->PutCalendar("C1", "Work");
        s->PutEvent(*store->StoredEvent("E1"));
        Journal j;
        for (int i = 0; i < 3; ++i)
            s->AddEventObserver(std::make_shared<EventWatcher>(j, QString::number(i), row.answers[i]));
        // Capturing starts after the set-up, so the messages compared below come from the
        // notification alone.
        LogCapture logs;
        const QString before = Debug::WarningHistory();
        ((*s).*row.notify)(row.uid);
        EXPECT_EQ(j.lines, row.calls);
        // Added and changed look the event up once, unless the identifier is empty. Deleted does
        // no look-up and passes the identifier on as it is, which is why E9 reaches the observers
        // although no such event is stored.
        EXPECT_EQ(s->EventWithUIDCalls(), row.lookups);
        EXPECT_EQ(Debug::WarningHistory().mid(before.size()), row.warnings);
        EXPECT_EQ(logs.msgs(), row.msgs);
    }
}

TEST_F(ALCalendarStoreTest, ObserverErrors) {
    auto first = std::make_shared<EventWatcher>(journal, "first");
    auto second = std::make_shared<EventWatcher>(journal, "second");
    // The first observer throws and the second does not, so a journal without the second shows
    // that the walk stopped.
    first->during = [] { throw IOException("disk gone"); };
    store->AddEventObserver(first);
    store->AddEventObserver(second);
    EXPECT_NO_THROW(store->NotifyEventChanged("E1"));
    EXPECT_EQ(journal.lines, QStringList{"first:changed:E1"}) << "the error ends the walk";
    EXPECT_TRUE(newWarnings().startsWith("EVENT: ALCalendarStore.NotifyEventChanged\n")) << newWarnings().toStdString();
    EXPECT_TRUE(newWarnings().contains("disk gone"));

    // A failing look-up is caught the same way.
    store->SetHookFault([](const QString& hook) {
        if (hook == "GetUID")
            throw IOException("unreadable");
    });
    // The mark moves past the NotifyEventChanged warning; otherwise the startsWith check below
    // would still see that one first.
    historyBefore = Debug::WarningHistory();
    EXPECT_NO_THROW(store->NotifyEventAdded("E1"));
    EXPECT_TRUE(newWarnings().startsWith("EVENT: ALCalendarStore.NotifyEventAdded\n")) << newWarnings().toStdString();
    store->SetHookFault({});

    // The ending kinds are never swallowed.
    first->during = [] { throw ThreadEndException(); };
    EXPECT_THROW(store->NotifyEventAdded("E1"), ThreadEndException);

    // Deletions and the calendar and task kinds pass the error to the caller.
    first->during = [] { throw IOException("deleted"); };
    EXPECT_THROW(store->NotifyEventDeleted("E1"), IOException);
    auto c1 = std::make_shared<CalendarWatcher>(journal, "c1");
    auto c2 = std::make_shared<CalendarWatcher>(journal, "c2");
    c1->during = [] { throw IOException("calendar"); };
    store->AddCalendarObserver(c1);
    store->AddCalendarObserver(c2);
    // Only c1 is registered for tasks, while both watchers are registered for calendars. The
    // missing c2 line below shows that an error ends the calendar walk too.
    store->AddTaskObserver(c1);
    journal.lines.clear();
    EXPECT_THROW(store->NotifyCalendarAdded("C1"), IOException);
    EXPECT_THROW(store->NotifyTaskDeleted("T1"), IOException);
    EXPECT_EQ(journal.lines, (QStringList{"c1:calendar added:C1", "c1:task deleted:T1"}));
}

TEST_F(ALCalendarStoreTest, ObserversChangingTheListDuringAWalk) {
    auto a = std::make_shared<EventWatcher>(journal, "a");
    auto b = std::make_shared<EventWatcher>(journal, "b");
    auto c = std::make_shared<EventWatcher>(journal, "c");
    auto late = std::make_shared<EventWatcher>(journal, "late");
    store->AddEventObserver(a);
    store->AddEventObserver(b);
    store->AddEventObserver(c);
    // b removes itself: c moves into b's place and is skipped this time.
    b->during = [&] { store->RemoveEventObserver(b); };
    store->NotifyEventAdded("E1");
    EXPECT_EQ(journal.lines, (QStringList{"a:added:E1", "b:added:E1"}));
    journal.lines.clear();
    // The list is now a, c, so both are told; the removal lasted beyond the walk in which it was
    // made.
    store->NotifyEventAdded("E1");
    EXPECT_EQ(journal.lines, (QStringList{"a:added:E1", "c:added:E1"}));

    // c adds another: it is told in the same walk.
    c->during = [&] { store->AddEventObserver(late); };
    journal.lines.clear();
    store->NotifyEventDeleted("E1");
    EXPECT_EQ(journal.lines, (QStringList{"a:deleted:E1", "c:deleted:E1", "late:deleted:E1"}));

    // The last observer removing itself ends the walk cleanly.
    auto cw = std::make_shared<CalendarWatcher>(journal, "cw");
    cw->during = [&] { store->RemoveCalendarObserver(cw); };
    store->AddCalendarObserver(cw);
    journal.lines.clear();
    store->NotifyCalendarDeleted("C1");
    // The first call emptied the list, so this second one reaches nobody and the journal keeps a
    // single line.
    store->NotifyCalendarDeleted("C1");
    EXPECT_EQ(journal.lines, QStringList{"cw:calendar deleted:C1"});
}

TEST_F(ALCalendarStoreTest, EventsOfOneCalendar) {
    const Date from = Date::fromFields(2026, 3, 1, 0, 0, 0, 0);
    const Date to = Date::fromFields(2026, 3, 31, 0, 0, 0, 0);
    // A null calendar gives a null list and a warning, whereas a calendar without events, such as
    // C2 below, gives an empty list. The null call does not show up among the queries at the end
    // of the test.
    EXPECT_EQ(store->Events(from, to, nullptr), nullptr);
    EXPECT_EQ(newWarnings(), "EVENT: Nil calendar in AlCalendarStore.Events\n\n");

    const auto events = store->Events(from, to, store->CalendarWithUID("C1"));
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ(events->at(0)->title(), "Meeting");
    const auto none = store->Events(from, to, store->CalendarWithUID("C2"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(store->EventQueries(), (QList<QStringList>{{"C1"}, {"C2"}})) << "each asks its own calendar only";
}

// The cache keeps one list, for the calendar asked last. C2 at 20 s replaces C1, so C1 must be
// queried again at 21 s. At 81 s that query is exactly 60 s old and still serves; at 82 s it is 61
// s old and does not. The hit at 81 s does not renew the age, or 82 s would be a hit as well.
TEST_F(ALCalendarStoreTest, EventsCachedForSixtySeconds) {
    auto clock = std::make_shared<ManualClock>(0, 0);
    ScopedClock scoped(clock);
    const Date march = Date::fromFields(2026, 3, 1, 0, 0, 0, 0);
    const Date april = Date::fromFields(2026, 4, 1, 0, 0, 0, 0);
    struct Row {
        const char* name;
        qint64 atMs;
        const char* calendar;
        bool queries;
    } rows[] = {
        {"first call", 0, "C1", true},
        {"10 s later, an equal calendar, other dates", 10000, "C1", false},
        {"another calendar", 20000, "C2", true},
        {"back to the first calendar", 21000, "C1", true},
        {"exactly 60 s after the last query", 81000, "C1", false},
        {"61 s after the last query", 82000, "C1", true},
    };
    ALCalendarEventList previous;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clock->setNow(row.atMs);
        const int queriesBefore = store->EventQueries().size();
        // Since the object is new each time, a hit shows that calendars are compared by what they
        // stand for and not by pointer.
        const auto calendar = store->CalendarWithUID(row.calendar);  // a new object every time
        // Rows that expect a hit pass another end date than the querying rows. The dates play no
        // part in the match, so a hit returns the list made for the earlier dates.
        const auto list = store->EventsCached(march, row.queries ? april : march, calendar);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(store->EventQueries().size() - queriesBefore, row.queries ? 1 : 0);
        if (!row.queries) {
            EXPECT_EQ(list.get(), previous.get()) << "the same list object";
        }
        previous = list;
    }

    // A failing query: the moment moves on, the list and the calendar stay.
    clock->setNow(200000);
    store->SetHookFault([](const QString& hook) {
        if (hook == "Events")
            throw IOException("store away");
    });
    EXPECT_THROW(store->EventsCached(march, april, store->CalendarWithUID("C2")), IOException);
    store->SetHookFault({});
    // Measured from the last successful query at 82 s, the list would be 128 s old and C1 would be
    // queried again. The hit below shows that the failed attempt at 200 s set the moment.
    clock->setNow(210000);
    const int queriesBefore = store->EventQueries().size();
    const auto again = store->EventsCached(march, april, store->CalendarWithUID("C1"));
    EXPECT_EQ(again.get(), previous.get()) << "C1 is still the last calendar and the failed query is 10 s old";
    EXPECT_EQ(store->EventQueries().size(), queriesBefore);
}

}  // namespace

namespace {

TEST_F(ALCalendarStoreTest, RefusedWritesAreLoggedAndAnswered) {
    const auto calendar = store->CalendarWithUID("C1");
    // The new event belongs to C1 and already has a uid, but it is held by the caller alone until
    // Save succeeds.
    const auto event = calendar->CreateEvent();
    ASSERT_TRUE(ALCalendar::Equal(event->calendar(), calendar));
    EXPECT_EQ(store->EventWithUID(event->uid(), std::nullopt), nullptr) << "not in the store before Save";
    event->setTitle("Draft");
    // The text given here becomes the end of each warning. While it is set, Save and Delete answer
    // false instead of throwing, and the stored data stays as it was.
    store->RefuseWrites("read-only");
    EXPECT_FALSE(event->Save());
    EXPECT_FALSE(store->EventWithUID("E1", std::nullopt)->Delete());
    EXPECT_EQ(newWarnings(), "EVENT: MemoryCalendarEvent.Save CALENDAR WRITE FAIL read-only\n\n"
                             "EVENT: MemoryCalendarEvent.Delete CALENDAR WRITE FAIL read-only\n\n");
    EXPECT_TRUE(store->StoredEvent("E1").has_value());
    // An empty value lifts the refusal.
    store->RefuseWrites({});
    // The same event object is saved again: the refused Save did not use it up, and its title
    // Draft now reaches the store.
    EXPECT_TRUE(event->Save());
    EXPECT_EQ(store->StoredEvent(event->uid())->title, "Draft");
    EXPECT_TRUE(store->EventWithUID("E1", std::nullopt)->Delete());
    EXPECT_FALSE(store->StoredEvent("E1").has_value());
}

}  // namespace

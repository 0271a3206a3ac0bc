#pragma once

#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "platform/Date.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ALCalendarEventObserver;
class ALCalendarObserver;
class ALCalendarTaskObserver;

// The calendar store: lists and finds calendars, events and tasks, and tells
// registered observers about changes. Queries answer new objects on every
// call (compare them with Equal). Most queries are hooks a concrete store
// overrides; this class keeps the observer lists, dispatches notifications,
// and implements the one-calendar event query, its cached form and the task
// aggregation.
//
// Threads: queries may run on any thread that serialises its use of the store
// (the main thread and the calendar threads holding their lock); observers
// are added, removed and notified on the main thread. Observer lists are
// walked by index, reading their length again before each step, so an
// observer may add or remove observers while it is being told.
class ALCalendarStore : public std::enable_shared_from_this<ALCalendarStore> {
public:
    virtual ~ALCalendarStore();
    ALCalendarStore(const ALCalendarStore&) = delete;
    ALCalendarStore& operator=(const ALCalendarStore&) = delete;

    // Appends the observer; one observer may be added more than once.
    void AddCalendarObserver(const std::shared_ptr<ALCalendarObserver>& observer);
    // Appends the observer unless it is registered already; then starts
    // watching (StartWatching does its work once).
    void AddEventObserver(const std::shared_ptr<ALCalendarEventObserver>& observer);
    void AddTaskObserver(const std::shared_ptr<ALCalendarTaskObserver>& observer);
    // Removes the first entry of the observer; an event observer that is not
    // registered logs "Tried to remove ALCalendarEventObserver but was already
    // removed." (level 3). Watching never stops.
    void RemoveCalendarObserver(const std::shared_ptr<ALCalendarObserver>& observer);
    void RemoveEventObserver(const std::shared_ptr<ALCalendarEventObserver>& observer);
    void RemoveTaskObserver(const std::shared_ptr<ALCalendarTaskObserver>& observer);

    // Every calendar. Base: none.
    virtual ALCalendarList Calendars();
    // The calendar with that identifier, or none. Base: none.
    virtual std::shared_ptr<ALCalendar> CalendarWithUID(const QString& uid);
    // A new calendar that enters the store with its Save. Base: none.
    virtual std::shared_ptr<ALCalendar> CreateCalendar();
    // The events of one calendar in the range, as the calendar gives them, in
    // a new list (empty when the calendar gives none). No calendar: logs
    // "Nil calendar in AlCalendarStore.Events" (level 3) and answers none.
    ALCalendarEventList Events(const Date& start, const Date& end,
                               const std::shared_ptr<ALCalendar>& calendar);
    // What Events would answer for the same range and calendar, told by the
    // stored state of each event alone (ALCalendarEvent::storedState), in
    // the same order, without making the events: a reader that kept what it
    // took from those states needs nothing more. None when the store cannot
    // tell that cheaply. Base: none.
    using StoredStateList = std::vector<ALCalendarEvent::StoredState>;
    virtual std::optional<StoredStateList> EventStates(const Date& start, const Date& end,
                                                       const std::shared_ptr<ALCalendar>& calendar);
    // Events, answered from memory while the calendar is the one of the last
    // call (by identifier) and that query is at most 60 s old, whatever the
    // range. The cache is shared by every store; the list handed out is the
    // cached one itself.
    ALCalendarEventList EventsCached(const Date& start, const Date& end,
                                     const std::shared_ptr<ALCalendar>& calendar);
    // The event with that identifier (with an occurrence: that occurrence of
    // a repeating event), or none. Base: none.
    virtual std::shared_ptr<ALCalendarEvent> EventWithUID(const QString& uid,
                                                          const std::optional<Date>& occurrence);
    // As EventWithUID, but of two events of one identifier (a calendar's
    // events copied into another keep theirs) the one in that calendar.
    // Base: EventWithUID's.
    virtual std::shared_ptr<ALCalendarEvent> EventWithUIDPreferring(const QString& uid,
                                                                    const std::optional<Date>& occurrence,
                                                                    const QString& calendarUid);
    // Every task of every calendar. Base: the calendars' Tasks in order.
    virtual ALCalendarTaskList Tasks();
    // The task with that identifier, or none. Base: none.
    virtual std::shared_ptr<ALCalendarTask> TaskWithUID(const QString& uid);

protected:
    ALCalendarStore();

    // Starts delivering the store's changes to the Notify operations; called
    // with every new event observer, so it works once. Base: nothing.
    virtual void StartWatching();

    // Tell the calendar (task) observers, each in turn; an observer's error
    // ends the walk and passes to the caller.
    void NotifyCalendarAdded(const QString& uid);
    void NotifyCalendarChanged(const QString& uid);
    void NotifyCalendarDeleted(const QString& uid);
    void NotifyTaskAdded(const QString& uid);
    void NotifyTaskChanged(const QString& uid);
    void NotifyTaskDeleted(const QString& uid);
    // Look the event up and offer it to the event observers until one
    // answers true. An empty identifier does nothing; an unknown one is
    // logged ("Bad UID in ALCalendarStore.NotifyEventAdded", level 2) or
    // noted (NotifyEventChanged). Errors are logged (level 3) and end the
    // walk; the ending exceptions pass.
    void NotifyEventAdded(const QString& uid);
    void NotifyEventChanged(const QString& uid);
    // Offers the identifier (even an empty one) to the event observers until
    // one answers true; an observer's error passes to the caller.
    void NotifyEventDeleted(const QString& uid);

private:
    template <typename Observer>
    static std::shared_ptr<Observer> observerAt(QMutex& lock,
                                                const std::vector<std::shared_ptr<Observer>>& list,
                                                size_t index);
    void notifyEvent(const QString& uid, bool added);

    QMutex mObserverLock;
    std::vector<std::shared_ptr<ALCalendarObserver>> mCalendarObservers;
    std::vector<std::shared_ptr<ALCalendarEventObserver>> mEventObservers;
    std::vector<std::shared_ptr<ALCalendarTaskObserver>> mTaskObservers;
};

namespace ALCalendarStoreDetail {
// Tests: forget the shared event cache, as at launch.
void ResetEventsCacheForTests();
}  // namespace ALCalendarStoreDetail

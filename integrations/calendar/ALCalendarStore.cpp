/*
 * Keeps three observer lists, passes a store's changes on to them, and answers the queries that
 * can be put together from single calendars. A concrete store overrides the empty look-ups and
 * StartWatching, then calls the Notify operations when something changes. Calendar and task
 * notifications hand on the uid as it is, while an added or changed event is looked up first and
 * offered as an object. One mutex guards the observer lists and is free while an observer runs;
 * the event cache has its own, which stays locked during a query.
 */
#include "integrations/calendar/ALCalendarStore.h"

#include "core/diagnostics/Debug.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarEventObserver.h"
#include "integrations/calendar/ALCalendarObserver.h"
#include "integrations/calendar/ALCalendarTask.h"
#include "integrations/calendar/ALCalendarTaskObserver.h"
#include "platform/RuntimeException.h"

#include <algorithm>

namespace {

// The cache of EventsCached, shared by every store.
struct EventsCache {
    QMutex lock;
    // Starts as an empty list but can become null: EventsCached keeps whatever Events answers, and
    // that is null without a calendar.
    ALCalendarEventList lastEventSet = std::make_shared<std::vector<std::shared_ptr<ALCalendarEvent>>>();
    std::optional<Date> lastCached;  // none: long ago
    std::shared_ptr<ALCalendar> lastCalendar;
};

EventsCache& eventsCache() {
    static EventsCache cache;
    return cache;
}

template <typename Observer>
void appendTo(QMutex& lock, std::vector<std::shared_ptr<Observer>>& list,
              const std::shared_ptr<Observer>& observer) {
    QMutexLocker locker(&lock);
    list.push_back(observer);
}

// Removes the first entry of the observer; false when it was not there.
template <typename Observer>
bool removeFrom(QMutex& lock, std::vector<std::shared_ptr<Observer>>& list,
                const std::shared_ptr<Observer>& observer) {
    QMutexLocker locker(&lock);
    // Matches by pointer, not by content. An observer appended twice therefore needs two removals
    // before it is no longer told.
    const auto it = std::find(list.begin(), list.end(), observer);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

}  // namespace

ALCalendarStore::ALCalendarStore() = default;
ALCalendarStore::~ALCalendarStore() = default;

// Copies the pointer out under the lock, so the observer stays alive through its call even if it
// removes itself. The lock is free again by then; QMutex is not recursive, so holding it would
// block an observer that adds or removes one. Past the end the answer is null, which ends the
// callers' loops.
template <typename Observer>
std::shared_ptr<Observer> ALCalendarStore::observerAt(
    QMutex& lock, const std::vector<std::shared_ptr<Observer>>& list, size_t index) {
    QMutexLocker locker(&lock);
    return index < list.size() ? list[index] : nullptr;
}

void ALCalendarStore::AddCalendarObserver(const std::shared_ptr<ALCalendarObserver>& observer) {
    appendTo(mObserverLock, mCalendarObservers, observer);
}

void ALCalendarStore::AddEventObserver(const std::shared_ptr<ALCalendarEventObserver>& observer) {
    {
        QMutexLocker locker(&mObserverLock);
        if (std::find(mEventObservers.begin(), mEventObservers.end(), observer) != mEventObservers.end())
            return;
        mEventObservers.push_back(observer);
    }
    // Called after the lock is given up, so an override may notify or touch the lists without
    // waiting for itself. An observer registered already has returned above and does not get here.
    StartWatching();
}

void ALCalendarStore::AddTaskObserver(const std::shared_ptr<ALCalendarTaskObserver>& observer) {
    appendTo(mObserverLock, mTaskObservers, observer);
}

void ALCalendarStore::RemoveCalendarObserver(const std::shared_ptr<ALCalendarObserver>& observer) {
    removeFrom(mObserverLock, mCalendarObservers, observer);
}

void ALCalendarStore::RemoveEventObserver(const std::shared_ptr<ALCalendarEventObserver>& observer) {
    if (!removeFrom(mObserverLock, mEventObservers, observer))
        Debug::Warning(QStringLiteral("Tried to remove ALCalendarEventObserver but was already removed."), 3);
}

void ALCalendarStore::RemoveTaskObserver(const std::shared_ptr<ALCalendarTaskObserver>& observer) {
    removeFrom(mObserverLock, mTaskObservers, observer);
}

ALCalendarList ALCalendarStore::Calendars() {
    return nullptr;
}

std::shared_ptr<ALCalendar> ALCalendarStore::CalendarWithUID(const QString&) {
    return nullptr;
}

std::shared_ptr<ALCalendar> ALCalendarStore::CreateCalendar() {
    return nullptr;
}

std::shared_ptr<ALCalendarEvent> ALCalendarStore::EventWithUID(const QString&, const std::optional<Date>&) {
    return nullptr;
}

std::shared_ptr<ALCalendarEvent> ALCalendarStore::EventWithUIDPreferring(const QString& uid,
                                                                         const std::optional<Date>& occurrence,
                                                                         const QString&) {
    // The base has no way to prefer a calendar and drops that argument; a store that can hold one
    // uid in two calendars has to override this.
    return EventWithUID(uid, occurrence);
}

std::shared_ptr<ALCalendarTask> ALCalendarStore::TaskWithUID(const QString&) {
    return nullptr;
}

void ALCalendarStore::StartWatching() {}

ALCalendarEventList ALCalendarStore::Events(const Date& start, const Date& end,
                                            const std::shared_ptr<ALCalendar>& calendar) {
    if (!calendar) {
        Debug::Warning(QStringLiteral("Nil calendar in AlCalendarStore.Events"), 3);
        return nullptr;
    }
    // A fresh list, so a caller that sorts or trims it leaves the calendar's own list alone. The
    // events in it are shared, not copied.
    auto events = std::make_shared<std::vector<std::shared_ptr<ALCalendarEvent>>>();
    if (const ALCalendarEventList found = calendar->Events(start, end))
        events->insert(events->end(), found->begin(), found->end());
    return events;
}

std::optional<ALCalendarStore::StoredStateList> ALCalendarStore::EventStates(const Date&, const Date&,
                                                                             const std::shared_ptr<ALCalendar>&) {
    // None means "cannot tell", which differs from an empty list, meaning no events in the range.
    return std::nullopt;
}

ALCalendarEventList ALCalendarStore::EventsCached(const Date& start, const Date& end,
                                                  const std::shared_ptr<ALCalendar>& calendar) {
    EventsCache& cache = eventsCache();
    // Held across the query: a second caller waits for the answer rather than
    // asking the store again, and never sees a half-written cache.
    QMutexLocker locker(&cache.lock);
    const Date now = Date::now();
    const bool calendarChanged = !ALCalendar::Equal(cache.lastCalendar, calendar);
    // Exactly 60 seconds still counts as fresh: with a query at 1000, a call at 1060 tests 1000 <
    // 1000 and gets the cached list, while one at 1060.5 tests 1000 < 1000.5 and asks again.
    const bool stale = !cache.lastCached || cache.lastCached->UnixSeconds() < now.UnixSeconds() - 60.0;
    if (calendarChanged || stale) {
        // Taken before the query, so the 60 seconds run from its start, however long it lasts.
        cache.lastCached = now;
        // The calendar's Events must not lead back into EventsCached, on this store or another:
        // the shared lock is held here, and the thread would wait for itself.
        ALCalendarEventList events = Events(start, end, calendar);
        // Replaces the pointer instead of refilling the list, so a caller still holding the
        // earlier answer sees no change in it.
        cache.lastEventSet = events;
    }
    cache.lastCalendar = calendar;
    return cache.lastEventSet;
}

ALCalendarTaskList ALCalendarStore::Tasks() {
    auto tasks = std::make_shared<std::vector<std::shared_ptr<ALCalendarTask>>>();
    if (const ALCalendarList calendars = Calendars()) {
        for (const auto& calendar : *calendars) {
            // A null calendar and a calendar without a task list are both skipped; the result is
            // an empty list at worst, never null.
            if (const ALCalendarTaskList found = calendar ? calendar->Tasks() : nullptr)
                tasks->insert(tasks->end(), found->begin(), found->end());
        }
    }
    return tasks;
}

void ALCalendarStore::NotifyCalendarAdded(const QString& uid) {
    // The condition fetches the observer anew at each step, so one appended during the walk is
    // still told in the same walk.
    for (size_t i = 0; const auto observer = observerAt(mObserverLock, mCalendarObservers, i); ++i)
        observer->CalendarAdded(*this, uid);
}

void ALCalendarStore::NotifyCalendarChanged(const QString& uid) {
    for (size_t i = 0; const auto observer = observerAt(mObserverLock, mCalendarObservers, i); ++i)
        observer->CalendarChanged(*this, uid);
}

void ALCalendarStore::NotifyCalendarDeleted(const QString& uid) {
    for (size_t i = 0; const auto observer = observerAt(mObserverLock, mCalendarObservers, i); ++i)
        observer->CalendarDeleted(*this, uid);
}

void ALCalendarStore::NotifyTaskAdded(const QString& uid) {
    for (size_t i = 0; const auto observer = observerAt(mObserverLock, mTaskObservers, i); ++i)
        observer->TaskAdded(*this, uid);
}

void ALCalendarStore::NotifyTaskChanged(const QString& uid) {
    for (size_t i = 0; const auto observer = observerAt(mObserverLock, mTaskObservers, i); ++i)
        observer->TaskChanged(*this, uid);
}

void ALCalendarStore::NotifyTaskDeleted(const QString& uid) {
    for (size_t i = 0; const auto observer = observerAt(mObserverLock, mTaskObservers, i); ++i)
        observer->TaskDeleted(*this, uid);
}

void ALCalendarStore::NotifyEventAdded(const QString& uid) {
    notifyEvent(uid, true);
}

void ALCalendarStore::NotifyEventChanged(const QString& uid) {
    notifyEvent(uid, false);
}

// Looks the event up once and offers that same object to the observers in turn. The look-up is
// inside the try as well, so its errors are logged like those of an observer.
void ALCalendarStore::notifyEvent(const QString& uid, bool added) {
    if (uid.isEmpty())
        return;
    try {
        const std::shared_ptr<ALCalendarEvent> event = EventWithUID(uid, std::nullopt);
        if (!event) {
            if (added)
                Debug::Warning(QStringLiteral("Bad UID in ALCalendarStore.NotifyEventAdded"), 2);
            else
                Debug::Msg(QStringLiteral("Received calendar update from event that no longer exists.  "
                                          "Was it just deleted?  (ALCalendarStore.NotifyEventChanged)"));
            return;
        }
        for (size_t i = 0; const auto observer = observerAt(mObserverLock, mEventObservers, i); ++i) {
            // True means the observer has taken the event, and those registered after it are not
            // told.
            if (added ? observer->EventAdded(event) : observer->EventChanged(event))
                break;
        }
    } catch (...) {
        // Comes before the logging, so an exception that has to end the work leaves here without
        // being logged as an ordinary failure.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(added ? QStringLiteral("ALCalendarStore.NotifyEventAdded")
                                : QStringLiteral("ALCalendarStore.NotifyEventChanged"),
                          3, std::current_exception());
    }
}

// Passes the uid alone, with no look-up, since a deleted event can no longer be expected in the
// store.
void ALCalendarStore::NotifyEventDeleted(const QString& uid) {
    for (size_t i = 0; const auto observer = observerAt(mObserverLock, mEventObservers, i); ++i) {
        if (observer->EventDeleted(uid))
            break;
    }
}

namespace ALCalendarStoreDetail {

void ResetEventsCacheForTests() {
    EventsCache& cache = eventsCache();
    QMutexLocker locker(&cache.lock);
    cache.lastEventSet = std::make_shared<std::vector<std::shared_ptr<ALCalendarEvent>>>();
    // Without a time the next EventsCached counts as stale and asks the store, even for the same
    // calendar.
    cache.lastCached.reset();
    cache.lastCalendar.reset();
}

}  // namespace ALCalendarStoreDetail

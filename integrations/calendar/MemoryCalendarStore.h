#pragma once

#include "integrations/calendar/ALCalendarStore.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <functional>
#include <map>

// A calendar store held in memory, for tests of the layer's users: set up
// calendars, events and tasks, refuse writes, make a hook raise, and post
// notifications as the store's watcher would. Its objects behave as the
// folder store's do (new objects on every request, values held by the
// object until Save). Any thread; notifications are posted by the caller.
class MemoryCalendarStore : public ALCalendarStore {
public:
    struct EventValues {
        QString uid, calendarUid, title, notes, url, location;
        std::optional<Date> start, end, modificationDate, occurrence;
        bool allDay = false;
        bool repeating = false;
    };
    struct TaskValues {
        QString uid, calendarUid, title, notes, url;
        std::optional<Date> due, completed, modificationDate;
        qint64 priority = 0;
    };

    static std::shared_ptr<MemoryCalendarStore> Create();
    ~MemoryCalendarStore() override;

    // ---- setting up and looking inside ----
    void PutCalendar(const QString& uid, const QString& title, bool editable = true);
    // The kinds of item a calendar declares it takes (both by default).
    void SetCalendarTakes(const QString& uid, bool events, bool tasks);
    void RemoveCalendarDirectly(const QString& uid);
    void PutEvent(const EventValues& values);
    void PutTask(const TaskValues& values);
    void RemoveItemDirectly(const QString& uid);
    std::optional<EventValues> StoredEvent(const QString& uid) const;
    std::optional<TaskValues> StoredTask(const QString& uid) const;
    QString StoredCalendarTitle(const QString& uid) const;

    // ---- faults ----
    // While the reason is not empty every Save and Delete is refused: it is
    // logged as "<class>.Save CALENDAR WRITE FAIL <reason>" (or Delete),
    // level 3, and answers false.
    void RefuseWrites(const QString& reason);
    // Called with the hook's name ("GetUID", "GetTitle", ...) before every
    // hook of this store's calendars, events and tasks runs; it may raise.
    void SetHookFault(std::function<void(const QString& hook)> fault);

    // ---- what was asked ----
    int StartWatchingCalls() const;
    int EventWithUIDCalls() const;
    // The calendar identifiers of each event query, in order.
    QList<QStringList> EventQueries() const;

    // ---- notifications, as the store's watcher posts them ----
    using ALCalendarStore::NotifyCalendarAdded;
    using ALCalendarStore::NotifyCalendarChanged;
    using ALCalendarStore::NotifyCalendarDeleted;
    using ALCalendarStore::NotifyEventAdded;
    using ALCalendarStore::NotifyEventChanged;
    using ALCalendarStore::NotifyEventDeleted;
    using ALCalendarStore::NotifyTaskAdded;
    using ALCalendarStore::NotifyTaskChanged;
    using ALCalendarStore::NotifyTaskDeleted;

    // ---- the store ----
    ALCalendarList Calendars() override;
    std::shared_ptr<ALCalendar> CalendarWithUID(const QString& uid) override;
    std::shared_ptr<ALCalendar> CreateCalendar() override;
    std::shared_ptr<ALCalendarEvent> EventWithUID(const QString& uid,
                                                  const std::optional<Date>& occurrence) override;
    std::shared_ptr<ALCalendarTask> TaskWithUID(const QString& uid) override;
    // The events of these calendars (all when empty) overlapping the range,
    // ordered by start, then identifier.
    ALCalendarEventList Events(const Date& start, const Date& end, const QStringList& calendarUids);
    using ALCalendarStore::Events;
    // Always answered (a calendar of this store): each event's version.
    // Counted apart from the event queries (EventStateQueries).
    std::optional<StoredStateList> EventStates(const Date& start, const Date& end,
                                               const std::shared_ptr<ALCalendar>& calendar) override;
    int EventStateQueries() const;
    ALCalendarTaskList Tasks(const QStringList& calendarUids);
    ALCalendarTaskList Tasks() override;

    // Used by this store's objects.
    struct CalendarValues {
        QString title;
        bool editable = true;
        bool takesEvents = true;
        bool takesTasks = true;
    };
    void hook(const QString& name) const;
    QString refusal() const;
    bool saveCalendar(const QString& uid, const CalendarValues& values);
    bool removeCalendar(const QString& uid);
    std::optional<CalendarValues> calendarValues(const QString& uid) const;
    void saveEvent(const EventValues& values);
    void saveTask(const TaskValues& values);
    bool removeItem(const QString& uid);
    std::shared_ptr<ALCalendar> makeCalendar(const QString& uid);

protected:
    MemoryCalendarStore();
    void StartWatching() override;

private:
    mutable QMutex mLock;
    std::map<QString, CalendarValues> mCalendars;
    std::map<QString, EventValues> mEvents;
    // Each stored event's version: a new one at every put or save.
    std::map<QString, qint64> mEventVersions;
    qint64 mLastVersion = 0;
    std::map<QString, TaskValues> mTasks;
    QString mRefusal;
    std::function<void(const QString&)> mFault;
    int mStartWatchingCalls = 0;
    int mEventWithUIDCalls = 0;
    QList<QStringList> mEventQueries;
    int mEventStateQueries = 0;
};

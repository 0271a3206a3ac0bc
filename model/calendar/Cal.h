#pragma once

#include "platform/Date.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CalEvent;
class Project;
class Session;

// One link to a calendar of the system calendar store, shared by every
// project bound to that calendar name. It keeps the projects that read from
// the calendar and picks the one that takes a new event; reading, watching
// and writing the store are the calendar layer's, which fills in the hooks.
// Main thread.
class Cal {
public:
    Cal(QString name, QString key);
    virtual ~Cal();
    Cal(const Cal&) = delete;
    Cal& operator=(const Cal&) = delete;

    QString GetCalName() const { return mName; }
    // The stored key, as it stands.
    QString Key() const { return mKey; }
    // The number of reading projects.
    int GetTotalProjects() const { return int(mReaders.size()); }
    // Stops watching the calendar.
    virtual void StopAll() { StopWatching(); }
    // StopAll, then no project reads any longer (the data is being erased).
    void Kill();
    // The calendar's store identifier; the layer may look it up again when
    // asked to (fresh).
    virtual QString GetCalKey(bool fresh);

    // Adds the project to the readers (once).
    virtual void AddProject(const std::shared_ptr<Project>& project);
    // Takes the project out of the readers and logs "<name> no longer reading
    // from calendar <calendar>" (also for a project that was not listed);
    // stops watching when none is left. Nothing on an empty list.
    virtual void RemoveProject(const std::shared_ptr<Project>& project);
    const std::vector<std::shared_ptr<Project>>& ReadingProjects() const { return mReaders; }
    // The project that takes a new event of this calendar: first the readers
    // that take only events naming them, then those that take every event;
    // archived projects are passed over. None when all refuse, or when the
    // threads are being stopped.
    std::shared_ptr<Project> GetWhichProjectCanReadThisEvent(const CalEvent& event) const;

    // ---- the calendar layer's work ----
    // Reads the events from the moment up to now into the reading projects.
    virtual void ReadCalUpdateProjectsForced(const Date& from) = 0;
    // Reads from the moment on and keeps watching the calendar for changes.
    virtual void StartWatchCalendarForEvents(const std::optional<Date>& from) = 0;
    // Writes all the project's sessions to the calendar.
    virtual void UpdateCalendarFromProject(const std::shared_ptr<Project>& project) = 0;
    // Writes, changes or deletes the session's event.
    virtual void UpdateCalendarFromSession(const std::shared_ptr<Session>& session) = 0;
    // Deletes the event of every session of the project; false when the
    // link cannot do it.
    virtual bool DeleteAll(const std::shared_ptr<Project>& project) = 0;
    // Moves the project's events to the calendar with that store identifier.
    virtual void UpdateCalendarChangeCalendars(const QString& calendarId,
                                               const std::shared_ptr<Project>& project) = 0;
    // A session linked to an event of this calendar was deleted: its event
    // must not come back as a new session. Base: nothing.
    virtual void SessionDeleted(const std::shared_ptr<Session>&) {}
    // Whether this calendar holds the event of that link key (another
    // calendar may hold a copy of one identifier). Base: no.
    virtual bool HoldsEvent(const QString&) const { return false; }

protected:
    // No reading project is left.
    virtual void StopWatching() {}
    void SetCalName(const QString& name) { mName = name; }
    void SetKey(const QString& key) { mKey = key; }

private:
    QString mName;
    QString mKey;
    std::vector<std::shared_ptr<Project>> mReaders;
};

// The calendar links by calendar name (App::CalendarKeeper), filled in by
// the calendar layer at start-up. Without it no project can be bound.
class CalendarBindings {
public:
    virtual ~CalendarBindings() = default;
    // The link of that name, made with the key when there is none; none
    // when the calendar store cannot be used.
    virtual std::shared_ptr<Cal> GetOrMakeCalendar(const QString& name, const QString& key) = 0;
    // When the store holds more than one calendar of exactly that title, the
    // key of the one that holds one of these events; empty otherwise (the
    // title alone then finds the calendar). The events are asked for only
    // when two calendars share the title.
    virtual QString KeyOfTitledCalendarHolding(const QString& name,
                                               const std::function<QStringList()>& eventUids) const {
        (void)name;
        (void)eventUids;
        return {};
    }
};

#pragma once

#include "platform/Date.h"

#include <QString>

#include <memory>
#include <optional>

class Project;
class Session;

// One binding to a calendar of the system calendar store, shared by every
// project bound to that calendar name. The calendar layer fills it in; the
// projects only hand it sessions, themselves and moments. Main thread.
class Cal {
public:
    virtual ~Cal() = default;
    // Adds the project to the readers (once).
    virtual void AddProject(const std::shared_ptr<Project>& project) = 0;
    // Takes the project out of the readers; stops watching when none is left.
    virtual void RemoveProject(const std::shared_ptr<Project>& project) = 0;
    virtual QString GetCalName() const = 0;
    // Reads the events from the moment up to now into the reading projects.
    virtual void ReadCalUpdateProjectsForced(const Date& from) = 0;
    // Reads from the moment on and keeps watching the calendar for changes.
    virtual void StartWatchCalendarForEvents(const std::optional<Date>& from) = 0;
    // Writes all the project's sessions to the calendar.
    virtual void UpdateCalendarFromProject(const std::shared_ptr<Project>& project) = 0;
    // Writes, changes or deletes the session's event.
    virtual void UpdateCalendarFromSession(const std::shared_ptr<Session>& session) = 0;
};

// The calendar bindings by calendar name (App::CalendarKeeper), filled in by
// the calendar layer at start-up. Without it no project can be bound.
class CalendarBindings {
public:
    virtual ~CalendarBindings() = default;
    // The binding of that name, made with the key when there is none; none
    // when the calendar store cannot be used.
    virtual std::shared_ptr<Cal> GetOrMakeCalendar(const QString& name, const QString& key) = 0;
};

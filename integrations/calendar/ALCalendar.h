#pragma once

#include "platform/Date.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ALCalendar;
class ALCalendarEvent;
class ALCalendarStore;
class ALCalendarTask;

// Lists the calendar layer hands out: shared and never changed once made.
// A null pointer is "no list", which is not the same answer as an empty one.
using ALCalendarList = std::shared_ptr<const std::vector<std::shared_ptr<ALCalendar>>>;
using ALCalendarEventList = std::shared_ptr<const std::vector<std::shared_ptr<ALCalendarEvent>>>;
using ALCalendarTaskList = std::shared_ptr<const std::vector<std::shared_ptr<ALCalendarTask>>>;

// One calendar of the calendar store. Every public property reads or writes
// through one protected hook, once per access, without caching; the hooks do
// nothing here and a store's own calendar class overrides them. Objects come
// only from a store, which makes a new one on every request: two objects
// stand for the same calendar when their identifiers are equal (Equal).
//
// An object is used by one thread at a time; errors a hook raises reach the
// caller of the property.
class ALCalendar : public std::enable_shared_from_this<ALCalendar> {
public:
    virtual ~ALCalendar();
    ALCalendar(const ALCalendar&) = delete;
    ALCalendar& operator=(const ALCalendar&) = delete;

    QString uid() const { return GetUID(); }
    QString title() const { return GetTitle(); }
    void setTitle(const QString& title) { SetTitle(title); }
    bool isEditable() const { return GetIsEditable(); }
    // Whether the calendar holds events and tasks (the calendar chooser lists
    // the calendars that take events only).
    bool takesEvents() const { return GetTakesEvents(); }
    bool takesTasks() const { return GetTakesTasks(); }
    // The store that made the calendar; the calendar keeps it alive.
    std::shared_ptr<ALCalendarStore> store() const { return mStore; }

    // A new event (task) of this calendar and store; it enters the store with
    // its own Save. Base: none.
    virtual std::shared_ptr<ALCalendarEvent> CreateEvent();
    virtual std::shared_ptr<ALCalendarTask> CreateTask();
    // Removes the calendar from the store. True when it is gone. Base: does
    // nothing, false.
    virtual bool Delete();
    // The events of this calendar overlapping [start, end], in the store's
    // order. Base: none.
    virtual ALCalendarEventList Events(const Date& start, const Date& end);
    // Writes the changed values to the store. True when written. Base: does
    // nothing, false.
    virtual bool Save();
    // The tasks of this calendar. Base: none.
    virtual ALCalendarTaskList Tasks();
    // Reloads the values from the store, finding the calendar again by its
    // identifier. Base: does nothing.
    virtual void Update();

    // Three-way comparison by identifier, byte by byte and case-sensitive:
    // -1, 0 or 1. Against none: 1, without reading an identifier. An error
    // raised while reading an identifier counts as "different" (1); the two
    // ending exceptions pass.
    int Operator_Compare(const std::shared_ptr<const ALCalendar>& other) const;
    // Both none: equal; one none: different; else Operator_Compare is 0.
    static bool Equal(const std::shared_ptr<const ALCalendar>& a,
                      const std::shared_ptr<const ALCalendar>& b);

protected:
    ALCalendar();

    virtual bool GetIsEditable() const;
    virtual QString GetTitle() const;
    virtual QString GetUID() const;
    virtual bool GetTakesEvents() const;
    virtual bool GetTakesTasks() const;
    virtual void SetTitle(const QString& title);

    std::shared_ptr<ALCalendarStore> mStore;
};

#pragma once

#include <QString>

class ALCalendarStore;

// Told about tasks the store reports as added, changed or deleted. Called on
// the main thread; an error raised here passes to the caller of the store's
// notification.
class ALCalendarTaskObserver {
public:
    virtual ~ALCalendarTaskObserver() = default;
    virtual void TaskAdded(ALCalendarStore& store, const QString& uid) = 0;
    virtual void TaskChanged(ALCalendarStore& store, const QString& uid) = 0;
    virtual void TaskDeleted(ALCalendarStore& store, const QString& uid) = 0;
};

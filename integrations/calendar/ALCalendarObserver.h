#pragma once

#include <QString>

class ALCalendarStore;

// Told about calendars the store reports as added, changed or deleted.
// Called on the main thread; an error raised here passes to the caller of the
// store's notification.
class ALCalendarObserver {
public:
    virtual ~ALCalendarObserver() = default;
    virtual void CalendarAdded(ALCalendarStore& store, const QString& uid) = 0;
    virtual void CalendarChanged(ALCalendarStore& store, const QString& uid) = 0;
    virtual void CalendarDeleted(ALCalendarStore& store, const QString& uid) = 0;
};

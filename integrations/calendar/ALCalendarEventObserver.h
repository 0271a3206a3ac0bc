#pragma once

#include <QString>

#include <memory>

class ALCalendarEvent;

// Told about events the store reports as added, changed or deleted, one
// observer after another in registration order until one answers true
// ("handled": the later ones are not asked). Called on the main thread.
class ALCalendarEventObserver {
public:
    virtual ~ALCalendarEventObserver() = default;
    virtual bool EventAdded(const std::shared_ptr<ALCalendarEvent>& event) = 0;
    virtual bool EventChanged(const std::shared_ptr<ALCalendarEvent>& event) = 0;
    virtual bool EventDeleted(const QString& uid) = 0;
};

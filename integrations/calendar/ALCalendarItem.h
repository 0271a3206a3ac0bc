#pragma once

#include "integrations/calendar/ALCalendar.h"

#include <QString>

#include <memory>

// An item of a calendar (an event or a reminder), as the calendar access layer
// shows it. The getters only read.
class ALCalendarItem {
public:
    virtual ~ALCalendarItem() = default;
    // The item's notes; "" when none.
    virtual QString notes() const = 0;
    virtual QString title() const = 0;
    // The calendar that holds the item; may be null.
    virtual std::shared_ptr<ALCalendar> calendar() const = 0;
};

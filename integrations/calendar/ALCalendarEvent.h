#pragma once

#include "integrations/calendar/ALCalendarItem.h"
#include "platform/Date.h"

// An event of a calendar. startDate and endDate throw NilObjectException when
// the store no longer holds the event.
class ALCalendarEvent : public ALCalendarItem {
public:
    virtual Date startDate() const = 0;
    virtual Date endDate() const = 0;
};

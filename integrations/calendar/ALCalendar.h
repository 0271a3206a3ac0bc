#pragma once

#include <QString>

// A calendar of the system calendar store, as the calendar access layer shows it.
class ALCalendar {
public:
    virtual ~ALCalendar() = default;
    virtual QString title() const = 0;
};

#pragma once

#include "platform/Date.h"

#include <memory>
#include <optional>

class QObject;
class Session;

// Whatever opens a month calendar and receives the picked date: the date
// fields, the current session's date field, and a session of a list (through
// CalendarMakerForSession). Main thread.
class CalendarMaker {
public:
    virtual ~CalendarMaker();

    // A picker window closed, whatever closed it; tabbed is true when the Tab
    // key closed it. The month calendar of the date fields never calls it.
    virtual void CalendarWindowWasClosed(bool tabbed) = 0;
    // The picked date (the calendar's own value: the receiver keeps it).
    virtual void SetDate(const std::optional<Date>& date) = 0;
    // The date the receiver holds now (a session's start, changed elsewhere
    // meanwhile perhaps): an open calendar shows its day while the user has
    // not moved to another month, and a picked day keeps its time of day.
    // None: the receiver holds no date of its own, and the calendar keeps
    // the date it opened on.
    virtual std::optional<Date> HeldDate() { return std::nullopt; }

    // The object whose life bounds the maker's, when it is a widget: a
    // calendar that outlives it calls nothing. Null for makers the calendar
    // holds itself.
    virtual QObject* makerObject() { return nullptr; }
};

// A session as the receiver: SetDate stores the date as the session's date
// and time, HeldDate is the session's start as it is now;
// CalendarWindowWasClosed does nothing. Holds the session only weakly, so a
// session deleted meanwhile receives nothing.
std::shared_ptr<CalendarMaker> CalendarMakerForSession(const std::shared_ptr<Session>& session);

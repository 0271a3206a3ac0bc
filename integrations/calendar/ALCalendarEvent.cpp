/*
 * Gives events their inert defaults, the all-day rule that fills in a missing end date, and the
 * hash text built from an event and its calendar. The last two work only through the virtual
 * hooks, so they act on whatever an overriding class stores.
 */
#include "integrations/calendar/ALCalendarEvent.h"

#include "core/utils/UtilsUID.h"
#include "integrations/calendar/ALCalendar.h"
#include "platform/RuntimeException.h"

ALCalendarEvent::ALCalendarEvent() = default;
ALCalendarEvent::~ALCalendarEvent() = default;

void ALCalendarEvent::setIsAllDay(bool value) {
    SetIsAllDay(value);
    // Read after the flag is set, so an end date that an override fills in while setting the flag
    // is kept.
    const std::optional<Date> end = GetEndDate();
    if (value && !end)
        SetEndDate(GetStartDate());
}

std::optional<Date> ALCalendarEvent::GetEndDate() const {
    return std::nullopt;
}

bool ALCalendarEvent::GetIsAllDay() const {
    return false;
}

QString ALCalendarEvent::GetLocation() const {
    return {};
}

std::optional<Date> ALCalendarEvent::GetOccurrence() const {
    return std::nullopt;
}

std::optional<Date> ALCalendarEvent::GetStartDate() const {
    return std::nullopt;
}

bool ALCalendarEvent::GetIsRepeating() const {
    return false;
}

std::optional<ALCalendarEvent::StoredState> ALCalendarEvent::GetStoredState() const {
    return std::nullopt;
}

// With these defaults a written value is dropped: startDate() still gives none after
// setStartDate().
void ALCalendarEvent::SetEndDate(const std::optional<Date>&) {}
void ALCalendarEvent::SetIsAllDay(bool) {}
void ALCalendarEvent::SetLocation(const QString&) {}
void ALCalendarEvent::SetStartDate(const std::optional<Date>&) {}

namespace Utils {

QString GetEventHash(const ALCalendarEvent& event) {
    const auto calendar = event.calendar();
    if (!calendar)
        throw NilObjectException(QStringLiteral("The calendar event has no calendar"));
    // Each property access calls its hook again, so the dates are held in locals: the values
    // checked are the values hashed.
    const std::optional<Date> start = event.startDate();
    const std::optional<Date> end = event.endDate();
    if (!start || !end)
        throw NilObjectException(QStringLiteral("The calendar event has no start or end date"));
    // Notes go before the title; both are QString, so swapping them would still compile.
    return EventHash(*start, *end, event.notes(), event.title(), calendar->title());
}

}  // namespace Utils

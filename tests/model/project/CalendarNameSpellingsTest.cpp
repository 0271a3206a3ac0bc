// Calendars are found by name in any letter case, as the calendar layer
// finds them. A project that knows a calendar under another letter case
// than the calendar's own name (from another computer, a merged file) is
// bound to that calendar and takes its events.
#include "tests/model/project/BoundCalendarsFixture.h"

namespace {

class CalendarNameSpellings : public BoundCalendars {};

// A3: a second project bound under another spelling of the same calendar.
TEST_F(CalendarNameSpellings, AProjectBoundUnderAnotherSpellingTakesTheCalendarsEvents) {
    auto first = newProject(QStringLiteral("First"));
    auto second = newProject(QStringLiteral("Second"));
    first->SetCalendar(QStringLiteral("work"), QString(), true, false, true, std::nullopt);
    second->SetCalendar(QStringLiteral("Work"), QString(), true, false, true, std::nullopt);
    ASSERT_EQ(calendars->cals.size(), 1u) << "one calendar";
    const CalEvent e = eventOf(QStringLiteral("Planning"), QStringLiteral("work"));
    EXPECT_TRUE(first->CanAddSessionFromNewEvent(e));
    EXPECT_TRUE(second->CanAddSessionFromNewEvent(e)) << "the calendar's events reach the second project too";
}

}  // namespace

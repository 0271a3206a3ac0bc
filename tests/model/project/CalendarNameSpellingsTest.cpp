// Calendars are found by name in any letter case, as the calendar layer
// finds them. A project that knows a calendar under another letter case
// than the calendar's own name (from another computer, a merged file) is
// bound to that calendar and takes its events.
#include "tests/model/RecordingCalendar.h"
#include "tests/model/RecordsFixture.h"

#include "model/calendar/CalEvent.h"

namespace {

// One calendar per name in any letter case, as the calendar layer keeps them.
class CaseBlindCalendars : public RecordingCalendars {
public:
    std::shared_ptr<Cal> GetOrMakeCalendar(const QString& name, const QString& key) override {
        for (const auto& [held, cal] : cals)
            if (held.compare(name, Qt::CaseInsensitive) == 0)
                return cal;
        return RecordingCalendars::GetOrMakeCalendar(name, key);
    }
};

class CalendarNameSpellings : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        calendars = std::make_shared<CaseBlindCalendars>();
        app->CalendarKeeper = calendars;
    }
    void TearDown() override {
        app->CalendarKeeper.reset();
        RecordsFixture::TearDown();
    }
    CalEvent eventOf(const QString& title, const QString& calendar) {
        CalEvent::Values v;
        v.uid = QStringLiteral("EV-1");
        v.summary = title;
        v.shortSummary = title;
        v.start = Date::now();
        v.end = Date::fromUnixSeconds(Date::now().UnixSeconds() + 600, 0);
        v.calendarTitle = calendar;
        v.calendar = calendars->GetOrMakeCalendar(calendar, QString());
        return CalEvent(v);
    }
    std::shared_ptr<CaseBlindCalendars> calendars;
};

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

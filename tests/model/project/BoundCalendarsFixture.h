#pragma once
// Projects bound to calendars of a recording calendar layer that, as the
// real one does, keeps one calendar per name in any letter case; and the
// new events of those calendars that the projects are asked about.
#include "tests/model/RecordingCalendar.h"
#include "tests/model/RecordsFixture.h"

#include "model/calendar/CalEvent.h"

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

class BoundCalendars : public RecordsFixture {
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
    // A new ten-minute event of that title in that calendar, starting now.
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

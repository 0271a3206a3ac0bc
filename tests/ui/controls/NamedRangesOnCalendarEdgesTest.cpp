// A view's named date ranges on the days a calendar makes awkward: the days
// after the clocks change, 29 February, the last day of a long month, the
// year's turn and the last day of a week. Each range must cover whole
// calendar days of the right dates, whatever an hour more or less.
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/controls/ViewDataFixture.h"

namespace {

std::string wall(const std::optional<Date>& d) {
    return d ? d->SQLDateTime().left(19).toStdString() : std::string("none");
}

}  // namespace

class NamedRangesOnCalendarEdges : public ViewDataFixture {
public:
    // The range applied afresh in that zone with the clock at that local
    // moment; the zone stays until the next call.
    void applyAt(ViewData& v, const char* zone, const char* now, const char* range) {
        tz.reset();
        tz.emplace(QByteArray(zone));
        clock->followSystemZone();
        clock->setNow(localTextMs(QString::fromLatin1(now)));
        v.SetDateByString(QStringLiteral("All Dates"));
        v.SetDateByString(QString::fromLatin1(range));
    }
    std::optional<ScopedTZ> tz;
};

TEST_F(NamedRangesOnCalendarEdges, EachRangeCoversTheCalendarDaysItNames) {
    struct Row {
        const char* zone;
        const char* now;
        int weekStart;
        const char* range;
        const char* low;
        const char* high;
    };
    const Row rows[] = {
        // A1: the day after the spring change, just past midnight.
        {"Europe/Berlin", "2026-03-30 00:30:00 +02:00", 1, "Yesterday", "2026-03-29 00:00:00", "2026-03-29 23:59:59"},
        // A2: late on the day the clocks went back.
        {"Europe/Berlin", "2026-10-25 23:30:00 +01:00", 1, "Yesterday", "2026-10-24 00:00:00", "2026-10-24 23:59:59"},
        // A3: a year back from 29 February.
        {"UTC", "2028-02-29 10:30:00 +00:00", 1, "Last Year", "2027-01-01 00:00:00", "2027-12-31 23:59:59"},
        // A4: the month before is a leap February.
        {"UTC", "2028-03-31 10:30:00 +00:00", 1, "Last Month", "2028-02-01 00:00:00", "2028-02-29 23:59:59"},
        // A5: four months back from the 31st.
        {"UTC", "2026-05-31 10:30:00 +00:00", 1, "Recent", "2026-02-01 00:00:00", "2026-05-31 23:59:59"},
        // A6: the week before New Year's Day lies in the old year.
        {"UTC", "2027-01-01 10:30:00 +00:00", 1, "Last Week", "2026-12-20 00:00:00", "2026-12-26 23:59:59"},
        // A7: Sunday is the last day of a Monday week.
        {"UTC", "2026-12-20 10:30:00 +00:00", 2, "This Week", "2026-12-14 00:00:00", "2026-12-20 23:59:59"},
        // A7 in Berlin on the Sunday the clocks go back.
        {"Europe/Berlin", "2026-10-25 23:30:00 +01:00", 2, "This Week", "2026-10-19 00:00:00", "2026-10-25 23:59:59"},
    };
    auto state = owner(1);
    ViewData& v = *state->ViewData();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.now + " " + row.range);
        app->Prefs->WeekStartDay = row.weekStart;
        applyAt(v, row.zone, row.now, row.range);
        EXPECT_EQ(wall(v.LowDate), row.low);
        EXPECT_EQ(wall(v.HighDate), row.high);
        EXPECT_EQ(v.DateRangeString(), QString::fromLatin1(row.range));
    }
}

// A8: a named range moves with the midnight; a range set by hand stays.
TEST_F(NamedRangesOnCalendarEdges, ANewDayMovesANamedRangeAndLeavesAHandRange) {
    auto named = owner(1);
    auto byHand = owner(1);
    setDay(2026, 12, 16, 23, 55);
    named->ViewData()->SetDateByString(QStringLiteral("Today"));
    byHand->ViewData()->SetLowDate(at(2026, 12, 1));
    byHand->ViewData()->SetHighDate(at(2026, 12, 3, 23, 59, 59));

    setDay(2026, 12, 17, 0, 10);
    named->ViewData()->NewDay();
    byHand->ViewData()->NewDay();
    EXPECT_EQ(wall(named->ViewData()->LowDate), "2026-12-17 00:00:00");
    EXPECT_EQ(wall(named->ViewData()->HighDate), "2026-12-17 23:59:59");
    EXPECT_EQ(wall(byHand->ViewData()->LowDate), "2026-12-01 00:00:00");
    EXPECT_EQ(wall(byHand->ViewData()->HighDate), "2026-12-03 23:59:59");
}

// D1-D4: where a midnight is skipped or comes twice, "Today" still runs from
// the day's first moment to its last, and the moment it is applied lies in it.
TEST_F(NamedRangesOnCalendarEdges, TodayHoldsNowWhereMidnightIsSkippedOrRepeated) {
    struct Row {
        const char* zone;
        const char* now;
        const char* lowDay;
        const char* high;
    };
    const Row rows[] = {
        {"America/Santiago", "2026-09-06 10:30:00 -03:00", "2026-09-06", "2026-09-06 23:59:59"},
        {"America/Havana", "2026-03-08 10:30:00 -04:00", "2026-03-08", "2026-03-08 23:59:59"},
        {"America/Santiago", "2026-04-04 23:30:00 -04:00", "2026-04-04", "2026-04-04 23:59:59"},
        {"America/Havana", "2026-11-01 00:30:00 -04:00", "2026-11-01", "2026-11-01 23:59:59"},
        // Applied in the first pass of the hour that comes twice, and in the
        // second pass of the first hour.
        {"America/Santiago", "2026-04-04 23:10:00 -03:00", "2026-04-04", "2026-04-04 23:59:59"},
        {"America/Havana", "2026-11-01 00:50:00 -05:00", "2026-11-01", "2026-11-01 23:59:59"},
    };
    auto state = owner(1);
    ViewData& v = *state->ViewData();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.now);
        applyAt(v, row.zone, row.now, "Today");
        const qint64 nowMs = localTextMs(QString::fromLatin1(row.now));
        ASSERT_TRUE(v.LowDate && v.HighDate);
        EXPECT_EQ(wall(v.LowDate).substr(0, 10), row.lowDay);
        EXPECT_EQ(wall(v.HighDate), row.high);
        EXPECT_LE(v.LowDate->UnixSeconds(), double(nowMs) / 1000.0);
        EXPECT_GE(v.HighDate->UnixSeconds(), double(nowMs) / 1000.0);
    }
}

// D3, D4: a day whose first or last hour comes twice runs from the first
// pass of its midnight to the second pass of its 23:59:59, whichever pass
// it is applied in.
TEST_F(NamedRangesOnCalendarEdges, ADayWithARepeatedHourRunsFromItsFirstMomentToItsLast) {
    struct Row {
        const char* zone;
        const char* now;
        const char* low;  // the moments, as local texts with their offsets
        const char* high;
    };
    const Row rows[] = {
        {"America/Santiago", "2026-04-04 23:10:00 -03:00", "2026-04-04 00:00:00 -03:00", "2026-04-04 23:59:59 -04:00"},
        {"America/Santiago", "2026-04-04 23:30:00 -04:00", "2026-04-04 00:00:00 -03:00", "2026-04-04 23:59:59 -04:00"},
        {"America/Havana", "2026-11-01 00:30:00 -04:00", "2026-11-01 00:00:00 -04:00", "2026-11-01 23:59:59 -05:00"},
        {"America/Havana", "2026-11-01 00:50:00 -05:00", "2026-11-01 00:00:00 -04:00", "2026-11-01 23:59:59 -05:00"},
    };
    auto state = owner(1);
    ViewData& v = *state->ViewData();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.now);
        applyAt(v, row.zone, row.now, "Today");
        ASSERT_TRUE(v.LowDate && v.HighDate);
        EXPECT_EQ(v.LowDate->UnixSeconds(), double(localTextMs(QString::fromLatin1(row.low)) / 1000));
        EXPECT_EQ(v.HighDate->UnixSeconds(), double(localTextMs(QString::fromLatin1(row.high)) / 1000));
    }
}

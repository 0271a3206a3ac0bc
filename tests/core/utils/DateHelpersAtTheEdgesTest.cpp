// Month ends, week bounds, day steps, the Recent range, week and day labels
// and Unix conversions at the edges where a date is most easily wrong: the
// nights the clocks change, the year's turn, 29 February, the other season
// and moments past 2106. Expected moments are written out as local texts with
// their offset.
#include "core/utils/UtilsDates.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

Date at(const char* text) {
    return localDate(QString::fromLatin1(text));
}

constexpr int kSunday = 1;
constexpr int kMonday = 2;

TEST(DateHelpersAtTheEdges, BoundsAndSteps) {
    const InZone berlin("Europe/Berlin", "2026-06-10 12:00:00 +02:00");
    const struct {
        const char* what;
        Date got;
        const char* expected;
    } rows[] = {
        // G1
        {"month end of 31 January", Utils::GetMonthEndDate(at("2025-01-31 10:00:00 +01:00")), "2025-01-31 23:59:59 +01:00"},
        {"month end in a leap February", Utils::GetMonthEndDate(at("2024-02-10 10:00:00 +01:00")), "2024-02-29 23:59:59 +01:00"},
        {"month end of 30 April", Utils::GetMonthEndDate(at("2025-04-30 10:00:00 +02:00")), "2025-04-30 23:59:59 +02:00"},
        // G2: weeks that hold a change of the clocks
        {"Sunday week start after the autumn change", Utils::GetWeekStartDay(at("2026-10-27 10:00:00 +01:00"), kSunday),
         "2026-10-25 00:00:00 +02:00"},
        {"Sunday week end after the autumn change", Utils::GetWeekEndDay(at("2026-10-27 10:00:00 +01:00"), kSunday),
         "2026-10-31 23:59:59 +01:00"},
        {"Monday week start after the spring change", Utils::GetWeekStartDay(at("2026-03-31 10:00:00 +02:00"), kMonday),
         "2026-03-30 00:00:00 +02:00"},
        {"Sunday week start on the spring change", Utils::GetWeekStartDay(at("2026-03-31 10:00:00 +02:00"), kSunday),
         "2026-03-29 00:00:00 +01:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(localText(row.got), QString::fromLatin1(row.expected));
    }

    // G3: days back across the autumn change keep the wall-clock time.
    Date monday = at("2026-10-26 09:00:00 +01:00");
    Utils::SubtractDays(monday, 2);
    EXPECT_EQ(localText(monday), QString::fromLatin1("2026-10-24 09:00:00 +02:00"));

    // G9
    EXPECT_EQ(Utils::SQLDateTimeAsGMT(at("2026-07-01 12:00:00 +02:00")), QString::fromLatin1("2026-07-01 10:00:00"));
}

// G4: in January the Recent range reaches back into the summer months of the
// year before, each bound at its own offset.
TEST(DateHelpersAtTheEdges, RecentRangeAtTheYearsTurn) {
    const InZone berlin("Europe/Berlin", "2026-01-15 12:00:00 +01:00");
    EXPECT_EQ(localText(Utils::GetRecentLowDate()), QString::fromLatin1("2025-10-01 00:00:00 +02:00"));
    EXPECT_EQ(localText(Utils::GetRecentHighDate()), QString::fromLatin1("2026-01-31 23:59:59 +01:00"));
}

// G5, G6
TEST(DateHelpersAtTheEdges, LabelsAtTheYearsTurn) {
    ScopedLocale locale("en_US");
    {
        const InZone berlin("Europe/Berlin", "2026-01-31 12:00:00 +01:00");
        EXPECT_EQ(Utils::WeekofTheYear(at("2025-12-31 10:00:00 +01:00"), std::nullopt, std::nullopt, kMonday),
                  QString::fromLatin1("Dec 29 - Jan 4"));
    }
    const InZone berlin("Europe/Berlin", "2027-01-01 00:10:00 +01:00");
    EXPECT_EQ(Utils::DayOfTheYear(at("2026-12-31 15:00:00 +01:00"), true, true, true), QString::fromLatin1("Yesterday"));
    EXPECT_EQ(Utils::DayOfTheYear(at("2027-01-01 00:05:00 +01:00"), true, true, true), QString::fromLatin1("Today"));
}

// G7, G8
TEST(DateHelpersAtTheEdges, UnixMoments) {
    const InZone berlin("Europe/Berlin", "2026-01-15 12:00:00 +01:00");
    EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(2200, 1, 1, 0, 0, 0, 0)), 7258118400ull);
    EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(1970, 1, 2, 0, 0, 0, 0)), 86400ull);
    EXPECT_EQ(localText(Utils::GetDateFromUnixTime(1782900000)), QString::fromLatin1("2026-07-01 12:00:00 +02:00"));
}

}  // namespace

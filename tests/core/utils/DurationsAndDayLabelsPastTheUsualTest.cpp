// Durations typed past any range a person means, decimal hours in the
// locales that write them otherwise, and week bounds and day labels on the
// days the clocks change. Expected values are worked out by hand and
// written out as local texts with their offset.
#include "core/App.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

Date at(const char* text) {
    return localDate(QString::fromLatin1(text));
}

// C1, C2: a duration is never negative, wrapped or undefined, whatever
// number is typed; decimal hours read in the locale's own way.
TEST(DurationsAndDayLabelsPastTheUsual, DurationsTypedPastAnyRangeAndInOtherLocales) {
    App app;
    const struct {
        const char* locale;
        const char* typed;
        qint64 seconds;
    } rows[] = {
        {"en_US", "-inf", -1},                 // C1
        {"en_US", "99999999999999999999", -1}, // C1: minutes past 64 bits of seconds
        {"en_US", "1.5e300", -1},              // C1
        {"en_US", "3000000000000000:00", -1},  // C1: hours past 64 bits of seconds
        {"en_US", "0.25", 900},                // C2
        {"en_IN", "1.5", 5400},                // C2
        {"fr_FR", "0,25", 900},                // C2
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " \"" + row.typed + "\"");
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(Utils::ParseDuration(QString::fromLatin1(row.typed)), row.seconds);
    }
}

// B2: a Monday week whose Sunday is the day of 25 hours ends that Sunday at
// 23:59:59 of winter time, and its label names that Sunday.
TEST(DurationsAndDayLabelsPastTheUsual, WeekEndingOnTheAutumnChange) {
    const InZone berlin("Europe/Berlin", "2026-10-25 23:30:00 +01:00");
    const Date lateSunday = at("2026-10-25 23:30:00 +01:00");
    constexpr int kMonday = 2;
    EXPECT_EQ(localText(Utils::GetWeekStartDay(lateSunday, kMonday)), "2026-10-19 00:00:00 +02:00");
    EXPECT_EQ(localText(Utils::GetWeekEndDay(lateSunday, kMonday)), "2026-10-25 23:59:59 +01:00");
    EXPECT_EQ(Utils::WeekofTheYear(lateSunday, std::nullopt, std::nullopt, kMonday), "Oct 19 - Oct 25");
}

// B3: ten minutes after midnight following the day of 23 hours, the labels
// still tell today from yesterday and from the day before.
TEST(DurationsAndDayLabelsPastTheUsual, DayLabelsJustAfterTheSpringChange) {
    const InZone berlin("Europe/Berlin", "2026-03-30 00:10:00 +02:00");
    ScopedLocale locale("de_DE");
    const struct {
        const char* date;
        const char* label;
    } rows[] = {
        {"2026-03-30 00:05:00 +02:00", "Today"},
        {"2026-03-29 23:50:00 +02:00", "Yesterday"},
        {"2026-03-29 01:30:00 +01:00", "Yesterday"},
        {"2026-03-28 12:00:00 +01:00", "Sat 28 Mar"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.date);
        EXPECT_EQ(Utils::DayOfTheYear(at(row.date), true, true, true), QString::fromLatin1(row.label));
    }
}

}  // namespace

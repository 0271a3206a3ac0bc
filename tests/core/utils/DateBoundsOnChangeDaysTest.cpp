// Day, week and month bounds and the "no upper bound" date on the days the
// clocks change: each is the moment the local clock showed it, whatever the
// season of the day it was computed on. Expected moments are written out as
// local texts with their offset.
#include "core/utils/UtilsDates.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Berlin's rules with the clock standing at a local moment.
class InBerlin : public InZone {
public:
    explicit InBerlin(const char* now) : InZone("Europe/Berlin", now) {}
};

Date at(const char* text) {
    return localDate(QString::fromLatin1(text));
}

QString text(const char* s) {
    return QString::fromLatin1(s);
}

// D1, D2: a bound is the moment the local clock showed it, so a week or a day
// that holds a change of the clocks ends (or starts) at its own midnight.
TEST(DateBoundsOnChangeDays, BoundsCarryTheOffsetOfTheirOwnMoment) {
    const InBerlin clock("2026-06-10 12:00:00 +02:00");
    struct Row {
        const char* what;
        Date bound;
        const char* expected;
    };
    const Row rows[] = {
        // D1: Monday weeks; the autumn change falls on the week's Sunday.
        {"week start", Utils::GetWeekStartDay(at("2026-10-21 10:00:00 +02:00"), 2), "2026-10-19 00:00:00 +02:00"},
        {"week end", Utils::GetWeekEndDay(at("2026-10-21 10:00:00 +02:00"), 2), "2026-10-25 23:59:59 +01:00"},
        // D1: the spring change on the week's Sunday, Sunday weeks the next week.
        {"week end, spring", Utils::GetWeekEndDay(at("2026-03-25 10:00:00 +01:00"), 2), "2026-03-29 23:59:59 +02:00"},
        {"week start, spring", Utils::GetWeekStartDay(at("2026-04-01 10:00:00 +02:00"), 1), "2026-03-29 00:00:00 +01:00"},
        // D2
        {"day start, spring", Utils::GetDayStart(at("2026-03-29 10:00:00 +02:00")), "2026-03-29 00:00:00 +01:00"},
        {"day end, autumn", Utils::GetDayEnd(at("2026-10-25 02:30:00 +02:00")), "2026-10-25 23:59:59 +01:00"},
        {"month end, autumn", Utils::GetMonthEndDate(at("2026-10-01 09:00:00 +02:00")), "2026-10-31 23:59:59 +01:00"},
        {"month start, spring", Utils::GetMonthStartDay(at("2026-03-31 09:00:00 +02:00")), "2026-03-01 00:00:00 +01:00"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(localText(row.bound), text(row.expected)) << row.what;
        EXPECT_EQ(row.bound, at(row.expected)) << row.what;
    }
    // D1: the last session of the autumn week lies inside it.
    EXPECT_LE(at("2026-10-25 23:30:00 +01:00"), Utils::GetWeekEndDay(at("2026-10-21 10:00:00 +02:00"), 2));
}

// D6: the "no upper bound" a saved view stores stays that bound all month,
// in winter time and in summer time.
TEST(DateBoundsOnChangeDays, HighDateIsOneValueAllMonth) {
    std::optional<Date> first;
    for (const char* now : {"2026-03-01 00:10:00 +01:00", "2026-03-29 03:10:00 +02:00", "2026-03-31 23:55:00 +02:00"}) {
        const InBerlin clock(now);
        const Date high = Utils::GetHighDate();
        EXPECT_EQ(high.SQLDateTime(), text("2500-12-28 00:00:00")) << now;
        if (!first)
            first = high;
        EXPECT_EQ(high, *first) << now << ": " << localText(high).toStdString();
        EXPECT_EQ(high.TotalSeconds(), first->TotalSeconds()) << now;
    }
}

}  // namespace

// Day, week and month bounds, the "no upper bound" date, week labels and the
// conversions to and from seconds since 1970, on the days the clocks change
// and on the days a carried month field goes wrong. Expected moments are
// written out as local texts with their offset.
#include "core/utils/UtilsDates.h"
#include "platform/Clock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Berlin's rules with the clock standing at a local moment.
class InBerlin {
public:
    explicit InBerlin(const char* now)
        : mTZ("Europe/Berlin"), mClock(std::make_shared<ManualClock>()), mScoped(mClock) {
        mClock->followSystemZone();
        mClock->setNow(localTextMs(QString::fromLatin1(now)));
    }

private:
    ScopedTZ mTZ;
    std::shared_ptr<ManualClock> mClock;
    ScopedClock mScoped;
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

// D3, D4: week labels whatever day of the month the clock shows.
TEST(DateBoundsOnChangeDays, WeekLabelsAcrossMonthsAndYears) {
    struct Row {
        const char* now;
        const char* date;
        int weekStart;
        std::optional<Date> low;
        const char* expected;
    };
    const Row rows[] = {
        {"2025-12-31 10:00:00 +01:00", "2025-11-26 12:00:00 +01:00", 1, std::nullopt, "Nov 23 - Nov 29"},  // D3
        {"2026-01-31 23:55:00 +01:00", "2026-02-25 12:00:00 +01:00", 2, std::nullopt, "Feb 23 - Mar 1"},   // D3
        {"2026-03-31 00:10:00 +02:00", "2025-12-31 12:00:00 +01:00", 2, std::nullopt, "Dec 29 - Jan 4"},   // D4
        {"2026-06-10 12:00:00 +02:00", "2025-12-31 12:00:00 +01:00", 2, at("2026-01-01 00:00:00 +01:00"),
         "Jan 1 - Jan 4 (partial)"},  // D4
    };
    for (const Row& row : rows) {
        const InBerlin clock(row.now);
        EXPECT_EQ(Utils::WeekofTheYear(at(row.date), row.low, std::nullopt, row.weekStart), text(row.expected))
            << row.now << " " << row.date;
    }
}

// D5
TEST(DateBoundsOnChangeDays, MonthEndsAndTheRecentRange) {
    const InBerlin clock("2026-02-15 12:00:00 +01:00");
    EXPECT_EQ(localText(Utils::GetMonthEndDate(at("2025-01-31 10:00:00 +01:00"))), text("2025-01-31 23:59:59 +01:00"));
    EXPECT_EQ(localText(Utils::GetMonthEndDate(at("2024-02-10 10:00:00 +01:00"))), text("2024-02-29 23:59:59 +01:00"));
    EXPECT_EQ(localText(Utils::GetRecentLowDate()), text("2025-11-01 00:00:00 +01:00"));
    EXPECT_EQ(localText(Utils::GetRecentHighDate()), text("2026-02-28 23:59:59 +01:00"));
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

// D7, D8, D9
TEST(DateBoundsOnChangeDays, SecondsSince1970AtTheDatesOwnOffset) {
    const InBerlin clock("2026-01-15 12:00:00 +01:00");
    EXPECT_EQ(Utils::GetUnixTimeFromDate(at("2106-02-07 06:28:16 +00:00")), 4294967296ULL);
    EXPECT_EQ(Utils::GetUnixTimeFromDate(at("2026-07-01 14:00:00 +02:00")), 1782907200ULL);
    EXPECT_EQ(localText(Utils::GetDateFromUnixTime(1782907200ULL)), text("2026-07-01 14:00:00 +02:00"));
    EXPECT_EQ(Utils::SQLDateTimeAsGMT(at("2026-10-25 02:30:00 +02:00")), text("2026-10-25 00:30:00"));
    EXPECT_EQ(Utils::SQLDateTimeAsGMT(at("2026-10-25 02:30:00 +01:00")), text("2026-10-25 01:30:00"));
}

}  // namespace

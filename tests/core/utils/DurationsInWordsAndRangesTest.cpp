// Durations typed with words the field has no unit for, with two ranges, or
// as one range across midnight, and times typed as words: a text the field
// cannot read whole is refused, never read as some other length (a "1 day"
// taken as one minute would wipe a day's hours from the session and its
// invoice). Expected values are worked out by hand.
#include "core/App.h"
#include "core/utils/UtilsDurations.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* typed;  // UTF-8
    qint64 seconds;     // -1: refused
};

TEST(DurationsInWordsAndRanges, ReadWholeOrRefused) {
    App app;
    const Row rows[] = {
        // A1: units the field has no letter for, and fractions written out
        {"1 day", -1},
        {"2 days", -1},
        {"1d", -1},
        {"2 weeks", -1},
        {"an hour", -1},
        {"half an hour", -1},
        {"1 1/2 hours", -1},
        {"\xc2\xbdh", -1},  // ½h
        {"3/4h", -1},
        {"2 x 30", -1},
        // A2: two ranges, or a range with a break taken off, are not one range
        {"8-12 13-17", -1},
        {"8:00 - 12:00, 13:00 - 17:00", -1},
        {"9:00-17:00 - 30m", -1},
        {"2h-30m", -1},
        // A3: a range across midnight is its length, in either form
        {"17:00-9:00", 16 * 3600},
        {"23:00-01:00", 2 * 3600},
        {"11am-1pm", 2 * 3600},
        {"9:00 \xe2\x80\x93 17:00", 8 * 3600},  // an en dash
        // A4: joining words and a bare number after the hours
        {"1 hour and 30 minutes", 5400},
        {"1 hour, 30 minutes", 5400},
        {"1h 30", 5400},
        {"30m 1h", 5400},
        {"15 m 30", 15 * 60 + 30},
    };
    for (const char* name : {"en_US", "de_DE"}) {
        ScopedLocale locale(QString::fromLatin1(name));
        for (const Row& row : rows)
            EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(row.typed)), row.seconds)
                << name << " \"" << row.typed << "\"";
    }
}

// A5: "noon" and "midnight" typed into a start or end field are the hours
// they name on either clock, on the day of the call.
TEST(DurationsInWordsAndRanges, NoonAndMidnightAsWords) {
    App app;
    const InZone zone("Europe/Berlin", "2026-06-10 15:20:00 +02:00");
    struct TimeRow {
        const char* locale;
        const char* typed;
        const char* expected;
    };
    const TimeRow rows[] = {
        {"en_US", "noon", "2026-06-10 12:00"},     {"de_DE", "noon", "2026-06-10 12:00"},
        {"en_US", "Midnight", "2026-06-10 00:00"}, {"de_DE", "midnight", "2026-06-10 00:00"},
    };
    for (const TimeRow& row : rows) {
        ScopedLocale locale(QString::fromLatin1(row.locale));
        const std::optional<Date> parsed = Utils::ParseTime(QString::fromLatin1(row.typed));
        ASSERT_TRUE(parsed.has_value()) << row.locale << " " << row.typed;
        EXPECT_EQ(localText(*parsed).left(16), QString::fromLatin1(row.expected)) << row.locale << " " << row.typed;
    }
}

}  // namespace

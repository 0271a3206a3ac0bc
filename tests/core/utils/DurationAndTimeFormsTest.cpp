// The forms in which people type a duration or a time of day, read as meant:
// a blank or a dash between two numbers, a unit after a decimal, pasted line
// ends, other scripts' digits, and texts that are no duration at all, which
// must never become some duration (a word typed into the field would wipe the
// session's time). Times land on today's calendar date at the offset of their
// own side of a clock change.
#include "core/App.h"
#include "core/utils/UtilsDurations.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

struct DurationRow {
    const char* locale;
    const char* typed;  // UTF-8
    qint64 seconds;     // -1: no duration
};

TEST(DurationAndTimeForms, DurationsAsMeant) {
    App app;
    const DurationRow rows[] = {
        {"en_US", "1 30", 5400},            // D1: hours and minutes, not 30 minutes
        {"en_US", "9-10", 3600},            // D2: a range gives its length, not 910 minutes
        {"en_US", "10:00 to 11:30", 5400},  // D2
        {"en_US", "-1:30", 5400},           // D3: the sign is dropped
        {"en_US", "+45", 2700},             // D3
        {"de_DE", "1,5", 5400},             // D4: the decimal comma
        {"de_DE", "1.5", 5400},             // D4
        {"en_US", "1.25", 4500},            // D4
        {"en_US", "\xd9\xa1:\xd9\xa3\xd9\xa0", 5400},          // D4: Arabic-Indic digits
        {"en_US", "\xef\xbc\x91\xef\xbc\x9a\xef\xbc\x93\xef\xbc\x90", 5400},  // D4: full width
        {"en_US", "hello", -1},             // D5: a word is no duration, not 0
        {"en_US", "abc", -1},               // D5
        {"en_US", "", -1},                  // D5
        {"en_US", "1e300", -1},             // D6: from outside any typed range
        {"en_US", "NaN", -1},               // D6
        {"en_US", "inf", -1},               // D6
        {"en_US", "99999999", -1},          // D6: 190 years of minutes
        {"en_US", "30 sec", 30},            // D7
        {"en_US", "30 secs", 30},           // D7
        {"en_US", "1 min 30 sec", 90},      // D7
        {"en_US", "1 hr", 3600},            // D7
        {"en_US", "30 mins", 1800},         // D7
        {"en_US", "1.5m", 90},              // D8: a minute and a half
        {"en_US", "1.5h", 5400},            // D8
        {"en_US", "1:30\r\n", 5400},        // D9: pasted with its line end
        {"en_US", "1\xc2\xa0h", 3600},      // D9: a no-break space before the unit
        {"en_US", "\t2h 15m ", 8100},       // D9
        {"en_US", "2h 15m", 8100},          // D10
        {"en_US", "1h30", 5400},            // D10
        {"en_US", "2 hours 15 minutes", 8100},  // D10
        {"en_US", "1m 30s", 90},            // D10
        {"en_US", "1\xe6\x99\x82\xe9\x96\x93" "30\xe5\x88\x86", 5400},  // D10: 1時間30分
        {"en_US", "0", 0},                  // D10
        {"en_US", "1:30:45", 5400},         // D10: a third piece is passed over
    };
    for (const DurationRow& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " \"" + row.typed + "\"");
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(row.typed)), row.seconds);
    }
}

struct TimeRow {
    const char* zone;
    const char* now;  // the clock, as a local text with its offset
    const char* locale;
    const char* typed;
    const char* expected;  // a local text with its offset; nullptr: no time
};

TEST(DurationAndTimeForms, TimesLandOnTodayAsMeant) {
    App app;
    const TimeRow rows[] = {
        // T1: midnight with leading zeros
        {"UTC", "2026-06-10 15:20:00 +00:00", "en_US", "00:00", "2026-06-10 00:00:00 +00:00"},
        // T2: the markers on a 12-hour clock
        {"UTC", "2026-06-10 15:20:00 +00:00", "en_US", "12 AM", "2026-06-10 00:00:00 +00:00"},
        {"UTC", "2026-06-10 15:20:00 +00:00", "en_US", "12 PM", "2026-06-10 12:00:00 +00:00"},
        {"UTC", "2026-06-10 15:20:00 +00:00", "en_US", "12:30 pm", "2026-06-10 12:30:00 +00:00"},
        {"UTC", "2026-06-10 15:20:00 +00:00", "en_US", "3 PM", "2026-06-10 15:00:00 +00:00"},
        // T3: fields out of range are no time
        {"UTC", "2026-06-10 15:20:00 +00:00", "en_US", "25:00", nullptr},
        {"UTC", "2026-06-10 15:20:00 +00:00", "en_US", "9:60", nullptr},
        // T4: the French hour mark
        {"UTC", "2026-06-10 15:20:00 +00:00", "fr_FR", "14h30", "2026-06-10 14:30:00 +00:00"},
        // T5: the day of 25 hours, late in the evening
        {"Europe/Berlin", "2026-10-25 23:55:00 +01:00", "de_DE", "00:10", "2026-10-25 00:10:00 +02:00"},
        {"Europe/Berlin", "2026-10-25 23:55:00 +01:00", "de_DE", "23:30", "2026-10-25 23:30:00 +01:00"},
        // T6: the day of 23 hours, just after the skipped hour
        {"Europe/Berlin", "2026-03-29 03:10:00 +02:00", "de_DE", "01:30", "2026-03-29 01:30:00 +01:00"},
        {"Europe/Berlin", "2026-03-29 03:10:00 +02:00", "de_DE", "22:00", "2026-03-29 22:00:00 +02:00"},
    };
    for (const TimeRow& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.now + " " + row.locale + " \"" + row.typed + "\"");
        const InZone zone(row.zone, row.now);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        const std::optional<Date> parsed = Utils::ParseTime(QString::fromUtf8(row.typed));
        if (!row.expected) {
            EXPECT_FALSE(parsed.has_value()) << localText(*parsed).toStdString();
            continue;
        }
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(localText(*parsed), QString::fromLatin1(row.expected));
    }

    // T3: a run of digits is never a moment weeks away: no time, or 9:30 today.
    const InZone zone("UTC", "2026-06-10 15:20:00 +00:00");
    ScopedLocale locale("en_US");
    const std::optional<Date> digits = Utils::ParseTime("930");
    if (digits)
        EXPECT_EQ(localText(*digits), "2026-06-10 09:30:00 +00:00");
}

// T7: a morning marker, the one-letter form included, keeps an end time out
// of the afternoon.
TEST(DurationAndTimeForms, MorningMarkers) {
    ScopedLocale locale("en_US");
    const struct {
        const char* typed;
        bool morning;
    } rows[] = {
        {"5a", true}, {"9:30 a.m.", true}, {"9:30am", true}, {"9:30 PM", false}, {"5", false}, {"9:30", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(Utils::ParseTime_ContainsAM(QString::fromLatin1(row.typed)), row.morning);
    }
}

}  // namespace

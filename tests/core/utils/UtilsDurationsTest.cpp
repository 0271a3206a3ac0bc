/*
 * Checks how typed durations and times of day are read, mostly from tables of text and expected
 * result. Durations come back in seconds, times as a date on the clock's current day or as
 * nothing. Scoped objects fix the locale and the clock before the parsing that depends on them,
 * and undo this when their block ends. The decimal point is the exception: once read, it is
 * remembered from one test to the next in the same process.
 */
#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDurations.h"
#include "platform/Clock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

namespace {

TEST(UtilsDurations, DurationTexts) {
    ScopedLocale locale("en_US");
    const struct {
        const char* typed;
        // Seconds, or -1 where the text is no duration; 0 is a real result. A whole number alone
        // counts minutes, a decimal one hours: "90" is 90 x 60 = 5400 and "1.5" is 1.5 x 3600 =
        // 5400. A unit word overrides that, so "1.5m" is 90, and parts add up: "2.5h 15m" is 9000
        // + 900 = 9900.
        qint64 seconds;
    } cases[] = {
        // hours and minutes
        {"1:30", 5400},
        {"1:30:45", 5400},  // a third piece is ignored
        {":45", 2700},
        {"2:", 7200},
        {"-1:30", 5400},  // signs are dropped
        {"+0:05", 300},
        // decimal hours
        {"1.5", 5400},
        {"1.25", 4500},
        {".5", 1800},
        // a unit word after a decimal number is honoured
        {"1.5m", 90},
        {"90.5 minutes", 5430},
        {"1.5 hours", 5400},
        {"2.5h 15m", 9900},
        // unit words
        {"90", 5400},  // a bare number is minutes
        {"90 minutes", 5400},
        {"90 min", 5400},
        {"2h", 7200},
        {"2 hours 15 minutes", 8100},
        {"2H 15M", 8100},
        {"2 h 15 m", 8100},
        {"2h 15m", 8100},
        {"2h15m", 8100},
        {"1h30", 5400},    // a bare number after hours is minutes
        {"1m30", 90},      // and after minutes, seconds
        {"1m 30s", 90},
        {"30 seconds", 30},
        {"1 second", 1},
        {"30 sec", 30},
        {"30 secs", 30},
        {"1 min 30 sec", 90},
        {"30 mins", 1800},
        {"1 hr", 3600},
        {"3 hrs", 10800},
        {"1h 2h", 7200},  // a later value of one unit replaces an earlier one
        {"2 hours of work", 7200},
        {"0", 0},
        {"00", 0},
        {"0h", 0},
        {" 45 ", 2700},
        // no duration
        {"", -1},
        {"   ", -1},
        {"abc", -1},
        {"hello", -1},
        {"h", -1},
        {"abc:def", -1},
        {"x:30", -1},
        {"99999999999999999999h", -1},
        // digits of other scripts: full-width, Arabic-Indic, Devanagari,
        // mathematical (outside the basic plane)
        {"\uFF19\uFF10", 5400},
        {"\u0669\u0660", 5400},
        {"\u0669\u0660 min", 5400},
        {"\u0967:\u0969\u0966", 5400},
        {"\u0967.\u096B", 5400},
        {"\uFF12h \uFF11\uFF15m", 8100},
        {"\U0001D7D7\U0001D7CE", 5400},
        {"1h\u0663\u0660", 5400},
        // symbols that are no digits stay no duration
        {"\u00B2", -1},
        {"\u2168", -1},
        {"?!", -1},
    };
    App app;
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The capture gathers messages over the whole loop, so each case looks only at those added
        // after this count.
        const qsizetype before = log.msgs().size();
        EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(c.typed)), c.seconds);
        const QStringList added = log.msgs().mid(before);
        if (c.seconds < 0) {
            EXPECT_EQ(added, QStringList({"Unable to parse duration"}));
        } else {
            EXPECT_TRUE(added.isEmpty());
        }
    }
}

TEST(UtilsDurations, DecimalCommaServesAsThePoint) {
    ScopedLocale locale("de_DE");
    // 1.5 hours, the same as "1.5". GetDecimalPoint keeps the first point it reads in a process,
    // so this has to hold even when an earlier test read it under en_US.
    EXPECT_EQ(Utils::ParseDuration("1,5"), 5400);
    EXPECT_EQ(Utils::ParseDuration("1,5 min"), 90);
}

// 2025-12-17 10:30:40 local (offset 0): parsed times keep these seconds.
constexpr qint64 kNow = 1765967440000LL;

// Writes a parsed time as date, hour and minute, with only the minute padded: 9 and 5 give
// "2025-12-17 9:05". A missing time becomes "none", so the tables can expect failure like any
// other result.
QString hm(const std::optional<Date>& d) {
    if (!d)
        return "none";
    return QStringLiteral("%1 %2:%3").arg(d->SQLDate()).arg(d->Hour()).arg(d->Minute(), 2, 10, QChar('0'));
}

TEST(UtilsDurations, TimeTextsOnBothClocks) {
    ScopedClock clock(std::make_shared<ManualClock>(kNow, 0));
    const struct {
        const char* typed;
        // Expected under en_US, and in the next field under de_DE. The two differ only for "12"
        // and "12:30": without a marker, 12 is hour 0 on the 12-hour clock and stays 12 on the
        // 24-hour one. A point parts hour from minute here, so "9.5" is 9:05, although as a
        // duration "1.5" is a decimal.
        const char* twelveHour;
        const char* twentyFourHour;
    } cases[] = {
        {"9:30", "9:30", "9:30"},
        {"9:30 AM", "9:30", "9:30"},
        {"9:30am", "9:30", "9:30"},
        {"9:30 a.m.", "9:30", "9:30"},
        {"9:30pm", "21:30", "21:30"},
        {"9:30 p.m.", "21:30", "21:30"},
        {"9:30 PM", "21:30", "21:30"},
        {"9p", "21:00", "21:00"},
        {"9 p", "21:00", "21:00"},
        {"9 PM", "21:00", "21:00"},
        {"9a", "9:00", "9:00"},
        {"9 a", "9:00", "9:00"},
        {"9.30", "9:30", "9:30"},
        {"9 30", "9:30", "9:30"},
        {"9.5", "9:05", "9:05"},
        {"9:30:15", "9:30", "9:30"},
        {"  9:30   pm ", "21:30", "21:30"},
        {"12", "0:00", "12:00"},
        {"12:30", "0:30", "12:30"},
        {"12 PM", "12:00", "12:00"},
        {"12 AM", "0:00", "0:00"},  // AM and PM mean the same on both clocks
        {"12:30 AM", "0:30", "0:30"},
        {"12:30 PM", "12:30", "12:30"},
        {"11:30 PM", "23:30", "23:30"},
        {"noon", "12:00", "12:00"},
        {"Midnight", "0:00", "0:00"},
        {"3 PM", "15:00", "15:00"},
        {"17:45", "17:45", "17:45"},
        {"23:59", "23:59", "23:59"},
        {"0", "0:00", "0:00"},
        {"0:00", "0:00", "0:00"},
        {"0.00", "0:00", "0:00"},
        {"00:00", "0:00", "0:00"},
        {"00", "0:00", "0:00"},
        // digits of other scripts read as the digits they are
        {"\uFF19:\uFF13\uFF10", "9:30", "9:30"},
        {"\u0669 PM", "21:00", "21:00"},
        {"\u0967\u0966:\u0967\u096B", "10:15", "10:15"},
        {"abc", "none", "none"},
        {"pm", "none", "none"},
        {"", "none", "none"},
        // beyond a day's hours or an hour's minutes: no readable time
        {"930", "none", "none"},
        {"24:00", "none", "none"},
        {"24:30", "none", "none"},
        {"9:60", "none", "none"},
        {"9:75", "none", "none"},
        {"13 PM", "none", "none"},
    };
    for (const char* localeName : {"en_US", "de_DE"}) {
        ScopedLocale locale(localeName);
        const bool twentyFour = QString(localeName) == "de_DE";
        // The choice of column rests on this; were the locale not in effect, the mismatches that
        // follow would mislead.
        ASSERT_EQ(Utils::is24HourTime(), twentyFour);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(localeName) + " / " + c.typed);
            const QString expected = QString::fromLatin1(twentyFour ? c.twentyFourHour : c.twelveHour);
            const auto parsed = Utils::ParseTime(QString::fromUtf8(c.typed));
            // The day is the clock's even for times past its 10:30: "23:59" is later today, not
            // yesterday.
            EXPECT_EQ(hm(parsed), expected == "none" ? "none" : "2025-12-17 " + expected);
            if (parsed) {
                EXPECT_EQ(parsed->Second(), 40) << "seconds stay those of the call";
            }
        }
    }
}

TEST(UtilsDurations, NowIsTheCurrentMoment) {
    // An offset of one hour tells local time from UTC: 10:30:40 becomes 11:30:40. The comparison
    // with a second Date::now() needs a clock that stands still.
    ScopedClock clock(std::make_shared<ManualClock>(kNow, 3600));
    for (const char* typed : {"Now", "now", "  NOW  "}) {
        const auto parsed = Utils::ParseTime(typed);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, Date::now());
        EXPECT_EQ(parsed->SQLDateTime(), "2025-12-17 11:30:40");
    }
}

TEST(UtilsDurations, MorningMarkers) {
    const struct {
        const char* typed;
        // True only for a morning marker; no marker at all is false, the same as PM, so false does
        // not mean afternoon.
        bool morning;
    } cases[] = {
        {"9:30 AM", true}, {"9:30am", true}, {"9:30 a.m.", true}, {"9:30 a.m", true}, {"5a", true},
        {"9:30", false},   {"9:30 PM", false}, {"5", false},      {"9:30 pm", false}, {"", false},
        {"\u0665 AM", true}, {"\uFF15am", true}, {"\u0665 PM", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Utils::ParseTime_ContainsAM(QString::fromUtf8(c.typed)), c.morning);
    }
}

TEST(UtilsDurations, RegionalSettings) {
    {
        ScopedLocale locale("en_US");
        EXPECT_FALSE(Utils::is24HourTime());
        EXPECT_EQ(Utils::GetTimeSeparator(), ":");
    }
    {
        ScopedLocale locale("de_DE");
        EXPECT_TRUE(Utils::is24HourTime());
        EXPECT_EQ(Utils::GetTimeSeparator(), ":");
    }
    {
        ScopedLocale locale("fi_FI");  // 1.05
        EXPECT_EQ(Utils::GetTimeSeparator(), ".");
    }
    // At 13 minutes past an hour the answer is the same.
    ScopedClock clock(std::make_shared<ManualClock>(QDateTime(QDate(2025, 12, 17), QTime(9, 13), Qt::UTC).toMSecsSinceEpoch(), 0));
    ScopedLocale locale("en_US");
    // 9:13 holds the digits 13 without being 13 o'clock, so a check that looked for them in a
    // formatted time would wrongly answer 24-hour.
    EXPECT_FALSE(Utils::is24HourTime());
}

TEST(UtilsDurations, DecimalPointIsReadOnceForTheRun) {
    // An earlier test in the same process may have read the point already, so the memory is
    // cleared first.
    Utils::detail::ForgetDecimalPointForTests();
    {
        ScopedLocale locale("de_DE");
        EXPECT_EQ(Utils::GetDecimalPoint(), ",");
    }
    ScopedLocale locale("en_US");
    EXPECT_EQ(Utils::GetDecimalPoint(), ",") << "a change of the number format is not seen during the run";
    Utils::detail::ForgetDecimalPointForTests();
    // Reading it here leaves "." remembered for whatever runs next in the process.
    EXPECT_EQ(Utils::GetDecimalPoint(), ".");
}

}  // namespace

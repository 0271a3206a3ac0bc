/*
 * Checks the date helpers against fixed calendar examples: bounds of weeks, months and years,
 * labels, localized texts, and conversions to and from Unix time. Dates carry a wall clock and
 * their own GMT offset, so many checks compare the SQL text for the former and GMTOffset() for the
 * latter. Helpers that depend on the present read a replaceable clock, which a test installs
 * before calling them and which lasts until the end of the enclosing block. ManualClock is given
 * one fixed offset, while ZoneClock follows a real zone, so a conversion that used today's offset
 * for a date in the other season would be noticed. Locale and TZ are set for a block in the same
 * way.
 */
#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <ctime>

namespace {

// Milliseconds since 1970 of a GMT wall-clock time.
qint64 gmtMs(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    // The time defaults to noon, so a moment given by date alone stays on that date at the offsets
    // of +1 and -5 hours used with it here.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch();
}

// A clock that stands still at a set moment and follows the daylight-saving
// rules of a real zone, so conversions see two offsets within one year.
class ZoneClock : public Clock {
public:
    ZoneClock(const QByteArray& zone, qint64 nowMs) : mZone(zone), mNow(nowMs) {}
    qint64 nowMSecsSinceEpoch() const override { return mNow; }
    int localOffsetSecondsAt(qint64 secs) const override {
        // The offset is looked up for the moment asked about, not for mNow; a clock standing in
        // January therefore still reports the summer offset for a July moment. The argument is in
        // seconds, while the clock's own time is in milliseconds.
        return mZone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC));
    }

private:
    QTimeZone mZone;
    qint64 mNow;
};

QString sql(const Date& d) {
    // The text shows the wall clock without its offset, so two dates at different offsets can give
    // the same string; tests that care about the offset check it separately.
    return d.SQLDateTime();
}

// Wednesday 2025-12-17 10:30:00 at offset +1.
Date wednesday() {
    return Date::fromFields(2025, 12, 17, 10, 30, 0, 1);
}

TEST(UtilsDates, WeekBoundsForEveryWeekStartDay) {
    // Days are numbered from 1 for Sunday, which makes the Wednesday day 4. The days since the
    // week start are (4 - weekStartDay + 7) % 7: for a week starting on day 5 that is 6, so the
    // week runs from 11 December to the last second of 17 December.
    const struct {
        int weekStartDay;
        int daysSince;
        const char* start;
        const char* end;
    } cases[] = {
        {1, 3, "2025-12-14 00:00:00", "2025-12-20 23:59:59"},  // Sunday
        {2, 2, "2025-12-15 00:00:00", "2025-12-21 23:59:59"},  // Monday
        {3, 1, "2025-12-16 00:00:00", "2025-12-22 23:59:59"},
        {4, 0, "2025-12-17 00:00:00", "2025-12-23 23:59:59"},  // the day itself
        {5, 6, "2025-12-11 00:00:00", "2025-12-17 23:59:59"},
        {6, 5, "2025-12-12 00:00:00", "2025-12-18 23:59:59"},
        {7, 4, "2025-12-13 00:00:00", "2025-12-19 23:59:59"},  // Saturday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weekStartDay);
        EXPECT_EQ(Utils::GetDaysSinceWeekStart(wednesday(), c.weekStartDay), c.daysSince);
        const Date start = Utils::GetWeekStartDay(wednesday(), c.weekStartDay);
        const Date end = Utils::GetWeekEndDay(wednesday(), c.weekStartDay);
        EXPECT_EQ(sql(start), c.start);
        EXPECT_EQ(sql(end), c.end);
        EXPECT_EQ(start.GMTOffset(), 1);
        // The start must itself fall on the requested weekday, which checks the result
        // independently of the expected strings.
        EXPECT_EQ(start.DayOfWeek(), c.weekStartDay);
    }
}

TEST(UtilsDates, WeekStartComesFromThePreferences) {
    App app;
    // The calls below that leave out the start day take it from these preferences, so the App
    // needs them before the first call.
    app.Prefs = std::make_shared<Preferences_o>();
    const Date friday = Date::fromFields(2025, 12, 12, 9, 0, 0, 1);
    app.Prefs->WeekStartDay = 7;
    // Friday is day 6 and the week starts on day 7, so the last start was six days earlier, on 6
    // December.
    EXPECT_EQ(Utils::GetDaysSinceWeekStart(friday), 6);
    EXPECT_EQ(sql(Utils::GetWeekStartDay(friday)), "2025-12-06 00:00:00");
    app.Prefs->WeekStartDay = 1;
    const Date sunday = Date::fromFields(2025, 12, 14, 9, 0, 0, 1);
    EXPECT_EQ(Utils::GetDaysSinceWeekStart(sunday), 0);
    EXPECT_EQ(sql(Utils::GetWeekStartDay(sunday)), "2025-12-14 00:00:00");
    app.Prefs->WeekStartDay = 2;
    // With 2 in the preferences the label runs from Monday to Sunday, though no start day is
    // passed.
    EXPECT_EQ(Utils::WeekofTheYear(wednesday(), std::nullopt, std::nullopt), "Dec 15 - Dec 21");
}

// On a clock at +1 all year: the wall-clock arithmetic, each bound at the
// offset of its date.
TEST(UtilsDates, DayMonthAndYearBounds) {
    ScopedClock clock(std::make_shared<ManualClock>(gmtMs(2025, 12, 17), 3600));
    const struct {
        const char* name;
        Date date;
        const char* dayStart;
        const char* dayEnd;
        const char* monthStart;
        const char* monthEnd;
        const char* yearStart;
        const char* yearEnd;
    } cases[] = {
        {"31 January", Date::fromFields(2025, 1, 31, 8, 0, 0, 1), "2025-01-31 00:00:00", "2025-01-31 23:59:59",
         "2025-01-01 00:00:00", "2025-01-31 23:59:59", "2025-01-01 00:00:00", "2025-12-31 23:59:59"},
        {"31 March", Date::fromFields(2025, 3, 31, 8, 0, 0, 1), "2025-03-31 00:00:00", "2025-03-31 23:59:59",
         "2025-03-01 00:00:00", "2025-03-31 23:59:59", "2025-01-01 00:00:00", "2025-12-31 23:59:59"},
        {"leap February", Date::fromFields(2024, 2, 10, 8, 0, 0, 1), "2024-02-10 00:00:00", "2024-02-10 23:59:59",
         "2024-02-01 00:00:00", "2024-02-29 23:59:59", "2024-01-01 00:00:00", "2024-12-31 23:59:59"},
        {"31 December", Date::fromFields(2025, 12, 31, 23, 59, 59, -5), "2025-12-31 00:00:00",
         "2025-12-31 23:59:59", "2025-12-01 00:00:00", "2025-12-31 23:59:59", "2025-01-01 00:00:00",
         "2025-12-31 23:59:59"},
        {"30 April", Date::fromFields(2025, 4, 30, 0, 0, 0, 0), "2025-04-30 00:00:00", "2025-04-30 23:59:59",
         "2025-04-01 00:00:00", "2025-04-30 23:59:59", "2025-01-01 00:00:00", "2025-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sql(Utils::GetDayStart(c.date)), c.dayStart);
        EXPECT_EQ(sql(Utils::GetDayEnd(c.date)), c.dayEnd);
        EXPECT_EQ(sql(Utils::GetMonthStartDay(c.date)), c.monthStart);
        EXPECT_EQ(sql(Utils::GetMonthEndDate(c.date)), c.monthEnd);
        EXPECT_EQ(sql(Utils::GetYearStartDay(c.date)), c.yearStart);
        EXPECT_EQ(sql(Utils::GetYearEndDay(c.date)), c.yearEnd);
        // Two rows have offsets other than the clock's +1, namely -5 and 0, so this would fail if
        // the bound took its offset from the clock.
        EXPECT_EQ(Utils::GetMonthEndDate(c.date).GMTOffset(), c.date.GMTOffset());
    }
    // An absent date passes through as absent instead of being replaced by a default or raising an
    // error.
    EXPECT_FALSE(Utils::GetDayStart(std::optional<Date>()).has_value());
    EXPECT_FALSE(Utils::GetDayEnd(std::optional<Date>()).has_value());
    EXPECT_FALSE(Utils::CopyDate(std::optional<Date>()).has_value());
}

TEST(UtilsDates, RecentRangeAndSentinels) {
    // The recent range runs from the first day of the month three months back to the last second
    // of the current month: February 2026 gives 1 November 2025 to 28 February 2026. The day of
    // the high date is not constant. In these rows it equals the length of the month before the
    // current one: 30 in December, after November, and 29 in March 2024, after a leap February.
    const struct {
        const char* name;
        qint64 now;
        const char* recentLow;
        const char* recentHigh;
        const char* high;
    } cases[] = {
        {"February 2026", gmtMs(2026, 2, 15), "2025-11-01 00:00:00", "2026-02-28 23:59:59", "2500-12-31 00:00:00"},
        {"January", gmtMs(2026, 1, 31), "2025-10-01 00:00:00", "2026-01-31 23:59:59", "2500-12-31 00:00:00"},
        {"December", gmtMs(2025, 12, 17), "2025-09-01 00:00:00", "2025-12-31 23:59:59", "2500-12-30 00:00:00"},
        {"March 2024", gmtMs(2024, 3, 31), "2023-12-01 00:00:00", "2024-03-31 23:59:59", "2500-12-29 00:00:00"},
        {"March 2025", gmtMs(2025, 3, 1), "2024-12-01 00:00:00", "2025-03-31 23:59:59", "2500-12-28 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test keeps its own pointer to the clock so that it can move the time on after
        // installing it.
        auto clock = std::make_shared<ManualClock>(c.now, 3600);
        ScopedClock installed(clock);
        EXPECT_EQ(sql(Utils::GetRecentLowDate()), c.recentLow);
        EXPECT_EQ(sql(Utils::GetRecentHighDate()), c.recentHigh);
        const Date high = Utils::GetHighDate();
        EXPECT_EQ(sql(high), c.high);
        // Each moment is at noon GMT, so one hour more stays within the same month even on the
        // 31st.
        clock->advanceMSecs(3600 * 1000);
        EXPECT_EQ(Utils::GetHighDate(), high) << "two calls in one month are equal";
        // Seconds are counted from the start of 1904, not 1970, so the zero date is a valid date
        // and differs from Unix time zero.
        EXPECT_EQ(Utils::GetZeroDate().TotalSeconds(), 0);
        EXPECT_EQ(sql(Utils::GetZeroDate()), "1904-01-01 00:00:00");
    }
}

TEST(UtilsDates, CopyAndSubtract) {
    const Date source = Date::fromFields(2025, 7, 1, 12, 0, 0, 2);
    Date copy = Utils::CopyDate(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.GMTOffset(), 2);
    // SubtractDays changes its argument in place, and three days back from 1 July has to borrow
    // from June, which gives the 28th.
    Utils::SubtractDays(copy, 3);
    EXPECT_EQ(sql(copy), "2025-06-28 12:00:00");
    EXPECT_EQ(sql(source), "2025-07-01 12:00:00") << "the copy is independent";
}

TEST(UtilsDates, NameTables) {
    // Month numbers one step outside the year wrap around, 0 to December and 13 to January, so a
    // caller can ask for the month before or after without adjusting the number. Two steps
    // outside, as with 14, gives the error text.
    EXPECT_EQ(Utils::GetMonthStr(0, true), "Dec");
    EXPECT_EQ(Utils::GetMonthStr(12, false), "December");
    EXPECT_EQ(Utils::GetMonthStr(13, true), "Jan");
    EXPECT_EQ(Utils::GetMonthStr(13, false), "January");
    // The short names are not all three letters long: June and July are written in full, so code
    // that lays out or parses these labels cannot count on a fixed width.
    EXPECT_EQ(Utils::GetMonthStr(6, true), "June");
    EXPECT_EQ(Utils::GetMonthStr(7, true), "July");
    EXPECT_EQ(Utils::GetMonthStr(9, true), "Sep");
    EXPECT_EQ(Utils::GetMonthStr(14, true), "MONTH PARSE ERROR");
    EXPECT_EQ(Utils::GetMonthStr(-1, false), "MONTH PARSE ERROR");
    EXPECT_EQ(Utils::GetDayofWeek(3, true), "Tues");
    EXPECT_EQ(Utils::GetDayofWeek(5, true), "Thurs");
    EXPECT_EQ(Utils::GetDayofWeek(1, false), "Sunday");
    // Day numbers do not wrap as month numbers do, and one outside 1 to 7 gives an empty string
    // instead of an error text.
    EXPECT_EQ(Utils::GetDayofWeek(0, true), "");
    EXPECT_EQ(Utils::GetDayofWeek(8, false), "");
}

TEST(UtilsDates, WeekLabels) {
    const auto low = Date::fromFields(2025, 12, 16, 0, 0, 0, 1);
    const auto high = Date::fromFields(2025, 12, 19, 23, 59, 59, 1);
    const auto ownEnd = Date::fromFields(2025, 12, 21, 23, 59, 59, 1);
    EXPECT_EQ(Utils::WeekofTheYear(wednesday(), std::nullopt, std::nullopt, 2), "Dec 15 - Dec 21");
    // The lower limit falls inside the week of 15 to 21 December, so it replaces the start and the
    // label is marked as partial.
    EXPECT_EQ(Utils::WeekofTheYear(wednesday(), low, std::nullopt, 2), "Dec 16 - Dec 21 (partial)");
    EXPECT_EQ(Utils::WeekofTheYear(wednesday(), std::nullopt, high, 2), "Dec 15 - Dec 19 (partial)");
    // A limit that coincides with the week's own end cuts nothing off, so the label stays
    // unmarked.
    EXPECT_EQ(Utils::WeekofTheYear(wednesday(), std::nullopt, ownEnd, 2), "Dec 15 - Dec 21");
    // The label carries no year, even when the week runs over into the next one.
    EXPECT_EQ(Utils::WeekofTheYear(Date::fromFields(2025, 12, 31, 9, 0, 0, 1), std::nullopt, std::nullopt, 2),
              "Dec 29 - Jan 4");
    // The two limits may be absent, but the date itself is required.
    EXPECT_THROW(Utils::WeekofTheYear(std::nullopt, std::nullopt, std::nullopt, 1), InvalidArgumentException);

    // The same label whatever the day and time of the call.
    for (qint64 now : {gmtMs(2025, 12, 31, 23, 30), gmtMs(2026, 1, 31, 0, 5), gmtMs(2025, 11, 30, 12)}) {
        // At +1 the first moment, 23:30 GMT on 31 December, is already 1 January on the wall
        // clock. The others fall on the last day of a month, where building a date from today's
        // fields could spill over into another month.
        ScopedClock clock(std::make_shared<ManualClock>(now, 3600));
        EXPECT_EQ(Utils::WeekofTheYear(Date::fromFields(2025, 11, 26, 9, 0, 0, 1), std::nullopt, std::nullopt, 1),
                  "Nov 23 - Nov 29");
    }
}

TEST(UtilsDates, DayLabels) {
    ScopedClock clock(std::make_shared<ManualClock>(gmtMs(2025, 12, 17, 9), 3600));
    const Date today = Date::fromFields(2025, 12, 17, 8, 0, 0, 1);
    const Date yesterday = Date::fromFields(2025, 12, 16, 23, 0, 0, 1);
    const Date lastYear = Date::fromFields(2024, 12, 17, 8, 0, 0, 1);
    {
        // Each locale gets its own block, so it ends before the next one is installed.
        ScopedLocale locale("en_US");
        EXPECT_EQ(Utils::DayOfTheYear(today, true, true, true), "Today");
        EXPECT_EQ(Utils::DayOfTheYear(yesterday, true, true, true), "Yesterday");
        EXPECT_EQ(Utils::DayOfTheYear(today, true, true, false), "Wed Dec 17");
        EXPECT_EQ(Utils::DayOfTheYear(today, true, false, false), "Wednesday Dec 17");
        EXPECT_EQ(Utils::DayOfTheYear(today, false, true, false), "Dec 17");
        // For a date in another year the year takes the place of the weekday, even though the
        // weekday is asked for; the relative flag in the next check makes no difference at this
        // distance.
        EXPECT_EQ(Utils::DayOfTheYear(lastYear, true, true, false), "Dec 17 2024");
        EXPECT_EQ(Utils::DayOfTheYear(lastYear, true, true, true), "Dec 17 2024");
    }
    {
        ScopedLocale locale("de_DE");
        // The locale decides the order of day and month, but the names come from the English
        // tables.
        EXPECT_EQ(Utils::DayOfTheYear(today, true, true, false), "Wed 17 Dec");
        EXPECT_EQ(Utils::DayOfTheYear(lastYear, true, true, false), "17 Dec 2024");
    }
    // On 1 January, 31 December is "Yesterday" with relative dates, as the
    // Yesterday range of the date menus is; without them it has its dated label.
    ScopedClock newYear(std::make_shared<ManualClock>(gmtMs(2026, 1, 1, 9), 3600));
    ScopedLocale locale("en_US");
    EXPECT_EQ(Utils::DayOfTheYear(Date::fromFields(2025, 12, 31, 9, 0, 0, 1), true, true, true), "Yesterday");
    EXPECT_EQ(Utils::DayOfTheYear(Date::fromFields(2025, 12, 31, 9, 0, 0, 1), true, true, false), "Dec 31 2025");
}

TEST(UtilsDates, LocaleTexts) {
    const Date afternoon = Date::fromFields(2025, 12, 20, 14, 5, 9, 1);  // a Saturday
    {
        ScopedLocale locale("en_US");
        // The expected text comes from QLocale itself, because the short date pattern depends on
        // the locale data Qt uses.
        EXPECT_EQ(Utils::ShortDateWorking(afternoon), QLocale().toString(QDate(2025, 12, 20), QLocale::ShortFormat));
        EXPECT_EQ(Utils::ShortTimeWorking(afternoon), "2:05 PM");
        EXPECT_EQ(Utils::LongTimeWorking(afternoon), "2:05:09 PM");
        EXPECT_TRUE(Utils::LongDateWorking(afternoon).contains("Saturday"));
        EXPECT_TRUE(Utils::LongDateWorking(afternoon).contains("December"));
        const QString both = Utils::DateToStringBase(afternoon, Utils::DateStyle::Short, Utils::DateStyle::Short);
        // Only the end is compared, which leaves the date part and the separator open.
        EXPECT_TRUE(both.endsWith("2:05 PM")) << both.toStdString();
    }
    {
        ScopedLocale locale("de_DE");
        EXPECT_EQ(Utils::ShortTimeWorking(afternoon), "14:05");
        EXPECT_EQ(Utils::LongTimeWorking(afternoon), "14:05:09");
        EXPECT_TRUE(Utils::LongDateWorking(afternoon).contains("Samstag")) << "day names keep their letters";
    }
    {
        ScopedLocale locale("fr_FR");
        EXPECT_TRUE(Utils::LongDateWorking(afternoon).contains("samedi"));
    }
    // The wall clock is shown as it is, whatever the offset or the zone.
    ScopedTZ zone("America/New_York");
    ScopedLocale locale("de_DE");
    EXPECT_EQ(Utils::ShortTimeWorking(Date::fromFields(2025, 7, 1, 2, 30, 0, -9)), "02:30");
}

// Each locale's times of day, asked for one after another as a long list
// asks: a second later in the same minute shows the same short time and
// its own long time; the next minute its own short time.
TEST(UtilsDates, TimesOfDayInTurn) {
    for (const char* name : {"en_US", "de_DE", "ja_JP", "ar_EG", "zh_TW", "fi_FI"}) {
        SCOPED_TRACE(name);
        ScopedLocale locale(name);
        // A default-constructed QLocale takes the current default, so it must be created after the
        // scoped locale; it supplies the digits this locale writes.
        const QLocale shown;
        const Date early = Date::fromFields(2025, 12, 20, 14, 5, 9, 1);
        const Date late = Date::fromFields(2025, 12, 20, 14, 5, 59, 1);
        const Date next = Date::fromFields(2025, 12, 20, 14, 6, 0, 1);
        const QString shortEarly = Utils::ShortTimeWorking(early);
        EXPECT_EQ(Utils::ShortTimeWorking(late), shortEarly);
        EXPECT_NE(Utils::ShortTimeWorking(next), shortEarly);
        const QString longEarly = Utils::LongTimeWorking(early);
        const QString longLate = Utils::LongTimeWorking(late);
        EXPECT_NE(longLate, longEarly);
        // The seconds are looked for as the locale's own digits for 5 and 9, since not every
        // locale need write them as "59".
        EXPECT_TRUE(longLate.contains(shown.toString(5) + shown.toString(9))) << longLate.toStdString();
        // Asking for the first time again, after another second of the same minute, shows that a
        // text kept from the previous call is not handed out for the wrong second.
        EXPECT_EQ(Utils::LongTimeWorking(early), longEarly);
    }
}

TEST(UtilsDates, UnixTimeAndGMT) {
    ScopedClock clock(std::make_shared<ManualClock>(gmtMs(2025, 12, 17), 3600));
    EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(1970, 1, 2, 0, 0, 0, 0)), 86400u);
    // One o'clock at +1 is midnight GMT, so this is the same moment as in the line above and must
    // give the same number.
    EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(1970, 1, 2, 1, 0, 0, 1)), 86400u);
    // The result is unsigned, so moments before 1970 are held at 0 instead of wrapping to a huge
    // number.
    EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(1969, 12, 31, 23, 0, 0, 0)), 0u);
    EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(1904, 1, 1, 0, 0, 0, 0)), 0u);
    // No wrap after 2106-02-07 06:28:15 GMT.
    EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(2106, 2, 7, 6, 28, 16, 0)), 4294967296ull);
    EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(2200, 1, 1, 0, 0, 0, 0)), 7258118400ull);

    // Going back, the date is shown at the clock's offset, so Unix time 0 reads one o'clock at +1.
    EXPECT_EQ(sql(Utils::GetDateFromUnixTime(0)), "1970-01-01 01:00:00");
    EXPECT_EQ(sql(Utils::GetDateFromUnixTime(7258118400ull)), "2200-01-01 01:00:00");
    EXPECT_EQ(Utils::SQLDateTimeAsGMT(Date::fromFields(2025, 12, 17, 10, 0, 0, 1)), "2025-12-17 09:00:00");
    EXPECT_EQ(Utils::GetGMTOffset(), 1);
    {
        // The inner clock takes over for this block; at -5 the same moment falls on the evening
        // before, in the previous year.
        ScopedClock west(std::make_shared<ManualClock>(gmtMs(2025, 12, 17), -5 * 3600));
        EXPECT_EQ(sql(Utils::GetDateFromUnixTime(0)), "1969-12-31 19:00:00");
        EXPECT_EQ(Utils::GetGMTOffset(), -5);
    }
}

// Conversions across a daylight-saving change take the offset in force on the
// date itself, not the one of the day of the call.
void checkConversionsAcrossDaylightSaving(const char* zone, double winter, double summer) {
    SCOPED_TRACE(zone);
    const qint64 julyNoon = 1751371200;   // 2025-07-01 12:00:00 GMT
    const qint64 janNoon = 1736942400;    // 2025-01-15 12:00:00 GMT
    // One run in winter and one in summer, so each of the two dates is converted once from its own
    // season and once from the other.
    for (qint64 today : {gmtMs(2025, 1, 20), gmtMs(2025, 7, 20)}) {
        SCOPED_TRACE(today);
        ScopedClock clock(std::make_shared<ZoneClock>(zone, today));
        const Date july = Utils::GetDateFromUnixTime(julyNoon);
        const Date january = Utils::GetDateFromUnixTime(janNoon);
        EXPECT_EQ(july.GMTOffset(), summer);
        EXPECT_EQ(january.GMTOffset(), winter);
        // Noon GMT becomes 14:00 in Berlin's summer and 8:00 in New York's, so the expected hour
        // follows from the offset passed in.
        EXPECT_EQ(july.Hour(), int(12 + summer));
        EXPECT_EQ(january.Hour(), int(12 + winter));
        EXPECT_EQ(Utils::GetUnixTimeFromDate(july), quint64(julyNoon));
        EXPECT_EQ(Utils::GetUnixTimeFromDate(january), quint64(janNoon));

        // A summer wall-clock time made on a winter day (or the other way round)
        // carries today's offset; it is still read with its own date's offset.
        const Date madeToday = Date::fromLocalFields(2025, 7, 1, int(12 + summer), 0, 0);
        // In Berlin on the January day, madeToday is 14:00 and carries +1. Read with that offset
        // it would be 13:00 GMT, an hour too late; with July's +2 it is 12:00 GMT, the expected
        // moment.
        EXPECT_EQ(Utils::GetUnixTimeFromDate(madeToday), quint64(julyNoon));
        EXPECT_EQ(Utils::SQLDateTimeAsGMT(madeToday), "2025-07-01 12:00:00");
        const Date winterToday = Date::fromLocalFields(2025, 1, 15, int(12 + winter), 0, 0);
        EXPECT_EQ(Utils::GetUnixTimeFromDate(winterToday), quint64(janNoon));

        // A value set to another offset on purpose keeps it.
        EXPECT_EQ(Utils::GetUnixTimeFromDate(Date::fromFields(2025, 7, 1, 21, 0, 0, 9)), quint64(julyNoon));

        // The answer depends on the date passed in, and is therefore the same on both days of the
        // loop.
        EXPECT_TRUE(Utils::isDaylightSavings(july));
        EXPECT_FALSE(Utils::isDaylightSavings(january));
    }
}

TEST(UtilsDates, ConversionsAcrossDaylightSavingInTwoZones) {
    checkConversionsAcrossDaylightSaving("Europe/Berlin", 1, 2);
    checkConversionsAcrossDaylightSaving("America/New_York", -5, -4);
}

// The same through the operating system's clock and zone, under two TZ values.
TEST(UtilsDates, ConversionsFollowTheSystemZoneUnderTwoTZValues) {
    const struct {
        const char* tz;
        const char* july;
        const char* january;
    } cases[] = {
        {"Europe/Berlin", "2025-07-01 14:00:00", "2025-01-15 13:00:00"},
        {"America/New_York", "2025-07-01 08:00:00", "2025-01-15 07:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        // TZ is set before the system clock is used, and both have to stay in place for all the
        // conversions below.
        ScopedTZ zone(c.tz);
        ScopedClock system(std::make_shared<SystemClock>());
        const Date july = Utils::GetDateFromUnixTime(1751371200);
        const Date january = Utils::GetDateFromUnixTime(1736942400);
        EXPECT_EQ(sql(july), c.july);
        EXPECT_EQ(sql(january), c.january);
        EXPECT_EQ(Utils::GetUnixTimeFromDate(july), 1751371200u);
        EXPECT_EQ(Utils::GetUnixTimeFromDate(january), 1736942400u);
        // A QDateTime built without a zone is local time, and its hour has to arrive unchanged.
        EXPECT_EQ(Utils::GetDateFromDateTime(QDateTime(QDate(2025, 7, 1), QTime(9, 15))).Hour(), 9);
    }
}

TEST(UtilsDates, AdjustForDaylightSaving) {
    ScopedClock clock(std::make_shared<ZoneClock>("Europe/Berlin", gmtMs(2025, 1, 20, 10)));  // a winter day
    const Date july = Date::fromFields(2025, 7, 20, 10, 0, 0, 1);
    const Date otherWinterDay = Date::fromFields(2025, 2, 20, 10, 0, 0, 1);
    const Date today = Date::fromFields(2025, 1, 20, 15, 0, 0, 1);
    // Today is at +1 and July at +2. With false the hour gained in summer is taken off, so 10:00
    // becomes 09:00; with true it is added, giving 11:00.
    EXPECT_EQ(sql(*Utils::AdjustDateForDaylightSavings(july, false)), "2025-07-20 09:00:00");
    EXPECT_EQ(sql(*Utils::AdjustDateForDaylightSavings(july, true)), "2025-07-20 11:00:00");
    // This date shares today's offset, so there is no difference to apply and the time stays as it
    // is.
    EXPECT_EQ(sql(*Utils::AdjustDateForDaylightSavings(otherWinterDay, false)), "2025-02-20 10:00:00");
    EXPECT_EQ(sql(*Utils::AdjustDateForDaylightSavings(today, false)), "2025-01-20 15:00:00");
    // Same day number in another month: adjusted like any other date.
    EXPECT_EQ(sql(*Utils::AdjustDateForDaylightSavings(Date::fromFields(2025, 6, 20, 10, 0, 0, 1), false)),
              "2025-06-20 09:00:00");
}

}  // namespace

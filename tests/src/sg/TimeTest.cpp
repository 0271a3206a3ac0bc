/*
 * Exercises time conversion between milliseconds since 1970 and three text forms: HTTP dates, log
 * stamps and dates typed by a user. Expected moments are written out as numbers, so formatting and
 * parsing are checked against constants and not merely against each other. Local results depend on
 * the process-wide TZ variable, so tests that compare local text or offsets first create a
 * ScopedTz. Out values are preset to marker values where a test must tell "written" from "left
 * alone".
 */
#include "SgTest.h"

#include "sg/sg_time.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ctime>
#include <string>

namespace {

// Puts the process in a fixed time zone for one test and restores it after.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz)
    {
        // Copied into m_old before setenv runs, because the pointer from getenv may no longer be
        // valid once the environment changes.
        const char* old = getenv("TZ");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", tz, 1);
        // Makes the C library read the new TZ; changing the variable alone need not affect local
        // time conversions.
        tzset();
    }
    // An unset TZ is removed again and not set to an empty string, which is a different setting.
    // Since each object puts back what it found, nested ones must end in reverse order, as block
    // scope ensures.
    ~ScopedTz()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

class TimeTest : public SgTest {};

const SG_int64 k1994 = 784111777000LL;  // 1994-11-06 08:49:37 UTC

TEST_F(TimeTest, HttpDateFormatAndParse)
{
    char buf[64];
    SG_time__formatRFC850(pCtx, k1994, buf, sizeof(buf));
    EXPECT_STREQ(buf, "Sun, 06 Nov 1994 08:49:37 GMT");
    SG_int64 t = 0;
    SG_time__parseRFC850(pCtx, buf, &t);
    EXPECT_EQ(t, k1994);
    EXPECT_NO_SG_ERR();

    // The text has 29 characters plus the terminator, so 20 bytes cannot hold it. The buffer is
    // left as an empty string, not a cut-off date.
    SG_time__formatRFC850(pCtx, k1994, buf, 20);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    EXPECT_STREQ(buf, "");

    // Month names are case-sensitive, the zone must read GMT, and a 60th second is refused. The
    // last two rows lie one second before 1970 and 45 seconds past the latest accepted moment.
    for (const char* bad : {"Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 06 nov 1994 08:49:37 GMT",
                            "Sun, 06 Nov 1994 08:49 GMT", "Sun, 06 Nov 1994", "",
                            // fields out of their range name no moment
                            "Sun, 06 Nov 1994 08:49:99 GMT", "Sun, 06 Nov 1994 08:49:60 GMT",
                            "Sun, 06 Nov 1994 08:60:37 GMT", "Sun, 06 Nov 1994 24:49:37 GMT",
                            "Fri, 31 Feb 1995 08:49:37 GMT", "Mon, 29 Feb 1993 08:49:37 GMT",
                            "Sun, 00 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:-1 GMT",
                            "Wed, 31 Dec 1969 23:59:59 GMT", "Sun, 07 Feb 2106 06:29:00 GMT"}) {
        // Shows that a failed parse leaves the out value alone.
        SG_int64 u = 42;
        SG_time__parseRFC850(pCtx, bad, &u);
        EXPECT_EQ(takeErr(), SG_ERR_ARGUMENT_OUT_OF_RANGE) << bad;
        EXPECT_EQ(u, 42);
    }
    // The last in-range value of each field still reads.
    struct Good {
        const char* text;
        SG_int64 expected;
    } goods[] = {
        {"Sun, 06 Nov 1994 23:59:59 GMT", k1994 + (15 * 3600 + 10 * 60 + 22) * 1000LL},
        {"Tue, 28 Feb 1995 08:49:37 GMT", 793961377000LL},
        {"Thu, 29 Feb 1996 08:49:37 GMT", 825583777000LL},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Sun, 07 Feb 2106 06:28:15 GMT", 4294967295000LL},
    };
    for (const Good& g : goods) {
        SG_int64 u = 42;
        SG_time__parseRFC850(pCtx, g.text, &u);
        EXPECT_EQ(takeErr(), SG_ERR_OK) << g.text;
        EXPECT_EQ(u, g.expected) << g.text;
    }
}

TEST_F(TimeTest, MktimeUtcTable)
{
    // Months count from 1. Refusal is not an error in the context but the value -1000, which is -1
    // second in milliseconds, so a caller has to test the result itself. The 1969 row gives the
    // same -1000 although its fields name a real date.
    struct Row {
        int y, mo, d, h, mi, s;
        SG_int64 expected;
    } rows[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {1969, 12, 31, 23, 59, 59, -1000},
        {2023, 2, 30, 0, 0, 0, -1000},           // no such day
        {2024, 2, 29, 12, 0, 0, 1709208000000LL},  // leap day
        {2023, 2, 29, 12, 0, 0, -1000},
        {1994, 11, 6, 8, 49, 37, k1994},
        {2106, 2, 7, 6, 28, 15, 4294967295000LL},  // the last second of the range
        {2106, 2, 7, 6, 29, 0, -1000},
        {2024, 13, 1, 0, 0, 0, -1000},
        {2024, 1, 1, 24, 0, 0, -1000},
    };
    for (const Row& r : rows) {
        SG_int64 t = 7;
        SG_time__mktime__utc(pCtx, r.y, r.mo, r.d, r.h, r.mi, r.s, &t);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(t, r.expected) << r.y << "-" << r.mo << "-" << r.d << " " << r.h << ":" << r.mi << ":" << r.s;
    }
}

TEST_F(TimeTest, LogFormsUtcAndLocal)
{
    char buf[SG_TIME_FORMAT_LENGTH + 1];
    SG_time__format_utc__i64(pCtx, 0, buf, sizeof(buf));
    EXPECT_STREQ(buf, "1970/01/01 00:00:00.000 +0000");
    EXPECT_EQ(strlen(buf), 29u);
    SG_time__format_utc__i64(pCtx, k1994 + 45, buf, sizeof(buf));
    EXPECT_STREQ(buf, "1994/11/06 08:49:37.045 +0000");
    // Before 1970 the milliseconds stay 000-999 and the second is the one the
    // moment falls in.
    struct Before {
        // Seconds are rounded down, not toward zero: -1 is second -1 plus 999 ms, and -1001 is
        // second -2 plus 999 ms. The last row goes back the 365 days of 1969 and then 250 ms
        // forward.
        SG_int64 t;
        const char* expected;
    } befores[] = {
        {-1, "1969/12/31 23:59:59.999 +0000"},
        {-999, "1969/12/31 23:59:59.001 +0000"},
        {-1000, "1969/12/31 23:59:59.000 +0000"},
        {-1001, "1969/12/31 23:59:58.999 +0000"},
        {-86400000LL * 365 + 250, "1969/01/01 00:00:00.250 +0000"},
    };
    for (const Before& b : befores) {
        SG_time__format_utc__i64(pCtx, b.t, buf, sizeof(buf));
        EXPECT_NO_SG_ERR();
        EXPECT_STREQ(buf, b.expected) << b.t;
    }
    {
        // In a TZ string the number counts hours west of UTC, so 3:30 stands for the offset -0330.
        // The inner block restores the zone before the checks that follow.
        ScopedTz tz("<-0330>3:30");
        SG_time__format_local__i64(pCtx, -1, buf, sizeof(buf));
        EXPECT_STREQ(buf, "1969/12/31 20:29:59.999 -0330");
    }
    // One byte less than the format length plus terminator is refused up front.
    SG_time__format_utc__i64(pCtx, 0, buf, SG_TIME_FORMAT_LENGTH);
    EXPECT_EQ(description(), "lenBuf is invalid: (lenBuf >= SG_TIME_FORMAT_LENGTH+1) is false.");
    SG_context__err_reset(pCtx);

    // The -0030 row checks that the minus sign survives when the hour part of the offset is zero;
    // +0545 covers an offset that is not a whole or half hour.
    struct Row {
        const char* tz;
        const char* expected;
    } rows[] = {
        {"UTC0", "1994/11/06 08:49:37.000 +0000"},
        {"<-0330>3:30", "1994/11/06 05:19:37.000 -0330"},
        {"<-0030>0:30", "1994/11/06 08:19:37.000 -0030"},
        {"<+0545>-5:45", "1994/11/06 14:34:37.000 +0545"},
    };
    for (const Row& r : rows) {
        ScopedTz tz(r.tz);
        SG_time__format_local__i64(pCtx, k1994, buf, sizeof(buf));
        EXPECT_NO_SG_ERR();
        EXPECT_STREQ(buf, r.expected) << r.tz;
    }
}

TEST_F(TimeTest, DecodeUtcAndLocalOffsets)
{
    ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
    SG_time t;
    // Decodes as UTC even though a Central European zone is set, so the offset stays 0. Weekday 0
    // is Sunday.
    SG_time__decode(pCtx, k1994 + 5, &t);
    EXPECT_EQ(t.year, 1994);
    EXPECT_EQ(t.month, 11);
    EXPECT_EQ(t.mday, 6);
    EXPECT_EQ(t.wday, 0);
    EXPECT_EQ(t.msec, 5);
    EXPECT_EQ(t.offsetUTC, 0);
    // Falls in summer time, so the offset is 7200 seconds and 12:00 reads as 14:00. The November
    // moment lies after the change on the last Sunday of October and gets 3600.
    const SG_int64 summer = 1719835200000LL;  // 2024-07-01 12:00:00 UTC
    SG_time__decode__local(pCtx, summer, &t);
    EXPECT_EQ(t.offsetUTC, 7200);
    EXPECT_EQ(t.hour, 14);
    SG_time__decode__local(pCtx, k1994, &t);
    EXPECT_EQ(t.offsetUTC, 3600);
    // Here -1500 splits into second -1 and -500 ms, so msec can be negative. The log form above
    // differs: it keeps milliseconds between 0 and 999.
    SG_time__decode(pCtx, -1500, &t);
    EXPECT_EQ(t.sec, 59);
    EXPECT_EQ(t.msec, -500) << "seconds are split off toward zero";
    EXPECT_NO_SG_ERR();
}

TEST_F(TimeTest, InformalLocalDatesUnderAFixedZone)
{
    ScopedTz tz("<-0330>3:30");
    const SG_int64 midnight = 1709609400000LL;  // 2024-03-05 00:00 at -03:30
    // With endOfDay a bare date means its last millisecond, 86399999 after midnight, while a date
    // with a time only gains 999 ms within its second. Words after a complete time are ignored.
    // Impossible fields give a date error, but numbers too large to read give an integer error;
    // without that check, 2^64 + 5 could wrap round to day 5.
    struct Row {
        const char* text;
        bool endOfDay;
        SG_error err;
        SG_int64 expected;
    } rows[] = {
        {"2024-03-05", false, SG_ERR_OK, midnight},
        {"2024-03-05", true, SG_ERR_OK, midnight + 86399999},
        {"2024/03/05 13:45:10", false, SG_ERR_OK, midnight + (13 * 3600 + 45 * 60 + 10) * 1000LL},
        {"2024/03/05 13:45:10", true, SG_ERR_OK, midnight + (13 * 3600 + 45 * 60 + 10) * 1000LL + 999},
        {"2024-03-05 00:00:00 trailing words", false, SG_ERR_OK, midnight},
        {"2024-02-29", false, SG_ERR_OK, midnight - 5 * 86400000LL},
        {"2023-02-30", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2023-02-29", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2024-04-31", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2024-13-01", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2024-00-10", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2024-03-05 25:00:00", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2024-03-05 12:60:00", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2024-03", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2024-03-05 13:45", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"2024-03-05 1:2:3:4", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"", false, SG_ERR_DATE_PARSING_ERROR, 0},
        {"99999999999-01-01", false, SG_ERR_INT_PARSE, 0},
        // 2^64 + 5 as the day: beyond every range, never the 5th
        {"2024-03-18446744073709551621", false, SG_ERR_INT_PARSE, 0},
        {"2024-18446744073709551617-05", false, SG_ERR_INT_PARSE, 0},
        // four-digit years only
        {"9999-12-31", false, SG_ERR_OK, 253402227000000LL},
        {"10000-01-01", false, SG_ERR_DATE_PARSING_ERROR, 0},
    };
    for (const Row& r : rows) {
        // A failed parse must leave 123 in place.
        SG_int64 t = 123;
        SG_time__parse__informal__local(pCtx, r.text, &t, r.endOfDay);
        EXPECT_EQ(takeErr(), r.err) << r.text;
        EXPECT_EQ(t, r.err == SG_ERR_OK ? r.expected : 123) << r.text;
    }

    // Before 1970: no error, the out value untouched.
    SG_int64 t = 123;
    // Since this case reports no error, a caller can notice it only by presetting the out value.
    SG_time__parse__informal__local(pCtx, "1960-01-01", &t, false);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(t, 123);

    SG_time__mktime__local(pCtx, 2024, 3, 5, 0, 0, 0, &t);
    EXPECT_EQ(t, midnight);
}

TEST_F(TimeTest, FixedPositionDateFields)
{
    SG_int32 y = 0, m = 0, d = 0;
    SG_time__parse__yyyy_mm_dd(pCtx, "2024-03-05", &y, &m, &d);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 5);
    // Heap copy of exactly the text: reading past it would be caught.
    std::unique_ptr<char[]> shortText(new char[8]);
    memcpy(shortText.get(), "2024-03", 8);
    // The text ends at index 7, before the day field, so the parser has to notice the terminator
    // and stop there.
    SG_time__parse__yyyy_mm_dd(pCtx, shortText.get(), &y, &m, &d);
    EXPECT_EQ(err(), SG_ERR_DATE_PARSING_ERROR);
}

TEST_F(TimeTest, ClockReadsNow)
{
    SG_int64 ours = 0;
    SG_time__get_milliseconds_since_1970_utc(pCtx, &ours);
    SG_int64 sys = (SG_int64)time(nullptr) * 1000;
    // time() drops the fraction of a second and the clock moves on between the two reads, hence
    // the tolerance of two seconds.
    EXPECT_NEAR((double)ours, (double)sys, 2000.0);
    SG_int64 other = 0;
    EXPECT_EQ(SG_time__get_milliseconds_since_1970_utc__err(&other), SG_ERR_OK);
    EXPECT_GE(other, ours);
    SG_time now;
    SG_time__local_time(pCtx, &now);
    // Holds only if the clock of the machine is set correctly.
    EXPECT_GE(now.year, 2024);
    EXPECT_NO_SG_ERR();
}

} // namespace

namespace {

// E1, E2, E3: days typed or logged across the clock changes, the year's turn
// and a leap day keep the offset of their own moment, not today's.
TEST_F(TimeTest, MomentsAcrossClockChangesKeepTheirOwnOffset)
{
    // The last row is 2^31 seconds, one more than a signed 32-bit count can hold.
    const struct {
        SG_int64 t;
        const char* text;
    } http[] = {
        {946684799000LL, "Fri, 31 Dec 1999 23:59:59 GMT"},
        {1709208000000LL, "Thu, 29 Feb 2024 12:00:00 GMT"},
        {2147483648000LL, "Tue, 19 Jan 2038 03:14:08 GMT"},
    };
    for (const auto& r : http) {
        char buf[64];
        SG_time__formatRFC850(pCtx, r.t, buf, sizeof(buf));
        EXPECT_STREQ(buf, r.text);
        SG_int64 back = 0;
        SG_time__parseRFC850(pCtx, r.text, &back);
        EXPECT_EQ(back, r.t) << r.text;
        EXPECT_NO_SG_ERR();
    }

    ScopedTz berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    // The end of a day cannot be found by adding 24 hours to its start: 31 March spans
    // 1711839600000 to 1711922399999, which is 23 hours, and 27 October lasts 25.
    const struct {
        const char* text;
        bool endOfDay;
        SG_int64 t;
    } days[] = {
        {"2024-03-31", false, 1711839600000LL},  // the spring day starts at +01:00
        {"2024-03-31", true, 1711922399999LL},   // and ends at +02:00
        {"2024-10-27", false, 1729980000000LL},  // the autumn day starts at +02:00
        {"2024-10-27", true, 1730069999999LL},   // and ends at +01:00
        {"2024-12-31 23:59:59", false, 1735685999000LL},
    };
    for (const auto& r : days) {
        SG_int64 t = 0;
        SG_time__parse__informal__local(pCtx, r.text, &t, r.endOfDay);
        EXPECT_EQ(takeErr(), SG_ERR_OK) << r.text;
        EXPECT_EQ(t, r.t) << r.text << (r.endOfDay ? " (end of day)" : "");
    }

    // The two 02:30 rows are 3600000 ms apart and differ in their text only by the offset, so the
    // offset must come from the moment being formatted.
    const struct {
        SG_int64 t;
        const char* text;
    } logs[] = {
        {1704069000000LL, "2024/01/01 01:30:00.000 +0100"},
        {1729989000000LL, "2024/10/27 02:30:00.000 +0200"},  // the first 02:30 of the autumn night
        {1729992600000LL, "2024/10/27 02:30:00.000 +0100"},  // and the second
        {1711846800000LL, "2024/03/31 03:00:00.000 +0200"},  // the hour after the missing one
    };
    for (const auto& r : logs) {
        char buf[64];
        SG_time__format_local__i64(pCtx, r.t, buf, sizeof(buf));
        EXPECT_NO_SG_ERR();
        EXPECT_STREQ(buf, r.text);
    }
    {
        // Nested inside the Berlin zone, which returns when this block ends. 18:45 UTC on 31
        // December is already 00:15 of the next year here.
        ScopedTz kolkata("IST-5:30");
        char buf[64];
        SG_time__format_local__i64(pCtx, 1735670700000LL, buf, sizeof(buf));
        EXPECT_STREQ(buf, "2025/01/01 00:15:00.000 +0530");
    }
}

} // namespace

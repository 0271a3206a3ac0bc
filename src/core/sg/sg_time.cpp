/*
 * Converts between milliseconds since 1970 UTC, calendar fields and text. Decoding goes through
 * sg_time__split, which both formatters build on; encoding goes through utc_mktime for UTC and the
 * system's mktime for local time. The parsers check their fields and then use one of these
 * encoders, except for the plain date reader, which returns the bare numbers. The only data shared
 * here are constant tables, but local results also depend on the time zone set for the process.
 */
#include "sg/sg_time.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>

// Indexed by tm_wday, where 0 is Sunday. The month table is indexed by month - 1 and serves both
// writing and parsing, so a changed name changes what is accepted too.
const char* const gaTime_Weekdays_Abbr[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const gaTime_Months_Abbr[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reports through its return value, for use without a context. A failed clock read sets *pTime to
// 0; the context version below reads into a local and leaves its caller's value alone.
SG_error SG_time__get_milliseconds_since_1970_utc__err(SG_int64* pTime)
{
    struct timeval tv;
    if (!pTime)
        return SG_ERR_INVALIDARG;
    if (gettimeofday(&tv, NULL) != 0) {
        *pTime = 0;
        return SG_ERR_ERRNO(errno);
    }
    *pTime = (SG_int64)tv.tv_sec * 1000 + tv.tv_usec / 1000;
    return SG_ERR_OK;
}

void SG_time__get_milliseconds_since_1970_utc(SG_context* pCtx, SG_int64* pTime)
{
    SG_int64 t = 0;
    SG_NULLARGCHECK_RETURN(pTime);
    SG_error err = SG_time__get_milliseconds_since_1970_utc__err(&t);
    if (SG_IS_ERROR(err))
        SG_ERR_THROW_RETURN(err);
    *pTime = t;
}

// Moves from the counting of struct tm to that of SG_time: tm_year 124 becomes 2024 and tm_mon 0
// becomes 1. wday and yday keep counting from 0.
static void sg_time__from_tm(const struct tm* tm, SG_int32 msec, SG_int32 offset, SG_time* pTime)
{
    pTime->year = tm->tm_year + 1900;
    pTime->month = tm->tm_mon + 1;
    pTime->mday = tm->tm_mday;
    pTime->hour = tm->tm_hour;
    pTime->min = tm->tm_min;
    pTime->sec = tm->tm_sec;
    pTime->msec = msec;
    pTime->wday = tm->tm_wday;
    pTime->yday = tm->tm_yday;
    pTime->offsetUTC = offset;
}

// Second and millisecond carry the same sign: -1500 gives second -1 and msec -500. A caller that
// needs msec in 0 to 999 must round down first, as sg_time__format_log does.
static void sg_time__split(SG_context* pCtx, SG_int64 iTime, bool bLocal, SG_time* pTime)
{
    struct tm tm;
    SG_NULLARGCHECK_RETURN(pTime);
    time_t secs = (time_t)(iTime / 1000);  // truncated toward zero
    SG_int32 msec = (SG_int32)(iTime % 1000);
    // The _r forms fill the local tm instead of a static one shared by all threads. EOVERFLOW
    // stands in when the call fails without setting errno, so the thrown code is never built from
    // 0.
    if (!(bLocal ? localtime_r(&secs, &tm) : gmtime_r(&secs, &tm)))
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(errno ? errno : EOVERFLOW));
    // tm_gmtoff is in seconds, positive east of UTC, and includes daylight saving time when that
    // applies at this moment.
    sg_time__from_tm(&tm, msec, bLocal ? (SG_int32)tm.tm_gmtoff : 0, pTime);
}

void SG_time__decode(SG_context* pCtx, SG_int64 iTime, SG_time* pTime)
{
    SG_ERR_CHECK_RETURN(sg_time__split(pCtx, iTime, false, pTime));
}

void SG_time__decode__local(SG_context* pCtx, SG_int64 iTime, SG_time* pTime)
{
    SG_ERR_CHECK_RETURN(sg_time__split(pCtx, iTime, true, pTime));
}

void SG_time__local_time(SG_context* pCtx, SG_time* pTime)
{
    SG_int64 now = 0;
    SG_NULLARGCHECK_RETURN(pTime);
    SG_ERR_CHECK_RETURN(SG_time__get_milliseconds_since_1970_utc(pCtx, &now));
    SG_ERR_CHECK_RETURN(SG_time__decode__local(pCtx, now, pTime));
}

static bool sg_is_leap(SG_int64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// month1to12 indexes the table, so callers must check that it is 1 to 12 first.
static int sg_days_in_month(SG_int64 year, int month1to12)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month1to12 == 2 && sg_is_leap(year) ? 29 : days[month1to12 - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
static SG_int64 sg_days_from_civil(SG_int64 y, int m, int d)
{
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Subtracting 399 makes
    // the division round down for negative years.
    const SG_int64 era = (y >= 0 ? y : y - 399) / 400;
    const SG_int64 yoe = y - era * 400;
    // Day of the year from 1 March. The fraction yields the days before each month: March 0, April
    // 31, May 61.
    const SG_int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const SG_int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 counted from 1 March of year 0. For that date y is
    // 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    return era * 146097 + doe - 719468;
}

SG_int64 utc_mktime(const struct tm* pTm)
{
    // The same answer as searching 0 .. 2^32-1 for the second whose UTC fields
    // match: only a real minute inside that range matches, and the seconds are
    // then added as given.
    if (!pTm)
        return -1;
    // Widened before the addition, so an extreme tm_year can't overflow.
    SG_int64 year = (SG_int64)pTm->tm_year + 1900;
    // The month must be checked before sg_days_in_month uses it as an index. Year 2106 is let
    // through because second 2^32-1 falls in February of that year; the test on minuteStart makes
    // the exact cut.
    if (year < 1970 || year > 2106 || pTm->tm_mon < 0 || pTm->tm_mon > 11)
        return -1;
    if (pTm->tm_mday < 1 || pTm->tm_mday > sg_days_in_month(year, pTm->tm_mon + 1))
        return -1;
    if (pTm->tm_hour < 0 || pTm->tm_hour > 23 || pTm->tm_min < 0 || pTm->tm_min > 59)
        return -1;
    SG_int64 minuteStart = sg_days_from_civil(year, pTm->tm_mon + 1, pTm->tm_mday) * 86400
                           + (SG_int64)pTm->tm_hour * 3600 + (SG_int64)pTm->tm_min * 60;
    if (minuteStart < 0 || minuteStart > (SG_int64)UINT32_MAX)
        return -1;
    // tm_sec has no range check here: 60 gives the first second of the next minute. Callers that
    // want strict seconds test them beforehand, as SG_time__parseRFC850 does.
    return minuteStart + pTm->tm_sec;
}

// Fields that name no minute set no error; they give -1000, the -1 of utc_mktime turned into
// milliseconds, so callers have to test the result. 1970-01-02 00:00:05 gives 86405000.
void SG_time__mktime__utc(SG_context* pCtx, SG_int32 year, SG_int32 month, SG_int32 mday, SG_int32 hour,
                          SG_int32 min, SG_int32 sec, SG_int64* pTime)
{
    struct tm tm;
    SG_NULLARGCHECK_RETURN(pTime);
    memset(&tm, 0, sizeof(tm));
    // Fields far outside any calendar cannot name a minute; keep the arithmetic defined.
    if (year < 1900 || year > 9999 || month < 1 || month > 12) {
        *pTime = -1000;
        return;
    }
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = mday;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    *pTime = utc_mktime(&tm) * 1000;
}

// Unlike the UTC version, this normalises fields outside their range, because mktime does: 31
// February becomes a day in early March. If mktime fails, its -1 comes out as -1000.
void SG_time__mktime__local(SG_context* pCtx, SG_int32 year, SG_int32 month, SG_int32 mday, SG_int32 hour,
                            SG_int32 min, SG_int32 sec, SG_int64* pTime)
{
    struct tm tm;
    SG_NULLARGCHECK_RETURN(pTime);
    memset(&tm, 0, sizeof(tm));
    // Subtracting in 64 bits avoids signed overflow for years near the lower limit of the type.
    tm.tm_year = (int)((SG_int64)year - 1900);
    tm.tm_mon = (int)((SG_int64)month - 1);
    tm.tm_mday = mday;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    tm.tm_isdst = -1;  // the system decides whether daylight saving time applies
    *pTime = (SG_int64)mktime(&tm) * 1000;
}

// Time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT", which takes 30 bytes with the NUL. Milliseconds
// are dropped, so parsing the text again returns the whole second.
void SG_time__formatRFC850(SG_context* pCtx, SG_int64 iTime, char* formatted, SG_uint32 lenFormatted)
{
    SG_time t = {};
    SG_NULLARGCHECK_RETURN(formatted);
    SG_ERR_CHECK_RETURN(SG_time__decode(pCtx, iTime, &t));
    SG_ERR_CHECK_RETURN(SG_sprintf(pCtx, formatted, lenFormatted, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                                   gaTime_Weekdays_Abbr[t.wday], t.mday, gaTime_Months_Abbr[t.month - 1], t.year,
                                   t.hour, t.min, t.sec));
}

void SG_time__parseRFC850(SG_context* pCtx, const char* psz, SG_int64* pTime)
{
    char weekday[16], month[16], zone[16];
    int day = 0, year = 0, hour = 0, min = 0, sec = 0;
    int month1 = 0;
    SG_int64 t = 0;
    SG_NULLARGCHECK_RETURN(psz);
    SG_NULLARGCHECK_RETURN(pTime);
    // The widths of 15 leave room for the NUL in the 16-byte arrays. All eight items must be read;
    // the weekday has to be present, but its text plays no part in the result.
    int n = sscanf(psz, "%15[^,], %d %15s %d %d:%d:%d %15s", weekday, &day, month, &year, &hour, &min, &sec, zone);
    if (n != 8 || strcmp(zone, "GMT") != 0)
        SG_ERR_THROW_RETURN(SG_ERR_ARGUMENT_OUT_OF_RANGE);
    // The comparison is case-sensitive; month1 stays 0 when no name matches.
    for (int i = 0; i < 12; i++)
        if (strcmp(month, gaTime_Months_Abbr[i]) == 0)
            month1 = i + 1;
    if (month1 == 0)
        SG_ERR_THROW_RETURN(SG_ERR_ARGUMENT_OUT_OF_RANGE);
    // A field out of its range names no moment: "08:49:99" or "31 Feb" would
    // otherwise read as some other time, or as the "no such time" value.
    if (sec < 0 || sec > 59)
        SG_ERR_THROW_RETURN(SG_ERR_ARGUMENT_OUT_OF_RANGE);
    SG_ERR_CHECK_RETURN(SG_time__mktime__utc(pCtx, year, month1, day, hour, min, sec, &t));
    // The seconds are known to be 0 to 59 here, so a negative value can only mean that the other
    // fields name no minute in range, as with 31 Feb.
    if (t < 0)
        SG_ERR_THROW_RETURN(SG_ERR_ARGUMENT_OUT_OF_RANGE);
    *pTime = t;
}

static void sg_time__format_log(SG_context* pCtx, SG_int64 iTime, bool bLocal, char* pBuf, SG_uint32 lenBuf)
{
    SG_time t = {};
    SG_NULLARGCHECK_RETURN(pBuf);
    SG_ARGCHECK_RETURN((lenBuf >= SG_TIME_FORMAT_LENGTH+1), lenBuf);
    // A log line shows a moment on the clock face: before 1970 the second is
    // the one the moment falls in (floor), so the milliseconds stay 000-999.
    SG_int64 floorSecs = iTime / 1000 - (iTime % 1000 < 0 ? 1 : 0);
    // For -1500 floorSecs is -2: split decodes 23:59:58 (UTC) on 31 December 1969, and msec
    // becomes -1500 + 2000 = 500. Split sees a whole second and returns msec 0, so the real value
    // must be set after it.
    SG_ERR_CHECK_RETURN(sg_time__split(pCtx, floorSecs * 1000, bLocal, &t));
    t.msec = (SG_int32)(iTime - floorSecs * 1000);
    SG_int32 off = t.offsetUTC;
    // The sign is taken off first, or a negative offset would print a minus in both the hours and
    // the minutes. An offset of -12600 seconds prints as -0330.
    char sign = off < 0 ? '-' : '+';
    SG_int32 absOff = off < 0 ? -off : off;
    SG_ERR_CHECK_RETURN(SG_sprintf(pCtx, pBuf, lenBuf, "%04d/%02d/%02d %02d:%02d:%02d.%03d %c%02d%02d", t.year,
                                   t.month, t.mday, t.hour, t.min, t.sec, t.msec, sign, absOff / 3600,
                                   (absOff / 60) % 60));
}

void SG_time__format_utc__i64(SG_context* pCtx, SG_int64 iTime, char* pBuf, SG_uint32 lenBuf)
{
    SG_ERR_CHECK_RETURN(sg_time__format_log(pCtx, iTime, false, pBuf, lenBuf));
}

void SG_time__format_local__i64(SG_context* pCtx, SG_int64 iTime, char* pBuf, SG_uint32 lenBuf)
{
    SG_ERR_CHECK_RETURN(sg_time__format_log(pCtx, iTime, true, pBuf, lenBuf));
}

// The decimal value of the digits at p[0..n), stopping at the first non-digit.
static SG_int32 sg_time__field(const char* p, int n)
{
    SG_int32 v = 0;
    for (int i = 0; i < n && p[i] >= '0' && p[i] <= '9'; i++)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Positions 4 and 7 are skipped without a look, so "2024-03-15" and "2024/03/15" both give 2024,
// 3, 15. Ranges aren't checked, and a field that starts with a non-digit reads as 0.
void SG_time__parse__yyyy_mm_dd(SG_context* pCtx, const char* psz, SG_int32* year, SG_int32* month,
                                SG_int32* mday)
{
    SG_NULLARGCHECK_RETURN(psz);
    SG_NULLARGCHECK_RETURN(year);
    SG_NULLARGCHECK_RETURN(month);
    SG_NULLARGCHECK_RETURN(mday);
    // The fields sit at fixed positions: a shorter text would be read past its end.
    if (strnlen(psz, 10) < 10)
        SG_ERR_THROW_RETURN(SG_ERR_DATE_PARSING_ERROR);
    *year = sg_time__field(psz, 4);
    *month = sg_time__field(psz + 5, 2);
    *mday = sg_time__field(psz + 8, 2);
}

// Reads exactly three entries, so callers must confirm the piece count first.
static void sg_time__parse_numbers(SG_context* pCtx, char** parts, SG_uint32* values)
{
    for (int i = 0; i < 3; i++)
        SG_ERR_CHECK_RETURN(SG_uint32__parse(pCtx, &values[i], parts[i]));
}

// Takes "Y-M-D" or "Y/M/D", optionally followed by a space and "H:M:S", as local time. The pieces
// of each split stay on the heap until the end, so failures must go through the label and not
// return directly. All locals are declared at the top because C++ forbids a goto past an
// initialisation.
void SG_time__parse__informal__local(SG_context* pCtx, const char* psz, SG_int64* pTime, SG_bool bEndOfDay)
{
    char** words = NULL;
    SG_uint32 nWords = 0;
    char** dateParts = NULL;
    SG_uint32 nDate = 0;
    char** timeParts = NULL;
    SG_uint32 nTime = 0;
    SG_uint32 ymd[3] = {0, 0, 0};
    SG_uint32 hms[3] = {0, 0, 0};
    struct tm tm;
    time_t result;

    SG_NULLARGCHECK(psz);
    SG_NULLARGCHECK(pTime);
    SG_ERR_CHECK(SG_string__split__sz_asciichar(pCtx, psz, ' ', 2, &words, &nWords));
    if (nWords < 1 || nWords > 2)
        SG_ERR_THROW(SG_ERR_DATE_PARSING_ERROR);

    SG_ERR_CHECK(SG_string__split__sz_asciichar(pCtx, words[0], '-', 3, &dateParts, &nDate));
    if (nDate != 3) {
        // A date written with slashes comes back from the first split as one piece. That list is
        // freed before the second attempt, and the pointer is cleared so that a failing split
        // can't lead to a second free at the end.
        SG_stringlist__free(pCtx, dateParts, nDate);
        dateParts = NULL;
        SG_ERR_CHECK(SG_string__split__sz_asciichar(pCtx, words[0], '/', 3, &dateParts, &nDate));
    }
    if (nDate != 3)
        SG_ERR_THROW(SG_ERR_DATE_PARSING_ERROR);
    SG_ERR_CHECK(sg_time__parse_numbers(pCtx, dateParts, ymd));
    // Four-digit years only: that is all a person types here, and it keeps
    // the calendar arithmetic within range.
    if (ymd[0] > 9999 || ymd[1] < 1 || ymd[1] > 12 || ymd[2] < 1)
        SG_ERR_THROW(SG_ERR_DATE_PARSING_ERROR);
    // A day the month does not have is a typing error, not a date in the next month.
    if ((int)ymd[2] > sg_days_in_month(ymd[0], (int)ymd[1]))
        SG_ERR_THROW(SG_ERR_DATE_PARSING_ERROR);

    if (nWords == 2) {
        // The limit is 4 although 3 are wanted, so a surplus part as in "1:2:3:4" shows up in the
        // count and is refused.
        SG_ERR_CHECK(SG_string__split__sz_asciichar(pCtx, words[1], ':', 4, &timeParts, &nTime));
        if (nTime != 3)
            SG_ERR_THROW(SG_ERR_DATE_PARSING_ERROR);
        SG_ERR_CHECK(sg_time__parse_numbers(pCtx, timeParts, hms));
        if (hms[0] > 23 || hms[1] > 59 || hms[2] > 59)
            SG_ERR_THROW(SG_ERR_DATE_PARSING_ERROR);
    } else if (bEndOfDay) {
        // Applies only when no time was typed; without bEndOfDay such a date means 00:00:00.
        hms[0] = 23;
        hms[1] = 59;
        hms[2] = 59;
    }

    memset(&tm, 0, sizeof(tm));
    tm.tm_year = (int)ymd[0] - 1900;
    tm.tm_mon = (int)ymd[1] - 1;
    tm.tm_mday = (int)ymd[2];
    tm.tm_hour = (int)hms[0];
    tm.tm_min = (int)hms[1];
    tm.tm_sec = (int)hms[2];
    tm.tm_isdst = -1;
    result = mktime(&tm);
    // With bEndOfDay the result is the last millisecond of its second, for a typed time too:
    // 10:20:30 becomes 10:20:30.999.
    if (result >= 0)
        *pTime = (SG_int64)result * 1000 + (bEndOfDay ? 999 : 0);

fail:
    // Success falls through to here as well, so the pieces are released on both paths. timeParts
    // is still NULL when no time was typed.
    SG_ERR_IGNORE(SG_stringlist__free(pCtx, words, nWords));
    SG_ERR_IGNORE(SG_stringlist__free(pCtx, dateParts, nDate));
    SG_ERR_IGNORE(SG_stringlist__free(pCtx, timeParts, nTime));
}

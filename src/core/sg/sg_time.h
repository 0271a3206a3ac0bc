// Times as signed 64-bit milliseconds since 1970-01-01 00:00:00 UTC: the
// clock, calendar fields in UTC or local time, and three text forms (the
// HTTP date form, a log form with milliseconds and zone offset, and a lenient
// local form for dates typed by people). No state of its own; the local-time
// functions follow the process's time zone (TZ).
#pragma once

#include "sg/sg_defines.h"

#include <ctime>

typedef struct _sg_time {
    SG_int32 year;       // e.g. 2024
    SG_int32 month;      // 1-12
    SG_int32 mday;       // 1-31
    SG_int32 hour;
    SG_int32 min;
    SG_int32 sec;
    SG_int32 msec;
    SG_int32 wday;       // 0 = Sunday
    SG_int32 yday;       // 0-365
    SG_int32 offsetUTC;  // seconds east of UTC; 0 for UTC
} SG_time;

extern const char* const gaTime_Weekdays_Abbr[7];
extern const char* const gaTime_Months_Abbr[12];

#define SG_TIME_FORMAT_LENGTH 35  // "YYYY/MM/DD hh:mm:ss.mmm +zzzz"

void SG_time__get_milliseconds_since_1970_utc(SG_context* pCtx, SG_int64* pTime);
// Without a context: SG_ERR_OK, or the errno value with *pTime set to 0.
SG_error SG_time__get_milliseconds_since_1970_utc__err(SG_int64* pTime);
void SG_time__local_time(SG_context* pCtx, SG_time* pTime);

// Seconds are split off by division truncated toward zero; msec is the remainder.
void SG_time__decode(SG_context* pCtx, SG_int64 iTime, SG_time* pTime);
void SG_time__decode__local(SG_context* pCtx, SG_int64 iTime, SG_time* pTime);
// Local time of the fields (mktime, which carries out-of-range fields over), times 1000.
void SG_time__mktime__local(SG_context* pCtx, SG_int32 year, SG_int32 month, SG_int32 mday, SG_int32 hour,
                            SG_int32 min, SG_int32 sec, SG_int64* pTime);
// UTC time of the fields, times 1000; fields that name no real minute between
// 1970 and early 2106 (for example 2023-02-30) give -1000 and no error.
void SG_time__mktime__utc(SG_context* pCtx, SG_int32 year, SG_int32 month, SG_int32 mday, SG_int32 hour,
                          SG_int32 min, SG_int32 sec, SG_int64* pTime);
// Broken-down fields (years since 1900, month 0-11) to seconds since 1970 UTC:
// the start of the named minute plus tm_sec, or -1 when the year, month, day,
// hour and minute name no minute in 0 .. 2^32-1 seconds.
SG_int64 utc_mktime(const struct tm* pTm);

// "Sun, 06 Nov 1994 08:49:37 GMT"
void SG_time__formatRFC850(SG_context* pCtx, SG_int64 iTime, char* formatted, SG_uint32 lenFormatted);
// Code 55 when a part is missing, the zone is not GMT, the month is unknown,
// a field is out of its range (second above 59, a day the month does not
// have, an hour above 23, a minute above 59) or the moment lies outside
// 1970 .. early 2106.
void SG_time__parseRFC850(SG_context* pCtx, const char* psz, SG_int64* pTime);
// "1970/01/01 00:00:00.000 +0000" (UTC) and the same in local time with its
// offset. Before 1970 the fields are those of the second the moment falls in,
// so -1 is "1969/12/31 23:59:59.999 +0000".
void SG_time__format_utc__i64(SG_context* pCtx, SG_int64 iTime, char* pBuf, SG_uint32 lenBuf);
void SG_time__format_local__i64(SG_context* pCtx, SG_int64 iTime, char* pBuf, SG_uint32 lenBuf);
// Digits at positions 0-3, 5-6 and 8-9. A text shorter than 10 characters is code 136.
void SG_time__parse__yyyy_mm_dd(SG_context* pCtx, const char* psz, SG_int32* year, SG_int32* month,
                                SG_int32* mday);
// "YYYY-MM-DD", "YYYY/MM/DD", optionally followed by " HH:MM:SS", in local time.
// Without a time: 00:00:00, or 23:59:59 with bEndOfDay (which also adds 999 ms).
// Years run from 0 to 9999: a year of five or more digits is code 136. Code 136
// for anything else, including a day the month does not have; code 137 for a
// number beyond unsigned 32 bits (however many digits it has). A time before
// 1970 leaves *pTime unchanged without an error.
void SG_time__parse__informal__local(SG_context* pCtx, const char* psz, SG_int64* pTime, SG_bool bEndOfDay);

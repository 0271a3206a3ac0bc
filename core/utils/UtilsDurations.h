#pragma once

#include "platform/Date.h"

#include <QString>

#include <optional>

// Reading what the user types into duration and time-of-day fields, and the
// regional settings those fields need. Any thread; only GetDecimalPoint keeps
// state (a cache filled once per run).
namespace Utils {

// Seconds of a typed duration, or -1 when the text is no duration (then
// "Unable to parse duration" goes to Debug::Msg and the system beeps). Signs
// are dropped. Forms:
//   "1:30"             hours:minutes (further pieces ignored)
//   "1.5"              decimal hours, when no unit word is given
//   "2h 15m", "1h30", "2 hours 15 minutes", "1m 30s", "30 sec", "1.5m"
//                      numbers with unit words (h/hr/hrs/hour/hours,
//                      m/min/mins/minute/minutes, s/sec/secs/second/seconds);
//                      a number without a unit is minutes, or seconds right
//                      after a minutes value. A later value of one unit
//                      replaces an earlier one.
// With a decimal comma in the user's number format, "," serves as ".".
qint64 ParseDuration(const QString& text);

// Today's date at the typed hour and minute (seconds as at the call), or none
// when the text is no readable time. "Now" (any case) is the current moment.
// Reads "9:30", "9.30", "9 30", "9.5" (9:05), "9", with "AM"/"am"/"a.m."/"a"
// and "PM"/"pm"/"p.m."/"p" markers; on a 12-hour clock 12 is midnight unless
// marked PM. An hour above 23 or a minute above 59 is no readable time.
std::optional<Date> ParseTime(const QString& text);

// True when the typed (trimmed) time ends with a morning marker: "AM", "am",
// "a.m.", "a.m" or a lone "a" after the digits.
bool ParseTime_ContainsAM(const QString& text);

// True when the user's short time format shows 13:00 as "13".
bool is24HourTime();

// The character between hours and minutes in the user's short time format;
// ":" (with a warning) when it cannot be found.
QString GetTimeSeparator();

// The decimal point of the user's number format, cached for the run.
QString GetDecimalPoint();

namespace detail {
// Tests: empties the decimal-point cache, as at launch.
void ForgetDecimalPointForTests();
}  // namespace detail

}  // namespace Utils

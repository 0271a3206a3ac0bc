#pragma once

#include "platform/Date.h"

#include <QString>

#include <optional>

// Reading what the user types into duration and time-of-day fields, and the
// regional settings those fields need. Any thread; only GetDecimalPoint keeps
// state (a cache filled once per run).
namespace Utils {

// Seconds of a typed duration (Utils::ReadTypedDuration, in the user's
// locale), or -1 when the text is no duration or lies beyond any duration a
// person types (then "Unable to parse duration" goes to Debug::Msg and the
// system beeps). A sign in front is dropped; a range such as "9-10" gives its
// length.
qint64 ParseDuration(const QString& text);

// Today's date at the typed hour and minute (seconds as at the call), or none
// when the text is no readable time (Utils::ReadTypedTime, in the user's
// locale and clock). "Now" (any case) is the current moment.
std::optional<Date> ParseTime(const QString& text);

// True when the typed time carries a morning marker: "AM", "am", "a.m.",
// "a.m", a lone "a" after the digits, or the locale's own.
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

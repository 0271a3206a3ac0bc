#pragma once

#include "core/utils/UtilsNumbers.h"

#include <cstdint>

// The ranges of the records' and settings' numeric fields, in the units they
// travel in: one table for every way a value comes in (a typed field, a
// dialog, a record's setter, the text import, a merged file, a phone, a cloud
// row, a calendar event, the preferences file) and for every reader of the
// same field, so that whatever the program takes in it reads back after a
// save and a start. A value outside its field's range is no value the field
// can hold, however well it reads: what comes in with it is refused, not
// clamped. The ranges are wide enough for any real record and far inside
// what the fields' own types hold, so no sum or product of them overflows.
namespace FieldRanges {

// Moments as whole seconds since 1970-01-01 00:00:00 UTC: from then to the
// end of the year 9999 (what the cloud's rows carry).
inline constexpr Utils::NumberRange kUnixSeconds{0, 253402300799.0};
// Moments as seconds since 1904-01-01 00:00:00, the data file's and the
// preferences' TotalSeconds: from then to the end of the year 9999.
inline constexpr Utils::NumberRange kSecondsSince1904{0, 2082844800.0 + 253402300799.0};
// The same span as seconds since 1970, as a phone's document carries it.
inline constexpr Utils::NumberRange kUnixSecondsSince1904{-2082844800.0, 253402300799.0};
// A session's time in seconds as the data file and the cloud hold it: a
// hundred years either way (a time may be below zero for a moment while a
// timer runs).
inline constexpr Utils::NumberRange kDurationSeconds{-3155760000.0, 3155760000.0};
// The time a session is given (typed, set by a command, imported, from a
// phone or a calendar): none up to a hundred years. A time below zero reads
// back as none.
inline constexpr Utils::NumberRange kSessionTime{0, 3155760000.0};
// Money in cents (amounts, budgets, hourly rates): up to ten billion either
// way; the same in whole units.
inline constexpr Utils::NumberRange kCents{-1e12, 1e12};
inline constexpr Utils::NumberRange kMoneyUnits{-1e10, 1e10};
// Whole numbers that only order or name (menu orders, the server's group
// numbers): as far as a double holds every whole number exactly.
inline constexpr Utils::NumberRange kOrdinal{-9007199254740992.0, 9007199254740992.0};
// A whole number inside kOrdinal, compared whole (as a double, 2^53 + 1 would
// round to 2^53 and pass).
inline constexpr bool HoldsOrdinal(int64_t value) {
    return value >= -(int64_t(1) << 53) && value <= (int64_t(1) << 53);
}
// A project's budgeted hours in hundredths of an hour: a hundred million
// hours either way; the same in hours.
inline constexpr Utils::NumberRange kHundredthsOfHours{-1e10, 1e10};
inline constexpr Utils::NumberRange kHours{-1e8, 1e8};
// Tax rates in ten-thousandths of a percent: a thousand percent either way
// (-1 percent stands for "none"); the same in percent.
inline constexpr Utils::NumberRange kTaxRate{-1e7, 1e7};
inline constexpr Utils::NumberRange kPercent{-1000, 1000};

// Settings. Rounding steps in minutes: at least one minute, at most a year
// (the minimum rounded to may be none).
inline constexpr Utils::NumberRange kRoundingMinutes{1, 525600};
inline constexpr Utils::NumberRange kRoundingMinimumMinutes{0, 525600};
// Backups of each kind to keep: one at least (none would let a run delete
// every copy).
inline constexpr Utils::NumberRange kBackupsToKeep{1, 10000};
// Idle time before the away offer, in ticks (sixtieths of a second): up to a
// year of them.
inline constexpr Utils::NumberRange kIdleTicks{0, 31622400.0 * 60};
// Minutes between two reminders: none up to a year.
inline constexpr Utils::NumberRange kReminderMinutes{0, 525600};
// The first day of the week, Sunday 1 to Saturday 7.
inline constexpr Utils::NumberRange kWeekDay{1, 7};
// The settings that choose one of a few ways. What a timer's start does to
// the other timers: 0 leaves them running, 1 pauses, 2 stops them (any other
// number would leave them running, two timers billing one hour twice).
inline constexpr Utils::NumberRange kStopOthers{0, 2};
// How durations are shown: 0 with ":", 1 with a blank, 2 with ".".
inline constexpr Utils::NumberRange kDurationStyle{0, 2};
// How the older window starts a project from the quick-start menu: 1 or 2.
inline constexpr Utils::NumberRange kQuickStartMode{1, 2};
// How often to look for a newer version: 0 never, 1 daily, 2 weekly, 3 monthly.
inline constexpr Utils::NumberRange kUpdateCheckMode{0, 3};
// The text size of the lists in points: from text still drawn as letters up
// to a size a list row can be given at all (the window's slider stays within).
inline constexpr Utils::NumberRange kListTextPoints{4, 72};

}  // namespace FieldRanges

namespace FieldRanges {

// True when the value lies in the range; else false, with a warning that
// names the field: how a record's setter refuses a value it cannot keep
// (the record stays as it was). Any thread.
bool Takes(Utils::NumberRange range, double value, const char* field);

}  // namespace FieldRanges

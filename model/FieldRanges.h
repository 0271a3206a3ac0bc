#pragma once

#include "core/utils/UtilsNumbers.h"

// The ranges of the records' numeric fields, in the units they travel in,
// for numbers that come from outside (cloud rows, phones' documents). A
// number outside its field's range is no value the field can hold, however
// well it reads: its record is refused, not clamped. The ranges are wide
// enough for any real record and far inside what the fields' own types
// hold.
namespace FieldRanges {

// Moments as whole seconds since 1970-01-01 00:00:00 UTC: from then to the
// end of the year 9999.
inline constexpr Utils::NumberRange kUnixSeconds{0, 253402300799.0};
// A session's time in seconds: a hundred years either way (a time may be
// below zero for a moment while a timer runs).
inline constexpr Utils::NumberRange kDurationSeconds{-3155760000.0, 3155760000.0};
// Money in cents (amounts, budgets, hourly rates): up to ten billion either
// way.
inline constexpr Utils::NumberRange kCents{-1e12, 1e12};
inline constexpr Utils::NumberRange kMoneyUnits{-1e10, 1e10};
// Whole numbers that only order or name (menu orders, the server's group
// numbers): as far as a double holds every whole number exactly.
inline constexpr Utils::NumberRange kOrdinal{-9007199254740992.0, 9007199254740992.0};
// A project's budgeted hours in hundredths of an hour: a hundred million
// hours either way.
inline constexpr Utils::NumberRange kHundredthsOfHours{-1e10, 1e10};
// Tax rates in ten-thousandths of a percent: a thousand percent either way
// (-1 percent stands for "none").
inline constexpr Utils::NumberRange kTaxRate{-1e7, 1e7};

}  // namespace FieldRanges

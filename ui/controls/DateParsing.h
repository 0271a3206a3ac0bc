#pragma once

#include "platform/Date.h"

#include <QString>

#include <optional>

// Reading a typed date in the user's locale (QLocale()): its short and long
// date formats (the long one also without the weekday and with short month
// names) and "yyyy-MM-dd", in any script's digits (Utils::PlainTyped). A two-digit year is the year of this century,
// unless that lies more than 20 years ahead of today, then of the last.
// The result is that day's first moment on the local wall clock (00:00:00,
// Utils::GetDayStart); nothing when no format reads the text. Main thread (reads the clock and the locale).
namespace DateParsing {

std::optional<Date> ParseDate(const QString& text);

// A day typed without its year ("20.05.", "4/1", "12/20"), read in the given
// year: the year goes where the locale's short form has it, with that
// form's separator. Single-digit days and months are read as ParseDate
// reads them. Nothing when the text is no such day.
std::optional<Date> ParseDateInYear(const QString& text, int year);

// The date as a field shows it for typing: the locale's short date with the
// whole year ("3/7/2025" where the short form has "3/7/25"), so that
// ParseDate reads it back as that day in any century.
QString DateText(const Date& date);

}  // namespace DateParsing

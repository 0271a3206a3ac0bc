#pragma once

#include "platform/Date.h"

#include <QString>

#include <optional>

class QDateTime;
class QLocale;

// Date bounds, sentinel dates, date texts and conversions shared by reports,
// filters, lists and sync code. Every operation returns new values unless it
// says otherwise. A missing date is an empty std::optional<Date>.
//
// Weeks start on the preference WeekStartDay (1 = Sunday .. 7 = Saturday) and
// day labels follow ShowRelativeDates, read from App.Prefs at every call (the
// defaults 1 and True when no preferences exist); the overloads that take a
// week start day are for callers that already hold it. "Now" is Date::now(),
// so the clock is the one installed in Clock. Texts use the user's locale
// (QLocale()). No state is kept: any thread may call these.
namespace Utils {

// Text styles of DateToStringBase.
enum class DateStyle { None, Short, Medium, Long, Full };

// --- Bounds and sentinels
//
// A bound of a date on the local wall clock (see Conversions) carries the
// local offset in force at the bound itself, so that it is the moment the
// local clock showed then: the first moment of a day in the other season, or
// of the day after the clocks changed, is that day's midnight. Where the
// clocks change at midnight a day starts at the first 00:00:00 the clock
// showed (or, when it skipped midnight, at the first moment after the
// change) and ends at the last 23:59:59, so a range of whole days holds an
// hour the clocks repeat. A bound of a date set to another offset keeps that
// offset.

Date GetDayStart(const Date& date);                                  // same day 00:00:00
std::optional<Date> GetDayStart(const std::optional<Date>& date);    // none for none
Date GetDayEnd(const Date& date);                                    // same day 23:59:59
std::optional<Date> GetDayEnd(const std::optional<Date>& date);      // none for none

// Days from the start of the date's week, 0 to 6.
int GetDaysSinceWeekStart(const Date& date);
int GetDaysSinceWeekStart(const Date& date, int weekStartDay);
// First day of the date's week at 00:00:00, last day at 23:59:59.
Date GetWeekStartDay(const Date& date);
Date GetWeekStartDay(const Date& date, int weekStartDay);
Date GetWeekEndDay(const Date& date);
Date GetWeekEndDay(const Date& date, int weekStartDay);
// Day 1 at 00:00:00 / last day at 23:59:59 of the date's own month.
Date GetMonthStartDay(const Date& date);
Date GetMonthEndDate(const Date& date);
// 1 January 00:00:00 / 31 December 23:59:59 of the date's year.
Date GetYearStartDay(const Date& date);
Date GetYearEndDay(const Date& date);
// The "Recent" range: day 1 of the month three months before the current one,
// 00:00:00, to the last day of the current month, 23:59:59.
Date GetRecentLowDate();
Date GetRecentHighDate();
// 1904-01-01 00:00:00 on the local wall clock: the earliest possible date.
Date GetZeroDate();
// "No upper bound": midnight of 2500-12-D, D being the length of the month
// before the current one. Equal for every call within one month.
Date GetHighDate();

// --- Day arithmetic

// An independent copy: the same wall clock and the same offset, so the same
// moment. None for none.
Date CopyDate(const Date& date);
std::optional<Date> CopyDate(const std::optional<Date>& date);
// Moves the caller's own value back by days x 86,400 seconds of wall clock
// (on the local wall clock, to that day's offset).
void SubtractDays(Date& date, int days);

// --- Texts

// "Jan" .. "Dec" / "January" .. "December"; 0 is December, 13 January; any
// other number "MONTH PARSE ERROR". June and July have no short form.
QString GetMonthStr(int month, bool shortForm);
// "Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat" or the full names for
// 1..7; "" for any other number.
QString GetDayofWeek(int day, bool shortForm);
// Day label: "Today"/"Yesterday" (with ShowRelativeDates; on 1 January,
// 31 December is "Yesterday" too), otherwise
// [weekday] "Dec 17" (en_US) or [weekday] "17 Dec" (other locales), with the
// year when it is not the current one; the weekday only within the current
// year. Failures are logged as "Utils.DayOfTheYear" and give ShortDateWorking.
QString DayOfTheYear(const Date& date, bool withWeekday, bool shortWeekday);
QString DayOfTheYear(const Date& date, bool withWeekday, bool shortWeekday, bool showRelativeDates);
// Week subtotal label "Dec 15 - Dec 21", clipped to the bounds given and then
// marked " (partial)". Throws InvalidArgumentException for a missing date.
QString WeekofTheYear(const std::optional<Date>& date, const std::optional<Date>& lowBound,
                      const std::optional<Date>& highBound);
QString WeekofTheYear(const std::optional<Date>& date, const std::optional<Date>& lowBound,
                      const std::optional<Date>& highBound, int weekStartDay);
// The date's own wall-clock fields in the user's locale, in the given styles
// (DateStyle::None leaves that part out), with "am"/"pm"/"a.m."/"p.m." written
// "AM"/"PM".
QString DateToStringBase(const Date& date, DateStyle dateStyle, DateStyle timeStyle);
// The locale's time pattern of that style as the texts above use it: without
// the zone, and with a day period ("B") written as the day-half marker.
QString TimePattern(const QLocale& locale, DateStyle style);
QString ShortDateWorking(const Date& date);  // short date
QString LongDateWorking(const Date& date);   // full date: weekday and month name
QString ShortTimeWorking(const Date& date);  // hours and minutes
QString LongTimeWorking(const Date& date);   // with seconds

// --- Conversions
//
// A date on the local wall clock (its offset is the local zone's offset of
// today or of its own date, as every date made "for now" and then moved has)
// is read with the offset in force on its own date; a date set to another
// offset is read with that offset.

// Whole seconds since 1970-01-01 00:00:00 GMT; 0 before 1970. 64 bits: no
// wrap after 2106.
quint64 GetUnixTimeFromDate(const Date& date);
// The moment on the local wall clock, with the offset in force on that date.
Date GetDateFromUnixTime(quint64 secondsSince1970);
// "YYYY-MM-DD HH:MM:SS" in GMT.
QString SQLDateTimeAsGMT(const Date& date);
// The wall-clock fields of a QDateTime as seen in the local zone.
Date GetDateFromDateTime(const QDateTime& dateTime);
// The local offset from GMT now, in hours.
double GetGMTOffset();
// The wall-clock fields of `wall` (its TotalSeconds) on the clock `like` is
// on: for a date on the local wall clock, the moment the local clock showed
// them, with the offset in force then (a day stepped to the other season,
// or past the night the clocks change, keeps its time on the wall); for a
// date set to another offset, `wall` as it is.
Date OnClockOf(const Date& like, const Date& wall);
// The same wall-clock time carrying the local zone's offset in force at it
// (on the nights the clocks change, the offset of its own side of the change).
// A date already at the local offset of its moment is returned as it is.
Date OnLocalClock(const Date& wallClock);

// --- Daylight saving

// Whether daylight saving is in force at midnight at the start of the date's
// day in the local zone. Failures are logged as "Utils.isDaylightSavings" and
// give False.
bool isDaylightSavings(const Date& date);
// Moves a date between today's daylight-saving state and its own day's by one
// hour (back when only today is in daylight saving, forward when only the
// date is; the other way round with reverse). A date on today's day is
// returned unchanged. Failures are logged and give none.
std::optional<Date> AdjustDateForDaylightSavings(const Date& date, bool reverse);

}  // namespace Utils

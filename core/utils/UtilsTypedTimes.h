#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Reading the times a person types: a time of day, a range of two, and a
// duration, in the forms people type in any locale (its digits, its day-half
// markers, full-width forms, "14h30"). Every field of one kind reads through
// one of these, so a text means the same wherever it is typed. A text that
// cannot be read whole is no value: nothing of it is guessed. Pure functions;
// any thread.
namespace Utils {

enum class DayHalf { None, Morning, Afternoon };

// A typed time of day as meant: hour 0-23, minute 0-59, and the marker it
// was typed with.
struct TypedTime {
    int hour = 0;
    int minute = 0;
    DayHalf half = DayHalf::None;
};

// Reads "9:30", "9.30", "9 30", "9.5" (9:05), "14h30", "14h", "14時30分",
// "9", "0:00", with "AM"/"a.m."/"a" and "PM"/"p.m."/"p" or the locale's own
// markers before or after it ("午後2:30", "٢:٣٠ م"), and "noon" and
// "midnight". Seconds after the minutes ("9:30:15") are passed over. On a
// 12-hour clock (clock24 false) an unmarked 12 is midnight; "12 AM" is
// midnight and "12 PM" noon on either clock. Nothing for an hour above 23 (or
// above 12 with a marker), a minute above 59, or any other text.
std::optional<TypedTime> ReadTypedTime(QStringView text, const QLocale& locale, bool clock24);

// Whether the locale's clock shows 13:00 as "13".
bool ClockIs24Hour(const QLocale& locale);

// The pieces of a typed range: it parts at one "-", "–", "—" (or another dash),
// "~", "〜" or the word "to", "bis" or "à"; a "-" at the very start is a
// sign, not a separator. `separators` counts the separators found: 0 leaves
// the whole text in `start`, more than 1 is no range.
struct TypedRangeText {
    QString start;
    QString end;
    int separators = 0;
};
TypedRangeText SplitTypedRange(QStringView text);

// The length in seconds of a range typed on one day, read as the start-end
// field reads it: an end before the start lies on the next day ("22-2" is
// four hours); an unmarked end of 12 or less after a start of 12 or less on
// the next day is the afternoon's ("9-5" is eight hours, "9-6" nine); a span
// of more than 12 hours within the day whose unmarked end could be either
// half is the shorter one. Nothing when the end lies more than 20 hours after
// the start and the afternoon does not take it back ("14-13", "10-9 AM"):
// such a range is a slip.
std::optional<qint64> TypedRangeSeconds(const TypedTime& start, const TypedTime& end);

// The seconds of a typed duration, exact to the second (truncated), before
// any upper bound; nothing when the text is no duration. Forms:
//   "1:30"               hours:minutes (a third piece is passed over)
//   "1.5", "1,5", "1."   decimal hours
//   "90"                 minutes
//   "1 30"               hours and minutes, as "1:30"
//   "1 500 min"          where the locale groups thousands with a space
//                        (fr_FR, ru_RU, sv_SE), one number: 1,500 minutes
//   "2h 15m", "1h30", "14h30", "2 hours 15 minutes", "1m 30s", "1.5m",
//   "1時間30分"          numbers with unit words; a bare number after hours is
//                        minutes, after minutes seconds, after seconds
//                        nothing (no duration); a later value of a
//                        unit replaces an earlier one; other words are passed
//                        over, but a number followed by a word that is no
//                        unit ("1 uur 30 minuten") makes the text no duration
//   "9-10", "10:00 to 11:30"
//                        a range of two times of day: its length
// A sign in front is dropped. A text with a day-half marker or a named time
// outside a range ("2:30 pm", "noon") is a time of day, not a duration.
std::optional<double> ReadTypedDuration(QStringView text, const QLocale& locale, bool clock24);

}  // namespace Utils

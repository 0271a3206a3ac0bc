#pragma once

#include "tests/support/TypedLocales.h"

#include <QtGlobal>

#include <array>
#include <vector>

// The forms people type for each kind of value, with what each means in each
// locale (kTypedLocales' order) written out. The readers' tests and every
// field's test read the same rows, so a form means one thing in every field
// of its kind. -1 and kRefused: no value; the field refuses it with a
// message and stores nothing.
namespace TypedForms {

using Seconds = std::array<qint64, kTypedLocales.size()>;
using Texts = std::array<const char*, kTypedLocales.size()>;
inline constexpr const char* kRefused = "refused";
inline constexpr const char* R = kRefused;

// Durations, in seconds.
struct Duration {
    const char* typed;
    Seconds seconds;
};
inline const std::vector<Duration>& Durations() {
    static const std::vector<Duration> rows = {
        {"1:30", InEveryLocale<qint64>(5400)},
        {"1.5", InEveryLocale<qint64>(5400)},
        {"1,5", InEveryLocale<qint64>(5400)},
        {"90", InEveryLocale<qint64>(5400)},
        {"90m", InEveryLocale<qint64>(5400)},
        {"90 min", InEveryLocale<qint64>(5400)},
        {"1h 30", InEveryLocale<qint64>(5400)},
        {"1h30", InEveryLocale<qint64>(5400)},
        {"1h 30m", InEveryLocale<qint64>(5400)},
        {"1 30", InEveryLocale<qint64>(5400)},
        {"2 15", InEveryLocale<qint64>(8100)},
        {"14h30", InEveryLocale<qint64>(52200)},
        {"1\u6642\u959330\u5206", InEveryLocale<qint64>(5400)},
        {"4.35", InEveryLocale<qint64>(15660)},  // no 15,659.99…
        {" 1:30 ", InEveryLocale<qint64>(5400)},
        {"\uFF11\uFF1A\uFF13\uFF10", InEveryLocale<qint64>(5400)},  // full-width digits and colon
        {"\uFF19\uFF10", InEveryLocale<qint64>(5400)},
        {"\u0661:\u0663\u0660", InEveryLocale<qint64>(5400)},  // Arabic-Indic digits
        {"\u0967.\u096B", InEveryLocale<qint64>(5400)},        // Devanagari digits
        {"\u0661\u066B\u0665", InEveryLocale<qint64>(5400)},  // and the Arabic decimal mark
        // grouping or a decimal mark, as the locale has it; before three
        // digits the other mark could be either
        {"1,500", {90000, 90000, 5400, 5400, 5400, 90000, 90000, 90000, 90000, -1}},
        {"1.500", {5400, 5400, 90000, -1, -1, 5400, 5400, 5400, 5400, 5400}},
        // no duration
        {"abc", InEveryLocale<qint64>(-1)},
        {"1.2.3", InEveryLocale<qint64>(-1)},
        {"9:3o", InEveryLocale<qint64>(-1)},
        {"1:30 h", InEveryLocale<qint64>(-1)},
        {"1 30 45", InEveryLocale<qint64>(-1)},
        {"99999999999999999999h", InEveryLocale<qint64>(-1)},
        // a number with a word that is no unit of ours, a fraction or a sum:
        // read as bare minutes it would store another length (two days as
        // two minutes, half an hour as one hour two)
        {"2 days", InEveryLocale<qint64>(-1)},
        {"1d", InEveryLocale<qint64>(-1)},
        {"3 Tage", InEveryLocale<qint64>(-1)},
        {"2 uur", InEveryLocale<qint64>(-1)},
        {"1/2", InEveryLocale<qint64>(-1)},
        {"3/4 h", InEveryLocale<qint64>(-1)},
        {"1\u00BD", InEveryLocale<qint64>(-1)},
        {"\u00BD h", InEveryLocale<qint64>(-1)},
        {"1+1", InEveryLocale<qint64>(-1)},
        // and what stands beside the forms we read keeps them
        {"90 min.", InEveryLocale<qint64>(5400)},
        {"1h, 30m", InEveryLocale<qint64>(5400)},
        {"30\u2032", InEveryLocale<qint64>(1800)},
        // a time of day is no duration
        {"2:30 pm", InEveryLocale<qint64>(-1)},
        {"2 pm", InEveryLocale<qint64>(-1)},
        {"9a", InEveryLocale<qint64>(-1)},
        {"noon", InEveryLocale<qint64>(-1)},
        {"midnight", InEveryLocale<qint64>(-1)},
    };
    return rows;
}

// Times of day typed alone, as "h:mm".
struct Time {
    const char* typed;
    Texts time;
};
inline const std::vector<Time>& Times() {
    static const std::vector<Time> rows = {
        {"14:30", InEveryLocale("14:30")},
        {"2:30 pm", InEveryLocale("14:30")},
        {"2:30 PM", InEveryLocale("14:30")},
        {"2:30p.m.", InEveryLocale("14:30")},
        {"14h30", InEveryLocale("14:30")},
        {"14H30", InEveryLocale("14:30")},
        {"14 h 30", InEveryLocale("14:30")},
        {"14h", InEveryLocale("14:00")},
        {"8h15", InEveryLocale("8:15")},
        {"9.30", InEveryLocale("9:30")},
        {"9 30", InEveryLocale("9:30")},
        {" 9:30 ", InEveryLocale("9:30")},
        {"9:30:15", InEveryLocale("9:30")},
        {"14 Uhr", InEveryLocale("14:00")},
        {"noon", InEveryLocale("12:00")},
        {"midnight", InEveryLocale("0:00")},
        {"0:00", InEveryLocale("0:00")},
        {"12 AM", InEveryLocale("0:00")},
        {"12 PM", InEveryLocale("12:00")},
        {"\uFF11\uFF14\uFF1A\uFF13\uFF10", InEveryLocale("14:30")},  // full-width digits and colon
        {"\u0661\u0664:\u0663\u0660", InEveryLocale("14:30")},
        {"14\u6642 30\u5206", InEveryLocale("14:30")},
        // an unmarked 12 follows the clock
        {"12", {"0:00", "12:00", "12:00", "12:00", "12:00", "0:00", "12:00", "0:00", "0:00", "12:00"}},
        // the locale's own day-half markers
        {"\u0662:\u0663\u0660 \u0645", {R, R, R, R, R, R, R, "14:30", R, R}},
        {"\u5348\u5F8C2:30", {R, R, R, R, R, R, "14:30", R, R, R}},
        // no time of day
        {"abc", InEveryLocale(R)},
        {"pm", InEveryLocale(R)},
        {"25:00", InEveryLocale(R)},
        {"9:75", InEveryLocale(R)},
        {"930", InEveryLocale(R)},
        {"14 am", InEveryLocale(R)},
        {"13 pm", InEveryLocale(R)},
        {"9:3o", InEveryLocale(R)},
    };
    return rows;
}

// Ranges of two times typed on one day: the start and the end as "h:mm"
// (the end possibly on the next day) and the minutes between them, the same
// in every locale.
struct Range {
    const char* typed;
    const char* start;
    const char* end;
    qint64 minutes;  // -1: refused
};
inline const std::vector<Range>& Ranges() {
    static const std::vector<Range> rows = {
        {"9-10", "9:00", "10:00", 60},
        {"10-11:30", "10:00", "11:30", 90},
        {"9\u201310", "9:00", "10:00", 60},  // an en dash
        {"9\u201410", "9:00", "10:00", 60},  // an em dash
        {"9 \u2212 10", "9:00", "10:00", 60},  // a minus sign
        {"9 to 10", "9:00", "10:00", 60},
        {"9 TO 10", "9:00", "10:00", 60},
        {" 9-10 ", "9:00", "10:00", 60},
        {"9:00 \uFF5E 10:30", "9:00", "10:30", 90},  // a full-width tilde
        {"8h15-10h45", "8:15", "10:45", 150},
        {"\uFF12\uFF12\uFF1A\uFF10\uFF10-\uFF12\uFF13\uFF1A\uFF10\uFF10", "22:00", "23:00", 60},
        {"\u0669-\u0661\u0660", "9:00", "10:00", 60},
        {"22-2", "22:00", "2:00", 240},
        {"9-5", "9:00", "17:00", 480},
        {"9am-5pm", "9:00", "17:00", 480},
        // no range
        {"9-10-11", R, R, -1},
        {"10-9", "10:00", "21:00", 660},  // the long working day, as 9-5 is the short one
        {"14-13", R, R, -1},  // 23 hours: a slip
        {"abc-10", R, R, -1},
        {"9-abc", R, R, -1},
        {"25-26", R, R, -1},
    };
    return rows;
}

// Dates: the text typed in each locale, and the day meant as "yyyy-MM-dd".
struct Day {
    Texts typed;
    const char* date;
};
inline const std::vector<Day>& Days() {
    static const std::vector<Day> rows = {
        {InEveryLocale("2025-03-07"), "2025-03-07"},
        {InEveryLocale(" 2025-03-07 "), "2025-03-07"},
        {InEveryLocale("\uFF12\uFF10\uFF12\uFF15-\uFF10\uFF13-\uFF10\uFF17"), "2025-03-07"},  // full-width
        {InEveryLocale("\u0662\u0660\u0662\u0665-\u0660\u0663-\u0660\u0667"), "2025-03-07"},  // Arabic-Indic
        // the locale's own short form
        {{"3/7/25", "07/03/2025", "07.03.25", "07/03/2025", "07.03.25", "07/03/25", "2025/03/07", "7/3/2025",
          "7/3/25", "07.03.25"},
         "2025-03-07"},
        // no date
        {InEveryLocale("2025-02-30"), R},
        {InEveryLocale("abc"), R},
        {InEveryLocale("31/31/2025"), R},
    };
    return rows;
}

}  // namespace TypedForms

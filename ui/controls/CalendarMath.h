#pragma once

// The month calendar's arithmetic, shared by the calendar window of the date
// fields and the picker of the current session's date: month lengths, leap
// years, the day of the week and where a month's days sit on the grid of six
// rows of seven cells (Sunday first). Pure functions; any thread.
namespace CalendarMath {

// floor(x / 4) and floor(x / 7), rounded toward minus infinity.
int fna(double x);
int fnb(double x);

// Gregorian leap year: divisible by 4, and not by 100 unless by 400.
bool IsLeapYear(int year);
// Days of the month (1-12) in that year.
int MonthLength(int month, int year);

// The day of the week, 1 = Sunday .. 7 = Saturday, from the month keys
// "033614625035" with the century and leap-year corrections; exact for every
// date from 15 October 1582 to 31 December 2399. Linear in day, so a day past
// the month's end counts on into the next month.
int returnWeekDay(int month, int day, int year);

// One month laid out on the 42 cells: day k sits in cell k + offset - 2.
struct Grid {
    int offset = 0;  // 2 (the 1st on a Monday) .. 7 (Saturday), 8 for Sunday
    int day = 0;     // the chosen day, lowered to the month's length
    int length = 0;  // days in the month
    int cellOf(int dayOfMonth) const { return dayOfMonth + offset - 2; }
    int dayOfCell(int cell) const { return cell - offset + 2; }
};
// The layout of month/year with the chosen day (the offset is taken from the
// day before it is lowered, which gives the same grid).
Grid SetUpCalendar(int month, int day, int year);

}  // namespace CalendarMath

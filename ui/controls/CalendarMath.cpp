/*
 * Turns a month, day and year into a grid layout: SetUpCalendar takes the length from MonthLength
 * and the weekday from returnWeekDay, then works back to the column of the 1st. No state is kept
 * between calls.
 */
#include "ui/controls/CalendarMath.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace CalendarMath {

namespace {
// Kept as the text tables they are written as.
const char kMonthLengths[] = "31:28:31:30:31:30:31:31:30:31:30:31";
const char kMonthKeys[] = "033614625035";
}  // namespace

int fna(double x) {
    return int(std::floor(x / 4.0));
}

int fnb(double x) {
    return int(std::floor(x / 7.0));
}

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int MonthLength(int month, int year) {
    if (month < 1 || month > 12)
        return 0;
    const QStringList lengths = QString::fromLatin1(kMonthLengths).split(QLatin1Char(':'));
    int length = lengths.at(month - 1).toInt();
    if (month == 2 && IsLeapYear(year))
        length = 29;
    return length;
}

// The month must be 1 to 12, as it indexes the key table. For 15 March 2024, key 3, cc 6 and yy 24
// give s = 54, which leaves 5 modulo 7, so n is 6, a Friday.
int returnWeekDay(int month, int day, int year) {
    const int key = kMonthKeys[month - 1] - '0';
    const int e = int(std::floor((year - 1500) / 100.0));
    const double f = 5.0 * e + (e + 3) / 4.0;
    const int cc = int(std::floor(f - 7.0 * fnb(f)));
    const int yy = year - 100 * int(std::floor(year / 100.0));
    const double s = yy / 4.0 + yy + day + key + cc;
    int n = int(std::floor(s - 7.0 * fnb(s))) + 1;
    if (month <= 2) {
        bool leap;
        if (yy != 0) {
            leap = year - 4 * fna(year) == 0;
        } else {
            const int u = e - 1;
            leap = u - 4 * fna(u) == 0;
        }
        if (leap) {
            // The year's leap day is already counted in the sum, but January and February come
            // before it.
            n -= 1;
            if (n == 0)
                n = 7;
        }
    }
    return n;
}

Grid SetUpCalendar(int month, int day, int year) {
    Grid grid;
    grid.length = MonthLength(month, year);
    const int w = returnWeekDay(month, day, year);
    grid.offset = w - (day % 7);
    // For 15 March 2024, 6 - 1 = 5 becomes offset 6, which puts the 1st in cell 5, a Friday.
    grid.offset = grid.offset < 1 ? grid.offset + 8 : grid.offset + 1;
    grid.day = day > grid.length ? grid.length : day;
    return grid;
}

}  // namespace CalendarMath

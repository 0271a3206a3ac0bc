/*
 * Converts between a count of wall-clock seconds and calendar fields, in both directions, by
 * integer day arithmetic. Only the count and the offset are stored: each field read works the
 * fields out anew, and each field setter reads them all, replaces one and computes the count
 * again. Day numbers count from 1970 in the calendar helpers but from 1904 in the stored value, so
 * a fixed shift of days is applied at that border. Comparison and Unix time take the offset off
 * first.
 */
#include "platform/Date.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kDaysFrom1904To1970 = Date::kSecondsFrom1904To1970 / kSecondsPerDay;

// Rounds down where C++ division rounds toward zero: -1 / 86400 gives -1, not 0, so a second
// before the epoch falls in the day before it.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d) {
    // The year is taken to start in March, which puts the leap day at its end; January and
    // February count to the year before.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // Days since 1 March. For 1 January the shifted month is 10, so (153 * 10 + 2) / 5 gives 306.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years always have 146097 days. For 1970-01-01 the era is 4 and doe 135080, which add up
    // to 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, through the same March-based year.
void civilFromDays(qint64 z, qint64& y, int& m, int& d) {
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // Takes out the leap days passed so far before dividing by 365; without that the last days of
    // some years would count as the next year.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0. Day 306 gives 1532 / 153 = 10, which becomes January, and the
    // last line then adds the year back.
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// The seconds the fields are read from: converting a double beyond the range
// of qint64 (or not a number) to an integer is undefined, so the value is held
// to the range the calendar arithmetic is safe in.
double readableSeconds(double totalSeconds) {
    // Tested first because clamp would hand a NaN straight through.
    if (std::isnan(totalSeconds))
        return 0;
    return std::clamp(totalSeconds, -Date::kMaxAbsTotalSeconds, Date::kMaxAbsTotalSeconds);
}

qint64 wholeDays(double totalSeconds) {
    return qint64(std::floor(readableSeconds(totalSeconds) / double(kSecondsPerDay)));
}

}  // namespace

Date Date::now() {
    // The milliseconds are dropped before the offset is asked for, so offset and value belong to
    // the same second.
    const qint64 secs = floorDiv(Clock::nowMSecs(), 1000);
    const int offset = Clock::localOffsetAt(secs);
    return fromUnixSeconds(double(secs), offset / 3600.0);
}

Date Date::fromFields(int year, int month, int day, int hour, int minute, int second,
                      double gmtOffsetHours) {
    Date d;
    d.m_gmtOffset = gmtOffsetHours;
    d.setFields(year, month, day, hour, minute, second, 0);
    return d;
}

Date Date::fromLocalFields(int year, int month, int day, int hour, int minute, int second) {
    return fromFields(year, month, day, hour, minute, second, now().GMTOffset());
}

// Stores the count unchecked; the limit applies only when fields are read, so TotalSeconds still
// returns what was given.
Date Date::fromTotalSeconds(double totalSeconds, double gmtOffsetHours) {
    Date d;
    d.m_totalSeconds = totalSeconds;
    d.m_gmtOffset = gmtOffsetHours;
    return d;
}

Date Date::fromUnixSeconds(double secsSinceEpoch, double gmtOffsetHours) {
    return fromTotalSeconds(secsSinceEpoch + double(kSecondsFrom1904To1970) + gmtOffsetHours * 3600.0,
                            gmtOffsetHours);
}

Date Date::fromQDateTime(const QDateTime& dateTime) {
    const QDate day = dateTime.date();
    const QTime time = dateTime.time();
    return fromFields(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(),
                      dateTime.offsetFromUtc() / 3600.0);
}

bool Date::isSaneTotalSeconds(double totalSeconds) {
    return std::isfinite(totalSeconds) && std::fabs(totalSeconds) <= kMaxAbsTotalSeconds;
}

Date::Fields Date::fields() const {
    Fields f{};
    const double seconds = readableSeconds(m_totalSeconds);
    const double whole = std::floor(seconds);
    f.fraction = seconds - whole;
    const qint64 secs = qint64(whole);
    const qint64 days = floorDiv(secs, kSecondsPerDay);
    // Never negative, since days was rounded down: second -1 is day -1 with 86399 left, read as
    // 1903-12-31 23:59:59.
    const qint64 ofDay = secs - days * kSecondsPerDay;
    civilFromDays(days - kDaysFrom1904To1970, f.year, f.month, f.day);
    f.hour = int(ofDay / 3600);
    f.minute = int((ofDay / 60) % 60);
    f.second = int(ofDay % 60);
    return f;
}

void Date::setFields(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute,
                     qint64 second, double fraction) {
    // Months carry into years first; then day, hour, minute and second are
    // plain offsets from the first of that month, which carries them all.
    year += floorDiv(month - 1, 12);
    // Brings the month into 1-12: month 0 gives a quotient of -1, so the year drops by one and the
    // month becomes 12.
    month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
    // The day is added as an offset from the first, so day 31 of April lands on 1 May without a
    // table of month lengths.
    const qint64 days = daysFromCivil(year, month, 1) + kDaysFrom1904To1970 + (day - 1);
    const qint64 secs = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    m_totalSeconds = double(secs) + fraction;
}

int Date::Year() const { return int(fields().year); }
int Date::Month() const { return fields().month; }
int Date::Day() const { return fields().day; }
int Date::Hour() const { return fields().hour; }
int Date::Minute() const { return fields().minute; }
int Date::Second() const { return fields().second; }

int Date::DayOfWeek() const {
    // 1904-01-01 was a Friday (6 in the 1 = Sunday numbering).
    const qint64 days = wholeDays(m_totalSeconds);
    // Day 0 gives 5 + 1 = 6, Friday; day 2 gives 7 - 7 + 1 = 1, Sunday.
    return int((days + 5) - floorDiv(days + 5, 7) * 7) + 1;
}

int Date::DayOfYear() const {
    const Fields f = fields();
    return int(daysFromCivil(f.year, f.month, f.day) - daysFromCivil(f.year, 1, 1)) + 1;
}

// 29 February moved to a year without one becomes 1 March.
void Date::SetYear(int year) {
    const Fields f = fields();
    setFields(year, f.month, f.day, f.hour, f.minute, f.second, f.fraction);
}

// The order of setters matters: turning 31 January into 15 April needs the day set first, as month
// first gives 1 May and then 15 May.
void Date::SetMonth(int month) {
    const Fields f = fields();
    setFields(f.year, month, f.day, f.hour, f.minute, f.second, f.fraction);
}

void Date::SetDay(int day) {
    const Fields f = fields();
    setFields(f.year, f.month, day, f.hour, f.minute, f.second, f.fraction);
}

void Date::SetHour(int hour) {
    const Fields f = fields();
    setFields(f.year, f.month, f.day, hour, f.minute, f.second, f.fraction);
}

void Date::SetMinute(int minute) {
    const Fields f = fields();
    setFields(f.year, f.month, f.day, f.hour, minute, f.second, f.fraction);
}

void Date::SetSecond(int second) {
    const Fields f = fields();
    setFields(f.year, f.month, f.day, f.hour, f.minute, second, f.fraction);
}

void Date::SetGMTOffset(double hours) {
    // Must run before the new offset is stored, as it needs the old one. Going from 0 to 2 hours
    // adds 7200 seconds and leaves the moment unchanged.
    m_totalSeconds += (hours - m_gmtOffset) * 3600.0;
    m_gmtOffset = hours;
}

QString Date::SQLDate() const {
    const Fields f = fields();
    return QStringLiteral("%1-%2-%3")
        .arg(f.year, 4, 10, QChar('0'))
        .arg(f.month, 2, 10, QChar('0'))
        .arg(f.day, 2, 10, QChar('0'));
}

QString Date::SQLDateTime() const {
    const Fields f = fields();
    // Written digit by digit: fingerprints of thousands of events are made of
    // these. Years outside four digits take the general form below.
    if (f.year >= 0 && f.year <= 9999) {
        // Exactly the 19 characters of the result with no terminator, so the length is passed on
        // below.
        char16_t text[19];
        const auto two = [&text](int at, int value) {
            text[at] = char16_t(u'0' + value / 10 % 10);
            text[at + 1] = char16_t(u'0' + value % 10);
        };
        two(0, int(f.year / 100));
        two(2, int(f.year % 100));
        text[4] = u'-';
        two(5, f.month);
        text[7] = u'-';
        two(8, f.day);
        text[10] = u' ';
        two(11, f.hour);
        text[13] = u':';
        two(14, f.minute);
        text[16] = u':';
        two(17, f.second);
        return QString(reinterpret_cast<const QChar*>(text), 19);
    }
    return SQLDate() + QStringLiteral(" %1:%2:%3")
                           .arg(f.hour, 2, 10, QChar('0'))
                           .arg(f.minute, 2, 10, QChar('0'))
                           .arg(f.second, 2, 10, QChar('0'));
}

double Date::UnixSeconds() const {
    return moment() - double(kSecondsFrom1904To1970);
}

QDateTime Date::toQDateTime() const {
    const Fields f = fields();
    // Rounded, not cut off: an offset such as 5 hours 20 minutes has no exact double and could
    // otherwise lose a second.
    const int offsetSeconds = int(std::lround(m_gmtOffset * 3600.0));
    return QDateTime(QDate(int(f.year), f.month, f.day),
                     QTime(f.hour, f.minute, f.second, int(std::lround(f.fraction * 1000)) % 1000),
                     QTimeZone(offsetSeconds));
}

#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

class QDateTime;

// The program's date value: one moment, seen on its own wall clock.
//
// TotalSeconds counts seconds since 1904-01-01 00:00:00 on the value's own
// wall clock (not GMT); GMTOffset is the wall clock's offset from GMT in
// hours. The fields Year, Month (1-12), Day, Hour, Minute, Second, DayOfWeek
// (1 = Sunday .. 7 = Saturday) and DayOfYear (1-366) are read from
// TotalSeconds on the proleptic Gregorian calendar.
//
// Rules callers rely on:
// - SetTotalSeconds moves the wall clock by exactly that many seconds; no
//   daylight-saving correction is ever made.
// - SetGMTOffset keeps the moment and moves the wall-clock fields (and
//   TotalSeconds) to the new offset.
// - A field set outside its range carries into its neighbours at once: day 0
//   is the last day of the month before, month 0 is December of the year
//   before, month -1 November of the year before, day 32 of January is
//   1 February; setting month 4 on day 31 gives 1 May.
// - Comparison and equality are between moments (TotalSeconds less the
//   offset), so the same moment seen at two offsets compares equal.
// - A missing date is std::optional<Date> (an empty optional), never a
//   special value of this type.
//
// A plain value: copies are independent and keep their source's offset.
class Date {
public:
    // Seconds from 1904-01-01 00:00:00 to 1970-01-01 00:00:00.
    static constexpr qint64 kSecondsFrom1904To1970 = 2082844800;
    // The widest TotalSeconds the fields are read from (about 317,000 years
    // either side of 1904). A value beyond it, infinite or not a number reads
    // as the nearest end of that range (not a number as 1904-01-01); readers
    // of outside data should refuse such values before they get here.
    static constexpr double kMaxAbsTotalSeconds = 1e13;
    static bool isSaneTotalSeconds(double totalSeconds);

    // TotalSeconds 0 (1904-01-01 00:00:00) at offset 0. Use Date::now() for
    // "a new date" in the sense of the current moment.
    Date() = default;

    // The current moment from Clock::current(), in whole seconds, on the local
    // wall clock with the local offset of that moment.
    static Date now();

    // The given wall-clock fields (carried as the setters carry them) at the
    // given offset in hours.
    static Date fromFields(int year, int month, int day, int hour, int minute, int second,
                           double gmtOffsetHours);

    // The given wall-clock fields at the local offset of the current moment,
    // as a new value made for now and then set field by field would have.
    static Date fromLocalFields(int year, int month, int day, int hour = 0, int minute = 0,
                                int second = 0);

    // TotalSeconds on a wall clock with the given offset.
    static Date fromTotalSeconds(double totalSeconds, double gmtOffsetHours);

    // The moment given as seconds since 1970-01-01 00:00:00 GMT, seen at the
    // given offset.
    static Date fromUnixSeconds(double secsSinceEpoch, double gmtOffsetHours);

    // The wall-clock fields and offset of a QDateTime (milliseconds dropped).
    static Date fromQDateTime(const QDateTime& dateTime);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfWeek() const;
    int DayOfYear() const;
    double TotalSeconds() const { return m_totalSeconds; }
    double GMTOffset() const { return m_gmtOffset; }

    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);
    void SetHour(int hour);
    void SetMinute(int minute);
    void SetSecond(int second);
    void SetTotalSeconds(double totalSeconds) { m_totalSeconds = totalSeconds; }
    void SetGMTOffset(double hours);

    // "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DD" of the wall-clock fields.
    QString SQLDateTime() const;
    QString SQLDate() const;

    // Seconds since 1970-01-01 00:00:00 GMT (the moment, whatever the offset).
    double UnixSeconds() const;

    // The same moment as a QDateTime at this value's offset.
    QDateTime toQDateTime() const;

    friend bool operator==(const Date& a, const Date& b) { return a.moment() == b.moment(); }
    friend std::partial_ordering operator<=>(const Date& a, const Date& b) {
        return a.moment() <=> b.moment();
    }

private:
    struct Fields {
        qint64 year;
        int month, day, hour, minute, second;
        double fraction;
    };
    Fields fields() const;
    void setFields(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute,
                   qint64 second, double fraction);
    // Seconds since 1904-01-01 00:00:00 GMT.
    double moment() const { return m_totalSeconds - m_gmtOffset * 3600.0; }

    double m_totalSeconds = 0;
    double m_gmtOffset = 0;
};

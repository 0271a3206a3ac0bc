/*
 * Checks date values that pair a wall clock with an offset from GMT in hours, and the clocks that
 * supply the present moment and the local offset. Tables of rows put one value or one change
 * through the same checks and compare wall-clock text, offset and second counts exactly. Two
 * counts must be told apart: TotalSeconds follows the value's own wall clock, while UnixSeconds
 * follows the moment. The clock and zone tests swap the clock in use and TZ through scoped
 * objects, so the nesting of scopes decides which offset is answered.
 */
#include "platform/Clock.h"
#include "platform/Date.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QThread>
#include <QTimeZone>

#include <functional>
#include <limits>
#include <optional>

namespace {

// One setter call on one starting value. The call is held as a function, so a single loop can run
// setters of different fields.
struct CarryRow {
    const char* name;
    Date start;
    std::function<void(Date&)> change;
    const char* expected;  // SQLDateTime after the change
};

// The offset is in hours, not seconds, and may be negative or a fraction. Left out, the time is
// midnight at GMT.
Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, double offset = 0) {
    return Date::fromFields(y, mo, d, h, mi, s, offset);
}

}  // namespace

TEST(Date, FieldsSetOutOfRangeCarryIntoTheirNeighbours) {
    // A carry counts on from the field's normal range: month 0 is December 2024 for a start in
    // 2025, so month -12, twelve further back, is December 2023. The other fields are kept first
    // and spill afterwards: 31 March set to month 4 is 31 April, one day past its end, hence 1 May
    // with 08:15 unchanged.
    const CarryRow rows[] = {
        {"day 0 is the last day of the month before", at(2025, 3, 15), [](Date& d) { d.SetDay(0); }, "2025-02-28 00:00:00"},
        {"day 0 in a leap year", at(2024, 3, 10), [](Date& d) { d.SetDay(0); }, "2024-02-29 00:00:00"},
        {"month 0 is December of the year before", at(2025, 5, 10), [](Date& d) { d.SetMonth(0); }, "2024-12-10 00:00:00"},
        {"month -1 is November of the year before", at(2025, 5, 10), [](Date& d) { d.SetMonth(-1); }, "2024-11-10 00:00:00"},
        {"month 13 is January of the year after", at(2025, 5, 10), [](Date& d) { d.SetMonth(13); }, "2026-01-10 00:00:00"},
        {"month -12 is December two years before", at(2025, 5, 10), [](Date& d) { d.SetMonth(-12); }, "2023-12-10 00:00:00"},
        {"day 32 of January is 1 February", at(2025, 1, 5), [](Date& d) { d.SetDay(32); }, "2025-02-01 00:00:00"},
        {"a day the new month lacks spills over", at(2025, 3, 31, 8, 15), [](Date& d) { d.SetMonth(4); }, "2025-05-01 08:15:00"},
        {"29 February to a common year", at(2024, 2, 29), [](Date& d) { d.SetYear(2025); }, "2025-03-01 00:00:00"},
        {"hour 24 is midnight of the next day", at(2025, 12, 31, 10), [](Date& d) { d.SetHour(24); }, "2026-01-01 00:00:00"},
        {"minute -1 goes back into the previous day", at(2025, 1, 1), [](Date& d) { d.SetMinute(-1); }, "2024-12-31 23:59:00"},
        {"second 3600 is one hour on", at(2025, 6, 1, 10, 20, 30), [](Date& d) { d.SetSecond(3600); }, "2025-06-01 11:20:00"},
        {"fields in range stay put", at(2025, 6, 1, 10, 20, 30), [](Date& d) { d.SetDay(30); }, "2025-06-30 10:20:30"},
        {"moving TotalSeconds makes no daylight-saving correction", at(2025, 3, 30, 1, 30, 0, 1),
         [](Date& d) { d.SetTotalSeconds(d.TotalSeconds() + 3600); }, "2025-03-30 02:30:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The setter works on a copy because the rows are const, and the offset is read before the
        // change so that the last check has something to compare with.
        Date d = row.start;
        const double offset = d.GMTOffset();
        row.change(d);
        EXPECT_EQ(d.SQLDateTime(), QString::fromLatin1(row.expected));
        EXPECT_EQ(d.GMTOffset(), offset) << "setting a field keeps the offset";
    }
}

// The offset plays no part in TotalSeconds, so midnight of 1 January 1904 is 0 at GMT and at -8
// alike. Weekdays run from 1 for Sunday to 7 for Saturday; that first day was a Friday, hence 6.
TEST(Date, TotalSecondsCountFrom1904OnTheValuesOwnWallClock) {
    const struct {
        const char* name;
        Date date;
        double totalSeconds;
        int dayOfWeek;
        int dayOfYear;
    } rows[] = {
        {"the zero date", at(1904, 1, 1), 0, 6, 1},
        {"the zero date at another offset is still 0", at(1904, 1, 1, 0, 0, 0, -8), 0, 6, 1},
        {"one day on", at(1904, 1, 2), 86400, 7, 2},
        {"the day before is negative", at(1903, 12, 31), -86400, 5, 365},
        {"1970 starts 2,082,844,800 seconds later", at(1970, 1, 1), 2082844800.0, 5, 1},
        {"a Wednesday", at(2025, 12, 17, 10, 30), 3848812200.0, 4, 351},
        {"a Sunday", at(2025, 12, 14), 3848515200.0, 1, 348},
        {"a leap year's last day, a Tuesday", at(2024, 12, 31), 3818448000.0, 3, 366},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.date.TotalSeconds(), row.totalSeconds);
        EXPECT_EQ(row.date.DayOfWeek(), row.dayOfWeek);
        EXPECT_EQ(row.date.DayOfYear(), row.dayOfYear);
        // Built from the expected number rather than from the date's own count, so the way back is
        // checked separately from the way there.
        const Date back = Date::fromTotalSeconds(row.totalSeconds, row.date.GMTOffset());
        EXPECT_EQ(back.SQLDateTime(), row.date.SQLDateTime());
    }
}

TEST(Date, SettingTheOffsetKeepsTheMomentAndMovesTheWallClock) {
    const struct {
        const char* name;
        double newOffset;
        const char* expected;
    } rows[] = {
        {"to GMT", 0, "2025-12-17 09:00:00"},
        {"to five hours west", -5, "2025-12-17 04:00:00"},
        {"to a half-hour zone", 5.5, "2025-12-17 14:30:00"},
        {"to the far east", 14, "2025-12-17 23:00:00"}, {"across midnight", 15, "2025-12-18 00:00:00"},
        {"back across midnight", -10, "2025-12-16 23:00:00"},
    };
    // 10:00 at +1 is 09:00 GMT, and each expected text is that plus the new offset: 5.5 gives
    // 14:30, 15 gives 24:00, which is midnight of the next day, and -10 gives 23:00 of the day
    // before.
    const Date original = at(2025, 12, 17, 10, 0, 0, 1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Date d = original;
        d.SetGMTOffset(row.newOffset);
        EXPECT_EQ(d.SQLDateTime(), QString::fromLatin1(row.expected));
        EXPECT_EQ(d.GMTOffset(), row.newOffset);
        EXPECT_EQ(d, original) << "the same moment";
        EXPECT_EQ(d.UnixSeconds(), original.UnixSeconds());
    }
}

TEST(Date, ComparesMomentsNotWallClocks) {
    const Date tenInParis = at(2025, 12, 17, 10, 0, 0, 1);
    const Date nineInLondon = at(2025, 12, 17, 9, 0, 0, 0);
    const Date tenInLondon = at(2025, 12, 17, 10, 0, 0, 0);
    EXPECT_TRUE(tenInParis == nineInLondon);
    EXPECT_TRUE(tenInParis < tenInLondon) << "10:00 at +1 is an hour before 10:00 at GMT";
    EXPECT_TRUE(tenInLondon > nineInLondon);
    EXPECT_FALSE(tenInParis != nineInLondon);
    EXPECT_TRUE(tenInParis <= nineInLondon && tenInParis >= nineInLondon);

    // std::optional looks at whether both sides hold a value before it compares the dates, so an
    // empty one equals another empty one and no date at all.
    const std::optional<Date> none1, none2;
    EXPECT_TRUE(none1 == none2) << "a missing date equals a missing date";
    EXPECT_FALSE(none1 == std::optional<Date>(tenInParis));
}

TEST(Date, NowTakesTheClocksMomentAndLocalOffset) {
    const struct {
        const char* name;
        int offsetSeconds;
        const char* expected;
    } rows[] = {
        {"an hour east", 3600, "1970-01-01 01:00:00"},
        {"five hours west", -5 * 3600, "1969-12-31 19:00:00"},
        {"GMT", 0, "1970-01-01 00:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The manual clock takes milliseconds since 1970 and an offset in seconds. At 999 ms the
        // moment is still second 0, so rounding up instead of dropping the fraction would show as
        // 1.
        ScopedClock clock(std::make_shared<ManualClock>(999, row.offsetSeconds));
        const Date now = Date::now();
        EXPECT_EQ(now.SQLDateTime(), QString::fromLatin1(row.expected));
        EXPECT_EQ(now.GMTOffset(), row.offsetSeconds / 3600.0);
        EXPECT_EQ(now.UnixSeconds(), 0) << "whole seconds only";
        // Fields given without an offset take the one of the clock in use. A manual clock with a
        // fixed offset gives the same answer for 2025 as for 1970.
        EXPECT_EQ(Date::fromLocalFields(2025, 1, 1).GMTOffset(), row.offsetSeconds / 3600.0);
    }
}

// A test clock that stands still can take its offsets from the zone TZ
// names, each moment its own, until a fixed offset is set again.
TEST(Date, AManualClockCanFollowTheSystemZone) {
    const qint64 winter = QDateTime(QDate(2026, 1, 20), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 summer = QDateTime(QDate(2026, 7, 20), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    const ScopedTZ tz("America/New_York");
    // Starts with a fixed hour east although TZ already names New York, so the first check shows
    // that the fixed offset wins until the clock is told to follow the zone.
    auto manual = std::make_shared<ManualClock>(winter * 1000, 3600);
    ScopedClock clock(manual);
    EXPECT_EQ(Date::now().GMTOffset(), 1.0);
    manual->followSystemZone();
    EXPECT_EQ(manual->localOffsetSecondsAt(winter), -5 * 3600);
    EXPECT_EQ(manual->localOffsetSecondsAt(summer), -4 * 3600);
    EXPECT_EQ(Date::now().SQLDateTime(), QStringLiteral("2026-01-20 07:00:00"));
    // Moving the clock does not end the following: the same clock now answers with July's -4
    // instead of January's -5.
    manual->setNow(summer * 1000);
    EXPECT_EQ(Date::now().GMTOffset(), -4.0);
    EXPECT_EQ(Date::now().UnixSeconds(), double(summer));
    // A fixed offset ends the following for every moment, so winter and summer, an hour apart
    // before, now agree.
    manual->setOffsetSeconds(0);
    EXPECT_EQ(manual->localOffsetSecondsAt(winter), 0);
    EXPECT_EQ(manual->localOffsetSecondsAt(summer), 0);
}

TEST(Date, ConvertsToAndFromQDateTime) {
    const Date d = at(2025, 7, 4, 23, 15, 9, -4);
    const QDateTime qt = d.toQDateTime();
    EXPECT_EQ(qt.offsetFromUtc(), -4 * 3600);
    // 23:15:09 at -4 is four hours later in UTC, 03:15:09 on the 5th, so the day changes as well
    // as the hour.
    EXPECT_EQ(qt.toUTC(), QDateTime(QDate(2025, 7, 5), QTime(3, 15, 9), Qt::UTC));
    // The offset has to travel inside the QDateTime. Were the value brought back in UTC, it would
    // be the same moment but TotalSeconds would be 14,400 higher.
    const Date back = Date::fromQDateTime(qt);
    EXPECT_EQ(back.SQLDateTime(), d.SQLDateTime());
    EXPECT_EQ(back.GMTOffset(), -4);
    EXPECT_EQ(back.TotalSeconds(), d.TotalSeconds());
}

// Values read from outside (a damaged or hostile file) may be anything: the
// fields of one far out of range are those of the nearest end of the range,
// never undefined arithmetic, and setting a field on it stays defined too.
TEST(Date, FieldsOfValuesOutsideTheRangeAreHeldToIt) {
    const double max = Date::kMaxAbsTotalSeconds;
    // The texts of both ends come from the conversion itself, so the rows stay right if the limit
    // changes. Not a number has no nearest end and falls back to the zero date.
    const QString top = Date::fromTotalSeconds(max, 0).SQLDateTime();
    const QString bottom = Date::fromTotalSeconds(-max, 0).SQLDateTime();
    const struct {
        const char* name;
        double totalSeconds;
        bool sane;
        QString fields;
    } rows[] = {
        {"an ordinary moment", 3.9e9, true, Date::fromTotalSeconds(3.9e9, 0).SQLDateTime()},
        {"the top of the range", max, true, top},
        {"far beyond the top", 1e300, false, top},
        {"infinity", std::numeric_limits<double>::infinity(), false, top},
        {"far below the bottom", -1e300, false, bottom},
        {"minus infinity", -std::numeric_limits<double>::infinity(), false, bottom},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false, "1904-01-01 00:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Date::isSaneTotalSeconds(row.totalSeconds), row.sane);
        Date d = Date::fromTotalSeconds(row.totalSeconds, 0);
        EXPECT_EQ(d.SQLDateTime(), row.fields);
        // Counts before 1904 are negative, and the remainder of a negative number in C++ is not
        // positive, so a weekday taken from it must be brought back into 1 to 7.
        EXPECT_GE(d.DayOfWeek(), 1);
        EXPECT_LE(d.DayOfWeek(), 7);
        // Month 13 moves the value to the next January, which from the top of the range can lie
        // beyond it; rows at or above the top are therefore excused. Not a number compares false
        // with the limit, so that row is not excused.
        d.SetMonth(13);
        EXPECT_TRUE(Date::isSaneTotalSeconds(d.TotalSeconds()) || row.totalSeconds >= max)
            << "a field set on it gives a readable value again";
    }
    // If both ends gave the same text, the rows above could not tell one end from the other.
    EXPECT_NE(top, bottom);
}

// The system clock keeps the offset of the span between two transitions it
// last read; moments asked in a row across a daylight-saving change, and the
// same moments under another TZ, must each get their own zone's offset.
TEST(Date, SystemOffsetsFollowEachDaylightSavingChangeAndZone) {
    const auto utc = [](int mo, int d, int h, int s = 0) {
        return QDateTime(QDate(2025, mo, d), QTime(h, 0, s), Qt::UTC).toSecsSinceEpoch();
    };
    // Changes are given in UTC: Berlin's spring one at 01:00 is 02:00 at +1, New York's at 07:00
    // is 02:00 at -5.
    const struct {
        const char* tz;
        int winter, summer;
        qint64 spring, autumn;  // the moments the clocks change
    } zones[] = {
        {"Europe/Berlin", 3600, 7200, utc(3, 30, 1), utc(10, 26, 1)},
        {"America/New_York", -18000, -14400, utc(3, 9, 7), utc(11, 2, 6)},
    };
    // One clock serves both zones, so a span kept from Berlin would show as a wrong offset under
    // New York.
    ScopedClock system(std::make_shared<SystemClock>());
    for (const auto& z : zones) {
        SCOPED_TRACE(z.tz);
        const ScopedTZ zone(z.tz);
        // The order matters: the moments step over a change, then jump back and forth between
        // spans, so a stale span gives a wrong answer. The moment of a change already has the new
        // offset. In Berlin autumn - 3600 and autumn both read 02:00, yet the first is still
        // summer.
        const struct {
            qint64 at;
            int offset;
        } asked[] = {
            {z.spring - 86400 * 20, z.winter}, {z.spring - 1, z.winter},  {z.spring, z.summer},
            {z.spring + 1, z.summer},          {z.autumn - 1, z.summer},  {z.autumn, z.winter},
            {z.spring - 1, z.winter},          {z.autumn - 3600, z.summer}, {z.autumn + 86400 * 40, z.winter},
            {z.spring - 86400 * 20, z.winter},
        };
        for (const auto& a : asked) {
            SCOPED_TRACE(QDateTime::fromSecsSinceEpoch(a.at, Qt::UTC).toString(Qt::ISODate).toStdString());
            EXPECT_EQ(Clock::current()->localOffsetSecondsAt(a.at), a.offset);
        }
    }
}

// Each thread keeps what it last read of the zone and of the clock in use: a
// thread that has read offsets before must still see the next zone and the
// next clock installed, at its very next question.
TEST(Date, AThreadThatReadOffsetsBeforeSeesTheNextZoneAndClockAtOnce) {
    const qint64 winter = QDateTime(QDate(2026, 1, 20), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    QThread worker;
    QObject onWorker;
    // A call queued to this object runs in the event loop of the thread it lives in, which is how
    // the test asks its questions on the worker.
    onWorker.moveToThread(&worker);
    worker.start();
    const auto offsetThere = [&] {
        int offset = 0;
        // The blocking connection holds the caller until the answer is written to offset, so
        // capturing locals by reference is sound. Called from the worker itself it would deadlock.
        QMetaObject::invokeMethod(&onWorker, [&] { return Clock::localOffsetAt(winter); }, Qt::BlockingQueuedConnection,
                                  &offset);
        return offset;
    };
    ScopedClock system(std::make_shared<SystemClock>());
    {
        const ScopedTZ berlin("Europe/Berlin");
        EXPECT_EQ(offsetThere(), 3600);
        EXPECT_EQ(offsetThere(), 3600) << "read again from what the thread kept";
        {
            const ScopedTZ newYork("America/New_York");
            EXPECT_EQ(offsetThere(), -5 * 3600);
            {
                // Seven hours east belongs to neither zone, so this answer can come only from the
                // manual clock. As the scopes close, the questions after them expect New York and
                // then Berlin again.
                ScopedClock manual(std::make_shared<ManualClock>(winter * 1000, 7 * 3600));
                EXPECT_EQ(offsetThere(), 7 * 3600);
            }
            EXPECT_EQ(offsetThere(), -5 * 3600) << "the system clock back";
        }
        EXPECT_EQ(offsetThere(), 3600);
    }
    // Destroying a QThread that still runs ends the program, so it is stopped and waited for
    // first. The checks above are EXPECTs, which do not return early and skip this.
    worker.quit();
    worker.wait();
}

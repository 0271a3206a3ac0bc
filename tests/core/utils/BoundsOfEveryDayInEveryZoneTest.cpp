// The first and last moments of a day, a week and a month, for every moment
// of 2026 and for every first day of the week, in zones whose clocks change
// at 02:00 or 03:00, by half an hour, and at midnight itself (Santiago, Havana,
// Beirut: there a day may start at 01:00, or hold 23:00 twice). Each bound is
// worked out here from Qt's reading of the zone's rules alone: the first
// second whose local calendar day is the bound's day, and the last one before
// the next day's first.
#include "core/utils/UtilsDates.h"
#include "tests/support/InZone.h"

#include <rapidcheck/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <vector>

namespace {

QDate localDay(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::systemTimeZone()).date();
}

// The first second whose local calendar day is `day` or later: the local day
// never goes back past a midnight, so the search is a plain bisection.
qint64 firstSecondOf(const QDate& day, qint64 near) {
    qint64 lo = near - 3 * 86400 * 31;
    qint64 hi = near + 3 * 86400 * 31;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (localDay(mid) >= day)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

QString wallClock(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::systemTimeZone()).toString("yyyy-MM-dd HH:mm:ss");
}

Date dateAt(qint64 secs) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(secs, QTimeZone::systemTimeZone());
    return Date::fromUnixSeconds(double(secs), at.offsetFromUtc() / 3600.0);
}

// Sunday 1 ... Saturday 7, as the program numbers the days of the week.
int dayOfWeekFromSunday(const QDate& d) {
    return d.dayOfWeek() % 7 + 1;
}

}  // namespace

RC_GTEST_PROP(BoundsOfEveryDayInEveryZone, EachBoundIsTheFirstOrLastMomentOfItsDay, ()) {
    const char* zoneName = *rc::gen::element("Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                                             "America/Santiago", "America/Havana", "Asia/Beirut");
    const char* today = *rc::gen::element("2026-01-15 12:00:00 +00:00", "2026-07-15 12:00:00 +00:00");
    const int weekStart = *rc::gen::inRange(1, 8);
    InZone zone(zoneName, today);

    // Half the moments lie within a day of one of the zone's changes of 2026.
    std::vector<qint64> changes;
    const QTimeZone tz = QTimeZone::systemTimeZone();
    for (const QTimeZone::OffsetData& t :
         tz.transitions(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()),
                        QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone::utc())))
        changes.push_back(t.atUtc.toSecsSinceEpoch());
    RC_PRE(!changes.empty());
    const qint64 change = *rc::gen::elementOf(changes);
    const qint64 secs = *rc::gen::oneOf(rc::gen::inRange<qint64>(1767225600, 1798761600),
                                        rc::gen::inRange<qint64>(change - 86400, change + 86400));
    const Date d = dateAt(secs);
    const QDate day = localDay(secs);

    const auto same = [](const Date& bound, qint64 expected) {
        RC_ASSERT(qint64(bound.UnixSeconds()) == expected);
        RC_ASSERT(bound.SQLDateTime().left(19) == wallClock(expected));
    };

    same(Utils::GetDayStart(d), firstSecondOf(day, secs));
    same(Utils::GetDayEnd(d), firstSecondOf(day.addDays(1), secs) - 1);

    const int since = (dayOfWeekFromSunday(day) - weekStart + 7) % 7;
    RC_ASSERT(Utils::GetDaysSinceWeekStart(d, weekStart) == since);
    const QDate weekFirst = day.addDays(-since);
    same(Utils::GetWeekStartDay(d, weekStart), firstSecondOf(weekFirst, secs));
    same(Utils::GetWeekEndDay(d, weekStart), firstSecondOf(weekFirst.addDays(7), secs) - 1);

    const QDate monthFirst(day.year(), day.month(), 1);
    same(Utils::GetMonthStartDay(d), firstSecondOf(monthFirst, secs));
    same(Utils::GetMonthEndDate(d), firstSecondOf(monthFirst.addMonths(1), secs) - 1);
}

// Days on which the clocks change at midnight, written out: a day that
// starts at 01:00, a day whose last hour is shown twice, and a week that
// starts on such a day.
TEST(BoundsOfEveryDayInEveryZone, DaysWhoseMidnightIsSkippedOrShownTwice) {
    struct Row {
        const char* zone;
        const char* at;  // a moment of the day, as a local text with its offset
        const char* bound;
        const char* expected;
    };
    const Row rows[] = {
        {"America/Santiago", "2026-09-06 10:00:00 -03:00", "day start", "2026-09-06 01:00:00"},
        {"America/Santiago", "2026-04-04 12:00:00 -03:00", "day end", "2026-04-04 23:59:59"},
        {"America/Santiago", "2026-04-05 10:00:00 -04:00", "day start", "2026-04-05 00:00:00"},
        {"America/Havana", "2026-03-08 12:00:00 -04:00", "day start", "2026-03-08 01:00:00"},
        {"America/Havana", "2026-03-11 12:00:00 -04:00", "week start", "2026-03-08 01:00:00"},
        {"Asia/Beirut", "2026-03-29 12:00:00 +03:00", "day start", "2026-03-29 01:00:00"},
        {"Asia/Beirut", "2026-10-24 12:00:00 +03:00", "day end", "2026-10-24 23:59:59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.at + " " + row.bound);
        InZone zone(row.zone, "2026-06-15 12:00:00 +00:00");
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(row.at).replace(10, 1, 'T').remove(' '),
                                                   Qt::ISODate);
        const Date d = dateAt(at.toSecsSinceEpoch());
        const QString bound = QString::fromLatin1(row.bound);
        const Date b = bound == "day start" ? Utils::GetDayStart(d)
                       : bound == "day end" ? Utils::GetDayEnd(d)
                                            : Utils::GetWeekStartDay(d, 1);
        EXPECT_EQ(b.SQLDateTime().left(19), QString::fromLatin1(row.expected));
        // The bound is a moment the clock showed, on the day asked for.
        EXPECT_EQ(wallClock(qint64(b.UnixSeconds())), QString::fromLatin1(row.expected));
    }
}

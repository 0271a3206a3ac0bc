// A moment read from seconds since 1970 (a phone's or a server's date) shows
// the wall clock the local zone showed then, and goes back to the same
// seconds, also in the hour the clocks repeat and on a day of the other
// season than today's.
#include "core/utils/UtilsDates.h"
#include "platform/Date.h"
#include "tests/support/InZone.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace {

// Qt's reading of the zone's rules, as the independent reader.
QString localWallClock(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::systemTimeZone()).toString("yyyy-MM-dd HH:mm:ss");
}
QString gmtWallClock(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()).toString("yyyy-MM-dd HH:mm:ss");
}

}  // namespace

// C33: worked out by hand in Berlin, today in winter: a summer moment at noon
// on its own clock, and the two passes of 02:30 on the autumn night.
TEST(MomentsThroughSecondsSince1970, WorkedOutByHand) {
    InZone zone("Europe/Berlin", "2026-01-15 12:00:00 +01:00");
    struct Row {
        quint64 secs;
        const char* wall;
        const char* gmt;
    };
    const Row rows[] = {
        {1782900000, "2026-07-01 12:00:00", "2026-07-01 10:00:00"},
        {1792888200, "2026-10-25 02:30:00", "2026-10-25 00:30:00"},  // first 02:30, +02:00
        {1792891800, "2026-10-25 02:30:00", "2026-10-25 01:30:00"},  // second 02:30, +01:00
        {1774744200, "2026-03-29 01:30:00", "2026-03-29 00:30:00"},  // just before the skipped hour
        {1774746000, "2026-03-29 03:00:00", "2026-03-29 01:00:00"},  // its first minute after
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.secs);
        const Date d = Utils::GetDateFromUnixTime(row.secs);
        EXPECT_EQ(d.SQLDateTime(), row.wall);
        EXPECT_EQ(Utils::SQLDateTimeAsGMT(d), row.gmt);
        EXPECT_EQ(Utils::GetUnixTimeFromDate(d), row.secs);
    }
}

// C33: for every moment from 1970 to 2100, in zones with clock changes of an
// hour and of half an hour, whatever today's season.
RC_GTEST_PROP(MomentsThroughSecondsSince1970, EveryMomentShowsItsOwnClockAndComesBack, ()) {
    const char* zoneName = *rc::gen::element("Europe/Berlin", "America/New_York", "Australia/Lord_Howe");
    const char* today = *rc::gen::element("2026-01-15 12:00:00 +00:00", "2026-07-15 12:00:00 +00:00");
    // Half the moments fall within a day of a clock change of 2026.
    const qint64 nearChange = *rc::gen::element<qint64>(1774746000, 1792890000, 1772953200, 1793512800,
                                                        1775314800, 1791041400);
    const qint64 secs = *rc::gen::oneOf(rc::gen::inRange<qint64>(0, 4102444800),
                                        rc::gen::inRange<qint64>(nearChange - 86400, nearChange + 86400));
    InZone zone(zoneName, today);
    const Date d = Utils::GetDateFromUnixTime(quint64(secs));
    RC_ASSERT(d.SQLDateTime() == localWallClock(secs));
    RC_ASSERT(Utils::SQLDateTimeAsGMT(d) == gmtWallClock(secs));
    RC_ASSERT(Utils::GetUnixTimeFromDate(d) == quint64(secs));
}

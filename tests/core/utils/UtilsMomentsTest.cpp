// Times of day as the moments meant, in three zones: Berlin and New York
// with their one-hour changes and Lord Howe with its half-hour one, around
// midnight, in the hour the clocks go back (both passes) and in the one they
// skip. Expected moments are written out as local texts with their offset.
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsMoments.h"
#include "platform/Clock.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <optional>

namespace {

// The offsets in the tables are +01:00 and in summer +02:00 for Berlin, -05:00 and -04:00 for New
// York, +10:30 and +11:00 for Lord Howe. The half hour catches code that takes every change to be
// one hour.
const char* const kBerlin = "Europe/Berlin";
const char* const kNewYork = "America/New_York";
const char* const kLordHowe = "Australia/Lord_Howe";

QString text(const char* s) {
    return QString::fromLatin1(s);
}

TEST(UtilsMoments, TheMomentsAWallClockTimeNames) {
    struct Row {
        const char* zone;
        const char* wall;  // fields read, offset ignored
        // Earliest first. A time in the repeated hour has two moments: in Berlin 02:30 +02:00 is
        // 00:30 UTC and 02:30 +01:00 is 01:30 UTC. A skipped time has one, the first minute after
        // the gap with the seconds kept: 02:30:15 becomes 03:00:15, and Lord Howe's 02:10 becomes
        // 02:30. The end of the gap, 02:30 there, is itself not skipped, and 03:00 in Berlin's
        // autumn is past the repeat.
        QStringList moments;
        bool skipped;
    };
    const Row rows[] = {
        {kBerlin, "2026-06-10 12:00:00 +00:00", {"2026-06-10 12:00:00 +02:00"}, false},
        {kBerlin, "2026-10-25 02:30:00 +00:00", {"2026-10-25 02:30:00 +02:00", "2026-10-25 02:30:00 +01:00"}, false},
        {kBerlin, "2026-10-25 03:00:00 +00:00", {"2026-10-25 03:00:00 +01:00"}, false},
        {kBerlin, "2026-03-29 02:30:15 +00:00", {"2026-03-29 03:00:15 +02:00"}, true},
        {kNewYork, "2026-11-01 01:30:00 +00:00", {"2026-11-01 01:30:00 -04:00", "2026-11-01 01:30:00 -05:00"}, false},
        {kNewYork, "2026-03-08 02:05:00 +00:00", {"2026-03-08 03:00:00 -04:00"}, true},
        {kLordHowe, "2026-04-05 01:45:00 +00:00", {"2026-04-05 01:45:00 +11:00", "2026-04-05 01:45:00 +10:30"}, false},
        {kLordHowe, "2026-10-04 02:10:00 +00:00", {"2026-10-04 02:30:00 +11:00"}, true},
        {kLordHowe, "2026-10-04 02:30:00 +00:00", {"2026-10-04 02:30:00 +11:00"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.wall);
        // Zone and present moment hold for the rest of the row. January lies far from the changes
        // tested, so the offsets must come from the date asked about.
        InZone zone(row.zone, "2026-01-15 12:00:00 +00:00");
        const Date wall = localDate(text(row.wall));
        QStringList got;
        bool skipped = false;
        for (const Utils::MomentMeant& m : Utils::MomentsShowing(wall)) {
            got << localText(m.moment);
            skipped = skipped || m.skipped;
        }
        // Comparing whole lists checks the count and the order of the passes too.
        EXPECT_EQ(got, row.moments);
        EXPECT_EQ(skipped, row.skipped);
    }
}

TEST(UtilsMoments, AStartTypedNearNow) {
    struct Row {
        const char* name;
        const char* zone;
        const char* now;
        // The second is handed in with the typed hour and minute and kept in the result: 0:05 at
        // 00:10:37 gives 00:05:37.
        int hour, minute, second;
        const char* expected;
        bool skipped;
    };
    // The rows follow one rule: the answer is the latest moment showing the typed time that is not
    // after now, with now itself allowed (14:07:30 at 14:07:30). At 12:00 a typed 12:30 is
    // therefore yesterday's. In Berlin's second pass, now 02:10 +01:00 is 01:10 UTC: 2:05 falls at
    // 00:05 and 01:05 UTC and takes the second, while 2:50 falls at 00:50 and 01:50 UTC and goes
    // back to the first.
    const Row rows[] = {
        {"23:50 at 00:20 is last night's", kBerlin, "2026-06-10 00:20:00 +02:00", 23, 50, 0,
         "2026-06-09 23:50:00 +02:00", false},
        {"0:05 at 00:10 is today's", kBerlin, "2026-06-10 00:10:37 +02:00", 0, 5, 37, "2026-06-10 00:05:37 +02:00",
         false},
        {"23:40 at 23:55", kNewYork, "2026-06-10 23:55:00 -04:00", 23, 40, 0, "2026-06-10 23:40:00 -04:00", false},
        {"a morning time at noon", kBerlin, "2026-06-10 12:00:00 +02:00", 1, 0, 0, "2026-06-10 01:00:00 +02:00",
         false},
        // A start is never ahead of now, however near: a time still to come
        // today is yesterday's.
        {"half an hour ahead is yesterday's", kBerlin, "2026-06-10 12:00:00 +02:00", 12, 30, 0,
         "2026-06-09 12:30:00 +02:00", false},
        {"an evening time at noon is last evening's", kBerlin, "2026-06-10 12:00:00 +02:00", 20, 0, 0,
         "2026-06-09 20:00:00 +02:00", false},
        {"one minute ahead is yesterday's", kBerlin, "2026-12-15 14:07:00 +01:00", 14, 8, 0,
         "2026-12-14 14:08:00 +01:00", false},
        {"the present minute is now's", kBerlin, "2026-12-15 14:07:30 +01:00", 14, 7, 30,
         "2026-12-15 14:07:30 +01:00", false},
        // More than 12 hours back is still today's, never tomorrow's.
        {"midnight at 14:07 is today's", kBerlin, "2026-12-15 14:07:00 +01:00", 0, 0, 0,
         "2026-12-15 00:00:00 +01:00", false},
        {"2:03 at 14:07 is today's", kBerlin, "2026-12-15 14:07:00 +01:00", 2, 3, 0, "2026-12-15 02:03:00 +01:00",
         false},
        {"23:45 at 23:30 on New Year's Day is the 31st's", kNewYork, "2027-01-01 23:30:00 -05:00", 23, 45, 0,
         "2026-12-31 23:45:00 -05:00", false},
        {"autumn, second pass: 2:50 is the first pass's", kBerlin, "2026-10-25 02:10:00 +01:00", 2, 50, 0,
         "2026-10-25 02:50:00 +02:00", false},
        {"autumn, second pass: 2:05 is the second pass's", kBerlin, "2026-10-25 02:10:00 +01:00", 2, 5, 0,
         "2026-10-25 02:05:00 +01:00", false},
        {"autumn, first pass: 2:05", kBerlin, "2026-10-25 02:10:00 +02:00", 2, 5, 0, "2026-10-25 02:05:00 +02:00",
         false},
        {"spring: 1:50 before the change", kBerlin, "2026-03-29 03:10:00 +02:00", 1, 50, 0,
         "2026-03-29 01:50:00 +01:00", false},
        {"spring: 2:30 was skipped", kBerlin, "2026-03-29 03:10:00 +02:00", 2, 30, 0, "2026-03-29 03:00:00 +02:00",
         true},
        {"New York, second pass", kNewYork, "2026-11-01 01:10:00 -05:00", 1, 40, 0, "2026-11-01 01:40:00 -04:00",
         false},
        {"Lord Howe, second pass", kLordHowe, "2026-04-05 01:40:00 +10:30", 1, 50, 0, "2026-04-05 01:50:00 +11:00",
         false},
        {"Lord Howe, skipped half hour", kLordHowe, "2026-10-04 03:10:00 +11:00", 2, 15, 0,
         "2026-10-04 02:30:00 +11:00", true},
        {"Lord Howe, last night", kLordHowe, "2026-06-10 00:20:00 +10:30", 23, 50, 0, "2026-06-09 23:50:00 +10:30",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The offset in row.now says which pass the clock is in: 02:10 +02:00 and 02:10 +01:00 are
        // an hour apart, and the same typed 2:05 gives a different moment in each.
        InZone zone(row.zone, row.now);
        const Utils::MomentMeant m = Utils::StartMeant(row.hour, row.minute, row.second, Date::now());
        EXPECT_EQ(localText(m.moment), text(row.expected));
        EXPECT_EQ(m.skipped, row.skipped);
    }
}

TEST(UtilsMoments, AnEndBetweenTheStartAndNow) {
    struct Row {
        const char* name;
        const char* zone;
        const char* from;
        const char* now;
        int hour, minute, second;
        const char* expected;  // null: none
        bool skipped;
    };
    // An end is the latest moment showing the typed time between from and now, both included; with
    // none, there is no answer. In the first autumn row the span runs from 23:30 to 01:40 UTC and
    // 2:20 falls at 00:20 and 01:20 UTC, so the later wins. With now at 01:10 UTC only 00:20 is
    // left. Typed 9:00 falls before 23:30 on the first day and after 00:20 on the second, so it
    // gets nothing.
    const Row rows[] = {
        {"across midnight", kBerlin, "2026-06-09 23:30:00 +02:00", "2026-06-10 00:20:00 +02:00", 23, 55, 0,
         "2026-06-09 23:55:00 +02:00", false},
        {"still to come", kBerlin, "2026-06-09 23:30:00 +02:00", "2026-06-10 00:20:00 +02:00", 0, 25, 0, nullptr,
         false},
        {"before the start", kBerlin, "2026-06-09 23:30:00 +02:00", "2026-06-10 00:20:00 +02:00", 9, 0, 0, nullptr,
         false},
        {"the start itself", kBerlin, "2026-06-10 09:05:42 +02:00", "2026-06-10 10:30:00 +02:00", 9, 5, 42,
         "2026-06-10 09:05:42 +02:00", false},
        {"autumn: the later pass of two in the span", kBerlin, "2026-10-25 01:30:00 +02:00",
         "2026-10-25 02:40:00 +01:00", 2, 20, 0, "2026-10-25 02:20:00 +01:00", false},
        {"autumn: the second pass still to come", kBerlin, "2026-10-25 01:30:00 +02:00",
         "2026-10-25 02:10:00 +01:00", 2, 20, 0, "2026-10-25 02:20:00 +02:00", false},
        {"spring: skipped, the first minute after", kBerlin, "2026-03-29 01:30:12 +01:00",
         "2026-03-29 03:10:00 +02:00", 2, 30, 12, "2026-03-29 03:00:12 +02:00", true},
        {"Lord Howe: the later pass", kLordHowe, "2026-04-05 01:35:00 +11:00", "2026-04-05 01:40:00 +10:30", 1, 38,
         0, "2026-04-05 01:38:00 +10:30", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InZone zone(row.zone, row.now);
        const std::optional<Utils::MomentMeant> m =
            Utils::EndMeant(row.hour, row.minute, row.second, localDate(text(row.from)), Date::now());
        if (!row.expected) {
            // The message reads m only when the expectation fails, which is when m holds a value.
            EXPECT_FALSE(m) << localText(m->moment).toStdString();
            continue;
        }
        ASSERT_TRUE(m);
        EXPECT_EQ(localText(m->moment), text(row.expected));
        EXPECT_EQ(m->skipped, row.skipped);
    }
}

TEST(UtilsMoments, ATypedRange) {
    struct Row {
        const char* name;
        const char* zone;
        const char* now;
        // Only the fields of the two wall texts count; their +00:00 is no offset of the zone.
        const char* startWall;
        const char* endWall;
        // A start already known as a moment; it settles which pass is meant where the fields alone
        // cannot.
        const char* startAsIs;  // or null
        const char* start;
        const char* end;
        bool skipped;
    };
    // Passes are paired so that the range is shortest: 1:30 to 2:05 lasts 35 minutes to the first
    // pass and 95 to the second, and 2:30 to 3:30 lasts 60 minutes from the second pass against
    // 120 from the first. From 2:20 to 2:40 either pass gives 20 minutes; at 02:10 +01:00 the
    // second is still to come, so the first is taken. At 03:00 +01:00 both are past, and the given
    // start keeps the second.
    const Row rows[] = {
        {"over the skipped hour", kBerlin, "2026-03-29 12:00:00 +02:00", "2026-03-29 01:00:00 +00:00",
         "2026-03-29 04:00:00 +00:00", nullptr, "2026-03-29 01:00:00 +01:00", "2026-03-29 04:00:00 +02:00", false},
        {"into the repeated hour: the pass that lasts least", kBerlin, "2026-10-25 02:10:00 +02:00",
         "2026-10-25 01:30:00 +00:00", "2026-10-25 02:05:00 +00:00", nullptr, "2026-10-25 01:30:00 +02:00",
         "2026-10-25 02:05:00 +02:00", false},
        {"out of the repeated hour: from its second pass", kBerlin, "2026-10-25 12:00:00 +01:00",
         "2026-10-25 02:30:00 +00:00", "2026-10-25 03:30:00 +00:00", nullptr, "2026-10-25 02:30:00 +01:00",
         "2026-10-25 03:30:00 +01:00", false},
        {"within the repeated hour: the pass gone by", kBerlin, "2026-10-25 02:10:00 +01:00",
         "2026-10-25 02:20:00 +00:00", "2026-10-25 02:40:00 +00:00", nullptr, "2026-10-25 02:20:00 +02:00",
         "2026-10-25 02:40:00 +02:00", false},
        {"within the repeated hour: a start kept as it was", kBerlin, "2026-10-25 03:00:00 +01:00",
         "2026-10-25 02:20:00 +00:00", "2026-10-25 02:40:00 +00:00", "2026-10-25 02:20:00 +01:00",
         "2026-10-25 02:20:00 +01:00", "2026-10-25 02:40:00 +01:00", false},
        {"Lord Howe: a start in the skipped half hour", kLordHowe, "2026-10-04 12:00:00 +11:00",
         "2026-10-04 02:10:00 +00:00", "2026-10-04 03:00:00 +00:00", nullptr, "2026-10-04 02:30:00 +11:00",
         "2026-10-04 03:00:00 +11:00", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InZone zone(row.zone, row.now);
        // Left empty for rows without a known start, so RangeMeant has to choose the pass itself.
        std::optional<Date> asIs;
        if (row.startAsIs)
            asIs = localDate(text(row.startAsIs));
        const auto [start, end] =
            Utils::RangeMeant(localDate(text(row.startWall)), localDate(text(row.endWall)), Date::now(), asIs);
        EXPECT_EQ(localText(start.moment), text(row.start));
        EXPECT_EQ(localText(end.moment), text(row.end));
        EXPECT_EQ(start.skipped || end.skipped, row.skipped);
    }
}

TEST(UtilsMoments, ElapsedTimeAndTheOffsetOfEachMoment) {
    struct Row {
        const char* name;
        const char* zone;
        const char* from;
        double seconds;
        const char* expected;
    };
    // Seconds are added to the moment, and the result is shown with the offset in force there.
    // 01:00 +01:00 plus 7200 is 02:00 UTC, so Berlin shows 04:00, not 03:00; 02:50 +02:00 plus
    // 1200 is 01:10 UTC, shown as 02:10 +01:00. The last row starts at an offset that is not
    // Berlin's then, and keeps it.
    const Row rows[] = {
        {"over the skipped hour", kBerlin, "2026-03-29 01:00:00 +01:00", 7200, "2026-03-29 04:00:00 +02:00"},
        {"into the second pass", kBerlin, "2026-10-25 02:50:00 +02:00", 1200, "2026-10-25 02:10:00 +01:00"},
        {"back into the first pass", kBerlin, "2026-10-25 02:10:00 +01:00", -1200, "2026-10-25 02:50:00 +02:00"},
        {"Lord Howe's half hour", kLordHowe, "2026-10-04 01:50:00 +10:30", 1200, "2026-10-04 02:40:00 +11:00"},
        {"a date at another offset keeps it", kBerlin, "2026-03-29 01:00:00 +00:00", 7200,
         "2026-03-29 03:00:00 +00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With the clock in January Berlin's present offset is +01:00, so a result at +02:00 shows
        // that the offset comes from the moment reached.
        InZone zone(row.zone, "2026-01-15 12:00:00 +00:00");
        EXPECT_EQ(localText(Utils::ElapsedFrom(localDate(text(row.from)), row.seconds)), text(row.expected));
    }
}

// A date on the local clock in the repeated hour is read as the pass its
// offset names, by the conversions that sync and the calendar use.
TEST(UtilsMoments, BothPassesOfTheRepeatedHourConvertAsTheyStand) {
    // One now on either side of the change, with offsets +02:00 and +01:00: the conversions must
    // go by the date's own offset, whichever is in force at present.
    for (const char* now : {"2026-10-24 12:00:00 +02:00", "2026-10-26 12:00:00 +01:00"}) {
        SCOPED_TRACE(now);
        InZone zone(kBerlin, now);
        // 02:10 +02:00 is 00:10 UTC and 02:10 +01:00 is 01:10 UTC, so the two results lie 3600
        // seconds apart.
        EXPECT_EQ(Utils::GetUnixTimeFromDate(localDate(text("2026-10-25 02:10:00 +02:00"))),
                  quint64(localTextMs(text("2026-10-25 00:10:00 +00:00")) / 1000));
        EXPECT_EQ(Utils::GetUnixTimeFromDate(localDate(text("2026-10-25 02:10:00 +01:00"))),
                  quint64(localTextMs(text("2026-10-25 01:10:00 +00:00")) / 1000));
        // Under the second now the present offset is +01:00, and applying it would turn this into
        // 01:10; the first pass must stay as written.
        EXPECT_EQ(localText(Utils::OnLocalClock(localDate(text("2026-10-25 02:10:00 +02:00")))),
                  text("2026-10-25 02:10:00 +02:00"));
    }
}

}  // namespace

// The day, the week, the "Recent" range and a typed time of day, taken with
// the clock standing at the moments where a date is most easily put on the
// wrong day or at the wrong offset (both passes of the repeated hour, just
// after the skipped one, the year's turn, 29 February), in each zone of the
// clock matrix, with the expected days worked out by hand.
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "platform/Date.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// What a person expects on the local day of each edge: the week with Sunday
// weeks and with Monday weeks, and the Recent range (the month and the three
// before it).
struct DayExpected {
    const char* sundayWeek[2];
    const char* mondayWeek[2];
    const char* recent[2];
};

const QHash<QString, DayExpected>& expectedDays() {
    static const QHash<QString, DayExpected> days = {
        {"2026-10-25", {{"2026-10-25", "2026-10-31"}, {"2026-10-19", "2026-10-25"}, {"2026-07-01", "2026-10-31"}}},
        {"2026-03-29", {{"2026-03-29", "2026-04-04"}, {"2026-03-23", "2026-03-29"}, {"2025-12-01", "2026-03-31"}}},
        {"2026-03-30", {{"2026-03-29", "2026-04-04"}, {"2026-03-30", "2026-04-05"}, {"2025-12-01", "2026-03-31"}}},
        {"2026-12-31", {{"2026-12-27", "2027-01-02"}, {"2026-12-28", "2027-01-03"}, {"2026-09-01", "2026-12-31"}}},
        {"2027-01-01", {{"2026-12-27", "2027-01-02"}, {"2026-12-28", "2027-01-03"}, {"2026-10-01", "2027-01-31"}}},
        {"2028-02-29", {{"2028-02-27", "2028-03-04"}, {"2028-02-28", "2028-03-05"}, {"2027-11-01", "2028-02-29"}}},
        {"2026-11-01", {{"2026-11-01", "2026-11-07"}, {"2026-10-26", "2026-11-01"}, {"2026-08-01", "2026-11-30"}}},
        {"2026-03-08", {{"2026-03-08", "2026-03-14"}, {"2026-03-02", "2026-03-08"}, {"2025-12-01", "2026-03-31"}}},
        {"2026-03-09", {{"2026-03-08", "2026-03-14"}, {"2026-03-09", "2026-03-15"}, {"2025-12-01", "2026-03-31"}}},
        {"2026-04-05", {{"2026-04-05", "2026-04-11"}, {"2026-03-30", "2026-04-05"}, {"2026-01-01", "2026-04-30"}}},
        {"2026-10-04", {{"2026-10-04", "2026-10-10"}, {"2026-09-28", "2026-10-04"}, {"2026-07-01", "2026-10-31"}}},
        {"2026-10-05", {{"2026-10-04", "2026-10-10"}, {"2026-10-05", "2026-10-11"}, {"2026-07-01", "2026-10-31"}}},
    };
    return days;
}

// "Mar 29" for "2026-03-29": the short month name and the day, as the week
// label writes them.
QString labelDay(const QString& sqlDate) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "June",
                                   "July", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = QDate::fromString(sqlDate, Qt::ISODate);
    return QString::fromLatin1(months[d.month() - 1]) + " " + QString::number(d.day());
}

struct Edge {
    QByteArray zone;
    ClockEdge edge;
};

QList<Edge> allEdges() {
    QList<Edge> edges;
    for (const QByteArray& zone : ClockMatrixZones())
        for (const ClockEdge& edge : ClockEdgesOf(zone))
            edges.append({zone, edge});
    return edges;
}

}  // namespace

// C14: the week of the moment, with either first day, holds the moment, has
// the days a person counts, and labelled with its own bounds it is a whole
// week, not a partial one; the day holds the moment and is "Today", the day
// before is "Yesterday".
TEST(DaysAndWeeksAtTheClockEdges, TheWeekAndTheDayHoldTheMoment) {
    for (const Edge& e : allEdges()) {
        InZone zone(e.zone.constData(), e.edge.at);
        const Date now = Date::now();
        const QString today = now.SQLDate();
        SCOPED_TRACE(e.zone.toStdString() + " / " + e.edge.name + " / " + today.toStdString());
        ASSERT_TRUE(expectedDays().contains(today));
        const DayExpected& expected = expectedDays()[today];

        const Date dayStart = Utils::GetDayStart(now);
        const Date dayEnd = Utils::GetDayEnd(now);
        EXPECT_EQ(dayStart.SQLDateTime(), today + " 00:00:00");
        EXPECT_EQ(dayEnd.SQLDateTime(), today + " 23:59:59");
        EXPECT_LE(dayStart, now);
        EXPECT_LE(now, dayEnd);
        EXPECT_EQ(Utils::DayOfTheYear(now, true, true, true), "Today");
        Date yesterday = now;
        Utils::SubtractDays(yesterday, 1);
        EXPECT_EQ(Utils::DayOfTheYear(yesterday, true, true, true), "Yesterday");

        for (int weekStartDay : {1, 2}) {
            SCOPED_TRACE(weekStartDay == 1 ? "Sunday weeks" : "Monday weeks");
            const auto& week = weekStartDay == 1 ? expected.sundayWeek : expected.mondayWeek;
            const Date start = Utils::GetWeekStartDay(now, weekStartDay);
            const Date end = Utils::GetWeekEndDay(now, weekStartDay);
            EXPECT_EQ(start.SQLDateTime(), QString::fromLatin1(week[0]) + " 00:00:00");
            EXPECT_EQ(end.SQLDateTime(), QString::fromLatin1(week[1]) + " 23:59:59");
            EXPECT_LE(start, now);
            EXPECT_LE(now, end);
            const QString whole = labelDay(week[0]) + " - " + labelDay(week[1]);
            EXPECT_EQ(Utils::WeekofTheYear(now, start, end, weekStartDay), whole);
            EXPECT_EQ(Utils::WeekofTheYear(now, std::nullopt, std::nullopt, weekStartDay), whole);
            // A range that begins on the week's second day clips the label.
            Date second = start;
            second.SetDay(start.Day() + 1);
            const QString clipped = labelDay(second.SQLDate()) + " - " + labelDay(week[1]) + " (partial)";
            EXPECT_EQ(Utils::WeekofTheYear(now, Utils::GetDayStart(second), end, weekStartDay), clipped);
        }
    }
}

// C15: the Recent range is day 1 of the month three months back to the last
// day of the current month, whatever the moment of the day or the offset.
TEST(DaysAndWeeksAtTheClockEdges, TheRecentRangeCoversTheMonthAndTheThreeBefore) {
    for (const Edge& e : allEdges()) {
        InZone zone(e.zone.constData(), e.edge.at);
        const Date now = Date::now();
        SCOPED_TRACE(e.zone.toStdString() + " / " + e.edge.name);
        ASSERT_TRUE(expectedDays().contains(now.SQLDate()));
        const DayExpected& expected = expectedDays()[now.SQLDate()];
        const Date low = Utils::GetRecentLowDate();
        const Date high = Utils::GetRecentHighDate();
        EXPECT_EQ(low.SQLDateTime(), QString::fromLatin1(expected.recent[0]) + " 00:00:00");
        EXPECT_EQ(high.SQLDateTime(), QString::fromLatin1(expected.recent[1]) + " 23:59:59");
        EXPECT_LE(low, now);
        EXPECT_LE(now, high);
    }
}

// C13: a time of day typed at any of these moments lands on today's date,
// with the seconds of the moment of the call.
TEST(DaysAndWeeksAtTheClockEdges, ATypedTimeLandsOnToday) {
    ScopedLocale locale("de_DE");
    for (const Edge& e : allEdges()) {
        InZone zone(e.zone.constData(), e.edge.at);
        const Date now = Date::now();
        SCOPED_TRACE(e.zone.toStdString() + " / " + e.edge.name);
        for (const char* typed : {"0:10", "23:50", "12:00"}) {
            SCOPED_TRACE(typed);
            const std::optional<Date> parsed = Utils::ParseTime(QString::fromLatin1(typed));
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(parsed->SQLDate(), now.SQLDate());
            EXPECT_EQ(QString::asprintf("%d:%02d", parsed->Hour(), parsed->Minute()), QString::fromLatin1(typed));
            EXPECT_EQ(parsed->Second(), now.Second());
        }
    }
}

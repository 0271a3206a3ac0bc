// The date menu of a window's filter bar on the days whose weeks, months and
// years are awkward to count, and at every edge of the clock: each name
// chosen gives whole calendar days of the right dates and is the name the
// menu shows again afterwards.
#include "tests/ui/main/ViewWorld.h"

#include "settings/Preferences_o.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/ReportsContainer.h"

namespace {

// Picks names in the date menu of a whole window and reads two things back: the bounds the view
// then holds and the text on the menu's face. Each pass sets the clock, opens a window, makes its
// picks and deletes that window before the next pass opens its own. The first test compares exact
// ranges on chosen days, the second runs ten names at each clock edge of the zone, and the third
// fixes the zone to Berlin.
class DateMenuNamesEveryRange : public ViewWorld {
protected:
    // Looked up afresh on each call, because the tests delete the window and open another; a
    // pointer kept from an earlier pass would dangle. A window must be open before this, choose or
    // face is used.
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    void choose(const QString& name) { PopupChoices::pick(bar()->DatePop, name); }
    QString face() { return PopupChoices::face(bar()->DatePop); }
    // Puts both bounds in one text, so a single comparison covers them; a bound that is not set
    // reads "none".
    QString range() { return shown(view().LowDate) + QStringLiteral(" to ") + shown(view().HighDate); }
};

const char* const kNames[] = {"All Dates",  "Today",     "Yesterday",  "Recent",    "This Week",
                              "Last Week",  "This Month", "Last Month", "This Year", "Last Year"};

TEST_F(DateMenuNamesEveryRange, AwkwardDaysGiveTheirCalendarRanges) {
    struct Row {
        const char* id;
        QDate today;
        int weekStart;  // 1 Sunday, 2 Monday, 7 Saturday
        const char* name;
        QString expected;
    };
    // 31 December 2026 is a Thursday: a week from Monday starts three days back, on the 28th, and
    // one from Sunday four days back, on the 27th. "Recent" runs from the first day of the month
    // three months back to the end of the current month, so 31 May gives 1 February and 10 January
    // reaches back to 1 October of the year before.
    const Row rows[] = {
        {"A4 a week from Monday across the year's turn", QDate(2026, 12, 31), 2, "This Week",
         QStringLiteral("2026-12-28 00:00:00 to 2027-01-03 23:59:59")},
        {"A4 a week from Sunday across the year's turn", QDate(2026, 12, 31), 1, "This Week",
         QStringLiteral("2026-12-27 00:00:00 to 2027-01-02 23:59:59")},
        {"A4 last week from Monday, seen from the new year", QDate(2027, 1, 1), 2, "Last Week",
         QStringLiteral("2026-12-21 00:00:00 to 2026-12-27 23:59:59")},
        {"A5 last year seen from 29 February", QDate(2028, 2, 29), 1, "Last Year",
         QStringLiteral("2027-01-01 00:00:00 to 2027-12-31 23:59:59")},
        {"A5 this year on 29 February", QDate(2028, 2, 29), 1, "This Year",
         QStringLiteral("2028-01-01 00:00:00 to 2028-12-31 23:59:59")},
        {"A3 last month seen from 31 March 2027", QDate(2027, 3, 31), 1, "Last Month",
         QStringLiteral("2027-02-01 00:00:00 to 2027-02-28 23:59:59")},
        {"A6 recent seen from 10 January", QDate(2027, 1, 10), 1, "Recent",
         QStringLiteral("2026-10-01 00:00:00 to 2027-01-31 23:59:59")},
        {"A6 recent seen from 31 May", QDate(2026, 5, 31), 1, "Recent",
         QStringLiteral("2026-02-01 00:00:00 to 2026-05-31 23:59:59")},
        {"C3 a week from Monday seen from its Sunday", QDate(2026, 12, 20), 2, "This Week",
         QStringLiteral("2026-12-14 00:00:00 to 2026-12-20 23:59:59")},
        {"C3 a week from Monday seen from its Monday", QDate(2026, 12, 14), 2, "This Week",
         QStringLiteral("2026-12-14 00:00:00 to 2026-12-20 23:59:59")},
        {"C3 last week from Monday seen from a Sunday", QDate(2026, 12, 20), 2, "Last Week",
         QStringLiteral("2026-12-07 00:00:00 to 2026-12-13 23:59:59")},
        {"C3 a week from Saturday seen from its Friday", QDate(2026, 12, 18), 7, "This Week",
         QStringLiteral("2026-12-12 00:00:00 to 2026-12-18 23:59:59")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Set before the pick, since the week's bounds are counted from it.
        app->Prefs->WeekStartDay = row.weekStart;
        setNow(row.today.year(), row.today.month(), row.today.day(), 12, 0);
        open(5);
        choose(QString::fromLatin1(row.name));
        EXPECT_EQ(range(), row.expected);
        EXPECT_EQ(face(), QString::fromLatin1(row.name));
        delete window.data();
    }
}

// A7: at each edge of the run's zone, every name chosen covers whole days and
// comes back on the menu's face, never "Dates".
TEST_F(DateMenuNamesEveryRange, EveryNameIsShownAgainAtEachClockEdge) {
    const QList<ClockEdge> edges = ClockEdges();
    // An empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(edges.isEmpty()) << "no edges written out for the zone " << TestZone().constData();
    for (const ClockEdge& edge : edges) {
        SCOPED_TRACE(edge.name);
        clock->setNow(localTextMs(QString::fromLatin1(edge.at)));
        open(5);
        // The picks share one window, so each name has to replace the dates and the face left by
        // the one before.
        for (const char* name : kNames) {
            SCOPED_TRACE(name);
            choose(QString::fromLatin1(name));
            EXPECT_EQ(face(), QString::fromLatin1(name));
            if (QLatin1String(name) == QLatin1String("All Dates")) {
                EXPECT_EQ(range(), QStringLiteral("none to none"));
                continue;
            }
            ASSERT_TRUE(view().LowDate && view().HighDate) << range().toStdString();
            // The text has the form "2026-12-16 00:00:00": skipping ten characters of date and a
            // space leaves the eight of the time.
            EXPECT_EQ(view().LowDate->SQLDateTime().mid(11, 8), QStringLiteral("00:00:00")) << range().toStdString();
            EXPECT_EQ(view().HighDate->SQLDateTime().mid(11, 8), QStringLiteral("23:59:59")) << range().toStdString();
        }
        delete window.data();
    }
}

// A1, A7 in Berlin: "Yesterday" and "Today" just after the skipped hour and on
// the day of the repeated one.
TEST_F(DateMenuNamesEveryRange, TodayAndYesterdayAroundTheBerlinClockChanges) {
    ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* at;
        const char* name;
        QString expected;
    };
    // 29 March has 23 hours: 24 hours before 00:10 on the 30th is 23:10 on the 28th, so counting
    // back in hours would miss "Yesterday". The offset in each text tells the two passes of a
    // repeated hour apart: 02:30 +01:00 on 25 October is the second.
    const Row rows[] = {
        {"2026-03-30 00:10:00 +02:00", "Yesterday", QStringLiteral("2026-03-29 00:00:00 to 2026-03-29 23:59:59")},
        {"2026-03-29 03:10:00 +02:00", "Yesterday", QStringLiteral("2026-03-28 00:00:00 to 2026-03-28 23:59:59")},
        {"2026-10-26 00:10:00 +01:00", "Yesterday", QStringLiteral("2026-10-25 00:00:00 to 2026-10-25 23:59:59")},
        {"2026-10-25 23:55:00 +01:00", "Today", QStringLiteral("2026-10-25 00:00:00 to 2026-10-25 23:59:59")},
        {"2026-10-25 02:30:00 +01:00", "Yesterday", QStringLiteral("2026-10-24 00:00:00 to 2026-10-24 23:59:59")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        clock->setNow(localTextMs(QString::fromLatin1(row.at)));
        open(5);
        choose(QString::fromLatin1(row.name));
        EXPECT_EQ(range(), row.expected);
        EXPECT_EQ(face(), QString::fromLatin1(row.name));
        delete window.data();
    }
}

}  // namespace

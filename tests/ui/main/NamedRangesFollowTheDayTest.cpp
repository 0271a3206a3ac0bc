// A named date range ("Today", "This Week", "Recent" ...) is a promise to
// follow the calendar: chosen in the week after a clock change it counts
// calendar days, not spans of 24 hours, and a view the user named stays true
// to its name across the working day's turn, whether it was the view shown at
// that moment or one the user comes back to later.
#include "tests/ui/main/ViewWorld.h"

#include "settings/Preferences_o.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/ReportsContainer.h"

namespace {

class NamedRangesFollowTheDay : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    void choose(const QString& name) { PopupChoices::pick(bar()->DatePop, name); }
    QString face() { return PopupChoices::face(bar()->DatePop); }
    QString range() { return shown(view().LowDate) + QStringLiteral(" to ") + shown(view().HighDate); }
};

// A2, A3: in the weeks after a spring change the week and the day before are
// counted in calendar days; a span of 7 × 86,400 seconds back from 00:30
// lands on the evening of the day before and so in the week before.
TEST_F(NamedRangesFollowTheDay, WeeksAndDaysAfterTheSpringChangeAreCalendarDays) {
    struct Row {
        const char* id;
        const char* zone;
        QDate today;
        QTime at;
        int weekStart;  // 1 Sunday, 2 Monday
        const char* name;
        QString expected;
    };
    const Row rows[] = {
        {"A3 this week on the Saturday after, Sunday weeks", "Europe/Berlin", QDate(2026, 4, 4), QTime(0, 30), 1,
         "This Week", QStringLiteral("2026-03-29 00:00:00 to 2026-04-04 23:59:59")},
        {"A3 last week on the Sunday after, Sunday weeks", "Europe/Berlin", QDate(2026, 4, 5), QTime(0, 30), 1,
         "Last Week", QStringLiteral("2026-03-29 00:00:00 to 2026-04-04 23:59:59")},
        {"A3 this week on the Sunday of the change, Monday weeks", "Europe/Berlin", QDate(2026, 4, 5), QTime(0, 30),
         2, "This Week", QStringLiteral("2026-03-30 00:00:00 to 2026-04-05 23:59:59")},
        {"A3 last week on the Monday after, Monday weeks", "Europe/Berlin", QDate(2026, 3, 30), QTime(0, 30), 2,
         "Last Week", QStringLiteral("2026-03-23 00:00:00 to 2026-03-29 23:59:59")},
        {"A2 yesterday in New York the night after its change", "America/New_York", QDate(2026, 3, 9), QTime(0, 30),
         1, "Yesterday", QStringLiteral("2026-03-08 00:00:00 to 2026-03-08 23:59:59")},
        {"A3 this week in New York on the Saturday after", "America/New_York", QDate(2026, 3, 14), QTime(0, 30), 1,
         "This Week", QStringLiteral("2026-03-08 00:00:00 to 2026-03-14 23:59:59")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ zone(row.zone);
        app->Prefs->WeekStartDay = row.weekStart;
        setNow(row.today.year(), row.today.month(), row.today.day(), row.at.hour(), row.at.minute());
        open(5);
        choose(QString::fromLatin1(row.name));
        EXPECT_EQ(range(), row.expected);
        EXPECT_EQ(face(), QString::fromLatin1(row.name));
        delete window.data();
    }
}

// B1, B2: the working day turns (at 04:00) while the window shows its
// TIMESHEET segment. The CLIENTS segment, named earlier and not shown at the
// turn, is selected again: it holds its name's range of the new day and the
// sessions of that range; the timesheet itself moved on at the turn.
TEST_F(NamedRangesFollowTheDay, AViewNamedEarlierHoldsItsNamesRangeWhenShownAgain) {
    struct Row {
        const char* id;
        const char* name;
        QString before;  // the range chosen on Wed 16 Dec 2026 10:30
        int64_t secondsBefore;
        QDateTime turn;  // the moment the window learns of the new day
        QString after;
        int64_t secondsAfter;
        QString timesheetAfter;  // the Recent range of the timesheet
    };
    const QString recentDecember = QStringLiteral("2026-09-01 00:00:00 to 2026-12-31 23:59:59");
    const QString recentJanuary = QStringLiteral("2026-10-01 00:00:00 to 2027-01-31 23:59:59");
    const Row rows[] = {
        {"B2 today", "Today", QStringLiteral("2026-12-16 00:00:00 to 2026-12-16 23:59:59"), 2 * 3600,
         QDateTime(QDate(2026, 12, 17), QTime(5, 0)), QStringLiteral("2026-12-17 00:00:00 to 2026-12-17 23:59:59"),
         3 * 3600, recentDecember},
        {"B2 this week", "This Week", QStringLiteral("2026-12-13 00:00:00 to 2026-12-19 23:59:59"), 9 * 3600,
         QDateTime(QDate(2026, 12, 20), QTime(5, 0)), QStringLiteral("2026-12-20 00:00:00 to 2026-12-26 23:59:59"),
         3600, recentDecember},
        {"B2 this month over the year's turn", "This Month",
         QStringLiteral("2026-12-01 00:00:00 to 2026-12-31 23:59:59"), 18 * 3600,
         QDateTime(QDate(2027, 1, 1), QTime(5, 0)), QStringLiteral("2027-01-01 00:00:00 to 2027-01-31 23:59:59"),
         5400, recentJanuary},
        {"B1 B2 recent over the year's turn", "Recent", recentDecember, 18 * 3600,
         QDateTime(QDate(2027, 1, 1), QTime(5, 0)), recentJanuary, 18 * 3600 + 5400, recentJanuary},
    };
    // Beside the world's 12 hours of 2, 9 and 15 December: 2 h today, 3 h
    // tomorrow, 1 h on Sunday 20 December and 1 h 30 on 1 January 2027.
    session(design, 2026, 12, 16, 9, 0, 2 * 3600);
    session(build, 2026, 12, 17, 4, 30, 3 * 3600);
    session(audit, 2026, 12, 20, 4, 10, 3600);
    session(internal, 2027, 1, 1, 4, 30, 5400);
    flush();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        setNow(2026, 12, 16, 10, 30);
        open(2);
        choose(QString::fromLatin1(row.name));
        ASSERT_EQ(range(), row.before);
        ASSERT_TRUE(showsSeconds(row.secondsBefore)) << described();
        select(1);
        settle();
        ASSERT_EQ(view().DisplayName, QStringLiteral("TIMESHEET"));

        setNow(row.turn.date().year(), row.turn.date().month(), row.turn.date().day(), row.turn.time().hour(),
               row.turn.time().minute());
        window->NewDay();
        settle();
        EXPECT_EQ(range(), row.timesheetAfter) << "the timesheet shown at the turn";

        select(2);
        settle();
        ASSERT_EQ(view().DisplayName, QStringLiteral("CLIENTS"));
        EXPECT_EQ(range(), row.after);
        EXPECT_EQ(face(), QString::fromLatin1(row.name));
        EXPECT_TRUE(showsSeconds(row.secondsAfter)) << described();
        delete window.data();
    }
}

// B1: the month turns while the CLIENTS segment is shown; the timesheet,
// selected afterwards, holds the new Recent range, lists the new month's
// session, and its filters count as cleared (a Recent range is the
// timesheet's unfiltered state), so the bar offers no "Clear Filters".
TEST_F(NamedRangesFollowTheDay, TheTimesheetNotShownAtTheMonthsTurnIsRecentAgain) {
    session(internal, 2027, 1, 1, 4, 30, 5400);
    flush();
    open(1);
    ASSERT_EQ(range(), QStringLiteral("2026-09-01 00:00:00 to 2026-12-31 23:59:59"));
    select(2);
    settle();
    setNow(2027, 1, 1, 5, 0);
    window->NewDay();
    settle();
    select(1);
    settle();
    EXPECT_EQ(range(), QStringLiteral("2026-10-01 00:00:00 to 2027-01-31 23:59:59"));
    EXPECT_EQ(face(), QStringLiteral("Recent"));
    EXPECT_FALSE(view().FiltersAreActive());
    EXPECT_TRUE(showsSeconds(12 * 3600 + 5400)) << described();
}

}  // namespace

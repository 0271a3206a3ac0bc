// A range chosen in the date menu on days whose first moment is not 00:00
// (Santiago's and Beirut's clocks skip their midnight), whose midnight comes
// at another offset than the day before (Lord Howe's half hour), and on the
// days where month and year arithmetic rolls over. The list must hold the
// sessions of exactly the calendar days the name promises, each session at
// the offset of its own day, and the menu must name the range again.
#include "tests/ui/main/ViewWorld.h"

#include "settings/Preferences_o.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/ReportsContainer.h"

#include <optional>

namespace {

class WeeksAndDaysWhoseFirstMomentIsNotMidnight : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    QString range() { return shown(view().LowDate) + QStringLiteral(" to ") + shown(view().HighDate); }
    void sessionAt(int y, int m, int d, int h, int min, int64_t seconds) {
        const Date start = Date::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime));
        internal->AddSession(start, seconds, QStringLiteral("at %1-%2-%3 %4:%5").arg(y).arg(m).arg(d).arg(h).arg(min),
                             nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                             false);
    }
    void dropOwnSessions() {
        for (const auto& s : internal->GetAllSessions())
            if (s->Comment().startsWith(QStringLiteral("at ")))
                s->Delete(false, nullptr, false, false);
        flush();
    }
};

struct At {
    int y, m, d, h, min;
    int64_t seconds;
};

// R8-01..R8-06 and R8-09: each row's sessions lie just inside and just
// outside the range; the world's 12 hours of 2, 9 and 15 December 2026 count
// only where the range takes in December 2026.
TEST_F(WeeksAndDaysWhoseFirstMomentIsNotMidnight, TheChosenRangeHoldsItsCalendarDaysAndIsNamedAgain) {
    struct Row {
        const char* name;
        const char* zone;
        QDate today;
        QTime now;
        int weekStart;
        const char* range;
        std::vector<At> sessions;
        const char* expected;
        int64_t seconds;
    };
    const Row rows[] = {
        {"R8-A Santiago, a week whose Sunday has no midnight", "America/Santiago", QDate(2026, 9, 9), QTime(10, 30), 1,
         "This Week",
         {{2026, 9, 5, 23, 30, 1800},   // Saturday before, -04
          {2026, 9, 6, 1, 10, 3600},    // the Sunday's first hour, -03
          {2026, 9, 12, 23, 0, 2400},   // the Saturday's last hour
          {2026, 9, 13, 1, 0, 600}},    // the next week
         "2026-09-06 01:00:00 to 2026-09-12 23:59:59", 6000},
        {"R8-B Santiago, last week from the Monday after", "America/Santiago", QDate(2026, 9, 14), QTime(0, 30), 1,
         "Last Week",
         {{2026, 9, 5, 23, 30, 1800}, {2026, 9, 6, 1, 10, 3600}, {2026, 9, 12, 23, 0, 2400}, {2026, 9, 13, 1, 0, 600}},
         "2026-09-06 01:00:00 to 2026-09-12 23:59:59", 6000},
        {"R8-C Beirut, yesterday was the day without midnight", "Asia/Beirut", QDate(2026, 3, 30), QTime(0, 20), 1,
         "Yesterday",
         {{2026, 3, 28, 23, 30, 1200}, {2026, 3, 29, 1, 5, 3600}, {2026, 3, 29, 23, 50, 300}, {2026, 3, 30, 0, 5, 600}},
         "2026-03-29 01:00:00 to 2026-03-29 23:59:59", 3900},
        {"R8-D Beirut, a week that starts where midnight is skipped", "Asia/Beirut", QDate(2026, 3, 31), QTime(12, 0), 1,
         "This Week",
         {{2026, 3, 28, 23, 30, 1200}, {2026, 3, 29, 1, 5, 3600}, {2026, 4, 4, 23, 0, 900}, {2026, 4, 5, 0, 10, 600}},
         "2026-03-29 01:00:00 to 2026-04-04 23:59:59", 4500},
        {"R8-E Lord Howe, yesterday after the half-hour forward", "Australia/Lord_Howe", QDate(2026, 10, 5),
         QTime(0, 10), 1, "Yesterday",
         {{2026, 10, 3, 23, 50, 300}, {2026, 10, 4, 0, 5, 1800}, {2026, 10, 4, 23, 30, 1200}, {2026, 10, 5, 0, 1, 300}},
         "2026-10-04 00:00:00 to 2026-10-04 23:59:59", 3000},
        {"R8-02 Berlin, yesterday was the 25-hour day", "Europe/Berlin", QDate(2026, 10, 26), QTime(23, 30), 1,
         "Yesterday",
         {{2026, 10, 24, 23, 50, 300}, {2026, 10, 25, 2, 30, 1800}, {2026, 10, 25, 23, 30, 1200},
          {2026, 10, 26, 0, 10, 600}},
         "2026-10-25 00:00:00 to 2026-10-25 23:59:59", 3000},
        {"R8-04 last week from the year's second day", "UTC", QDate(2027, 1, 2), QTime(10, 0), 1, "Last Week",
         {{2026, 12, 19, 23, 0, 600}, {2026, 12, 20, 0, 10, 900}, {2026, 12, 26, 23, 0, 1200},
          {2026, 12, 27, 0, 5, 300}},
         "2026-12-20 00:00:00 to 2026-12-26 23:59:59", 2100},
        {"R8-05 last month from 31 March, no leap year", "UTC", QDate(2027, 3, 31), QTime(15, 0), 1, "Last Month",
         {{2027, 1, 31, 23, 0, 600}, {2027, 2, 1, 0, 10, 900}, {2027, 2, 28, 23, 0, 1200}, {2027, 3, 1, 0, 5, 300}},
         "2027-02-01 00:00:00 to 2027-02-28 23:59:59", 2100},
        {"R8-06 recent reaches back over the year's turn", "UTC", QDate(2027, 2, 15), QTime(9, 0), 1, "Recent",
         {{2026, 10, 31, 23, 30, 1800}, {2027, 2, 28, 23, 0, 1800}, {2027, 3, 1, 0, 10, 600}},
         "2026-11-01 00:00:00 to 2027-02-28 23:59:59", 12 * 3600 + 1800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedTZ zone{QByteArray(row.zone)};
        clock->followSystemZone();
        app->Prefs->WeekStartDay = row.weekStart;
        setNow(row.today.year(), row.today.month(), row.today.day(), row.now.hour(), row.now.minute());
        for (const At& a : row.sessions)
            sessionAt(a.y, a.m, a.d, a.h, a.min, a.seconds);
        open(5);
        PopupChoices::pick(bar()->DatePop, QString::fromLatin1(row.range));
        settle();
        EXPECT_EQ(range(), QString::fromLatin1(row.expected));
        EXPECT_EQ(PopupChoices::face(bar()->DatePop), QString::fromLatin1(row.range)) << "the menu names it again";
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
        dropOwnSessions();
    }
}

}  // namespace

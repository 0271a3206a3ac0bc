// The date range of a view as the filter bar sets it, on the days a clock
// makes hard: the nights of the daylight-saving changes, the year's turn,
// the end of March, the leap day; a range saved in summer and read back in
// another zone; a typed last day before the first. The bounds are checked on
// the wall clock and by the sessions the list then shows, which are made at
// the offset their own day has.
#include "tests/ui/main/ViewWorld.h"

#include "settings/Preferences_o.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"

#include <QLineEdit>
#include <QTest>

namespace {

class DateRangesAcrossTheClock : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    // The user picks a named range in the date menu.
    void choose(const QString& name) { PopupChoices::pick(bar()->DatePop, name); }
    QString face() { return PopupChoices::face(bar()->DatePop); }
    QString range() { return shown(view().LowDate) + QStringLiteral(" to ") + shown(view().HighDate); }
    // A session at that wall-clock time of the run's zone, at the offset of
    // its own day.
    std::shared_ptr<Session> sessionAt(const std::shared_ptr<Project>& p, int y, int m, int d, int h, int min,
                                       int64_t seconds) {
        const Date start = Date::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime));
        return p->AddSession(start, seconds, QStringLiteral("at %1-%2-%3 %4:%5").arg(y).arg(m).arg(d).arg(h).arg(min),
                             nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                             false);
    }
    // The day as the calendar picker hands it to a date field.
    static Date day(int y, int m, int d) {
        return Date::fromQDateTime(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::LocalTime));
    }
};

// V20-16, V20-17: a named range on a night of the clock changes takes the
// sessions of its days, at their own offsets: bounds built at today's offset
// would take in or leave out an hour of the neighbouring day.
TEST_F(DateRangesAcrossTheClock, NamedRangesAcrossTheDaylightSavingNights) {
    ScopedTZ berlin("Europe/Berlin");
    struct At {
        int y, m, d, h, min;
        int64_t seconds;
    };
    struct Row {
        const char* name;
        QDate today;
        QTime now;
        std::vector<At> sessions;
        const char* range;
        QString expectedRange;
        int64_t seconds;
    };
    const Row rows[] = {
        {"V20-16 Yesterday after the spring change", QDate(2026, 3, 30), QTime(0, 30),
         {{2026, 3, 28, 23, 0, 1800},    // +1, the day before
          {2026, 3, 29, 0, 15, 1800},    // +1
          {2026, 3, 29, 23, 0, 1800}},   // +2
         "Yesterday", QStringLiteral("2026-03-29 00:00:00 to 2026-03-29 23:59:59"), 3600},
        {"V20-17 This Week across the autumn change", QDate(2026, 10, 28), QTime(10, 30),
         {{2026, 10, 24, 23, 30, 1200},  // +2, the week before
          {2026, 10, 25, 0, 30, 3600},   // +2
          {2026, 10, 31, 23, 30, 1200}}, // +1
         "This Week", QStringLiteral("2026-10-25 00:00:00 to 2026-10-31 23:59:59"), 4800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setNow(row.today.year(), row.today.month(), row.today.day(), row.now.hour(), row.now.minute());
        for (const At& a : row.sessions)
            sessionAt(internal, a.y, a.m, a.d, a.h, a.min, a.seconds);
        open(5);
        choose(QString::fromLatin1(row.range));
        EXPECT_EQ(range(), row.expectedRange);
        EXPECT_EQ(face(), QString::fromLatin1(row.range));
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
        for (const auto& s : internal->GetAllSessions())
            if (s->Comment().startsWith(QStringLiteral("at ")))
                s->Delete(false, nullptr, false, false);
        flush();
    }
}

// V20-18: the named ranges on the days whose arithmetic rolls over a month
// or a year; the menu names the range chosen again.
TEST_F(DateRangesAcrossTheClock, NamedRangesWhereMonthsAndYearsRollOver) {
    struct Row {
        QDate today;
        QTime now;
        const char* range;
        QString expected;
    };
    const Row rows[] = {
        {QDate(2027, 1, 1), QTime(0, 10), "Yesterday", QStringLiteral("2026-12-31 00:00:00 to 2026-12-31 23:59:59")},
        {QDate(2027, 1, 1), QTime(0, 10), "Last Week", QStringLiteral("2026-12-20 00:00:00 to 2026-12-26 23:59:59")},
        {QDate(2027, 1, 1), QTime(0, 10), "Last Month", QStringLiteral("2026-12-01 00:00:00 to 2026-12-31 23:59:59")},
        {QDate(2027, 1, 1), QTime(0, 10), "Recent", QStringLiteral("2026-10-01 00:00:00 to 2027-01-31 23:59:59")},
        {QDate(2027, 1, 1), QTime(0, 10), "Last Year", QStringLiteral("2026-01-01 00:00:00 to 2026-12-31 23:59:59")},
        {QDate(2026, 3, 31), QTime(15, 0), "Last Month", QStringLiteral("2026-02-01 00:00:00 to 2026-02-28 23:59:59")},
        {QDate(2026, 3, 31), QTime(15, 0), "Recent", QStringLiteral("2025-12-01 00:00:00 to 2026-03-31 23:59:59")},
        {QDate(2028, 3, 1), QTime(0, 10), "Yesterday", QStringLiteral("2028-02-29 00:00:00 to 2028-02-29 23:59:59")},
        {QDate(2028, 3, 1), QTime(0, 10), "Last Month", QStringLiteral("2028-02-01 00:00:00 to 2028-02-29 23:59:59")},
        {QDate(2028, 3, 1), QTime(0, 10), "This Week", QStringLiteral("2028-02-27 00:00:00 to 2028-03-04 23:59:59")},
        {QDate(2028, 3, 1), QTime(0, 10), "Recent", QStringLiteral("2027-12-01 00:00:00 to 2028-03-31 23:59:59")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 on %2").arg(QLatin1String(row.range), row.today.toString(Qt::ISODate)).toStdString());
        setNow(row.today.year(), row.today.month(), row.today.day(), row.now.hour(), row.now.minute());
        open(5);
        choose(QString::fromLatin1(row.range));
        EXPECT_EQ(range(), row.expected);
        EXPECT_EQ(face(), QString::fromLatin1(row.range)) << "the menu names the range chosen";
        delete window.data();
    }
}

// V20-19: a range picked by hand and saved in summer keeps its days when
// read back in the same zone and in another one.
TEST_F(DateRangesAcrossTheClock, AHandRangeKeepsItsDaysAcrossSeasonsAndZones) {
    ScopedTZ berlin("Europe/Berlin");
    setNow(2026, 7, 15, 12, 0);
    sessionAt(internal, 2025, 12, 31, 23, 30, 600);
    sessionAt(internal, 2026, 1, 1, 0, 30, 600);
    sessionAt(internal, 2026, 1, 31, 23, 30, 600);
    open(5);
    bar()->fromDate->SetDate(day(2026, 1, 1));
    bar()->toDate->SetDate(day(2026, 1, 31));
    settle();
    const QString january = QStringLiteral("2026-01-01 00:00:00 to 2026-01-31 23:59:59");
    EXPECT_EQ(range(), january);
    EXPECT_TRUE(showsSeconds(1200)) << described();
    window->close();
    settle();

    open(5);
    EXPECT_EQ(range(), january) << "read back in summer in the same zone";
    EXPECT_TRUE(showsSeconds(1200)) << described();
    delete window.data();

    ScopedTZ newYork("America/New_York");
    setNow(2026, 7, 15, 12, 0);
    open(5);
    EXPECT_EQ(range(), january) << "read back in another zone: the same wall-clock days";
}

// F21-14, F21-16, F21-17: a typed or picked bound and a chosen range reach
// the view, the fields, the menu's face, the list and the report range.
TEST_F(DateRangesAcrossTheClock, TypedAndChosenBoundsAgreeWithTheList) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // "Dec 5"
    sessionAt(internal, 2026, 11, 30, 23, 30, 1800);
    sessionAt(internal, 2026, 12, 1, 0, 10, 1800);
    open(5);

    // F21-16: a named range.
    choose(QStringLiteral("Last Month"));
    EXPECT_EQ(range(), QStringLiteral("2026-11-01 00:00:00 to 2026-11-30 23:59:59"));
    EXPECT_EQ(face(), QStringLiteral("Last Month"));
    EXPECT_EQ(bar()->fromDate->text(), QStringLiteral("Nov 1"));
    EXPECT_EQ(bar()->toDate->text(), QStringLiteral("Nov 30"));
    EXPECT_TRUE(showsSeconds(1800)) << described();

    // F21-14: a last day typed before the first day: one broadcast, both
    // bounds on that day.
    choose(QStringLiteral("This Week"));
    EXPECT_EQ(range(), QStringLiteral("2026-12-13 00:00:00 to 2026-12-19 23:59:59"));
    const int before = window->TheUIState()->DeliveredCount();
    bar()->toDate->setFocus();
    bar()->toDate->selectAll();
    QTest::keyClicks(bar()->toDate, QStringLiteral("Dec 5"));
    QTest::keyClick(bar()->toDate, Qt::Key_Return);
    settle();
    EXPECT_EQ(range(), QStringLiteral("2026-12-05 00:00:00 to 2026-12-05 23:59:59"));
    EXPECT_EQ(face(), QStringLiteral("Dates"));
    EXPECT_EQ(window->TheUIState()->DeliveredCount() - before, 1) << "the fields' echo ends at once";
    EXPECT_TRUE(showsSeconds(0)) << described();

    // F21-17: a picked first day is the report range's start.
    choose(QStringLiteral("All Dates"));
    app->Prefs->ReportWinDateStart.reset();
    bar()->fromDate->SetDate(day(2026, 12, 9));
    settle();
    EXPECT_EQ(shown(app->Prefs->ReportWinDateStart), QStringLiteral("2026-12-09 00:00:00"));
    EXPECT_EQ(range(), QStringLiteral("2026-12-09 00:00:00 to none"));
    EXPECT_TRUE(showsSeconds(8 * 3600)) << described();
}

// F21-15: a day picked on the autumn change takes all of that day's
// sessions, before and after the change, and none of its neighbours.
TEST_F(DateRangesAcrossTheClock, APickedDayOnTheAutumnChangeTakesItsWholeDay) {
    ScopedTZ berlin("Europe/Berlin");
    setNow(2026, 12, 16, 10, 30);
    sessionAt(internal, 2026, 10, 24, 23, 30, 600);   // +2, the day before
    sessionAt(internal, 2026, 10, 25, 0, 30, 1200);   // +2
    sessionAt(internal, 2026, 10, 25, 23, 30, 2400);  // +1
    sessionAt(internal, 2026, 10, 26, 0, 30, 300);    // +1, the day after
    open(5);
    bar()->fromDate->SetDate(day(2026, 10, 25));
    bar()->toDate->SetDate(day(2026, 10, 25));
    settle();
    EXPECT_EQ(range(), QStringLiteral("2026-10-25 00:00:00 to 2026-10-25 23:59:59"));
    EXPECT_TRUE(showsSeconds(3600)) << described();
}

}  // namespace

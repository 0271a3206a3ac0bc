// A first and last day picked in the filter bar's date fields, and "Today"
// chosen in its date menu, on days whose midnight the clocks change: the
// day's first hour skipped (Santiago in September, Havana in March) or its
// first or last hour coming twice (Havana in November, Santiago in April).
// The day takes every session of its own, at either offset, and none of its
// neighbours'; the fields' echo ends after one post.
#include "tests/ui/main/ViewWorld.h"

#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"


namespace {

class FilterBarDaysWhoseMidnightTheClocksChange : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    // A session of the project starting at that moment, given as UTC, seen
    // at its offset.
    static std::shared_ptr<Session> sessionAtUtc(const std::shared_ptr<Project>& p, const QDateTime& utc,
                                                 int64_t seconds) {
        const QDateTime local = utc.toLocalTime();
        return p->AddSession(Date::fromQDateTime(local), seconds, local.toString(Qt::ISODate), nullptr,
                                    Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                    false);
    }
    // The day as the calendar picker hands it to a date field.
    static Date day(const QDate& d) { return Date::fromQDateTime(QDateTime(d, QTime(12, 0), Qt::LocalTime)); }
    static QDateTime utc(int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    }
    // A project of its own for the row, with the row's four sessions; the
    // list is filtered to it.
    template <class Row>
    void openOn(const Row& e) {
        auto p = projectOf(QString::fromLatin1(e.name), nullptr);
        sessionAtUtc(p, e.before, 60);
        sessionAtUtc(p, e.first, 600);
        sessionAtUtc(p, e.second, 1200);
        sessionAtUtc(p, e.after, 300);
        flush();
        open(5);
        PopupChoices::tick(bar(), bar()->Popup2, {QString::fromLatin1(e.name)});
    }
};

struct Edge {
    const char* name;
    const char* zone;
    QDate day;
    // Sessions as UTC moments with their lengths: 60 s the day before,
    // 600 s and 1200 s on the day, 300 s the day after.
    QDateTime before, first, second, after;
    // The clock for "Today", as UTC, on the day.
    QDateTime now;
};

const Edge kEdges[] = {
    // 6 September: 00:00 -04 becomes 01:00 -03.
    {"Santiago, midnight skipped", "America/Santiago", QDate(2026, 9, 6),
     QDateTime(QDate(2026, 9, 6), QTime(3, 50), Qt::UTC),    // 5 Sep 23:50 -04
     QDateTime(QDate(2026, 9, 6), QTime(4, 10), Qt::UTC),    // 6 Sep 01:10 -03
     QDateTime(QDate(2026, 9, 7), QTime(2, 50), Qt::UTC),    // 6 Sep 23:50 -03
     QDateTime(QDate(2026, 9, 7), QTime(3, 10), Qt::UTC),    // 7 Sep 00:10 -03
     QDateTime(QDate(2026, 9, 6), QTime(4, 20), Qt::UTC)},   // 6 Sep 01:20 -03
    // 4 April: 23:59:59 -03 is followed by 23:00 -04.
    {"Santiago, last hour twice", "America/Santiago", QDate(2026, 4, 4),
     QDateTime(QDate(2026, 4, 4), QTime(2, 50), Qt::UTC),    // 3 Apr 23:50 -03
     QDateTime(QDate(2026, 4, 5), QTime(2, 30), Qt::UTC),    // 4 Apr 23:30 -03, first pass
     QDateTime(QDate(2026, 4, 5), QTime(3, 30), Qt::UTC),    // 4 Apr 23:30 -04, second pass
     QDateTime(QDate(2026, 4, 5), QTime(4, 10), Qt::UTC),    // 5 Apr 00:10 -04
     QDateTime(QDate(2026, 4, 5), QTime(3, 55), Qt::UTC)},   // 4 Apr 23:55 -04, second pass
    // 8 March: 00:00 CST becomes 01:00 CDT.
    {"Havana, midnight skipped", "America/Havana", QDate(2026, 3, 8),
     QDateTime(QDate(2026, 3, 8), QTime(4, 50), Qt::UTC),    // 7 Mar 23:50 CST
     QDateTime(QDate(2026, 3, 8), QTime(5, 10), Qt::UTC),    // 8 Mar 01:10 CDT
     QDateTime(QDate(2026, 3, 9), QTime(3, 50), Qt::UTC),    // 8 Mar 23:50 CDT
     QDateTime(QDate(2026, 3, 9), QTime(4, 10), Qt::UTC),    // 9 Mar 00:10 CDT
     QDateTime(QDate(2026, 3, 8), QTime(5, 15), Qt::UTC)},   // 8 Mar 01:15 CDT
    // 1 November: 00:59:59 CDT is followed by 00:00 CST.
    {"Havana, first hour twice", "America/Havana", QDate(2026, 11, 1),
     QDateTime(QDate(2026, 11, 1), QTime(3, 50), Qt::UTC),   // 31 Oct 23:50 CDT
     QDateTime(QDate(2026, 11, 1), QTime(4, 30), Qt::UTC),   // 1 Nov 00:30 CDT, first pass
     QDateTime(QDate(2026, 11, 1), QTime(5, 30), Qt::UTC),   // 1 Nov 00:30 CST, second pass
     QDateTime(QDate(2026, 11, 2), QTime(5, 10), Qt::UTC),   // 2 Nov 00:10 CST
     QDateTime(QDate(2026, 11, 1), QTime(5, 40), Qt::UTC)},  // 1 Nov 00:40 CST, second pass
};

// D9, D10: the day picked as first and last day.
TEST_F(FilterBarDaysWhoseMidnightTheClocksChange, APickedDayTakesItsOwnSessionsAtEitherOffset) {
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(e.name);
        ScopedTZ zone(e.zone);
        clock->setNow(utc(2026, 12, 16, 15, 0).toMSecsSinceEpoch());
        openOn(e);
        ASSERT_TRUE(showsSeconds(2160)) << described();

        const int posts = window->TheUIState()->DeliveredCount();
        bar()->fromDate->SetDate(day(e.day));
        settle();
        EXPECT_EQ(window->TheUIState()->DeliveredCount() - posts, 1) << "the first day's echo ends";
        bar()->toDate->SetDate(day(e.day));
        settle();
        EXPECT_EQ(window->TheUIState()->DeliveredCount() - posts, 2) << "the last day's echo ends";
        ASSERT_TRUE(view().LowDate && view().HighDate);
        EXPECT_EQ(view().LowDate->SQLDate().toStdString(), e.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(view().HighDate->SQLDateTime().toStdString(),
                  e.day.toString(Qt::ISODate).toStdString() + " 23:59:59");
        EXPECT_TRUE(showsSeconds(1800)) << described();
        delete window.data();
        clearViews();
    }
}

// D11: "Today" chosen with the clock on that day: the same sessions.
TEST_F(FilterBarDaysWhoseMidnightTheClocksChange, TodayTakesItsOwnSessionsAtEitherOffset) {
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(e.name);
        ScopedTZ zone(e.zone);
        clock->setNow(e.now.toMSecsSinceEpoch());
        openOn(e);
        const int posts = window->TheUIState()->DeliveredCount();
        PopupChoices::pick(bar()->DatePop, QStringLiteral("Today"));
        EXPECT_EQ(window->TheUIState()->DeliveredCount() - posts, 1) << "the fields' echo posts nothing more";
        EXPECT_EQ(PopupChoices::face(bar()->DatePop).toStdString(), "Today");
        EXPECT_TRUE(showsSeconds(1800)) << described();
        delete window.data();
        clearViews();
    }
}

}  // namespace

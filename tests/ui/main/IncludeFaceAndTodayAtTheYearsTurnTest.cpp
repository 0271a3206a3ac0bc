// Two things the filter bar tells the user at a glance: whether an "Include"
// option is on (the face right after the choice says what the view then
// holds, the same as after any later post), and which day "Today" is when the
// year turns in zones far from UTC (the day on the wall clock, with its own
// sessions and none of its neighbours').
#include "tests/ui/main/ViewWorld.h"

#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"

namespace {

class IncludeFaceAndTodayAtTheYearsTurn : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    static QString face(const ccCustomPopup* popup) { return PopupChoices::face(popup); }
    // The rows of the Include popup as it opens next: "text" or "text*" when
    // ticked.
    QStringList includeRows() {
        PopupChoices::open(bar(), bar()->Popup5);
        QStringList out;
        for (const auto& r : bar()->Popup5->PopUpValues)
            out << r->DisplayText + (r->Selected ? QStringLiteral("*") : QString());
        return out;
    }
};

// What the Include face says right after a choice, and after the next post
// of the view state: "Options..." only while an option is on.
TEST_F(IncludeFaceAndTodayAtTheYearsTurn, TheIncludeFaceSaysWhetherAnOptionIsOn) {
    auto travel = projectOf(QStringLiteral("Travel"), nullptr);
    expense(travel, 15, 40);
    flush();
    open(5);
    const QStringList plain = {"Sessions", "Expenses", "Hide empty", "Hide 'Done'", "Reverse Sort"};
    const struct {
        const char* name;
        QStringList ticked;
        const char* face;
        QStringList rows;  // when the popup opens next
        int64_t seconds;   // the list's hours
        int listed;        // sessions and expenses listed
    } rows[] = {
        // Both kinds ticked are both kinds shown: nothing is left out, so
        // the face has nothing to announce.
        {"sessions and expenses", {"Sessions", "Expenses"}, "Options", plain, 12 * 3600, 13},
        {"expenses only", {"Expenses"}, "Options...", {"Clear", "Sessions", "Expenses*", "Hide empty", "Hide 'Done'",
                                                       "Reverse Sort"}, 0, 1},
        {"nothing ticked", {}, "Options", plain, 12 * 3600, 13},
        {"hide empty", {"Hide empty"}, "Options...",
         {"Sessions", "Expenses", "Hide empty*", "Hide 'Done'", "Reverse Sort"}, 12 * 3600, 13},
        {"sessions, expenses and reverse sort", {"Sessions", "Expenses", "Reverse Sort"}, "Options...",
         {"Sessions", "Expenses", "Hide empty", "Hide 'Done'", "Reverse Sort*"}, 12 * 3600, 13},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PopupChoices::tick(bar(), bar()->Popup5, row.ticked);
        EXPECT_EQ(face(bar()->Popup5).toStdString(), row.face) << "right after the choice";
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(list()->GetActiveSessions().size(), size_t(row.listed)) << described();
        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(face(bar()->Popup5).toStdString(), row.face) << "after the next post";
        EXPECT_EQ(includeRows().join(QLatin1Char('|')).toStdString(), row.rows.join(QLatin1Char('|')).toStdString());
        PopupChoices::tick(bar(), bar()->Popup5, QStringList{});
    }
}

// "Today" chosen a few minutes either side of midnight on New Year's Eve, in
// zones whose offsets put UTC on another day: the wall clock's day.
TEST_F(IncludeFaceAndTodayAtTheYearsTurn, TodayIsTheWallClocksDayAsTheYearTurns) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* zone;
        QTime now;          // on the wall clock: 00:10 on 1 January 2027 or 23:55 on 31 December 2026
        const char* range;
        int64_t seconds;    // of that day's session: 600 on 31 December, 1200 on 1 January
    } rows[] = {
        {"Pacific/Auckland", QTime(0, 10), "2027-01-01 00:00:00 - 2027-01-01 23:59:59", 1200},
        {"Pacific/Kiritimati", QTime(0, 10), "2027-01-01 00:00:00 - 2027-01-01 23:59:59", 1200},
        {"Pacific/Pago_Pago", QTime(23, 55), "2026-12-31 00:00:00 - 2026-12-31 23:59:59", 600},
        {"Asia/Kathmandu", QTime(0, 10), "2027-01-01 00:00:00 - 2027-01-01 23:59:59", 1200},
        {"America/St_Johns", QTime(23, 55), "2026-12-31 00:00:00 - 2026-12-31 23:59:59", 600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.zone);
        ScopedTZ zone(row.zone);
        const QDate today = row.now.hour() == 0 ? QDate(2027, 1, 1) : QDate(2026, 12, 31);
        clock->setNow(QDateTime(today, row.now, Qt::LocalTime).toMSecsSinceEpoch());
        // Sessions on the wall clocks of the turn: 23:50 on the last day of
        // the year and 00:05 on the first, and one a day on either side.
        auto turn = projectOf(QStringLiteral("Turn %1").arg(QLatin1String(row.zone)), nullptr);
        const std::pair<QDateTime, int64_t> sessions[] = {
            {QDateTime(QDate(2026, 12, 30), QTime(23, 50), Qt::LocalTime), 60},
            {QDateTime(QDate(2026, 12, 31), QTime(23, 50), Qt::LocalTime), 600},
            {QDateTime(QDate(2027, 1, 1), QTime(0, 5), Qt::LocalTime), 1200},
            {QDateTime(QDate(2027, 1, 2), QTime(0, 5), Qt::LocalTime), 300},
        };
        for (const auto& [start, seconds] : sessions)
            turn->AddSession(Date::fromQDateTime(start), seconds, start.toString(Qt::ISODate), nullptr, Currency(),
                             Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        flush();
        open(5);
        PopupChoices::tick(bar(), bar()->Popup2, {turn->Name()});
        const int posts = window->TheUIState()->DeliveredCount();
        PopupChoices::pick(bar()->DatePop, QStringLiteral("Today"));
        EXPECT_EQ(window->TheUIState()->DeliveredCount() - posts, 1) << "the fields' echo posts nothing more";
        EXPECT_EQ((shown(view().LowDate) + QStringLiteral(" - ") + shown(view().HighDate)).toStdString(), row.range);
        // The fields name the wall clock's day as today, not as the day
        // before or after.
        EXPECT_EQ(bar()->fromDate->text().toStdString(), "Today");
        EXPECT_EQ(bar()->toDate->text().toStdString(), "Today");
        EXPECT_EQ(face(bar()->DatePop).toStdString(), "Today");
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
        clearViews();
    }
}

}  // namespace

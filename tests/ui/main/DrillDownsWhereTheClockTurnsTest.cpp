// A drill into a day, week or month row whose period holds a clock change:
// the back view covers the row's calendar days exactly, so it lists the
// row's sessions and totals what the row showed, not an hour's worth of the
// next day too.
#include "tests/ui/main/ViewWorld.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/ReportsContainer.h"

namespace {

class DrillDownsWhereTheClockTurns : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    QString range() { return shown(view().LowDate) + QStringLiteral(" to ") + shown(view().HighDate); }
    // A session at a local moment written with its offset.
    void sessionAt(const std::shared_ptr<Project>& p, const char* at, int64_t seconds) {
        p->AddSession(localDate(QString::fromLatin1(at)), seconds, QString::fromLatin1(at), nullptr, Currency(),
                      Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    }
    int rowLabelled(const QString& label) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).contains(label))
                return i;
        return -1;
    }
};

// D5: in Berlin, the spring change on Sunday 29 March 2026 (a day of 23 hours,
// its week Sunday 29 March to Saturday 4 April, its month March), the
// autumn change on Sunday 25 October (25 hours). Each row's period ends
// shortly before a session of the next period.
TEST_F(DrillDownsWhereTheClockTurns, TheBackViewHoldsTheRowsCalendarDaysOnly) {
    struct Row {
        const char* id;
        const char* level;  // the subtotal bar's name
        const char* label;  // part of the drilled row's label
        const char* rowTotal;  // the row's duration cell
        int64_t rowSeconds;
        QString range;
    };
    const Row rows[] = {
        {"the day of the spring change", "Day", "29 Mar", "1h 0m", 3600,
         QStringLiteral("2026-03-29 00:00:00 to 2026-03-29 23:59:59")},
        {"the week of the spring change", "Week", "Mar 29", "5h 50m", 21000,
         QStringLiteral("2026-03-29 00:00:00 to 2026-04-04 23:59:59")},
        {"the month of the spring change", "Month", "Mar", "3h 20m", 12000,
         QStringLiteral("2026-03-01 00:00:00 to 2026-03-31 23:59:59")},
        {"the day of the autumn change", "Day", "25 Oct", "40m", 2400,
         QStringLiteral("2026-10-25 00:00:00 to 2026-10-25 23:59:59")},
    };
    ScopedTZ berlin("Europe/Berlin");
    setNow(2026, 12, 16, 10, 30);
    sessionAt(design, "2026-03-29 10:00:00 +02:00", 1800);    // the change's Sunday
    sessionAt(design, "2026-03-29 23:30:00 +02:00", 1800);    // its last half hour
    sessionAt(build, "2026-03-30 00:30:00 +02:00", 7200);     // the Monday after
    sessionAt(build, "2026-03-31 22:00:00 +02:00", 1200);     // March's last evening
    sessionAt(audit, "2026-04-01 00:20:00 +02:00", 5400);     // April's first night
    sessionAt(audit, "2026-04-04 23:00:00 +02:00", 3600);     // the week's last hour
    sessionAt(internal, "2026-04-05 00:10:00 +02:00", 4800);  // the next week
    sessionAt(internal, "2026-10-25 23:20:00 +01:00", 2400);
    sessionAt(design, "2026-10-26 00:05:00 +01:00", 600);
    flush();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        open(5);
        PopupChoices::pick(bar()->DatePop, QStringLiteral("All Dates"));
        PopupChoices::pick(subtotals()->Popup1, QString::fromLatin1(row.level));
        PopupChoices::pick(subtotals()->Popup2, QStringLiteral("None"));
        settle();
        const int r = rowLabelled(QString::fromLatin1(row.label));
        ASSERT_GE(r, 0) << described();
        EXPECT_EQ(list()->Cell(r, 7), QString::fromLatin1(row.rowTotal)) << described();
        list()->ClickSubtotal(r);
        settle();
        ASSERT_TRUE(window->TheUIState()->IsShowingBackMode());
        EXPECT_EQ(range(), row.range);
        EXPECT_TRUE(showsSeconds(row.rowSeconds)) << described();
        delete window.data();
    }
}

}  // namespace

// The filter bar's date fields name a day near today by its relation to
// today ("Yesterday", "Today"). When the day turns while the window is open,
// the same days get the names of the new day: "Yesterday" left on the 15th
// after the 17th has begun would tell the user the range starts on the 16th.
// A day being typed when the day turns is left as typed.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class FilterBarDaysNamedAfterTheDayTurns : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    // The day as the calendar picker hands it to a date field.
    static Date day(int y, int m, int d) { return Date::fromQDateTime(QDateTime(QDate(y, m, d), QTime(12, 0))); }
    QString fields() { return bar()->fromDate->text() + QStringLiteral(" - ") + bar()->toDate->text(); }
    QString range() { return shown(view().LowDate) + QStringLiteral(" - ") + shown(view().HighDate); }
};

TEST_F(FilterBarDaysNamedAfterTheDayTurns, TheFieldsNameTheirDaysAfterTheNewDay) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    open(5);
    const struct {
        const char* name;
        std::function<void()> choose;  // on Wednesday 16 December, 10:30
        const char* before;
        int turnTo;                    // the day of December the clock turns to
        const char* after;
        const char* range;             // the view's range, unchanged by the turn
        const char* face;              // the date menu's, after the turn
    } rows[] = {
        {"picked days", [&] {
             bar()->fromDate->SetDate(day(2026, 12, 15));
             bar()->toDate->SetDate(day(2026, 12, 16));
         },
         "Yesterday - Today", 17, "Dec 15 - Yesterday", "2026-12-15 00:00:00 - 2026-12-16 23:59:59",
         "Dates"},
        {"today and the next day, two days on", [&] {
             bar()->fromDate->SetDate(day(2026, 12, 16));
             bar()->toDate->SetDate(day(2026, 12, 17));
         },
         "Today - Dec 17", 18, "Dec 16 - Yesterday", "2026-12-16 00:00:00 - 2026-12-17 23:59:59",
         "Dates"},
        // One day picked as both bounds: the range of that day, named
        // after the new day as well.
        {"one day", [&] {
             bar()->fromDate->SetDate(day(2026, 12, 16));
             bar()->toDate->SetDate(day(2026, 12, 16));
         },
         "Today - Today", 17, "Yesterday - Yesterday", "2026-12-16 00:00:00 - 2026-12-16 23:59:59", "Yesterday"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setNow(2026, 12, 16, 10, 30);
        PopupChoices::pick(bar()->DatePop, QStringLiteral("All Dates"));
        row.choose();
        settle();
        ASSERT_EQ(fields().toStdString(), row.before);
        setNow(2026, 12, row.turnTo, 0, 1);
        window->NewDay();
        settle();
        EXPECT_EQ(fields().toStdString(), row.after);
        EXPECT_EQ(range().toStdString(), row.range);
        EXPECT_EQ(PopupChoices::face(bar()->DatePop).toStdString(), row.face);
    }

    // Typing when the day turns: the typed text stays, and Return applies it.
    setNow(2026, 12, 16, 10, 30);
    bar()->fromDate->SetDate(day(2026, 12, 15));
    settle();
    bar()->fromDate->setFocus();
    bar()->fromDate->selectAll();
    QTest::keyClicks(bar()->fromDate, QStringLiteral("Dec 3"));
    setNow(2026, 12, 17, 0, 1);
    window->NewDay();
    settle();
    EXPECT_EQ(bar()->fromDate->text().toStdString(), "Dec 3");
    QTest::keyClick(bar()->fromDate, Qt::Key_Return);
    settle();
    EXPECT_EQ(shown(view().LowDate).toStdString(), "2026-12-03 00:00:00");
}

}  // namespace

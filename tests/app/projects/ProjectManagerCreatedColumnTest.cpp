// The Created column of the project manager over the year's turn, a leap day
// and the last minutes of a day: each row shows the day its project was made
// on the wall clock, and sorting by the column puts them in the order they
// were made, not in the order of their texts ("1/1/27" before "12/31/26").
#include "tests/app/projects/ProjectManagerFixture.h"


namespace {

using ProjectManagerCreatedColumn = ProjectManagerFixture;

// F1
TEST_F(ProjectManagerCreatedColumn, SortsByTheMomentEachProjectWasMade) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    make({"NewYear", "Leap", "Eve", "Feb"});
    named("NewYear")->Created = Date::fromFields(2027, 1, 1, 0, 10, 0, 0);
    named("Leap")->Created = Date::fromFields(2028, 2, 29, 10, 0, 0, 0);
    named("Eve")->Created = Date::fromFields(2026, 12, 31, 23, 30, 0, 0);
    named("Feb")->Created = Date::fromFields(2026, 2, 28, 12, 0, 0, 0);
    ProjectManager_w* w = manager();
    ManagerBox* list = w->ActiveBox;
    QStringList shownDays;
    for (int i = 0; i < list->RowCount(); ++i)
        shownDays << list->Row(i)->text(1) + " " + list->Row(i)->text(2);
    EXPECT_EQ(shownDays.join(", ").toStdString(), "NewYear 1/1/27, Leap 2/29/28, Eve 12/31/26, Feb 2/28/26");
    list->sortItems(2, Qt::AscendingOrder);
    EXPECT_EQ(rows(list).join(", ").toStdString(), "Feb, Eve, NewYear, Leap");
    list->sortItems(2, Qt::DescendingOrder);
    EXPECT_EQ(rows(list).join(", ").toStdString(), "Leap, NewYear, Eve, Feb");
    // OK keeps the order the sort made.
    w->OKBut->click();
    flush();
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(", ").toStdString(), "Leap, NewYear, Eve, Feb");
}

}  // namespace

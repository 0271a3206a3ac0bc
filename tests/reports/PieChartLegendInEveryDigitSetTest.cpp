// The legend beside the pie chart in locales with other digits and
// separators: a selected row lights its own slice, whatever row it stands
// in after a sort, and sorting by the time column orders the hours and
// minutes, "9:50" before "10:05".
#include "tests/reports/ChartFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

namespace {

class PieChartLegendInEveryDigitSet : public ChartFixture {};

const char* const kLocales[] = {"en_US", "de_DE", "fr_CH", "ar_EG", "mr_IN", "fa_IR"};

// E1: Small 0:30, Mid 9:50, Big 10:05 (slices 0, 1, 2, smallest first).
// The legend lists Big, Mid, Small; selecting its top row lights slice 2,
// its bottom row slice 0.
TEST_F(PieChartLegendInEveryDigitSet, E1_ASelectedRowLightsItsOwnSlice) {
    for (const char* name : kLocales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(QString::fromLatin1(name));
        countLocked(Graph::kProjects, {addOnTheDay(newProject("Mid"), 590 * 60), addOnTheDay(newProject("Big"), 605 * 60),
                                       addOnTheDay(newProject("Small"), 30 * 60)});
        ASSERT_EQ(chart->Names, (QStringList{"Small", "Mid", "Big"}));
        GraphLegend* l = host->legend;
        ASSERT_EQ(l->topLevelItemCount(), 3);
        const struct {
            int row;
            QList<bool> lit;
        } picks[] = {{0, {false, false, true}}, {2, {true, false, false}}, {1, {false, true, false}}};
        for (const auto& pick : picks) {
            l->clearSelection();
            l->topLevelItem(pick.row)->setSelected(true);
            EXPECT_EQ(chart->Highlight, pick.lit) << "row " << pick.row;
        }
    }
}

// E2: sorting by the time column, ascending: Small, Mid, Big; descending the
// reverse. Sorting by the share column orders them alike.
TEST_F(PieChartLegendInEveryDigitSet, E2_TheTimeAndShareColumnsSortByTheirValues) {
    for (const char* name : kLocales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(QString::fromLatin1(name));
        countLocked(Graph::kProjects, {addOnTheDay(newProject("Mid"), 590 * 60), addOnTheDay(newProject("Big"), 605 * 60),
                                       addOnTheDay(newProject("Small"), 30 * 60)});
        GraphLegend* l = host->legend;
        const auto order = [l] {
            QStringList names;
            for (int i = 0; i < l->topLevelItemCount(); ++i)
                names << l->topLevelItem(i)->text(0);
            return names;
        };
        for (int column : {1, 2}) {
            l->sortItems(column, Qt::AscendingOrder);
            EXPECT_EQ(order(), (QStringList{"Small", "Mid", "Big"})) << "column " << column;
            l->sortItems(column, Qt::DescendingOrder);
            EXPECT_EQ(order(), (QStringList{"Big", "Mid", "Small"})) << "column " << column;
        }
        // After the sort the rows still light their own slices.
        l->clearSelection();
        l->topLevelItem(0)->setSelected(true);
        EXPECT_EQ(chart->Highlight, (QList<bool>{false, false, true}));
    }
}

}  // namespace

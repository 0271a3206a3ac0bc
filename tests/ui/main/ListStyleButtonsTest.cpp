// The segment bar's three list-style buttons and its filter button, pushed
// in a real window: the view's flags, the timesheet's own subtotal levels,
// the rows the list then holds, and the underline under the style in use.
// The world's 12 sessions fall on 3 days in 4 projects.
#include "tests/ui/main/ViewWorld.h"

#include "ui/controls/Button.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"

namespace {

class ListStyleButtons : public ViewWorld {
protected:
    SegmentedLabel* bar() { return window->ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser")); }
    int sessionRows() {
        int n = 0;
        for (int i = 0; i < list()->RowCount(); ++i)
            if (!list()->IsRowASubtotal(i) && !list()->Cell(i, 7).isEmpty())  // not a spacer
                ++n;
        return n;
    }
    // Which button the underline lies under, by its left edge.
    QString underlined() {
        SegmentedLabel* s = bar();
        const int x = s->UnderLineForIcons->x();
        if (x == s->ViewSummary->x())
            return QStringLiteral("summary");
        if (x == s->ViewDetails->x())
            return QStringLiteral("details");
        if (x == s->ViewList->x())
            return QStringLiteral("list");
        return QStringLiteral("none");
    }
};

TEST_F(ListStyleButtons, EachStyleLaysTheListAndTheTimesheetsLevels) {
    struct Step {
        const char* button;
        bool subtotals, details;
        std::vector<int64_t> levels;
        int sessionRows;
        const char* underline;
    };
    struct Row {
        const char* name;
        int64_t segment;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"the timesheet: days, and days and projects without details",
         1,
         {{"summary", true, false, {4, 1}, 0, "summary"},
          {"details", true, true, {4}, 12, "details"},
          {"list", false, true, {4}, 12, "list"},
          {"summary", true, false, {4, 1}, 0, "summary"},
          {"summary", true, false, {4, 1}, 0, "summary"}}},
        {"the clients' segment keeps its client level",
         2,
         {{"list", false, true, {12}, 12, "list"},
          {"summary", true, false, {12}, 0, "summary"},
          {"details", true, true, {12}, 12, "details"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(row.segment);
        for (const Step& step : row.steps) {
            SCOPED_TRACE(step.button);
            const QString b = QString::fromLatin1(step.button);
            (b == QLatin1String("summary") ? bar()->ViewSummary : b == QLatin1String("details") ? bar()->ViewDetails
                                                                                                  : bar()->ViewList)
                ->Press();
            settle();
            EXPECT_EQ(view().ShowSubtotals, step.subtotals);
            EXPECT_EQ(view().ShowDetails(), step.details);
            EXPECT_EQ(view().ReportSubtotals, step.levels);
            EXPECT_TRUE(waitUntil([&] { return sessionRows() == step.sessionRows; }, 2000)) << described();
            EXPECT_EQ(total(), 12 * 3600) << "a style changes no total";
            EXPECT_EQ(underlined(), QString::fromLatin1(step.underline));
        }
        delete window.data();
    }
}

// Two pushes of the filter button show and hide the filter bar and leave the
// view as it was; what the list shows does not change.
TEST_F(ListStyleButtons, TheFilterButtonOpensAndClosesTheBarOnly) {
    open(2);
    auto* filterBar = window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter;
    const bool before = view().ShowFilters;
    ASSERT_FALSE(before);
    bar()->Filter->Press();
    settle();
    EXPECT_TRUE(view().ShowFilters);
    EXPECT_TRUE(waitUntil([&] { return filterBar->isVisible(); }, 2000));
    bar()->Filter->Press();
    settle();
    EXPECT_FALSE(view().ShowFilters);
    EXPECT_TRUE(waitUntil([&] { return !filterBar->isVisible(); }, 2000));
    EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
}

}  // namespace

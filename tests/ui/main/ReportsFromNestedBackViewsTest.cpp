// A report chosen while the window shows a drill-down of a drill-down: the
// report is made in the mode the user first drilled from, every back view is
// left on the way, and no "BACK" remains that would lead into a view of one
// project while the bar names the report.
#include "tests/ui/main/ViewWorld.h"

#include "ui/controls/SegmentText.h"
#include "ui/main/SegmentedLabel.h"

namespace {

class ReportsFromNestedBackViews : public ViewWorld {
protected:
    SegmentedLabel* bar() { return window->ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser")); }
    int subtotalRow(const QString& name) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == name)
                return i;
        return -1;
    }
    void drillInto(const QString& name) {
        const int row = subtotalRow(name);
        ASSERT_GE(row, 0) << "no row " << name.toStdString() << ": " << described();
        list()->ClickSubtotal(row);
        settle();
    }
};

// A5: the Projects mode on its CLIENTS segment, a client row, then a project
// row inside it; a summary by category and client from the Reports menu.
TEST_F(ReportsFromNestedBackViews, AReportLeavesEveryBackViewForTheModeDrilledFrom) {
    open(1);
    window->TheUIState()->SetMode(3, true);
    select(2);
    settle();
    ASSERT_TRUE(showsSeconds(12 * 3600)) << described();

    drillInto(QStringLiteral("Acme"));
    UIState& state = *window->TheUIState();
    ASSERT_EQ(state.Mode(), 12);
    ASSERT_EQ(state.GetCurrentState()->SegmentedLabelState(), 22);
    ASSERT_TRUE(showsSeconds(6 * 3600)) << "Acme's back view: " << described();
    drillInto(QStringLiteral("Design"));
    ASSERT_EQ(state.Mode(), 41);
    ASSERT_EQ(state.BackModeStates, (std::vector<int64_t>{3, 12}));
    ASSERT_TRUE(showsSeconds(3 * 3600)) << "Design's back view: " << described();
    ASSERT_FALSE(bar()->l4Back->isHidden());

    // As the Reports menu's summary by category and client does it.
    state.SetReport(3, 12, std::nullopt, std::nullopt, 1, true, true);
    state.Update(true);
    settle();
    EXPECT_EQ(state.Mode(), 3);
    EXPECT_FALSE(state.IsShowingBackMode());
    EXPECT_TRUE(state.BackModeStates.empty());
    EXPECT_EQ(state.GetCurrentState()->SegmentedLabelState(), 5);
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{3, 12}));
    EXPECT_TRUE(showsSeconds(12 * 3600)) << "the report holds every project: " << described();
    EXPECT_TRUE(bar()->l4Back->isHidden()) << "no way back from a report that is no back view";
    EXPECT_TRUE(bar()->l5->Pressed);

    // Nothing is left to go back to.
    state.LeaveBackMode(true);
    settle();
    EXPECT_EQ(state.Mode(), 3);
    EXPECT_EQ(state.GetCurrentState()->SegmentedLabelState(), 5);
    EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
}

}  // namespace

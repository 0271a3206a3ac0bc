// Drilling, in the main window, into a client row of a list narrowed to one
// category, and from that client's view into one of its projects: each view
// lists the hours of that category only, as the row clicked showed them.
#include "tests/ui/main/ViewWorld.h"

namespace {

class DrillDownsOfANarrowedList : public ViewWorld {
protected:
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

// G5, nested: Calls holds Design's session of 2 December and Build's of 9
// December; every other session is of another category.
TEST_F(DrillDownsOfANarrowedList, EachBackViewKeepsTheCategoryTheListShowed) {
    auto calls = newCategory(QStringLiteral("Calls"), Currency::fromUnits(80));
    auto other = newCategory(QStringLiteral("Layout"), Currency::fromUnits(50));
    for (const auto& s : app->SessionKeeper->GetAllSessions()) {
        const bool isCall = (s->myProject() == design && s->TheDate().Day() == 2) ||
                            (s->myProject() == build && s->TheDate().Day() == 9);
        s->SetTheCategory(isCall ? calls : other);
    }
    flush();
    open(1);
    window->TheUIState()->SetMode(3, true);
    select(2);
    settle();
    view().SetCategories({calls});
    window->TheUIState()->Update(true);
    settle();
    ASSERT_TRUE(showsSeconds(2 * 3600)) << described();

    drillInto(QStringLiteral("Acme"));
    UIState& state = *window->TheUIState();
    ASSERT_EQ(state.GetCurrentState()->SegmentedLabelState(), 22);
    EXPECT_TRUE(showsSeconds(2 * 3600)) << "Acme's back view: " << described();
    drillInto(QStringLiteral("Design"));
    EXPECT_EQ(state.BackModeStates.size(), 2u);
    EXPECT_TRUE(showsSeconds(3600)) << "Design's back view: " << described();

    // The way back returns to the narrowed list as it was.
    state.LeaveBackMode(true);
    settle();
    state.LeaveBackMode(true);
    settle();
    EXPECT_TRUE(showsSeconds(2 * 3600)) << described();
}

}  // namespace

// With the preference that shows only one's own hours, a timesheet narrowed
// to another team member (or widened to more than oneself) is a filter: the
// segment bar offers "Clear Filters", also in the next window, and clearing
// it brings back one's own hours. Figures by hand: the world's 12 hours are
// the current member's; Bob has 1:30 and Cy 0:45 of their own.
#include "tests/ui/main/ViewWorld.h"

#include "ui/controls/Button.h"
#include "ui/main/SegmentedLabel.h"

#include <QLabel>

namespace {

class AnotherMembersViewSaysItFilters : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        app->Prefs->ShowAllEmployeesInProjectWindow = false;
        me = app->EmployeeKeeper->GetCurrentEmployee();
        bob = cEmployee::makeLocal(QStringLiteral("Bob Stone"), QStringLiteral("BS"));
        cy = cEmployee::makeLocal(QStringLiteral("Cy Vance"), QStringLiteral("CV"));
        for (const auto& m : {bob, cy})
            app->EmployeeKeeper->AddEmployee(m);
        session(internal, 2026, 12, 10, 9, 0, 5400, nullptr, bob);
        session(audit, 2026, 12, 11, 9, 0, 2700, nullptr, cy);
        flush();
    }
    SegmentedLabel* bar() { return window->ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser")); }
    bool offersClearing() { return !bar()->ResetFilters->isHidden() && !bar()->lReset->isHidden(); }

    std::shared_ptr<cEmployee> me, bob, cy;
};

TEST_F(AnotherMembersViewSaysItFilters, ClearFiltersIsOfferedAndBringsBackOnesOwnHours) {
    ASSERT_TRUE(me);
    struct Row {
        const char* id;
        std::function<ViewData::EmployeeList()> chosen;
        int64_t seconds;
        bool offered;
    };
    const Row rows[] = {
        {"oneself, as the preference says", [&] { return ViewData::EmployeeList{me}; }, 12 * 3600, false},
        {"another member", [&] { return ViewData::EmployeeList{bob}; }, 5400, true},
        {"two others", [&] { return ViewData::EmployeeList{bob, cy}; }, 5400 + 2700, true},
        {"oneself and another", [&] { return ViewData::EmployeeList{me, bob}; }, 12 * 3600 + 5400, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        clearViews();
        open(1);
        ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
        ASSERT_FALSE(offersClearing());
        view().SetEmployees(row.chosen());
        window->TheUIState()->Update(true);
        settle();
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(view().FiltersAreActive(), row.offered);
        EXPECT_EQ(offersClearing(), row.offered) << "the list shows other hours than one's own and does not say so";

        window->close();
        settle();
        open(1);
        ASSERT_TRUE(showsSeconds(row.seconds)) << "read back: " << described();
        EXPECT_EQ(offersClearing(), row.offered) << "read back";

        if (row.offered) {
            bar()->ResetFilters->Press();
            settle();
            EXPECT_TRUE(showsSeconds(12 * 3600)) << "cleared: " << described();
            EXPECT_EQ(view().Employees(), ViewData::EmployeeList{me});
            EXPECT_FALSE(offersClearing());
        }
        delete window.data();
    }
}

}  // namespace

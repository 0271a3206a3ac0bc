// A filter the user left on the timesheet comes back in the next window as
// a filter the window admits to: the segment bar offers "Clear Filters", and
// clearing it shows every session again. Team members whose names differ only
// by a no-break space, or are written in other scripts, come back as the very
// members chosen. Totals are worked out by hand from the world's 12 hours.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/controls/Button.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"

#include <QLabel>

namespace {

class AReopenedFilterSaysItFilters : public ViewWorld {
protected:
    BottomMenus* filterBar() {
        return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter;
    }
    SegmentedLabel* bar() { return window->ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser")); }
    void reopen() {
        window->close();
        settle();
        open(1);
    }
    bool offersClearing() { return !bar()->ResetFilters->isHidden() && !bar()->lReset->isHidden(); }
};

// B10: each kind of filter, chosen in the filter bar and read back.
TEST_F(AReopenedFilterSaysItFilters, TheNextWindowOffersToClearIt) {
    struct Row {
        const char* id;
        std::function<ccCustomPopup*(BottomMenus*)> popup;
        QStringList ticked;
        int64_t seconds;
    };
    const Row rows[] = {
        {"B10 a client", [](BottomMenus* b) { return b->Popup1; }, {"Acme"}, 6 * 3600},
        {"B10 a project", [](BottomMenus* b) { return b->Popup2; }, {"Audit"}, 3 * 3600},
        {"B10 done sessions hidden", [](BottomMenus* b) { return b->Popup5; },
         {"Hide 'Done'"}, 11 * 3600},
    };
    for (const auto& s : build->GetAllSessions())
        if (s->TheDate().Day() == 9)
            s->SetTickedAndRepost(true);
    flush();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        clearViews();
        open(1);
        ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
        // The user opens the filter bar from the segment bar's filter button.
        bar()->Filter->Press();
        settle();
        ASSERT_TRUE(view().ShowFilters);
        PopupChoices::tick(filterBar(), row.popup(filterBar()), row.ticked);
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();
        ASSERT_TRUE(offersClearing()) << "as chosen";

        reopen();
        EXPECT_TRUE(showsSeconds(row.seconds)) << "read back: " << described();
        EXPECT_TRUE(view().FiltersAreActive());
        EXPECT_TRUE(offersClearing()) << "a filtered timesheet that does not say so";

        bar()->ResetFilters->Press();
        settle();
        EXPECT_TRUE(showsSeconds(12 * 3600)) << "cleared: " << described();
        EXPECT_FALSE(offersClearing());
        EXPECT_EQ(view().DateRangeString(), QStringLiteral("Recent"));
        EXPECT_EQ(shown(view().LowDate), QStringLiteral("2026-09-01 00:00:00"));
        EXPECT_EQ(shown(view().HighDate), QStringLiteral("2026-12-31 23:59:59"));
        delete window.data();
    }
}

// B2: a name with a no-break space beside one with a plain space, and two
// names of other scripts chosen together.
TEST_F(AReopenedFilterSaysItFilters, TeamMembersOfNearlyOneNameComeBackAsChosen) {
    auto plain = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto noBreak = cEmployee::makeLocal(QStringLiteral("Dana\u00a0Lee"), QStringLiteral("DN"));
    auto fox = cEmployee::makeLocal(QStringLiteral("Zo\u00eb \U0001F98A O'Neil & <b>Co</b>"), QStringLiteral("ZO"));
    auto hebrew = cEmployee::makeLocal(QStringLiteral("\u05d3\u05e0\u05d4 \u05db\u05d4\u05df"), QStringLiteral("DK"));
    for (const auto& m : {plain, noBreak, fox, hebrew})
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(m));
    session(internal, 2026, 12, 10, 9, 0, 5400, nullptr, plain);
    session(internal, 2026, 12, 10, 11, 0, 2700, nullptr, noBreak);
    session(audit, 2026, 12, 11, 9, 0, 1200, nullptr, fox);
    session(audit, 2026, 12, 11, 10, 0, 600, nullptr, hebrew);
    flush();

    struct Row {
        const char* id;
        ViewData::EmployeeList chosen;
        int64_t seconds;
    };
    const Row rows[] = {
        {"B2 the no-break space", {noBreak}, 2700},
        {"B2 the plain space", {plain}, 5400},
        {"B2 other scripts together", {fox, hebrew}, 1800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        clearViews();
        open(1);
        view().SetEmployees(row.chosen);
        window->TheUIState()->Update(true);
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();
        reopen();
        EXPECT_EQ(view().Employees(), row.chosen);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
    }
}

}  // namespace

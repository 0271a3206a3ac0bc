// "Hide Items Marked 'Done'" and "Hide Other Team Members", switched in the
// preferences while a window is open, reach every view the window shows from
// then on: also a mode the window opens for the first time afterwards, whose
// views come from the files an earlier window saved before the switch.
// The figures are worked out by hand from the world of ViewWorld.h (twelve
// sessions of 1:00 by the current member) and the sessions each row adds.
#include "tests/ui/main/ViewWorld.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

namespace {

class PreferenceSwitchesReachEveryMode : public ViewWorld {};

// H20-9/R2 (added after the first cases were run).
TEST_F(PreferenceSwitchesReachEveryMode, AModeFirstShownAfterTheSwitchFollowsIt) {
    auto other = cEmployee::makeLocal(QStringLiteral("Robin Roe"), QStringLiteral("RR"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(other));
    // Two hours marked done, three by another member: 17:00 in all.
    session(design, 2026, 12, 14, 9, 0, 2 * 3600, nullptr, nullptr, true);
    session(audit, 2026, 12, 14, 13, 0, 3 * 3600, nullptr, other);
    flush();
    struct Row {
        const char* what;
        std::function<void(UIState&)> switchIt;
        int64_t seconds;  // every mode but Reports, after the switch
    };
    const std::vector<Row> rows = {
        {"done sessions hidden",
         [this](UIState& s) {
             app->Prefs->ProjectWinHideInvoicedSessions = true;
             s.ResetShowComplete();
         },
         15 * 3600},
        {"other members hidden",
         [this](UIState& s) {
             app->Prefs->ShowAllEmployeesInProjectWindow = false;
             s.ResetShowShowAllEmployees();
         },
         14 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->Prefs->ProjectWinHideInvoicedSessions = false;
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        clearViews();
        // An earlier window saved its views with everything shown.
        open(1);
        ASSERT_TRUE(showsSeconds(17 * 3600)) << described();
        window->close();
        settle();

        open(1);
        ASSERT_TRUE(showsSeconds(17 * 3600)) << described();
        row.switchIt(*window->TheUIState());
        settle();
        EXPECT_TRUE(showsSeconds(row.seconds)) << "the timesheet: " << described();
        for (const int mode : {3, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode);
            window->TheUIState()->SetMode(mode, true);
            settle();
            EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        }
        window->close();
        settle();
    }
}

}  // namespace

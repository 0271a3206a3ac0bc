// The project team window on a member's copy: Bo (501) owns "Shared", and
// Ann, signed in here, may see and change its team. She may not take Bo off
// his own project's team, nor clear his rights there: OK refuses with a
// word, the window stays open, and nothing reaches the service or the rows.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QPushButton>

namespace {

class TheOwnersRowInAMembersTeamWindow : public TeamWindow {
public:
    void SetUp() override {
        TeamWindow::SetUp();
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                   "(501, 'Bo', 'Ek', 'bo@x.org', 501)");
    }
    void TearDown() override {
        window.reset();
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        shared.reset();
        TeamWindow::TearDown();
    }
    std::shared_ptr<Project> shared;
};

// B6 (added after reading the code): each of Bo's three boxes
// cleared by Ann.
TEST_F(TheOwnersRowInAMembersTeamWindow, TheOwnersPlaceAndRightsStay) {
    ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
        QStringLiteral("('P-shared', 'bo@x.org', 9, '1', '1', '5000'), "
                       "('P-shared', 'ann@example.org', 9, '1', '1', NULL)"),
        shared, QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
    const QStringList before{"ann@example.org|9|1|1|-", "bo@x.org|9|1|1|5000"};
    const struct {
        const char* id;
        int column;
    } cases[] = {
        {"Bo taken off", ccAddEditTeam::kMember},
        {"Bo's right to see the team cleared", ccAddEditTeam::kSeeTeam},
        {"Bo's right to see rates cleared", ccAddEditTeam::kSeeRates},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        open({shared});
        ASSERT_TRUE(team().UserAllowedToSeeOthers);
        ASSERT_TRUE(team().UserAllowedToSeeRates);
        const int bo = team().FindRow("bo@x.org");
        ASSERT_GE(bo, 0);
        ASSERT_FALSE(team().lbTeam_CellClick(bo, c.column));
        team().SetChecked(bo, c.column, false);
        dialogs.asked.clear();
        window->pbOk->click();
        flush();
        EXPECT_FALSE(window->Saved);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(lastAsked(), "bo@x.org owns Shared and keeps their place and rights on its team. Please tick "
                               "their boxes again.");
        EXPECT_TRUE(window->pbOk->isEnabled());
        EXPECT_TRUE(linkRequests().isEmpty());
        EXPECT_EQ(rows(shared), before);
        EXPECT_EQ(shared->Group_id(), 9);
    }
}

}  // namespace

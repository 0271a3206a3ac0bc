// The signed-in member listed twice on a project another member owns, her
// address in two letter cases with different rights: the project's rights,
// the team window's rate cells and its refusals follow the one later row.
#include "tests/windows/cloud/TeamWindowFixture.h"

namespace {

class OwnRightsListedTwice : public TeamWindow {};

TEST_F(OwnRightsListedTwice, TheLaterRowDecidesEverywhere) {
    const struct {
        const char* id;
        const char* first;   // see-rates of "Ann@example.org", written first
        const char* second;  // see-rates of "ann@example.org", written later
        bool seesRates;
    } cases[] = {
        {"c15 allowed, then not", "1", "0", false},
        {"c15b not, then allowed", "0", "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        peek->exec("DELETE FROM proj2emp");
        peek->exec("DELETE FROM project");
        std::shared_ptr<Project> shared;
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'Ann@example.org', 9, '1', '%1', NULL), "
                           "('P-shared', 'ann@example.org', 9, '1', '%2', NULL), "
                           "('P-shared', 'dana@x.test', 9, '1', '1', '5000')")
                .arg(QLatin1String(c.first), QLatin1String(c.second)),
            shared,
            QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
        const auto rights = dravik->GetProjectPermissions("P-shared");
        ASSERT_TRUE(rights);
        EXPECT_EQ(rights->seeRates, c.seesRates) << "the database's answer";
        EXPECT_EQ(shared->AllowedToSeeMoney, c.seesRates) << "the project";
        open({shared});
        EXPECT_EQ(team().UserAllowedToSeeRates, c.seesRates) << "the team window's right";
        const int dana = team().FindRow("dana@x.test");
        ASSERT_GE(dana, 0);
        EXPECT_EQ(team().Rate(dana).isEmpty(), !c.seesRates) << "her rate cell: " << team().Rate(dana).toStdString();
        window.reset();
    }
}

}  // namespace

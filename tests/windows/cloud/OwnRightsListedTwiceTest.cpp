// The signed-in member listed twice on a project another member owns, her
// address in two letter cases with different rights: the project's rights,
// the team window's rate cells and its refusals follow the one later row.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/employee/cEmployee.h"
#include "model/money/Currency.h"


namespace {

class OwnRightsListedTwice : public TeamWindow {
protected:
    // Bo's "Shared", listing Ann and Dana each twice: first the rows of
    // their addresses with a capital, then those in lower case.
    std::shared_ptr<Project> sharedListingBothTwice(const char* annFirstRates, const char* annLaterRates) {
        std::shared_ptr<Project> shared;
        downloadBosSharedProject(
            QStringLiteral("('P-shared', 'Ann@example.org', 9, '1', '%1', NULL), "
                           "('P-shared', 'Dana@x.test', 9, '1', '0', '5000'), "
                           "('P-shared', 'ann@example.org', 9, '1', '%2', NULL), "
                           "('P-shared', 'dana@x.test', 9, '0', '1', '7000')")
                .arg(QLatin1String(annFirstRates), QLatin1String(annLaterRates)),
            shared,
            QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate"));
        return shared;
    }
};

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

// c16: her later row lets her change who sees rates, and so does the save,
// which reads her rights again.
TEST_F(OwnRightsListedTwice, TheSaveReadsHerLaterRow) {
    const auto shared = sharedListingBothTwice("0", "1");
    ASSERT_TRUE(shared);
    open({shared});
    const int dana = team().FindRow("dana@x.test");
    ASSERT_GE(dana, 0);
    team().SetChecked(dana, ccAddEditTeam::kSeeRates, false);
    window->pbOk->click();
    EXPECT_TRUE(window->Saved) << lastAsked().toStdString();
    // One row for her, her later row's see-team box, the box she cleared.
    EXPECT_EQ(rowsWithoutGroup(shared).join(' ').toLower().toStdString(),
              "ann@example.org|1|1|- dana@x.test|0|0|7000");
}

// c18: a member who may not see rates changes Dana's see-team box: the
// save leaves one row for Dana, with the rate of her later row (70) that
// the project bills her by, not her earlier row's 50.
TEST_F(OwnRightsListedTwice, ASaveWithoutRatesKeepsHerLaterRate) {
    const auto shared = sharedListingBothTwice("1", "0");
    ASSERT_TRUE(shared);
    open({shared});
    const int dana = team().FindRow("dana@x.test");
    ASSERT_GE(dana, 0);
    team().SetChecked(dana, ccAddEditTeam::kSeeTeam, true);
    window->pbOk->click();
    EXPECT_TRUE(window->Saved) << lastAsked().toStdString();
    EXPECT_EQ(rowsWithoutGroup(shared).join(' ').toLower().toStdString(),
              "ann@example.org|1|0|- dana@x.test|1|1|7000");
}

// c19: Dana's later row holds no rate, her earlier one 50: a row added
// without a rate clears none, so the project bills her 50 and the team
// window shows 50 (which its save then writes to her row).
TEST_F(OwnRightsListedTwice, HerLaterRowWithoutARate) {
    std::shared_ptr<Project> shared;
    ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
        QStringLiteral("('P-shared', 'ann@example.org', 9, '1', '1', NULL), "
                       "('P-shared', 'Dana@x.test', 9, '1', '1', '5000'), "
                       "('P-shared', 'dana@x.test', 9, '1', '1', NULL)"),
        shared, QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
    auto dana = std::make_shared<cEmployee>();
    dana->Email = QStringLiteral("dana@x.test");
    EXPECT_EQ(shared->GetEmployeeRate(dana).toCentsRounded(), 5000);
    open({shared});
    const int row = team().FindRow("dana@x.test");
    ASSERT_GE(row, 0);
    EXPECT_EQ(team().Rate(row).toStdString(), "$50");
}

// c17: copying the team of that project takes Dana's later row: her rate
// 70 and the see-rates box, not the earlier row's 50 and no box.
TEST_F(OwnRightsListedTwice, ACopiedTeamTakesTheLaterRow) {
    const auto shared = sharedListingBothTwice("1", "1");
    ASSERT_TRUE(shared);
    const auto mine = newProject("Mine");
    open({mine});
    team().pmCopyTeam_Open();
    const int from = team().CopyRowProjects.indexOf(shared);
    ASSERT_GE(from, 0);
    team().pmCopyTeam_Change(from);
    const int dana = team().FindRow("dana@x.test");
    ASSERT_GE(dana, 0) << listRows().join(' ').toStdString();
    EXPECT_TRUE(team().Checked(dana, ccAddEditTeam::kSeeRates)) << listRows().join(' ').toStdString();
    EXPECT_FALSE(team().Checked(dana, ccAddEditTeam::kSeeTeam)) << listRows().join(' ').toStdString();
    EXPECT_TRUE(team().Rate(dana).contains("70")) << team().Rate(dana).toStdString();
}

}  // namespace

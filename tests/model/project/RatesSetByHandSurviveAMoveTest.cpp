// A session moved or copied to a project whose rules give its member another
// rate (a member's own rate in one project and not in the other) takes the
// new project's rate only when it billed by the old project's rules. A rate
// set by hand for that one session (0 for unpaid work, a special price)
// travels with it, as it does between projects of the same rules: otherwise
// unpaid work would be billed once it is filed under the right project.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class RatesSetByHand : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        me()->Email = QStringLiteral("ann@example.org");
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
        acme = newProject(QStringLiteral("Acme"));
        beta = newProject(QStringLiteral("Beta"));
    }
    std::shared_ptr<Category> design;
    std::shared_ptr<Project> acme, beta;
};

enum class Way { MoveCommand, CopyCommand, PickProject };

// H1-H5 (added after reading the code): two hours of Ann's work in Design
// (60.00 an hour), moved from Acme to Beta in each of the three ways.
// Disabled: today a move to a project whose rules give the member another
// rate takes that rate even for a rate set by hand, so H1, H2 and H5 fail
// (two hours of unpaid work arrive billed 120.00 or 200.00). That is the
// rule the session-rate tests of the main window hold on purpose ("moving
// unpaid work to the member's project rate"); whether a rate set for one
// session should instead travel with it is left to be decided.
TEST_F(RatesSetByHand, DISABLED_ARateSetForTheSessionTravelsAndOneByTheRulesFollowsTheNewRules) {
    const struct {
        const char* id;
        int acmeRate, betaRate;  // Ann's own rate in the project; -1 for none
        int stored;              // the session's rate before the move
        int expected;            // its rate after it, worked out by hand
    } rows[] = {
        {"H1 unpaid, Ann has her own rate where it was", 90, -1, 0, 0},
        {"H2 special price, Ann has her own rate where it was", 90, -1, 45, 45},
        {"H3 by the rules where it was: Beta's rules", 90, -1, 90, 60},
        {"H4 by the rules where it was: Ann's own rate in Beta", -1, 100, 60, 100},
        {"H5 unpaid, Ann has her own rate where it goes", -1, 100, 0, 0},
    };
    const std::pair<const char*, Way> ways[] = {
        {"move command", Way::MoveCommand}, {"copy command", Way::CopyCommand}, {"pick project", Way::PickProject}};
    for (const auto& row : rows) {
        for (const auto& [wayName, way] : ways) {
            SCOPED_TRACE(std::string(row.id) + ", " + wayName);
            acme->EmployeeRates.reset();
            beta->EmployeeRates.reset();
            if (row.acmeRate >= 0)
                ASSERT_TRUE(acme->SetEmployeeRateByEmail(me()->Email, Currency::fromUnits(row.acmeRate), false));
            if (row.betaRate >= 0)
                ASSERT_TRUE(beta->SetEmployeeRateByEmail(me()->Email, Currency::fromUnits(row.betaRate), false));
            auto s = newSession(acme, 7200, QStringLiteral("work"), design);
            ASSERT_TRUE(s);
            s->SetRate(Currency::fromUnits(row.stored));
            ASSERT_EQ(s->GetMoney(true, true), Currency::fromUnits(2 * row.stored));

            std::shared_ptr<Session> moved = s;
            if (way == Way::PickProject)
                s->SetProject(beta, false);
            else
                moved = beta->CopySession(s->UID, way == Way::MoveCommand, false, false);
            flush();
            ASSERT_TRUE(moved);
            EXPECT_EQ(moved->myProject(), beta);
            EXPECT_EQ(moved->StoredRate(), Currency::fromUnits(row.expected));
            EXPECT_EQ(moved->GetMoney(true, true), Currency::fromUnits(2 * row.expected));
            if (way == Way::CopyCommand)
                EXPECT_EQ(s->StoredRate(), Currency::fromUnits(row.stored)) << "the original is left as it was";

            // What the move gave is what the file keeps.
            const QString uid = moved->UID;
            moved.reset();
            s.reset();
            ASSERT_TRUE(projectsSavedAndReopened());
            const auto back = app->SessionKeeper->GetSession(uid);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->StoredRate(), Currency::fromUnits(row.expected));
            acme = projectNamed(QStringLiteral("Acme"));
            beta = projectNamed(QStringLiteral("Beta"));
            ASSERT_TRUE(acme && beta);
            for (const auto& p : {acme, beta})
                for (const auto& left : p->GetAllSessions())
                    if (left && !left->Invisible())
                        left->Delete(false, nullptr, true, false);
            flush();
        }
    }
}

}  // namespace

// A team member's rate of 0 on a project is a rate: it is saved, comes back
// at the next open as 0 (not as "no rate"), and the member's work on the
// project is then priced at 0, not at the category's rate.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class MemberRateOfZero : public DataFileFixture {};

// R6-12
TEST_F(MemberRateOfZero, ComesBackAsZeroAndStillWinsOverTheCategory) {
    struct Case {
        const char* id;
        Currency rate;
        Currency expectedSessionRate;
    };
    const std::vector<Case> cases = {
        {"R6-12 zero", Currency(), Currency()},
        {"R6-12 a cent", Currency::fromCents(1), Currency::fromCents(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Ray"), QStringLiteral("BR"));
        ASSERT_TRUE(bob);
        bob->Email = QStringLiteral("bob@example.org");
        auto design = Category::make(QStringLiteral("Design"), Currency::fromUnits(50), 0x336699,
                                     QStringLiteral("C-design"));
        app->CatKeeper->AddNewCategory(design, true);
        auto p = std::make_shared<Project>(QStringLiteral("Site"), QStringLiteral("P-site"));
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetDefaultCategory(design);
        ASSERT_TRUE(p->SetEmployeeRateByEmail(QStringLiteral("bob@example.org"), c.rate, false));

        const QStringList lines = writeBlocks();
        flush();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        ASSERT_TRUE(readBlocks(lines, 24, 1));
        const auto back = app->ProjectKeeper->GetAllProjects().front();
        EXPECT_EQ(back->GetEmployeeRate(bob), c.rate);
        auto s = back->AddSession(Date::now(), 3600, QStringLiteral("survey"), nullptr, Currency(), Currency(),
                                  QString(), true, false, bob, false, QString(), true, false);
        ASSERT_TRUE(s);
        s->UpdateRate();
        EXPECT_EQ(s->Rate(), c.expectedSessionRate);
        eraseStores();
    }
}

}  // namespace

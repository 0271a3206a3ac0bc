// A team member's rate on a project is found by the member's e-mail address
// however the letters of the address are cased where it was stored.
#include "tests/model/RecordsFixture.h"

namespace {
class MemberRatesByAddress : public RecordsFixture {};
}  // namespace

TEST_F(MemberRatesByAddress, AnAddressInOtherLetterCaseFindsTheRate) {
    // R1: the rate was stored under the address as the team row spells it;
    // the member's own record spells it otherwise.
    const struct {
        const char* stored;
        const char* members;
    } rows[] = {
        {"bo@example.com", "Bo@Example.com"},
        {"BO@EXAMPLE.COM", "bo@example.com"},
        {"bo@example.com", "bo@example.com"},
    };
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.members);
        auto team = newProject(QStringLiteral("Team"));
        auto bo = cEmployee::makeLocal(QStringLiteral("Bo Lund"), QStringLiteral("BL"));
        bo->Email = QString::fromLatin1(r.members);
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(bo));
        ASSERT_TRUE(team->SetEmployeeRateByEmail(QString::fromLatin1(r.stored), Currency::fromUnits(70), false));
        EXPECT_EQ(team->GetEmployeeRate(bo), Currency::fromUnits(70));
        auto s = team->AddSession(Date::now(), 3600, QStringLiteral("work"), design, Currency(), Currency(), QString(),
                                  true, false, bo, false, QString(), true, false);
        EXPECT_EQ(s->Rate(), Currency::fromUnits(70)) << "the member's rate, not the category's";
        EXPECT_EQ(s->GetMoney(true, false), Currency::fromUnits(70));
    }
}

// A project's team rates are kept by e-mail address. A rate that arrives
// under no address (a team row without one, an entry of another program's
// file) belongs to no one: the user and the local team members, who have no
// address, must not all be billed at it.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class MemberRateWithoutAnAddress : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        design = Category::make(QStringLiteral("Design"), Currency::fromUnits(60), 0x336699,
                                QStringLiteral("C-design"));
        app->CatKeeper->AddNewCategory(design, true);
        sam = cEmployee::makeLocal(QStringLiteral("Sam Ode"), QStringLiteral("SO"));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(sam));
        ASSERT_TRUE(me());
        ASSERT_TRUE(me()->Email.isEmpty());
    }
    // A one-hour session of `who` in `p` and what it bills.
    Currency hourOf(const std::shared_ptr<Project>& p, const std::shared_ptr<cEmployee>& who) {
        auto s = p->AddSession(Date::now(), 3600, QStringLiteral("work"), design, Currency(), Currency(), QString(),
                               true, false, who, false, QString(), true, false);
        return s ? s->GetMoney(true, false) : Currency::fromUnits(-999);
    }

    std::shared_ptr<Category> design;
    std::shared_ptr<cEmployee> sam;
};

// Added: a team row of the project whose address is empty, applied as the
// import of the team's rates applies each row.
TEST_F(MemberRateWithoutAnAddress, ATeamRateWithoutAnAddressBillsNoOne) {
    auto p = newProject(QStringLiteral("Team"));
    p->SetEmployeeRateByEmail(QString(), Currency::fromUnits(80), false);
    for (const auto& who : {me(), sam}) {
        SCOPED_TRACE(who->GetName().toStdString());
        EXPECT_EQ(p->GetEmployeeRate(who), Currency::fromUnits(-1));
        EXPECT_EQ(hourOf(p, who), Currency::fromUnits(60)) << "the category's rate, not 80.00";
    }
}

// Added: a file whose rate entry names a member but gives no address (a
// member whose address was taken off before another program saved it).
TEST_F(MemberRateWithoutAnAddress, AFileRateEntryWithoutAnAddressBillsNoOneElse) {
    sam->Email = QStringLiteral("sam@example.com");
    auto p = newProject(QStringLiteral("Team"));
    ASSERT_TRUE(p->SetEmployeeRateByEmail(sam->Email, Currency::fromUnits(80), false));
    QStringList lines = writeBlocks();
    const qsizetype at = lines.indexOf(QStringLiteral("sam@example.com"));
    ASSERT_GT(at, 0);
    lines[at] = QStringLiteral("[EMPTY_LINE]");
    sam->Email.clear();
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    ASSERT_TRUE(readBlocks(lines, 24, 1));
    const auto back = app->ProjectKeeper->FindProjectByName(QStringLiteral("Team"));
    ASSERT_TRUE(back);
    design = app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
    ASSERT_TRUE(design);
    EXPECT_EQ(back->GetEmployeeRate(me()), Currency::fromUnits(-1));
    EXPECT_EQ(hourOf(back, me()), Currency::fromUnits(60)) << "the user's hour at the category's rate";
}

}  // namespace

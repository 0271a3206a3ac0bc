// A team member's address as the account service keeps it can carry the
// blank a phone keyboard adds after a word ("bo@example.org "); the team
// rows hold it trimmed. The member is the same person either way: the rate
// the owner gives him on a project bills his sessions there.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/category/Category.h"

#include <QComboBox>

namespace {

class TeamRateOfAnAddressWithBlanks : public TeamWindow {
protected:
    void SetUp() override {
        TeamWindow::SetUp();
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        TeamWindow::TearDown();
    }
    // The member's account row arrives from the database, as a cycle brings it.
    std::shared_ptr<cEmployee> arrive(const QString& email) {
        EXPECT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(QStringLiteral("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) "
                                  "VALUES (78, 'Bo', 'Lund', 'BL', '%1', 78, 0)")
                       .arg(email));
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        EXPECT_TRUE(set.has_value());
        EXPECT_TRUE(dravik->NotifyObservers(1, QString(), set));
        flush();
        return app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("78"));
    }
};

}  // namespace

// Case C4: Bo's hour on Apollo bills the category's $50 until
// the owner gives him $75 in the team window; then it bills $75, and so does
// an hour he works afterwards, whatever blanks his account row carries.
TEST_F(TeamRateOfAnAddressWithBlanks, TheMembersRateBillsHisSessions) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = arrive(QStringLiteral("Bo@Example.org \t"));
    ASSERT_TRUE(bo);
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
    auto apollo = newProject(QStringLiteral("Apollo"));
    shareRows(apollo, 31, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
    auto before = newSession(apollo, 3600, QStringLiteral("bo's first hour"), design);
    before->SetEmployee(bo);
    before->UpdateRate();
    ASSERT_EQ(before->Rate(), Currency::fromUnits(50));

    open({apollo});
    const int r = team().FindRow("bo@example.org");
    ASSERT_GE(r, 0);
    team().SetRate(r, QStringLiteral("75"));
    team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();

    EXPECT_EQ(apollo->GetEmployeeRate(bo), Currency::fromUnits(75));
    EXPECT_EQ(before->Rate(), Currency::fromUnits(75));
    auto after = newSession(apollo, 3600, QStringLiteral("bo's second hour"), design);
    after->SetEmployee(bo);
    after->UpdateRate();
    EXPECT_EQ(after->Rate(), Currency::fromUnits(75));
}

// Case C18: Zeus's team row for Bo, written by another
// program, has a blank before the address. Copying Zeus's team into Apollo,
// whose team holds Bo already, leaves Apollo with one team row for Bo: two
// rows for one person are refused by the server at the next push.
TEST_F(TeamRateOfAnAddressWithBlanks, ACopiedTeamKeepsOneRowPerPerson) {
    auto apollo = newProject(QStringLiteral("Apollo"));
    auto zeus = newProject(QStringLiteral("Zeus"));
    shareRows(apollo, 41, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
    shareRows(zeus, 42, {{"ann@example.org", 1, 1, ""}, {" bo@example.org", 1, 1, ""}, {"cy@example.org", 1, 1, ""}});
    open({apollo});
    const int zeusRow = team().CopyRowProjects.indexOf(zeus);
    ASSERT_GT(zeusRow, 1);
    team().pmCopyTeam->setCurrentIndex(zeusRow);
    Q_EMIT team().pmCopyTeam->activated(zeusRow);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(rowsWithoutGroup(apollo),
              QStringList({"ann@example.org|1|1|-", "bo@example.org|1|1|-", "cy@example.org|1|1|-"}));
}

// Case C29, the team row's side: Bo's row on Apollo, written by
// another program, has blanks around his address. The rate typed on his row
// bills his sessions there.
TEST_F(TeamRateOfAnAddressWithBlanks, ARateTypedOnARowWithBlanksBillsTheMember) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = arrive(QStringLiteral("bo@example.org"));
    ASSERT_TRUE(bo);
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
    auto apollo = newProject(QStringLiteral("Apollo"));
    shareRows(apollo, 43, {{"ann@example.org", 1, 1, ""}, {" Bo@Example.org\t", 1, 1, ""}});
    auto bos = newSession(apollo, 3600, QStringLiteral("bo's hour"), design);
    bos->SetEmployee(bo);
    bos->UpdateRate();
    ASSERT_EQ(bos->Rate(), Currency::fromUnits(50));

    open({apollo});
    const int r = team().FindRow("bo@example.org");
    ASSERT_GE(r, 0);
    team().SetRate(r, QStringLiteral("80"));
    team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(apollo->GetEmployeeRate(bo), Currency::fromUnits(80));
    EXPECT_EQ(bos->Rate(), Currency::fromUnits(80));
}

// The owner's team window: addresses typed as people type them (the owner's
// own in other letters, one no account has yet), a Cancel after edits, and
// what members' sessions bill after a rate: two members of one name, a rate
// on a row taken off the team, and rates from other copies that are no
// amount anyone could bill.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamWindowOwnersEdits : public TeamWindow {
protected:
    void SetUp() override {
        TeamWindow::SetUp();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        design = newCategory("Design", Currency::fromUnits(50));
    }
    // A member of the team-member store with a name of one's choosing.
    std::shared_ptr<cEmployee> person(const char* uid, const char* name, const char* email) {
        auto m = member(uid, email);
        m->FullName = QString::fromUtf8(name);
        return m;
    }
    std::shared_ptr<Session> worked(const std::shared_ptr<Project>& p, const std::shared_ptr<cEmployee>& who,
                                    int64_t seconds, const char* notes) {
        auto s = newSession(p, seconds, QString::fromLatin1(notes), design);
        s->SetEmployee(who);
        s->UpdateRate();
        return s;
    }
    void add(const QString& typed) {
        team().txtEmailAddress->setText(typed);
        team().btnAdd->click();
    }
    std::shared_ptr<Category> design;
};

// A3, A6: the owner's own address in other letters and blanks, and an
// address nobody has an account for: one row for the owner, one for the
// newcomer, who goes on the team with both rights and no rate.
TEST_F(TeamWindowOwnersEdits, TheOwnersOwnAddressAndANewcomersAreListedOnce) {
    auto alpha = newProject("Alpha");
    open({alpha});
    add(QStringLiteral("  ANN@Example.ORG "));
    add(QStringLiteral("Nobody@Nowhere.example, ann@example.org"));
    EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "nobody@nowhere.example 1 - 1 1"}));
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(rowsWithoutGroup(alpha), QStringList({"ann@example.org|1|1|-", "nobody@nowhere.example|1|1|-"}));
    const QList<QJsonObject> sent = linkRequests();
    ASSERT_EQ(sent.size(), 1);
    QStringList entries = sent[0].value("txtEmail").toString().split(';');
    entries.sort();
    EXPECT_EQ(entries, QStringList({"", "ann@example.org:1:1", "nobody@nowhere.example:1:1"}));
}

// B3: Cancel after every kind of edit writes nothing, bills nothing anew, and
// the window opened again shows the team as stored.
TEST_F(TeamWindowOwnersEdits, CancelAfterEditsLeavesTheTeamAndItsBilling) {
    auto alpha = newProject("Alpha");
    auto bo = person("78", "Bo Cloud", "bo@example.org");
    shareRows(alpha, 31, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "7500"}});
    alpha->SyncImportEmployeeRates();
    auto bos = worked(alpha, bo, 7200, "bo's");
    ASSERT_EQ(bos->GetMoney(true, false), Currency::fromUnits(150));
    const QStringList stored = rows(alpha);

    open({alpha});
    const QStringList shown = listRows();
    add(QStringLiteral("eve@example.org"));
    const int b = team().FindRow("bo@example.org");
    team().SetRate(b, QStringLiteral("90"));
    team().lbTeam_CellAction(b, ccAddEditTeam::kRate);
    ASSERT_FALSE(team().lbTeam_CellClick(b, ccAddEditTeam::kSeeRates));
    team().SetChecked(b, ccAddEditTeam::kSeeRates, false);
    window->pbClose->click();
    flush();
    EXPECT_FALSE(window->Saved);
    EXPECT_TRUE(linkRequests().isEmpty());
    EXPECT_EQ(rows(alpha), stored);
    EXPECT_EQ(bos->GetMoney(true, false), Currency::fromUnits(150)) << "2 h at 75.00";

    open({alpha});
    EXPECT_EQ(listRows(), shown);
    EXPECT_EQ(team().FindRow("eve@example.org"), -1);
}

// C3, C5: two members named Dana Lee; a rate for one address bills
// only that Dana's sessions, also when her row is off the team.
TEST_F(TeamWindowOwnersEdits, ARateReachesOnlyTheMemberOfThatAddress) {
    auto alpha = newProject("Alpha");
    auto dana = person("80", "Dana Lee", "dana@example.org");
    auto twin = person("81", "Dana Lee", "dana.lee@other.example");
    shareRows(alpha, 32,
              {{"ann@example.org", 1, 1, ""}, {"dana@example.org", 1, 1, ""}, {"dana.lee@other.example", 1, 1, ""}});
    auto hers = worked(alpha, dana, 7200, "dana's");
    auto twins = worked(alpha, twin, 7200, "twin's");
    ASSERT_EQ(hers->GetMoney(true, false), Currency::fromUnits(100));

    for (const bool onTheTeam : {true, false}) {
        SCOPED_TRACE(onTheTeam ? "on the team" : "taken off the team");
        open({alpha});
        const int r = team().FindRow("dana@example.org");
        if (!onTheTeam) {
            ASSERT_FALSE(team().lbTeam_CellClick(r, ccAddEditTeam::kMember));
            team().SetChecked(r, ccAddEditTeam::kMember, false);
        }
        team().SetRate(r, onTheTeam ? QStringLiteral("$75") : QStringLiteral("$60"));
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(hers->GetMoney(true, false), Currency::fromUnits(onTheTeam ? 150 : 120));
        EXPECT_EQ(alpha->GetEmployeeRate(dana), Currency::fromUnits(onTheTeam ? 75 : 60));
        EXPECT_EQ(twins->GetMoney(true, false), Currency::fromUnits(100)) << "the other Dana Lee";
    }
}

// C6: a member's rate another copy stored that is negative or no
// amount: her sessions made afterwards bill the category's 50.00 an hour,
// never a negative or absurd sum.
TEST_F(TeamWindowOwnersEdits, ARateFromElsewhereThatIsNoAmountBillsTheCategorysRate) {
    auto dana = person("80", "Dana Lee", "dana@example.org");
    int k = 0;
    for (const char* stored : {"-500", "-1", "1e300", "99999999999999999999", "abc"}) {
        SCOPED_TRACE(stored);
        auto p = newProject(QStringLiteral("Alpha %1").arg(++k));
        shareRows(p, 40 + k, {{"ann@example.org", 1, 1, ""}, {"dana@example.org", 1, 1, QString::fromLatin1(stored)}});
        p->SyncImportEmployeeRates();
        auto hers = worked(p, dana, 7200, "dana's");
        EXPECT_EQ(hers->Rate(), Currency::fromUnits(50));
        EXPECT_EQ(hers->GetMoney(true, false), Currency::fromUnits(100));
    }
}

}  // namespace

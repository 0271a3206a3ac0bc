// The rows of the project team window's list: what the e-mail field adds
// when it holds several addresses, a stored rate shown in the user's money
// symbol, and a team copied from another shared project, which adds only
// the people not listed and leaves listed rows as they are.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/money/Number.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

namespace {
class TeamListAdding : public TeamWindow {
protected:
    // "address member seeTeam seeRates" for every row, in the list's order.
    QStringList boxes() {
        QStringList out;
        for (int r = 0; r < team().RowCount(); ++r)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(team().Email(r))
                       .arg(int(team().Checked(r, ccAddEditTeam::kMember)))
                       .arg(int(team().Checked(r, ccAddEditTeam::kSeeTeam)))
                       .arg(int(team().Checked(r, ccAddEditTeam::kSeeRates)));
        return out;
    }
    Currency amount(const QString& cell) { return Number().RemoveMoneyFormatting(cell); }
};
}  // namespace

// Cases C1, C2: the field cut at commas, else at blanks; the first refused
// piece stops the rest and keeps the field; an address listed already, with
// its member box unticked, is accepted without a second row or a change.
TEST_F(TeamListAdding, TheFieldIsCutIntoAddressesAndStopsAtTheFirstRefusal) {
    const struct {
        const char* typed;
        QStringList added;
        bool emptied;
        const char* refusal;  // "" when every piece was accepted
    } cases[] = {
        {"a@x.org, B@Y.org", {"a@x.org 1 1 1", "b@y.org 1 1 1"}, true, ""},
        {"a@x.org b@y.org c@z.org", {"a@x.org 1 1 1", "b@y.org 1 1 1", "c@z.org 1 1 1"}, true, ""},
        {"a@x.org  b@y.org", {"a@x.org 1 1 1"}, false, "Please enter the email of the person you'd like to share with."},
        {"a@x.org,b@y.org c@z.org", {"a@x.org 1 1 1"}, false,
         "b@y.org c@z.org doesn't appear to be a valid email address."},
        {"a@x.org,", {"a@x.org 1 1 1"}, false, "Please enter the email of the person you'd like to share with."},
        {"  BO@example.org ", {}, true, ""},
    };
    auto alpha = newProject("Alpha");
    shareRows(alpha, 5100, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        open({alpha});
        const int bo = team().FindRow("bo@example.org");
        ASSERT_FALSE(team().lbTeam_CellClick(bo, ccAddEditTeam::kMember));
        team().SetChecked(bo, ccAddEditTeam::kMember, false);
        dialogs.asked.clear();
        team().txtEmailAddress->setText(QString::fromUtf8(c.typed));
        EXPECT_TRUE(team().txtEmailAddress_KeyDown(QStringLiteral("\r")));
        EXPECT_EQ(boxes(), QStringList({"ann@example.org 1 1 1", "bo@example.org 0 1 1"}) + c.added);
        EXPECT_EQ(team().txtEmailAddress->text(), c.emptied ? QString() : QString::fromUtf8(c.typed));
        EXPECT_EQ(lastAsked(), QString::fromUtf8(c.refusal));
    }
}

// Case C3: a stored rate shows in the money symbol of the preferences, the
// rate heading too, and reads back as the stored amount.
TEST_F(TeamListAdding, AStoredRateShowsInTheUsersMoneySymbol) {
    app->Prefs->MoneySymbol = QString::fromUtf8("\u20ac");
    auto alpha = newProject("Alpha");
    shareRows(alpha, 5200, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
    open({alpha});
    QStringList headings;
    for (int c = 1; c < 5; ++c)
        headings << team().lbTeam->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, QStringList({"EMAIL", QString::fromUtf8("HOURLY RATE (\u20ac)"), "SEE TEAM'S TIME", "SEE RATES"}));
    const QString cell = team().Rate(team().FindRow("bo@example.org"));
    EXPECT_TRUE(cell.startsWith(QString::fromUtf8("\u20ac"))) << cell.toStdString();
    EXPECT_EQ(amount(cell), Currency::fromCents(5000));
}

// Case C4: copying the team of another shared project appends the people
// not listed, with that project's boxes and rate; listed people (in
// another letter case too) keep their rows exactly.
TEST_F(TeamListAdding, ACopiedTeamAddsOnlyThePeopleNotListed) {
    auto alpha = newProject("Alpha");
    auto beta = newProject("Beta");
    shareRows(alpha, 5300, {{"ann@example.org", 1, 1, ""}, {"dana@example.org", 1, 1, ""}});
    shareRows(beta, 5301,
              {{"bo@example.org", 1, 0, "5000"}, {"ANN@example.org", 0, 1, ""}, {"dana@example.org", 0, 0, "7000"}});
    open({alpha});
    const int dana = team().FindRow("dana@example.org");
    ASSERT_FALSE(team().lbTeam_CellClick(dana, ccAddEditTeam::kMember));
    team().SetChecked(dana, ccAddEditTeam::kMember, false);
    const int betaRow = team().CopyRowProjects.indexOf(beta);
    ASSERT_GT(betaRow, 1);
    // A choice in the popup, as the user makes it.
    team().pmCopyTeam->setCurrentIndex(betaRow);
    Q_EMIT team().pmCopyTeam->activated(betaRow);
    EXPECT_EQ(boxes(), QStringList({"ann@example.org 1 1 1", "dana@example.org 0 1 1", "bo@example.org 1 1 0"}));
    EXPECT_EQ(team().Rate(team().FindRow("dana@example.org")), "");
    const QString bo = team().Rate(team().FindRow("bo@example.org"));
    EXPECT_FALSE(bo.contains('$')) << bo.toStdString();
    EXPECT_EQ(amount(bo), Currency::fromCents(5000));
}

// Case F1: of two shared projects of one name, each row of the copy
// popup copies the team of the project it was listed for.
TEST_F(TeamListAdding, EachOfTwoProjectsOfOneNameCopiesItsOwnTeam) {
    auto alpha = newProject("Alpha");
    auto first = newProject("Design");
    auto second = newProject("Design");
    shareRows(first, 5400, {{"bo@example.org", 1, 1, ""}});
    shareRows(second, 5401, {{"cy@example.org", 1, 1, ""}});
    for (const auto& [chosen, added] : {std::pair{second, "cy@example.org 1 1 1"}, std::pair{first, "bo@example.org 1 1 1"}}) {
        SCOPED_TRACE(added);
        open({alpha});
        const int row = team().CopyRowProjects.indexOf(chosen);
        ASSERT_GT(row, 1);
        team().pmCopyTeam->setCurrentIndex(row);
        Q_EMIT team().pmCopyTeam->activated(row);
        EXPECT_EQ(boxes(), QStringList({"ann@example.org 1 1 1", added}));
    }
}

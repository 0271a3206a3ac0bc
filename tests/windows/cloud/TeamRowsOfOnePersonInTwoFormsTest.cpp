// The project team window reading rows that other computers wrote: one
// person stored twice on one project in two letter cases, the signed-in
// member's own row in another form on a team she copies from, and rates
// in hundredths at their edges shown back as amounts.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/stores/MemberAddress.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamRowsOfOnePersonInTwoForms : public TeamWindow {
public:
    void SetUp() override {
        TeamWindow::SetUp();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        signedInBefore = dravik->mCurrentUserName;
    }
    void TearDown() override {
        window.reset();
        dravik->mCurrentUserName = signedInBefore;
        TeamWindow::TearDown();
    }
    int copyRowOf(const std::shared_ptr<Project>& p) { return static_cast<int>(team().CopyRowProjects.indexOf(p)); }
    // The amount a rate cell shows, without the money symbol; nullopt for
    // an empty cell.
    static std::optional<double> amountOf(const QString& cell, const QString& symbol) {
        if (cell.isEmpty())
            return std::nullopt;
        QString text = cell;
        if (!symbol.isEmpty()) {
            if (!text.startsWith(symbol))
                return -1e9;  // a cell that lacks its symbol never equals an amount
            text.remove(0, symbol.size());
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? std::optional<double>(value) : std::optional<double>(-1e9);
    }
    QString signedInBefore;
};

// c05-c09: a stored rate in hundredths shows as the amount it stands for,
// after the money symbol; a negative one leaves the cell empty.
TEST_F(TeamRowsOfOnePersonInTwoForms, StoredHundredthsShowAsTheirAmounts) {
    struct Row {
        const char* id;
        const char* stored;
        std::optional<double> shown;
    };
    const Row table[] = {
        {"c05", "1", 0.01},
        {"c06", "99", 0.99},
        {"c07", "0", 0.0},
        {"c08", "-100", std::nullopt},
        {"c09", "123456789", 1234567.89},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        auto p = newProject(QStringLiteral("Rated %1").arg(++k));
        shareRows(p, 70 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, row.stored}});
        open({p});
        const int bo = team().FindRow("bo@example.org");
        ASSERT_GE(bo, 0);
        const std::optional<double> shown = amountOf(team().Rate(bo), "$");
        ASSERT_EQ(shown.has_value(), row.shown.has_value()) << team().Rate(bo).toStdString();
        if (row.shown)
            EXPECT_NEAR(*shown, *row.shown, 1e-9) << team().Rate(bo).toStdString();
        window->pbClose->click();
    }
}

// c10: rates copied from another team are the same amounts, bare.
TEST_F(TeamRowsOfOnePersonInTwoForms, CopiedHundredthsAreTheirAmountsWithoutSymbol) {
    auto source = newProject("Source");
    shareRows(source, 81,
              {{"ann@example.org", 1, 1, ""},
               {"c1@example.org", 1, 1, "5000"},
               {"c2@example.org", 1, 1, "1"},
               {"c3@example.org", 1, 1, "0"},
               {"c4@example.org", 1, 1, "-1"}});
    const std::pair<const char*, std::optional<double>> expected[] = {
        {"c1@example.org", 50.0}, {"c2@example.org", 0.01}, {"c3@example.org", 0.0}, {"c4@example.org", std::nullopt}};
    auto target = newProject("Target");
    open({target});
    const int r = copyRowOf(source);
    ASSERT_GE(r, 0);
    team().pmCopyTeam_Change(r);
    for (const auto& [email, amount] : expected) {
        SCOPED_TRACE(email);
        const int row = team().FindRow(email);
        ASSERT_GE(row, 0);
        const std::optional<double> shown = amountOf(team().Rate(row), QString());
        ASSERT_EQ(shown.has_value(), amount.has_value()) << team().Rate(row).toStdString();
        if (amount)
            EXPECT_NEAR(*shown, *amount, 1e-9) << team().Rate(row).toStdString();
    }
}

// c11, c14: the team copied from lists the signed-in member with rates
// hidden from her, her row or her sign-in name in another form. The rates
// of that team stay hidden: none is copied into the new team.
TEST_F(TeamRowsOfOnePersonInTwoForms, RatesHiddenFromTheOwnRowInAnotherFormAreNotCopied) {
    struct Row {
        const char* id;
        const char* signedIn;
        const char* stored;
    };
    const Row table[] = {
        {"c11", "ann@example.org", "ANN@Example.org"},
        {"c14", "ann@example.org ", "ann@example.org"},
        {"c14b", " Ann@Example.ORG", "ann@example.org"},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        ++k;
        auto source = newProject(QStringLiteral("Hidden %1").arg(k));
        shareRows(source, 90 + k,
                  {{QString::fromLatin1(row.stored), 1, 0, ""}, {"carl@example.org", 1, 1, "5000"}});
        auto target = newProject(QStringLiteral("Target %1").arg(k));
        dravik->mCurrentUserName = QString::fromLatin1(row.signedIn);
        open({target});
        ASSERT_TRUE(team().UserAllowedToSeeRates);
        const int r = copyRowOf(source);
        ASSERT_GE(r, 0);
        team().pmCopyTeam_Change(r);
        const int carl = team().FindRow("carl@example.org");
        ASSERT_GE(carl, 0);
        EXPECT_EQ(team().Rate(carl), QString()) << "a rate hidden from her on the source team";
        int owns = 0;
        for (int i = 0; i < team().RowCount(); ++i)
            owns += team().IsOwnRow(i) ? 1 : 0;
        EXPECT_EQ(owns, 1) << "her address is listed once";
        window->pbClose->click();
    }
}

// c04: one project lists one person twice, the rows differing only in
// letter case (two computers added her). The window shows one row for her,
// with the later row's boxes and rate, the rate the project bills her by;
// OK with nothing touched keeps that rate on the project and on her rows.
TEST_F(TeamRowsOfOnePersonInTwoForms, OnePersonStoredTwiceIsOneRowAtTheRateShown) {
    auto p = newProject("Twice");
    shareRows(p, 101,
              {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, "4000"}, {"BO@Example.org", 0, 1, "5000"}});
    p->SyncImportEmployeeRates();
    ASSERT_TRUE(p->EmployeeRates.has_value());
    const QString key = MemberAddress::Key(QStringLiteral("bo@example.org"));
    ASSERT_EQ(p->EmployeeRates->value(key), Currency::fromCents(5000)) << "the project bills the later row";
    open({p});
    QList<int> bos;
    for (int r = 0; r < team().RowCount(); ++r)
        if (team().Email(r).compare("bo@example.org", Qt::CaseInsensitive) == 0)
            bos << r;
    ASSERT_EQ(bos.size(), 1) << listRows().join(" / ").toStdString();
    const int bo = bos.first();
    EXPECT_FALSE(team().Checked(bo, ccAddEditTeam::kSeeTeam));
    EXPECT_TRUE(team().Checked(bo, ccAddEditTeam::kSeeRates));
    const std::optional<double> shown = amountOf(team().Rate(bo), "$");
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(*shown, 50.0, 1e-9);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(p->EmployeeRates->value(key), Currency::fromCents(5000));
    for (const QString& line : rowsWithoutGroup(p))
        if (line.section('|', 0, 0).compare("bo@example.org", Qt::CaseInsensitive) == 0)
            EXPECT_EQ(line.section('|', 3, 3), "5000") << line.toStdString();
}

// c04b: the same team shared again after a member is added: the person
// stored twice becomes one row with the boxes and the rate the list showed
// her with, which were left alone.
TEST_F(TeamRowsOfOnePersonInTwoForms, OnePersonStoredTwiceKeepsWhatWasShownWhenTheTeamIsSharedAgain) {
    auto p = newProject("Twice again");
    shareRows(p, 102,
              {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, "4000"}, {"BO@Example.org", 0, 1, "5000"}});
    open({p});
    team().txtEmailAddress->setText("carl@example.org");
    team().btnAdd->click();
    ASSERT_GE(team().FindRow("carl@example.org"), 0);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    ASSERT_EQ(linkRequests().size(), 1);
    QStringList bos;
    for (const QString& line : rowsWithoutGroup(p))
        if (line.section('|', 0, 0).compare("bo@example.org", Qt::CaseInsensitive) == 0)
            bos << line.section('|', 1);
    EXPECT_EQ(bos, QStringList({"0|1|5000"}));
}

}  // namespace

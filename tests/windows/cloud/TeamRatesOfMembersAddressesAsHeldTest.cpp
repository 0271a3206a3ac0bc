// A member's record keeps the address it was given: a data file written by
// hand ("Dana@X.org "), or an older file, can hold it in other letters or
// with a blank at either end, while the team rows hold it trimmed in lower
// case. The member is the same person: the rate the team gives her bills her
// work, whether it comes from the team rows or is typed in the team window,
// and clearing it puts her work back on the category's rate.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/category/Category.h"

#include <QPushButton>

namespace {

class TeamRatesOfMembersAddressesAsHeld : public TeamWindow {
protected:
    QString storedRate(const std::shared_ptr<Project>& p) {
        return peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE lower(trim(email)) = "
                                        "'dana@x.org' AND project_guid = '%1'")
                             .arg(p->UID()));
    }
    // The rate typed in Dana's row of the team window, then OK.
    void typeRate(const std::shared_ptr<Project>& p, const QString& rate) {
        open({p});
        const int r = team().FindRow("dana@x.org");
        ASSERT_GE(r, 0) << listRows().join('\n').toStdString();
        team().SetRate(r, rate);
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        window.reset();
    }
};

// Cases C1 to C4: Dana's two hours on a shared project, category $30, under
// each form of her address.
TEST_F(TeamRatesOfMembersAddressesAsHeld, HerTeamRateBillsHerWork) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    const char* forms[] = {"dana@x.org", "Dana@X.org", "Dana@X.org ", " dana@x.org\t"};
    int k = 0;
    for (const char* form : forms) {
        const QString held = QString::fromLatin1(form);
        SCOPED_TRACE("her record's address: [" + held.toStdString() + "]");
        ++k;
        auto dana = member(QByteArray::number(800 + k).constData(), form);
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(30));
        auto p = newProject(QStringLiteral("Apollo %1").arg(k));
        shareRows(p, 500 + k, {{"ann@example.org", 1, 1, ""}, {"Dana@X.org", 1, 1, "5000"}});
        auto s = newSession(p, 7200, QStringLiteral("dana's work %1").arg(k), design);
        s->SetEmployee(dana);
        s->UpdateRate();
        ASSERT_EQ(s->Rate(), Currency::fromUnits(30));

        // C1, C2: the rate the team rows give her.
        p->SyncImportEmployeeRates();
        EXPECT_EQ(p->GetEmployeeRate(dana), Currency::fromUnits(50));
        s->UpdateRate();
        EXPECT_EQ(s->Rate(), Currency::fromUnits(50));
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromUnits(100));

        // C3: a new rate typed in the team window re-rates her work.
        ASSERT_NO_FATAL_FAILURE(typeRate(p, QStringLiteral("60")));
        EXPECT_EQ(storedRate(p).toStdString(), "6000");
        EXPECT_EQ(s->Rate(), Currency::fromUnits(60));
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromUnits(120));

        // C4: cleared, her work goes back to the category's rate.
        ASSERT_NO_FATAL_FAILURE(typeRate(p, QString()));
        EXPECT_EQ(storedRate(p).toStdString(), "NULL");
        EXPECT_EQ(p->GetEmployeeRate(dana), Currency::fromUnits(-1));
        EXPECT_EQ(s->Rate(), Currency::fromUnits(30));
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromUnits(60));
    }
}

}  // namespace

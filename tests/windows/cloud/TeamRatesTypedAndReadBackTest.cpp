// What the owner types as a member's rate in the team window is what her
// work bills here, what her team row holds, and what every copy of the team
// reads back from that row at its next sync. A rate one side takes and the
// other refuses bills her work at two rates on two computers: the rate here,
// and the category's on the copies that skip the row.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/category/Category.h"

#include <QPushButton>

namespace {

class TeamRatesTypedAndReadBack : public TeamWindow {
protected:
    QString storedRate(const std::shared_ptr<Project>& p) {
        return peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE email = 'dana@x.org' AND "
                                        "project_guid = '%1'")
                             .arg(p->UID()));
    }
};

}  // namespace

// Cases C6, C18, C19: Dana has $50 on the project (category $30), one hour
// of work and a taxi of $25.50; the owner types a new rate in her row and presses OK.
TEST_F(TeamRatesTypedAndReadBack, WhatIsTypedIsWhatEveryCopyBills) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    struct Row {
        const char* id;
        const char* typed;
        const char* row;      // her team row's rate after the save
        int64_t cents;        // her rate here, and read back from the row
    };
    const Row table[] = {
        {"C6 a rate of zero is a rate, not none", "0", "0", 0},
        {"C18 a symbol and a thousands separator", "$1,234.50", "123450", 123450},
        {"C18 blanks around the amount", " 60 ", "6000", 6000},
        {"C18 a fraction of a cent", "7.505", "751", 751},
        {"C19 a negative rate is refused: she keeps $50", "-5", "5000", 5000},
        {"C19 a rate past any amount is refused", "1e300", "5000", 5000},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        ++k;
        auto dana = member(QByteArray::number(700 + k).constData(), "dana@x.org");
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(30));
        auto p = newProject(QStringLiteral("Apollo %1").arg(k));
        shareRows(p, 400 + k, {{"ann@example.org", 1, 1, ""}, {"dana@x.org", 1, 1, "5000"}});
        p->SyncImportEmployeeRates();
        auto s = newSession(p, 3600, QStringLiteral("dana's hour %1").arg(k), design);
        s->SetEmployee(dana);
        s->UpdateRate();
        ASSERT_EQ(s->Rate(), Currency::fromUnits(50));
        // Her taxi bills its amount, whatever her rate.
        auto taxi = p->AddExpense(Date::now(), 0, QStringLiteral("dana's taxi %1").arg(k), design,
                                  Currency::fromCents(2550), Currency(), QString(), true, false, nullptr, false,
                                  QString(), true);
        ASSERT_TRUE(taxi);
        taxi->SetEmployee(dana);

        open({p});
        const int r = team().FindRow("dana@x.org");
        ASSERT_GE(r, 0) << listRows().join('\n').toStdString();
        team().SetRate(r, QString::fromUtf8(row.typed));
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        window->pbOk->click();
        window.reset();

        EXPECT_EQ(storedRate(p).toStdString(), row.row);
        EXPECT_EQ(p->GetEmployeeRate(dana), Currency::fromCents(row.cents));
        EXPECT_EQ(s->Rate(), Currency::fromCents(row.cents));
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(row.cents));
        EXPECT_EQ(taxi->GetMoney(true, true), Currency::fromCents(2550));
        // The next sync reads her row back, as every other copy does.
        p->SyncImportEmployeeRates();
        EXPECT_EQ(p->GetEmployeeRate(dana), Currency::fromCents(row.cents));
        s->UpdateRate();
        EXPECT_EQ(s->Rate(), Currency::fromCents(row.cents));
    }
}

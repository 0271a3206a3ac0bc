// A team row another program wrote can hold the address with a blank around
// it (" dana@x.org", "Dana@X.org "). It is still the member's row: the rate
// the owner types for her in the team window reaches that row, which every
// other copy of the team bills from, and clearing it clears the row.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/category/Category.h"

#include <QPushButton>

namespace {

class TeamRatesOfRowsWrittenWithBlanks : public TeamWindow {
protected:
    // Dana's team rows of the project as "rate", one per row.
    QStringList storedRates(const std::shared_ptr<Project>& p) {
        return peek->rows(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE "
                                         "lower(trim(email, ' ' || char(9))) = 'dana@x.org' AND project_guid = '%1'")
                              .arg(p->UID()));
    }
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

}  // namespace

// Case C19: Dana's row as another program wrote it; the owner gives her $60,
// then clears it.
TEST_F(TeamRatesOfRowsWrittenWithBlanks, TheTypedRateReachesHerRow) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    const char* forms[] = {"dana@x.org", "Dana@X.org ", " dana@x.org", "dana@x.org\t"};
    int k = 0;
    for (const char* form : forms) {
        SCOPED_TRACE(std::string("her row's address: [") + form + "]");
        ++k;
        auto dana = member(QByteArray::number(900 + k).constData(), "dana@x.org");
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(30));
        auto p = newProject(QStringLiteral("Apollo %1").arg(k));
        shareRows(p, 600 + k, {{"ann@example.org", 1, 1, ""}, {QString::fromLatin1(form), 1, 1, "5000"}});
        p->SyncImportEmployeeRates();
        auto s = newSession(p, 3600, QStringLiteral("dana's hour %1").arg(k), design);
        s->SetEmployee(dana);
        s->UpdateRate();
        ASSERT_EQ(s->Rate(), Currency::fromUnits(50));

        ASSERT_NO_FATAL_FAILURE(typeRate(p, QStringLiteral("60")));
        EXPECT_EQ(storedRates(p), QStringList({"6000"}));
        EXPECT_EQ(s->Rate(), Currency::fromUnits(60));

        ASSERT_NO_FATAL_FAILURE(typeRate(p, QString()));
        EXPECT_EQ(storedRates(p), QStringList({"NULL"}));
        EXPECT_EQ(s->Rate(), Currency::fromUnits(30));
    }
}

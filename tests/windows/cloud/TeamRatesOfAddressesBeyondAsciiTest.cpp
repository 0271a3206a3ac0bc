// A member whose team row holds her address with capitals outside A-Z
// ("Émile@example.fr", as another copy or the account service wrote it) is
// the person the team window lists. The rate typed for her must reach her
// team row, which every copy bills from, and must still be her rate after
// the next import of the project's team rows.
#include "tests/windows/cloud/TeamWindowFixture.h"

namespace {

using TeamRatesOfAddressesBeyondAscii = TeamWindow;

// Case C6: the rate typed into the row of each such address is the team
// row's rate and the member's sessions' rate, before and after the import.
TEST_F(TeamRatesOfAddressesBeyondAscii, ATypedRateReachesTheTeamRowAndStays) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    const struct {
        const char* id;
        const char* stored;  // the team row's address
    } cases[] = {
        {"C6a ascii capitals", "Bo@Example.org"},
        {"C6b accented capital", "\u00c9mile@example.fr"},
        {"C6c all capitals", "\u00c5SA.\u00d6BERG@EXAMPLE.SE"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        const QString stored = QString::fromUtf8(c.stored);
        auto person = member(QByteArray::number(800 + k).constData(), "");
        person->Email = stored;
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(20));
        auto p = newProject(QStringLiteral("Alpha %1").arg(k));
        shareRows(p, 900 + k, {{"ann@example.org", 1, 1, ""}, {stored, 1, 1, "5000"}});
        p->SyncImportEmployeeRates();
        auto hers = newSession(p, 3600, QStringLiteral("her hour %1").arg(k), design);
        hers->SetEmployee(person);
        hers->UpdateRate();
        ASSERT_EQ(hers->Rate(), Currency::fromUnits(50));

        open({p});
        const int r = team().FindRow(stored);
        ASSERT_GE(r, 0);
        team().SetRate(r, QStringLiteral("65"));
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();

        QStringList expected{QStringLiteral("ann@example.org|1|1|-"), stored + "|1|1|6500"};
        expected.sort();
        EXPECT_EQ(rowsWithoutGroup(p).join(' ').toStdString(), expected.join(' ').toStdString());
        EXPECT_EQ(hers->Rate(), Currency::fromUnits(65));
        // What the next sync's import of the team rows leaves.
        p->SyncImportEmployeeRates();
        EXPECT_EQ(p->GetEmployeeRate(person), Currency::fromUnits(65));
    }
}

}  // namespace

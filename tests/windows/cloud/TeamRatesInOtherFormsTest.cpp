// A team row's rate is written by other copies, older programs and the sync
// server, not only by this window: the same hundredths can arrive as
// "5000.0", with blanks around them, with a sign or a leading zero, or as a
// number SQLite keeps as REAL. Each is the member's rate of 50; an OK that
// touches no rate must leave the member billed at 50 and the row holding
// that rate.
#include "tests/windows/cloud/TeamWindowFixture.h"

namespace {

using TeamRatesInOtherForms = TeamWindow;

// Cases C1, C3: the stored forms, an untouched OK, and then the
// import that the next sync makes of the rows.
TEST_F(TeamRatesInOtherForms, AnUntouchedOkKeepsTheMembersRate) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    const struct {
        const char* id;
        const char* sql;  // the rate column's value as an SQL literal
    } cases[] = {
        {"F1 whole text", "'5000'"},   {"F2 a fraction of zero", "'5000.0'"}, {"F3 blanks", "' 5000 '"},
        {"F4 plus sign", "'+5000'"},   {"F5 leading zero", "'05000'"},        {"F6 real", "5000.0"},
        {"F7 integer", "5000"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(20));
        auto p = newProject(QStringLiteral("Apollo %1").arg(k));
        shareRows(p, 700 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
        peek->exec(QStringLiteral("UPDATE proj2emp SET rate = %1 WHERE email = 'bo@example.org' AND project_guid = "
                                  "'%2'")
                       .arg(QString::fromLatin1(c.sql), p->UID()));
        p->SyncImportEmployeeRates();
        auto bos = newSession(p, 3600, QStringLiteral("bo's hour %1").arg(k), design);
        bos->SetEmployee(bo);
        bos->UpdateRate();
        ASSERT_EQ(bos->Rate(), Currency::fromUnits(50));

        open({p});
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(bos->Rate(), Currency::fromUnits(50));
        EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromUnits(50));
        p->SyncImportEmployeeRates();
        EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromUnits(50));
        const QString stored = peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE email = "
                                                        "'bo@example.org' AND project_guid = '%1'")
                                             .arg(p->UID()));
        EXPECT_NE(stored.toStdString(), "NULL");
    }
}

}  // namespace

// A person held twice on one project's team (two computers each added her in
// another letter case before they synced): her sessions are billed at the
// rate of her later row that holds one, the one the team window shows, and
// when that row is removed on another computer the earlier row's rate stands
// again.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "tests/support/QtPrinters.h"

namespace {

struct TwinRates {
    const char* id;
    const char* earlier;       // rate of her first row, "" for none
    const char* later;         // rate of her second row
    qint64 sessionCents;       // her session's rate after the import
    const char* shown;         // her rate field in the team window
    qint64 afterRemovalCents;  // once the later row is gone elsewhere
};

// The category's rate is 40.
TEST_F(TeamWindow, APersonHeldTwiceIsBilledAtHerLaterRowsRate) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto dana = member("80", "dana@example.org");
    const TwinRates table[] = {
        {"c16 both rated", "5000", "6000", 6000, "$60", 5000},
        {"c17 later has none", "5000", "", 5000, "$50", 5000},
        {"c18 only the later rated", "", "6000", 6000, "$60", 4000},
    };
    int k = 0;
    for (const TwinRates& c : table) {
        SCOPED_TRACE(c.id);
        ++k;
        auto dev = newCategory(QStringLiteral("Dev %1").arg(k), Currency::fromUnits(40));
        auto site = newProject(QStringLiteral("Site %1").arg(k));
        shareRows(site, 30 + k,
                  {{"ann@example.org", 1, 1, ""},
                   {"dana@example.org", 1, 1, QString::fromLatin1(c.earlier)},
                   {"Dana@Example.org", 1, 1, QString::fromLatin1(c.later)}});
        site->SyncImportEmployeeRates();
        auto s = newSession(site, 3600, "dana on site", dev);
        s->SetEmployee(dana);
        s->UpdateRate();
        EXPECT_EQ(s->Rate(), Currency::fromCents(c.sessionCents));

        open({site});
        const int row = team().FindRow("dana@example.org");
        ASSERT_GE(row, 0);
        EXPECT_EQ(team().Rate(row), QString::fromLatin1(c.shown));
        window.reset();

        // The other computer removes the later row; the next import re-rates.
        peek->exec(QStringLiteral("DELETE FROM proj2emp WHERE project_guid = '%1' AND email = 'Dana@Example.org'")
                       .arg(site->UID()));
        site->SyncImportEmployeeRates();
        EXPECT_EQ(s->Rate(), Currency::fromCents(c.afterRemovalCents));
    }
}

}  // namespace

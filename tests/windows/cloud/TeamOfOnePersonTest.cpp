// One person on the team of several projects: whatever letter case each
// project stored the address in, the list shows one row and each project
// keeps one team row for them; permissions and rates the user did not touch
// stay each project's own; a cleared rate gives the member's sessions their
// category's rate again.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using Team = ccAddEditTeam;

// T1, T4: Dana stored as "Dana@Example.org" on Site (may see the team, not
// the rates) and as "dana@example.org" on App (may see both). Eve is added
// through the window, may see the team, not the rates; Dana's boxes are not
// touched.
TEST_F(TeamWindow, OnePersonInTwoLetterCasesKeepsOneRowAndEachProjectsRights) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto site = newProject("Site");
    auto appProject = newProject("App");
    shareRows(site, 5, {{"ann@example.org", 1, 1, ""}, {"Dana@Example.org", 1, 0, ""}});
    shareRows(appProject, 6, {{"ann@example.org", 1, 1, ""}, {"dana@example.org", 1, 1, ""}});

    open({site, appProject});
    int danas = 0;
    for (int r = 0; r < team().RowCount(); ++r)
        danas += team().Email(r).compare("dana@example.org", Qt::CaseInsensitive) == 0 ? 1 : 0;
    EXPECT_EQ(danas, 1);
    ASSERT_TRUE(team().AcceptNewEmailAddress("Eve@Example.org"));
    const int eve = team().FindRow("eve@example.org");
    ASSERT_GE(eve, 0);
    team().SetChecked(eve, Team::kSeeRates, false);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();

    // Dana keeps the row each project had for her, its address as that
    // project stored it, once on each project.
    EXPECT_EQ(rowsWithoutGroup(site),
              QStringList({"Dana@Example.org|1|0|-", "ann@example.org|1|1|-", "eve@example.org|1|0|-"}));
    EXPECT_EQ(rowsWithoutGroup(appProject),
              QStringList({"ann@example.org|1|1|-", "dana@example.org|1|1|-", "eve@example.org|1|0|-"}));

    // Opened again on Site alone: the boxes as saved.
    open({site});
    const int dana = team().FindRow("dana@example.org");
    ASSERT_GE(dana, 0);
    EXPECT_FALSE(team().Checked(dana, Team::kSeeRates));
    EXPECT_TRUE(team().Checked(dana, Team::kSeeTeam));
}

// R1, R2: Dana's rate on Site changed or cleared: only her sessions on Site
// change, a cleared rate gives them the category's rate; her session on App,
// Ann's session on Site and a session without a member keep theirs.
TEST_F(TeamWindow, ARateChangedOrClearedReRatesOnlyThatMembersSessionsThere) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto dana = std::make_shared<cEmployee>();
    dana->UID = "80";
    dana->FullName = "Dana Cloud";
    dana->Email = "dana@example.org";
    app->EmployeeKeeper->AddEmployee(dana);
    struct Row {
        const char* name;
        QString typed;
        qint64 danaOnSiteCents;  // her Site session's rate after the save
        QString stored;          // her Site team row's rate
    };
    const Row table[] = {
        {"R1 changed to 75", QStringLiteral("$75"), 7500, QStringLiteral("7500")},
        {"R2 cleared", QString(), 4000, QStringLiteral("-")},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        ++k;
        auto dev = newCategory(QStringLiteral("Dev %1").arg(k), Currency::fromUnits(40));
        auto site = newProject(QStringLiteral("Site %1").arg(k));
        auto other = newProject(QStringLiteral("App %1").arg(k));
        shareRows(site, 10 + k, {{"ann@example.org", 1, 1, ""}, {"dana@example.org", 1, 1, "5000"}});
        shareRows(other, 20 + k, {{"ann@example.org", 1, 1, ""}, {"dana@example.org", 1, 1, "5000"}});
        site->SyncImportEmployeeRates();
        other->SyncImportEmployeeRates();
        const auto sessionOf = [&](const std::shared_ptr<Project>& p, const std::shared_ptr<cEmployee>& who,
                                   const char* notes) {
            auto s = newSession(p, 3600, notes, dev);
            s->SetEmployee(who);
            s->UpdateRate();
            return s;
        };
        auto danaOnSite = sessionOf(site, dana, "dana on site");
        auto danaOnApp = sessionOf(other, dana, "dana on app");
        auto annOnSite = sessionOf(site, me, "ann on site");
        auto nobody = newSession(site, 3600, "nobody's", dev);
        nobody->SetEmployee(nullptr);
        nobody->SetRate(Currency::fromUnits(33));
        ASSERT_EQ(danaOnSite->Rate(), Currency::fromUnits(50));
        const Currency annBefore = annOnSite->Rate();

        open({site});
        team().SetRate(team().FindRow("dana@example.org"), row.typed);
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(danaOnSite->Rate(), Currency::fromCents(row.danaOnSiteCents));
        EXPECT_EQ(danaOnSite->GetMoney(true, false), Currency::fromCents(row.danaOnSiteCents)) << "one hour";
        EXPECT_EQ(danaOnApp->Rate(), Currency::fromUnits(50));
        EXPECT_EQ(annOnSite->Rate(), annBefore);
        EXPECT_EQ(nobody->Rate(), Currency::fromUnits(33));
        QString stored = QStringLiteral("no row");
        for (const QString& r : rows(site))
            if (r.section('|', 0, 0) == "dana@example.org")
                stored = r.section('|', 4, 4);
        EXPECT_EQ(stored, row.stored);
    }
}

}  // namespace

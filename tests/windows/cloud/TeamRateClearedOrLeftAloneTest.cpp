// What OK and Cancel of the project team window do to a member's rate: a
// rate the user cleared is gone from the team row every copy bills by, also
// when this project held no copy of it yet (the row came from the other
// computer); a rate the user left alone stays as it stands, also when the
// cell could show no amount for it or a sync changed it while the window
// was open; Cancel keeps everything.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QPushButton>

namespace {

using TeamRateClearedOrLeftAlone = TeamWindow;

const QString kBo = QStringLiteral("bo@example.org");
const QString kCy = QStringLiteral("cy@example.org");

// Cases C1, C7: Bo's rate shown from the team row, cleared, OK. Cy's rate
// (another member), left alone, is the one the row holds in every case.
TEST_F(TeamRateClearedOrLeftAlone, AClearedRateLeavesNoRateInTheRowOrTheProject) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    auto cy = member("79", "cy@example.org");
    const struct {
        const char* what;
        bool boHeldHere;
        bool cyHeldHere;
    } cases[] = {
        {"the project held Bo's rate", true, true},
        {"the project held no rate at all", false, false},
        {"the project held only Cy's rate", false, true},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(20));
        auto p = newProject(QStringLiteral("Apollo %1").arg(k));
        shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {kBo, 1, 1, "8000"}, {kCy, 1, 1, "6000"}});
        if (c.boHeldHere)
            ASSERT_TRUE(p->SetEmployeeRateByEmail(kBo, Currency::fromUnits(80), false));
        if (c.cyHeldHere)
            ASSERT_TRUE(p->SetEmployeeRateByEmail(kCy, Currency::fromUnits(60), false));
        auto bos = newSession(p, 3600, QStringLiteral("bo's hour %1").arg(k), design);
        bos->SetEmployee(bo);
        bos->UpdateRate();
        auto cys = newSession(p, 3600, QStringLiteral("cy's hour %1").arg(k), design);
        cys->SetEmployee(cy);
        cys->UpdateRate();
        ASSERT_EQ(cys->Rate(), c.cyHeldHere ? Currency::fromUnits(60) : Currency::fromUnits(20));

        open({p});
        ASSERT_EQ(team().Rate(team().FindRow(kBo)).toStdString(), "$80");
        team().SetRate(team().FindRow(kBo), QString());
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(rows(p), QStringList({"ann@example.org|5|1|1|-", "bo@example.org|5|1|1|-",
                                        "cy@example.org|5|1|1|6000"}));
        for (const char* when : {"as saved", "after the next import of the team rows"}) {
            SCOPED_TRACE(when);
            EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromUnits(-1));
            EXPECT_EQ(bos->Rate(), Currency::fromUnits(20)) << "Bo's hour bills at the category's rate";
            EXPECT_EQ(cys->Rate(), Currency::fromUnits(60)) << "Cy's hour bills at the rate the window showed";
            p->SyncImportEmployeeRates();
        }
        EXPECT_EQ(p->GetEmployeeRate(cy), Currency::fromUnits(60));
    }
}

// Case C2: a stored rate the cell shows as empty (no amount, or below zero),
// while the project bills Bo at its own copy of 50. An OK that touches no
// rate changes neither.
TEST_F(TeamRateClearedOrLeftAlone, AnUntouchedCellThatShowedNothingKeepsTheProjectsRate) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    int k = 0;
    for (const char* stored : {"5000abc", "-500", "1e30"}) {
        SCOPED_TRACE(stored);
        ++k;
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(20));
        auto p = newProject(QStringLiteral("Gemini %1").arg(k));
        shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {kBo, 1, 1, QString::fromLatin1(stored)}});
        ASSERT_TRUE(p->SetEmployeeRateByEmail(kBo, Currency::fromUnits(50), false));
        auto bos = newSession(p, 3600, QStringLiteral("bo's hour %1").arg(k), design);
        bos->SetEmployee(bo);
        bos->UpdateRate();
        ASSERT_EQ(bos->Rate(), Currency::fromUnits(50));

        open({p});
        EXPECT_EQ(team().Rate(team().FindRow(kBo)).toStdString(), "");
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(rows(p),
                  QStringList({"ann@example.org|5|1|1|-", "bo@example.org|5|1|1|" + QString::fromLatin1(stored)}));
        EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromUnits(50));
        EXPECT_EQ(bos->Rate(), Currency::fromUnits(50));
    }
}

// Case C3: rates typed and cleared, then Cancel or the close box.
TEST_F(TeamRateClearedOrLeftAlone, CancelKeepsEveryRate) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    auto cy = member("79", "cy@example.org");
    const struct {
        const char* what;
        void (*close)(AddEditProjectTeam&);
    } cases[] = {
        {"Cancel", [](AddEditProjectTeam& w) { w.pbClose->click(); }},
        {"the close box", [](AddEditProjectTeam& w) { w.close(); }},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        auto p = newProject(QStringLiteral("Mercury %1").arg(k));
        shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {kBo, 1, 1, "5000"}, {kCy, 1, 1, "6000"}});
        p->SyncImportEmployeeRates();
        open({p});
        team().SetRate(team().FindRow(kBo), QStringLiteral("$75"));
        team().SetRate(team().FindRow(kCy), QString());
        c.close(*window);
        EXPECT_FALSE(window->Saved);
        EXPECT_EQ(rows(p), QStringList({"ann@example.org|5|1|1|-", "bo@example.org|5|1|1|5000",
                                        "cy@example.org|5|1|1|6000"}));
        EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromUnits(50));
        EXPECT_EQ(p->GetEmployeeRate(cy), Currency::fromUnits(60));
    }
}

// Case C22: the other computer changes Bo's rate while the window shows
// "$50"; the next sync brings the row and the project reads it in. An OK that
// leaves the cell alone keeps what came; a rate the user typed is the later
// word.
TEST_F(TeamRateClearedOrLeftAlone, ARateSyncedInWhileTheWindowIsOpenStandsUnlessTheUserTyped) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    const struct {
        const char* what;
        const char* arrives;  // the row's rate the sync brings, SQL literal
        const char* typed;    // nullptr: the cell is left alone
        const char* row;      // the row after OK
        int64_t billedCents;  // Bo's rate on the project after OK; -100 (-1.00): none
    } cases[] = {
        {"raised elsewhere, left alone", "'6000'", nullptr, "6000", 6000},
        {"cleared elsewhere, left alone", "NULL", nullptr, "-", -100},
        {"raised elsewhere, typed here", "'6000'", "$70", "7000", 7000},
        {"cleared elsewhere, typed here", "NULL", "$70", "7000", 7000},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        auto p = newProject(QStringLiteral("Vostok %1").arg(k));
        shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {kBo, 1, 1, "5000"}});
        p->SyncImportEmployeeRates();
        open({p});
        ASSERT_EQ(team().Rate(team().FindRow(kBo)).toStdString(), "$50");
        peek->exec(QStringLiteral("UPDATE proj2emp SET rate = %1 WHERE email = 'bo@example.org' AND project_guid = "
                                  "'%2'")
                       .arg(QString::fromLatin1(c.arrives), p->UID()));
        p->SyncImportEmployeeRates();
        if (c.typed)
            team().SetRate(team().FindRow(kBo), QString::fromUtf8(c.typed));
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(rows(p), QStringList({"ann@example.org|5|1|1|-", "bo@example.org|5|1|1|" + QString(c.row)}));
        EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromCents(c.billedCents));
    }
}

// Cases C10, C11: one cleared cell in a window on two projects, Bo's rate on
// the first held there, on the second only in its team row. A project whose
// money the user may not see keeps Bo's rate whatever the cell holds.
TEST_F(TeamRateClearedOrLeftAlone, AClearedCellClearsEveryProjectWhoseMoneyTheUserSees) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    const struct {
        const char* what;
        bool firstMoneySeen;
        const char* firstRow;
        int64_t firstBilledCents;  // -100: no rate of Bo's own
    } cases[] = {
        {"the money of both seen", true, "-", -100},
        {"the first project's money withheld", false, "5000", 5000},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        auto first = newProject(QStringLiteral("Soyuz %1").arg(k));
        auto second = newProject(QStringLiteral("Salyut %1").arg(k));
        shareRows(first, 5, {{"ann@example.org", 1, 1, ""}, {kBo, 1, 1, "5000"}});
        shareRows(second, 6, {{"ann@example.org", 1, 1, ""}, {kBo, 1, 1, "6000"}});
        ASSERT_TRUE(first->SetEmployeeRateByEmail(kBo, Currency::fromUnits(50), false));
        first->AllowedToSeeMoney = c.firstMoneySeen;
        open({first, second});
        ASSERT_FALSE(team().Rate(team().FindRow(kBo)).isEmpty());
        team().SetRate(team().FindRow(kBo), QString());
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(rows(first), QStringList({"ann@example.org|5|1|1|-", "bo@example.org|5|1|1|" + QString(c.firstRow)}));
        EXPECT_EQ(rows(second), QStringList({"ann@example.org|6|1|1|-", "bo@example.org|6|1|1|-"}));
        EXPECT_EQ(first->GetEmployeeRate(bo), Currency::fromCents(c.firstBilledCents));
        second->SyncImportEmployeeRates();
        EXPECT_EQ(second->GetEmployeeRate(bo), Currency::fromUnits(-1));
    }
}

// Case C14: the rate cleared in the same OK that changes the team, so the
// team rows are written again (they come without rates): Bo's rate stays
// cleared, Cy's untouched rate is put back.
TEST_F(TeamRateClearedOrLeftAlone, AClearedRateStaysClearedWhenTheTeamIsWrittenAgain) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    auto cy = member("79", "cy@example.org");
    auto p = newProject(QStringLiteral("Skylab"));
    shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {kBo, 1, 1, "5000"}, {kCy, 1, 1, "6000"}});
    open({p});
    team().SetRate(team().FindRow(kBo), QString());
    team().SetChecked(team().FindRow(kCy), ccAddEditTeam::kSeeRates, false);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    ASSERT_EQ(linkRequests().size(), 1) << "the changed team was shared again";
    EXPECT_EQ(rowsWithoutGroup(p), QStringList({"ann@example.org|1|1|-", "bo@example.org|1|1|-",
                                                "cy@example.org|1|0|6000"}));
    p->SyncImportEmployeeRates();
    EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromUnits(-1));
    EXPECT_EQ(p->GetEmployeeRate(cy), Currency::fromUnits(60));
}

}  // namespace

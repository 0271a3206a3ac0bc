// A member's rate typed into the project team window is either the rate the
// member is billed at afterwards, on this copy and in the team row every other
// copy bills by, or it is refused where it was typed: a rate the project cannot
// hold must not pass the cell and the OK, closing the window as saved while the
// old rate goes on billing.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QPushButton>

namespace {

using TeamRatesAtTheirLimits = TeamWindow;

// Case C29: Bo bills $50 on the project; a rate is typed into his row, and
// OK pressed.
TEST_F(TeamRatesAtTheirLimits, ARateTheProjectCannotHoldIsRefusedWhereItIsTyped) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    const struct {
        const char* typed;
        bool taken;
        const char* row;        // Bo's team row after OK
        int64_t billedCents;    // Bo's rate on the project after OK
    } cases[] = {
        {"$9999999999.99", true, "999999999999", 999999999999},
        {"$20000000000", false, "5000", 5000},
        {"$99999999999999", false, "5000", 5000},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ++k;
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(20));
        auto p = newProject(QStringLiteral("Atlas %1").arg(k));
        shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
        p->SyncImportEmployeeRates();
        auto bos = newSession(p, 3600, QStringLiteral("bo's hour %1").arg(k), design);
        bos->SetEmployee(bo);
        bos->UpdateRate();
        ASSERT_EQ(bos->Rate(), Currency::fromUnits(50));

        open({p});
        const int r = team().FindRow("bo@example.org");
        ASSERT_GE(r, 0);
        dialogs.asked.clear();
        team().SetRate(r, QString::fromLatin1(c.typed));
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        EXPECT_EQ(dialogs.asked.isEmpty(), c.taken) << dialogs.asked.join('\n').toStdString();
        window->pbOk->click();
        EXPECT_EQ(window->Saved, c.taken) << dialogs.asked.join('\n').toStdString();
        if (!c.taken)
            window->pbClose->click();
        EXPECT_EQ(rows(p), QStringList({"ann@example.org|5|1|1|-", "bo@example.org|5|1|1|" + QString(c.row)}));
        EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromCents(c.billedCents));
        EXPECT_EQ(bos->Rate(), Currency::fromCents(c.billedCents));
    }
}

// Case C30: a new account's own member record holds no address yet (the row
// came down without one). Her rate typed into her own row, the sign-in
// address's, is the rate her own sessions on the project bill.
TEST_F(TeamRatesAtTheirLimits, TheUsersOwnRateBillsHerWorkBeforeHerRecordHasAnAddress) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    me->Email.clear();
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(20));
    auto p = newProject(QStringLiteral("Orion"));
    shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
    auto mine = newSession(p, 3600, QStringLiteral("ann's hour"), design);
    mine->SetEmployee(me);
    mine->UpdateRate();
    ASSERT_EQ(mine->Rate(), Currency::fromUnits(20));

    open({p});
    const int r = team().FindRow("ann@example.org");
    ASSERT_GE(r, 0);
    team().SetRate(r, QStringLiteral("$50"));
    team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(rows(p), QStringList({"ann@example.org|5|1|1|5000", "bo@example.org|5|1|1|-"}));
    for (const char* when : {"as saved", "after the next import of the team rows"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(mine->Rate(), Currency::fromUnits(50));
        p->SyncImportEmployeeRates();
        mine->UpdateRate();
    }
    // A new session of hers on the project bills the same.
    auto next = newSession(p, 1800, QStringLiteral("ann's half hour"), design);
    next->SetEmployee(me);
    next->UpdateRate();
    EXPECT_EQ(next->Rate(), Currency::fromUnits(50));
}

}  // namespace

// The session list's project menu moving sessions out of a shared project
// whose money the member may not see (Acme) into one whose money they see
// (Beta): the move shows no amount the project's owner kept from them. A
// session at the owner's rate bills by Beta's rules; a colleague's expense,
// whose amount the member cannot know, stays where it is and the member is
// told why; the member's own expense moves with its amount.

#include "tests/ui/controls/SessionMenusFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/QtPrinters.h"

namespace {

class ProjectMenuOutOfHiddenMoney : public SessionMenus {};

// c20
TEST_F(ProjectMenuOutOfHiddenMoney, AMoveShowsNoHiddenAmount) {
    auto colleague = cEmployee::makeLocal(QStringLiteral("Dana"), QStringLiteral("D"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(colleague));
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    const Date at = Date::now();
    auto rated = acme->AddSession(at, 3600, QStringLiteral("rated"), design, Currency(), Currency::fromCents(8000),
                                  QString(), true, false, colleague, false, QString(), true, false);
    auto theirs = acme->AddExpense(at, 0, QStringLiteral("their train"), design, Currency::fromCents(2500),
                                   Currency(), QString(), true, false, colleague, false, QString(), true);
    auto mine = acme->AddExpense(at, 0, QStringLiteral("my train"), design, Currency::fromCents(1200), Currency(),
                                 QString(), true, false, me, false, QString(), true);
    ASSERT_TRUE(rated && theirs && mine);
    acme->AllowedToSeeMoney = false;
    QStringList shown;
    ModuleMsgBoxThreadSafe::setPresenter([&](const QString& m) { shown << m; });
    const QString othersAmounts = QStringLiteral(
        "The project owner has not given you permission to see other's expense amounts on this project.");
    struct Row {
        const char* id;
        std::shared_ptr<Session> moved;
        std::shared_ptr<Project> endsIn;
        int64_t cents;  // what it shows there
        QStringList told;
    };
    const Row rows[] = {
        {"c20 a session at the owner's hidden rate", rated, beta, 0, {}},
        {"c20 a colleague's expense of a hidden amount", theirs, acme, 0, {othersAmounts}},
        {"c20 the member's own expense", mine, beta, 1200, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        shown.clear();
        openProject(std::vector<std::shared_ptr<Session>>{r.moved}, nullptr, QStringLiteral("Beta"));
        flush();
        EXPECT_TRUE(waitUntil([&] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        EXPECT_EQ(r.moved->myProject(), r.endsIn);
        EXPECT_EQ(r.moved->GetMoney(true, true), Currency::fromCents(r.cents)) << r.moved->GetMoney(true, true).toDouble();
        EXPECT_EQ(shown, r.told);
    }
    ModuleMsgBoxThreadSafe::setPresenter({});
}

}  // namespace

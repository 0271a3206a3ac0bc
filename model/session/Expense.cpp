#include "model/session/Expense.h"

#include "core/App.h"
#include "core/text/DiskIO.h"
#include "model/project/Project.h"
#include "model/stores/cEmployeeKeeper.h"

std::shared_ptr<Expense> Expense::Create(const std::shared_ptr<Project>& project, const QString& uid,
                                         bool invisible) {
    return createAs<Expense>(project, uid, invisible);
}

Currency Expense::GetMoney(bool, bool expenseMoney) {
    if (!expenseMoney)
        return Currency();
    const auto project = myProject();
    if (project && project->AllowedToSeeMoney)
        return ExpenseAmount();
    App* app = App::instance();
    const auto current = (app && app->EmployeeKeeper) ? app->EmployeeKeeper->GetCurrentEmployee()
                                                      : nullptr;
    if (current && Employee() == current)
        return ExpenseAmount();
    return Currency();
}

void Expense::SetMoney(Currency amount) {
    SetExpenseAmount(amount);
    Update(true, false, std::nullopt, false);
}

void Expense::WriteIdentity(DiskIO& io) {
    io.Append(QStringLiteral("EXPENSE"), false);
}

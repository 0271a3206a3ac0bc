/*
 * Guards hidden money around a move between projects: RevealedBy compares the session's present
 * project with the target, so it is asked before the move, while BillByTheRulesHere reads the
 * project the session has by then, so it follows it.
 */
#include "ui/controls/HiddenMoney.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "ui/controls/AdjustMoney_w.h"

namespace HiddenMoney {

bool RevealedBy(const Session& s, const std::shared_ptr<Project>& into) {
    const auto from = s.myProject();
    return from && into && into != from && !from->AllowedToSeeMoney && into->AllowedToSeeMoney;
}

bool AmountHidden(Session& s) {
    // A nonzero amount counts as an expense even where IsExpense answers false.
    const bool expense = s.IsExpense() || s.ExpenseAmount().raw() != 0;
    return expense && !AdjustMoney_w::WhyNoAmount(s).isEmpty();
}

void BillByTheRulesHere(Session& s) {
    s.SetRate(Session::RateByRules(s.myProject(), s.TheCategory(), s.Employee()));
}

QString OthersAmountsMessage() {
    return QStringLiteral("The project owner has not given you permission to see other's expense amounts on this "
                          "project.");
}

}  // namespace HiddenMoney

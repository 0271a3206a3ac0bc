#pragma once

// Money of a shared project that its owner keeps from the member: a session
// leaving such a project for one whose money the member sees must leave the
// hidden rate and a colleague's hidden expense amount behind, or they would
// show there (a move, copy, paste or drop into the member's own project).

#include <QString>

#include <memory>

class Project;
class Session;

namespace HiddenMoney {

// The session's project hides its money from the member, and into shows
// its money.
bool RevealedBy(const Session& s, const std::shared_ptr<Project>& into);
// An expense whose amount the member may not see (a colleague's, in a
// project without the right to see money).
bool AmountHidden(Session& s);
// The session bills by the rules where it now is, not at a rate it brought.
void BillByTheRulesHere(Session& s);
// Why a colleague's expense stays where it is.
QString OthersAmountsMessage();

}  // namespace HiddenMoney

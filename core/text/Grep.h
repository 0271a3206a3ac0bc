#pragma once

#include <QRecursiveMutex>
#include <QString>

// Regular-expression searches and replacements over one shared expression and
// its last match, so that a search can be continued match by match with
// FindAgain. Patterns are Perl-compatible and always match ignoring letter
// case. Replacement texts may refer to groups as \0 .. \99.
//
// Threads: every call takes the module's lock. A caller that continues a search
// with FindAgain holds Grep::Guard from its Find through its last FindAgain, so
// that no other thread's Find or RegExReplace moves the shared match meanwhile.
namespace Grep {

// Recursive lock of the shared expression; hold one for a Find .. FindAgain run.
class Guard {
public:
    Guard();
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

// The text of sub-expression `subExpression` (0: the whole match) of the first
// match of `pattern` in `target`; "" when nothing matches. "^" and "$" match only
// at the ends of the target. A pattern that does not compile is logged as
// "Grep.Find" (level 3) and gives "".
QString Find(const QString& target, const QString& pattern, int subExpression, bool greedy,
             bool dotMatchesAll);

// Continues the last Find or RegExReplace after its last match. Before any of
// them ran: the level-4 warning "FindAgain used without Find first" and "".
QString FindAgain(int subExpression);

// Replaces the first match (or every match with replaceAll) of `pattern` in
// `target` by `replacement`; "^" and "$" also match at line starts and ends.
// True when something matched and the target was changed; False (target
// untouched) when nothing matched or the pattern did not compile (logged as
// "Grep.RegExReplace: " + the kind of the error). With replacementEscapes the
// replacement also knows "$&" (the whole match) and \n, \r and \t; it is
// off by default because callers fill user text ("C:\new") through it.
bool RegExReplace(QString& target, const QString& pattern, const QString& replacement, bool greedy,
                  bool replaceAll, bool dotMatchesAll, bool replacementEscapes = false);

// Makes a fresh shared expression and an empty last match.
void InstantiateRegEx();

namespace detail {
// Tests: back to the state at launch, with no shared expression.
void ForgetForTests();
}  // namespace detail

}  // namespace Grep

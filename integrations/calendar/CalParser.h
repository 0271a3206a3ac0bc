#pragma once

#include "model/calendar/CalEvent.h"
#include "model/money/Currency.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Category;
class Session;

// Turns a session into the text of its calendar event and reads session data
// back out of an event's text. Builders work on a snapshot of the session,
// taken on the main thread, so that the calendar threads never touch a
// record; the readers of category and amount run where the records may be
// read (GetCategory: the main thread).
namespace CalParser {

// What the builders read of a session.
struct SessionText {
    QString comment;
    QString projectName;
    QString jobNumber;
    QString categoryName;      // "No category" for none
    QString expenseAmountText;  // formatted with symbol and cents; empty unless an expense of non-zero amount
    bool madeInBW = true;
    bool isExpense = false;
    Currency expenseAmount;
    QString moneySymbol;  // the preference, as the title's amount is read with it
};

// The snapshot of a session (main thread).
SessionText Snapshot(Session& session);

// How an expense amount is written in a title: the program installs the
// money formatter of its number formatter at start-up; without one the
// amount is the money symbol and the amount with two decimals.
void SetMoneyFormatter(std::function<QString(Currency)> format);
QString FormatMoney(Currency amount);

// The part before the first em dash, trimmed (the whole title when none).
QString GetTitleShort(const QString& title);
// The start of the notes: their first line (up to a line break or "^r"),
// else the first 30 characters with "..." when longer; a note of one
// character is none.
QString GetCommentTruncated(const SessionText& session);
// The title of a new event: project, " —", amount, category, notes.
QString MakeTitle(const SessionText& session);
// The title of an existing event: its short title kept, the rest rebuilt.
QString MergeTitle(const SessionText& session, const QString& currentTitle);
// The notes written to the event: the comment without the short title
// prefix that an import put in front.
QString MakeCommentForExport(const SessionText& session, const QString& title);
// The first category named in the text, "[Name]" before "#Name", each name
// read as the stores read a name (NameMatch.h: the exact name first, letter
// case ignored only when no category has it exactly); none when none, and
// when the first name that any category answers is answered by several
// (main thread: reads the category store).
std::shared_ptr<Category> GetCategory(const QString& text);
// The same search over a list of category names, on any thread: the name
// as listed, "" when the text names none of them (or several alike).
QString CategoryNamed(const QString& text, const QStringList& names);
// An amount written in the title with a currency sign before or after it;
// 0 when none. The money symbol is taken literally (the preference's, or
// the one given).
Currency GetExpense(const QString& title);
Currency GetExpense(const QString& title, const QString& moneySymbol);
// The title with each of the project names that holds a digit blanked out
// (letter case ignored, the longest first): a project's name names the
// project, and an amount in it ("Grant €5000") is no expense of its events.
QString WithoutProjectNames(const QString& title, QStringList names);
// Whether the session says something its event does not, read as an import
// reads the event: its notes against the notes the event's title and notes
// give, its category against the one the event's text names (when it names
// one, or the title is this program's), an expense's amount against the
// title's. `categoryNames` are the category store's names.
bool DiffersFromEvent(const SessionText& session, const QString& title, const QString& notes,
                      const QStringList& categoryNames);

}  // namespace CalParser

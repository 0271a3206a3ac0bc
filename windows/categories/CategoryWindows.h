#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Category;
class CategoryListBox;
class QWidget;

// What the category windows share: the divider row, the one text order of
// their sorts and alphabetical tests, the questions they ask, the queued
// deletions their OK applies, and the makers that let the application's
// commands open them. Main thread.
class QObject;

namespace CategoryWindows {

// A divider row's text. Rows are told apart from categories by the record
// they carry, never by this text, which a category may have as its name.
inline const QString kDivider = QStringLiteral("---");

// The order of every sort of names here and of the alphabetical tests:
// letter case ignored.
int CompareNames(const QString& a, const QString& b);

// The menu orders that keep a list in name order on the menus as the list
// shows it, one for each of `names` (its category rows' texts, in row order):
// the one order every category shares, so that the store's sort by name
// places them and any category added later. The alphabetical tests leave
// "No Category" out, so it may stand anywhere in such a list; it keeps its
// place by an order of its own: ahead of the others when it stands above
// them, behind them when it stands below them, and theirs where its name
// falls among them. Empty when it stands among them out of its name's place:
// no shared order keeps that list, which is then the user's own order.
std::optional<std::vector<int64_t>> NameOrderMenuOrders(const QStringList& names);

// True when the store still holds this very record (not a namesake).
bool StoreHolds(const std::shared_ptr<Category>& cat);

// The alert about deleting a category shared with a team: Yes, No, Cancel.
enum class TeamAnswer { Yes, No, Cancel };
TeamAnswer AskDeleteTeamCategory(const std::shared_ptr<Category>& cat);

// The delete-category dialog for a category in use: the replacement the
// user chose, or nullptr when cancelled.
std::shared_ptr<Category> AskReplacement(const std::shared_ptr<Category>& cat,
                                         const std::shared_ptr<Category>& suggestion, QWidget* parent);

// The note of the two managers' "Share..." button.
QString ShareNote();

// The lists of an open manager follow the store after its categories changed
// under the window (a sync): when the user has changed none of the lists,
// each is made again by `refill`, its selection kept; else every row shows
// its category as it is now, the rows of categories deleted meanwhile go,
// and a category of the store that no list holds and `queued` does not name
// joins the end of the list `listFor` gives it. Errors reach the caller.
void FollowStore(const std::vector<CategoryListBox*>& lists, const std::vector<std::shared_ptr<Category>>& queued,
                 const std::function<void(CategoryListBox&)>& refill,
                 const std::function<CategoryListBox*(const Category&)>& listFor);

// Runs `refresh` for every change the category store announces on its bus
// while `window` lives: the rows of a sync of a few categories, a phone's or
// another window's, which refresh no window as a whole. The listener leaves
// the bus with the window. Main thread.
void ListenToStore(QObject* window, std::function<void()> refresh);

// Deletes the queued categories in queue order, each with its replacement.
// A replacement this same pass deleted earlier is followed to its own
// replacement (on until a live category; "No Category" when the chain ends
// without one), and one deleted or merged elsewhere since it was chosen to
// where its own sessions went, so no session is left on a category that is
// gone. A category queued without a replacement that holds sessions by now
// (handed to it by a deletion queued before it, or arrived while the window
// was open) asks for one over parent; when the user cancels it is kept. A
// refused deletion is logged with failureText.
void ApplyDeletions(const std::vector<std::shared_ptr<Category>>& deleted,
                    const std::vector<std::shared_ptr<Category>>& replacements, const QString& failureText,
                    QWidget* parent = nullptr);

// Registers the makers of the category windows, routes the session menus'
// category commands to them, and gives the category popups their dialogs,
// until UnregisterMakers (run when the current application object goes).
void RegisterMakers();
void UnregisterMakers();

// The window name of the simple manager.
inline const QString kCategoryManagerOld = QStringLiteral("CategoryManager_old");

}  // namespace CategoryWindows

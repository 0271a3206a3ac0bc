/*
 * Fills the category lists of the two managers and turns the user's edits to their rows into
 * changes of the store or entries in the window's queues. Delete only removes rows and queues the
 * categories, each with a replacement at the same index of a second vector; the store's records
 * stay until those queues are applied. Unarchived takes a category back out of the queues.
 * Dividers are rows of their own on screen but a flag on the category above them in the store,
 * read by Populate and written by SaveDividers.
 */
#include "windows/categories/ManagerBoxCat.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/EditCategoryDialog.h"

#include <QPointer>
#include <QScopeGuard>

namespace {

// Throws rather than returning null, so callers can use the result directly; Populate and Delete
// turn the exception into a logged warning.
std::shared_ptr<CatKeeper_o> store() {
    App* app = App::instance();
    if (!app || !app->CatKeeper)
        throw NilObjectException();
    return app->CatKeeper;
}

// Takes the category out of a window's queue of deletions, with its paired
// replacement; true when it was queued.
bool unqueue(std::vector<std::shared_ptr<Category>>& deleted, std::vector<std::shared_ptr<Category>>& replacements,
             const std::shared_ptr<Category>& cat) {
    bool found = false;
    // Walking down keeps the lower indexes valid after an erase, and going on after a match clears
    // duplicates too. Both vectors lose the same index so the pairs stay aligned: with deleted A,
    // B, C and replacements X, Y, Z, taking out B leaves A, C and X, Z.
    for (size_t i = deleted.size(); i-- > 0;) {
        if (deleted[i] != cat)
            continue;
        deleted.erase(deleted.begin() + std::ptrdiff_t(i));
        // The replacement queue may be shorter than the other; an entry without a partner has
        // nothing to erase here.
        if (i < replacements.size())
            replacements.erase(replacements.begin() + std::ptrdiff_t(i));
        found = true;
    }
    return found;
}

}  // namespace

// ---------------------------------------------------------------- ManagerBoxCat

ManagerBoxCat::ManagerBoxCat(QWidget* parent) : CategoryListBox(QStringLiteral("ManagerBoxCat"), parent) {}

void ManagerBoxCat::Init(CategoryManager_w* window, bool archived) {
    Window = window;
    ParentWin = window;
    Populate(archived);
}

void ManagerBoxCat::Populate(bool archived) {
    try {
        clear();
        for (const std::shared_ptr<Category>& cat : store()->GetCatListByCategory(true)) {
            // The flag splits the store between two boxes: a category appears in the box whose
            // archived value equals its own.
            if (!cat || cat->Archived() != archived)
                continue;
            InsertCurrent(cat, true);
            if (cat->DividerFollows())
                AddDivider(true);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ManagerBoxCat.Populate"), 3, std::current_exception());
    }
}

void ManagerBoxCat::Delete() {
    // The run walks the rows by index across its questions: the window's
    // lists stay as they are until it ends.
    const QPointer<CategoryManager_w> owner = Window;
    if (owner)
        owner->HoldRefreshes();
    // Runs on every way out, including the returns when the user cancels. The QPointer turns null
    // if the window is destroyed while a question is open, and the release is then skipped.
    const auto release = qScopeGuard([owner] {
        if (owner)
            owner->ReleaseRefreshes();
    });
    try {
        // Lives across the whole run, so that the last choice becomes the suggestion for the next
        // category in use.
        std::shared_ptr<Category> replacement;
        // From the bottom up, because RemoveRow shifts the rows below it: removing row 4 leaves
        // rows 3 to 0 where they were.
        for (int i = RowCount() - 1; i >= 0; --i) {
            if (!RowSelected(i))
                continue;
            // A divider is no record of the store, so its row goes without a question or a queue
            // entry.
            if (IsDividerRow(i)) {
                RemoveRow(i);
                continue;
            }
            // The row's own category, never a namesake found by its text.
            const std::shared_ptr<Category> cat = CategoryAt(i);
            // The record may have left the store since the list was filled; its row then stays and
            // the run goes on.
            if (!CategoryWindows::StoreHolds(cat)) {
                Debug::Warning(QStringLiteral("ManagerBoxCat.Delete found no category to delete: ") + RowText(i), 3);
                continue;
            }
            if (cat->Name().compare(QLatin1String("No Category"), Qt::CaseInsensitive) == 0) {
                UserDialogs::instance().Message(
                    QStringLiteral("The category named No Category can't be removed.\n\nAnytime a session is "
                                   "created without a category, it will be labelled No Category."));
                continue;
            }
            // No spares this category alone, while Cancel ends the run. Rows handled before that
            // stay removed and queued.
            if (store()->IsShared(cat)) {
                const auto answer = CategoryWindows::AskDeleteTeamCategory(cat);
                if (answer == CategoryWindows::TeamAnswer::Cancel)
                    return;
                if (answer == CategoryWindows::TeamAnswer::No)
                    continue;
            }
            // If A, B and C are selected in that order and all are in use, C is asked about first.
            // Choosing X for C offers X for B; cancelling at B leaves C queued with X, and A and B
            // still listed.
            if (store()->CategoryInUse(cat)) {
                const std::shared_ptr<Category> chosen = CategoryWindows::AskReplacement(cat, replacement, window());
                if (!chosen)
                    return;
                replacement = chosen;
            }
            // Both vectors grow together, since entries are paired by index. A category not in use
            // is queued with the last replacement chosen in this run, or null when there was none
            // yet.
            if (Window) {
                Window->DeletedCategories.push_back(cat);
                Window->ReplacementCategories.push_back(replacement);
            }
            RemoveRow(i);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ManagerBoxCat.Delete"), 3, std::current_exception());
    }
}

void ManagerBoxCat::EditCategory() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    const QString text = RowText(row);
    if (IsDividerRow(row)) {
        UserDialogs::instance().Beep();
        return;
    }
    const std::shared_ptr<Category> cat = CategoryAt(row);
    if (!CategoryWindows::StoreHolds(cat)) {
        UserDialogs::instance().Message(QStringLiteral("Sorry.  Could not find the category ") + text +
                                        QStringLiteral(" to edit."));
        return;
    }
    EditCategoryDialog dialog(window());
    // The dialog is given no manager to tell of a rename, so the names before and after are
    // compared below. That also catches a rename made elsewhere while the dialog was open, even if
    // the user cancels.
    dialog.Init(nullptr, cat);
    const QString oldName = cat->Name();
    dialog.exec();
    if (oldName != cat->Name())
        ChangeCatName(oldName, cat->Name(), cat);
}

// Each category's flag is settled by the row after it, so previous holds the category still
// waiting for that row. For rows A, divider, divider, B: A is set true at the first divider, the
// second finds previous null and sets nothing, and B is set false after the loop.
void ManagerBoxCat::SaveDividers() {
    std::shared_ptr<Category> previous;
    for (int i = 0; i < RowCount(); ++i) {
        const std::shared_ptr<Category> cat = CategoryAt(i);
        if (previous) {
            if (IsDividerRow(i)) {
                previous->SetDividerFollows(true);
                previous = nullptr;
            } else {
                previous->SetDividerFollows(false);
                previous = cat;
            }
        } else {
            previous = cat;
        }
    }
    if (previous)
        previous->SetDividerFollows(false);
}

// ---------------------------------------------------------------- ManagerBoxCat_old

ManagerBoxCat_old::ManagerBoxCat_old(QWidget* parent) : CategoryListBox(QStringLiteral("ManagerBoxCat_old"), parent) {
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
}

void ManagerBoxCat_old::Init(CategoryManager_old* window) {
    Window = window;
    ParentWin = window;
    Populate();
}

void ManagerBoxCat_old::Populate() {
    try {
        clear();
        const std::shared_ptr<CatKeeper_o> cats = store();
        // Sorted before reading, since rows are added in the order GetAll gives them. Unlike the
        // other box, this one makes no split by the archived flag.
        cats->ReorderCategoriesByMenuOrder();
        for (const std::shared_ptr<Category>& cat : cats->GetAll(true)) {
            if (!cat)
                continue;
            InsertCurrent(cat, true);
            if (cat->DividerFollows())
                AddDivider(true);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ManagerBoxCat_old.Populate"), 3, std::current_exception());
    }
}

// Works on both boxes of the window, whichever of them it is called on: the row leaves the archive
// list and joins the active one.
void ManagerBoxCat::Unarchived(const std::shared_ptr<Category>& cat) {
    if (!cat || !Window || !Window->CatBox || !Window->ArchiveBox)
        return;
    // The user asked for it on the menus: OK must not delete it.
    unqueue(Window->DeletedCategories, Window->ReplacementCategories, cat);
    ManagerBoxCat* archive = Window->ArchiveBox;
    ManagerBoxCat* active = Window->CatBox;
    for (int i = archive->RowCount() - 1; i >= 0; --i)
        if (archive->CategoryAt(i) == cat)
            archive->RemoveRow(i);
    // A category already in the active list is not added a second time.
    for (int i = 0; i < active->RowCount(); ++i)
        if (active->CategoryAt(i) == cat)
            return;
    active->InsertCurrent(cat, false);
}

void ManagerBoxCat_old::Unarchived(const std::shared_ptr<Category>& cat) {
    if (!cat || !Window)
        return;
    // unqueue stands first so that the queue is cleared even when the row is still listed. A
    // category that was not queued gets no new row here.
    if (unqueue(Window->DeletedCategories, Window->ReplacementCategories, cat) && !HoldsCategory(cat))
        InsertCurrent(cat, false);
}

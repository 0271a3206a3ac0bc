/*
 * Shows the store's categories in one list and turns the rows, as they stand when OK is pressed,
 * into menu order, divider flags and deletions. Delete takes rows out of the list and queues their
 * categories beside replacements in two parallel vectors, which OK hands over before it numbers
 * the remaining rows. Notices from the store lead to RefreshList, which two flags hold back:
 * mDeleting postpones it while Delete walks the rows, and mApplying shuts out the store's bus once
 * OK has begun or the dialog has finished. Cancel only closes the dialog, so the queue is dropped
 * with it.
 */
#include "windows/categories/CategoryManager_old.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsLists.h"
#include "core/utils/UtilsWindows.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/MainWindow.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <unordered_set>

namespace {

QPushButton* button(const QString& caption, QWidget* parent, bool enabled = true) {
    auto* b = new QPushButton(caption, parent);
    // In a QDialog push buttons are auto-default: one that gets the focus would take Enter away
    // from OK.
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    return b;
}

// Throws instead of returning null, so callers can use the result directly; both of them, Delete
// and OK, call it inside a try block that logs the failure.
std::shared_ptr<CatKeeper_o> store() {
    App* app = App::instance();
    if (!app || !app->CatKeeper)
        throw NilObjectException();
    return app->CatKeeper;
}

}  // namespace

// The widgets come first, then the layouts and connections, and Init last, because it fills CatBox
// and derives the window's height from the number of rows.
CategoryManager_old::CategoryManager_old(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Category Menu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setModal(true);
    setMinimumSize(638, kMinimumHeight);
    setMaximumSize(32000, 32000);
    resize(638, kMinimumHeight);

    CatBox = new ManagerBoxCat_old(this);
    CatBox->setObjectName(QStringLiteral("CatBox"));
    // Buttons that need a selection start disabled, as no row is selected yet; the list switches
    // them through WindowButtons.
    MoveTop = button(QStringLiteral("Move &Top"), this, false);
    MoveUp = button(QStringLiteral("&Up"), this, false);
    MoveDown = button(QStringLiteral("&Down"), this, false);
    MoveBottom = button(QStringLiteral("Move &Bottom"), this, false);
    Label3 = new QLabel(QStringLiteral("(Or drag to reorder)"), this);
    QFont small = Label3->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Label3->setFont(small);
    Label3->setAlignment(Qt::AlignHCenter);
    Label3->setStyleSheet(QStringLiteral("color: #3F3F3F;"));
    EditBut = button(QStringLiteral("&Edit..."), this, false);
    DeleteBut = button(QStringLiteral("De&lete"), this, false);
    pbAlphabetize = button(QStringLiteral("&Sort"), this);
    pbShare = button(QStringLiteral("Share..."), this);
    AddCatBut = button(QStringLiteral("New &Category..."), this);
    AddSeparatorBut = button(QStringLiteral("New &Separator"), this);
    Cancel = button(QStringLiteral("Cancel"), this);
    // Made without the helper, since this is the button that Enter should press.
    OKBut = new QPushButton(QStringLiteral("OK"), this);
    OKBut->setDefault(true);

    auto* column = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{MoveTop, MoveUp, MoveDown, MoveBottom, Label3})
        column->addWidget(w);
    column->addSpacing(20);
    for (QWidget* w : std::initializer_list<QWidget*>{EditBut, DeleteBut, pbAlphabetize, pbShare})
        column->addWidget(w);
    column->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(CatBox, 1);
    top->addLayout(column);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(AddCatBut);
    bottom->addWidget(AddSeparatorBut);
    bottom->addStretch(1);
    bottom->addWidget(Cancel);
    bottom->addWidget(OKBut);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);

    // The values follow the field order of Buttons. The null stands in the place of MoveBut: with
    // a single list there is nowhere to move a row to.
    CatBox->WindowButtons = {DeleteBut, nullptr, EditBut, MoveUp, MoveDown, MoveTop, MoveBottom, pbAlphabetize};

    connect(OKBut, &QPushButton::clicked, this, &CategoryManager_old::OK);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CatBox, &CategoryListBox::deleteKeyPressed, this, &CategoryManager_old::Delete);
    connect(MoveTop, &QPushButton::clicked, this, [this] { Utils::MoveSelectionUp(CatBox, true); });
    connect(MoveUp, &QPushButton::clicked, this, [this] { Utils::MoveSelectionUp(CatBox, false); });
    connect(MoveDown, &QPushButton::clicked, this, [this] { Utils::MoveSelectionDown(CatBox, false); });
    connect(MoveBottom, &QPushButton::clicked, this, [this] { Utils::MoveSelectionDown(CatBox, true); });
    connect(EditBut, &QPushButton::clicked, this, &CategoryManager_old::Edit);
    connect(DeleteBut, &QPushButton::clicked, this, &CategoryManager_old::Delete);
    connect(pbAlphabetize, &QPushButton::clicked, this, [this] { CatBox->AlphabetizeSelected(); });
    connect(pbShare, &QPushButton::clicked, this, [] { UserDialogs::instance().Message(CategoryWindows::ShareNote()); });
    connect(AddCatBut, &QPushButton::clicked, this, [this] { CatBox->MakeCat(); });
    connect(AddSeparatorBut, &QPushButton::clicked, this, [this] { CatBox->AddDivider(false); });

    Init();
}

CategoryManager_old::~CategoryManager_old() = default;

// Allows 13 pixels a row plus 160 for the rest. 30 rows give 550, which is used if the screen
// offers 1000; if it offers 500, the result is 500 - 150 = 350, which the minimum raises to 416.
int CategoryManager_old::OpeningHeight(int rows, int availableHeight) {
    int height = rows * 13 + 160;
    if (availableHeight < height)
        height = availableHeight - 150;
    return std::max(height, kMinimumHeight);
}

// May run more than once: the list is filled and the window sized each time, while
// mRefreshRegistered keeps the callbacks from being registered twice.
void CategoryManager_old::Init() {
    CatBox->Init(this);
    // Must follow the fill, because it records the present rows as the unedited state. Taken
    // earlier, it would make the fresh rows look like the user's edits.
    CatBox->NoteShown();
    if (App* app = App::instance(); app && !mRefreshRegistered) {
        mRefreshRegistered = true;
        // The callback holds a QPointer, so a refresh that comes after the window is destroyed
        // does nothing.
        app->OnFullRefresh(this, [self = QPointer<CategoryManager_old>(this)] {
            if (self)
                self->RefreshList();
        });
        // A sync of a few rows, a phone or another window announces its
        // categories only on the store's bus.
        CategoryWindows::ListenToStore(this, [this] {
            // OK reads the rows by index while it writes to their categories; a refill set off by
            // those writes could change the rows under it.
            if (!mApplying)
                RefreshList();
        });
        // QDialog emits finished for accept and reject alike, so this one connection covers OK,
        // Cancel and the title bar's close button.
        connect(this, &QDialog::finished, this, [this] { mApplying = true; });
    }
    // With no screen found, the window keeps the size the constructor gave it.
    QScreen* screen = Utils::GetMyScreen(this, false);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    resize(width(), OpeningHeight(CatBox->RowCount(), available.height()));
    // Keeps 50 pixels free below the window. With 900 available, a window at y 300 and 560 high
    // comes to 910, so it moves to 25 pixels below the top of the available area.
    if (available.height() < y() + height() + 50)
        move(x(), available.top() + 25);
}

void CategoryManager_old::Update() {
    CatBox->Populate();
    // The refilled rows become the new unedited state; without this the next RefreshList would
    // treat them as changed by the user.
    CatBox->NoteShown();
}

void CategoryManager_old::ReplayFrozenUpdates() {
    RefreshList();
}

void CategoryManager_old::RefreshList() {
    // Only a flag is kept, so several requests during one Delete end in a single refresh.
    if (mDeleting) {
        mRefreshWaiting = true;
        return;
    }
    try {
        // The first callback refills the list, the second names the list a category belongs to,
        // which here is CatBox whatever its archived state.
        CategoryWindows::FollowStore(
            {CatBox}, DeletedCategories, [this](CategoryListBox&) { CatBox->Populate(); },
            [this](const Category&) -> CategoryListBox* { return CatBox; });
    } catch (...) {
        // rethrowIfEnding sees the exception first and may throw it on; what it lets pass is
        // logged and the window stays open.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CategoryManager_old.RefreshList"), 3, std::current_exception());
    }
}

void CategoryManager_old::ChangeCatName(const QString& oldName, const QString& newName,
                                        const std::shared_ptr<Category>& only) {
    CatBox->ChangeCatName(oldName, newName, only);
}

void CategoryManager_old::Edit() {
    // With several rows selected, the first one is edited.
    const int row = CatBox->SelectedRow();
    // Pushed with no row selected (a double click on empty space): nothing.
    if (row < 0)
        return;
    const QString text = CatBox->RowText(row);
    // Tested before the store is asked: a divider has no category, and would otherwise bring up
    // the message about a category that was not found.
    if (CatBox->IsDividerRow(row)) {
        UserDialogs::instance().Beep();
        return;
    }
    const std::shared_ptr<Category> cat = CatBox->CategoryAt(row);
    // The category may have left the store since the row was filled.
    if (!CategoryWindows::StoreHolds(cat)) {
        UserDialogs::instance().Message(QStringLiteral("Sorry.  Could not find the category ") + text +
                                        QStringLiteral(" to edit."));
        return;
    }
    EditCategoryDialog_old dialog(this);
    dialog.Init(this, cat);
    // Set before exec(), which makes a dialog without a modality of its own application modal.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.exec();
}

// Walks the rows from the bottom up, so that removing one shifts only rows already visited: with
// rows 1 and 3 selected, row 3 goes first and the other is still at index 1. Nothing is deleted in
// the store here.
void CategoryManager_old::Delete() {
    mDeleting = true;
    const QPointer<CategoryManager_old> self(this);
    // Runs on every way out, early return or exception. It goes through self because the window
    // may be destroyed while a question is open, and then no member may be touched.
    const auto release = qScopeGuard([self] {
        if (!self)
            return;
        // Cleared before RefreshList is called, which would otherwise only set the waiting flag
        // again.
        self->mDeleting = false;
        if (self->mRefreshWaiting && !self->mApplying) {
            self->mRefreshWaiting = false;
            self->RefreshList();
        }
    });
    try {
        // Checked before any row goes. A divider left unselected does not count as a remaining
        // category.
        if (!CatBox->hasOneUnselected()) {
            UserDialogs::instance().Message(QStringLiteral("You must keep at least one category."));
            return;
        }
        // Lives across the loop, so each later question is given the choice made last.
        std::shared_ptr<Category> replacement;
        for (int i = CatBox->RowCount() - 1; i >= 0; --i) {
            if (!CatBox->RowSelected(i))
                continue;
            if (CatBox->IsDividerRow(i)) {
                CatBox->RemoveRow(i);
                continue;
            }
            const std::shared_ptr<Category> cat = CatBox->CategoryAt(i);
            // A category the store no longer holds is not queued; its row stays and the walk goes
            // on.
            if (!CategoryWindows::StoreHolds(cat)) {
                Debug::Warning(QStringLiteral("CategoryManager_old.Delete found no category to delete: ") +
                                   CatBox->RowText(i),
                               3, nullptr, false);
                continue;
            }
            if (store()->IsShared(cat)) {
                const auto answer = CategoryWindows::AskDeleteTeamCategory(cat);
                // Cancel ends the whole run, No passes over this category alone. Rows handled
                // before either answer stay removed, and their categories stay queued.
                if (answer == CategoryWindows::TeamAnswer::Cancel)
                    return;
                if (answer == CategoryWindows::TeamAnswer::No)
                    continue;
            }
            if (store()->CategoryInUse(cat)) {
                const std::shared_ptr<Category> chosen = CategoryWindows::AskReplacement(cat, replacement, this);
                // No choice ends the run just as Cancel does above.
                if (!chosen)
                    return;
                replacement = chosen;
            }
            DeletedCategories.push_back(cat);
            // Pushed together with the category, so that equal indexes in the two vectors belong
            // together. A category not in use gets the last choice made in this run, or null when
            // there was none.
            ReplacementCategories.push_back(replacement);
            CatBox->RemoveRow(i);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CategoryManager_old.Delete"), 3, std::current_exception());
    }
}

// Compares each category's name with that of the category row before it, passing over dividers and
// "No category" wherever they stand. Admin, ---, No Category, Budget counts as alphabetical;
// Budget, Admin does not. Equal names pass, and so does an empty list.
bool CategoryManager_old::IsCategoryBoxAlphabetical() const {
    QString previous;
    for (int i = 0; i < CatBox->RowCount(); ++i) {
        const QString text = CatBox->RowText(i);
        if (CatBox->IsDividerRow(i) || text.compare(QLatin1String("No category"), Qt::CaseInsensitive) == 0)
            continue;
        if (CategoryWindows::CompareNames(text, previous) < 0) {
            Debug::Msg(QStringLiteral("Not alphabetical"));
            return false;
        }
        previous = text;
    }
    Debug::Msg(QStringLiteral("Is alphabetical"));
    return true;
}

void CategoryManager_old::OK() {
    // Comes before the first write, so the store's notices of what follows no longer reach the
    // list.
    mApplying = true;
    try {
        const std::shared_ptr<CatKeeper_o> cats = store();
        bool alphabetical = IsCategoryBoxAlphabetical();
        // In name order the categories share one order and the store's sort
        // places them; "No Category" keeps the place it is shown in.
        std::vector<int64_t> nameOrders;
        // Collects one name for each category row, from top to bottom; the numbering loop below
        // counts rows the same way. If no orders come back, the row numbers are used as in a list
        // the user sorted.
        if (alphabetical) {
            QStringList names;
            for (int i = 0; i < CatBox->RowCount(); ++i)
                if (CatBox->CategoryAt(i))
                    names << CatBox->RowText(i);
            if (auto orders = CategoryWindows::NameOrderMenuOrders(names))
                nameOrders = std::move(*orders);
            else
                alphabetical = false;
        }
        // The deletions go first, so the loop below judges each row's category by its state after
        // them.
        CategoryWindows::ApplyDeletions(DeletedCategories, ReplacementCategories,
                                        QStringLiteral("CategoryManager_old.OK failed to delete category"), this);
        std::vector<std::shared_ptr<Category>> listed;
        std::shared_ptr<Category> previous;
        // Turns divider rows into a flag on the category above. Admin, ---, Budget in the user's
        // own order gives Admin order 0 with a divider, and Budget order 2 without one. A divider
        // at the top, or a second one in a row, finds no previous category and is dropped.
        for (int i = 0, n = 0; i < CatBox->RowCount(); ++i) {
            const bool divider = CatBox->IsDividerRow(i);
            if (previous && divider) {
                previous->SetDividerFollows(true);
                // Cleared so that the next category row does not switch the flag off again.
                previous = nullptr;
                continue;
            }
            if (previous)
                previous->SetDividerFollows(false);
            // A row whose category was deleted or merged away meanwhile puts
            // nothing back into the store's list.
            std::shared_ptr<Category> cat = CatBox->CategoryAt(i);
            // n advances for every category row, even one dropped just below, because its name was
            // counted too. Skipping it would give all later rows their neighbour's order.
            const int64_t order = cat && alphabetical ? nameOrders[size_t(n++)] : i;
            if (cat && !LiveRecord::IsLive(cat))
                cat.reset();
            if (cat) {
                listed.push_back(cat);
                cat->SetMenuOrder(order);
            }
            previous = cat;
        }
        // The loop settles a category only when it meets the next row, so the last one is still
        // open here.
        if (previous)
            previous->SetDividerFollows(false);
        // A category that reached the store while the window was open (a
        // cloud sync) has no row: it stays, after the listed ones.
        std::unordered_set<const Category*> seen;
        // Categories are matched by identity, not by name, so namesakes are kept apart.
        for (const auto& cat : listed)
            seen.insert(cat.get());
        for (const std::shared_ptr<Category>& cat : cats->GetAll()) {
            if (cat && !cat->Deleted() && !seen.count(cat.get()))
                listed.push_back(cat);
        }
        // Needs the complete list, because the store's list becomes exactly what is passed.
        cats->ReplaceCats(listed);
        cats->CatListIsUserSorted = !alphabetical;
        // Main windows without a state, a mode or this segment are passed over. In the others the
        // column goes back to 0, unreversed, and a new sort is requested.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<MainWindow*>(w);
            if (!main || !main->TheUIState())
                continue;
            ModeState* mode = main->TheUIState()->GetCurrentState();
            ViewData* view = mode ? mode->GetSegment(4) : nullptr;
            if (!view)
                continue;
            view->SortColumnSubtotals = 0;
            view->ReverseSortSubtotals = false;
            view->SortNeeded = true;
        }
        if (App* app = App::instance())
            ShellRequests::Of().UpdateWindowswithCats();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CategoryManager_old.OK"), 3, std::current_exception());
    }
    // Also reached after a logged error: the window closes, and the steps done before the error
    // stand.
    accept();
}

bool CategoryManager_old::Close_Action() {
    reject();
    return true;
}

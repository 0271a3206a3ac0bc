/*
 * Shows active and archived categories in two lists and, on OK, makes the list a category stands
 * in its archived state and its place there its menu order. The shared buttons act on CurrentList,
 * the list that last had the focus. mShownArchived remembers which list first showed each
 * category, so RefreshLists and OK can tell a row the user moved from a category archived or
 * restored elsewhere. Refreshes wait while HoldRefreshes calls are open, each of which needs its
 * ReleaseRefreshes. OK applies queued deletions first, then dividers, then states and orders, and
 * has the store reorder itself after that.
 */
#include "windows/categories/CategoryManager_w.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsLists.h"
#include "core/utils/UtilsWindows.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CanvasRetina.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace {

QPushButton* button(const QString& caption, QWidget* parent, bool enabled = true) {
    auto* b = new QPushButton(caption, parent);
    // Without this, a button that gets the focus would become the one Enter presses, in place of
    // OK.
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    return b;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Names, messages and captions alike are shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

}  // namespace

// Init comes last: it needs both lists, fills them and sizes the window by the rows of CatBox.
CategoryManager_w::CategoryManager_w(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Category Menu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setModal(true);
    setMinimumSize(638, kMinimumHeight);
    setMaximumSize(32000, 32000);
    // The width lasts; the height is replaced by placeWindow, which Init calls, whenever a screen
    // is found.
    resize(933, 498);

    Label1 = heading(QStringLiteral("Active Categories"), this);
    CatBox = new ManagerBoxCat(this);
    CatBox->setObjectName(QStringLiteral("CatBox"));
    Label2 = heading(QStringLiteral("Archived Categories"), this);
    ArchiveBox = new ManagerBoxCat(this);
    ArchiveBox->setObjectName(QStringLiteral("ArchiveBox"));
    ArchiveBox->setFixedWidth(372);
    MoveBut = button(QStringLiteral("&Move ->"), this, false);
    MoveTop = button(QStringLiteral("&Top"), this, false);
    MoveUp = button(QStringLiteral("&Up"), this, false);
    MoveDown = button(QStringLiteral("&Down"), this, false);
    MoveBottom = button(QStringLiteral("&Bottom"), this, false);
    AddCatBut = button(QStringLiteral("&New..."), this);
    AddSeparatorBut = button(QStringLiteral("New &Divider"), this);
    EditBut = button(QStringLiteral("&Edit..."), this, false);
    DeleteBut = button(QStringLiteral("De&lete"), this, false);
    pbAlphabetize = button(QStringLiteral("&Sort"), this);
    pbShare = button(QStringLiteral("Share..."), this);
    HelpTextInfoIcon = new CanvasRetina(this);
    HelpTextInfoIcon->setFixedSize(18, 18);
    // Keeps the icon out of the tab order, so it never takes the focus from a list or button.
    HelpTextInfoIcon->setFocusPolicy(Qt::NoFocus);
    HelpTextInfoIcon->Init(QStringLiteral("infoicon_ongrey"));
    lHelpText = new QLabel(QStringLiteral("(Or drag to reorder)"), this);
    lHelpText->setWordWrap(true);
    QFont small = lHelpText->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lHelpText->setFont(small);
    lHelpText->setStyleSheet(QStringLiteral("color: #3F3F3F;"));
    Cancel = button(QStringLiteral("Cancel"), this);
    OKBut = new QPushButton(QStringLiteral("OK"), this);
    OKBut->setDefault(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {MoveBut, MoveTop, MoveUp, MoveDown, MoveBottom})
        buttons->addWidget(b);
    buttons->addSpacing(20);
    for (QPushButton* b : {AddCatBut, AddSeparatorBut, EditBut, DeleteBut, pbAlphabetize, pbShare})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(CatBox, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(ArchiveBox, 1, 2);
    // Extra width goes to the active list alone, as the archive list has a fixed width.
    grid->setColumnStretch(0, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(HelpTextInfoIcon, 0, Qt::AlignTop);
    bottom->addWidget(lHelpText, 1);
    bottom->addWidget(Cancel, 0, Qt::AlignBottom);
    bottom->addWidget(OKBut, 0, Qt::AlignBottom);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid, 1);
    all->addLayout(bottom);

    // Both lists update the same set of buttons, so the buttons show the state of the list that
    // reported last. The values follow the field order of Buttons.
    for (ManagerBoxCat* list : {CatBox, ArchiveBox})
        list->WindowButtons = {DeleteBut, MoveBut, EditBut, MoveUp, MoveDown, MoveTop, MoveBottom, pbAlphabetize};

    connect(OKBut, &QPushButton::clicked, this, &CategoryManager_w::OK);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // finished comes for accept and reject alike, so later store notices leave the closed window's
    // lists alone.
    connect(this, &QDialog::finished, this, [this] { mApplying = true; });
    // The flag changes only when a list gets the focus. Clicking a button takes the focus off the
    // list but leaves the flag, so the button still knows which list it works on; the arrow on
    // MoveBut points to the other one.
    connect(CatBox, &CategoryListBox::focused, this, [this] {
        MoveBut->setText(QStringLiteral("&Move->"));
        ActiveBoxFocus = true;
    });
    connect(ArchiveBox, &CategoryListBox::focused, this, [this] {
        MoveBut->setText(QStringLiteral("<-&Move"));
        ActiveBoxFocus = false;
    });
    // The help text follows the mouse, not the focus, so it can describe one list while the
    // buttons act on the other.
    connect(CatBox, &CategoryListBox::entered, this, [this] {
        lHelpText->setText(QStringLiteral("Drag to reorder. Add dividers to group categories. Double click to edit.\n"
                                          "SHIFT or CTRL click to select multiple items."));
    });
    connect(ArchiveBox, &CategoryListBox::entered, this, [this] {
        lHelpText->setText(QStringLiteral(
            "Archiving: Keep your category menu focused by removing non current categories. Sessions with these "
            "categories are unaffected. These categories will still show up in reports and other views."));
    });
    // Each list deletes its own selection when the key is pressed in it, so CurrentList is not
    // needed here.
    for (ManagerBoxCat* list : {CatBox, ArchiveBox})
        connect(list, &CategoryListBox::deleteKeyPressed, list, &ManagerBoxCat::Delete);
    // A new category goes into the active list even when the archive list had the focus last.
    connect(AddCatBut, &QPushButton::clicked, this, [this] { CatBox->MakeCat(); });
    // CurrentList is asked inside the lambda, at the time of the click; a list taken while
    // connecting would stay the same for the window's whole life.
    connect(AddSeparatorBut, &QPushButton::clicked, this, [this] { CurrentList()->AddDivider(false); });
    connect(EditBut, &QPushButton::clicked, this, [this] { CurrentList()->EditCategory(); });
    connect(DeleteBut, &QPushButton::clicked, this, [this] { CurrentList()->Delete(); });
    connect(pbAlphabetize, &QPushButton::clicked, this, [this] { CurrentList()->AlphabetizeSelected(); });
    connect(MoveTop, &QPushButton::clicked, this, [this] { Utils::MoveSelectionUp(CurrentList(), true); });
    connect(MoveUp, &QPushButton::clicked, this, [this] { Utils::MoveSelectionUp(CurrentList(), false); });
    connect(MoveDown, &QPushButton::clicked, this, [this] { Utils::MoveSelectionDown(CurrentList(), false); });
    connect(MoveBottom, &QPushButton::clicked, this, [this] { Utils::MoveSelectionDown(CurrentList(), true); });
    connect(MoveBut, &QPushButton::clicked, this, &CategoryManager_w::MoveBut_Action);
    connect(pbShare, &QPushButton::clicked, this, [] { UserDialogs::instance().Message(CategoryWindows::ShareNote()); });

    Init();
}

CategoryManager_w::~CategoryManager_w() = default;

ManagerBoxCat* CategoryManager_w::CurrentList() const {
    return ActiveBoxFocus ? CatBox : ArchiveBox;
}

// Allows 13 pixels a row plus 600 for the rest. 20 rows give 860, which is used if the screen
// offers 1000; if it offers 800, the window gets 800 - 150 = 650. kMinimumHeight is the floor in
// either case.
int CategoryManager_w::OpeningHeight(int rows, int availableHeight) {
    int height = 13 * rows + 600;
    if (availableHeight < height)
        height = availableHeight - 150;
    return std::max(height, kMinimumHeight);
}

// The order matters: both lists are filled before their rows are noted as unedited and before
// mShownArchived is read from them, and placeWindow needs the row count. A second call repeats all
// this but registers no second callback.
void CategoryManager_w::Init() {
    CatBox->Init(this, false);
    ArchiveBox->Init(this, true);
    CatBox->NoteShown();
    ArchiveBox->NoteShown();
    noteShownArchived(true);
    placeWindow();
    if (App* app = App::instance(); app && !mRefreshRegistered) {
        mRefreshRegistered = true;
        // The QPointer makes a refresh that arrives after the window is destroyed do nothing.
        app->OnFullRefresh(this, [self = QPointer<CategoryManager_w>(this)] {
            if (self)
                self->RefreshLists();
        });
        // A sync of a few rows, a phone or another window announces its
        // categories only on the store's bus.
        CategoryWindows::ListenToStore(this, [this] {
            // OK walks the rows by index while it changes their categories, so notices of its own
            // changes must not refill the lists.
            if (!mApplying)
                RefreshLists();
        });
    }
}

// Records for each category row whether it stands in the archive list. try_emplace leaves an
// existing entry alone: a category shown as active that the user has moved to the archive list
// keeps false, and only categories new to the window are added. With afresh, earlier entries are
// dropped first, which fits only lists just filled from the store.
void CategoryManager_w::noteShownArchived(bool afresh) {
    if (afresh)
        mShownArchived.clear();
    for (ManagerBoxCat* list : {CatBox, ArchiveBox})
        for (int i = 0; i < list->RowCount(); ++i)
            if (const std::shared_ptr<Category> cat = list->CategoryAt(i))
                mShownArchived.try_emplace(cat, list == ArchiveBox);
}

void CategoryManager_w::ReplayFrozenUpdates() {
    RefreshLists();
}

// A counter and not a flag, so that holds can be nested.
void CategoryManager_w::HoldRefreshes() {
    ++mRefreshesHeld;
}

void CategoryManager_w::ReleaseRefreshes() {
    // A release without a hold does nothing. With two holds and a refresh asked for meanwhile, the
    // first release leaves the count at 1 and the second runs the refresh, once however often it
    // was asked for.
    if (mRefreshesHeld > 0 && --mRefreshesHeld == 0 && mRefreshWaiting) {
        mRefreshWaiting = false;
        if (!mApplying)
            RefreshLists();
    }
}

void CategoryManager_w::RefreshLists() {
    if (mRefreshesHeld > 0) {
        mRefreshWaiting = true;
        return;
    }
    try {
        // An unedited window is filled again as at opening; an edited one
        // keeps its rows, and what it showed of them.
        const bool edited = !DeletedCategories.empty() || CatBox->EditedSinceShown() || ArchiveBox->EditedSinceShown();
        // Whether the window was edited is read before this call, since the call itself changes
        // rows. A category new to the window goes to the list that matches its archived state.
        CategoryWindows::FollowStore(
            {CatBox, ArchiveBox}, DeletedCategories,
            [this](CategoryListBox& list) { static_cast<ManagerBoxCat&>(list).Populate(&list == ArchiveBox); },
            [this](const Category& cat) -> CategoryListBox* { return cat.Archived() ? ArchiveBox : CatBox; });
        // Lists filled again already show each category on its proper side; only rows that were
        // kept can stand in the wrong list.
        if (edited)
            followArchiveStates();
        // After a refill the record starts anew. In an edited window it only gains the new
        // categories, so the user's own moves stay recognisable.
        noteShownArchived(!edited);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CategoryManager_w.RefreshLists"), 3, std::current_exception());
    }
}

// Carries rows across when their category was archived or restored elsewhere, but only if the row
// still stands in the list that showed it. Both lists are walked before any row is inserted, and
// the rows are then appended to the other list.
void CategoryManager_w::followArchiveStates() {
    // Rows taken out first, so that the walk of one list never meets a row
    // it has just been given; they join the other list's end in the order
    // they stood.
    // A category's divider rows go with it.
    struct Moving {
        std::shared_ptr<Category> cat;
        int dividers = 0;
    };
    std::vector<Moving> toArchive, toActive;
    for (ManagerBoxCat* list : {CatBox, ArchiveBox}) {
        const bool archiveList = list == ArchiveBox;
        std::vector<Moving>& moving = archiveList ? toActive : toArchive;
        // From the bottom up, because taking out a row and the dividers below it leaves the
        // indexes above unchanged.
        for (int i = list->RowCount() - 1; i >= 0; --i) {
            const std::shared_ptr<Category> cat = list->CategoryAt(i);
            // Passes over dividers and rows that already stand on the side their category is on.
            if (!cat || cat->Archived() == archiveList)
                continue;
            const auto shown = mShownArchived.find(cat);
            if (shown == mShownArchived.end() || shown->second != archiveList)
                continue;  // a row the user moved: the user's choice stands
            // The record follows the row to its new list. Left as it was, it would make the next
            // refresh take this move for one of the user's.
            shown->second = !archiveList;
            int dividers = 0;
            // Looks at the same index each time, since removing a divider draws the next row up
            // into its place.
            while (i + 1 < list->RowCount() && list->IsDividerRow(i + 1)) {
                list->RemoveRow(i + 1);
                ++dividers;
            }
            // Inserting at the front undoes the backward walk: rows 5 and 2 are met in that order
            // but are kept as 2, 5.
            moving.insert(moving.begin(), {cat, dividers});
            list->RemoveRow(i);
        }
    }
    for (const auto& [target, moving] : {std::pair{ArchiveBox, &toArchive}, std::pair{CatBox, &toActive}})
        for (const Moving& m : *moving) {
            // The end is worked out again for each insertion, so a category is followed by its
            // dividers and then by the next category.
            target->InsertRowAt(target->RowCount(), m.cat);
            for (int d = 0; d < m.dividers; ++d)
                target->InsertRowAt(target->RowCount(), nullptr);
        }
}

void CategoryManager_w::placeWindow() {
    QScreen* screen = Utils::GetMyScreen(this, false);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Only the active list's rows count towards the height; a long archive list does not enlarge
    // the window.
    resize(width(), OpeningHeight(CatBox->RowCount(), available.height()));
    // With 900 pixels available, a window at y 200 and 660 high comes to 910 with the 50 kept
    // free, so it moves to 25 below the top of the available area.
    if (available.height() < y() + height() + 50)
        move(x(), available.top() + 25);
}

void CategoryManager_w::MoveBut_Action() {
    // The focus flag decides the direction: rows leave the list that had the focus last.
    ManagerBoxCat* source = CurrentList();
    ManagerBoxCat* target = source == CatBox ? ArchiveBox : CatBox;
    try {
        // The moved rows arrive together, in the order they stood, where the
        // target's selected row is (at its end with none selected): a
        // divider moved with the category above it still follows it, and
        // none lands beside a category of the target.
        const int selected = target->SelectedRow();
        // If row 2 of the target is selected and three rows are moved, they land at 2, 3 and 4,
        // and the selected row ends up at 5.
        int at = selected < 0 ? target->RowCount() : selected;
        // Copies first and removes afterwards. Only the target changes in this pass, so the
        // source's indexes and selection still hold for the second one.
        for (int i = 0; i < source->RowCount(); ++i) {
            if (!source->RowSelected(i))
                continue;
            target->InsertRowAt(at++, source->IsDividerRow(i) ? nullptr : source->CategoryAt(i));
        }
        // Backwards, so that a removal does not shift the selected rows still to come.
        for (int i = source->RowCount() - 1; i >= 0; --i)
            if (source->RowSelected(i))
                source->RemoveRow(i);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CategoryManager_w.MoveBut.Action"), 3, std::current_exception());
        UserDialogs::instance().Beep();
    }
}

// Looks only at the active list. Dividers and "No Category" are passed over, and each other name
// is compared with the one before it: Admin, ---, Budget is in order, Budget, Admin is not. Equal
// names count as in order; OK looks at those more closely.
bool CategoryManager_w::IsCategoryBoxAlphabetical() const {
    QString previous;
    for (int i = 0; i < CatBox->RowCount(); ++i) {
        const QString text = CatBox->RowText(i);
        if (CatBox->IsDividerRow(i) || text.compare(QLatin1String("No Category"), Qt::CaseInsensitive) == 0)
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

void CategoryManager_w::ChangeCatName(const QString& oldName, const QString& newName,
                                      const std::shared_ptr<Category>& only) {
    CatBox->ChangeCatName(oldName, newName, only);
}

void CategoryManager_w::OK() {
    // Set before the first write, so that no store notice refreshes the lists while their rows are
    // being read.
    mApplying = true;
    try {
        App* app = App::instance();
        if (!app || !app->CatKeeper)
            throw NilObjectException();
        const std::shared_ptr<CatKeeper_o> cats = app->CatKeeper;
        bool alphabetical = IsCategoryBoxAlphabetical();
        // In name order the categories share one order and the store's sort
        // places them; "No Category" keeps the place it is shown in.
        std::vector<int64_t> nameOrders;
        // names and listed grow together, so one index stands for the same row in both. Dividers
        // are left out, which n in the loop below relies on.
        if (alphabetical) {
            QStringList names;
            std::vector<std::shared_ptr<Category>> listed;
            for (int j = 0; j < CatBox->RowCount(); ++j)
                if (const auto cat = CatBox->CategoryAt(j)) {
                    names << CatBox->RowText(j);
                    listed.push_back(cat);
                }
            if (auto orders = CategoryWindows::NameOrderMenuOrders(names))
                nameOrders = std::move(*orders);
            else
                alphabetical = false;
            // Namesakes (letter case aside) keep the store's order in its
            // sort by name: shown in another order, they are the user's
            // own order, which only the rows' places keep.
            std::unordered_map<const Category*, size_t> inStore;
            size_t k = 0;
            // Notes each category's position in the store's list, which decides the order of equal
            // names.
            for (const auto& held : cats->GetAll(true))
                inStore.emplace(held.get(), k++);
            const auto placeInStore = [&inStore](const std::shared_ptr<Category>& c) {
                const auto found = inStore.find(c.get());
                // A category the store does not list counts as standing after all the others.
                return found == inStore.end() ? inStore.size() : found->second;
            };
            // Checks neighbours only, because in a sorted list equal names stand together. Two
            // rows named Travel with store positions 7 and 4, shown in that order, make the list
            // the user's own, and the row numbers are used instead of nameOrders.
            for (size_t i = 1; alphabetical && i < listed.size(); ++i)
                if (CategoryWindows::CompareNames(names[qsizetype(i - 1)], names[qsizetype(i)]) == 0 &&
                    placeInStore(listed[i - 1]) > placeInStore(listed[i]))
                    alphabetical = false;
        }
        // Runs before the states are written, so that movedElsewhere can pass over a category that
        // is deleted by then.
        CategoryWindows::ApplyDeletions(DeletedCategories, ReplacementCategories,
                                        QStringLiteral("CategoryManager_w.OK failed to delete category"), this);
        CatBox->SaveDividers();
        ArchiveBox->SaveDividers();
        // A row left in the list that showed it, whose category was moved
        // the other way elsewhere meanwhile (or deleted), is left as it is.
        const auto movedElsewhere = [this](const std::shared_ptr<Category>& cat, bool inArchive) {
            if (cat->Deleted())
                return true;
            // Say a category was shown as active and has been archived elsewhere. If its row still
            // stands in the active list, it is left alone. If the user moved the row to the
            // archive list, the recorded side differs from the present one, so the user's choice
            // is written.
            const auto shown = mShownArchived.find(cat);
            return shown != mShownArchived.end() && shown->second == inArchive && cat->Archived() != inArchive;
        };
        for (int j = 0, n = 0; j < CatBox->RowCount(); ++j) {
            const std::shared_ptr<Category> cat = CatBox->CategoryAt(j);
            if (!cat)
                continue;
            // Without name order the row number is used, and dividers count in it: Admin, ---,
            // Budget get 0 and 2. The gap does no harm, as only the sequence matters.
            const int64_t order = alphabetical ? nameOrders[size_t(n)] : j;
            // Advances even for a category that is then left alone, because its name has an entry
            // in nameOrders too.
            ++n;
            if (!movedElsewhere(cat, false)) {
                cat->SetArchived(false);
                cat->SetMenuOrder(order);
            }
        }
        // Archived categories take their row number in either case; the name order covers the
        // active list only.
        for (int k = 0; k < ArchiveBox->RowCount(); ++k) {
            if (const std::shared_ptr<Category> cat = ArchiveBox->CategoryAt(k); cat && !movedElsewhere(cat, true)) {
                cat->SetArchived(true);
                cat->SetMenuOrder(k);
            }
        }
        cats->CatListIsUserSorted = !alphabetical;
        // Sorted by name too: the menus offer the store's order, so a list
        // put in name order here is offered in name order now, as the next
        // start would offer it, and not in the order it had before.
        cats->ReorderCategoriesByMenuOrder();
        // Comes after the reorder, so the windows are updated with the final order in place.
        app->UpdateAllWindows();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CategoryManager_w.OK"), 3, std::current_exception());
    }
    // Also reached after a logged error: the window closes, and what was written before the error
    // stays.
    accept();
}

bool CategoryManager_w::Close_Action() {
    // Set ahead of reject(), whose finished signal sets it as well, so that no store notice
    // refreshes the lists while the window is closing.
    mApplying = true;
    reject();
    return true;
}

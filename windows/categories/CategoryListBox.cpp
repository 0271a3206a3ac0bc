/*
 * Shows category names and dividers in a one-column list that can be dragged, sorted and edited
 * row by row. A row's tag holds its category, and a row without one counts as a divider
 * throughout. New rows go through insertRow, which gives them the same flags and sort rule. These
 * operations change rows only, never the categories. Selection changes drive the host's buttons
 * through WindowButtons, while delete keys, mouse entry and focus go out as signals before the
 * base class handles them.
 */
#include "windows/categories/CategoryListBox.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsLists.h"
#include "model/category/Category.h"
#include "platform/RuntimeException.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// Rows order by name the one way every sort here does.
class CategoryRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // sortItems calls this for its comparisons; the base class would use its own text order.
    // Dividers compare by their text like any name.
    bool operator<(const QTreeWidgetItem& other) const override {
        return CategoryWindows::CompareNames(text(0), other.text(0)) < 0;
    }
};

// The pointer is empty when the host has no such button or it has been destroyed, and then nothing
// happens.
void enable(const QPointer<QPushButton>& button, bool on) {
    if (button)
        button->setEnabled(on);
}

}  // namespace

CategoryListBox::CategoryListBox(const QString& className, QWidget* parent) : QTreeWidget(parent), mClass(className) {
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Name")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(true);
    // Sorts once per click. setSortingEnabled would keep the rows sorted and undo an order made by
    // dragging.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int) { SortByHeading(); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { Event_Change(); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { Event_DoubleClick(); });
}

std::shared_ptr<Category> CategoryListBox::CategoryAt(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return nullptr;
    return item->data(0, Utils::kRowTagRole).value<std::shared_ptr<Category>>();
}

// The range test comes first because CategoryAt also gives null for a row that does not exist.
bool CategoryListBox::IsDividerRow(int row) const {
    return row >= 0 && row < RowCount() && !CategoryAt(row);
}

// Raw pointers in row order, null for a divider. They own nothing and hold only while the
// categories are kept alive elsewhere, as by the rows' tags.
std::vector<const Category*> CategoryListBox::shownRows() const {
    std::vector<const Category*> rows;
    rows.reserve(size_t(RowCount()));
    for (int i = 0; i < RowCount(); ++i)
        rows.push_back(CategoryAt(i).get());
    return rows;
}

void CategoryListBox::RefreshRows() {
    // Runs from the bottom so that a removal shifts only rows already handled. With A, divider, B
    // and A deleted, B is refreshed, the divider is passed over, then A's turn removes row 1 and
    // row 0, leaving B.
    for (int i = RowCount() - 1; i >= 0; --i) {
        const auto cat = CategoryAt(i);
        if (!cat)
            continue;
        if (cat->Deleted() || !CategoryWindows::StoreHolds(cat)) {
            // Its divider goes with it, rather than staying behind as the
            // divider of the category above.
            while (i + 1 < RowCount() && IsDividerRow(i + 1))
                delete takeTopLevelItem(i + 1);
            delete takeTopLevelItem(i);
            continue;
        }
        // A row holds a copy of the name from when it was inserted, so a rename shows only after
        // this.
        topLevelItem(i)->setText(0, cat->Name());
    }
}

// Compares by object. A null argument matches a divider.
bool CategoryListBox::HoldsCategory(const std::shared_ptr<Category>& cat) const {
    for (int i = 0; i < RowCount(); ++i)
        if (CategoryAt(i) == cat)
            return true;
    return false;
}

// The result follows the rows from top to bottom, not the order of clicking, and leaves dividers
// out.
std::vector<std::shared_ptr<Category>> CategoryListBox::SelectedCategories() const {
    std::vector<std::shared_ptr<Category>> chosen;
    for (int i = 0; i < RowCount(); ++i)
        if (RowSelected(i))
            if (auto cat = CategoryAt(i))
                chosen.push_back(std::move(cat));
    return chosen;
}

// Replaces the selection among category rows: those not in cats are deselected. Dividers keep
// their state.
void CategoryListBox::SelectCategories(const std::vector<std::shared_ptr<Category>>& cats) {
    for (int i = 0; i < RowCount(); ++i)
        if (const auto cat = CategoryAt(i))
            topLevelItem(i)->setSelected(std::find(cats.begin(), cats.end(), cat) != cats.end());
}

QString CategoryListBox::RowText(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(0) : QString();
}

bool CategoryListBox::RowSelected(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->isSelected();
}

// takeTopLevelItem gives up ownership, so the row is deleted here; a row out of range yields null
// and nothing happens. Rows below move up by one, so a loop that removes several has to run from
// the bottom.
void CategoryListBox::RemoveRow(int row) {
    delete takeTopLevelItem(row);
}

int CategoryListBox::SelectedRow() const {
    for (int i = 0; i < RowCount(); ++i)
        if (RowSelected(i))
            return i;
    return -1;
}

int CategoryListBox::SelectedCount() const {
    int n = 0;
    for (int i = 0; i < RowCount(); ++i)
        n += RowSelected(i) ? 1 : 0;
    return n;
}

void CategoryListBox::insertRow(int index, const QString& text, const std::shared_ptr<Category>& cat, bool select) {
    auto* item = new CategoryRow(QStringList{text});
    // Rows move within the list but never drop into another row.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    if (cat)
        item->setData(0, Utils::kRowTagRole, QVariant::fromValue(cat));
    // An index outside the list becomes the nearest end: with 5 rows, 9 turns into 5 and -1 into
    // 0.
    insertTopLevelItem(std::clamp(index, 0, RowCount()), item);
    // Has to follow the insertion, because an item outside a tree cannot be selected.
    if (select)
        item->setSelected(true);
}

// Puts the row above the topmost selected one: with A, B, C and B selected, X makes A, X, B, C. A
// null category is logged as a warning and adds nothing.
void CategoryListBox::InsertCurrent(const std::shared_ptr<Category>& cat, bool atEnd) {
    try {
        if (!cat)
            throw NilObjectException();
        const int selected = SelectedRow();
        // With no row selected the row goes at the end.
        const int index = atEnd || selected < 0 ? RowCount() : selected;
        insertRow(index, cat->Name(), cat);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(mClass + QStringLiteral(".InsertCurrent"), 3, std::current_exception());
    }
}

void CategoryListBox::AddDivider(bool atEnd) {
    try {
        // Goes below the topmost selected row. With none selected, SelectedRow is -1 and the
        // divider lands at index 0, the top.
        insertRow(atEnd ? RowCount() : SelectedRow() + 1, CategoryWindows::kDivider, nullptr);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(mClass + QStringLiteral(".AddDivider"), 3, std::current_exception());
    }
}

void CategoryListBox::InsertRowAt(int index, const std::shared_ptr<Category>& cat) {
    insertRow(index, cat ? cat->Name() : CategoryWindows::kDivider, cat);
}

void CategoryListBox::SetCurrent(const std::shared_ptr<Category>& cat) {
    InsertCurrent(cat, false);
}

void CategoryListBox::MakeCat() {
    NewCategoryDialog* dialog = NewCategoryDialog::Shared(ParentWin ? ParentWin.data() : window());
    // The dialog is shared between choosers, so it is given this list before it is shown.
    dialog->Init(this);
    dialog->ShowWithin(ParentWin ? ParentWin.data() : window());
}

void CategoryListBox::SortByHeading() {
    // Flipped before sorting, so that mHeadingOrder afterwards names the order the rows are in.
    mHeadingOrder = mHeadingOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortItems(0, mHeadingOrder);
}

// Gathers the selected rows in name order where the topmost of them stood. With D, C, B, A and C
// and A selected, start is 1, removal leaves D, B, and inserting at 1 and 2 gives D, A, C, B. With
// fewer than two selected the whole list is sorted instead.
void CategoryListBox::AlphabetizeSelected() {
    try {
        if (SelectedCount() < 2) {
            SortByHeading();
            return;
        }
        struct Entry {
            QString text;
            std::shared_ptr<Category> tag;
        };
        std::vector<Entry> entries;
        int start = -1;
        for (int i = RowCount() - 1; i >= 0; --i) {
            if (!RowSelected(i))
                continue;
            entries.push_back({RowText(i), CategoryAt(i)});
            // The scan runs upward, so the last value is the topmost selected row. Removals happen
            // only from there down, which keeps the index valid.
            start = i;
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return CategoryWindows::CompareNames(a.text, b.text) < 0;
        });
        for (int i = RowCount() - 1; i >= 0; --i)
            if (RowSelected(i))
                RemoveRow(i);
        // These are new rows; the entries kept the categories alive meanwhile. Selecting them
        // again restores the selection.
        for (size_t i = 0; i < entries.size(); ++i)
            insertRow(start + int(i), entries[i].text, entries[i].tag, true);
        Debug::Msg(QStringLiteral("Sorted"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(mClass + QStringLiteral(".AlphabetizeSelected"), 3, std::current_exception());
    }
}

// Changes row texts only. Given only, it renames that category's rows and ignores oldName;
// otherwise each row whose text equals oldName, whatever the case, is changed.
void CategoryListBox::ChangeCatName(const QString& oldName, const QString& newName,
                                    const std::shared_ptr<Category>& only) {
    for (int i = RowCount() - 1; i >= 0; --i) {
        const bool matches = only ? CategoryAt(i) == only : RowText(i).compare(oldName, Qt::CaseInsensitive) == 0;
        if (matches)
            topLevelItem(i)->setText(0, newName);
    }
}

bool CategoryListBox::hasMoreThanOne() const {
    int count = 0;
    for (int i = 0; i < RowCount(); ++i)
        if (!IsDividerRow(i) && ++count >= 2)
            return true;
    return false;
}

// Dividers do not count, so a list of dividers alone gives false, as does a failure.
bool CategoryListBox::hasOneUnselected() const {
    try {
        for (int i = 0; i < RowCount(); ++i)
            if (!IsDividerRow(i) && !RowSelected(i))
                return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(mClass + QStringLiteral(".hasOneUnselected: ") + QStringLiteral("Unknown exception called"), 3);
    }
    return false;
}

void CategoryListBox::Event_Change() {
    try {
        // Dividers count here too. None selected disables all the buttons set below, one enables
        // them all, and three leave just Delete and Move on.
        const int n = SelectedCount();
        enable(WindowButtons.DeleteBut, n > 0);
        enable(WindowButtons.MoveBut, n > 0);
        for (const auto& button : {WindowButtons.EditBut, WindowButtons.MoveDown, WindowButtons.MoveUp,
                                   WindowButtons.MoveTop, WindowButtons.MoveBottom})
            enable(button, n == 1);
        // The caption changes at two rows, the same limit at which AlphabetizeSelected stops
        // sorting the whole list.
        if (WindowButtons.pbAlphabetize)
            WindowButtons.pbAlphabetize->setText(n > 1 ? QStringLiteral("Sort Selected") : QStringLiteral("Sort"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(mClass + QStringLiteral(".Change exception"), 3);
    }
}

void CategoryListBox::Event_DoubleClick() {
    // click does nothing on a disabled button, so a double click edits only while Event_Change has
    // Edit enabled.
    if (WindowButtons.EditBut)
        WindowButtons.EditBut->click();
}

void CategoryListBox::keyPressEvent(QKeyEvent* event) {
    // Only announces the key; removing rows is left to whoever listens.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        Q_EMIT deleteKeyPressed();
    // The key is never consumed: the list's own handling goes on.
    QTreeWidget::keyPressEvent(event);
}

void CategoryListBox::enterEvent(QEnterEvent* event) {
    Q_EMIT entered();
    QTreeWidget::enterEvent(event);
}

void CategoryListBox::focusInEvent(QFocusEvent* event) {
    Q_EMIT focused();
    // The base call has to stay: the view repaints there and may pick a current row for the
    // keyboard.
    QTreeWidget::focusInEvent(event);
}

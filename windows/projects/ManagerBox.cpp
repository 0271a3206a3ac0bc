// A project list of the project manager: rows, favourites, dividers,
// sorting, dragging, keys, hover help and the write-back on OK; and the
// list's delete, merge, share, edit and new-project commands.
#include "windows/projects/ManagerBox.h"

#include "core/App.h"
#include "platform/RuntimeException.h"
#include "core/WindowMakers.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "core/utils/UtilsDates.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/DravikBase.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectManager_w.h"
#include "windows/team/AddEditProjectTeam.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <unordered_map>

#include <QScrollBar>

namespace {
const QString kEOL = QStringLiteral("\n");

// Draws the favourite check box in the middle of its cell and toggles it
// on a click anywhere in that box.
class CentredCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Both paint and editorEvent take the box from here, so the place that reacts to a click is
    // exactly the place where the box is drawn.
    static QRect boxIn(const QStyleOptionViewItem& option) {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
    }

    // Draws the cell in two passes: first the ordinary item without its check box, so that
    // background and selection look like those of the other columns, then the box alone in the
    // middle.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant state = index.data(Qt::CheckStateRole);
        QStyleOptionViewItem plain(option);
        initStyleOption(&plain, index);
        // initStyleOption sets this feature when the cell has a check state; left in, the style
        // would draw a second box at its usual place beside the text.
        plain.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
        // A divider row has no check state at all, which is not the same as unchecked: its cell
        // stays without a box.
        if (!state.isValid())
            return;
        QStyleOptionViewItem check(option);
        check.rect = boxIn(option);
        // The focus flag is taken out so that the style draws no focus mark around the box itself.
        check.state = (check.state & ~QStyle::State_HasFocus) |
                      (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const QVariant state = index.data(Qt::CheckStateRole);
        // Dividers stop here twice over: they have no check state and are not user-checkable.
        if (!state.isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
            return false;
        // Only the release toggles. The other events return false and so stay with the view, which
        // needs the press for selecting and dragging. Keys don't toggle the box either, as the
        // base method that would do it is not called.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!boxIn(option).contains(mouse->position().toPoint()))
                return false;
            const Qt::CheckState next = state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            // The new state goes through the model, so that checkState of the row, which shownRows
            // reads, changes with the picture.
            return model->setData(index, next, Qt::CheckStateRole);
        }
        return false;
    }
};

using Answer = UserDialogs::Answer;

// The e-mail address of a shared project's owner, from the local sync
// database; empty without one.
QString ownerEmail(Project& project) {
    App* app = App::instance();
    if (!app || !app->Dravik || !app->Dravik->HasDB())
        return QString();
    // Two lookups: the project's UID gives its owner's identifier, and that gives the address.
    return app->Dravik->GetProjectOwnerEmailByEmpGUID(app->Dravik->GetProjectOwnerByProjectGuid(project.UID()));
}
}  // namespace

// Both conditions are needed. A row with neither a project nor the divider text is no divider:
// GetTotalProjects counts it, and SaveDividers and SetMenuOrder warn about it and pass over it.
bool ManagerRow::isDivider() const {
    // A project may be named "---" (the dialog, a phone or the cloud can
    // name it so): its row carries it and stays a project row.
    return !project && ManagerBox::IsDividerText(text(1));
}

// The tree calls this while sortItems runs; the real comparison is in CompareRows. A row that is
// in no ManagerBox, or is compared with another kind of item, falls back to the plain comparison
// of the base class.
bool ManagerRow::operator<(const QTreeWidgetItem& other) const {
    const auto* list = qobject_cast<const ManagerBox*>(treeWidget());
    const auto* row = dynamic_cast<const ManagerRow*>(&other);
    if (!list || !row)
        return QTreeWidgetItem::operator<(other);
    // Without a sort column the name column, 1, decides.
    const int column = list->sortColumn() < 0 ? 1 : list->sortColumn();
    return list->CompareRows(*this, *row, column) < 0;
}

ManagerBox::ManagerBox(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Moves must arrive with no button pressed, or the hover help in mouseMoveEvent would change
    // only during a drag.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    header()->setSectionsClickable(true);
    // Column 0 holds the favourite boxes; the delegate belongs to this list and is deleted with
    // it.
    setItemDelegateForColumn(0, new CentredCheckDelegate(this));
    // Automatic sorting stays off: the row order is the user's own arrangement, and a sorting tree
    // would move each inserted or dropped row away from the place chosen for it. Rows are sorted
    // only by the explicit sortItems calls.
    setSortingEnabled(false);
    // A click sorts ascending, unless the indicator already stands ascending on that column and an
    // earlier click has sorted. The sortedOnce property keeps the indicator's starting state from
    // turning the very first click into a descending sort.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        const Qt::SortOrder order = header()->sortIndicatorSection() == column &&
                                            header()->sortIndicatorOrder() == Qt::AscendingOrder &&
                                            property("sortedOnce").toBool()
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        setProperty("sortedOnce", true);
        header()->setSortIndicator(column, order);
        sortItems(column, order);
    });
    // Rows 17 pixels high in the small system font.
    QFont small = font();
    // Relative to the font in use: 10 points become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
    setStyleSheet(QStringLiteral("QTreeWidget::item { height: 17px; }"));
}

void ManagerBox::beep() const {
    DesktopShell::instance().beep();
}

// The cast is unchecked, so only ManagerRow items may be put into this list; makeProjectRow and
// makeDividerRow are where its rows are made. An index out of range gives null.
ManagerRow* ManagerBox::Row(int index) const {
    return static_cast<ManagerRow*>(topLevelItem(index));
}

int ManagerBox::firstSelectedIndex() const {
    // From the selection itself: filling a long list adds row after row
    // with nothing selected, which must not walk the rows each time.
    int first = -1;
    // The selection lists its rows in no promised order, hence the search for the smallest. With
    // nothing selected the result is -1.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (!index.parent().isValid() && (first < 0 || index.row() < first))
            first = index.row();
    return first;
}

void ManagerBox::Init(ProjectManager_w* window, QLabel* helpText, bool archiveBox) {
    ParentWin = window;
    HelpText = helpText;
    // This flag sets the two lists of the window apart: it chooses the mark a drag carries, the
    // hover text, and whether Delete must leave a project behind.
    ArchiveBox = archiveBox;
    headerItem()->setTextAlignment(0, Qt::AlignCenter);
}

// Makes a row that is not yet in the list; the caller owns it until it inserts it.
ManagerRow* ManagerBox::makeProjectRow(const std::shared_ptr<Project>& project, bool ticked) {
    auto* row = new ManagerRow;
    // Without the drop flag a dragged row can land between rows but never on one, which would make
    // it a child that the loops over top-level items don't see.
    row->setFlags((row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    row->setTextAlignment(0, Qt::AlignCenter);
    // Must come before writeProject, which reads the name and date through the row's project.
    row->project = project;
    writeProject(*row, QStringLiteral("ManagerBox.AddRow"));
    return row;
}

// Fills the name and date cells from the project and leaves the tick alone, so RefreshRows can use
// it on rows the user has already ticked. The context names the caller in the warning.
void ManagerBox::writeProject(ManagerRow& row, const QString& context) {
    row.setText(1, row.project->Name());
    try {
        // The date is kept beside its text because CompareRows sorts by the value, not by the way
        // it is written.
        row.created = row.project->Created;
        row.setText(2, Utils::ShortDateWorking(row.project->Created));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // Value and text are emptied together, so that CompareRows treats the row as one without a
        // date. The name, set before, stays.
        row.created.reset();
        row.setText(2, QString());
        Debug::WarningFor(context, 3, std::current_exception());
        beep();
    }
}

ManagerRow* ManagerBox::makeDividerRow() {
    auto* row = new ManagerRow;
    // A divider can be dragged like a project but has no tick. Its text together with its missing
    // project is what isDivider recognises it by.
    row->setFlags((row->flags() | Qt::ItemIsDragEnabled) & ~(Qt::ItemIsUserCheckable | Qt::ItemIsDropEnabled));
    row->setText(1, kDivider);
    return row;
}

// Replaces all rows. The store keeps no dividers of their own: each is a flag on the project above
// it, turned into a row here and back into the flag by SaveDividers. A null list just empties the
// box.
void ManagerBox::Populate(const std::vector<std::shared_ptr<Project>>* projects) {
    clear();
    if (!projects)
        return;
    for (const auto& p : *projects) {
        // After clear nothing is selected, so AddRow and AddDivider both append and the list order
        // is kept. New rows come ticked until CheckFavorites sets the real state.
        AddRow(p, false);
        if (p && p->dividerFollows())
            AddDivider();
    }
}

// A snapshot of the rows in order, each as its project and its tick; a divider is a null project
// with false. The pointers are plain, for comparing only.
std::vector<std::pair<const Project*, bool>> ManagerBox::shownRows() const {
    std::vector<std::pair<const Project*, bool>> rows;
    rows.reserve(size_t(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const ManagerRow* row = Row(i);
        rows.emplace_back(row->project.get(), !row->isDivider() && row->checkState(0) == Qt::Checked);
    }
    return rows;
}

// Tells whether the user has rearranged the list since mShown was taken, leaving aside rows whose
// project is gone. It walks both lists together. Shown A, B, C and now A, C with B gone is no
// change; C, A, B is one, since A is still there but not in its place. Ticks don't count.
bool ManagerBox::ArrangedSinceShown(const std::function<bool(const Project*)>& gone) const {
    const auto now = shownRows();
    size_t at = 0;
    for (size_t i = 0; i < mShown.size(); ++i) {
        if (at < now.size() && now[at].first == mShown[i].first) {
            ++at;
            continue;
        }
        // A row no longer shown: a deleted project's, unless a divider
        // followed it (that divider now follows another project).
        const Project* p = mShown[i].first;
        // With A, B, divider, C shown and B deleted, the divider now stands under A. That is a new
        // arrangement to be saved, so it counts as a change.
        if (!p || !gone(p) || (i + 1 < mShown.size() && !mShown[i + 1].first))
            return true;
    }
    // Rows left over were added or moved behind the ones shown before.
    return at != now.size();
}

// Brings the rows into the order of the given projects without losing the user's changed ticks,
// selection or scroll position. Returns false, with nothing touched, when the rows already stand
// that way, and true after a rebuild.
bool ManagerBox::RearrangeKeepingTicks(const std::vector<std::shared_ptr<Project>>& projects,
                                       const std::vector<std::shared_ptr<Project>>* favourites,
                                       const std::unordered_set<const Project*>& leaveOut) {
    std::vector<std::shared_ptr<Project>> kept;
    kept.reserve(projects.size());
    // Both lists are flattened to pointers with null for a divider, so one comparison covers the
    // projects, their order and the dividers.
    std::vector<const Project*> wanted, have;  // a divider as none
    for (const auto& p : projects)
        if (p && !leaveOut.contains(p.get())) {
            kept.push_back(p);
            wanted.push_back(p.get());
            // The same rule as in Populate; if the two differed, the comparison would never match
            // and the list would be rebuilt each time.
            if (p->dividerFollows())
                wanted.push_back(nullptr);
        }
    for (int i = 0; i < topLevelItemCount(); ++i)
        have.push_back(Row(i)->isDivider() ? nullptr : Row(i)->project.get());
    // Rows already in the store's arrangement stay as they are, scrolled
    // where the user left them.
    if (wanted == have)
        return false;
    // Each row's tick as shown, by its project: rows deleted since shown
    // leave the others at other places.
    std::unordered_map<const Project*, bool> shownTicks, ticks;
    for (const auto& [p, ticked] : mShown)
        if (p)
            shownTicks.emplace(p, ticked);
    // Only ticks that differ from the ones first shown are remembered. A row shown ticked and now
    // unticked is kept as false; a row the user left alone takes whatever the favourites say after
    // the rebuild.
    for (const auto& [p, ticked] : shownRows())
        if (const auto found = p ? shownTicks.find(p) : shownTicks.end();
            found != shownTicks.end() && found->second != ticked)
            ticks.emplace(p, ticked);
    // Taken before Populate, whose clear drops both the selection and the scroll position.
    const auto chosen = SelectedProjects();
    const int scrolled = verticalScrollBar()->value();
    Populate(&kept);
    if (favourites)
        CheckFavorites(*favourites);
    NoteShown();
    // The changed ticks go on after CheckFavorites, which writes the box of each project row and
    // would undo them.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        ManagerRow* row = Row(i);
        if (row->isDivider() || !row->project)
            continue;
        if (const auto found = ticks.find(row->project.get()); found != ticks.end())
            row->setCheckState(0, found->second ? Qt::Checked : Qt::Unchecked);
    }
    SelectProjects(chosen);
    verticalScrollBar()->setValue(scrolled);
    return true;
}

// Drops the rows of projects that are gone and writes name and date of the others anew. Order,
// ticks and dividers stay, so Delete and MergeSelected can call it just before they read the
// selection.
void ManagerBox::RefreshRows() {
    App* app = App::instance();
    const auto store = app ? app->ProjectKeeper : nullptr;
    // From the bottom up, as taking a row out shifts those below it.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        ManagerRow* row = Row(i);
        if (row->isDivider() || !row->project)
            continue;
        const auto& p = row->project;
        // Gone means marked deleted, or no longer the very object the store holds under that UID.
        // Without a store only the mark is asked.
        if (p->Deleted() || (store && store->FindProjectByUID(p->GetUID()) != p)) {
            // p refers into the row, so it must not be used once the row is deleted; the loop goes
            // on at once.
            delete takeTopLevelItem(i);
            continue;
        }
        writeProject(*row, QStringLiteral("ManagerBox.RefreshRows"));
    }
}

// The pointers don't keep the projects alive; the rows do. Use the set while the rows stand.
std::unordered_set<const Project*> ManagerBox::HeldProjects() const {
    std::unordered_set<const Project*> held;
    held.reserve(size_t(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (const auto& p = Row(i)->project)
            held.insert(p.get());
    return held;
}

// Unlike AddRow this ignores the selection and appends, with the tick the caller gives.
void ManagerBox::AppendRow(const std::shared_ptr<Project>& project, bool ticked) {
    if (project)
        addTopLevelItem(makeProjectRow(project, ticked));
}

// In the order of the rows from top to bottom, not the order in which they were clicked. Selected
// dividers are left out, having no project.
std::vector<std::shared_ptr<Project>> ManagerBox::SelectedProjects() const {
    std::vector<std::shared_ptr<Project>> chosen;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (Row(i)->isSelected() && Row(i)->project)
            chosen.push_back(Row(i)->project);
    return chosen;
}

// Sets the selection of each project row both ways: rows not in the list are deselected. Dividers
// keep the state they have.
void ManagerBox::SelectProjects(const std::vector<std::shared_ptr<Project>>& projects) {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (const auto& p = Row(i)->project)
            Row(i)->setSelected(std::find(projects.begin(), projects.end(), p) != projects.end());
}

void ManagerBox::CheckFavorites(const std::vector<std::shared_ptr<Project>>& favourites) {
    QSet<const Project*> favourite;
    for (const auto& p : favourites)
        favourite.insert(p.get());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        ManagerRow* row = Row(i);
        const bool fav = row->project && favourite.contains(row->project.get());
        // An invalid value takes the check box away; setCheckState would give the divider an empty
        // box instead.
        if (row->isDivider())
            row->setData(0, Qt::CheckStateRole, QVariant());
        else
            row->setCheckState(0, fav ? Qt::Checked : Qt::Unchecked);
    }
}

void ManagerBox::AddRow(const std::shared_ptr<Project>& project, bool atTop) {
    if (!project)
        return;
    // A row added singly starts as a favourite.
    ManagerRow* row = makeProjectRow(project, true);
    // The selection comes first and atTop counts only without one: with rows 2 and 5 selected the
    // new row goes to index 3, whatever atTop says.
    const int first = firstSelectedIndex();
    if (first >= 0)
        insertTopLevelItem(first + 1, row);
    else if (atTop)
        insertTopLevelItem(0, row);
    else
        addTopLevelItem(row);
}

void ManagerBox::AddDivider() {
    // Only a single selected row marks a clear place, just below it. With none or several selected
    // the divider goes to the end.
    const QModelIndexList selected = selectionModel()->selectedRows();
    ManagerRow* row = makeDividerRow();
    if (selected.size() == 1)
        insertTopLevelItem(selected.first().row() + 1, row);
    else
        addTopLevelItem(row);
}

void ManagerBox::AddMovedRows(const std::vector<std::shared_ptr<Project>>& projects) {
    // One place for the whole block: a row each put below the selection in
    // turn would reverse them, and a divider would come to follow another
    // project than the one it followed.
    const int first = firstSelectedIndex();
    // In the list a null project stands for a divider. With row 2 as the first selected, the block
    // A, null, B takes indexes 3, 4 and 5; with no selection it goes to the end.
    int at = first < 0 ? topLevelItemCount() : first + 1;
    for (const auto& p : projects)
        insertTopLevelItem(at++, p ? makeProjectRow(p, true) : makeDividerRow());
}

int ManagerBox::CompareNames(const QString& a, const QString& b) {
    // As the project store orders names between equal menu orders, so that
    // a list this box calls alphabetical is the order the menus show.
    return CompareNamesAsRead(a, b);
}

// Returns -1, 0 or 1 for sorting by the given column. Rows equal in that column are ordered by
// name, and equal names by UID, so that two different projects keep a definite order however often
// the list is sorted.
int ManagerBox::CompareRows(const ManagerRow& a, const ManagerRow& b, int column) const {
    auto byName = [&] {
        const int c = CompareNames(a.text(1), b.text(1));
        if (c != 0)
            return c < 0 ? -1 : 1;
        const QString ua = a.project ? a.project->UID() : QString();
        const QString ub = b.project ? b.project->UID() : QString();
        return ua < ub ? -1 : (ub < ua ? 1 : 0);
    };
    if (column == 2) {
        // An empty text is less than any other, so rows without a date come first in ascending
        // order; two of them are ordered by name.
        if (a.text(2).isEmpty() || b.text(2).isEmpty()) {
            const int c = QString::compare(a.text(2), b.text(2));
            return c != 0 ? (c < 0 ? -1 : 1) : byName();
        }
        if (!a.created || !b.created) {
            Debug::Msg(QStringLiteral("Didn't find a date in ManagerBox.CompareRows"));
            return QString::compare(a.text(2), b.text(2)) < 0 ? -1 : 1;
        }
        // Compared by value: the short date text would sort by its first characters, not by time.
        if (*a.created < *b.created)
            return -1;
        if (*b.created < *a.created)
            return 1;
        return byName();
    }
    if (column == 1)
        return byName();
    // This is reached for the favourites column. The rows made here have no text in it, so its
    // header also sorts by name.
    const int c = QString::compare(a.text(column), b.text(column));
    return c != 0 ? (c < 0 ? -1 : 1) : byName();
}

void ManagerBox::AlphabetizeSelected() {
    try {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        // With fewer than two rows selected there is no block to sort, and the whole list is put
        // in order, dividers included.
        if (selected.size() < 2) {
            header()->setSortIndicator(1, Qt::AscendingOrder);
            sortItems(1, Qt::AscendingOrder);
            return;
        }
        std::vector<QTreeWidgetItem*> rows;
        // Ends as the index of the topmost selected row. Rows are taken from the bottom up, so
        // nothing above that index moves and it stays valid as the place to insert.
        int top = topLevelItemCount();
        for (int i = topLevelItemCount() - 1; i >= 0; --i) {
            if (topLevelItem(i)->isSelected()) {
                top = i;
                rows.push_back(takeTopLevelItem(i));
            }
        }
        std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            return CompareNames(a->text(1), b->text(1)) < 0;
        });
        clearSelection();
        // The sorted rows come back as one block: rows selected at 1, 4 and 6 return at 1, 2 and
        // 3, and the unselected ones between them move below. They are selected again so that the
        // user can go on with the same rows.
        for (size_t k = 0; k < rows.size(); ++k) {
            insertTopLevelItem(top + int(k), rows[k]);
            rows[k]->setSelected(true);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ManagerBox.AlphabetizeSelected"), 3, std::current_exception());
    }
}

// True when the names, read past the dividers, never go down. SetMenuOrder relies on this to
// decide whether the projects need places of their own.
bool ManagerBox::IsAlphabetical() const {
    QString last;
    const Project* lastProject = nullptr;
    // The menu keeps projects of one name (letter case aside) in the store's
    // own order: a list holds such rows in name order only when they stand
    // in that order, else the user's order would be lost at OK.
    std::unordered_map<const Project*, size_t> storeOrder;
    // The table of store positions is built only when two neighbouring names first turn out equal,
    // since most lists never need it walked. A project not found in the store counts as behind all
    // others.
    const auto placeInStore = [&storeOrder](const Project* p) -> size_t {
        if (storeOrder.empty()) {
            App* app = App::instance();
            if (app && app->ProjectKeeper) {
                size_t k = 0;
                for (const auto& held : app->ProjectKeeper->GetAllProjects())
                    storeOrder.emplace(held.get(), k++);
            }
        }
        const auto found = storeOrder.find(p);
        return found == storeOrder.end() ? storeOrder.size() : found->second;
    };
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const ManagerRow* row = Row(i);
        const QString name = row->text(1);
        // "No Project" counts like any other name: the menus sort it by its
        // name among the others, so a list that holds it anywhere else is in
        // the user's own order.
        if (row->isDivider())
            continue;
        const int c = CompareNames(name, last);
        if (c < 0)
            return false;
        // Two projects of one name at store places 4 and 7 may stand only in that order: with 7
        // above 4, the test 4 < 7 holds and the list counts as arranged by the user.
        if (c == 0 && lastProject && row->project && placeInStore(row->project.get()) < placeInStore(lastProject))
            return false;
        last = name;
        lastProject = row->project.get();
    }
    return true;
}

// Turns the divider rows back into the flag of the project above each, the reverse of Populate.
// pending is the last project row whose successor is not known yet; the next row, or the end of
// the list, settles its flag.
void ManagerBox::SaveDividers() {
    std::shared_ptr<Project> pending;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        ManagerRow* row = Row(i);
        if (row->isDivider()) {
            if (pending)
                pending->SetdividerFollows(true);
            // With pending empty, a second divider in a row sets nothing, and nor does one at the
            // very top: A, divider, divider, B is saved as A with one divider.
            pending.reset();
            continue;
        }
        if (!row->project) {
            // Such a row leaves pending as it is, so the row after it still decides.
            Debug::Warning(row->text(1) + QStringLiteral(" not found on menu build."), 3);
            continue;
        }
        // A project directly after a project: an older divider flag on the upper one must be
        // cleared.
        if (pending)
            pending->SetdividerFollows(false);
        pending = row->project;
    }
    if (pending)
        pending->SetdividerFollows(false);
}

// Writes the order of the rows into the projects. The question whether the list is alphabetical is
// settled once, before the first project changes.
void ManagerBox::SetMenuOrder() {
    try {
        const bool alphabetical = IsAlphabetical();
        for (int i = 0; i < topLevelItemCount(); ++i) {
            ManagerRow* row = Row(i);
            if (row->isDivider())
                continue;
            if (!row->project) {
                Debug::Warning(row->text(1) + QStringLiteral(" not found on menu build."), 3);
                continue;
            }
            const auto& p = row->project;
            // Freeze is on only around the one assignment. The inner catch clears it and throws
            // on, so that a failure can't leave a project frozen.
            p->Freeze = true;
            const int64_t before = p->MenuOrder();
            try {
                // An alphabetical list gives all its projects the same number, so that they are
                // ordered by name. Otherwise the row index is used, counting dividers too: A,
                // divider, B get 0 and 2. Gaps don't matter, only which number is smaller.
                p->SetMenuOrder(alphabetical ? 99999 : i);
            } catch (...) {
                p->Freeze = false;
                throw;
            }
            p->Freeze = false;
            // Only a project whose number really changed is reported as modified; pressing OK on
            // an unchanged list marks none.
            if (p->MenuOrder() != before)
                p->JustModified(false);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ManagerBox.SetMenuOrder"), 4, std::current_exception());
    }
}

int ManagerBox::GetTotalProjects() const {
    int n = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        n += Row(i)->isDivider() ? 0 : 1;
    return n;
}

// Selected dividers don't count, so 0 can also mean that only dividers are selected. Delete
// depends on this difference.
int ManagerBox::GetTotalSelectedProjects() const {
    int n = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        n += Row(i)->isSelected() && !Row(i)->isDivider() ? 1 : 0;
    return n;
}

bool ManagerBox::hasMoreThanOne() const {
    return GetTotalProjects() >= 2;
}

// Called at each mouse move, hence the comparison: the label is written only when the text is
// another one.
void ManagerBox::SetHelpText(const QString& text) {
    if (HelpText && HelpText->text() != text)
        HelpText->setText(text);
}

void ManagerBox::SetAllProjects() {
    Debug::Msg(QStringLiteral("No code set for ManagerBox.SetAllProjects"));
}

// Adds a ticked row for the project, below the first selected row or else at the top. It neither
// looks for a row the project already has nor selects the new one.
void ManagerBox::SetCurrentProject(const std::shared_ptr<Project>& project) {
    AddRow(project, true);
}

// ---------------------------------------------------------------- dragging

QStringList ManagerBox::mimeTypes() const {
    return {kDragType};
}

// The data says only which list the drag began in, not which rows: DropObject finds those by the
// selection, which is possible because drags stay within this process.
QMimeData* ManagerBox::mimeData(const QList<QTreeWidgetItem*>&) const {
    auto* data = new QMimeData;
    data->setData(kDragType, (ArchiveBox ? QByteArrayLiteral("ArchiveBox") : QByteArrayLiteral("ActiveBox")));
    return data;
}

void ManagerBox::dragEnterEvent(QDragEnterEvent* event) {
    // Only from a list of this process: a drag from another program has no
    // source widget here.
    if (event->mimeData()->hasFormat(kDragType) && event->source())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ManagerBox::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(kDragType) && event->source()) {
        // The base class comes first, as it works out the drop indicator that dropEvent reads. It
        // may refuse the move, since rows take no drops on themselves, so the event is accepted
        // again afterwards.
        QTreeWidget::dragMoveEvent(event);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ManagerBox::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* at = itemAt(event->position().toPoint());
    // The row is the index the dragged rows are to stand before: one more for the lower edge of a
    // row, and -1, meaning the end, for the empty space below the last.
    int row = at ? indexOfTopLevelItem(at) : -1;
    if (at && dropIndicatorPosition() == QAbstractItemView::BelowItem)
        ++row;
    const bool taken = DropObject(event->mimeData(), qobject_cast<QWidget*>(event->source()), row);
    // The rows are moved here, not by the view: nothing for the source to
    // remove afterwards.
    event->setDropAction(Qt::CopyAction);
    event->setAccepted(taken);
}

// Carries out a drop and returns whether it was taken. Data of another kind, or without a source
// widget, is refused with nothing moved.
bool ManagerBox::DropObject(const QMimeData* data, QWidget* source, int row) {
    try {
        if (!data || !data->hasFormat(kDragType) || !source)
            return false;
        const QString from = QString::fromUtf8(data->data(kDragType));
        if (from != QLatin1String("ArchiveBox") && from != QLatin1String("ActiveBox")) {
            Debug::Warning(QStringLiteral("ManagerBox got drop without proper text format."), 2);
            return false;
        }
        const bool fromArchive = from == QLatin1String("ArchiveBox");
        if (fromArchive == ArchiveBox) {
            // Within the list: the selected rows move, in their order, to
            // the drop place.
            std::vector<QTreeWidgetItem*> rows;
            int target = row < 0 ? topLevelItemCount() : row;
            for (int i = topLevelItemCount() - 1; i >= 0; --i) {
                if (topLevelItem(i)->isSelected()) {
                    // A selected row above the drop place moves that place up by one when it is
                    // taken out. With A to E, A and C selected and a drop before E, the target
                    // goes from 4 to 3 to 2; B, D, E remain, and the result is B, D, A, C, E.
                    if (i < target)
                        --target;
                    // The rows are met from the bottom up; inserting each at the front restores
                    // their order.
                    rows.insert(rows.begin(), takeTopLevelItem(i));
                }
            }
            target = std::clamp(target, 0, topLevelItemCount());
            for (size_t k = 0; k < rows.size(); ++k) {
                insertTopLevelItem(target + int(k), rows[k]);
                rows[k]->setSelected(true);
            }
            return true;
        }
        // A drop from the other list moves nothing here: it does the same as the window's move
        // command, and the drop place is not passed on. The drop counts as taken even when there
        // is no window.
        if (ParentWin)
            ParentWin->MoveBut_Action();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("ManagerBox.DropObject: ") + RuntimeExceptionPlus::typeOfException(std::current_exception()), 3);
        return false;
    }
}

// ---------------------------------------------------------------- keys, mouse

void ManagerBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        try {
            Delete();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::Warning(QStringLiteral("ManagerBox.KeyDown: ") + RuntimeExceptionPlus::typeOfException(std::current_exception()), 3);
            beep();
        }
    }
    // The key goes on.
    QTreeWidget::keyPressEvent(event);
}

QString ManagerBox::HoverText(int x, int y) const {
    // The archive list has one text for its whole area.
    if (ArchiveBox)
        return QStringLiteral("Archived Projects: Archive old projects so they do not appear in any menu.  ") + kEOL +
               QStringLiteral("They can be reactivated at any time and no data is lost.") + kEOL +
               QStringLiteral("Your time will still display in reports unless you choose to exclude them.");
    // The column is asked before the height, so above the tick boxes the favourites text shows in
    // the header zone too.
    if (x < columnWidth(0))
        return QStringLiteral("Favorites: Checked projects appear in the Taskbar Tray and QuickStart menu. ") + kEOL +
               QStringLiteral("Unchecked projects still appear in project choosers.") + kEOL +
               QStringLiteral("Uncheck projects you use less frequently. ");
    if (y < 20)
        return QStringLiteral("Click on Project to alphabetize.") + kEOL +
               QStringLiteral("Click on Created to sort by date.");
    return QStringLiteral("Drag to reorder. Add dividers to group projects. Double click to edit.") + kEOL +
           QStringLiteral("SHIFT or CTRL click to select multiple items.");
}

void ManagerBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Mouse positions count from the top of the rows, while HoverText counts from the top of the
    // header, so the header's height is added.
    SetHelpText(HoverText(p.x(), p.y() + header()->height()));
    QTreeWidget::mouseMoveEvent(event);
}

void ManagerBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    // This edits the topmost selected row, which need not be the one under the pointer when
    // several are selected.
    EditProject();
}

// ---------------------------------------------------------------- commands

void ManagerBox::Delete() {
    // Works in three steps: bring the rows up to date, ask, then take the rows out and hand each
    // to the window through AddProjectToBeDeleted. Each refusal returns before the last step, so
    // either all selected rows go or none. The store itself is not touched here.
    try {
        // Rows of projects deleted or merged away meanwhile go first: the
        // question and the last-project rule count what is still there.
        RefreshRows();
        const int n = GetTotalSelectedProjects();
        // Only the active list must keep a project; the archive may become empty. Dividers count
        // on neither side, so selecting all projects but not the dividers is refused as well.
        if (!ArchiveBox && n >= GetTotalProjects()) {
            UserDialogs::instance().Message(QStringLiteral("You must have a least one project."));
            return;
        }
        const QString word = n < 2 ? QStringLiteral("project?") : QStringLiteral("projects?");
        // The work each picked project holds as the user is asked: the
        // question runs its own event loop, and a session a sync or a phone
        // brings meanwhile was never part of what Yes agreed to delete, so
        // OK must ask about it as about work that comes after the answer.
        std::unordered_map<const Project*, QSet<QString>> askedAbout;
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (Row(i)->isSelected() && !Row(i)->isDivider() && Row(i)->project)
                askedAbout.emplace(Row(i)->project.get(), ProjectManager_w::WorkOf(*Row(i)->project));
        const auto shared = GetSelectedSharedProjects();
        if (shared.empty()) {
            // Stays empty when only dividers are selected; they hold no work and go without a
            // question.
            QString question;
            if (n == 1) {
                QString name;
                for (int i = 0; i < topLevelItemCount(); ++i)
                    if (Row(i)->isSelected() && !Row(i)->isDivider())
                        name = Row(i)->text(1);
                question = QStringLiteral("Permanently delete ") + name + QLatin1Char(' ') + word + kEOL + kEOL +
                           QStringLiteral("This will also delete all sessions in this project") + kEOL;
            } else if (n >= 2) {
                question = QStringLiteral("Permanently delete ") + QString::number(n) + QStringLiteral(" selected ") +
                           word + kEOL + kEOL + QStringLiteral("This will also delete all sessions in this project.") +
                           kEOL;
            }
            // A permanent deletion of projects and their sessions: No is
            // what a careless Return answers.
            if (!question.isEmpty() &&
                UserDialogs::instance().Box(question, UserDialogs::Icon::Stop, UserDialogs::Buttons::YesNoDefaultNo) !=
                    Answer::Yes)
                return;
        } else {
            // A single shared project owned by someone else stops the whole deletion, even if the
            // other selected projects could go.
            for (const auto& p : shared) {
                if (!p->AmProjectOwner()) {
                    const QString email = ownerEmail(*p);
                    UserDialogs::instance().Message(
                        QStringLiteral("Only the project owner can delete ") + p->GetName() + kEOL + kEOL +
                        QStringLiteral("The project owner is ") + email +
                        QStringLiteral(". However you can archive the project which will prevent it from showing in "
                                       "most places. This won't affect anyone else on the team."));
                    return;
                }
            }
            // Names the first and counts the rest: with three shared projects it reads as the
            // first one's name and 2 other projects.
            const QString sentence =
                shared.size() == 1
                    ? shared.front()->GetName() + QStringLiteral(" is shared with other people. ")
                    : shared.front()->GetName() + QStringLiteral(" and ") + QString::number(shared.size() - 1) +
                          QStringLiteral(" other projects are shared with other people. ");
            const QString question =
                QStringLiteral("Delete a shared project?") + kEOL + kEOL + sentence + kEOL +
                QStringLiteral("Deleting it will delete this project and all its sessions from your and their "
                               "devices.") +
                kEOL;
            // One careless Return must not delete the team's work on every
            // member's device.
            if (UserDialogs::instance().Box(question, UserDialogs::Icon::Stop,
                                            UserDialogs::Buttons::YesNoDefaultNo) != Answer::Yes)
                return;
        }
        // From the bottom up, so that taking a row out doesn't shift the ones still to be looked
        // at.
        for (int i = topLevelItemCount() - 1; i >= 0; --i) {
            ManagerRow* row = Row(i);
            if (!row->isSelected())
                continue;
            if (ParentWin) {
                // The row is about to be deleted, so the project is held here by a pointer of its
                // own. A divider is passed on as null with its text.
                const auto project = row->isDivider() ? nullptr : row->project;
                const auto asked = project ? askedAbout.find(project.get()) : askedAbout.end();
                // The last argument is null for a divider, and for a project that was not among
                // those asked about. It points into a map that ends with this method, so it may be
                // used only during the call.
                ParentWin->AddProjectToBeDeleted(project, row->text(1), this,
                                                 asked == askedAbout.end() ? nullptr : &asked->second);
            }
            delete takeTopLevelItem(i);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("ManagerBox.Delete: ") + RuntimeExceptionPlus::typeOfException(std::current_exception()), 3);
        beep();
    }
}

std::vector<std::shared_ptr<Project>> ManagerBox::GetSelectedSharedProjects() const {
    std::vector<std::shared_ptr<Project>> out;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        ManagerRow* row = Row(i);
        if (row->isSelected() && !row->isDivider() && row->project && row->project->IsShared())
            out.push_back(row->project);
    }
    return out;
}

void ManagerBox::MergeSelected() {
    // The order here protects the user's work: agree on the projects, move everything out of those
    // to be merged, and only then delete them. A failure while moving thus comes before any
    // deletion.
    try {
        // A sync or another window may have deleted or merged a row's
        // project since the window opened: moving sessions into a project
        // that is gone would leave them on the merged one, and delete them
        // with it.
        const auto picked = [this] {
            RefreshRows();
            std::vector<std::shared_ptr<Project>> projects;
            for (int i = 0; i < topLevelItemCount(); ++i)
                if (Row(i)->isSelected() && !Row(i)->isDivider() && Row(i)->project)
                    projects.push_back(Row(i)->project);
            return projects;
        };
        std::vector<std::shared_ptr<Project>> projects = picked();
        std::shared_ptr<Project> keep;
        for (;;) {
            // Also reached after a question, when projects went away while it was open and fewer
            // than two are left.
            if (projects.size() < 2) {
                UserDialogs::instance().Message(QStringLiteral("Please select two or more projects to merge"));
                return;
            }
            // The topmost project receives the others, unless one has a group id other than 0:
            // then it is the first of those. With ids 0, 7 and 9 the second project is kept.
            keep = projects.front();
            for (const auto& p : projects)
                if (p->Group_id() != 0) {
                    keep = p;
                    break;
                }
            // The owner rule of Delete holds for the projects a merge deletes.
            for (const auto& p : projects) {
                // The kept project is exempt, since nothing of it is deleted; a member who doesn't
                // own it may merge projects of his own into it.
                if (p == keep || !p->IsShared() || p->AmProjectOwner())
                    continue;
                const QString email = ownerEmail(*p);
                UserDialogs::instance().Message(
                    QStringLiteral("Only the project owner can delete ") + p->GetName() + kEOL + kEOL +
                    QStringLiteral("The project owner is ") + email +
                    QStringLiteral(". However you can archive the project which will prevent it from showing in most "
                                   "places. This won't affect anyone else on the team."));
                return;
            }
            const QString question = QStringLiteral("Merge Selected Projects?") + kEOL + kEOL +
                                     QStringLiteral("All sessions will be moved into ") + keep->GetName();
            // A merge deletes the other projects and cannot be undone.
            if (UserDialogs::instance().Box(question, UserDialogs::Icon::Caution,
                                            UserDialogs::Buttons::YesNoDefaultNo) != Answer::Yes)
                return;
            // The question runs its own event loop: a sync or another window
            // may have deleted or merged one of these projects meanwhile, and
            // sessions moved into a project that is gone go with it. What is
            // left is asked about again.
            std::vector<std::shared_ptr<Project>> now = picked();
            // Yes counts only when the same projects in the same order are still there. Otherwise
            // the loop starts over, because the kept project and the owner rule may come out
            // differently for the new set.
            if (now == projects)
                break;
            projects = std::move(now);
        }
        for (const auto& p : projects) {
            if (p == keep)
                continue;
            for (const auto& s : p->GetAllSessions())
                s->SetProject(keep, false);
            // The session blocks the file's reader refused and kept go with
            // the others: left on the merged project they would go with it
            // and never be saved again.
            for (auto& kept : p->KeptSessions)
                keep->KeptSessions.push_back(std::move(kept));
            // The moves above leave emptied blocks behind in the list, so it is cleared.
            p->KeptSessions.clear();
            // The merged project's notes are the user's too: they go after
            // the kept project's own, not away with the project.
            p->NotesCarriedByMerge = keep->AddNotesParagraph(p->Notes());
        }
        App* app = App::instance();
        // A second loop over the projects, begun when the sessions, blocks and notes of all of
        // them have been moved.
        for (const auto& p : projects) {
            if (p == keep)
                continue;
            // The merged project's own rows go, found by their tags: a row
            // of another project of the same name stays.
            for (int i = topLevelItemCount() - 1; i >= 0; --i)
                if (Row(i)->project == p)
                    delete takeTopLevelItem(i);
            // The receiving project is the merged one's successor, so that
            // whatever still holds the merged project (an open window, a
            // timer, a menu entry, a row from the cloud) follows it there.
            if (app && app->ProjectKeeper)
                app->ProjectKeeper->Delete(p, std::nullopt, true, keep);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ManagerBox.MergeSelected"), 3, std::current_exception());
        UserDialogs::instance().Message(QStringLiteral("An error prevented the merge from completing"));
    }
}

void ManagerBox::Share() {
    try {
        // Nothing selected is passed over in silence, while a selection of dividers alone gets the
        // beep below.
        if (selectedItems().isEmpty())
            return;
        std::vector<std::shared_ptr<Project>> projects;
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (Row(i)->isSelected() && !Row(i)->isDivider() && Row(i)->project)
                projects.push_back(Row(i)->project);
        // One project that fails the check stops the sharing of them all, before the dialog is
        // made.
        for (const auto& p : projects)
            if (!AddEditProjectTeam::isProjectValid(p))
                return;
        if (projects.empty()) {
            beep();
            return;
        }
        // exec runs an event loop, in which the dialog may be destroyed along with its parent. The
        // QPointer then turns null, and the deletion below is skipped.
        QPointer<AddEditProjectTeam> team = new AddEditProjectTeam(
            QList<std::shared_ptr<Project>>(projects.begin(), projects.end()), false,
            ParentWin ? static_cast<QWidget*>(ParentWin) : this);
        team->setWindowModality(Qt::ApplicationModal);
        team->exec();
        if (team)
            team->deleteLater();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ManagerBox.Share"), 3, std::current_exception());
        beep();
    }
}

void ManagerBox::EditProject() {
    try {
        // Of several selected rows only the topmost is edited.
        const int current = firstSelectedIndex();
        if (current < 0)
            return;
        ManagerRow* row = Row(current);
        if (row->isDivider() || !row->project) {
            beep();
            return;
        }
        // Held by a pointer of its own: while the dialog is open the row may be refreshed away,
        // and the project must outlive it. For the same reason the row pointer is not used after
        // exec; the row is looked for again.
        const std::shared_ptr<Project> project = row->project;
        const QString before = project->GetName();
        auto* dialog = new NewProjectDialog(nullptr, project, ParentWin ? static_cast<QWidget*>(ParentWin) : this);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->exec();
        // Only the name cell is brought up to date here, and only in the first row of this
        // project. The row keeps its place, even in a list that was alphabetical before.
        if (project->GetName() != before) {
            // The edited project's own row takes the new name.
            for (int i = 0; i < topLevelItemCount(); ++i)
                if (Row(i)->project == project) {
                    Row(i)->setText(1, project->GetName());
                    break;
                }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ManagerBox.EditProject"), 3, std::current_exception());
        beep();
    }
}

void ManagerBox::GetNewProject() {
    // The list passes itself and no project, where EditProject passes a project and no list.
    auto* dialog = new NewProjectDialog(this, nullptr, ParentWin ? static_cast<QWidget*>(ParentWin) : this);
    dialog->setWindowModality(Qt::WindowModal);
    // open returns at once, unlike the exec in EditProject, so a caller must not expect the new
    // project when this method returns.
    dialog->open();
}

/*
 * Measures, stores and restores the column widths of tree views and moves the one selected
 * top-level row up or down. Both move functions lead to moveSelection, which moves the item itself
 * in a QTreeWidget and hands other views to moveSelectedModelRow, where the model does the work.
 * ColumnWidthsText and ApplyColumnWidths form a pair: the second reads the comma-separated text
 * that the first writes.
 */
#include "core/utils/UtilsLists.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDrawing.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"

#include <QRegularExpression>
#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Blanks before the digits are allowed. A number too large for an int gives 0, as an entry without
// digits does.
int leadingNumber(const QString& entry) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*(\d+))"));
    const QRegularExpressionMatch match = number.match(entry);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// One algorithm for both directions; `down` picks the refusal test and the
// new place.
// A list over any model: the selected top-level row moves through the model.
void moveSelectedModelRow(QTreeView* list, bool down, bool toEnd) {
    QAbstractItemModel* model = list->model();
    const QModelIndexList selected = list->selectionModel() ? list->selectionModel()->selectedRows()
                                                            : QModelIndexList();
    // A child row is refused because its row number counts within its parent, while the move below
    // works on top-level rows.
    if (!model || selected.size() != 1 || selected.first().parent().isValid()) {
        DesktopShell::instance().beep();
        return;
    }
    const int count = model->rowCount();
    const int i = selected.first().row();
    if (down ? i == count - 1 : i == 0) {
        DesktopShell::instance().beep();
        return;
    }
    // This is where the row ends up. With five rows, row 1 moved down gets place 2 and moveRow is
    // asked for 3; moved to the bottom it gets 4 and moveRow is asked for 5. Upwards the two
    // numbers are the same.
    const int place = down ? (toEnd ? count - 1 : i + 1) : (toEnd ? 0 : i - 1);
    // moveRow counts the destination before the move.
    if (!model->moveRow(QModelIndex(), i, QModelIndex(), down ? place + 1 : place)) {
        DesktopShell::instance().beep();
        return;
    }
    // Fetched after the move, so it names the row at its new place.
    const QModelIndex moved = model->index(place, 0);
    list->clearSelection();
    list->setCurrentIndex(moved);
    list->selectionModel()->select(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void moveSelection(QTreeView* view, bool down, bool toEnd) {
    if (!view)
        throw NilObjectException("no list");
    auto* list = qobject_cast<QTreeWidget*>(view);
    if (!list) {
        moveSelectedModelRow(view, down, toEnd);
        return;
    }
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.size() != 1 || selected.first()->parent()) {
        DesktopShell::instance().beep();
        return;
    }
    const int count = list->topLevelItemCount();
    const int i = list->indexOfTopLevelItem(selected.first());
    if (down ? i == count - 1 : i == 0) {
        DesktopShell::instance().beep();
        return;
    }

    // The row itself moves, so everything it carries (child rows, icons,
    // fonts, tooltips, any data) goes with it.
    // A taken row no longer knows whether it was open: ask first.
    const bool expanded = list->topLevelItem(i)->isExpanded();
    // From here to insertTopLevelItem the list does not own the item. A return in between would
    // lose the row.
    QTreeWidgetItem* moved = list->takeTopLevelItem(i);
    // count dates from before the row was taken. Of four rows three are left, so place 3 appends
    // at the bottom. One step down, i + 1 lands behind the former neighbour, which has moved up to
    // i.
    const int place = down ? (toEnd ? count - 1 : i + 1) : (toEnd ? 0 : i - 1);
    list->insertTopLevelItem(place, moved);
    // Has an effect only on an item that is in a view, so it follows the insertion.
    moved->setExpanded(expanded);
    list->clearSelection();
    list->setCurrentItem(moved);
    moved->setSelected(true);
}

}  // namespace

namespace Utils {

int ColumnLeft(const QTreeView* list, int column) {
    try {
        if (!list)
            throw NilObjectException("no list");
        int left = 0;
        // With widths 100, 4 and 80, column 2 starts at 104.
        for (int c = 0; c < column; ++c)
            left += list->columnWidth(c);
        return left;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.ColumnLeft", 3, &e);
        return 0;
    }
}

bool isColumnCompressed(const QTreeView* list, const QString& columnWidths, int rowTextSize,
                        int column, int row) {
    try {
        if (!list || !list->model())
            throw NilObjectException("no list");
        const QModelIndex cell = list->model()->index(row, column);
        if (!cell.isValid())
            throw OutOfBoundsException(QStringLiteral("no cell at row %1, column %2").arg(row).arg(column));
        const int width = GetStringWidth(cell.data().toString(), list->font().family(), rowTextSize,
                                         false, false, false);
        const int entry = leadingNumber(columnWidths.split(',').value(column));
        // Equal counts as compressed: text 85 wide against an entry of 85 gives true. A column
        // without an entry is compared with 0.
        if (width >= entry) {
            Debug::Msg("Compressed!");
            return true;
        }
        return false;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.isColumnCompressed", 3, &e);
        return false;
    }
}

// The exception for a null list goes to the caller, unlike in ColumnLeft.
int ColumnActualWidth(const QTreeView* list, int column) {
    if (!list)
        throw NilObjectException("no list");
    return list->isColumnHidden(column) ? 0 : list->columnWidth(column);
}

bool ColumnsResizable(const QTreeView* list) {
    // A property that was never set reads as false, and so does a null list.
    return list && list->property("columnsResizable").toBool();
}

void SetColumnsResizable(QTreeView* list, bool resizable) {
    if (!list)
        throw NilObjectException("no list");
    list->setProperty("columnsResizable", resizable);
}

// Looks at the header section alone; the switch for the whole list has to be asked separately
// through ColumnsResizable.
bool ColumnUserResizable(const QTreeView* list, int column) {
    return list && column >= 0 && column < list->header()->count() &&
           list->header()->sectionResizeMode(column) == QHeaderView::Interactive;
}

QString ColumnWidthsText(const QTreeView* list) {
    if (!list)
        throw NilObjectException("no list");
    QStringList entries;
    // A decimal comma would split one width into two entries when ApplyColumnWidths reads the
    // text, hence the fixed point. A hidden column is written as 0.00.
    for (int c = 0; c < list->header()->count(); ++c)
        entries << QString::number(double(ColumnActualWidth(list, c)), 'f', 2);
    return entries.join(QLatin1Char(','));
}

int ApplyColumnWidths(QTreeView* list, const QString& widths) {
    if (!list)
        throw NilObjectException("no list");
    // The text's widths are meant literally: a column dragged closed stays
    // that narrow.
    list->header()->setMinimumSectionSize(0);
    const QStringList entries = widths.split(QLatin1Char(','));
    const int columns = std::min(int(entries.size()), list->header()->count());
    int set = 0;
    for (int c = 0; c < columns; ++c) {
        bool ok = false;
        const double points = entries[c].trimmed().toDouble(&ok);
        // A skipped entry still uses up its column: with three columns, "100.00,x,80.50" sets
        // column 0 to 100, leaves column 1 alone, sets column 2 to 80 and returns 2. Empty text is
        // one empty entry and returns 0.
        if (!ok || points < 0)
            continue;
        list->setColumnWidth(c, int(points));
        ++set;
    }
    return set;
}

void MoveSelectionDown(QTreeView* list, bool toBottom) {
    try {
        // A null list makes moveSelection throw; that ends here as a warning, without the beep of
        // a refused move.
        moveSelection(list, true, toBottom);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.MoveSelectionDown", 3, &e);
    }
}

void MoveSelectionUp(QTreeView* list, bool toTop) {
    try {
        // The same path as for moving down, with the direction flag false.
        moveSelection(list, false, toTop);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.MoveSelectionUp", 3, &e);
    }
}

}  // namespace Utils

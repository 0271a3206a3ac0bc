#include "core/utils/UtilsLists.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDrawing.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"

#include <QRegularExpression>
#include <QTreeWidget>

namespace {

int leadingNumber(const QString& entry) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*(\d+))"));
    const QRegularExpressionMatch match = number.match(entry);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// One algorithm for both directions; `down` picks the refusal test and the
// new place.
void moveSelection(QTreeWidget* list, bool down, bool toEnd) {
    if (!list)
        throw NilObjectException("no list");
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
    QTreeWidgetItem* moved = list->takeTopLevelItem(i);
    const int place = down ? (toEnd ? count - 1 : i + 1) : (toEnd ? 0 : i - 1);
    list->insertTopLevelItem(place, moved);
    moved->setExpanded(expanded);
    list->clearSelection();
    list->setCurrentItem(moved);
    moved->setSelected(true);
}

}  // namespace

namespace Utils {

int ColumnLeft(const QTreeWidget* list, int column) {
    try {
        if (!list)
            throw NilObjectException("no list");
        int left = 0;
        for (int c = 0; c < column; ++c)
            left += list->columnWidth(c);
        return left;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.ColumnLeft", 3, &e);
        return 0;
    }
}

bool isColumnCompressed(const QTreeWidget* list, const QString& columnWidths, int rowTextSize,
                        int column, int row) {
    try {
        if (!list)
            throw NilObjectException("no list");
        const QTreeWidgetItem* item = list->topLevelItem(row);
        if (!item || column < 0 || column >= list->columnCount())
            throw OutOfBoundsException(QStringLiteral("no cell at row %1, column %2").arg(row).arg(column));
        const int width = GetStringWidth(item->text(column), list->font().family(), rowTextSize,
                                         false, false, false);
        const int entry = leadingNumber(columnWidths.split(',').value(column));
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

void MoveSelectionDown(QTreeWidget* list, bool toBottom) {
    try {
        moveSelection(list, true, toBottom);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.MoveSelectionDown", 3, &e);
    }
}

void MoveSelectionUp(QTreeWidget* list, bool toTop) {
    try {
        moveSelection(list, false, toTop);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.MoveSelectionUp", 3, &e);
    }
}

}  // namespace Utils

#pragma once

#include <QString>
#include <Qt>

class QTreeView;

// Helpers for lists with columns: any QTreeView (a virtual list over a model,
// or a QTreeWidget with top-level rows). A row's tag is the data of column 0
// under kRowTagRole; a cell's tag is its data under kCellTagRole; a check-box
// cell is one with a check state. Main thread.
namespace Utils {

constexpr int kCellTagRole = Qt::UserRole;
constexpr int kRowTagRole = Qt::UserRole + 1;

// x of the column's left edge: the sum of the shown widths of the columns
// before it; 0 for column 0 or less and after an unexpected error (logged).
int ColumnLeft(const QTreeView* list, int column);

// True when the text of the cell, measured in the list's font at rowTextSize,
// is at least as wide as the number at the start of the column's entry in the
// comma-separated column-width text ("85", "30%", "*" gives 0).
// False for a cell that is not there (logged).
bool isColumnCompressed(const QTreeView* list, const QString& columnWidths, int rowTextSize,
                        int column, int row);

// The shown width of a column in points: 0 for a hidden column.
int ColumnActualWidth(const QTreeView* list, int column);

// Whether the user may resize the list's columns at all (the list's property
// "columnsResizable", off unless set). Each column is resizable by the user
// only when its header section is Interactive as well.
bool ColumnsResizable(const QTreeView* list);
void SetColumnsResizable(QTreeView* list, bool resizable);
bool ColumnUserResizable(const QTreeView* list, int column);

// The column widths as text: each column's shown width with a point and two
// decimals whatever the locale, joined by "," ("100.00,4.00,80.00").
QString ColumnWidthsText(const QTreeView* list);
// Gives each column the width of its entry in such a text (a number of
// points; decimals cut). Entries that are no number, and columns beyond the
// text, keep their width. Returns how many columns were set.
int ApplyColumnWidths(QTreeView* list, const QString& widths);

// Moves the one selected row one place down (or to the bottom) / up (or to
// the top), the row itself with all it carries (tags, texts, check states,
// icons, fonts, child rows), and keeps it selected. Beeps and changes nothing without exactly one selected row or
// when the row cannot move that way. A list over its own model moves the
// row through the model (QAbstractItemModel::moveRow).
void MoveSelectionDown(QTreeView* list, bool toBottom);
void MoveSelectionUp(QTreeView* list, bool toTop);

}  // namespace Utils

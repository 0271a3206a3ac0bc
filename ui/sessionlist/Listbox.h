#pragma once

#include "ui/sessionlist/ListboxModel.h"

#include <QTreeView>

#include <memory>
#include <vector>

class RowParent;

// The list box of the session lists: a flat QTreeView (no root decoration,
// rows of one height, its own header hidden; a ListboxHeader floats above
// it) over a ListboxModel, so that a list of 100,000 rows costs one small
// record per row and paints only the rows in view.
//
// The operations carry the names the rows use. A row or column number out of
// range throws OutOfBoundsException. Main thread.
class Listbox : public QTreeView {
    Q_OBJECT
public:
    explicit Listbox(int columns, QWidget* parent = nullptr);
    explicit Listbox(const QStringList& headings, QWidget* parent = nullptr);
    ~Listbox() override;

    ListboxModel* Model() const { return mModel; }

    // ---- lines ----
    // Inserts a line at row with the text in column 0; LastIndex becomes row.
    void InsertRow(int row, const QString& text, int indent = 0);
    // Appends a line with the text in column 0; LastIndex becomes its number.
    void AddRow(const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    // The number of the line added last (-1 before any).
    int LastIndex() const { return mLastIndex; }
    int ListCount() const { return mModel->lineCount(); }

    std::shared_ptr<RowParent> RowTag(int row) const { return mModel->rowTag(row); }
    void SetRowTag(int row, const std::shared_ptr<RowParent>& tag) { mModel->setRowTag(row, tag); }
    // The upper line whose row tag is this object; -1 when none is.
    int RowOf(const RowParent* tag) const { return mModel->lineOf(tag); }

    // Room for that many texts and tagged cells in the line (see
    // ListboxModel::reserveCells).
    void ReserveCells(int row, int texts, int tags) { mModel->reserveCells(row, texts, tags); }
    QString Cell(int row, int column) const { return mModel->text(row, column); }
    void SetCell(int row, int column, const QString& text) { mModel->setText(row, column, text); }
    QVariant CellTag(int row, int column) const { return mModel->cellTag(row, column); }
    void SetCellTag(int row, int column, const QVariant& tag) { mModel->setCellTag(row, column, tag); }
    template <class T>
    void SetCellTagOf(int row, int column, const T& value) {
        mModel->setCellTagOf(row, column, value);
    }
    bool CellCheck(int row, int column) const { return mModel->cellCheck(row, column); }
    void SetCellCheck(int row, int column, bool checked) { mModel->setCellCheck(row, column, checked); }
    // 0 the column's default, 1 a plain cell (no check box), 2 a check box.
    int CellType(int row, int column) const { return mModel->cellType(row, column); }
    void SetCellType(int row, int column, int type) { mModel->setCellType(row, column, type); }
    // Repaints the cell's rectangle only (nothing for a cell out of range or
    // while cell painting is off).
    void InvalidateCell(int row, int column);

    // ---- building ----
    // Between these the view hears nothing line by line; the end resets it
    // once. Brackets nest.
    void BeginBuild();
    void EndBuild();

    // ---- painting ----
    // Repaints the whole list.
    void Invalidate();
    // How many times the whole list was asked to repaint.
    int InvalidateCount() const { return mInvalidates; }
    // Off while a list is built: cells are not painted.
    bool CellPaintingEnabled() const { return mCellPainting; }
    void SetCellPaintingEnabled(bool on);

    // ---- scrolling and sizes ----
    // The first line in view.
    int ScrollPosition() const;
    void SetScrollPosition(int row);
    int RowHeight() const { return mRowHeight; }
    void SetRowHeight(int height);

    // ---- columns ----
    int ColumnCount() const { return mModel->columnCount(); }
    int ColumnWidthActual(int column) const;
    void SetColumnWidthActual(int column, int width);
    // A width expression: a number of pixels, a percentage or "*" (the rest).
    QString ColumnWidthExpression(int column) const;
    void SetColumnWidthExpression(int column, const QString& expression);
    // Every column's width as one text, ", "-joined in column order: a
    // hidden column "0", the column that takes the rest "*", any other its
    // width in whole pixels. A header drag that set widths directly is
    // reported as it left them.
    QString ColumnWidths() const;
    // Assigns such a text: entries split at "," (a blank after it or not),
    // whole or decimal pixels ("100.00"), "*" or "n%". Empty or unreadable
    // entries, and entries past the last column, change nothing; missing
    // ones leave their columns. Whether the user may resize a column is
    // left as it was.
    void SetColumnWidths(const QString& text);
    // 0 default, 1 left, 2 centre, 3 right.
    int ColumnAlignment(int column) const { return mModel->columnAlignment(column); }
    void SetColumnAlignment(int column, int alignment);
    // Pixels the cell text moves right (negative: left) from its alignment.
    int ColumnAlignmentOffset(int column) const;
    void SetColumnAlignmentOffset(int column, int offset);
    int ColumnType(int column) const { return mModel->columnType(column); }
    void SetColumnType(int column, int type) { mModel->setColumnType(column, type); }

    // How many times the view was reset by the model (a build ends with one).
    int ResetCount() const { return mResets; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void init();
    void checkColumn(int column) const;
    void applyWidthExpressions();

    ListboxModel* mModel = nullptr;
    int mLastIndex = -1;
    int mRowHeight = 20;
    int mResets = 0;
    int mInvalidates = 0;
    int mBuildDepth = 0;
    bool mCellPainting = true;
    std::vector<QString> mWidthExpression;
    std::vector<int> mAlignmentOffset;
};

/*
 * Shows the lines of a ListboxModel as a flat list with rows of one height, and keeps a width
 * expression and an alignment offset for each column. Line changes go to the model; widths go to
 * the header as well as to the kept expressions. Both constructors make the model before they call
 * init, which sizes the two vectors from its column count. Star and percent widths are worked out
 * again on a resize and when such an expression is set, but not when a single fixed width changes.
 */
#include "ui/sessionlist/Listbox.h"

#include "platform/RuntimeException.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Every row as high as the list says.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    explicit RowHeightDelegate(Listbox* list) : QStyledItemDelegate(list), mList(list) {}
    // Keeps the width the style asks for and replaces the height, read from the list at each call
    // so that SetRowHeight needs only a new layout to take hold.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(mList->RowHeight());
        return size;
    }

private:
    const Listbox* mList;
};

}  // namespace

Listbox::Listbox(int columns, QWidget* parent) : QTreeView(parent) {
    mModel = new ListboxModel(columns, this);
    init();
}

Listbox::Listbox(const QStringList& headings, QWidget* parent) : QTreeView(parent) {
    mModel = new ListboxModel(int(headings.size()), this);
    mModel->setHeadings(headings);
    init();
}

Listbox::~Listbox() = default;

void Listbox::init() {
    const int columns = mModel->columnCount();
    mWidthExpression.assign(size_t(columns), QString());
    mAlignmentOffset.assign(size_t(columns), 0);
    setModel(mModel);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Holds because the delegate gives every row the same height; the view can then take one row's
    // height for all.
    setUniformRowHeights(true);
    setItemDelegate(new RowHeightDelegate(this));
    // Makes the scroll bar's value a row number, which ScrollPosition, SetScrollPosition and the
    // arithmetic in InvalidateCell rest on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(false);
    // Lets columns go as narrow as asked; otherwise the header would hold them at the style's
    // minimum width.
    header()->setMinimumSectionSize(0);
    connect(mModel, &QAbstractItemModel::modelReset, this, [this] { ++mResets; });
}

void Listbox::checkColumn(int column) const {
    if (column < 0 || column >= mModel->columnCount())
        throw OutOfBoundsException(QStringLiteral("Listbox column %1 out of bounds").arg(column));
}

void Listbox::InsertRow(int row, const QString& text, int indent) {
    mModel->insertLine(row, text, indent);
    mLastIndex = row;
}

void Listbox::AddRow(const QString& text) {
    // The count before the insert is the new line's number: with 5 lines held, the new one is row
    // 5.
    const int row = mModel->lineCount();
    mModel->insertLine(row, text, 0);
    mLastIndex = row;
}

void Listbox::RemoveRow(int row) {
    mModel->removeLine(row);
}

void Listbox::DeleteAllRows() {
    mModel->removeAll();
    mLastIndex = -1;
}

void Listbox::InvalidateCell(int row, int column) {
    if (!mCellPainting || !mModel->announcing() || row < 0 || row >= ListCount() || column < 0 ||
        column >= ColumnCount())
        return;
    // A hidden list paints everything when it shows.
    if (!isVisible())
        return;
    // The rectangle from the row height and the column's place: asking the
    // view (visualRect) would first lay out every line again after each
    // inserted or removed line, which costs the whole list per cell.
    const int top = (row - ScrollPosition()) * mRowHeight;
    // With rows 20 high and row 10 at the top, row 12 starts at 40 and is painted, while row 9
    // starts at -20, ends at 0 and is skipped.
    if (top + mRowHeight <= 0 || top >= viewport()->height())
        return;
    const QRect rect(header()->sectionViewportPosition(column), top, header()->sectionSize(column), mRowHeight);
    if (!rect.isEmpty())
        viewport()->update(rect);
}

// Builds may nest: only the outermost BeginBuild silences the model, and only the EndBuild that
// matches it lets the model announce again.
void Listbox::BeginBuild() {
    if (mBuildDepth++ == 0)
        mModel->setAnnouncing(false);
}

void Listbox::EndBuild() {
    if (mBuildDepth == 0)
        return;
    if (--mBuildDepth == 0)
        mModel->setAnnouncing(true);
}

void Listbox::SetCellPaintingEnabled(bool on) {
    if (mCellPainting == on)
        return;
    mCellPainting = on;
    // Cells invalidated while painting was off were dropped, so the whole viewport is painted
    // again.
    if (on)
        viewport()->update();
}

void Listbox::Invalidate() {
    ++mInvalidates;
    viewport()->update();
}

int Listbox::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void Listbox::SetScrollPosition(int row) {
    verticalScrollBar()->setValue(row);
}

void Listbox::SetRowHeight(int height) {
    mRowHeight = height;
    doItemsLayout();
}

int Listbox::ColumnWidthActual(int column) const {
    checkColumn(column);
    return isColumnHidden(column) ? 0 : columnWidth(column);
}

void Listbox::SetColumnWidthActual(int column, int width) {
    checkColumn(column);
    // Replaces a star or percent, so that applyWidthExpressions counts the column as fixed from
    // now on.
    mWidthExpression[size_t(column)] = QString::number(width);
    header()->setSectionResizeMode(column, QHeaderView::Interactive);
    setColumnHidden(column, width <= 0);
    if (width > 0)
        setColumnWidth(column, width);
}

QString Listbox::ColumnWidthExpression(int column) const {
    checkColumn(column);
    return mWidthExpression[size_t(column)];
}

void Listbox::SetColumnWidthExpression(int column, const QString& expression) {
    checkColumn(column);
    const QString e = expression.trimmed();
    bool number = false;
    const int pixels = e.toInt(&number);
    if (number) {
        SetColumnWidthActual(column, pixels);
        return;
    }
    mWidthExpression[size_t(column)] = e;
    setColumnHidden(column, false);
    applyWidthExpressions();
}

QString Listbox::ColumnWidths() const {
    QStringList entries;
    for (int c = 0; c < ColumnCount(); ++c) {
        // Only a star is written as it stands; a percent column is written as the pixels it has
        // now, and a hidden one as 0.
        if (mWidthExpression[size_t(c)] == QLatin1String("*"))
            entries << QStringLiteral("*");
        else
            entries << QString::number(ColumnWidthActual(c));
    }
    return entries.join(QStringLiteral(", "));
}

void Listbox::SetColumnWidths(const QString& text) {
    const QStringList entries = text.split(QLatin1Char(','));
    const int columns = std::min(int(entries.size()), ColumnCount());
    std::vector<QHeaderView::ResizeMode> modes;
    // SetColumnWidthActual turns a column's resize mode to Interactive, so the modes are noted
    // here and put back after the loop.
    for (int c = 0; c < ColumnCount(); ++c)
        modes.push_back(header()->sectionResizeMode(c));
    for (int c = 0; c < columns; ++c) {
        // An empty, unreadable or negative entry leaves its column as it is: "120, , 50" sets
        // columns 0 and 2 only.
        const QString e = entries[c].trimmed();
        if (e.isEmpty())
            continue;
        if (e == QLatin1String("*") || e.endsWith(QLatin1Char('%'))) {
            SetColumnWidthExpression(c, e);
            continue;
        }
        bool ok = false;
        const double pixels = e.toDouble(&ok);
        if (ok && pixels >= 0)
            SetColumnWidthActual(c, int(pixels));
    }
    for (int c = 0; c < ColumnCount(); ++c)
        header()->setSectionResizeMode(c, modes[size_t(c)]);
    // A star was sized before the entries after it took effect, so the room is shared out once
    // more.
    applyWidthExpressions();
}

void Listbox::SetColumnAlignment(int column, int alignment) {
    mModel->setColumnAlignment(column, alignment);
    InvalidateCell(ScrollPosition(), column);
    viewport()->update();
}

int Listbox::ColumnAlignmentOffset(int column) const {
    checkColumn(column);
    return mAlignmentOffset[size_t(column)];
}

void Listbox::SetColumnAlignmentOffset(int column, int offset) {
    checkColumn(column);
    mAlignmentOffset[size_t(column)] = offset;
    viewport()->update();
}

void Listbox::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    applyWidthExpressions();
}

// "*" columns share what the fixed ones leave; "n%" takes that share of the
// list's width.
void Listbox::applyWidthExpressions() {
    const int total = viewport()->width();
    int fixed = 0;
    int stars = 0;
    for (size_t c = 0; c < mWidthExpression.size(); ++c) {
        const QString& e = mWidthExpression[c];
        if (e == QLatin1String("*"))
            ++stars;
        else if (e.endsWith(QLatin1Char('%')))
            fixed += total * e.chopped(1).toInt() / 100;
        else if (!isColumnHidden(int(c)))
            fixed += columnWidth(int(c));
    }
    // A second pass, as a star can be sized only when all fixed widths are summed. In a viewport
    // 400 wide, with 100 fixed and one column at 25%, two stars get (400 - 200) / 2 = 100 each;
    // with nothing left they get 0.
    for (size_t c = 0; c < mWidthExpression.size(); ++c) {
        const QString& e = mWidthExpression[c];
        if (e == QLatin1String("*"))
            setColumnWidth(int(c), std::max(0, (total - fixed) / std::max(stars, 1)));
        else if (e.endsWith(QLatin1Char('%')))
            setColumnWidth(int(c), total * e.chopped(1).toInt() / 100);
    }
}

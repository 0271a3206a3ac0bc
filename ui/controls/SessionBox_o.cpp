#include "ui/controls/SessionBox_o.h"

#include "ui/controls/UIState.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Every row as high as the list says.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    explicit RowHeightDelegate(const SessionBox_o* list) : QStyledItemDelegate(const_cast<SessionBox_o*>(list)), mList(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(mList->RowHeight());
        return size;
    }

private:
    const SessionBox_o* mList;
};

}  // namespace

SessionBox_o::SessionBox_o(const QStringList& headings, QWidget* parent) : QTreeView(parent) {
    mModel.setHorizontalHeaderLabels(headings);
    setModel(&mModel);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemDelegate(new RowHeightDelegate(this));
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(false);
}

SessionBox_o::~SessionBox_o() = default;

void SessionBox_o::AddRow(const QStringList& cells, const std::shared_ptr<Session>& session) {
    QList<QStandardItem*> items;
    for (const QString& cell : cells)
        items << new QStandardItem(cell);
    mModel.appendRow(items);
    mSessions.push_back(session);
}

std::shared_ptr<Session> SessionBox_o::RowSession(int row) const {
    if (row < 0 || row >= static_cast<int>(mSessions.size()))
        return nullptr;
    return mSessions[static_cast<size_t>(row)].lock();
}

int SessionBox_o::RowCount() const {
    return mModel.rowCount();
}

QString SessionBox_o::Cell(int row, int column) const {
    const QStandardItem* item = mModel.item(row, column);
    return item ? item->text() : QString();
}

void SessionBox_o::SetCell(int row, int column, const QString& text) {
    if (QStandardItem* item = mModel.item(row, column))
        item->setText(text);
}

void SessionBox_o::SetRowHeight(int height) {
    mRowHeight = height;
    doItemsLayout();
}

int SessionBox_o::ScrollPosition() const {
    return verticalScrollBar()->value();
}

int SessionBox_o::ColumnWidthActual(int column) const {
    return columnWidth(column);
}

int SessionBox_o::ColumnFromXY(int x, int) const {
    const int inViewport = x - viewport()->x();
    if (inViewport < 0 || inViewport >= viewport()->width())
        return -1;
    return header()->logicalIndexAt(inViewport);
}

bool SessionBox_o::HasHeading() const {
    return !header()->isHidden();
}

int SessionBox_o::HeaderHeight() const {
    return header()->height();
}

bool SessionBox_o::HasBorder() const {
    return frameShape() != QFrame::NoFrame;
}

void SessionBox_o::SelectRow(int row) {
    setCurrentIndex(mModel.index(row, 0));
}

QScrollBar* SessionBox_o::TheScrollBar() const {
    return verticalScrollBar();
}

ccMultiLineTextArea* SessionBox_o::EditNotes(int row, int x, int y) {
    if (CommentEditingTextArea)
        CloseCommentEditing();
    auto* editor = new ccMultiLineTextArea(this, row, NotesColumn, x, y, RowSession(row));
    CommentEditingTextArea = editor;
    TheScrollBar()->hide();
    return editor;
}

void SessionBox_o::CloseCommentEditing() {
    if (CommentEditingTextArea)
        CommentEditingTextArea->CloseNow();
}

void SessionBox_o::InvalidateCellSafe(int row, int column) {
    const QModelIndex index = mModel.index(row, column);
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void SessionBox_o::Init(ChangeArrows*, QWidget*, QWidget*, ProjectDisplayWin*, const std::shared_ptr<Broadcaster>&,
                        QScrollBar*, QWidget*) {
    Calls << QStringLiteral("Init");
}

void SessionBox_o::InitUIState(UIState* state) {
    TheUIState = state;
    Calls << QStringLiteral("InitUIState");
}

void SessionBox_o::FixColumnBounds(bool) {
    Calls << QStringLiteral("FixColumnBounds");
}

void SessionBox_o::AdjustHeight() {
    Calls << QStringLiteral("AdjustHeight");
}

void SessionBox_o::SelectRow(int row, bool) {
    Calls << QStringLiteral("SelectRow");
    if (row == -99)
        clearSelection();
    else if (row >= 0)
        SelectRow(row);
}

void SessionBox_o::EmployeeAdd(const std::shared_ptr<cEmployee>&, bool, bool) {
    Calls << QStringLiteral("EmployeeAdd");
}

void SessionBox_o::SetUpdate(bool, bool, bool) {
    Calls << QStringLiteral("SetUpdate");
}

void SessionBox_o::UpdateColumnWidths() {
    Calls << QStringLiteral("UpdateColumnWidths");
}

int SessionBox_o::SelectedRowCount() const {
    return selectionModel() ? static_cast<int>(selectionModel()->selectedRows().size()) : 0;
}

// The session list box's own sorting: whether a press on the list's own
// heading may sort, the row comparison of five columns, re-sorting by code,
// and how the selection follows the rows through a sort.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/ColumnList.h"

#include <QHeaderView>
#include <QItemSelectionModel>

int SessionBox_o::ColumnSortDirection(int column) const {
    if (column < 0 || size_t(column) >= mSortDirections.size())
        return 1;
    return mSortDirections[size_t(column)];
}

void SessionBox_o::SetColumnSortDirection(int column, int direction) {
    if (column < 0)
        return;
    if (size_t(column) >= mSortDirections.size())
        mSortDirections.resize(size_t(column) + 1, 1);
    mSortDirections[size_t(column)] = direction < 0 ? -1 : 1;
}

bool SessionBox_o::Event_HeaderPressed(int) {
    try {
        if (DisableHeaders)
            return true;
        if (DontSort)
            return true;
        RemoveSubTotals();
        return false;
    } catch (const std::exception& e) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("SessionBox_o.HeaderPressed: ") + RuntimeExceptionPlus::typeOfException(e), 3);
        return false;
    }
}

bool SessionBox_o::Event_SortColumn(int) {
    try {
        if (DontSort)
            return true;
        Debug::Msg(QStringLiteral("Sort: ") + QString::number(ColumnSortDirection(int(ColumnList->StartEndTime))));
        UIState* state = TheUIState;
        if (!state)
            return false;
        ModeState* mode = state->GetCurrentState();
        if (!mode || mode->Mode() != 5 || mode->SegmentedLabelState() != 3)
            return true;
        if (RememberSelectionOnSort)
            RememberSelections();
        HideHighlight();
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SortColumn"), 3, std::current_exception());
        return false;
    }
}

namespace {
int sign(int value) {
    return (value > 0) - (value < 0);
}
}  // namespace

// Rows that are equal by the column's key answer 0: the sort keeps them in a
// fixed order of their own (sortRows), so that a re-sort moves nothing.
bool SessionBox_o::Event_CompareRows(int row1, int row2, int column, int& result) {
    try {
        const ::ColumnList& c = *ColumnList;
        // The date rule: the later session first.
        const auto byDate = [&] {
            const auto s1 = GetSession(row1);
            const auto s2 = GetSession(row2);
            if (!s1 || !s2)
                throw NilObjectException(QStringLiteral("no session"));
            result = s1->TheDate() > s2->TheDate() ? -1 : s2->TheDate() > s1->TheDate() ? 1 : 0;
            return true;
        };
        if (column == c.StartEndTime) {
            const QVariant t1 = CellTag(row1, column);
            const QVariant t2 = CellTag(row2, column);
            const QPartialOrdering order = QVariant::compare(t1, t2);
            result = order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
            return true;
        }
        if (column == c.Money) {
            const auto s1 = GetSession(row1);
            const auto s2 = GetSession(row2);
            if (!s1 || !s2)
                return false;
            const Currency m1 = s1->GetMoney(true, true);
            const Currency m2 = s2->GetMoney(true, true);
            result = m1 > m2 ? 1 : m2 > m1 ? -1 : 0;
            return true;
        }
        if (column == c.Ticked) {
            const bool t1 = CellCheck(row1, column);
            const bool t2 = CellCheck(row2, column);
            if (t1 != t2) {
                result = t1 ? 1 : -1;
                return true;
            }
            return byDate();
        }
        if (column == c.Category || column == c.Project) {
            if (Cell(row1, column).compare(Cell(row2, column), Qt::CaseInsensitive) != 0)
                return false;
            return byDate();
        }
        return false;
    } catch (...) {
        // A row without a session: the default comparison decides.
        rethrowIfEnding(std::current_exception());
        return false;
    }
}

int SessionBox_o::compareRowsLastly(int row1, int row2) {
    const auto s1 = GetSession(row1);
    const auto s2 = GetSession(row2);
    if (!s1 || !s2)
        return 0;
    if (s1->TheDate() != s2->TheDate())
        return s1->TheDate() > s2->TheDate() ? -1 : 1;
    return sign(s1->UID.compare(s2->UID));
}

bool SessionBox_o::Event_DragReorderRows(int, int) {
    HideHighlight();
    return false;
}

void SessionBox_o::RememberSelections() {
    ::SafetyLock::Hold hold(SafetyLock);
    QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    const int column = int(ColumnList->Selected);
    for (const int row : SelectedRows())
        SetCell(row, column, hSelected);
    selection->clearSelection();
}

void SessionBox_o::sortRows(int column) {
    const int count = ListCount();
    const int direction = ColumnSortDirection(column);
    // First row before second, in the column's direction. The comparison may
    // call two rows each before the other; a merge sort still ends with
    // every row once and never reads past its ranges.
    // Rows equal by the column follow the date rule and then their UIDs, so
    // that the order is the same however the rows stood before.
    // Names and notes are read as a reader of the user's language orders
    // them, as the menus and the subtotal rows do: "Äpfel" with the A's and
    // not after "Zebra", whatever the letter case; texts equal but for it,
    // capitals first.
    const ::ColumnList& c = *ColumnList;
    const bool asNames = column == c.Comment || column == c.Project || column == c.Category || column == c.Who;
    const QCollator names = NameCollator();
    const auto compareCells = [&](int a, int b) {
        const QString first = Cell(a, column);
        const QString second = Cell(b, column);
        if (asNames)
            if (const int byName = names.compare(first, second))
                return byName;
        return first.compare(second);
    };
    const auto before = [&](int a, int b) {
        int result = 0;
        if (!Event_CompareRows(a, b, column, result))
            result = compareCells(a, b);
        if (result == 0)
            result = compareRowsLastly(a, b);
        return sign(result) * direction < 0;
    };
    std::vector<int> order(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::vector<int> buffer(order.size());
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, order.size());
            const size_t hi = std::min(lo + 2 * width, order.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = before(order[j], order[i]) ? order[j++] : order[i++];
            while (i < mid)
                buffer[k++] = order[i++];
            while (j < hi)
                buffer[k++] = order[j++];
        }
        order.swap(buffer);
    }
    Model()->reorder(order);
    SortedColumn = column;
    // The rows marked before the sort are selected again where they went.
    const int mark = int(ColumnList->Selected);
    QItemSelectionModel* selection = selectionModel();
    for (int row = 0; row < count && selection; ++row)
        if (Cell(row, mark) == hSelected) {
            SetCell(row, mark, QString());
            selection->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
}

void SessionBox_o::headingPressed(int column) {
    if (Event_HeaderPressed(column))
        return;
    if (Event_SortColumn(column))
        return;
    if (SortedColumn == column)
        SetColumnSortDirection(column, -ColumnSortDirection(column));
    sortRows(column);
}

void SessionBox_o::Resort() {
    bool suspended = false;
    try {
        SetUpdate(false, false, false);
        suspended = true;
        if (SortedColumn >= 0)
            sortRows(SortedColumn);
        suspended = false;
        SetUpdate(true, false, false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.Resort"), 3, std::current_exception());
        if (suspended)
            SetUpdate(true, false, false);
    }
}

void SessionBox_o::SortbyDate() {
    try {
        SortedColumn = int(ColumnList->StartEndTime);
        SetColumnSortDirection(SortedColumn, -1);
        RemoveSubTotals();
        Resort();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SortbyDate"), 3, std::current_exception());
    }
}

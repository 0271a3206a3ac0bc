// The session list's selection: the view's own selection model (whole rows,
// extended), read as ranges so that a list of 100,000 rows answers "which
// rows are selected" by its few ranges rather than row by row; the change
// event, and the operations that select rows on request.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

// Turns Qt's selection model into a sorted list of merged row ranges, and turns requests to select
// rows into calls on that same model. The row lists, the count, the change event and the selected
// sessions are all built from those ranges, so they agree on order and count each row once. The
// change event passes the result on to the notes field, the resume button, the totals label and
// the highlight, but only while OKToUpdate is at least 1. Pending moves must be settled before a
// row number is compared with the selection, and the bulk operations put SetUpdate calls around
// their changes.
std::vector<std::pair<int, int>> SessionBox_o::SelectedRanges() const {
    std::vector<std::pair<int, int>> ranges;
    const QItemSelectionModel* model = selectionModel();
    if (!model)
        return ranges;
    // The selection's rows are the lines' numbers once the view knows of
    // every line relocated.
    Model()->settleMoves();
    // A range stands for whole rows only if it runs from column 0 to this one; with 12 columns
    // that is 0 to 11.
    const int lastColumn = Model()->columnCount() - 1;
    const QItemSelection selection = model->selection();
    bool partial = false;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid())
            continue;
        if (range.left() != 0 || range.right() != lastColumn) {
            partial = true;
            break;
        }
        ranges.emplace_back(range.top(), range.bottom());
    }
    if (partial) {
        // Cells selected one by one (not by this list's own operations): a
        // row counts when all its cells are.
        ranges.clear();
        // selectedRows() names every fully selected row, including those of the whole-row ranges
        // already gathered, so keeping them would list rows twice. Each row becomes a range of
        // one, and the merge below joins the neighbours.
        for (const QModelIndex& index : model->selectedRows()) {
            const int row = index.row();
            ranges.emplace_back(row, row);
        }
    }
    // The merge compares a range only with the last one kept, so the ranges must be in ascending
    // order first.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& r : ranges) {
        // The + 1 also joins ranges that merely touch: (0,2), (3,5), (9,9) become (0,5), (9,9).
        // The larger end is kept because a range may lie inside the one before it: (0,9), (2,4)
        // stays (0,9).
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

// Writes out one entry per selected row, ascending and without duplicates. After a select-all this
// is as long as the list, so code that needs only a count or the first row should use the ranges.
std::vector<int> SessionBox_o::SelectedRows() const {
    std::vector<int> rows;
    for (const auto& [first, last] : SelectedRanges())
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
    return rows;
}

bool SessionBox_o::IsRowSelected(int row) const {
    const QItemSelectionModel* selection = selectionModel();
    Model()->settleMoves();
    return selection && selection->isRowSelected(row, QModelIndex());
}

// The merged ranges never overlap, so their lengths can simply be added: (0,5) and (9,9) give 6 +
// 1 = 7.
int SessionBox_o::SelectedRowCount() const {
    int count = 0;
    for (const auto& [first, last] : SelectedRanges())
        count += last - first + 1;
    return count;
}

void SessionBox_o::SetRowSelected(int row, bool selected) {
    // A row outside the list throws instead of being ignored; SelectRow catches this and logs it
    // as a warning.
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException(QStringLiteral("no row %1").arg(row));
    Model()->settleMoves();
    // Only the cell in column 0 is named, and the Rows flag widens it to the whole row. Without
    // the flag the range would be partial and SelectedRanges would fall back to reading row by
    // row. Other selected rows stay as they are.
    selectionModel()->select(model()->index(row, 0), (selected ? QItemSelectionModel::Select
                                                               : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

void SessionBox_o::Event_Change() {
    try {
        if (OKToUpdate < 1)
            return;
        const auto ranges = SelectedRanges();
        int count = 0;
        for (const auto& [first, last] : ranges)
            count += last - first + 1;
        // The ranges ascend, so this is the topmost selected row, or -1 when nothing is selected.
        // The same value goes to the resume button and to ClickedRow.
        const int first = ranges.empty() ? -1 : ranges.front().first;
        // The row is selected already, so false asks only for the notes field to follow it. With
        // several rows or none, this call is left out and the notes field is not touched here.
        if (count == 1)
            SelectRow(first, false);
        MoveResumeButton(first);
        // The keyboard works on the row the selection reached, also when the
        // arrow keys moved it there.
        ClickedRow = first;
        // A label bound to this list by its own Init follows the selection
        // itself; telling it again would count every change twice.
        if (DisplayTotalV2* totals = myDisplayTotal; totals && totals->mySessionBox != this)
            totals->SelectionChanged(count);
        if (count == 0)
            HideHighlight();
        AdjustHeight();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.Event_Change"), 3, std::current_exception());
    }
}

void SessionBox_o::SelectRow(int row, bool select) {
    Calls << QStringLiteral("SelectRow");
    try {
        // This is the one negative row with a meaning: it empties the notes field. The other
        // negative rows return just below and change nothing.
        if (row == -99) {
            if (CommentOldVersion1* notes = myComment)
                notes->SetSession(nullptr);
            return;
        }
        if (row < 0)
            return;
        if (IsRowASubtotal(row))
            return;
        if (select)
            SetRowSelected(row, true);
        // Counted after the row was selected, so a row added to an existing selection makes at
        // least two, and the notes field keeps the session it had.
        if (SelectedRowCount() > 1)
            return;
        if (CommentOldVersion1* notes = myComment)
            notes->SetSession(GetSession(row));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SelectRow"), 3, std::current_exception());
    }
}

void SessionBox_o::SelectRow(const std::shared_ptr<Session>& session) {
    SafetyLock.Enter();
    try {
        const int rows = ListCount();
        const int sorted = int(ColumnList ? ColumnList->StartEndTime : 8);
        // An ascending sort on the time column puts the latest times at the bottom, so the search
        // starts there. With 5 rows, i = 0 then reads row 4 and i = 4 reads row 0.
        const bool fromBottom = header()->isSortIndicatorShown() && header()->sortIndicatorSection() == sorted &&
                                header()->sortIndicatorOrder() == Qt::AscendingOrder;
        for (int i = 0; i < rows; ++i) {
            const int row = fromBottom ? rows - 1 - i : i;
            // Matches the very same object, not an equal one. A null session matches no row and
            // ends in the message below.
            if (session && GetSession(row) == session) {
                SelectRow(row, true);
                EditNotes(row, -1, -1);
                SafetyLock.Leave();
                return;
            }
        }
        SafetyLock.Leave();
        Debug::Msg(QStringLiteral("The session passed to Sessionbox.Selectrow was not found."));
    } catch (...) {
        SafetyLock.Leave();
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SelectRow"), 3, std::current_exception());
    }
}

void SessionBox_o::mSelectAll() {
    try {
        const int rows = ListCount();
        // An empty list has no last row: rows - 1 would be -1 and give no valid index to end the
        // range.
        if (rows == 0)
            return;
        Model()->settleMoves();
        // One range, one change event: the notes field and the totals label
        // are brought up to date once for the whole selection.
        selectionModel()->select(QItemSelection(model()->index(0, 0), model()->index(rows - 1, 0)),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.mSelectAll"), 3, std::current_exception());
    }
}

void SessionBox_o::SelectDateRange() {
    try {
        SetUpdate(false, false, false);
        // Without either bound the request means no selection at all, not every row. Updates have
        // been suspended by now, so this early return has to resume them itself.
        if (!LowDate && !HighDate) {
            clearSelection();
            SetUpdate(true, false, false);
            return;
        }
        // A missing bound is replaced by today's date moved to a far year, 1 for the low end and
        // 2100 for the high end, so that the comparison below needs no special case.
        Date low = LowDate ? *LowDate : Date::now();
        if (!LowDate)
            low.SetYear(1);
        Date high = HighDate ? *HighDate : Date::now();
        if (!HighDate)
            high.SetYear(2100);
        // Gathered first and applied in one selection each way.
        Model()->settleMoves();
        QItemSelection on, off;
        const int rows = ListCount();
        for (int row = 0; row < rows; ++row) {
            // Subtotal rows, and rows without a session below, join neither selection and so keep
            // whatever state they had.
            if (IsRowASubtotal(row))
                continue;
            const auto session = GetSession(row);
            if (!session)
                continue;
            const Date start = session->TheDate();
            // The range spans all columns, so the select calls below work without the Rows flag.
            // The comparison is strict at both ends: a session that starts exactly on a bound goes
            // to the rows being deselected.
            const QItemSelectionRange range(model()->index(row, 0), model()->index(row, Model()->columnCount() - 1));
            (start > low && start < high ? on : off).append(range);
        }
        selectionModel()->select(off, QItemSelectionModel::Deselect);
        selectionModel()->select(on, QItemSelectionModel::Select);
        RefreshVisible();
        SetUpdate(true, false, false);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Sessionbox - select date range"));
    }
}

void SessionBox_o::RemoveSelections() {
    SafetyLock.Enter();
    try {
        SetUpdate(false, false, false);
        clearSelection();
        SetUpdate(true, false, false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(context(QStringLiteral("RemoveSelections")), 4);
    }
    SafetyLock.Leave();
}

void SessionBox_o::GetSelectedSessions(std::vector<std::shared_ptr<Session>>& sessions) {
    try {
        const auto ranges = SelectedRanges();
        // With nothing selected the caller's vector is left as it came, earlier contents included;
        // it is emptied only once there are rows to read.
        if (ranges.empty())
            return;
        sessions.clear();
        for (const auto& [first, last] : ranges)
            for (int row = first; row <= last; ++row) {
                const auto tag = RowTag(row);
                // Rows that carry a subtotal or an empty-row tag are passed over before a session
                // is asked for. The others are added from top to bottom.
                if (std::dynamic_pointer_cast<RowSubtotal>(tag) || std::dynamic_pointer_cast<RowDataEmpty>(tag))
                    continue;
                if (auto session = GetSession(row))
                    sessions.push_back(std::move(session));
            }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetSelectedSessions"), 3, std::current_exception());
    }
}

int SessionBox_o::GetSelectedSessionRow() {
    try {
        // Takes the topmost selected row that is not a subtotal. If only subtotals are selected,
        // or nothing is, the answer is -1, the same as after a logged failure.
        for (const auto& [first, last] : SelectedRanges())
            for (int row = first; row <= last; ++row)
                if (!std::dynamic_pointer_cast<RowSubtotal>(RowTag(row)))
                    return row;
        return -1;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetSelectedSessionRow"), 3, std::current_exception());
        return -1;
    }
}

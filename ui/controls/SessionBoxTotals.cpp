// The session list's totals: time and money of every item or of the
// selection, for the totals label and the invoice windows. Each call reads
// the rows and the selection afresh.
//
// A blank divider row shows no session and is no subtotal: it decides
// nothing. Counting it as a row to walk would make every total of a summary
// view with blank lines 0 as soon as any row is selected.
#include "ui/controls/SessionBox_o.h"

#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "ui/controls/Number.h"
#include "ui/main/ColumnList.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/RowDataEmpty.h"
#include "ui/main/RowSubtotal.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace {

// A null tag fails the first cast, so a line without a tag counts as no session row. The second
// cast is needed because a blank row passes the first one too.
bool isSessionRow(const std::shared_ptr<RowParent>& tag) {
    return std::dynamic_pointer_cast<RowData>(tag) && !std::dynamic_pointer_cast<RowDataEmpty>(tag);
}

// What the totals label asks, answered by the list while it lives.
class ListTotals : public SessionListTotals {
public:
    explicit ListTotals(SessionBox_o* list) : mList(list) {}
    int64_t GetTotalTime(bool includeTicked, bool selectedOnly) override {
        return mList ? mList->GetTotalTime(includeTicked, selectedOnly) : 0;
    }
    Currency GetTotalMoney(bool includeTicked, bool sessions, bool expenses, bool excludeTaxIncluded) override {
        return mList ? mList->GetTotalMoney(includeTicked, sessions, expenses, excludeTaxIncluded) : Currency();
    }
    Currency GetSelectionTotalMoney(bool sessions, bool expenses, bool excludeTaxIncluded) override {
        return mList ? mList->GetSelectionTotalMoney(sessions, expenses, excludeTaxIncluded) : Currency();
    }

private:
    // A QPointer turns null when the list is destroyed, so a totals object that outlives its list
    // answers 0 or an empty amount instead of calling into a dead widget.
    QPointer<SessionBox_o> mList;
};

}  // namespace

// Each call makes a new object that the list does not keep; the caller's shared pointer alone
// decides how long it lives.
std::shared_ptr<SessionListTotals> SessionBox_o::Totals() {
    return std::make_shared<ListTotals>(this);
}

// Keeps the selected subtotals with the lowest level number and drops deeper ones, whose amounts
// would otherwise be added on top of a total that covers them. With levels 1, 2 and 2 selected,
// only the level 1 row is returned. Rows without a subtotal tag are ignored, and an empty
// selection gives an empty result.
std::vector<std::shared_ptr<RowSubtotal>> SessionBox_o::outermostSelectedSubtotals(const std::vector<int>& selected) {
    std::vector<std::shared_ptr<RowSubtotal>> rows;
    int64_t smallest = 999999;
    for (const int row : selected)
        if (auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(row))) {
            smallest = std::min(smallest, subtotal->Level());
            rows.push_back(std::move(subtotal));
        }
    // This has to be a second pass: the smallest level is known only after every selected row has
    // been read.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& r) { return r->Level() != smallest; }),
               rows.end());
    return rows;
}

// Gets the time in one of three ways: by adding up session rows, by adding up the outermost
// selected subtotals, or by asking the master row. Session rows are walked only if something is
// selected and a session row is found, in the selection for selectedOnly, otherwise anywhere in
// the list. With selectedOnly and no selection, the subtotal branch has nothing to add and returns
// 0.
int64_t SessionBox_o::GetTotalTime(bool includeTicked, bool selectedOnly) {
    try {
        const int rows = ListCount();
        if (!MasterSubTotal || mySessions.empty() || rows == 0)
            return 0;
        const std::vector<int> selected = SelectedRows();
        bool countRows = false;
        if (!selected.empty()) {
            if (selectedOnly)
                countRows = std::any_of(selected.begin(), selected.end(),
                                        [&](int row) { return isSessionRow(RowTag(row)); });
            else
                for (int row = 0; row < rows && !countRows; ++row)
                    countRows = isSessionRow(RowTag(row));
        }
        int64_t total = 0;
        if (countRows) {
            for (int row = 0; row < rows; ++row) {
                // A subtotal already stands for the sessions below it, so counting both would
                // double the time: two sessions of 600 under one subtotal must give 1200, not
                // 2400.
                if (IsRowASubtotal(row))
                    continue;
                if (selectedOnly && !IsRowSelected(row))
                    continue;
                const auto session = GetSession(row);
                // Blank rows reach this point too, since they are no subtotals; having no session,
                // they drop out here.
                if (!session || (session->GetTicked() && !includeTicked))
                    continue;
                total += session->GetTimeDisplay();
            }
            return total;
        }
        if (selectedOnly) {
            for (const auto& subtotal : outermostSelectedSubtotals(selected))
                total += subtotal->GetTotalTime(includeTicked);
            return total;
        }
        return MasterSubTotal->GetTotalTime(includeTicked);
    } catch (...) {
        // Comes before the logging, so an exception it passes on reaches the caller and the
        // fallback of 0 does not apply.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetTotalTime"), 4, std::current_exception());
        return 0;
    }
}

// Ignores the selection, unlike GetTotalTime. If the list shows at least one session row the rows
// are added up; a view of nothing but subtotals and blank lines leaves the sum to the master row,
// or gives an empty amount without one.
Currency SessionBox_o::GetTotalMoney(bool includeTicked, bool timeSessions, bool expenses, bool leaveOutTaxIncluded) {
    try {
        const int rows = ListCount();
        bool anySessionRow = false;
        for (int row = 0; row < rows && !anySessionRow; ++row)
            anySessionRow = isSessionRow(RowTag(row));
        // The master row takes includeTicked as its last argument, while this method takes it
        // first. All four are bools, so a mix-up would compile without complaint.
        if (!anySessionRow)
            return MasterSubTotal ? MasterSubTotal->GetTotalMoney(timeSessions, expenses, leaveOutTaxIncluded,
                                                                  includeTicked)
                                  : Currency();
        Currency total;
        for (int row = 0; row < rows; ++row) {
            if (IsRowASubtotal(row))
                continue;
            const auto session = GetSession(row);
            if (!session)
                continue;
            const bool expense = session->IsExpense();
            if ((expense && !expenses) || (!expense && !timeSessions))
                continue;
            if (session->GetTicked() && !includeTicked)
                continue;
            // Applies to expenses alone; a time session is never left out because of tax.
            if (expense && leaveOutTaxIncluded && session->ExpenseIncludesTax())
                continue;
            total = total + session->GetMoney(timeSessions, expenses);
        }
        return total;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetTotalMoney"), 4, std::current_exception());
        return Currency();
    }
}

// Ticked sessions always count here: the row walk does not test for them, and the subtotals are
// asked with true as the last argument. There is no catch either, so an exception goes to the
// caller.
Currency SessionBox_o::GetSelectionTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded) {
    const std::vector<int> selected = SelectedRows();
    Currency total;
    const bool anySessionRow =
        std::any_of(selected.begin(), selected.end(), [&](int row) { return isSessionRow(RowTag(row)); });
    // One selected session row is enough to make all selected subtotals drop out. Selecting a
    // subtotal of 100 together with a single session of 40 gives 40.
    if (anySessionRow) {
        for (const int row : selected) {
            if (IsRowASubtotal(row))
                continue;
            const auto session = GetSession(row);
            if (!session)
                continue;
            if (session->IsExpense() && leaveOutTaxIncluded && session->ExpenseIncludesTax())
                continue;
            // The kind of session is not tested in this loop; both flags go to GetMoney, which
            // gets to decide what a time session or an expense contributes.
            total = total + session->GetMoney(timeSessions, expenses);
        }
        return total;
    }
    for (const auto& subtotal : outermostSelectedSubtotals(selected))
        total = total + subtotal->GetTotalMoney(timeSessions, expenses, leaveOutTaxIncluded, true);
    return total;
}

// The name in what is matched without regard to case. An unknown name or an exception is logged
// and normally gives an empty string.
QString SessionBox_o::GetSubTotal(int row, const QString& what, const QString&, int64_t mode) {
    try {
        if (!ColumnList)
            throw NilObjectException(QStringLiteral("no column list"));
        const ::ColumnList& c = *ColumnList;
        if (what.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
            return Cell(row, int(c.Project));
        if (what.compare(QLatin1String("HOURS"), Qt::CaseInsensitive) == 0) {
            // Mode -1 returns the duration as the cell shows it; any other mode formats the
            // seconds kept in the cell's tag afresh. A tag that does not convert to a number
            // counts as 0 seconds.
            if (mode == -1)
                return Cell(row, int(c.Duration)).trimmed();
            const qint64 seconds = CellTag(row, int(c.Duration)).toLongLong();
            return Number::Shared().FormatTime(seconds, mode).trimmed();
        }
        if (what.compare(QLatin1String("AMOUNT"), Qt::CaseInsensitive) == 0)
            return Cell(row, int(c.Money));
        Debug::Warning(QStringLiteral("SessionBox_o.GetSubTotal uknown what supplied"), 3);
        return QString();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetSubTotal"), 3, std::current_exception());
        return QString();
    }
}

int SessionBox_o::GetDateRow(const Date& date) {
    try {
        const int rows = ListCount();
        for (int row = 1; row < rows; ++row)
            if (const auto session = GetSession(row); session && session->TheDate() < date)
                return row - 1;
        return 0;
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, context(QStringLiteral("GetDateRow")));
    }
}

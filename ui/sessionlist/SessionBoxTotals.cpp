// The session list's totals: time and money of every item or of the
// selection, for the totals label and the invoice windows. Each call reads
// the rows and the selection afresh. Every total adds its sessions' figures
// as their lines show them (LineFigures).
//
// A blank divider row shows no session and is no subtotal: it decides
// nothing. Counting it as a row to walk would make every total of a summary
// view with blank lines 0 as soon as any row is selected.
//
// Selected lines count their own sessions; without a selected line, each
// selected subtotal row counts its sessions, except one inside another
// selected row, which that row already counts: a project row and a day row
// of another project count both. A subtotal row selected beside lines counts
// all its sessions too, each session once, as Export Selected, Mark Done and
// an invoice of the selection take them: the label never reads less than
// what they bill.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/money/Number.h"
#include "model/session/LineFigures.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowKinds.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <unordered_set>

namespace {

bool isSessionRow(const RowParent* tag) {
    return dynamic_cast<const RowData*>(tag) && !dynamic_cast<const RowDataEmpty*>(tag);
}

// A sync or a phone that has just taken in its rows holds the lists back
// for a moment: until they catch up, a subtotal row still holds a session
// moved to another project or group, and the lists have not heard of the
// sessions' new figures.
bool listsHeldBack() {
    App* app = App::instance();
    return app && app->Freeze.load();
}

// Whether the group counts the session: while the lists are held back, only
// when the session still belongs in it.
bool groupCounts(RowSubtotal& group, Session& session) {
    return !listsHeldBack() || (!session.Deleted() && group.IsSessionValid(session.shared_from_this()));
}

int64_t groupTime(RowSubtotal& group, bool includeTicked) {
    if (!listsHeldBack())
        return group.GetTotalTime(includeTicked);
    int64_t total = 0;
    for (const auto& s : group.GetSessions())
        if (s && (includeTicked || !s->GetTicked()) && groupCounts(group, *s))
            total += LineFigures::Seconds(*s);
    return total;
}

Currency groupMoney(RowSubtotal& group, bool timeSessions, bool expenses, bool leaveOutTaxIncluded) {
    if (!listsHeldBack())
        return group.GetTotalMoney(timeSessions, expenses, leaveOutTaxIncluded, true);
    return group.GetTotalMoney(timeSessions, expenses, leaveOutTaxIncluded, true, [&group](Session& s) {
        return groupCounts(group, s) ? LineFigures::Money(s) : Currency();
    });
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
    QPointer<SessionBox_o> mList;
};

}  // namespace

std::shared_ptr<SessionListTotals> SessionBox_o::Totals() {
    return std::make_shared<ListTotals>(this);
}

std::vector<std::shared_ptr<RowSubtotal>> SessionBox_o::outermostSelectedSubtotals(
    const std::vector<std::pair<int, int>>& ranges) {
    std::vector<RowSubtotal*> rows;
    for (const auto& [first, last] : ranges)
        Model()->forEachTag(first, last, [&](int, RowParent* tag) {
            if (auto* subtotal = dynamic_cast<RowSubtotal*>(tag))
                rows.push_back(subtotal);
            return true;
        });
    // A selected group inside another selected group is already counted by
    // it; groups side by side count each, whatever their depth.
    const std::unordered_set<const RowSubtotal*> selected(rows.begin(), rows.end());
    std::vector<std::shared_ptr<RowSubtotal>> outermost;
    for (RowSubtotal* row : rows) {
        bool inside = false;
        for (auto above = row->ParentRow.lock(); above && !inside; above = above->ParentRow.lock())
            inside = selected.contains(above.get());
        if (!inside)
            outermost.push_back(std::static_pointer_cast<RowSubtotal>(row->shared_from_this()));
    }
    return outermost;
}

// The session of a session row; null for subtotal rows, blank rows and
// lines without a row.
Session* SessionBox_o::sessionOfRow(RowParent* tag) {
    auto* data = dynamic_cast<RowData*>(tag);
    if (!data || dynamic_cast<RowDataEmpty*>(data))
        return nullptr;
    return data->Session.get();
}

bool SessionBox_o::anySessionRow(const std::vector<std::pair<int, int>>& ranges) {
    bool found = false;
    for (const auto& [first, last] : ranges) {
        Model()->forEachTag(first, last, [&](int, RowParent* tag) {
            found = isSessionRow(tag);
            return !found;
        });
        if (found)
            return true;
    }
    return false;
}

std::vector<std::pair<int, int>> SessionBox_o::allRows() const {
    if (ListCount() == 0)
        return {};
    return {{0, ListCount() - 1}};
}

void SessionBox_o::totalsChanged() {
    if (mTotalsRefreshAsked || !myDisplayTotal)
        return;
    mTotalsRefreshAsked = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            mTotalsRefreshAsked = false;
            if (DisplayTotalV2* totals = myDisplayTotal)
                totals->ListBoxContentsChanged();
        },
        Qt::QueuedConnection);
}

void SessionBox_o::RowSums::add(Session& session, int sign) {
    const int done = session.GetTicked() ? 1 : 0;
    time[done] += sign * LineFigures::Seconds(session);
    const Currency money = LineFigures::Money(session);
    Currency& sum = !session.IsExpense()             ? timeMoney[done]
                    : session.ExpenseIncludesTax() ? taxMoney[done]
                                                   : expenseMoney[done];
    sum = sign > 0 ? sum + money : sum - money;
}

int64_t SessionBox_o::RowSums::Time(bool includeTicked) const {
    return time[0] + (includeTicked ? time[1] : 0);
}

Currency SessionBox_o::RowSums::Money(bool includeTicked, bool timeSessions, bool expenses,
                                      bool leaveOutTaxIncluded) const {
    Currency total;
    for (int done = 0; done <= (includeTicked ? 1 : 0); ++done) {
        if (timeSessions)
            total = total + timeMoney[done];
        if (expenses) {
            total = total + expenseMoney[done];
            if (!leaveOutTaxIncluded)
                total = total + taxMoney[done];
        }
    }
    return total;
}

void SessionBox_o::RowSums::addRow(RowParent* tag, int sign) {
    if (Session* session = sessionOfRow(tag))
        add(*session, sign);
    else if (tag && RowKinds::Of(tag) == RowKinds::Subtotal)
        subtotalRows += sign;
}

SessionBox_o::RowSums SessionBox_o::sumRows(const std::vector<std::pair<int, int>>& ranges) {
    RowSums sums;
    for (const auto& [first, last] : ranges)
        Model()->forEachTag(first, last, [&](int, RowParent* tag) {
            sums.addRow(tag, 1);
            return true;
        });
    return sums;
}

SessionBox_o::RowSums SessionBox_o::sumAllRows() {
    App* app = App::instance();
    const Preferences_o* prefs = app && app->Prefs ? app->Prefs.get() : nullptr;
    const QString rounding = prefs ? prefs->Rounding : QString();
    const int64_t increment = prefs ? prefs->RoundIncr.load() : -1;
    const int64_t minimum = prefs ? prefs->RoundIncrMinimum.load() : -1;
    // While the lists are held back they have not heard of the sessions'
    // changes, so the sums kept since are not to be trusted.
    if (mAllRows.generation != TotalsGeneration || mAllRows.rounding != rounding ||
        mAllRows.increment != increment || mAllRows.minimum != minimum || listsHeldBack()) {
        // A session that is timing or paused changes with the clock: it is
        // read again at every query, the others once per change of the list.
        ++TotalsWalks;
        AllRowsSums fresh;
        Model()->forEachTag(0, ListCount() - 1, [&](int, RowParent* tag) {
            Session* session = sessionOfRow(tag);
            if (!session) {
                if (tag && RowKinds::Of(tag) == RowKinds::Subtotal)
                    ++fresh.sums.subtotalRows;
                return true;
            }
            fresh.anySessionRow = true;
            if (session->IsTiming() || session->IsPaused())
                fresh.live.push_back(session->shared_from_this());
            else
                fresh.sums.add(*session, 1);
            return true;
        });
        fresh.generation = TotalsGeneration;
        fresh.rounding = rounding;
        fresh.increment = increment;
        fresh.minimum = minimum;
        mAllRows = std::move(fresh);
    }
    RowSums sums = mAllRows.sums;
    for (const auto& session : mAllRows.live)
        sums.add(*session, 1);
    return sums;
}

std::optional<SessionBox_o::MixedSelection> SessionBox_o::mixedSelection(
    const std::vector<std::pair<int, int>>& ranges, const RowSums& sums) {
    if (sums.subtotalRows <= 0)
        return std::nullopt;
    int64_t count = 0;
    for (const auto& [first, last] : ranges)
        count += last - first + 1;
    // Every line selected: each session is on a selected line already.
    if (count >= ListCount())
        return std::nullopt;
    MixedSelection mixed;
    mixed.groups = outermostSelectedSubtotals(ranges);
    // A line knows no row above it: it lies inside a group that holds its
    // session. The groups are outermost, so each session is read once.
    for (const auto& [first, last] : ranges)
        Model()->forEachTag(first, last, [&](int, RowParent* tag) {
            Session* session = sessionOfRow(tag);
            if (!session)
                return true;
            const auto held = session->shared_from_this();
            if (std::none_of(mixed.groups.begin(), mixed.groups.end(), [&held, session](const auto& group) {
                    return group->HaveSession(held) && groupCounts(*group, *session);
                }))
                mixed.linesOutside.add(*session, 1);
            return true;
        });
    return mixed;
}

SessionBox_o::RowSums SessionBox_o::sumOf(const std::vector<std::pair<int, int>>& ranges) {
    const int rows = ListCount();
    int64_t count = 0;
    for (const auto& [first, last] : ranges)
        count += last - first + 1;
    if (count * 2 <= rows)
        return sumRows(ranges);
    // Mostly everything: all rows less the few left out.
    std::vector<std::pair<int, int>> rest;
    int next = 0;
    for (const auto& [first, last] : ranges) {
        if (first > next)
            rest.emplace_back(next, first - 1);
        next = last + 1;
    }
    if (next < rows)
        rest.emplace_back(next, rows - 1);
    RowSums sums = sumAllRows();
    for (const auto& [first, last] : rest)
        Model()->forEachTag(first, last, [&](int, RowParent* tag) {
            sums.addRow(tag, -1);
            return true;
        });
    return sums;
}

int64_t SessionBox_o::GetTotalTime(bool includeTicked, bool selectedOnly) {
    try {
        const int rows = ListCount();
        if (!MasterSubTotal || mySessions.empty() || rows == 0)
            return 0;
        // The selection is walked by its ranges, so that a few selected rows
        // of a long list cost a few rows.
        const std::vector<std::pair<int, int>> selected = SelectedRanges();
        bool countRows = false;
        if (!selected.empty()) {
            if (selectedOnly)
                countRows = anySessionRow(selected);
            else
                countRows = (sumAllRows(), mAllRows.anySessionRow);
        }
        if (countRows) {
            if (!selectedOnly)
                return sumAllRows().Time(includeTicked);
            const RowSums sums = sumOf(selected);
            if (const auto mixed = mixedSelection(selected, sums)) {
                int64_t total = mixed->linesOutside.Time(includeTicked);
                for (const auto& group : mixed->groups)
                    total += groupTime(*group, includeTicked);
                return total;
            }
            return sums.Time(includeTicked);
        }
        int64_t total = 0;
        if (selectedOnly) {
            for (const auto& subtotal : outermostSelectedSubtotals(selected))
                total += groupTime(*subtotal, includeTicked);
            return total;
        }
        return MasterSubTotal->GetTotalTime(includeTicked);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetTotalTime"), 4, std::current_exception());
        return 0;
    }
}

Currency SessionBox_o::GetTotalMoney(bool includeTicked, bool timeSessions, bool expenses, bool leaveOutTaxIncluded) {
    try {
        const RowSums all = sumAllRows();
        if (!mAllRows.anySessionRow)
            return MasterSubTotal ? MasterSubTotal->GetTotalMoney(timeSessions, expenses, leaveOutTaxIncluded,
                                                                  includeTicked)
                                  : Currency();
        return all.Money(includeTicked, timeSessions, expenses, leaveOutTaxIncluded);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetTotalMoney"), 4, std::current_exception());
        return Currency();
    }
}

Currency SessionBox_o::GetSelectionTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded) {
    const std::vector<std::pair<int, int>> selected = SelectedRanges();
    if (anySessionRow(selected)) {
        const RowSums sums = sumOf(selected);
        if (const auto mixed = mixedSelection(selected, sums)) {
            Currency total = mixed->linesOutside.Money(true, timeSessions, expenses, leaveOutTaxIncluded);
            for (const auto& group : mixed->groups)
                total = total + groupMoney(*group, timeSessions, expenses, leaveOutTaxIncluded);
            return total;
        }
        return sums.Money(true, timeSessions, expenses, leaveOutTaxIncluded);
    }
    Currency total;
    for (const auto& subtotal : outermostSelectedSubtotals(selected))
        total = total + groupMoney(*subtotal, timeSessions, expenses, leaveOutTaxIncluded);
    return total;
}

QString SessionBox_o::GetSubTotal(int row, const QString& what, const QString&, int64_t mode) {
    try {
        if (!ColumnList)
            throw NilObjectException(QStringLiteral("no column list"));
        const ::ColumnList& c = *ColumnList;
        if (what.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
            return Cell(row, int(c.Project));
        if (what.compare(QLatin1String("HOURS"), Qt::CaseInsensitive) == 0) {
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

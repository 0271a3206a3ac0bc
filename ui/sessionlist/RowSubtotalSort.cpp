#include "ui/sessionlist/RowSubtotal.h"

#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/ListboxModel.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowKinds.h"
#include "ui/sessionlist/RowSubtotalParts.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace RowSubtotalParts;

namespace {

template <class Key>
bool keyLess(const Key& a, const Key& b) {
    return a < b;
}
// Names and notes in the order a reader of the user's language reads them,
// as the menus and managers list the same names: "acme" before "Zeta"
// whatever the letter case, "Äpfel" with the A's and not after "Zebra";
// texts equal but for the case, capitals first.
bool keyLess(const QString& a, const QString& b) {
    if (const int c = CompareNamesAsRead(a, b))
        return c < 0;
    return a < b;
}

// Sorts the rows by their keys, ascending; equal keys keep their order.
template <class Row, class Key>
void sortByKeys(std::vector<Row>& rows, const std::vector<Key>& keys) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t a, size_t b) { return keyLess(keys[a], keys[b]); });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

}  // namespace

// ---- sorting ----

RowSubtotal::DetailKey RowSubtotal::detailKeyOf(RowData& row, int key) {
    // Read in place: a search reads the keys of many rows, and a copy of
    // each session's pointer would cost more than its date. A blank row
    // holds no session either.
    const std::shared_ptr<::Session>& s = row.Session;
    if (!s)
        throw NilObjectException(QStringLiteral("row without a session"));
    // Equal texts are told apart by the start (tie), older first. Read
    // after the text, never run on into it: a text that begins another
    // ("Fix", "Fix bug") comes first, as in any list sorted by its words.
    DetailKey k;
    switch (DetailSort(key)) {
    case DetailSort::Comment:
        k.text = s->Comment();
        k.tie = int64_t(s->TheDate().TotalSeconds());
        break;
    case DetailSort::Category:
        k.text = s->TheCategory()->Name();
        k.tie = int64_t(s->TheDate().TotalSeconds());
        break;
    case DetailSort::Project:
        k.text = projectOf(s)->Name();
        k.tie = int64_t(s->TheDate().TotalSeconds());
        break;
    case DetailSort::Who: {
        const auto member = s->Employee();
        if (!member)
            throw NilObjectException(QStringLiteral("session without a team member"));
        k.text = member->Initials();
        k.tie = int64_t(s->TheDate().TotalSeconds());
        break;
    }
    case DetailSort::Money:
        // The whole amount: amounts a few cents apart (10.01, 10.04) must
        // not tie, or a list sorted by money shows them out of order.
        k.number = s->GetMoney(true, true).raw();
        k.tie = int64_t(s->TheDate().TotalSeconds());
        break;
    case DetailSort::Duration:
        k.number = s->GetTimeDisplay();
        k.tie = int64_t(s->TheDate().TotalSeconds());
        break;
    case DetailSort::DateKey:
        k.number = int64_t(5000000000.0 - s->TheDate().TotalSeconds());
        break;
    }
    return k;
}

int RowSubtotal::detailSort() const {
    ViewData* view = CurrentView();
    const ::ColumnList& c = *SessionBox->ColumnList;
    const int64_t code = view ? view->SortColumnDetails : 0;
    if (code == c.Comment)
        return int(DetailSort::Comment);
    if (code == c.Category)
        return int(DetailSort::Category);
    if (code == c.Project)
        return int(DetailSort::Project);
    if (code == c.Money)
        return int(DetailSort::Money);
    if (code == c.Duration)
        return int(DetailSort::Duration);
    if (code == c.Who)
        return int(DetailSort::Who);
    return int(DetailSort::DateKey);
}

RowSubtotal::DetailKey RowSubtotal::placedKeyOf(RowData& row, int sort) {
    if (row.PlacedSort != sort) {
        DetailKey none;
        none.text = QStringLiteral("\uffff");  // an unknown key: after every other
        return none;
    }
    DetailKey k;
    k.text = row.PlacedText;
    k.number = row.PlacedNumber;
    k.tie = row.PlacedTie;
    return k;
}

RowSubtotal::DetailKey RowSubtotal::placeBy(RowData& row, int sort) {
    DetailKey k = detailKeyOf(row, sort);
    row.PlacedText = k.text;
    row.PlacedNumber = k.number;
    row.PlacedTie = k.tie;
    row.PlacedSort = sort;
    return k;
}

void RowSubtotal::takeMovedSessionRows() {
    if (NewlyChangedSessions.empty() || !mShowDetails)
        return;
    const int sort = detailSort();
    // Most often one session changed; changes held back may name one more
    // than once.
    const bool few = NewlyChangedSessions.size() <= 8;
    QSet<const ::Session*> seen;
    const RowLineIndex::LineReader lines = sessionLines();
    for (size_t i = 0; i < NewlyChangedSessions.size(); ++i) {
        const auto& s = NewlyChangedSessions[i];
        if (!s || s->Invisible())
            continue;
        if (few ? std::any_of(NewlyChangedSessions.begin(), NewlyChangedSessions.begin() + ptrdiff_t(i),
                              [&s](const auto& earlier) { return earlier == s; })
                : seen.contains(s.get()))
            continue;
        if (!few)
            seen.insert(s.get());
        RowData* row = mLines.rowOf(s.get(), lines);
        // A row placed by another sort stands where a rebuild put it.
        if (!row || row->PlacedSort != sort || placedKeyOf(*row, sort) == detailKeyOf(*row, sort))
            continue;
        if (auto taken = mLines.take(s.get(), lines)) {
            mRowKeys.clear();
            mReplacing.push_back(std::move(taken));
        }
    }
}

std::vector<RowSubtotal::DetailKey> RowSubtotal::placeAllBy(const std::vector<std::shared_ptr<RowData>>& rows,
                                                             int sort) {
    std::vector<DetailKey> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) {
        if (!row)
            throw NilObjectException(QStringLiteral("missing row"));
        keys.push_back(placeBy(*row, sort));
    }
    return keys;
}

void RowSubtotal::mergeIntoSessionRows(const std::vector<std::shared_ptr<RowData>>& made, int sort) {
    std::vector<DetailKey> madeKeys = placeAllBy(made, sort);
    std::vector<std::shared_ptr<RowData>> joining = made;
    sortByKeys(joining, madeKeys);
    std::sort(madeKeys.begin(), madeKeys.end());
    RowLineIndex::Rows& rows = mLines.settled();
    std::vector<std::shared_ptr<RowData>> merged;
    merged.reserve(rows.size() + joining.size());
    size_t j = 0;
    for (auto& row : rows) {
        const DetailKey there = placedKeyOf(*row, sort);
        while (j < joining.size() && keyLess(madeKeys[j], there))
            merged.push_back(std::move(joining[j++]));
        merged.push_back(std::move(row));
    }
    while (j < joining.size())
        merged.push_back(std::move(joining[j++]));
    rows = std::move(merged);
    mRowKeys.clear();
}

void RowSubtotal::SortRowDataList() {
    mLines.settle(sessionLines());
    mRowKeys.clear();
    RowLineIndex::Rows& rows = mLines.settled();
    const std::vector<DetailKey> keys = placeAllBy(rows, detailSort());
    if (!keys.empty())
        sortByKeys(rows, keys);
    else
        Debug::Msg(QStringLiteral("RowSubtotal.SortRowDataList Nothing to sort"));
}

bool RowSubtotal::placeFewNewRows(const std::vector<std::shared_ptr<RowData>>& made, bool reverse,
                                  const QSet<const RowData*>& adopted) {
    if (!fewJoinMany(made.size()))
        return false;
    if (made.empty())
        return true;
    // Lines laid the other way round are read back first, and so are the
    // joined rows once they outnumber those of RowDataList: a new row is
    // searched for among the lines of the rows that joined between its two
    // neighbours there, a dozen rows read for each in a row that grows from
    // a few sessions to many. Reading them in costs a pass over the lines
    // as often as the row doubles.
    mLines.readyToPlace(reverse, sessionLines());
    size_t count = mLines.liveCount();
    SessionBox_o* list = SessionBox;
    if (!list)
        throw NilObjectException(QStringLiteral("RowSubtotal.placeFewNewRows has no list"));
    const int key = detailSort();
    for (const auto& row : made) {
        if (!row)
            throw NilObjectException(QStringLiteral("missing row"));
        const size_t at = placeAmongSessionRows(placeBy(*row, key), key, count, reverse);
        int64_t place = TheRow + 1 + int64_t(reverse ? count - at : at);
        if (adopted.contains(row.get())) {
            // Its line leaves its old place first: from above, this row's
            // lines move up one.
            const int from = list->RowOf(row.get());
            if (from < TheRow) {
                --TheRow;
                --place;
            }
            list->Model()->relocateLine(from, int(place));
            row->TheRow = place;
            // Its cells follow its session: the row hears the move as any
            // change of it, and writes them then, unless it heard it during
            // a freeze. The indent of the level is this row's to give.
            if (row->mLevel != mLevel || list->UpdateSessionCalledWhileFrozen) {
                row->mLevel = mLevel;
                row->Update(false);
            }
        } else {
            row->AddtoSessionBox(place);
        }
        mLines.joined(row, reverse);
        ++count;
    }
    return true;
}

size_t RowSubtotal::searchSessionLines(const DetailKey& mine, int key, size_t count, bool reverse, size_t low,
                                       size_t high) {
    SessionBox_o* list = SessionBox;
    const int64_t first = TheRow + 1;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        RowParent* tag = list->Model()->rowTagPointer(int(first + int64_t(reverse ? count - 1 - mid : mid)));
        // Told by its type, not cast: a search reads a dozen lines' rows.
        const RowKinds::Kind kind = tag ? RowKinds::Of(tag) : RowKinds::Other;
        auto* at = kind == RowKinds::SessionRow || kind == RowKinds::Blank ? static_cast<RowData*>(tag) : nullptr;
        if (!at)
            throw NilObjectException(QStringLiteral("missing row"));
        if (keyLess(mine, placedKeyOf(*at, key)))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

size_t RowSubtotal::placeAmongSessionRows(const DetailKey& mine, int key, size_t count, bool reverse) {
    // The keys of RowDataList, read once for a burst: the rows it holds lie
    // scattered in memory, and a search among their lines alone would read
    // a dozen of them for each new row.
    const RowLineIndex::Rows& rows = mLines.settled();
    if (mRowKeysSort != key || mRowKeys.size() != rows.size() || mRowKeys.empty() ||
        mRowKeysReshapes != mLines.reshapes()) {
        mLines.dropLeaving();
        mRowKeys.clear();
        mRowKeys.reserve(rows.size());
        for (const auto& r : rows) {
            if (!r)
                throw NilObjectException(QStringLiteral("missing row"));
            mRowKeys.push_back(placedKeyOf(*r, key));
        }
        mRowKeysSort = key;
        mRowKeysReshapes = mLines.reshapes();
    }
    SessionBox_o* list = SessionBox;
    const int64_t first = TheRow + 1;
    // The new row goes after every row whose key is not above its own. Among
    // the rows of RowDataList the keys find the two it falls between (those
    // that left passed over), and the search goes on among the lines between
    // theirs: the rows that joined since.
    const size_t settled = rows.size();
    const auto upper = size_t(std::upper_bound(mRowKeys.begin(), mRowKeys.end(), mine) - mRowKeys.begin());
    constexpr size_t kPassOver = 32;
    size_t after = upper;
    while (after < settled && mLines.isLeaving(rows[after].get()))
        if (++after - upper > kPassOver)
            return searchSessionLines(mine, key, count, reverse, 0, count);
    size_t before = upper;
    while (before > 0 && mLines.isLeaving(rows[before - 1].get()))
        if (upper - --before > kPassOver)
            return searchSessionLines(mine, key, count, reverse, 0, count);
    // A line's place among the session rows in key order.
    const auto placeOf = [&](const RowData* row, int64_t& place) {
        const int line = list->RowOf(row);
        const int64_t offset = int64_t(line) - first;
        if (line < 0 || offset >= int64_t(count))
            return false;
        place = reverse ? int64_t(count) - 1 - offset : offset;
        return true;
    };
    int64_t low = -1;
    int64_t high = int64_t(count);
    if ((before > 0 && !placeOf(rows[before - 1].get(), low)) ||
        (after < settled && !placeOf(rows[after].get(), high)) || low >= high)
        return searchSessionLines(mine, key, count, reverse, 0, count);
    return searchSessionLines(mine, key, count, reverse, size_t(low + 1), size_t(high));
}

std::vector<std::shared_ptr<RowSubtotal>> RowSubtotal::SortSubtotalList() {
    std::vector<std::shared_ptr<RowSubtotal>> rows = SubTotalsBelowUs.values();
    ViewData* view = CurrentView();
    const ::ColumnList& c = *SessionBox->ColumnList;
    const int64_t code = view ? view->SortColumnSubtotals : 0;
    std::vector<QString> texts;
    std::vector<int64_t> numbers;
    const auto nilSession = [] {
        Debug::Warning(QStringLiteral("RowSubtotal.SortSubtotalList nil session"), 3);
    };
    if ((code == 0 || code == c.Project) && !rows.empty() &&
        std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r->MenuOrderForSorting.has_value(); })) {
        // Menu orders compare as numbers (a million after 999,999), equal
        // ones by name ignoring case, as the stores order their menus.
        struct OrderKey {
            int64_t order;
            QString name;
            bool operator<(const OrderKey& other) const {
                if (order != other.order)
                    return order < other.order;
                return CompareNamesAsRead(name, other.name) < 0;
            }
        };
        std::vector<OrderKey> keys;
        keys.reserve(rows.size());
        for (const auto& r : rows)
            keys.push_back({*r->MenuOrderForSorting, r->Name});
        sortByKeys(rows, keys);
        return rows;
    }
    if (code == 0 || code == c.Project) {
        for (const auto& r : rows) {
            // A timer row stands for its latest change among the sessions it
            // shows: the invisible stand-in of a project without sessions,
            // made with the project, would otherwise date the row.
            const int64_t kind = r->GetSubtotalKind();
            std::shared_ptr<::Session> latest;
            if (kind == 10 || kind == 11)
                for (const auto& s : r->GetSessions())
                    if (s && !s->Invisible() &&
                        (!latest || s->GetLastModified().TotalSeconds() > latest->GetLastModified().TotalSeconds()))
                        latest = s;
            texts.push_back(latest ? r->GetSessionIdentifierPerSubtotal(latest, 0, true) : r->NameForSorting);
        }
    } else if (code == c.Money) {
        for (const auto& r : rows)
            numbers.push_back(r->GetTotalMoney(true, true, false, true).raw());
    } else if (code == c.Duration) {
        for (const auto& r : rows)
            numbers.push_back(r->GetTotalTime(true));
    } else if (code == c.Who) {
        for (const auto& r : rows) {
            // The row's work stands for it: the invisible stand-in session of
            // a project without sessions is made by whoever made the project.
            std::shared_ptr<::Session> s;
            for (const auto& held : r->GetSessions())
                if (held && !held->Invisible()) {
                    s = held;
                    break;
                }
            if (!s)
                s = r->GetTopmostSession();
            if (!s) {
                nilSession();
                texts.push_back(QString());
                continue;
            }
            const auto member = s->Employee();
            if (!member)
                throw NilObjectException(QStringLiteral("session without a team member"));
            texts.push_back(member->Initials());
        }
    } else if (code == c.Budget) {
        for (const auto& r : rows) {
            const auto s = r->GetTopmostSession();
            if (!s) {
                nilSession();
                numbers.push_back(0);
                continue;
            }
            // The share of the budget used, in hundredths of a per cent,
            // whether the budget is in hours or in money: rows of either
            // kind compare by how much of theirs they used. The share is
            // the one the row's bar shows, of every session of the project,
            // not only of those the list holds.
            const auto project = projectOf(s);
            double share = 0;
            const BudgetUse use = r->GetBudgetUse(*project);
            // No budget: no share, never a division by zero.
            if (use.budget > 0)
                share = double(use.used) / double(use.budget);
            numbers.push_back(int64_t(std::llround(std::clamp(share * 10000.0, -1e15, 1e15))));
        }
    } else {
        Debug::Warning(QStringLiteral("RowSubtotal.SortSubtotalList unknown sort"), 3);
    }
    if (!texts.empty())
        sortByKeys(rows, texts);
    else if (!numbers.empty())
        sortByKeys(rows, numbers);
    else
        Debug::Warning(QStringLiteral("RowSubtotal.SortSubtotalList Unknown sort"), 3);
    return rows;
}

#include "ui/sessionlist/RowSubtotal.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/ListboxModel.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowKinds.h"
#include "ui/sessionlist/RowSubtotalParts.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace RowSubtotalParts;

namespace {

// What a session's grouping key for the kind depends on, when that is one
// day or one object: sessions that share it share the key, which a pass
// over many sessions then makes once. None for the kinds keyed by the
// session itself, and for a session without that object (its error is
// logged each time).
std::optional<qint64> keySource(int kind, Session& s) {
    const auto address = [](const void* p) {
        return p ? std::optional<qint64>(qint64(quintptr(p))) : std::nullopt;
    };
    switch (kind) {
    case 4:
    case 5:
    case 6:
    case 8:
        return qint64(std::floor(s.TheDate().TotalSeconds() / 86400.0));
    case 1:
    case 12:
        return address(s.myProject().get());
    case 3:
        return address(s.TheCategory().get());
    case 7:
        return address(s.Employee().get());
    default:
        return std::nullopt;
    }
}

// Empties a queue and gives its room back: every row above the sessions
// keeps one, and the master row's held every session of the list.
void releaseQueue(std::vector<std::shared_ptr<Session>>& queue) {
    std::vector<std::shared_ptr<Session>>().swap(queue);
}

}  // namespace

// ---- building ----

bool RowSubtotal::AddSession(const std::shared_ptr<::Session>& session, bool forced) {
    try {
        if (!session)
            throw NilObjectException(QStringLiteral("no session"));
        // The UID is read once: each copy reaches into the session's text.
        const QString uid = session->GetUID();
        if (forced) {
            if (!Sessions.insertNew(uid, session))
                return false;
        } else {
            if (Sessions.contains(uid))
                return false;
            if (!IsSessionValid(session)) {
                Debug::Msg(QStringLiteral("RowSubtotal.AddSession sent invalid session.  This is normal "
                                          "if the current view is not set to show this session."));
                return false;
            }
            Sessions.insert(uid, session);
        }
        // A new entry stands at the end.
        if (mKept)
            keptCount(Sessions.indexEnd() - 1, session);
        session->Subscribe(shared_from_this());
        NewlyAddedSessions.push_back(session);
        if (!forced)
            UpdateTimingStatus(session);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.AddSession"), 3, std::current_exception());
        return false;
    }
}

void RowSubtotal::AddToSessionBox(int64_t row) {
    if (HideMe())
        return;
    SessionBox_o* list = SessionBox;
    if (!list)
        throw NilObjectException(QStringLiteral("RowSubtotal.AddToSessionBox has no list"));
    TheRow = row;
    mWritten.reset();
    list->InsertRow(int(row), QString(), 0);
    list->SetRowTag(int(row), shared_from_this());
}

int64_t RowSubtotal::placeAfterGroup(const std::shared_ptr<RowSubtotal>& older) {
    SessionBox_o* list = SessionBox;
    int64_t p = older ? older->GetRow() + 1 : TheRow + 1;
    while (p <= list->ListCount() - 1) {
        const auto tag = list->RowTag(int(p));
        if (std::dynamic_pointer_cast<RowDataEmpty>(tag))
            break;
        if (list->IsRowASubtotal(int(p))) {
            auto sub = std::static_pointer_cast<RowSubtotal>(tag);
            if (sub->Level() <= mLevel + 1)
                break;
        }
        ++p;
    }
    return p;
}

void RowSubtotal::placeNewChildRows(const QSet<const RowSubtotal*>& made, bool reverse) {
    const auto sorted = SortSubtotalList();
    const auto last = int64_t(sorted.size()) - 1;
    int64_t p = TheRow + 1;
    if (!reverse) {
        // From the last row up: a new row goes directly above the row
        // after it; the last one below the group of the nearest older row.
        for (int64_t i = last; i >= 0; --i) {
            const auto& c = sorted[size_t(i)];
            if (!made.contains(c.get())) {
                c->UpdateOurRowNumber();
                p = c->TheRow;
            } else if (i != last) {
                c->AddToSessionBox(p);
            } else {
                std::shared_ptr<RowSubtotal> older;
                for (int64_t n = last; n >= 0 && !older; --n)
                    if (!made.contains(sorted[size_t(n)].get()))
                        older = sorted[size_t(n)];
                p = placeAfterGroup(older);
                c->AddToSessionBox(p);
            }
        }
    } else {
        // Reversed, the mirror image: from the first row down, a new row
        // goes directly above the row before it in sort order; the first
        // one, which stands lowest, below the group of the nearest older
        // row.
        for (int64_t i = 0; i <= last; ++i) {
            const auto& c = sorted[size_t(i)];
            if (!made.contains(c.get())) {
                c->UpdateOurRowNumber();
                p = c->TheRow;
            } else if (i != 0) {
                c->AddToSessionBox(p);
            } else {
                std::shared_ptr<RowSubtotal> older;
                for (int64_t n = 0; n <= last && !older; ++n)
                    if (!made.contains(sorted[size_t(n)].get()))
                        older = sorted[size_t(n)];
                p = placeAfterGroup(older);
                c->AddToSessionBox(p);
            }
        }
    }
}

// Rows sorted by what their sessions hold (the latest change of a timer
// row, a total, a budget share, initials) may belong elsewhere once those
// change, though rows that are there keep their lines. When the lines no
// longer follow the sort, the fewest rows are taken out (all but the longest
// run of rows that stand in sort order) and their sessions queued again, so
// that the next pass makes their rows anew in their places. The sessions
// whose lines were selected are given back, to be selected again. True when
// rows were taken out.
bool RowSubtotal::placeRowsOutOfOrderAgain(bool reverse, QSet<const ::Session*>& selected) {
    SessionBox_o* list = SessionBox;
    if (!list || mKilled)
        return false;
    auto sorted = SortSubtotalList();
    if (reverse)
        std::reverse(sorted.begin(), sorted.end());
    // The rows in the order of their lines, each with its place in the sort.
    std::vector<std::pair<int64_t, size_t>> byLine;
    byLine.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        byLine.emplace_back(sorted[i]->GetRow(), i);
    std::sort(byLine.begin(), byLine.end());
    // The longest run of rows whose places rise with their lines stays.
    std::vector<size_t> tails;  // index into byLine of the last row of each run length
    std::vector<size_t> before(byLine.size(), size_t(-1));
    for (size_t i = 0; i < byLine.size(); ++i) {
        const auto it = std::lower_bound(tails.begin(), tails.end(), byLine[i].second,
                                         [&byLine](size_t t, size_t place) { return byLine[t].second < place; });
        if (it != tails.begin())
            before[i] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    if (tails.size() == byLine.size())
        return false;
    std::vector<bool> stays(byLine.size(), false);
    for (size_t i = tails.empty() ? size_t(-1) : tails.back(); i != size_t(-1); i = before[i])
        stays[i] = true;
    std::vector<std::shared_ptr<::Session>> again;
    for (size_t i = 0; i < byLine.size(); ++i) {
        if (stays[i])
            continue;
        const auto c = sorted[byLine[i].second];
        if (c->Killed())
            continue;
        const int64_t first = c->GetRow();
        const int64_t end = placeAfterGroup(c);
        for (int64_t line = first; line >= 0 && line < end; ++line)
            if (list->IsRowSelected(int(line)))
                if (const auto s = list->GetSession(int(line)))
                    selected.insert(s.get());
        for (const auto& s : c->GetSessions())
            again.push_back(s);
        c->RemoveRow();
    }
    if (again.empty())
        return false;
    NewlyAddedSessions.insert(NewlyAddedSessions.end(), again.begin(), again.end());
    return true;
}

bool RowSubtotal::childKeysMove(const ViewData* view) const {
    if (mLevel < 0 || size_t(mLevel + 1) >= SubTotalList.size())
        return false;
    const int childKind = SubTotalList[size_t(mLevel + 1)];
    if (childKind == 10 || childKind == 11)
        return true;
    const int64_t code = view ? view->SortColumnSubtotals : 0;
    return ColumnList && code != 0 &&
           (code == ColumnList->Money || code == ColumnList->Duration || code == ColumnList->Who ||
            code == ColumnList->Budget);
}

void RowSubtotal::KeepChildRowsInOrder() {
    if (mKilled || !SessionBox || !childKeysMove(CurrentView()))
        return;
    // Once for all the changes of one turn of the event loop: a command over
    // many sessions sorts the rows once, not once for each session.
    QCoreApplication* loop = QCoreApplication::instance();
    if (!loop) {
        putChildRowsInOrder();
        return;
    }
    if (mOrderCheckWaits)
        return;
    mOrderCheckWaits = true;
    QTimer::singleShot(0, loop, [weak = std::weak_ptr<RowParent>(shared_from_this())] {
        if (const auto row = std::static_pointer_cast<RowSubtotal>(weak.lock())) {
            row->mOrderCheckWaits = false;
            row->putChildRowsInOrder();
        }
    });
}

void RowSubtotal::putChildRowsInOrder() {
    try {
        if (mKilled || !SessionBox)
            return;
        // A cell edited in place keeps its line under the editor; the next
        // change after the edit puts the rows in order.
        if (SessionBox->EditinginProgress)
            return;
        // A freeze holds the lines; its end refreshes the rows, which puts
        // them in order then.
        if (App* app = App::instance(); app && app->Freeze.load())
            return;
        ViewData* view = CurrentView();
        if (!childKeysMove(view))
            return;
        reorderChildRows(view);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.KeepChildRowsInOrder"), 3, std::current_exception());
    }
}

bool RowSubtotal::reorderChildRows(ViewData* view) {
    QSet<const ::Session*> selected;
    if (!placeRowsOutOfOrderAgain(view && view->ReverseSortSubtotals, selected))
        return false;
    createSubtotals();
    if (SessionBox_o* list = SessionBox; list && !selected.isEmpty())
        for (int line = 0; line < list->ListCount(); ++line)
            if (const auto s = list->GetSession(line); s && selected.contains(s.get()))
                list->SetRowSelected(line, true);
    return true;
}

void RowSubtotal::FollowRecordsInOrder() {
    try {
        if (mKilled || !SessionBox || mLevel >= int64_t(SubTotalList.size()) - 1)
            return;
        if (SessionBox->EditinginProgress)
            return;
        if (App* app = App::instance(); app && app->Freeze.load())
            return;
        // The sort keys a row was given when it was made name its record as
        // it was then: a project renamed, or given another menu order, sorts
        // by what it is now.
        for (const auto& child : SubTotalsBelowUs.values())
            if (child && !child->mKilled)
                if (const auto s = child->GetTopmostSession()) {
                    child->NameForSorting = child->GetSessionIdentifierPerSubtotal(s, 0, true);
                    child->MenuOrderForSorting = child->menuOrderForSorting(s);
                }
        // The blank lines between groups went with the rows taken out.
        if (reorderChildRows(CurrentView()) && mLevel == 0)
            placeBlankRows();
        // Rows made again above were sorted as they were made; the others
        // look at their own children.
        for (const auto& child : SubTotalsBelowUs.values())
            if (child)
                child->FollowRecordsInOrder();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.FollowRecordsInOrder"), 3, std::current_exception());
    }
}

void RowSubtotal::createSubtotals() {
    try {
        // A list without a view state (report and version-1 windows) sorts
        // by the default order.
        ViewData* view = CurrentView();
        const bool reverseSubtotals = view && view->ReverseSortSubtotals;
        const int ownKind = GetSubtotalKind();
        const int childKind = SubTotalList.at(size_t(mLevel + 1));
        // The rows touched in this pass and, for each, the sessions that
        // joined it when it was there before. A pass for one change touches
        // a row or two, found along the list; many are found by the index.
        constexpr size_t kIndexTouchedFrom = 16;
        constexpr size_t kNotTouched = size_t(-1);
        std::vector<std::shared_ptr<RowSubtotal>> touched;
        std::vector<std::vector<std::shared_ptr<::Session>>> joined;
        QHash<const RowSubtotal*, size_t> touchedAt;
        QSet<const RowSubtotal*> made;
        const auto findTouched = [&](const RowSubtotal* row) {
            if (!touchedAt.isEmpty())
                return touchedAt.value(row, kNotTouched);
            const auto it = std::find_if(touched.begin(), touched.end(),
                                         [row](const auto& t) { return t.get() == row; });
            return it == touched.end() ? kNotTouched : size_t(it - touched.begin());
        };
        const auto touch = [&](const std::shared_ptr<RowSubtotal>& row) {
            touched.push_back(row);
            joined.emplace_back();
            if (!touchedAt.isEmpty())
                touchedAt.insert(row.get(), touched.size() - 1);
            else if (touched.size() >= kIndexTouchedFrom)
                for (size_t t = 0; t < touched.size(); ++t)
                    touchedAt.insert(touched[t].get(), t);
            return touched.size() - 1;
        };
        const auto self = std::static_pointer_cast<RowSubtotal>(shared_from_this());
        // By what the key depends on, for this pass: the folded key and, once
        // known, the child row of that key and its place among the touched,
        // so that the sessions that share a key look up neither the child
        // rows nor the touched ones again.
        struct Keyed {
            QString key;
            std::shared_ptr<RowSubtotal> child;
            size_t touchedAt = kNotTouched;
        };
        QHash<qint64, Keyed> keys;
        // Whether a change can move a child row in the sort: timer rows
        // sort by their latest change, and the sorts by totals, budget
        // shares and initials by what the sessions hold.
        const bool keysMove = childKeysMove(view);
        bool changedThere = false;
        // The queues are read in place, not copied: the master row's holds
        // every session of the list. Nothing run below adds to them; they are
        // read by number all the same, so that a change could not leave a
        // loop over a moved buffer.
        const size_t addedCount = NewlyAddedSessions.size();
        const size_t pendingCount = addedCount + NewlyChangedSessions.size();
        for (size_t i = 0; i < pendingCount; ++i) {
            const std::shared_ptr<::Session> s =
                i < addedCount ? (i < NewlyAddedSessions.size() ? NewlyAddedSessions[i] : nullptr)
                               : (i - addedCount < NewlyChangedSessions.size()
                                      ? NewlyChangedSessions[i - addedCount]
                                      : nullptr);
            if (!s)
                continue;
            if (s->Invisible() && ownKind != 10 && childKind != 10 && childKind != 1 &&
                childKind != 3 && childKind != 12 && childKind != 11)
                continue;
            Keyed single;
            Keyed* keyed = &single;
            // A single session has nothing to share its key with.
            if (const auto source = pendingCount > 1 ? keySource(childKind, *s) : std::nullopt) {
                auto it = keys.find(*source);
                if (it == keys.end())
                    it = keys.insert(*source, Keyed{GroupingKey(s, 1), nullptr, kNotTouched});
                keyed = &*it;
            } else {
                single.key = GroupingKey(s, 1);
            }
            if (!keyed->child)
                keyed->child = SubTotalsBelowUs.value(keyed->key);
            if (const auto& child = keyed->child) {
                // A row that is there and hears of a session may sort
                // elsewhere now.
                if (keysMove && !made.contains(child.get()))
                    changedThere = true;
                if (child->AddSession(s, true)) {
                    size_t at = keyed->touchedAt != kNotTouched ? keyed->touchedAt : findTouched(child.get());
                    if (at == kNotTouched)
                        at = touch(child);
                    keyed->touchedAt = at;
                    if (!made.contains(child.get()))
                        joined[at].push_back(s);
                }
            } else {
                auto c = Create(SessionBox, ColumnList, SubTotalList, {s}, self, mLevel + 1, false);
                c->SetShowDetails(mShowDetails);
                keyed->touchedAt = touch(c);
                const QString filed = c->Key;
                SubTotalsBelowUs.insert(filed, c);
                made.insert(c.get());
                if (filed == keyed->key)
                    keyed->child = std::move(c);
            }
        }
        // A row made in this pass has all its sessions now; its map grew by
        // doubling.
        for (const auto& c : touched)
            if (made.contains(c.get()))
                c->Sessions.squeeze();
        if (mLevel == 0 && !made.isEmpty())
            mTopRowsChanged = true;
        // Every queued session has reached its child row: the queues go now,
        // not after the rows below are built (the master row's holds every
        // session of the list). A pass that fails from here on would find
        // each of them held by its child row on a retry all the same.
        releaseQueue(NewlyAddedSessions);
        releaseQueue(NewlyChangedSessions);
        if (touched.empty() && !changedThere)
            return;
        // Rows that were there keep their lines; only new ones need the
        // sort (which may add up every row's sessions) to find theirs. A
        // burst of changes within the rows there so costs no sort for each.
        if (!made.isEmpty())
            placeNewChildRows(made, reverseSubtotals);
        for (size_t t = 0; t < touched.size(); ++t) {
            const auto& c = touched[t];
            // A row made now learns its state from all its sessions; a row
            // that was there knew it already and learns it from those that
            // joined, without a walk over all it holds for each move.
            if (made.contains(c.get()))
                c->UpdateTimingStatus();
            else
                for (const auto& s : joined[t])
                    c->UpdateTimingStatus(s);
            c->Update(true);
        }
        // A change may have moved rows that are there in the sort.
        if (changedThere)
            KeepChildRowsInOrder();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.createSubtotals"), 3, std::current_exception());
    }
}

// ---- listing ----

void RowSubtotal::ShowDetails() {
    if (NewlyAddedSessions.empty() && mReplacing.empty())
        return;
    std::vector<std::shared_ptr<RowData>> madeRows;
    QSet<const RowData*> adopted;
    const size_t invisibleBefore = InvisibleSessions.size();
    try {
        ViewData* view = CurrentView();
        const bool reverse = view && view->ReverseSortDetails;
        // A session that moved here from another group brings its row and
        // line along when this row places its new rows among many: a
        // command over many sessions makes no row and no line for each.
        const auto visible = size_t(std::count_if(NewlyAddedSessions.begin(), NewlyAddedSessions.end(),
                                                  [](const auto& s) { return !s->Invisible(); }));
        const std::vector<std::shared_ptr<RowData>> replacing = std::move(mReplacing);
        mReplacing.clear();
        const bool few = fewJoinMany(visible + replacing.size());
        const size_t count = mLines.liveCount();
        if (few) {
            // The lines of rows placed again stand among the group's: they
            // go below its other lines first, so that those are the lines
            // the places are searched among, and come back as rows from
            // elsewhere do.
            if (SessionBox_o* list = SessionBox) {
                const int end = int(TheRow + 1 + int64_t(count + replacing.size())) - 1;
                for (const auto& row : replacing)
                    if (const int from = list->RowOf(row.get()); from >= 0 && from != end) {
                        list->Model()->relocateLine(from, end);
                        row->TheRow = end;
                    }
            }
        }
        for (const auto& row : replacing) {
            adopted.insert(row.get());
            madeRows.push_back(row);
        }
        for (const auto& s : NewlyAddedSessions) {
            if (s->Invisible()) {
                InvisibleSessions.push_back(s);
                continue;
            }
            if (few)
                if (auto row = adoptSessionRow(s, count)) {
                    adopted.insert(row.get());
                    madeRows.push_back(std::move(row));
                    continue;
                }
            madeRows.push_back(RowData::Create(SessionBox, mLevel, ColumnList, s));
        }
        if (!placeFewNewRows(madeRows, reverse, adopted)) {
            // Rows are adopted only where placeFewNewRows places them; one
            // that came all the same leaves its old line for a new row,
            // which is selected when the line was.
            QSet<const ::Session*> reselect;
            // The session whose line holds the click and the highlight: they
            // wait for its new line.
            const ::Session* clicked = nullptr;
            struct HeldHighlight {
                SessionBox_o* list = nullptr;
                ~HeldHighlight() {
                    if (list)
                        list->EndHeldHighlight();
                }
            } held;
            for (auto& row : madeRows)
                if (adopted.remove(row.get())) {
                    const auto session = row->Session;
                    if (SessionBox_o* list = SessionBox)
                        if (const int line = list->RowOf(row.get()); line >= 0) {
                            if (list->IsRowSelected(line))
                                reselect.insert(session.get());
                            if (line == list->ClickedRow && !held.list) {
                                list->HoldHighlight();
                                held.list = list;
                                clicked = session.get();
                            }
                        }
                    row->RemoveRow();
                    row = RowData::Create(SessionBox, mLevel, ColumnList, session);
                }
            mLines.settle(sessionLines());
            RowLineIndex::Rows& rows = mLines.settled();
            // A row listed for the first time (the fill) places every row:
            // nothing needs telling the new ones from those there.
            const bool allNew = rows.empty();
            QSet<const ::Session*> queued;
            if (allNew) {
                rows.reserve(madeRows.size());
                for (const auto& row : madeRows)
                    rows.push_back(row);
                SortRowDataList();
            } else {
                // The rows there keep the order of their lines; the new ones
                // take their places among them.
                for (const auto& row : madeRows)
                    queued.insert(row->Session.get());
                mergeIntoSessionRows(madeRows, detailSort());
            }
            mLines.learn(madeRows);
            const size_t n = rows.size();
            SessionBox_o* list = SessionBox;
            for (size_t j = 0; j < n; ++j) {
                const auto& row = rows[reverse ? n - 1 - j : j];
                if (allNew || queued.contains(row->GetSession().get())) {
                    row->AddtoSessionBox(TheRow + int64_t(j) + 1);
                    if (list && reselect.contains(row->Session.get()))
                        list->SetRowSelected(int(TheRow + int64_t(j) + 1), true);
                    if (list && row->Session.get() == clicked)
                        list->FollowHeldHighlight(int(TheRow + int64_t(j) + 1));
                }
            }
        }
        releaseQueue(NewlyAddedSessions);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.ShowDetails"), 3, std::current_exception());
        // The pass is undone so that a retry makes each row once; the queue
        // stays.
        QSet<const RowData*> dropped;
        for (const auto& row : madeRows) {
            dropped.insert(row.get());
            if (SessionBox_o* list = SessionBox) {
                const int line = list->RowOf(row.get());
                if (line >= 0)
                    list->RemoveRow(line);
            }
            row->Kill();
        }
        mLines.unplace(dropped);
        mRowKeys.clear();
        InvisibleSessions.resize(invisibleBefore);
    }
}

void RowSubtotal::placeBlankRows() {
    SessionBox_o* list = SessionBox;
    const auto isBlank = [list](int row) {
        return std::dynamic_pointer_cast<RowDataEmpty>(list->RowTag(row)) != nullptr;
    };
    if (!list->BlankLinesFollowUserDividers) {
        // Lines added or removed inside a group stay above its blank line;
        // only a top-level row that came or went moves one. A change inside
        // a group of a long list so costs no walk over every line.
        if (!mTopRowsChanged)
            return;
        mTopRowsChanged = false;
        // The level-one rows are this row's children: their lines are found
        // by the list's index, and no other line is read (a walk over every
        // line reached into every row object of a long list). The blanks go
        // in from the lowest line up, so the lines above keep their numbers.
        std::vector<int> needBlank;
        for (const auto& entry : SubTotalsBelowUs.entries()) {
            const RowSubtotal* child = entry.second.get();
            const int line = child ? list->RowOf(child) : -1;
            if (line >= 1 && !isBlank(line - 1))
                needBlank.push_back(line);
        }
        std::sort(needBlank.begin(), needBlank.end(), std::greater<int>());
        for (const int line : needBlank)
            RowDataEmpty::Create(list, 0, ColumnList)->AddtoSessionBox(line);
        return;
    }
    ViewData* view = CurrentView();
    if (!view || view->SortColumnSubtotals != 0)
        return;
    // A blank line follows the whole group of a project or category with a
    // divider after it, between its last line and the next top-level row:
    // directly below the row's own line it would stand among the group's
    // lines, where the group places its sessions and the rows below it.
    // Lines come and go inside and between groups, so every line is walked:
    // a blank line that no longer ends such a group goes, one that is
    // missing comes.
    // The group's project or category is that of a session that still
    // belongs in it: one that moved away may not have told the group yet.
    const auto wantsDivider = [](RowSubtotal& row) {
        const int kind = row.GetSubtotalKind();
        if (kind != 1 && kind != 3)
            return false;
        for (const auto& s : row.Sessions.entries()) {
            if (!s || !row.IsSessionValidInThisRow(s))
                continue;
            if (kind == 1) {
                const auto project = s->myProject();
                return project && project->dividerFollows();
            }
            const auto category = s->TheCategory();
            return category && category->DividerFollows();
        }
        return false;
    };
    ListboxModel& lines = *list->Model();
    bool groupWants = false;  // the group the walk is in ends with a blank line
    bool blankKept = false;   // the line above is a blank line that stays
    for (int i = 0; i < lines.lineCount();) {
        RowParent* tag = lines.rowTagPointer(i);
        const RowKinds::Kind kind = tag ? RowKinds::Of(tag) : RowKinds::Other;
        if (kind == RowKinds::Blank) {
            RowParent* next = i + 1 < lines.lineCount() ? lines.rowTagPointer(i + 1) : nullptr;
            const bool beforeTop =
                next && RowKinds::Of(next) == RowKinds::Subtotal && next->Level() == 1;
            if (!groupWants || blankKept || !beforeTop) {
                tag->Kill();
                list->RemoveRow(i);
                continue;
            }
            blankKept = true;
            ++i;
            continue;
        }
        if (kind == RowKinds::Subtotal && tag->Level() == 1) {
            if (groupWants && !blankKept) {
                RowDataEmpty::Create(list, 0, ColumnList)->AddtoSessionBox(i);
                ++i;
            }
            groupWants = wantsDivider(*static_cast<RowSubtotal*>(tag));
        }
        blankKept = false;
        ++i;
    }
}

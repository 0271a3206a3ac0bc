#include "ui/sessionlist/RowSubtotal.h"

#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/LineFigures.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/ListboxModel.h"
#include "ui/sessionlist/RowKinds.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace {

// How many posts of sessions the rows are handling (main thread). Only a
// refresh made while one is handled may read the kept sums: the change
// itself has been counted. A refresh asked for otherwise (a reload, the end
// of a freeze, a row built) may follow changes no row heard of, and adds
// everything up again.
int heardChanges = 0;

class HeardChange {
public:
    HeardChange() { ++heardChanges; }
    ~HeardChange() { --heardChanges; }
    HeardChange(const HeardChange&) = delete;
    HeardChange& operator=(const HeardChange&) = delete;
};

// Calls visit with each session of a row's entries, in their order. A day's
// or a project's sessions lie scattered in memory: the processor is asked
// for those a few places ahead while one is read.
template <typename Entries, typename Visit>
void forEachSessionReadAhead(const Entries& entries, Visit&& visit) {
    constexpr int kAhead = 6;
    auto ahead = entries.begin();
    for (int i = 0; i < kAhead && ahead != entries.end(); ++i, ++ahead)
        Session::Prefetch(ahead->second.get());
    for (const auto& entry : entries) {
        if (ahead != entries.end()) {
            Session::Prefetch(ahead->second.get());
            ++ahead;
        }
        if (entry.second)
            visit(*entry.second);
    }
}

QString sixDigits(int64_t n) {
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Later dates give smaller numbers; twelve digits keep text order numeric.
QString dateSortNumber(double largeDate, const Date& date) {
    const auto n = int64_t(largeDate - date.TotalSeconds());
    return QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0'));
}

QString yearSuffix(const Date& date) {
    return date.Year() == Date::now().Year() ? QString() : QStringLiteral(" ") + QString::number(date.Year());
}

std::shared_ptr<Project> projectOf(const std::shared_ptr<Session>& s) {
    auto project = s->myProject();
    if (!project)
        throw NilObjectException(QStringLiteral("session without a project"));
    return project;
}

// Sorts the rows by their keys, ascending; equal keys keep their order.
template <class Row, class Key>
void sortByKeys(std::vector<Row>& rows, const std::vector<Key>& keys) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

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

int durationMode(int64_t showDurationAs) {
    switch (showDurationAs) {
    case 0:
        return 4;
    case 1:
        return 10;
    case 2:
        return 11;
    default:
        return -1;
    }
}

}  // namespace

std::shared_ptr<RowSubtotal> RowSubtotal::Create(SessionBox_o* list,
                                                 const std::shared_ptr<::ColumnList>& columns,
                                                 const std::vector<int>& kinds,
                                                 const std::vector<std::shared_ptr<::Session>>& sessions,
                                                 const std::shared_ptr<RowSubtotal>& parent,
                                                 int64_t level, bool skipInvisible) {
    std::shared_ptr<RowSubtotal> row(new RowSubtotal());
    row->Constructor(list, columns, kinds, sessions, parent, level, skipInvisible);
    return row;
}

RowSubtotal::~RowSubtotal() = default;

QString RowSubtotal::FoldKey(const QString& key) {
    // Folding makes a new text each time; the rows fold the same few names
    // (a project's, a day's) for every session that changes, so the folded
    // forms are kept. A name folds to the same text whatever happens later,
    // so nothing kept goes stale; the table is emptied when it grows big.
    constexpr qsizetype kKeptFolds = 1024;
    thread_local QHash<QString, QString> folded;
    if (const auto it = folded.constFind(key); it != folded.cend())
        return *it;
    if (folded.size() >= kKeptFolds)
        folded.clear();
    QString fold = key.toCaseFolded();
    folded.insert(key, fold);
    return fold;
}

ViewData* RowSubtotal::CurrentView() const {
    SessionBox_o* list = SessionBox;
    if (!list)
        return nullptr;
    return list->CurrentView();
}

void RowSubtotal::Constructor(SessionBox_o* list, const std::shared_ptr<::ColumnList>& columns,
                              const std::vector<int>& kinds,
                              const std::vector<std::shared_ptr<::Session>>& sessions,
                              const std::shared_ptr<RowSubtotal>& parent, int64_t level,
                              bool skipInvisible) {
    try {
        Sessions.clear();
        mKept.reset();
        SubTotalsBelowUs.clear();
        LargeDateinSecondsForSorting = kLargeDateinSecondsForSorting;
        SessionBox = list;
        ColumnList = columns;
        HideMaster = true;
        if (kinds.empty())
            Debug::Warning(QStringLiteral("RowSubtotal.Constructor subtotal list should always have "
                                          "at least one item (the invisible total)"),
                           3);
        SubTotalList = kinds;
        mLevel = level;
        ParentRow = parent;
        TheRow = -1;
        if (sessions.empty())
            throw OutOfBoundsException(QStringLiteral("no session to name the row"));
        Name = GetSessionIdentifierPerSubtotal(sessions.front(), 0, false);
        NameForSorting = GetSessionIdentifierPerSubtotal(sessions.front(), 0, true);
        MenuOrderForSorting = menuOrderForSorting(sessions.front());
        Sessions.reserve(qsizetype(sessions.size()));
        NewlyAddedSessions.reserve(NewlyAddedSessions.size() + sessions.size());
        for (const auto& s : sessions) {
            if (!s || (skipInvisible && s->Invisible()))
                continue;
            if (!AddSession(s, true))
                Debug::Msg(QStringLiteral("RowSubtotal.Constructor failed to add session"));
        }
        if (IsEmpty())
            Debug::Warning(
                QStringLiteral("RowSubtotal.Constructor requires at least one session on construction"), 1);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.Constructor"), 3, std::current_exception());
    }
}

// ---- keys and membership ----

QString RowSubtotal::GetSessionIdentifierPerSubtotal(const std::shared_ptr<::Session>& s,
                                                     int64_t levelOffset, bool sorting) {
    try {
        const int64_t at = mLevel + levelOffset;
        if (at < 0 || size_t(at) >= SubTotalList.size())
            throw OutOfBoundsException(QStringLiteral("no kind at level %1").arg(at));
        const int kind = SubTotalList[size_t(at)];
        if (kind == 2)
            return QStringLiteral("TOTAL");
        if (kind < 1 || kind > 12 || kind == 9) {
            Debug::Warning(
                QStringLiteral("RowSubtotal.GetSessionIdentifierPerSubtotal passed bad identifier of ") +
                    QString::number(kind),
                3);
            return QString();
        }
        if (!s)
            throw NilObjectException(QStringLiteral("no session"));
        const Date date = s->TheDate();
        switch (kind) {
        case 1: {
            const auto project = projectOf(s);
            ViewData* view = CurrentView();
            if (sorting && view && view->SortColumnSubtotals == 0)
                return sixDigits(project->MenuOrder()) + project->Name();
            return project->Name();
        }
        case 3: {
            const auto category = s->TheCategory();
            return sorting ? sixDigits(category->MenuOrder()) + category->Name() : category->Name();
        }
        case 4:
            return sorting ? dateSortNumber(LargeDateinSecondsForSorting, date)
                           : Utils::DayOfTheYear(date, true, true);
        case 5: {
            if (sorting)
                return dateSortNumber(LargeDateinSecondsForSorting, date);
            ViewData* view = CurrentView();
            Date low = view && view->LowDate ? *view->LowDate : Utils::GetZeroDate();
            Date high = view && view->HighDate ? *view->HighDate : Utils::GetHighDate();
            // Directly under a month row a week is cut at the month's ends.
            int above = 0;
            if (levelOffset == 1)
                above = GetSubtotalKind();
            else if (auto parent = ParentRow.lock())
                above = parent->GetSubtotalKind();
            if (above == 6) {
                const Date monthStart = Utils::GetMonthStartDay(date);
                const Date monthEnd = Utils::GetMonthEndDate(date);
                if (monthStart > low)
                    low = monthStart;
                if (monthEnd < high)
                    high = monthEnd;
            }
            return Utils::WeekofTheYear(date, low, high) + yearSuffix(date);
        }
        case 6:
            return sorting ? dateSortNumber(LargeDateinSecondsForSorting, date)
                           : Utils::GetMonthStr(date.Month(), false) + yearSuffix(date);
        case 7: {
            const auto member = s->Employee();
            if (!member)
                throw NilObjectException(QStringLiteral("session without a team member"));
            return member->GetName();
        }
        case 8:
            return sorting ? dateSortNumber(LargeDateinSecondsForSorting, date) : QString::number(date.Year());
        case 10:
        case 11: {
            if (sorting)
                return QString::number(
                    int64_t(std::llround(kTimerSortConstant - s->GetLastModified().TotalSeconds())));
            const auto project = projectOf(s);
            if (kind == 10)
                return project->Name();
            return project->Name() + QStringLiteral(" ") + s->TheCategory()->Name();
        }
        case 12: {
            const auto client = projectOf(s)->Client();
            return client ? client->Name() : QStringLiteral("No client");
        }
        default:
            return QString();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.GetSessionIdentifierPerSubtotal"), 3,
                          std::current_exception());
        return QString();
    }
}

std::optional<int64_t> RowSubtotal::menuOrderForSorting(const std::shared_ptr<::Session>& s) {
    try {
        if (!s || mLevel < 0 || size_t(mLevel) >= SubTotalList.size())
            return std::nullopt;
        const int kind = SubTotalList[size_t(mLevel)];
        if (kind == 3)
            return s->TheCategory()->MenuOrder();
        ViewData* view = CurrentView();
        if (kind == 1 && view && view->SortColumnSubtotals == 0)
            return projectOf(s)->MenuOrder();
        return std::nullopt;
    } catch (...) {
        // The text key was logged for the same session; it sorts alone.
        rethrowIfEnding(std::current_exception());
        return std::nullopt;
    }
}

int RowSubtotal::GetSubtotalKind() const {
    if (mLevel < 0 || size_t(mLevel) >= SubTotalList.size())
        throw OutOfBoundsException(QStringLiteral("no kind at level %1").arg(mLevel));
    return SubTotalList[size_t(mLevel)];
}

QVariant RowSubtotal::GetUnderlyingObject() {
    try {
        const auto s = GetTopmostSession();
        if (!s) {
            Debug::Warning(QStringLiteral("RowSubtotal.GetUnderlyingObject had no sessions"), 3);
            return {};
        }
        const int kind = GetSubtotalKind();
        switch (kind) {
        case 1:
            return QVariant::fromValue(s->myProject());
        case 2:
            return QStringLiteral("TOTAL");
        case 3:
            return QVariant::fromValue(s->TheCategory());
        case 4:
            return QStringLiteral("DAY");
        case 5:
            return QStringLiteral("WEEK");
        case 6:
            return QStringLiteral("MONTH");
        case 7:
            return QVariant::fromValue(s->Employee());
        case 8:
            return QStringLiteral("YEAR");
        case 10:
        case 11:
            return QVariant::fromValue(s);
        case 12: {
            const auto project = s->myProject();
            const auto client = project ? project->Client() : nullptr;
            return client ? QVariant::fromValue(client) : QVariant();
        }
        default:
            Debug::Warning(QStringLiteral("RowSubtotal.GetUnderlyingObject had bad identifier of ") +
                               QString::number(kind),
                           3);
            return QString();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.GetUnderlyingObject"), 3, std::current_exception());
        return {};
    }
}

bool RowSubtotal::HaveSession(const std::shared_ptr<::Session>& session) const {
    return session && Sessions.contains(session->GetUID());
}

bool RowSubtotal::IsSessionValidInThisRow(const std::shared_ptr<::Session>& session) {
    try {
        if (mKilled)
            return false;
        // The session's key is most often the row's name as it stands.
        const QString key = GetSessionIdentifierPerSubtotal(session, 0, false);
        return key == Name || FoldKey(key) == FoldKey(Name);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.IsSessionValidInThisRow"), 3, std::current_exception());
        return false;
    }
}

bool RowSubtotal::IsSessionValid(const std::shared_ptr<::Session>& session) {
    try {
        if (mLevel != 0) {
            if (!IsSessionValidInThisRow(session))
                return false;
            auto parent = ParentRow.lock();
            if (!parent)
                throw NilObjectException(QStringLiteral("a row above level 0 without a parent"));
            return parent->IsSessionValid(session);
        }
        // The master row stands for the whole list whatever kind heads the
        // kind list (one with the total below another kind starts with that
        // kind): the list alone decides what it holds, as when the tree was
        // built.
        if (mKilled)
            return false;
        SessionBox_o* list = SessionBox;
        if (!list)
            throw NilObjectException(QStringLiteral("no list"));
        return list->isSessionValid(session);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.IsSessionValid"), 3, std::current_exception());
        return false;
    }
}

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
                    it = keys.insert(*source, Keyed{FoldKey(GetSessionIdentifierPerSubtotal(s, 1, false)), nullptr,
                                                    kNotTouched});
                keyed = &*it;
            } else {
                single.key = FoldKey(GetSessionIdentifierPerSubtotal(s, 1, false));
            }
            if (!keyed->child)
                keyed->child = SubTotalsBelowUs.value(keyed->key);
            if (const auto& child = keyed->child) {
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
                const QString filed = FoldKey(c->Name);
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
        if (touched.empty())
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
        const size_t count = liveSessionRowCount();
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
            for (auto& row : madeRows)
                if (adopted.remove(row.get())) {
                    const auto session = row->Session;
                    if (SessionBox_o* list = SessionBox)
                        if (const int line = list->RowOf(row.get()); line >= 0 && list->IsRowSelected(line))
                            reselect.insert(session.get());
                    row->RemoveRow();
                    row = RowData::Create(SessionBox, mLevel, ColumnList, session);
                }
            settleSessionRows();
            // A row listed for the first time (the fill) places every row:
            // nothing needs telling the new ones from those there.
            const bool allNew = RowDataList.empty();
            QSet<const ::Session*> queued;
            if (allNew) {
                RowDataList.reserve(madeRows.size());
                for (const auto& row : madeRows)
                    RowDataList.push_back(row);
                SortRowDataList();
            } else {
                // The rows there keep the order of their lines; the new ones
                // take their places among them.
                for (const auto& row : madeRows)
                    queued.insert(row->Session.get());
                mergeIntoSessionRows(madeRows, detailSort());
            }
            if (!RowDataOf.isEmpty())
                for (const auto& row : madeRows)
                    RowDataOf.insert(row->Session.get(), row.get());
            const size_t n = RowDataList.size();
            SessionBox_o* list = SessionBox;
            for (size_t j = 0; j < n; ++j) {
                const auto& row = RowDataList[reverse ? n - 1 - j : j];
                if (allNew || queued.contains(row->GetSession().get())) {
                    row->AddtoSessionBox(TheRow + int64_t(j) + 1);
                    if (list && reselect.contains(row->Session.get()))
                        list->SetRowSelected(int(TheRow + int64_t(j) + 1), true);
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
            mJoiningSet.remove(row.get());
            if (SessionBox_o* list = SessionBox) {
                const int line = list->RowOf(row.get());
                if (line >= 0)
                    list->RemoveRow(line);
            }
            row->Kill();
        }
        std::erase_if(RowDataList, [&dropped](const auto& r) { return dropped.contains(r.get()); });
        mRowKeys.clear();
        std::erase_if(mJoiningRows, [&dropped](const auto& r) { return dropped.contains(r.get()); });
        RowDataOf.removeIf([&dropped](const auto& entry) { return dropped.contains(entry.value()); });
        InvisibleSessions.resize(invisibleBefore);
    }
}

void RowSubtotal::SetChildStatus(bool timingOrPaused) {
    ChildIsTimingOrPaused = timingOrPaused;
    if (auto parent = ParentRow.lock())
        parent->SetChildStatus(timingOrPaused);
}

int64_t RowSubtotal::GetIndent(int64_t column) const {
    if (!ColumnList)
        throw NilObjectException(QStringLiteral("no column list"));
    return column == ColumnList->Project ? mLevel * 25 : 0;
}

std::shared_ptr<RowSubtotal> RowSubtotal::GetFirstSubtotal() const {
    if (SubTotalsBelowUs.isEmpty())
        return nullptr;
    return SubTotalsBelowUs.entries().front().second;
}

// ---- sorting ----

RowSubtotal::DetailKey RowSubtotal::detailKeyOf(RowData& row, int key) {
    // Read in place: a search reads the keys of many rows, and a copy of
    // each session's pointer would cost more than its date. A blank row
    // holds no session either.
    const std::shared_ptr<::Session>& s = row.Session;
    if (!s)
        throw NilObjectException(QStringLiteral("row without a session"));
    // Only text keys end in the start's seconds (the tie-breaker).
    const auto seconds = [&s] { return QString::number(s->TheDate().TotalSeconds(), 'g', 15); };
    DetailKey k;
    switch (DetailSort(key)) {
    case DetailSort::Comment:
        k.text = s->Comment() + seconds();
        break;
    case DetailSort::Category:
        k.text = s->TheCategory()->Name() + seconds();
        break;
    case DetailSort::Project:
        k.text = projectOf(s)->Name() + seconds();
        break;
    case DetailSort::Who: {
        const auto member = s->Employee();
        if (!member)
            throw NilObjectException(QStringLiteral("session without a team member"));
        k.text = member->Initials() + seconds();
        break;
    }
    case DetailSort::Money:
        // Tenths of the currency unit, cut toward zero.
        k.number = s->GetMoney(true, true).raw() / (Currency::kScale / 10);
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

RowData* RowSubtotal::sessionRowOf(const ::Session* session) {
    if (RowDataOf.isEmpty() && RowDataList.size() >= kIndexSessionRowsFrom) {
        settleSessionRows();
        for (const auto& r : RowDataList)
            RowDataOf.insert(r->GetSession().get(), r.get());
    }
    if (!RowDataOf.isEmpty())
        return RowDataOf.value(session);
    for (const auto& r : RowDataList)
        if (r->Session.get() == session)
            return r.get();
    return nullptr;
}

void RowSubtotal::takeMovedSessionRows() {
    if (NewlyChangedSessions.empty() || !mShowDetails)
        return;
    const int sort = detailSort();
    // Most often one session changed; changes held back may name one more
    // than once.
    const bool few = NewlyChangedSessions.size() <= 8;
    QSet<const ::Session*> seen;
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
        RowData* row = sessionRowOf(s.get());
        // A row placed by another sort stands where a rebuild put it.
        if (!row || row->PlacedSort != sort || placedKeyOf(*row, sort) == detailKeyOf(*row, sort))
            continue;
        if (auto taken = takeSessionRow(s.get())) {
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
    std::vector<std::shared_ptr<RowData>> merged;
    merged.reserve(RowDataList.size() + joining.size());
    size_t j = 0;
    for (auto& row : RowDataList) {
        const DetailKey there = placedKeyOf(*row, sort);
        while (j < joining.size() && madeKeys[j] < there)
            merged.push_back(std::move(joining[j++]));
        merged.push_back(std::move(row));
    }
    while (j < joining.size())
        merged.push_back(std::move(joining[j++]));
    RowDataList = std::move(merged);
    mRowKeys.clear();
}

void RowSubtotal::SortRowDataList() {
    settleSessionRows();
    mRowKeys.clear();
    const std::vector<DetailKey> keys = placeAllBy(RowDataList, detailSort());
    if (!keys.empty())
        sortByKeys(RowDataList, keys);
    else
        Debug::Msg(QStringLiteral("RowSubtotal.SortRowDataList Nothing to sort"));
}

bool RowSubtotal::placeFewNewRows(const std::vector<std::shared_ptr<RowData>>& made, bool reverse,
                                  const QSet<const RowData*>& adopted) {
    if (!fewJoinMany(made.size()))
        return false;
    size_t count = liveSessionRowCount();
    if (made.empty())
        return true;
    // Lines laid the other way round are read back first, and so are the
    // joined rows once they outnumber those of RowDataList: a new row is
    // searched for among the lines of the rows that joined between its two
    // neighbours there, a dozen rows read for each in a row that grows from
    // a few sessions to many. Reading them in costs a pass over the lines
    // as often as the row doubles.
    if (!mJoiningRows.empty() &&
        (mJoiningReversed != reverse || size_t(mJoiningSet.size()) > RowDataList.size())) {
        settleSessionRows();
        count = liveSessionRowCount();
    }
    if (RowDataOf.isEmpty()) {
        // The rows that left go before the index is made: it may not hold
        // them.
        settleSessionRows();
        for (const auto& r : RowDataList)
            RowDataOf.insert(r->GetSession().get(), r.get());
    }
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
        mJoiningRows.push_back(row);
        mJoiningSet.insert(row.get());
        mJoiningReversed = reverse;
        RowDataOf.insert(row->Session.get(), row.get());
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
        if (mine < placedKeyOf(*at, key))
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
    if (mRowKeysSort != key || mRowKeys.size() != RowDataList.size() || mRowKeys.empty()) {
        dropLeavingRows();
        mRowKeys.clear();
        mRowKeys.reserve(RowDataList.size());
        for (const auto& r : RowDataList) {
            if (!r)
                throw NilObjectException(QStringLiteral("missing row"));
            mRowKeys.push_back(placedKeyOf(*r, key));
        }
        mRowKeysSort = key;
    }
    SessionBox_o* list = SessionBox;
    const int64_t first = TheRow + 1;
    // The new row goes after every row whose key is not above its own. Among
    // the rows of RowDataList the keys find the two it falls between (those
    // that left passed over), and the search goes on among the lines between
    // theirs: the rows that joined since.
    const size_t settled = RowDataList.size();
    const auto upper = size_t(std::upper_bound(mRowKeys.begin(), mRowKeys.end(), mine) - mRowKeys.begin());
    constexpr size_t kPassOver = 32;
    size_t after = upper;
    while (after < settled && mLeavingRows.contains(RowDataList[after].get()))
        if (++after - upper > kPassOver)
            return searchSessionLines(mine, key, count, reverse, 0, count);
    size_t before = upper;
    while (before > 0 && mLeavingRows.contains(RowDataList[before - 1].get()))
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
    if ((before > 0 && !placeOf(RowDataList[before - 1].get(), low)) ||
        (after < settled && !placeOf(RowDataList[after].get(), high)) || low >= high)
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
                return name.compare(other.name, Qt::CaseInsensitive) < 0;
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
        for (const auto& r : rows)
            texts.push_back(r->NameForSorting);
    } else if (code == c.Money) {
        for (const auto& r : rows)
            numbers.push_back(r->GetTotalMoney(true, true, false, true).raw() / (Currency::kScale / 10));
    } else if (code == c.Duration) {
        for (const auto& r : rows)
            numbers.push_back(r->GetTotalTime(true));
    } else if (code == c.Who) {
        for (const auto& r : rows) {
            const auto s = r->GetTopmostSession();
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
            const auto project = projectOf(s);
            if (project->BudgetedHours() > 0) {
                numbers.push_back(int64_t(double(r->GetTotalTime(true)) / project->BudgetedHours()));
            } else {
                // No money budget: no share, never a division by zero.
                const int64_t budget = project->BudgetedMoney().raw();
                numbers.push_back(budget == 0 ? 0
                                              : r->GetTotalMoney(true, true, false, true).raw() / budget);
            }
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

// ---- totals and timing ----

int64_t RowSubtotal::GetTotalTime(bool countTicked) {
    try {
        int64_t total = 0;
        for (const auto& [uid, s] : Sessions.entries()) {
            if (!s || (!countTicked && s->GetTicked()))
                continue;
            total += LineFigures::Seconds(*s);
        }
        return total;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.GetTotalTime"), 4, std::current_exception());
        return 0;
    }
}

Currency RowSubtotal::GetTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded,
                                    bool countTicked) {
    return GetTotalMoney(timeSessions, expenses, leaveOutTaxIncluded, countTicked,
                         [](Session& s) { return LineFigures::Money(s); });
}

Currency RowSubtotal::GetTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded, bool countTicked,
                                    const std::function<Currency(Session&)>& moneyOf) {
    try {
        Currency total;
        forEachSessionReadAhead(Sessions.entries(), [&](Session& s) {
            if (!countTicked && s.GetTicked())
                return;
            if (!expenses && s.IsExpense())
                return;
            if (!timeSessions && !s.IsExpense())
                return;
            if (leaveOutTaxIncluded && s.ExpenseIncludesTax())
                return;
            total += moneyOf(s);
        });
        return total;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.GetTotalMoney"), 4, std::current_exception());
        return Currency();
    }
}

RowSubtotal::BudgetUse RowSubtotal::GetBudgetUse(const Project& project) {
    BudgetUse use;
    if (project.BudgetedHours() > 0) {
        use.used = GetTotalTime(true);
        use.budget = int64_t(project.BudgetedHours() * 60 * 60);
    } else {
        use.money = true;
        use.used = GetTotalMoney(true, true, false, true).raw() / Currency::kScale;
        use.budget = project.BudgetedMoney().raw() / Currency::kScale;
    }
    return use;
}

std::pair<int64_t, Currency> RowSubtotal::walkedTotals() {
    try {
        int64_t time = 0;
        Currency money;
        forEachSessionReadAhead(Sessions.entries(), [&](Session& s) {
            time += LineFigures::Seconds(s);
            money += LineFigures::Money(s);
        });
        return {time, money};
    } catch (...) {
        // The two walks on their own log what failed and give what each can.
        rethrowIfEnding(std::current_exception());
        return {GetTotalTime(true), GetTotalMoney(true, true, false, true)};
    }
}

RowSubtotal::KeptTotals* RowSubtotal::kept() {
    if (mKept && mKept->renumberings != Sessions.renumberings())
        mKept.reset();
    return mKept.get();
}

std::pair<int64_t, Currency> RowSubtotal::shownTotals() {
    if (heardChanges == 0)
        mKept.reset();
    else if (!kept()) {
        try {
            auto made = std::make_unique<KeptTotals>();
            made->counted.resize(Sessions.indexEnd());
            made->renumberings = Sessions.renumberings();
            mKept = std::move(made);
            constexpr size_t kAhead = 6;
            const size_t end = Sessions.indexEnd();
            for (size_t at = 0; at < end && mKept; ++at) {
                if (at + kAhead < end && Sessions.holdsAt(at + kAhead))
                    Session::Prefetch(Sessions.entryAt(at + kAhead).second.get());
                if (Sessions.holdsAt(at))
                    keptCount(at, Sessions.entryAt(at).second);
            }
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            mKept.reset();
        }
        // Without an event loop nothing would let the sums go: the walks
        // stand in, as they do for what failed (and log it).
        QCoreApplication* loop = QCoreApplication::instance();
        if (mKept && loop) {
            // Gone at the next turn of the event loop (see KeptTotals).
            QTimer::singleShot(0, loop, [weak = std::weak_ptr<RowParent>(shared_from_this())] {
                if (const auto row = std::static_pointer_cast<RowSubtotal>(weak.lock()))
                    row->mKept.reset();
            });
        } else {
            mKept.reset();
        }
    }
    if (!mKept)
        return walkedTotals();
    int64_t time = mKept->time;
    Currency money = mKept->money;
    if (!mKept->live.isEmpty()) {
        try {
            for (const size_t at : std::as_const(mKept->live)) {
                if (const auto& s = Sessions.entryAt(at).second) {
                    time += LineFigures::Seconds(*s);
                    money += LineFigures::Money(*s);
                }
            }
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            mKept.reset();
            return {GetTotalTime(true), GetTotalMoney(true, true, false, true)};
        }
    }
    return {time, money};
}

void RowSubtotal::keptCount(size_t at, const std::shared_ptr<::Session>& session) {
    KeptTotals* const k = kept();
    if (!k || at == Sessions.kNone)
        return;
    if (!session) {
        keptForget(at);
        return;
    }
    try {
        KeptTotals::Counted counted;
        counted.held = true;
        counted.live = session->IsTiming() || session->IsPaused();
        if (!counted.live) {
            counted.time = LineFigures::Seconds(*session);
            counted.money = LineFigures::Money(*session);
        }
        if (at >= k->counted.size())
            k->counted.resize(Sessions.indexEnd());
        // A session counted before is recounted in its own entry.
        KeptTotals::Counted& entry = k->counted[at];
        if (entry.held) {
            k->money -= entry.money;
            k->time -= entry.time;
        }
        const Currency money = k->money + counted.money;
        k->time += counted.time;
        k->money = money;
        const bool wasLive = entry.held && entry.live;
        if (counted.live && !wasLive)
            k->live.insert(at);
        else if (!counted.live && wasLive)
            k->live.remove(at);
        entry = counted;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // Counted by the walks instead, which log what fails.
        mKept.reset();
    }
}

void RowSubtotal::keptForget(size_t at) {
    KeptTotals* const k = kept();
    if (!k || at >= k->counted.size() || !k->counted[at].held)
        return;
    KeptTotals::Counted& entry = k->counted[at];
    try {
        k->money -= entry.money;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        mKept.reset();
        return;
    }
    k->time -= entry.time;
    if (entry.live)
        k->live.remove(at);
    entry = KeptTotals::Counted();
}

std::shared_ptr<Session> RowSubtotal::GetTimingSession() const {
    for (const auto& [uid, s] : Sessions.entries()) {
        if (!s)
            throw NilObjectException(QStringLiteral("missing session"));
        if (s->IsTiming() || s->IsPaused())
            return s;
    }
    return nullptr;
}

std::shared_ptr<Session> RowSubtotal::GetTopmostSession() const {
    if (IsEmpty())
        return nullptr;
    return Sessions.entries().front().second;
}

void RowSubtotal::repaintAndTellParents() {
    if (SessionBox_o* list = SessionBox)
        list->Invalidate();
    if (auto parent = ParentRow.lock())
        parent->SetChildStatus(misTiming || misPaused);
}

void RowSubtotal::UpdateTimingStatus() {
    try {
        if (mLevel == 0 && HideMaster)
            return;
        const bool wasPaused = misPaused;
        const bool wasTiming = misTiming;
        misTiming = false;
        misPaused = false;
        for (const auto& [uid, s] : Sessions.entries()) {
            if (!s)
                throw NilObjectException(QStringLiteral("missing session"));
            if (s->IsTiming()) {
                misTiming = true;
                misPaused = false;
                break;
            }
            if (s->IsPaused())
                misPaused = true;
        }
        if (misPaused == wasPaused && misTiming == wasTiming)
            return;
        repaintAndTellParents();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.UpdateTimingStatus"), 3, std::current_exception());
    }
}

void RowSubtotal::UpdateTimingStatus(const std::shared_ptr<::Session>& session) {
    try {
        if (mLevel == 0 && HideMaster)
            return;
        const bool wasPaused = misPaused;
        const bool wasTiming = misTiming;
        if (session->IsTiming()) {
            misTiming = true;
            misPaused = false;
        } else if (session->IsPaused() && !misTiming) {
            misPaused = true;
        } else {
            if (misTiming || misPaused)
                UpdateTimingStatus();
            return;
        }
        if (misPaused == wasPaused && misTiming == wasTiming)
            return;
        repaintAndTellParents();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.UpdateTimingStatus"), 3, std::current_exception());
    }
}

// ---- live updates ----

bool RowSubtotal::ReceiveBC(const QVariant& value) {
    const HeardChange heard;
    try {
        const auto session = value.value<std::shared_ptr<::Session>>();
        if (mKilled) {
            if (!session)
                throw TypeMismatchException(QStringLiteral("not a session"));
            session->Unsubscribe(this);
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBC forgot to unsubscribe from a session ") +
                               session->GetUID() + QStringLiteral(" ") + Name,
                           3);
            return false;
        }
        if (!session) {
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBC received a non session"), 3);
            return false;
        }
        // One search of Sessions serves the test and the kept sums.
        const size_t at = Sessions.indexOf(session->GetUID());
        if (at == Sessions.kNone) {
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBC received an update from a session we "
                                          "don't have a record of."),
                           3);
            return false;
        }
        if (!IsSessionValid(session)) {
            // Keeps the row alive while the removal may take it out.
            const auto self = shared_from_this();
            removeSessionAt(session, at);
            if (!mKilled) {
                if (!HideMe())
                    UpdateOurRowNumber();
                Update(false);
            }
            return true;
        }
        if (const auto it = std::find(InvisibleSessions.begin(), InvisibleSessions.end(), session);
            it != InvisibleSessions.end() && !session->Invisible()) {
            InvisibleSessions.erase(it);
            NewlyAddedSessions.push_back(session);
        }
        NewlyChangedSessions.push_back(session);
        keptCount(at, session);
        UpdateTimingStatus(session);
        if (SessionBox) {
            if (!HideMe())
                UpdateOurRowNumber();
            Update(false);
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}

void RowSubtotal::ReceiveBCDelete(const QVariant& value) {
    const HeardChange heard;
    try {
        const auto session = value.value<std::shared_ptr<::Session>>();
        if (!session) {
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBCDelete received a non session broadcast"), 3);
            return;
        }
        const size_t at = Sessions.indexOf(session->GetUID());
        if (at == Sessions.kNone) {
            Debug::Warning(QStringLiteral("RowSubtotal.ReceiveBCDelete Don't have session to delete"), 3);
            return;
        }
        const auto self = shared_from_this();
        removeSessionAt(session, at);
        UpdateOurRow();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.ReceiveBCDelete"), 3, std::current_exception());
    }
}

void RowSubtotal::dropLeavingRows() {
    if (mLeavingRows.isEmpty())
        return;
    std::erase_if(RowDataList, [this](const auto& row) { return mLeavingRows.contains(row.get()); });
    mLeavingRows.clear();
    mRowKeys.clear();
}

void RowSubtotal::settleSessionRows() {
    if (mJoiningRows.empty()) {
        dropLeavingRows();
        return;
    }
    const size_t count = liveSessionRowCount();
    std::vector<std::shared_ptr<RowData>> rows;
    SessionBox_o* list = SessionBox;
    const int line = list && !mKilled ? (HideMe() ? int(TheRow) : list->RowOf(this)) : -1;
    if (list && !mKilled && (line >= 0 || HideMe())) {
        // Each line must be one of the row's own session rows: the index
        // holds every one of them, and none that left.
        rows.reserve(count);
        list->Model()->forEachTag(line + 1, line + int(count), [&](int, RowParent* tag) {
            auto* row = dynamic_cast<RowData*>(tag);
            if (!row || !row->Session || RowDataOf.value(row->Session.get()) != row)
                return false;
            rows.push_back(std::static_pointer_cast<RowData>(row->shared_from_this()));
            return true;
        });
        if (mJoiningReversed)
            std::reverse(rows.begin(), rows.end());
    }
    if (rows.size() != count) {
        // The lines are gone (the row left the list): the rows that joined
        // follow the others in the order they came.
        dropLeavingRows();
        rows = std::move(RowDataList);
        for (const auto& row : mJoiningRows)
            if (mJoiningSet.contains(row.get()))
                rows.push_back(row);
    }
    RowDataList = std::move(rows);
    mRowKeys.clear();
    mLeavingRows.clear();
    mJoiningRows.clear();
    mJoiningSet.clear();
}

const std::vector<std::shared_ptr<RowData>>& RowSubtotal::SessionRows() {
    settleSessionRows();
    return RowDataList;
}

void RowSubtotal::RemoveSession(const std::shared_ptr<::Session>& session) {
    try {
        if (!session)
            throw NilObjectException(QStringLiteral("no session"));
        removeSessionAt(session, Sessions.indexOf(session->GetUID()));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.RemoveSession"), 3, std::current_exception());
    }
}

std::shared_ptr<RowData> RowSubtotal::takeSessionRow(const ::Session* session) {
    // The rows that left go before the index is made afresh or the list is
    // searched: neither may meet them.
    if (RowDataOf.isEmpty())
        settleSessionRows();
    if (!RowDataOf.isEmpty() || RowDataList.size() >= kIndexSessionRowsFrom) {
        if (RowDataOf.isEmpty())
            for (const auto& r : RowDataList)
                RowDataOf.insert(r->GetSession().get(), r.get());
        RowData* sessionRow = RowDataOf.take(session);
        if (!sessionRow || sessionRow->GetSession().get() != session)
            return nullptr;
        // A row that joined since RowDataList was read is not in it.
        if (!mJoiningSet.remove(sessionRow))
            mLeavingRows.insert(sessionRow);
        return std::static_pointer_cast<RowData>(sessionRow->shared_from_this());
    }
    const auto it = std::find_if(RowDataList.begin(), RowDataList.end(),
                                 [session](const auto& r) { return r->GetSession().get() == session; });
    if (it == RowDataList.end())
        return nullptr;
    const auto row = *it;
    RowDataList.erase(it);
    mRowKeys.clear();
    return row;
}

std::shared_ptr<RowData> RowSubtotal::adoptSessionRow(const std::shared_ptr<::Session>& session, size_t count) {
    SessionBox_o* list = SessionBox;
    if (!list || HideMe() || !session->MyBroadcaster)
        return nullptr;
    // The session's row and the group it stands in listen to the session,
    // with the rows above them: a handful of listeners.
    std::shared_ptr<RowData> row;
    RowSubtotal* old = nullptr;
    for (const auto& listener : session->MyBroadcaster->Members()) {
        auto* tag = dynamic_cast<RowParent*>(listener.get());
        if (!tag || tag->Killed() || tag->SessionBox != SessionBox)
            continue;
        const RowKinds::Kind kind = RowKinds::Of(tag);
        if (kind == RowKinds::SessionRow && static_cast<RowData*>(tag)->Session == session)
            row = std::static_pointer_cast<RowData>(tag->shared_from_this());
        else if (kind == RowKinds::Subtotal && tag != this && tag->Level() == mLevel)
            old = static_cast<RowSubtotal*>(tag);
    }
    if (!row || !old)
        return nullptr;
    // The line must stand outside this row's group, with no blank line above
    // it (which would go with it).
    const int line = list->RowOf(row.get());
    if (line < 0 || (line >= TheRow && line <= TheRow + int64_t(count)))
        return nullptr;
    if (RowParent* above = line > 0 ? list->Model()->rowTagPointer(line - 1) : nullptr;
        above && RowKinds::Of(above) == RowKinds::Blank)
        return nullptr;
    const auto taken = old->takeSessionRow(session.get());
    if (taken == row)
        return row;
    // The other group's own idea of the session's row differs: that row goes
    // as it would when the group hears its session leave.
    if (taken)
        taken->RemoveRow();
    return nullptr;
}

void RowSubtotal::removeSessionAt(const std::shared_ptr<::Session>& session, size_t at) {
    try {
        const auto self = shared_from_this();
        session->Unsubscribe(this);
        keptForget(at);
        Sessions.removeAt(at);
        if (const auto row = takeSessionRow(session.get()))
            row->RemoveRow();
        if (session->IsPaused() || session->IsTiming())
            UpdateTimingStatus();
        if (IsEmpty() && mLevel >= 1)
            RemoveRow();
        // Every entry goes: a refresh after a freeze must not file a session
        // that left this row under one of its children.
        const auto drop = [&session](std::vector<std::shared_ptr<::Session>>& list) {
            list.erase(std::remove(list.begin(), list.end(), session), list.end());
        };
        drop(InvisibleSessions);
        drop(NewlyAddedSessions);
        drop(NewlyChangedSessions);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.RemoveSession"), 3, std::current_exception());
    }
}

void RowSubtotal::RemoveRow() {
    SessionBox_o* list = SessionBox;
    // The first group has no blank line above it; the next group's blank
    // line would be left at the top of the list when the first one goes.
    const bool firstGroup = list && mLevel == 1 && list->RowOf(this) == 0;
    // A group that goes takes the blank line above its own line along: after
    // dividers only, that line ended the group before it, and the master
    // row places the blank lines again.
    const std::shared_ptr<RowSubtotal> master =
        list && mLevel == 1 && list->BlankLinesFollowUserDividers ? ParentRow.lock() : nullptr;
    // Children first, over a copy: each tells this row as it goes.
    for (const auto& child : SubTotalsBelowUs.values())
        child->RemoveRow();
    const auto rows = SessionRows();
    for (const auto& row : rows)
        row->RemoveRow();
    RowDataList.clear();
    mRowKeys.clear();
    RowDataOf.clear();
    RowParent::RemoveRow();
    if (firstGroup && list->ListCount() > 0 && std::dynamic_pointer_cast<RowDataEmpty>(list->RowTag(0))) {
        list->RowTag(0)->Kill();
        list->RemoveRow(0);
    }
    if (master && !master->Killed())
        master->placeBlankRows();
}

void RowSubtotal::Update(bool wantRowNumber) {
    try {
        App* app = App::instance();
        if (!app || app->IsQuiting() || mKilled)
            return;
        SessionBox_o* list = SessionBox;
        if (!list) {
            Debug::Msg(QStringLiteral("RowSubtotal.update called but sessionbox not initalized"));
            return;
        }
        if (IsEmpty())
            return;
        if (app->Freeze.load()) {
            UpdateCalledWhileFrozenWantsRowNumberUpdated = wantRowNumber;
            UpdateCalledWhileFrozen = true;
            UpdateMyRowNumberFirst = true;
            app->AddFrozenSubtotal(std::static_pointer_cast<RowSubtotal>(shared_from_this()));
            return;
        }
        UpdateCalledWhileFrozen = false;
        if ((wantRowNumber || UpdateCalledWhileFrozenWantsRowNumberUpdated) && !HideMe())
            UpdateOurRowNumber();
        UpdateCalledWhileFrozenWantsRowNumberUpdated = false;
        UpdateOurRow();
        if (mLevel < int64_t(SubTotalList.size()) - 1) {
            createSubtotals();
        } else {
            // Session rows write their sessions' changes themselves; a
            // session whose key moved it from its place is placed again.
            takeMovedSessionRows();
            NewlyChangedSessions.clear();
            if (mShowDetails)
                ShowDetails();
        }
        if (mLevel == 0)
            placeBlankRows();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.Update"), 3, std::current_exception());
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
        for (const auto& entry : row.Sessions.entries()) {
            const auto& s = entry.second;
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

void RowSubtotal::UpdateOurRow() {
    try {
        if (HideMe() || mKilled)
            return;
        SessionBox_o* list = SessionBox;
        if (!list) {
            Debug::Msg(QStringLiteral("RowSubtotal.updateOurRow called but sessionbox not initalized"));
            return;
        }
        if (heardChanges == 0) {
            writeOurRow(false);
            return;
        }
        // A burst of changes (a command over many sessions, a sync) reaches
        // the row session by session; only the totals after the last are
        // read.
        if (mLineOwed)
            return;
        mLineOwed = true;
        const std::weak_ptr<RowParent> weak = weak_from_this();
        list->Model()->oweWrite([weak] {
            const auto self = std::static_pointer_cast<RowSubtotal>(weak.lock());
            if (!self || !self->mLineOwed)
                return;
            self->mLineOwed = false;
            // Written as the change heard wrote it: with the sums it kept.
            const HeardChange heard;
            self->writeOurRow(true);
        });
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.UpdateOurRow"), 3, std::current_exception());
    }
}

void RowSubtotal::writeOurRow(bool owed) {
    try {
        if (HideMe() || mKilled)
            return;
        SessionBox_o* list = SessionBox;
        if (!list)
            return;
        // The stored number goes stale whenever lines come or go above the
        // row without it hearing (a deletion heard during a freeze, the
        // replays after one): the line is found again before anything is
        // written on it, never another row's line overwritten.
        if (TheRow < 0 || TheRow > list->ListCount() - 1 || list->Model()->rowTagPointer(int(TheRow)) != this) {
            const int found = list->RowOf(this);
            if (found < 0) {
                // A line owed may have gone with the rest of the list since.
                if (!owed)
                    Debug::Msg(QStringLiteral("RowSubtotal.UpdateOurRow row was not in sessionbox. Ignoring update."));
                return;
            }
            TheRow = found;
        }
        const int row = int(TheRow);
        const ::ColumnList& c = *ColumnList;
        App* app = App::instance();
        const bool leveled = mLevel >= 0 && size_t(mLevel) < SubTotalList.size();
        if (leveled && SubTotalList[size_t(mLevel)] == 1)
            list->InvalidateCell(row, int(c.Budget));
        const auto [t, m] = shownTotals();
        const int mode = durationMode(app->Prefs->ShowDurationAs.load());
        const QString durationText = mode >= 0 ? RowData::DurationText(t, mode) : QString();
        const QString moneyText = RowData::MoneyText(m);
        // Only after a change heard: any other refresh may follow changes
        // the row did not see. A row keyed by its topmost session shows
        // that session's names, which change without its totals.
        if (heardChanges > 0 && leveled && SubTotalList[size_t(mLevel)] != 11 && mWritten &&
            mWritten->time == t && mWritten->duration.isNull() == durationText.isNull() &&
            mWritten->duration == durationText && mWritten->money == moneyText && mWritten->name == Name)
            return;
        mWritten.reset();
        const ListboxModel::LineWrites writes(*list->Model(), row);  // the view hears of the line once
        // Room for the duration, money and name texts and for the duration's
        // tag and the tick column's type, taken at once.
        list->ReserveCells(row, 3, 2);
        list->SetRowTag(row, shared_from_this());
        list->SetCell(row, int(c.StartEndTime), QString());
        if (mode >= 0)
            list->SetCell(row, int(c.Duration), durationText);
        list->SetCellTag(row, int(c.Duration), QVariant::fromValue<qint64>(t));
        list->SetCell(row, int(c.Money), moneyText);
        const QString indent = RowData::Indent(std::max<int64_t>(0, mLevel - 1));
        const int kind = GetSubtotalKind();
        if (kind == 11) {
            const auto s = GetTopmostSession();
            list->SetCell(row, int(c.Project), indent + projectOf(s)->Name());
            list->SetCell(row, int(c.Category), s->TheCategory()->Name());
        } else {
            list->SetCell(row, int(c.Project), indent + Name);
            list->SetCell(row, int(c.Category), QString());
        }
        list->SetCell(row, int(c.Comment), QString());
        list->SetCell(row, int(c.Who), QString());
        list->SetCellType(row, int(c.Ticked), ListboxModel::kTypePlain);
        mWritten = Written{t, durationText, moneyText, Name};
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.UpdateOurRow"), 3, std::current_exception());
    }
}

void RowSubtotal::SubRowWasRemoved(const std::shared_ptr<RowParent>& row) {
    try {
        // Cast in place: a session row that goes takes no counts here.
        if (const auto* sub = dynamic_cast<const RowSubtotal*>(row.get())) {
            const QString key = FoldKey(sub->Name);
            if (SubTotalsBelowUs.value(key).get() == sub)
                SubTotalsBelowUs.remove(key);
            if (mLevel == 0)
                mTopRowsChanged = true;
        } else if (!dynamic_cast<const RowData*>(row.get())) {
            Debug::Warning(QStringLiteral("RowSubtotal.SubRowWasRemoved wrong data type"), 3);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.SubRowWasRemoved"), 3, std::current_exception());
    }
}

void RowSubtotal::Kill() {
    try {
        if (mKilled || DontKill)
            return;
        for (const auto& [uid, s] : Sessions.entries())
            if (s)
                s->Unsubscribe(this);
        for (const auto& child : SubTotalsBelowUs.values())
            child->Kill();
        NewlyAddedSessions.clear();
        NewlyChangedSessions.clear();
        Sessions.clear();
        mKept.reset();
        SubTotalsBelowUs.clear();
        ParentRow.reset();
        SessionBox = nullptr;
        mKilled = true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.Kill"), 4, std::current_exception());
    }
}

/*
 * Decides which group a session falls into and what that group is called, and fills, tests and
 * tears down the rows standing for such groups. A new row takes its label, Key and sort texts from
 * the first session it is given. The kind at SubTotalList[mLevel] steers naming and keys, and a
 * level offset of 1 asks the same on behalf of a child row. Membership compares a fresh
 * GroupingKey with the stored Key and climbs ParentRow to the master row, where the list decides.
 * Timing flags climb the same way, while Kill runs downwards.
 */
#include "ui/sessionlist/RowSubtotal.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowSubtotalParts.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QHash>

#include <cmath>

using namespace RowSubtotalParts;

namespace {

// Pads with zeros so that menu orders compare as text: 42 becomes "000042" and sorts before
// "000100". A number of more than six digits is not cut, so "1000000" would sort before "999999";
// menuOrderForSorting supplies the number itself for that case.
QString sixDigits(int64_t n) {
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Later dates give smaller numbers; twelve digits keep text order numeric.
QString dateSortNumber(double largeDate, const Date& date) {
    // With a largeDate of 6185289600, a TotalSeconds of 6185116800 leaves 172800, written
    // "000000172800"; one day later leaves "000000086400", which sorts ahead. The cast drops
    // fractions of a second.
    const auto n = int64_t(largeDate - date.TotalSeconds());
    return QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The date's own calendar day (its wall clock), as the key of a date row.
QString dayKey(const Date& date) {
    // The fixed widths matter to GroupingKey, which cuts this text by position: from "2024-03-07"
    // the first 7 characters are the month and the first 4 the year.
    return QStringLiteral("%1-%2-%3")
        .arg(date.Year(), 4, 10, QLatin1Char('0'))
        .arg(date.Month(), 2, 10, QLatin1Char('0'))
        .arg(date.Day(), 2, 10, QLatin1Char('0'));
}

// Empty for the current year, else a space and the year, as in " 2019". The answer depends on
// today's date, so it belongs in labels and never in a grouping key.
QString yearSuffix(const Date& date) {
    return date.Year() == Date::now().Year() ? QString() : QStringLiteral(" ") + QString::number(date.Year());
}

}  // namespace

// Filling is a second step because shared_from_this works only once a shared_ptr owns the row.
// Constructor logs ordinary failures instead of passing them on, so the caller can receive a row
// that is unnamed or empty.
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

// Hands out a reference to the session's own field, so looking through Sessions copies no text.
// The session is not tested for null, so a null one must never be filed.
const QString& RowSubtotal::HeldUID::operator()(const std::shared_ptr<::Session>& session) const {
    return session->UID;
}

QString RowSubtotal::FoldKey(const QString& key) {
    // Folding makes a new text each time; the rows fold the same few names
    // (a project's, a day's) for every session that changes, so the folded
    // forms are kept. A name folds to the same text whatever happens later,
    // so nothing kept goes stale; the table is emptied when it grows big.
    constexpr qsizetype kKeptFolds = 1024;
    // One table per thread, so it needs no lock.
    thread_local QHash<QString, QString> folded;
    if (const auto it = folded.constFind(key); it != folded.cend())
        return *it;
    // Emptying comes before the insert, so the table never holds more than 1024 entries. Results
    // leave this function by value, which keeps them good after the table is emptied.
    if (folded.size() >= kKeptFolds)
        folded.clear();
    QString fold = key.toCaseFolded();
    folded.insert(key, fold);
    return fold;
}

// Null when the list has gone, since SessionBox is a QPointer, and also after Kill has cleared it.
// Callers have to test the result.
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
        // Must be set before the sort text is made below: the member starts at 0, and date rows
        // count down from it.
        LargeDateinSecondsForSorting = kLargeDateinSecondsForSorting;
        SessionBox = list;
        ColumnList = columns;
        HideMaster = true;
        if (kinds.empty())
            Debug::Warning(QStringLiteral("RowSubtotal.Constructor subtotal list should always have "
                                          "at least one item (the invisible total)"),
                           3);
        // The kind list, level, parent and list all have to be in place before the row is named.
        // The naming methods read the kind at mLevel, the view through SessionBox, and the
        // parent's kind for a week.
        SubTotalList = kinds;
        mLevel = level;
        ParentRow = parent;
        // Means no line yet. The member's default of 0 would name the first line of the list.
        TheRow = -1;
        if (sessions.empty())
            throw OutOfBoundsException(QStringLiteral("no session to name the row"));
        // The first session names the row even when the loop below leaves it out as invisible.
        Name = GetSessionIdentifierPerSubtotal(sessions.front(), 0, false);
        Key = GroupingKey(sessions.front(), 0);
        NameForSorting = GetSessionIdentifierPerSubtotal(sessions.front(), 0, true);
        MenuOrderForSorting = menuOrderForSorting(sessions.front());
        Sessions.reserve(qsizetype(sessions.size()));
        NewlyAddedSessions.reserve(NewlyAddedSessions.size() + sessions.size());
        for (const auto& s : sessions) {
            if (!s || (skipInvisible && s->Invisible()))
                continue;
            // Forced, because the caller has already grouped these sessions. What can still make
            // it fail is a session that is held already, such as a duplicate in the batch.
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
        // Offset 0 asks about this row and 1 about a child. With kinds {2, 6, 5}, a row at level 1
        // reads 6 (month) for itself and 5 (week) for the rows beneath it.
        const int64_t at = mLevel + levelOffset;
        if (at < 0 || size_t(at) >= SubTotalList.size())
            throw OutOfBoundsException(QStringLiteral("no kind at level %1").arg(at));
        const int kind = SubTotalList[size_t(at)];
        // Answered before the session is looked at, so the total's name needs no session.
        if (kind == 2)
            return QStringLiteral("TOTAL");
        if (!ViewData::IsSubtotalKind(kind)) {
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
            // The menu order leads only while the view sorts subtotals by column 0: order 42 and
            // name "Garden" give "000042Garden". menuOrderForSorting tests the same condition, and
            // the two must change together.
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
            // The sort text uses the session's own date, not the week's first day, so it needs no
            // bounds.
            if (sorting)
                return dateSortNumber(LargeDateinSecondsForSorting, date);
            const auto [low, high] = weekBounds(date, levelOffset);
            // One week is one row, across the year's turn too: the year
            // named is that of the week's first day.
            const Date first = std::max(Utils::GetWeekStartDay(date), low);
            return Utils::WeekofTheYear(date, low, high) + yearSuffix(first);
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
            // Counts down from a fixed number, so a timer changed 100 seconds later gets a number
            // smaller by 100. Both timer kinds sort by this and not by name.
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
            // Sessions whose project has no client share this one label, and GroupingKey gathers
            // them in one group.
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

// Unlike the label, this key stays the same when a record that has a UID is renamed or when the
// date turns. A null session, a level out of range or a failed lookup falls through to the folded
// name at the end.
QString RowSubtotal::GroupingKey(const std::shared_ptr<::Session>& s, int64_t levelOffset) {
    // A record's UID names it whatever its name; one made here before it
    // had a UID is told by its address.
    const auto identity = [](const QString& what, const QString& uid, const void* record) {
        // The word in front keeps kinds of record apart, and "@" with the address in hexadecimal
        // marks a record without a UID. Folding the UID makes its letter case irrelevant.
        return what + (uid.isEmpty() ? QStringLiteral("@%1").arg(quintptr(record), 0, 16) : FoldKey(uid));
    };
    try {
        const int64_t at = mLevel + levelOffset;
        if (s && at >= 0 && size_t(at) < SubTotalList.size()) {
            switch (SubTotalList[size_t(at)]) {
            case 1:
            case 10: {
                const auto project = projectOf(s);
                return identity(QStringLiteral("project "), project->UID(), project.get());
            }
            case 11: {
                const auto project = projectOf(s);
                const auto category = s->TheCategory();
                // Both identities go into the key, so one project under two categories gives two
                // rows: "project p1 category c1" and "project p1 category c2".
                return identity(QStringLiteral("project "), project->UID(), project.get()) +
                       identity(QStringLiteral(" category "), category->UID(), category.get());
            }
            case 3: {
                const auto category = s->TheCategory();
                return identity(QStringLiteral("category "), category->UID(), category.get());
            }
            case 7: {
                const auto member = s->Employee();
                if (!member)
                    break;  // the name key says why
                return identity(QStringLiteral("member "), member->GetUID(), member.get());
            }
            case 12: {
                const auto client = projectOf(s)->Client();
                // Cannot meet the key of a real client, even one named "No client", because those
                // keys start with "client ".
                if (!client)
                    return FoldKey(QStringLiteral("No client"));
                return identity(QStringLiteral("client "), client->UID(), client.get());
            }
            // A date row is its calendar day, week, month or year, not its
            // label: "Today" names another day after midnight, and the
            // labels of one week differ on either side of the year's turn.
            case 4:
                return QStringLiteral("day ") + dayKey(s->TheDate());
            case 5: {
                const Date date = s->TheDate();
                const auto [low, high] = weekBounds(date, levelOffset);
                // Both ends are in the key, so a week cut by a month becomes two groups. In the
                // week from Monday 27 January 2025 under month rows, 31 January gives a key
                // starting at 2025-01-27 and 1 February one starting at 2025-02-01.
                const Date first = std::max(Utils::GetWeekStartDay(date), low);
                const Date last = std::min(Utils::GetWeekEndDay(date), high);
                return QStringLiteral("week ") + dayKey(first) + QStringLiteral(" to ") + dayKey(last);
            }
            case 6:
                return QStringLiteral("month ") + dayKey(s->TheDate()).left(7);
            case 8:
                return QStringLiteral("year ") + dayKey(s->TheDate()).left(4);
            default:
                break;
            }
        }
    } catch (...) {
        // The name key meets the same failure and logs it.
        rethrowIfEnding(std::current_exception());
    }
    // Reached by what the switch could not answer. The naming method repeats the lookup, and it is
    // the one that logs the cause.
    return FoldKey(GetSessionIdentifierPerSubtotal(s, levelOffset, false));
}

// Starts from the view's dates; a missing view or a missing bound counts as open, from the zero
// date to the high date.
std::pair<Date, Date> RowSubtotal::weekBounds(const Date& date, int64_t levelOffset) {
    ViewData* view = CurrentView();
    Date low = view && view->LowDate ? *view->LowDate : Utils::GetZeroDate();
    Date high = view && view->HighDate ? *view->HighDate : Utils::GetHighDate();
    // Directly under a month row a week is cut at the month's ends.
    int above = 0;
    // At offset 1 the week belongs to a child, so this row is the one above it; at offset 0 it is
    // the parent. Both routes must give the same bounds, or a session filed by its parent would
    // fail the child's own membership test. Without a parent the kind stays 0 and nothing is cut.
    if (levelOffset == 1)
        above = GetSubtotalKind();
    else if (auto parent = ParentRow.lock())
        above = parent->GetSubtotalKind();
    if (above == 6)
        clampToMonth(date, low, high);
    return {low, high};
}

// Only ever narrows. For a date in March and a view from 10 March to 20 April, low stays at 10
// March and high moves back to the end of March.
void RowSubtotalParts::clampToMonth(const Date& date, Date& low, Date& high) {
    const Date monthStart = Utils::GetMonthStartDay(date);
    const Date monthEnd = Utils::GetMonthEndDate(date);
    if (monthStart > low)
        low = monthStart;
    if (monthEnd < high)
        high = monthEnd;
}

// Gives a number just where the sort text leads with a menu order: for categories in any view, for
// projects only under subtotal column 0. Nullopt means the text alone sorts the row.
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

// Answers with a record for project, category, member and client rows, with the topmost session
// for timer rows, and with a fixed word for the total and for dates. That word names the kind of
// period, not which one.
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
            // A session without a project gives a valid QVariant holding a null pointer, so
            // testing the variant alone is not enough. The client case returns an invalid variant
            // instead.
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

// Looks up by UID and not by object, so another Session object with the same UID counts as held.
// Null is never held.
bool RowSubtotal::HaveSession(const std::shared_ptr<::Session>& session) const {
    return session && Sessions.contains(session->GetUID());
}

bool RowSubtotal::IsSessionValidInThisRow(const std::shared_ptr<::Session>& session) {
    try {
        if (mKilled)
            return false;
        // The key is made afresh on each call, so a session whose project or date has changed
        // stops matching although the row still holds it.
        return GroupingKey(session, 0) == Key;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.IsSessionValidInThisRow"), 3, std::current_exception());
        return false;
    }
}

// Climbs one level per call: a week row under a month tests its week, then the month tests itself,
// then the master row asks the list. One refusal or one killed row on the way settles it as false.
bool RowSubtotal::IsSessionValid(const std::shared_ptr<::Session>& session) {
    try {
        if (mLevel != 0) {
            if (!IsSessionValidInThisRow(session))
                return false;
            auto parent = ParentRow.lock();
            // Kill also drops the parent, but a killed row was already refused above, so a missing
            // parent here is a real error.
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

void RowSubtotal::SetChildStatus(bool timingOrPaused) {
    // A row that reports it went idle speaks only for itself: another row
    // beneath may still hold a running or paused timer, and while one does
    // this row must not draw the timer's button as if it were the lowest.
    bool below = timingOrPaused;
    for (const auto& child : SubTotalsBelowUs.values()) {
        if (below)
            break;
        below = child && !child->Killed() && (child->isTiming() || child->isPaused() || child->ChildIsTimingOrPaused);
    }
    // Stored before the parent is told, because the parent reads this flag. If one child goes idle
    // while its sibling is paused, this row keeps true and passes false upwards; the parent then
    // scans its children, finds this flag set and stays true as well.
    ChildIsTimingOrPaused = below;
    if (auto parent = ParentRow.lock())
        parent->SetChildStatus(timingOrPaused);
}

int64_t RowSubtotal::GetIndent(int64_t column) const {
    if (!ColumnList)
        throw NilObjectException(QStringLiteral("no column list"));
    // Only the Project column is indented, by 25 per level, so a row at level 2 starts at 50.
    return column == ColumnList->Project ? mLevel * 25 : 0;
}

std::shared_ptr<RowSubtotal> RowSubtotal::GetFirstSubtotal() const {
    if (SubTotalsBelowUs.isEmpty())
        return nullptr;
    return SubTotalsBelowUs.entries().front().second;
}

void RowSubtotal::SubRowWasRemoved(const std::shared_ptr<RowParent>& row) {
    try {
        // Cast in place: a session row that goes takes no counts here.
        if (const auto* sub = dynamic_cast<const RowSubtotal*>(row.get())) {
            // Compared by pointer, since another row may by now be filed under the same key;
            // removing by key alone would drop that one.
            if (SubTotalsBelowUs.value(sub->Key).get() == sub)
                SubTotalsBelowUs.remove(sub->Key);
            // The rows directly beneath the master row are the top-level ones, and their going is
            // what makes the blank lines above them due for placing again.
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
        // A second call does nothing. DontKill keeps the row whole: its subscriptions, children
        // and sessions stay as they are.
        if (mKilled || DontKill)
            return;
        // Has to come before Sessions is cleared, since that is where the row learns which
        // sessions to unsubscribe from. Child rows end their own subscriptions in their own Kill.
        for (const auto& s : Sessions.entries())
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
        // Set last, so that a failure part way leaves the row unkilled and a later call runs
        // through the steps again.
        mKilled = true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.Kill"), 4, std::current_exception());
    }
}

// The session list's filter, date bounds and its project, category and
// team-member sets.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <algorithm>
#include <unordered_set>

// ---- the filter ----

bool SessionBox_o::isSessionValid(const std::shared_ptr<Session>& session) {
    // A session has to pass every test in turn, and the first one that fails decides. The search
    // text comes last, so it can only narrow what the sets and bounds admit. An exception that is
    // logged here also counts as a rejection.
    try {
        if (!session) {
            Debug::Warning(QStringLiteral("SessionBox_o.isSessionValid nil session"), 3);
            return false;
        }
        if (session->Deleted())
            return false;
        // A list without a view state reads the view as no search text and
        // no segment, all team members unless a team-member message chose
        // some, and done sessions as its own setting says: it shows what its
        // own sets and bounds admit.
        bool showAllEmployees = !NarrowedByTeamMembers;
        bool showComplete = ShowCompleteWithoutView;
        // Gives the pointer below something to point at when there is no view, so that the search
        // text is never copied for each session.
        static const QString noSearch;
        const QString* searchText = &noSearch;
        int64_t segment = 0;
        if (UIState* state = TheUIState) {
            ModeState* mode = state->GetCurrentState();
            if (!mode)
                throw NilObjectException(QStringLiteral("no current mode state"));
            ViewData* view = mode->ViewData();
            if (!view)
                throw NilObjectException(QStringLiteral("no current view"));
            showAllEmployees = view->ShowAllEmployees();
            showComplete = view->ShowComplete();
            searchText = &view->SearchText;
            segment = mode->SegmentedLabelState();
        }
        if (!showAllEmployees) {
            const auto member = session->Employee();
            if (!member)
                throw NilObjectException(QStringLiteral("a session without a team member"));
            // The set is keyed by UID, which is why EmployeeIDChanged has to move an entry when a
            // UID changes. An empty set rejects every session here.
            if (!Employees.contains(member->GetUID()))
                return false;
        }
        if (!showComplete && session->GetTicked()) {
            // Records that a done session was held back. It is set before the date, category and
            // project tests, so it also counts sessions that one of those would have turned away.
            // Nothing in this method sets it back to false.
            RejectedHiddenSessions = true;
            return false;
        }
        const bool expense = session->IsExpense();
        if (HideSessions && !expense)
            return false;
        if (HideExpenses && expense)
            return false;
        const Date& d = session->TheDate();
        // Both bounds are inclusive: a session exactly on LowDate or HighDate stays in. That is
        // why the setters place the low bound at the start of a day and the high bound at its end.
        if (LowDate && d < *LowDate)
            return false;
        if (HighDate && d > *HighDate)
            return false;
        // The category is read only where a test needs it: most lists show
        // every category, and the reload runs this for every session.
        std::shared_ptr<Category> category;
        if (!CatsHaveAll) {
            category = session->TheCategory();
            if (!CatHave(category))
                return false;
        }
        const QString& search = *searchText;
        const auto project = session->myProject();
        if (!project)
            throw NilObjectException(QStringLiteral("a session without a project"));
        if (project->Deleted())
            return false;
        // Archived projects are left out unless included; one the user
        // chose by itself (archived since) stays in a list of chosen ones.
        if (project->Archived() && !ShowArchived && ShowAllProjects)
            return false;
        // With ShowAllProjects set this is true for any project; otherwise the project itself must
        // be in the list, compared by pointer.
        if (!HaveProject(project))
            return false;
        // The category is still unread when CatsHaveAll skipped the test above. It is fetched now
        // only for segment 4 or a search, the two cases that look at it.
        if ((segment == 4 || !search.isEmpty()) && !category)
            category = session->TheCategory();
        if (search.isEmpty()) {
            // Segment 4 leaves out sessions whose category is archived. This test belongs to the
            // case without search text; with a search, the matches below decide.
            if (segment == 4) {
                if (!category)
                    throw NilObjectException(QStringLiteral("a session without a category"));
                return !category->Archived();
            }
            return true;
        }
        // One match is enough, tried in the order comment, project, category, client, and letter
        // case does not count. A missing category or client simply cannot match.
        if (session->Comment().contains(search, Qt::CaseInsensitive))
            return true;
        if (project->Name().contains(search, Qt::CaseInsensitive))
            return true;
        if (category && category->Name().contains(search, Qt::CaseInsensitive))
            return true;
        if (const auto client = project->Client())
            return client->Name().contains(search, Qt::CaseInsensitive);
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.isSessionValid"), 4, std::current_exception());
        return false;
    }
}

// ---- date bounds ----

void SessionBox_o::SetHighDate(std::optional<Date> date, bool reload) {
    try {
        // The same bound again ends here, without a reload. An empty date goes on, even if there
        // was no bound before, so clearing always reaches the view.
        if (date && HighDate && *date == *HighDate)
            return;
        HighDate = date;
        // A bound whose minute is not 59 is taken as a point within the day and moved to that
        // day's end: 14:30 logs a warning and becomes the value of GetDayEnd. 23:59 goes to the
        // other branch and keeps its clock time.
        if (date && HighDate->Minute() != 59) {
            Debug::Warning(QStringLiteral("End dates should end in 23:59.59"), 3);
            HighDate = Utils::GetDayEnd(*HighDate);
        } else if (date) {
            // The bound's wall clock at the offset of its own day.
            HighDate = Utils::OnClockOf(*date, *date);
        }
        // Without a UI state only the list's own bound changes: there is no view to tell, and the
        // method returns before the reload even when reload is true.
        if (!TheUIState)
            return;
        ViewData* view = CurrentView();
        if (!view)
            throw NilObjectException(QStringLiteral("no current view"));
        // The view receives the adjusted bound, not the caller's date, so that both hold the same
        // value.
        view->SetHighDate(HighDate);
        if (reload)
            UpdateSessions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetHighDate"), 3, std::current_exception());
    }
}

void SessionBox_o::SetLowDate(std::optional<Date> date, bool reload) {
    try {
        if (date && LowDate && *date == *LowDate)
            return;
        LowDate = date;
        // An empty date does not leave the low bound empty, as it does the high one: it becomes
        // the zero date, because LowDate is read without a check just below.
        if (!date)
            LowDate = Utils::GetZeroDate();
        // Mirrors SetHighDate for the start of the day: 14:30 logs a warning and moves to
        // GetDayStart, while a time on minute 0 keeps its clock time.
        if (LowDate->Minute() != 0) {
            Debug::Warning(QStringLiteral("Start dates should start with 00:00:00"), 2);
            LowDate = Utils::GetDayStart(*LowDate);
        } else if (date) {
            LowDate = Utils::OnClockOf(*date, *date);
        }
        if (!TheUIState)
            return;
        ViewData* view = CurrentView();
        if (!view)
            throw NilObjectException(QStringLiteral("no current view"));
        view->SetLowDate(LowDate);
        if (reload)
            UpdateSessions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetLowDate"), 3, std::current_exception());
    }
}

std::optional<Date> SessionBox_o::GetHighDate(bool tickedCount) {
    try {
        // The bound comes either from the sessions held or from the stored setting. The stored one
        // may be empty, which means that there is no upper limit.
        if (highDateFromSessions())
            return GetSessionHighDate(tickedCount);
        return HighDate;
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, context(QStringLiteral("GetHighDate")));
    }
}

std::optional<Date> SessionBox_o::GetLowDate(bool tickedCount) {
    try {
        if (lowDateFromSessions())
            return GetSessionLowDate(tickedCount);
        return LowDate;
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, context(QStringLiteral("GetLowDate")));
    }
}

std::pair<std::optional<Date>, std::optional<Date>> SessionBox_o::GetDateRange(bool tickedCount) {
    // When both ends come from the sessions, one walk below finds them together. If either end is
    // a stored bound, each getter decides for itself.
    if (!lowDateFromSessions() || !highDateFromSessions())
        return {GetLowDate(tickedCount), GetHighDate(tickedCount)};
    try {
        Date low, high;
        sessionBounds(tickedCount, &low, &high);
        return {low, high};
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetDateRange"), 3, std::current_exception());
        return {};
    }
}

// Walks the held sessions once for the earliest and latest date. Either pointer may be null, and
// that end is then not worked out. A single session tomorrow gives now as the low end and tomorrow
// as the high end.
void SessionBox_o::sessionBounds(bool tickedCount, Date* low, Date* high) {
    ::SafetyLock::Hold hold(SafetyLock);
    // Sessions in the future leave the earliest at now; with no session the
    // latest is now as well.
    const Date now = Date::now();
    Date earliest = now;
    Date latest = now;
    // The year 1940 marks that no session has been met yet. If the year is still 1940 after the
    // walk, the high end is given as now.
    latest.SetYear(1940);
    // The sessions lie scattered in memory: the processor is asked for the
    // ones a few places ahead while one is read.
    constexpr size_t kAhead = 8;
    const auto first = mySessions.begin();
    const size_t count = size_t(mySessions.end() - first);
    for (size_t i = 0; i < count; ++i) {
        // Keeps the look-ahead inside the list: with 20 sessions, i = 11 asks for number 19 and
        // from i = 12 on nothing is asked for. The prefetch is only a hint and does not affect the
        // result.
        if (i + kAhead < count)
            if (const Session* ahead = first[ptrdiff_t(i + kAhead)].get()) {
                __builtin_prefetch(&ahead->TheDate());
                __builtin_prefetch(ahead);
            }
        const Session* s = first[ptrdiff_t(i)].get();
        // Invisible sessions never count, and done ones count only when tickedCount is true.
        if (!s || s->Invisible() || (!tickedCount && s->GetTicked()))
            continue;
        const Date& date = s->TheDate();
        if (low && date < earliest)
            earliest = date;
        if (high && date > latest)
            latest = date;
    }
    if (low)
        *low = earliest;
    if (high)
        *high = latest.Year() == 1940 ? now : latest;
}

// Without a matching session the answer is now, not an empty value; empty means that the walk
// failed and was logged.
std::optional<Date> SessionBox_o::GetSessionLowDate(bool tickedCount) {
    try {
        Date low;
        sessionBounds(tickedCount, &low, nullptr);
        return low;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetSessionLowDate"), 3, std::current_exception());
        return std::nullopt;
    }
}

std::optional<Date> SessionBox_o::GetSessionHighDate(bool tickedCount) {
    try {
        Date high;
        // The null low pointer leaves the earliest date out of the walk.
        sessionBounds(tickedCount, nullptr, &high);
        return high;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetSessionHighDate"), 3, std::current_exception());
        return std::nullopt;
    }
}

// ---- the project set ----

void SessionBox_o::AddAllProjects() {
    try {
        // Slot 0 is always null and real projects start at index 1. The searches from begin() + 1,
        // the loops from 1 and the counts less one all rely on this, so the list must never be
        // emptied completely.
        myProjects.assign(1, nullptr);
        mySessions.clear();
        App* app = App::instance();
        if (app && app->ProjectKeeper)
            for (const auto& p : app->ProjectKeeper->GetAllProjects(std::nullopt))
                if (p && (!p->Archived() || ShowArchived))
                    myProjects.push_back(p);
        // From here on HaveProject is true for every project, so the filter no longer searches the
        // list. The flag has to be set before the reload, which would otherwise be filtered by the
        // list alone.
        ShowAllProjects = true;
        if (OKToUpdate > 0)
            UpdateSessions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.AddAllProjects"), 3, std::current_exception());
    }
}

void SessionBox_o::RemoveAllProjects(bool reload) {
    try {
        ::SafetyLock::Hold hold(SafetyLock);
        myProjects.assign(1, nullptr);
        // The sessions go at once, even with reload false, so the list holds none until something
        // reloads it.
        mySessions.clear();
        ShowAllProjects = false;
        if (reload)
            UpdateSessions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.RemoveAllProjects"), 3, std::current_exception());
    }
}

void SessionBox_o::ProjectAdd(const std::shared_ptr<Project>& project, bool reload) {
    try {
        // HaveProject is also true while all projects are shown, so adding one then does nothing.
        // A caller who wants a chosen list has to call RemoveAllProjects first.
        if (HaveProject(project))
            return;
        myProjects.push_back(project);
        if (reload)
            UpdateSessions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ProjectAdd"), 3, std::current_exception());
    }
}

void SessionBox_o::RemoveProject(const std::shared_ptr<Project>& project, bool reload) {
    try {
        ::SafetyLock::Hold hold(SafetyLock);
        // Starting at 1 protects the null slot, even when project is null. The loop ends at the
        // first match, so the indexes shifted by the erase are not used again.
        for (size_t i = 1; i < myProjects.size(); ++i) {
            if (myProjects[i] == project) {
                myProjects.erase(myProjects.begin() + ptrdiff_t(i));
                if (reload)
                    UpdateSessions();
                return;
            }
        }
        Debug::Msg(QStringLiteral("Internal error: Couldn't find ") + (project ? project->Name() : QString()) +
                   QStringLiteral(" to remove from the session box"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("SessionBox:RemoveProject"), 3);
    }
}

void SessionBox_o::SetProject(const std::shared_ptr<Project>& project) {
    try {
        // Has to come first: it switches ShowAllProjects off, and with that still on ProjectAdd
        // would return without adding anything.
        RemoveAllProjects(true);
        ProjectAdd(project, true);
        setFocus();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetProject"), 3, std::current_exception());
    }
}

// Replaces the chosen projects in the order given, then takes ShowAllProjects from the current
// view if there is one. Nothing is reloaded here, so the rows stay out of date until the caller
// asks for it.
void SessionBox_o::SetProjects(const std::vector<std::shared_ptr<Project>>& projects) {
    RemoveAllProjects(false);
    myProjects.insert(myProjects.end(), projects.begin(), projects.end());
    ShowAllProjects = false;
    if (TheUIState) {
        ViewData* view = CurrentView();
        if (!view)
            throw NilObjectException(QStringLiteral("no current view"));
        ShowAllProjects = view->ShowAllProjects();
    }
}

bool SessionBox_o::HaveProject(const std::shared_ptr<Project>& project) const {
    if (ShowAllProjects)
        return true;
    // The search skips slot 0, and the last test makes sure that a null project never counts as a
    // member.
    return std::find(myProjects.begin() + 1, myProjects.end(), project) != myProjects.end() && project;
}

// Leaves out the null slot: a list of null, A and B counts 2.
int64_t SessionBox_o::GetTotalProjects() const {
    return int64_t(myProjects.size()) - 1;
}

bool SessionBox_o::FollowProjects(bool reload) {
    ::SafetyLock::Hold hold(SafetyLock);
    // Remembered before the list changes, so that a list that loses all its projects can be told
    // from one that had none.
    const bool held = GetTotalProjects() > 0;
    std::vector<std::shared_ptr<Project>> now{nullptr};
    std::unordered_set<const Project*> met;  // a list of every project holds thousands
    bool changed = false;
    for (size_t i = 1; i < myProjects.size(); ++i) {
        const auto live = LiveRecord::Of(myProjects[i]);
        // A project is dropped when it has no live record, or when its live record is already in
        // the new list. Null, A1, A2, B with A1 and A2 both leading to A, and B to nothing,
        // becomes null, A.
        const bool kept = live && met.insert(live.get()).second;
        if (kept)
            now.push_back(live);
        // A project replaced by another object counts as a change too, because membership is
        // tested by pointer.
        changed = changed || !kept || live != myProjects[i];
    }
    if (changed) {
        myProjects = std::move(now);
        if (reload && OKToUpdate > 0)
            UpdateSessions();
    }
    // False only if the list held projects and has none left; a list that was empty from the start
    // answers true.
    return !held || GetTotalProjects() > 0;
}

std::shared_ptr<Project> SessionBox_o::TargetProject() const {
    return GetTotalProjects() == 1 ? myProjects[1] : nullptr;
}

// ---- the category set ----

void SessionBox_o::CatAdd(const std::shared_ptr<Category>& category, bool reload) {
    // A category already held returns here, before the flag is worked out and before any reload.
    if (std::find(Cats.begin() + 1, Cats.end(), category) != Cats.end())
        return;
    Cats.push_back(category);
    App* app = App::instance();
    // Once as many categories are held as the keeper counts, the flag replaces the search in
    // CatHave. With 5 in the keeper, the fifth one added makes the list 6 long, and 6 - 1 reaches
    // 5.
    if (app && app->CatKeeper && int64_t(Cats.size()) - 1 >= app->CatKeeper->CountCats())
        CatsHaveAll = true;
    if (reload)
        UpdateSessions();
}

bool SessionBox_o::CatHave(const std::shared_ptr<Category>& category) {
    if (CatsHaveAll)
        return true;
    try {
        ::SafetyLock::Hold hold(SafetyLock);
        return std::find(Cats.begin() + 1, Cats.end(), category) != Cats.end();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(context(QStringLiteral("CatHave")), 3);
        return false;
    }
}

void SessionBox_o::CatRemove(const std::shared_ptr<Category>& category, bool reload) {
    try {
        ::SafetyLock::Hold hold(SafetyLock);
        // Cleared before the search, because CatHave would otherwise go on admitting the removed
        // category.
        CatsHaveAll = false;
        for (size_t i = 1; i < Cats.size(); ++i) {
            if (Cats[i] == category) {
                Cats.erase(Cats.begin() + ptrdiff_t(i));
                if (reload)
                    UpdateSessions();
                return;
            }
        }
        Debug::Warning(QStringLiteral("Internal error: Couldn't find ") + (category ? category->Name() : QString()) +
                           QStringLiteral(" to remove from the session box"),
                       3);
        // Reached only when the category was not in the list. The list is reloaded whatever reload
        // says, as CatsHaveAll may just have changed.
        UpdateSessions();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, context(QStringLiteral("CatRemove")));
    }
}

void SessionBox_o::CatRemoveAll(bool reload) {
    try {
        ::SafetyLock::Hold hold(SafetyLock);
        CatsHaveAll = false;
        // Keeps the null slot at index 0 that the category searches step over, as in the project
        // list.
        Cats.assign(1, nullptr);
        if (reload)
            UpdateSessions();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, context(QStringLiteral("CatRemoveAll")));
    }
}

void SessionBox_o::SetCategories(const std::vector<std::shared_ptr<Category>>& categories) {
    // Also clears CatsHaveAll, which CatAdd sets again if the new categories reach the keeper's
    // count. No reload follows.
    CatRemoveAll(false);
    for (const auto& c : categories)
        CatAdd(c, false);
}

int64_t SessionBox_o::GetTotalCats() {
    ::SafetyLock::Hold hold(SafetyLock);
    return int64_t(Cats.size()) - 1;
}

// ---- the team-member set ----

void SessionBox_o::EmployeeAdd(const std::shared_ptr<cEmployee>& member, bool reload, bool clearFirst) {
    try {
        if (!member) {
            Debug::Warning(QStringLiteral("SessionBox.Employee add given a nil employee!"), 4);
            return;
        }
        // Clears only after the null check, so a null member leaves the set as it was.
        if (clearFirst)
            Employees.clear();
        Employees.insert(member->GetUID(), member);
        if (reload)
            UpdateSessions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.EmployeeAdd"), 4, std::current_exception());
    }
}

void SessionBox_o::EmployeeRemoveAll(bool reload) {
    try {
        Employees.clear();
        if (reload)
            UpdateSessions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.EmployeeRemoveAll"), 3, std::current_exception());
    }
}

// Empties the set once and then adds with clearFirst false; with true, each member would wipe out
// the one before. Null members are skipped with a warning by EmployeeAdd, and nothing is reloaded.
void SessionBox_o::SetEmployees(const std::vector<std::shared_ptr<cEmployee>>& members) {
    EmployeeRemoveAll(false);
    for (const auto& m : members)
        EmployeeAdd(m, false, false);
}

void SessionBox_o::EmployeeIDChanged(const QString& oldUID, const QString& newUID) {
    if (!Employees.contains(oldUID)) {
        Debug::Warning(QStringLiteral("SessionBox_o.EmployeeIDChanged oldID not found ") + oldUID, 3);
        return;
    }
    // The entry moves to the new key because the filter looks members up by their current UID;
    // under the old key their sessions would be rejected.
    const auto member = Employees.take(oldUID);
    Employees.insert(newUID, member);
}

int64_t SessionBox_o::GetTotalEmployees() {
    try {
        if (TheUIState) {
            ViewData* view = CurrentView();
            if (!view)
                throw NilObjectException(QStringLiteral("no current view"));
            // When the view shows all team members the store's count is the answer, since the
            // filter then ignores this set. Otherwise, and without a UI state, the set's own size
            // counts.
            if (view->ShowAllEmployees()) {
                App* app = App::instance();
                if (!app || !app->EmployeeKeeper)
                    throw NilObjectException(QStringLiteral("no team-member store"));
                return app->EmployeeKeeper->GetNumberOfEmployees();
            }
        }
        return Employees.size();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetTotalEmployees"), 3, std::current_exception());
        // A logged failure answers 1, not 0.
        return 1;
    }
}

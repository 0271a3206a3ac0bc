#include "ui/controls/ViewData.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PointerSet.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"

#include <algorithm>
#include <cstdint>

namespace {

App* app() {
    return App::instance();
}

// The preferences the filters-active rule compares with; their defaults
// when the program has none.
bool prefShowAllEmployees() {
    App* a = app();
    return a && a->Prefs ? a->Prefs->ShowAllEmployeesInProjectWindow.load() : true;
}
bool prefHideInvoiced() {
    App* a = app();
    return a && a->Prefs ? a->Prefs->ProjectWinHideInvoicedSessions.load() : false;
}

template <class T>
PointerSet<T> pointerSet(const std::vector<std::shared_ptr<T>>& list, size_t room = 0) {
    PointerSet<T> set(std::max(list.size(), room));
    for (const auto& r : list)
        set.insert(r.get());
    return set;
}

// Follows held records to the live ones (LiveRecord::FollowAll); true when
// one of them had gone (merged, deleted, given another UID): the sessions
// the filter takes are then others than the session list last loaded.
template <class List>
bool followGone(List& held) {
    if (std::all_of(held.begin(), held.end(), [](const auto& r) { return !r || LiveRecord::Of(r) == r; }))
        return false;
    LiveRecord::FollowAll(held);
    return true;
}

void logCaught(const char* context, int level) {
    const std::exception_ptr e = std::current_exception();
    rethrowIfEnding(e);
    Debug::WarningFor(QString::fromLatin1(context), level, e);
}

}  // namespace

// ---------------------------------------------------------------- record

QString ViewData::DefaultName(int64_t segment) {
    switch (segment) {
    case 1:
        return QStringLiteral("TIMESHEET");
    case 2:
        return QStringLiteral("CLIENTS");
    case 3:
        return QStringLiteral("PROJECTS");
    case 4:
        return QStringLiteral("CATEGORIES");
    case 5:
        return QStringLiteral("REPORTS");
    case 7:
    case 8:
    case 22:
        return QStringLiteral("Back");
    default:
        return QString();
    }
}

ViewData::ViewData(ModeState* owner, int64_t segment) {
    MyModeState = owner;
    SegmentNumber = segment;
    ShowZeroDurationSubtotals = true;
    ShowAll();
    SetEmployeesAndShowCompleteToMatchPreferences();
    SetShowArchived(false);
    ShowFilters = false;
    mFiltersAreActive = false;
    SetLowDate(std::nullopt);
    SetHighDate(std::nullopt);
    mDateRangeString.clear();
    SortColumnDetails = -1;
    DisplayName = DefaultName(segment);

    switch (segment) {
    case 1:
        SetDateByString(QStringLiteral("Recent"));
        ShowSubtotals = true;
        mShowDetails = true;
        SetSubtotal(true, QStringLiteral("day"));
        mDateRangeString = QStringLiteral("Recent");
        break;
    case 2:
        ShowSubtotals = true;
        mShowDetails = false;
        SetSubtotal(true, QStringLiteral("client"));
        break;
    case 3:
        ShowSubtotals = true;
        mShowDetails = false;
        SetSubtotal(true, QStringLiteral("project"));
        break;
    case 4:
        ShowSubtotals = true;
        mShowDetails = false;
        SetSubtotal(true, QStringLiteral("category"));
        break;
    case 5:
        ShowSubtotals = true;
        mShowDetails = false;
        SetSubtotal(true, QStringLiteral("month"));
        SetSubtotal(true, QStringLiteral("project"));
        ShowFilters = true;
        break;
    case 7:
        // The drill-down that opens it sets what it shows.
        break;
    case 22:
        ShowSubtotals = true;
        mShowDetails = false;
        break;
    case 8:
        ShowSubtotals = false;
        mShowDetails = true;
        break;
    default:
        ShowSubtotals = false;
        mShowDetails = true;
        Debug::Msg(QStringLiteral("no SegmentedLabelState + ") + QString::number(segment));
        break;
    }
}

int64_t ViewData::ownerSegment() const {
    return MyModeState ? MyModeState->SegmentedLabelState() : 0;
}

bool ViewData::showsOneRow() const {
    const int64_t segment = ownerSegment();
    return segment == 7 || segment == 8 || segment == 22;
}

void ViewData::SetSessionReloadNeeded(bool value) {
    mSessionReloadNeeded = value;
    if (value)
        SessionBoxReloadNeeded = true;
}

void ViewData::SetShowAllCategories(bool value) {
    mShowAllCategories = value;
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetShowAllClients(bool value) {
    // "No Client" is a client choice: beside every client it is none, and
    // left on it would have the client popup tick it, and its next closing
    // narrow the list to the projects without a client.
    if (value)
        mShowNoClient = false;
    if (value == mShowAllClients)
        return;
    mShowAllClients = value;
    SetShowAllProjects(value);
    if (value)
        mClients.clear();
    RefreshProjectsFromClients();
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetShowAllEmployees(bool value) {
    if (value == mShowAllEmployees)
        return;
    mShowAllEmployees = value;
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetShowAllProjects(bool value) {
    if (value == mShowAllProjects)
        return;
    mShowAllProjects = value;
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetShowArchived(bool value) {
    if (value == mShowArchived)
        return;
    mShowArchived = value;
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
    // Projects that follow the chosen clients are derived again, archived
    // ones with them or not. A choice of projects the user made stays that
    // choice: only the archived projects join or leave it, as without a
    // client filter, and a project left unticked is not listed.
    if (!mShowAllClients && (mShowAllProjects || mProjectsFollowClients))
        RefreshProjectsFromClients();
    else
        AddRemoveArchivedProjects(value);
}

void ViewData::SetShowComplete(bool value) {
    mShowComplete = value;
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetShowDetails(bool value) {
    if (value == mShowDetails)
        return;
    mShowDetails = value;
    if (ownerSegment() == 1) {
        ReportSubtotals.clear();
        SetSubtotal(true, QStringLiteral("day"));
        if (!value)
            SetSubtotal(true, QStringLiteral("project"));
    }
}

void ViewData::SetShowExpenses(bool value) {
    mShowExpenses = value;
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetShowNoClient(bool value) {
    mShowNoClient = value;
    // A client filter that keeps neither a client nor "No Client" is no
    // filter: every client shows again, as an empty client choice means.
    if (!value && !mShowAllClients && mClients.empty()) {
        SetShowAllClients(true);
        return;
    }
    RefreshProjectsFromClients();
}

void ViewData::SetShowSessions(bool value) {
    mShowSessions = value;
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
}

void ViewData::ShowAll() {
    // "No Client" is a client choice like the others: showing every client
    // drops it, or the client popup would tick it again and its next closing
    // would narrow the list to the projects without a client.
    mShowNoClient = false;
    SetShowAllClients(true);
    SetShowAllCategories(true);
    SetShowAllProjects(true);
    SetShowAllEmployees(true);
    SetLowDate(std::nullopt);
    SetHighDate(std::nullopt);
    SetSessionReloadNeeded(true);
    SetShowSessions(true);
    SetShowExpenses(true);
    SetShowComplete(true);
    SetShowArchived(false);
    mProjects.clear();
    mCategories.clear();
    mEmployees.clear();
    mClients.clear();
    mFiltersAreActive = false;
}

void ViewData::ResetFilters() {
    SetShowAllCategories(true);
    SetShowAllProjects(true);
    mShowNoClient = false;  // a client choice, as in ShowAll
    SetShowAllClients(true);
    SetShowExpenses(true);
    SetShowSessions(true);
    SetShowArchived(false);
    ShowZeroDurationSubtotals = true;
    mProjects.clear();
    mCategories.clear();
    mClients.clear();
    mEmployees.clear();
    SetEmployeesAndShowCompleteToMatchPreferences();
    switch (ownerSegment()) {
    case 1:
        SetDateByString(QStringLiteral("Recent"));
        break;
    case 2:
    case 3:
    case 4:
        SetDateByString(QStringLiteral("All Dates"));
        break;
    default:
        break;
    }
    mFiltersAreActive = false;
}

void ViewData::SetEmployeesAndShowCompleteToMatchPreferences() {
    if (ownerSegment() == 5) {
        SetShowAllEmployees(true);
        SetShowComplete(true);
        return;
    }
    const bool showAll = prefShowAllEmployees();
    SetShowAllEmployees(showAll);
    SetShowComplete(!prefHideInvoiced());
    if (!showAll) {
        App* a = app();
        if (auto current = a && a->EmployeeKeeper ? a->EmployeeKeeper->GetCurrentEmployee() : nullptr)
            mEmployees.push_back(current);
    }
}

bool ViewData::onlyTheCurrentMember() const {
    App* a = app();
    const auto current = a && a->EmployeeKeeper ? a->EmployeeKeeper->GetCurrentEmployee() : nullptr;
    if (!current)
        return mEmployees.empty();
    return !mEmployees.empty() &&
           std::all_of(mEmployees.begin(), mEmployees.end(), [&](const auto& m) { return m == current; });
}

void ViewData::SetFiltersAreActiveAsNeeded() {
    mFiltersAreActive = true;
    if (!(mShowAllProjects && mShowAllCategories && mShowAllClients && mShowExpenses && mShowSessions &&
          !mShowArchived))
        return;
    if (!ShowZeroDurationSubtotals)
        return;
    const int64_t segment = ownerSegment();
    if (segment != 5) {
        if (mShowAllEmployees != prefShowAllEmployees() || mShowComplete != !prefHideInvoiced())
            return;
        // Showing one's own hours is the unfiltered state only while they
        // are the ones chosen: another member's hours, or more than one's
        // own, are a filter the segment bar must offer to clear.
        if (!mShowAllEmployees && !onlyTheCurrentMember())
            return;
    }
    switch (segment) {
    case 1:
        if (LowDate != std::optional<Date>(Utils::GetRecentLowDate()) ||
            HighDate != std::optional<Date>(Utils::GetRecentHighDate()))
            return;
        break;
    case 2:
    case 3:
    case 4:
        if (LowDate || HighDate)
            return;
        break;
    case 5:
        if (!mShowAllEmployees || !mShowComplete)
            return;
        break;
    default:
        break;
    }
    mFiltersAreActive = false;
}

void ViewData::SetSearchText(const QString& text) {
    SearchText = text;
    SetSessionReloadNeeded(true);
}

void ViewData::SetSegment(int64_t, int64_t) {
    SetSessionReloadNeeded(true);
}

// ---------------------------------------------------------------- subtotals and sort

void ViewData::SetSubtotal(bool on, const QString& key) {
    try {
        static const struct {
            const char* key;
            int64_t code;
        } kinds[] = {{"month", 6}, {"week", 5}, {"year", 8}, {"day", 4}, {"sessions", -1}, {"expenses", -2},
                     {"project", 1}, {"client", 12}, {"category", 3}, {"employee", 7}, {"details", -3}};
        for (const auto& k : kinds) {
            if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) != 0)
                continue;
            switch (k.code) {
            case -1:
                SetShowSessions(on);
                return;
            case -2:
                SetShowExpenses(on);
                return;
            case -3:
                SetShowDetails(on);
                return;
            default:
                break;
            }
            if (on) {
                ReportSubtotals.push_back(k.code);
            } else {
                const auto it = std::find(ReportSubtotals.begin(), ReportSubtotals.end(), k.code);
                if (it != ReportSubtotals.end())
                    ReportSubtotals.erase(it);
            }
            return;
        }
        Debug::Warning(QStringLiteral("Sessionbox.setsubtotal given ") + key, 3);
    } catch (...) {
        logCaught("ViewData.SetSubtotal", 3);
    }
}

void ViewData::SetSubtotalKind(int64_t code) {
    if (code == mSubtotalKind)
        return;
    mSubtotalKind = code;
    ReportSubtotals.clear();
    auto add = [this](const char* key, bool details) {
        SetSubtotal(true, QString::fromLatin1(key));
        mShowDetails = details;
        ShowSubtotals = true;
    };
    switch (code) {
    case 1:
    case 10:
    case 11:
        add("project", true);
        break;
    case 3:
        add("category", true);
        break;
    case 4:
        add("day", true);
        break;
    case 5:
        add("week", true);
        break;
    case 6:
        add("Month", true);
        break;
    case 7:
        add("employee", true);
        break;
    case 12:
        add("Project", false);
        break;
    default:
        break;
    }
    SetSessionReloadNeeded(true);
}

void ViewData::ClickColumn(int64_t column) {
    constexpr int64_t kProject = 4, kBudget = 6, kDuration = 7, kMoney = 9;
    const int64_t first = ReportSubtotals.empty() ? 0 : ReportSubtotals.front();
    // The three-click cycle of a list the user has put in an order of their
    // own: by the column, by the column reversed, back to the user's order.
    auto userSortedCycle = [&] {
        if (SortColumnSubtotals == 0) {
            SortColumnSubtotals = column;
            ReverseSortSubtotals = false;
        } else if (!ReverseSortSubtotals) {
            SortColumnSubtotals = column;
            ReverseSortSubtotals = true;
        } else {
            SortColumnSubtotals = 0;
            ReverseSortSubtotals = false;
        }
    };
    App* a = app();
    if (column != kProject) {
        if (column == kBudget) {
            SortColumnSubtotals = column;
            SortColumnDetails = 0;
            ReverseSortSubtotals = !ReverseSortSubtotals;
        } else if (column == kDuration || column == kMoney) {
            SortColumnSubtotals = column;
            SortColumnDetails = column;
            ReverseSortDetails = !ReverseSortDetails;
            ReverseSortSubtotals = !ReverseSortSubtotals;
        } else {
            SortColumnDetails = column;
            ReverseSortDetails = !ReverseSortDetails;
        }
    } else if (first == 1) {
        if (ShowSubtotals) {
            const bool userSorted = a && a->ProjectKeeper && a->ProjectKeeper->ProjectListIsUserSorted;
            if (!userSorted) {
                SortColumnSubtotals = column;
                ReverseSortSubtotals = !ReverseSortSubtotals;
            } else {
                userSortedCycle();
            }
        } else {
            SortColumnDetails = column;
            ReverseSortSubtotals = !ReverseSortSubtotals;
            ReverseSortDetails = !ReverseSortDetails;
        }
    } else if (first == 3) {
        const bool userSorted = a && a->CatKeeper && a->CatKeeper->CatListIsUserSorted;
        if (!userSorted) {
            SortColumnSubtotals = column;
            ReverseSortSubtotals = !ReverseSortSubtotals;
        } else {
            userSortedCycle();
        }
    } else {
        if (ShowSubtotals) {
            SortColumnSubtotals = column;
            SortColumnDetails = 0;
        } else {
            SortColumnDetails = column;
        }
        ReverseSortSubtotals = !ReverseSortSubtotals;
        ReverseSortDetails = !ReverseSortDetails;
    }
    SortNeeded = true;
}

// ---------------------------------------------------------------- record filters

// A choice whose every record has gone since (deleted, not merged) is no
// choice any more: the kind shows everything again, as an empty choice
// means, not an empty list under a face that names no record. A drill-down
// view is the one row's records and no choice of the user's: when they have
// gone it shows none, never every other record's sessions under "BACK".
const ViewData::CategoryList& ViewData::GetCategories() {
    if (!mShowAllCategories && !mCategories.empty()) {
        if (followGone(mCategories))
            SetSessionReloadNeeded(true);
        if (mCategories.empty() && !showsOneRow())
            SetShowAllCategories(true);
    }
    App* a = app();
    if (mShowAllCategories && a && a->CatKeeper)
        mCategories = a->CatKeeper->GetAll(false);
    return mCategories;
}

void ViewData::forgetGoneClients() {
    if (mShowAllClients || mClients.empty())
        return;
    if (followGone(mClients))
        SetSessionReloadNeeded(true);
    // With "No Client" still chosen the filter keeps the projects without a
    // client, which the gone client's projects now are.
    if (mClients.empty() && !mShowNoClient && !showsOneRow())
        SetShowAllClients(true);
}

ViewData::ClientList ViewData::GetClients() {
    forgetGoneClients();
    App* a = app();
    if (mShowAllClients)
        return a && a->ClientKeeper ? a->ClientKeeper->GetAll() : ClientList();
    return mClients;
}

const ViewData::EmployeeList& ViewData::GetEmployees() {
    if (!mShowAllEmployees && !mEmployees.empty()) {
        if (followGone(mEmployees))
            SetSessionReloadNeeded(true);
        if (mEmployees.empty() && !showsOneRow())
            SetShowAllEmployees(true);
    }
    App* a = app();
    if (mShowAllEmployees && a && a->EmployeeKeeper)
        mEmployees = a->EmployeeKeeper->GetAllEmployees();
    return mEmployees;
}

const ViewData::ProjectList& ViewData::GetProjects() {
    // Under a client filter that no project choice narrowed, the projects
    // are the clients' as they are now: one given to a chosen client since
    // the filter was set is shown and counted, one taken away is not.
    if (ProjectsFollowClients())
        RefreshProjectsFromClients();
    return projectsAsHeld();
}

const ViewData::ProjectList& ViewData::projectsAsHeld() {
    App* a = app();
    if (!mShowAllProjects && !mProjects.empty()) {
        if (followGone(mProjects))
            SetSessionReloadNeeded(true);
        // As for the other kinds: a choice of projects that have all gone
        // since is no choice any more. Left empty, the next project the
        // window adds (its current one) would become the filter alone.
        // Projects that follow the chosen clients may end empty: that
        // client has no projects now.
        if (mProjects.empty() && !ProjectsFollowClients() && !showsOneRow()) {
            SetShowAllProjects(true);
            if (!mShowAllClients)
                RefreshProjectsFromClients();
        }
    }
    if (mShowAllProjects && a && a->ProjectKeeper)
        mProjects = a->ProjectKeeper->GetAllProjects();
    return mProjects;
}

void ViewData::SetCategories(const CategoryList& list) {
    mCategories = list;
    SetShowAllCategories(list.empty());
    SetSessionReloadNeeded(true);
    mFiltersAreActive = true;
}

void ViewData::SetClients(const ClientList& list) {
    mClients = list;
    // No client chosen means every client, unless "No Client" is: then the
    // filter keeps the projects without a client, and only those.
    SetShowAllClients(list.empty() && !mShowNoClient);
    RefreshProjectsFromClients();
    SetSessionReloadNeeded(true);
    mFiltersAreActive = true;
}

void ViewData::SetEmployees(const EmployeeList& list) {
    // A copy first: the caller may hand us our own list.
    const EmployeeList given = list;
    mEmployees.clear();
    mEmployees.insert(mEmployees.end(), given.begin(), given.end());
    SetShowAllEmployees(given.empty());
    SetSessionReloadNeeded(true);
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetProjects(const ProjectList& list, bool append, bool keepAsGiven) {
    try {
        SetSessionReloadNeeded(true);
        // A choice whose projects have all gone is no choice to add to.
        if (append && !mShowAllProjects)
            projectsAsHeld();
        if (append && mShowAllProjects)
            return;
        SetShowAllProjects(false);
        mFiltersAreActive = true;
        if (!append) {
            // A list given whole is a project choice of its own; the clients'
            // derivation says again that it follows them.
            mProjectsFollowClients = false;
            mProjects = list;
            if (!keepAsGiven) {
                AddRemoveArchivedProjects(mShowArchived);
                return;
            }
        }
        auto present = pointerSet(mProjects);
        for (const auto& p : list) {
            if (!p) {
                Debug::Warning(QStringLiteral("ViewData.SetProjects nil project"), 3);
                continue;
            }
            if (present.insert(p.get()))
                mProjects.push_back(p);
        }
    } catch (...) {
        logCaught("ViewData.SetProjects", 3);
    }
}

void ViewData::AddProject(const std::shared_ptr<Project>& project) {
    try {
        if (!project) {
            Debug::Warning(QStringLiteral("ViewData.AddProject ni project"), 3);
            return;
        }
        for (const auto& p : mProjects)
            if (p == project)
                return;
        if (!mShowAllClients) {
            const auto client = project->Client();
            if (!client || std::find(mClients.begin(), mClients.end(), client) == mClients.end())
                return;
        }
        SetProjects({project}, true, false);
    } catch (...) {
        logCaught("ViewData.AddProject", 3);
    }
}

void ViewData::AddRemoveArchivedProjects(bool add) {
    try {
        if (!add) {
            std::erase_if(mProjects, [](const std::shared_ptr<Project>& p) { return p && p->Archived(); });
            return;
        }
        App* a = app();
        if (!a || !a->ProjectKeeper)
            return;
        // One set for the whole walk: the per-project add keeps its rules
        // (client filter, show-all) without a search of the list each time.
        const auto archived = a->ProjectKeeper->GetArchivedProjects();
        auto present = pointerSet(mProjects, mProjects.size() + archived.size());
        PointerSet<Client> clients;
        if (!mShowAllClients)
            clients = pointerSet(mClients);
        for (const auto& p : archived) {
            if (!p) {
                Debug::Warning(QStringLiteral("ViewData.AddRemoveArchivedProjects Nil project"), 3);
                continue;
            }
            if (present.contains(p.get()))
                continue;
            // Under a client filter: the archived projects of the chosen
            // clients, and those without a client while "No Client" is
            // chosen, as the clients' own derivation takes them.
            if (!mShowAllClients) {
                const Client* client = p->ClientPointer();
                if (client ? !clients.contains(client) : !mShowNoClient)
                    continue;
            }
            // As AddProject's append: a view showing all projects stays so.
            SetSessionReloadNeeded(true);
            if (mShowAllProjects)
                continue;
            mFiltersAreActive = true;
            present.insert(p.get());
            mProjects.push_back(p);
        }
    } catch (...) {
        logCaught("ViewData.AddRemoveArchivedProjects", 4);
    }
}

void ViewData::RefreshProjectsFromClients() {
    try {
        forgetGoneClients();
        if (mShowAllClients) {
            SetShowAllProjects(true);
            return;
        }
        App* a = app();
        ProjectList derived;
        bool changed = false;
        auto current = pointerSet(mProjects);
        if (a && a->ClientKeeper) {
            // One walk over the project store for the whole filter.
            for (const auto& group : a->ClientKeeper->GetProjectsByClient(mClients, mShowArchived)) {
                for (const auto& p : group) {
                    derived.push_back(p);
                    if (!current.contains(p.get()))
                        changed = true;
                }
            }
            if (mShowNoClient) {
                const auto without = a->ClientKeeper->GetProjectsWithoutAClient();
                derived.insert(derived.end(), without.begin(), without.end());
                // With archived projects included, "No Client" takes the
                // archived ones without a client too, as a chosen client's
                // archived projects join its list.
                if (mShowArchived && a->ProjectKeeper)
                    for (const auto& p : a->ProjectKeeper->GetArchivedProjects())
                        if (p && !p->ClientPointer())
                            derived.push_back(p);
            }
        }
        const ProjectList& now = projectsAsHeld();
        if (!changed) {
            const auto derivedSet = pointerSet(derived);
            const auto nowSet = pointerSet(now);
            for (const auto& p : now)
                if (!derivedSet.contains(p.get())) {
                    changed = true;
                    break;
                }
            if (!changed)
                for (const auto& p : derived)
                    if (!nowSet.contains(p.get())) {
                        changed = true;
                        break;
                    }
        }
        if (changed)
            SetProjects(derived, false, false);
        mProjectsFollowClients = true;
    } catch (...) {
        logCaught("ViewData.RefreshProjectsFromClients", 4);
    }
}

// ---------------------------------------------------------------- date range

void ViewData::SetLowDate(std::optional<Date> value) {
    if (value && *value == Utils::GetZeroDate())
        value.reset();
    if (value == LowDate)
        return;
    if (value && (value->Hour() != 0 || value->Minute() != 0 || value->Second() != 0))
        Debug::Warning(QStringLiteral("Start dates should start with 00:00:00"), 2);
    // Midnight at the offset its own day has, however the bound was made (a
    // day typed, read from a saved view or stepped to the other season).
    if (value)
        value = Utils::GetDayStart(*value);
    LowDate = value;
    SetSessionReloadNeeded(true);
    if (LowDate && HighDate && *LowDate > *HighDate)
        HighDate = Utils::GetDayEnd(*LowDate);
    mDateRangeString.clear();
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetHighDate(std::optional<Date> value) {
    if (value && *value == Utils::GetHighDate())
        value.reset();
    if (value == HighDate)
        return;
    if (value && (value->Hour() != 23 || value->Minute() != 59 || value->Second() != 59))
        Debug::Warning(QStringLiteral("End dates should end in 23:59.59"), 2);
    if (value)
        value = Utils::GetDayEnd(*value);
    HighDate = value;
    SetSessionReloadNeeded(true);
    if (LowDate && HighDate && *HighDate < *LowDate)
        LowDate = Utils::GetDayStart(*HighDate);
    mDateRangeString.clear();
    SetFiltersAreActiveAsNeeded();
}

void ViewData::SetLowDateIfNeeded(const std::optional<Date>& date) {
    try {
        if (!date)
            return;
        if (!LowDate || *date > *LowDate)
            SetLowDate(date);
    } catch (...) {
        logCaught("ViewData.SetLowDateIfNeeded", 3);
    }
}

void ViewData::SetHighDateIfNeeded(const std::optional<Date>& date) {
    try {
        if (!date)
            return;
        if (!HighDate || *date < *HighDate)
            SetHighDate(date);
    } catch (...) {
        logCaught("ViewData.SetHighDateIfNeeded", 3);
    }
}

void ViewData::SetDateByString(const QString& name) {
    // A copy: the bound setters empty DateRangeString, which may be the
    // very text we were handed (NewDay).
    const QString rangeName = name;
    try {
        const Date now = Date::now();
        auto is = [&](const char* name) { return rangeName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        auto range = [this](const std::optional<Date>& low, const std::optional<Date>& high) {
            SetLowDate(low);
            SetHighDate(high);
        };
        if (is("All Dates")) {
            range(std::nullopt, std::nullopt);
        } else if (is("Today")) {
            range(Utils::GetDayStart(now), Utils::GetDayEnd(now));
        } else if (is("Yesterday")) {
            Date d = now;
            Utils::SubtractDays(d, 1);
            range(Utils::GetDayStart(d), Utils::GetDayEnd(d));
        } else if (is("Recent")) {
            range(Utils::GetRecentLowDate(), Utils::GetRecentHighDate());
        } else if (is("This Week")) {
            range(Utils::GetWeekStartDay(now), Utils::GetWeekEndDay(now));
        } else if (is("Last Week")) {
            Date d = now;
            d.SetDay(d.Day() - 7);
            range(Utils::GetWeekStartDay(d), Utils::GetWeekEndDay(d));
        } else if (is("This Month")) {
            range(Utils::GetMonthStartDay(now), Utils::GetMonthEndDate(now));
        } else if (is("Last Month")) {
            Date d = Utils::GetMonthStartDay(now);
            d.SetDay(0);  // the last day of the month before
            range(Utils::GetMonthStartDay(d), Utils::GetMonthEndDate(d));
        } else if (is("This Year")) {
            range(Utils::GetYearStartDay(now), Utils::GetYearEndDay(now));
        } else if (is("Last Year")) {
            Date d = Utils::GetYearStartDay(now);
            d.SetYear(d.Year() - 1);
            range(Utils::GetYearStartDay(d), Utils::GetYearEndDay(d));
        } else if (!is("Dates") && !rangeName.isEmpty()) {
            Debug::Warning(QStringLiteral("Internal Error: DateMenu couldn't find ") + rangeName, 2);
        }
        mDateRangeString = rangeName;
    } catch (...) {
        logCaught("ViewData.SetDateByString", 3);
    }
}

void ViewData::NewDay() {
    ++NewDayCount;
    SetDateByString(mDateRangeString);
}

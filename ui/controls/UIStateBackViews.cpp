// The view state's larger steps: back views (drill-down into a subtotal row
// and the way back), the report presets and the resets the preferences ask for.
#include "ui/controls/UIState.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <algorithm>
#include <optional>

namespace {

// The back segments: 7 for a row of any kind but client, 22 for a client row.
constexpr int64_t kBackSegment = 7;
constexpr int64_t kClientBackSegment = 22;
constexpr int kClientKind = 12;
// The session list's Project column, by which reports sort their subtotals.
constexpr int64_t kProjectColumn = 4;

::ViewData& currentView(UIState& state, const char* context) {
    ModeState* mode = state.GetCurrentState();
    ::ViewData* view = mode ? mode->ViewData() : nullptr;
    if (!view)
        throw NilObjectException(QLatin1String(context) + QStringLiteral(": no current view"));
    return *view;
}

// The views a switch of the preferences reaches: the one each mode but
// Reports shows, and its other segments' views too, which would otherwise
// show what the preference no longer allows as soon as their segment is
// selected again. A REPORTS segment's view that is not shown keeps its own
// rule (it shows every member and every done session).
template <class Apply>
void forViewsOfThePreferences(ModeState& mode, Apply apply) {
    constexpr int64_t kReportsMode = 5;
    constexpr int64_t kReportsSegment = 5;
    if (mode.Mode() == kReportsMode)
        return;
    for (const auto& [segment, view] : mode.Segments())
        if (view && (view.get() == mode.ViewData() || segment != kReportsSegment))
            apply(*view);
}

std::shared_ptr<Preferences_o> prefs(const char* context) {
    App* app = App::instance();
    if (!app || !app->Prefs)
        throw NilObjectException(QLatin1String(context) + QStringLiteral(": no preferences"));
    return app->Prefs;
}

}  // namespace

// ---- back views ----

void UIState::SetBackMode(const std::shared_ptr<RowSubtotal>& row) {
    ModeState* old = GetCurrentState();
    if (!old || old->SegmentedLabelState() == kBackSegment)
        return;
    const int64_t from = mMode;
    const size_t depth = BackModeStates.size();
    Freeze = true;
    try {
        if (!row)
            throw NilObjectException(QStringLiteral("UIState.SetBackMode: no row"));
        ::ViewData* w = old->ViewData();
        if (!w)
            throw NilObjectException(QStringLiteral("UIState.SetBackMode: no view to leave"));
        const int kind = row->GetSubtotalKind();
        BackModeStates.push_back(from);
        SetMode(int(from + old->SegmentedLabelState() + 7), false);
        Debug::Msg(QStringLiteral("MODE SET: ") + QString::number(mMode));
        ModeState* back = GetCurrentState();
        back->SetSegmentedLabelState(kind == kClientKind ? kClientBackSegment : kBackSegment);
        ::ViewData& v = currentView(*this, "UIState.SetBackMode");
        back->BackModeSubtotal = row;
        v.SetSessionReloadNeeded(true);
        // Through 0, so that the kind's subtotals are laid again on every entry.
        v.SetSubtotalKind(0);
        v.SetSubtotalKind(kind);
        v.ShowAll();
        v.SetLowDate(Utils::CopyDate(w->LowDate));
        v.SetHighDate(Utils::CopyDate(w->HighDate));
        v.SetShowAllEmployees(w->ShowAllEmployees());
        if (!w->ShowAllEmployees())
            v.SetEmployees(w->GetEmployees());
        v.SetShowComplete(w->ShowComplete());
        v.SetShowArchived(w->ShowArchived());
        // A member filter taken from a drill-down above is still that row's.
        v.MembersOfTheRow = !w->ShowAllEmployees() && w->MembersOfTheRow;
        // The row counted only what the list it stood in admitted: the
        // back view keeps that list's categories, search and kinds of
        // entry, or it would list (and bill) sessions the row never showed.
        if (!w->ShowAllCategories())
            v.SetCategories(w->GetCategories());
        v.SetSearchText(w->SearchText);
        v.SetShowSessions(w->ShowSessions());
        v.SetShowExpenses(w->ShowExpenses());
        std::optional<ViewData::ProjectList> shownBefore;
        if (!w->ShowAllProjects())
            shownBefore = w->GetProjects();
        row->SetUIStateToShowOnlyThisRow(this);
        // The row's own level narrows the projects (a client row to all of
        // its client's): of those, only the ones the list showed.
        if (shownBefore) {
            ViewData::ProjectList kept;
            if (v.ShowAllProjects()) {
                kept = *shownBefore;
            } else {
                for (const auto& p : v.GetProjects())
                    if (std::find(shownBefore->begin(), shownBefore->end(), p) != shownBefore->end())
                        kept.push_back(p);
            }
            v.SetProjects(kept, false, true);
        }
        v.ShowFilters = false;
        v.SetFiltersAreActive(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // A frozen state would never post again, and the window would stop
        // following every later change; the view the user came from stays
        // the one BACK returns to.
        Freeze = false;
        Debug::WarningFor(QStringLiteral("UIState.SetBackMode"), 3, std::current_exception());
        BackModeStates.resize(std::min(BackModeStates.size(), depth));
        if (mMode != from) {
            try {
                SetMode(int(from), false);
            } catch (...) {
                rethrowIfEnding(std::current_exception());
            }
        }
        return;
    }
    Freeze = false;
    Update(true);
}

void UIState::LeaveBackMode(bool update) {
    if (BackModeStates.empty())
        return;
    const int64_t mode = BackModeStates.back();
    BackModeStates.pop_back();
    SetMode(int(mode), false);
    currentView(*this, "UIState.LeaveBackMode").SetSessionReloadNeeded(true);
    if (update)
        Update(true);
}

int64_t UIState::GetBackModePreviousState() const {
    return BackModeStates.empty() ? 0 : BackModeStates.back();
}

// ---- report presets ----

bool UIState::IsShowingSingleProject() {
    ::ViewData& v = currentView(*this, "UIState.IsShowingSingleProject");
    return !v.ShowAllProjects() && v.GetProjects().size() == 1 && !v.ReportSubtotals.empty() &&
           v.ReportSubtotals.front() == 1;
}

void UIState::SetReport(int64_t first, int64_t second, const std::optional<Date>& lowGiven,
                        const std::optional<Date>& highGiven, int64_t viewType, bool showComplete,
                        bool showSessions) {
    try {
        while (IsShowingBackMode())
            LeaveBackMode(false);
        std::optional<Date> low = lowGiven;
        std::optional<Date> high = highGiven;
        if (low && low->Minute() != 0)
            low = Utils::GetDayStart(*low);
        if (high && high->Minute() != 59)
            high = Utils::GetDayEnd(*high);
        ModeState* c = GetCurrentState();
        if (!c)
            throw NilObjectException(QStringLiteral("UIState.SetReport: no mode state"));
        c->SetSegmentedLabelState(5);
        ::ViewData& v = currentView(*this, "UIState.SetReport");
        v.ShowAll();
        switch (viewType) {
        case 1:
            v.SetShowDetails(false);
            v.ShowSubtotals = true;
            break;
        case 2:
            v.SetShowDetails(true);
            v.ShowSubtotals = true;
            break;
        case 3:
            v.SetShowDetails(true);
            v.ShowSubtotals = false;
            break;
        default:
            Debug::Warning(QStringLiteral("UIState.SetReport bad view mode ") + QString::number(viewType), 3);
            break;
        }
        const auto p = prefs("UIState.SetReport");
        if (low)
            p->ReportWinDateStart = low;
        if (high) {
            p->ReportWinDateEnd = high;
        } else {
            // A stored end in the past would hide what was done since.
            const Date endOfToday = Utils::GetDayEnd(Date::now());
            if (p->ReportWinDateEnd && *p->ReportWinDateEnd < endOfToday)
                p->ReportWinDateEnd = endOfToday;
        }
        v.SetLowDate(Utils::CopyDate(p->ReportWinDateStart));
        v.SetHighDate(Utils::CopyDate(p->ReportWinDateEnd));
        v.SetShowComplete(showComplete);
        v.SetShowSessions(showSessions);
        v.SetShowArchived(false);
        std::vector<int64_t> subtotals;
        if (first != 0)
            subtotals.push_back(first);
        if (second != 0)
            subtotals.push_back(second);
        SetReportSubtotals(subtotals);
        if (first != 0) {
            v.ReverseSortSubtotals = true;
            v.SetSortColumnSubtotals(kProjectColumn);
            v.ClickColumn(kProjectColumn);
        }
        v.ShowFilters = true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.SetReport"), 3, std::current_exception());
    }
}

void UIState::SetReportSubtotals(const std::vector<int64_t>& subtotals) {
    ::ViewData& v = currentView(*this, "UIState.SetReportSubtotals");
    // Only the view's own list is "the list it has": a new list with equal
    // codes is still handed over and reloads.
    if (&subtotals == &v.ReportSubtotals)
        return;
    v.ReportSubtotals = subtotals;
    v.SessionBoxReloadNeeded = true;
    v.ShowSubtotals = true;
}

void UIState::SetReportOLD(const QString& preset) {
    SetMode(5, false);
    ::ViewData& v = currentView(*this, "UIState.SetReportOLD");
    auto is = [&](const char* name) { return preset.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Summary Category")) {
        v.ShowAll();
        GetCurrentState()->SetSegmentedLabelState(1);
        SetReportSubtotals({3});
    } else if (is("This Month") || is("Last Month")) {
        v.ShowAll();
        GetCurrentState()->SetSegmentedLabelState(2);
        SetReportSubtotals({4});
        Date month = Utils::GetMonthStartDay(Date::now());
        if (is("Last Month"))
            month.SetDay(0);  // the last day of the month before
        ::ViewData& shown = currentView(*this, "UIState.SetReportOLD");
        shown.SetLowDate(Utils::GetMonthStartDay(month));
        shown.SetHighDate(Utils::GetMonthEndDate(month));
    } else {
        return;
    }
    Update(true);
}

void UIState::applyShowComplete(ModeState& mode) {
    const bool show = !prefs("UIState.ResetShowComplete")->ProjectWinHideInvoicedSessions.load();
    forViewsOfThePreferences(mode, [&](::ViewData& v) { v.SetShowComplete(show); });
}

void UIState::applyShowAllEmployees(ModeState& mode) {
    const bool all = prefs("UIState.ResetShowShowAllEmployees")->ShowAllEmployeesInProjectWindow.load();
    App* app = App::instance();
    forViewsOfThePreferences(mode, [&](::ViewData& v) {
        // A team member's drill-down shows that member whatever the
        // preference: the current member's hours, or everyone's, are no
        // part of the row.
        if (v.MembersOfTheRow)
            return;
        v.SetShowAllEmployees(all);
        // No current team member narrows to nobody rather than to a null member.
        if (!v.ShowAllEmployees() && app && app->EmployeeKeeper)
            if (auto me = app->EmployeeKeeper->GetCurrentEmployee())
                v.SetEmployees({me});
    });
}

void UIState::FollowPreferencesInSavedViews(bool showComplete, bool showAllEmployees) {
    try {
        // A state of no window: it reads the timesheet's saved views, follows
        // the switches and writes back what they changed.
        UIState saved;
        saved.CreateStateIfNeeded(1);
        ModeState* timesheet = saved.mModes[1].get();
        if (!timesheet)
            return;
        if (showComplete)
            saved.applyShowComplete(*timesheet);
        if (showAllEmployees)
            saved.applyShowAllEmployees(*timesheet);
        saved.Save();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.FollowPreferencesInSavedViews"), 3, std::current_exception());
    }
}

void UIState::ResetShowComplete() {
    try {
        prefs("UIState.ResetShowComplete");
        mFollowsShowComplete = true;
        for (const auto& [number, mode] : mModes)
            if (mode)
                applyShowComplete(*mode);
        Update(true);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.ResetShowComplete"), 3, std::current_exception());
    }
}

void UIState::ResetShowShowAllEmployees() {
    try {
        prefs("UIState.ResetShowShowAllEmployees");
        App* app = App::instance();
        mFollowsShowAllEmployees = true;
        for (const auto& [number, mode] : mModes)
            if (mode)
                applyShowAllEmployees(*mode);
        Update(true);
        if (app)
            app->UpdateAllWindows();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.ResetShowShowAllEmployees"), 3, std::current_exception());
    }
}

// The drill-down of a subtotal row: narrowing a view to the row.
#include "ui/sessionlist/RowSubtotal.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsMoments.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/RowSubtotalParts.h"

#include <algorithm>
#include <optional>

namespace {

const QString kContext = QStringLiteral("RowSubtotal.SetUIStateToShowOnlyThisRow");

App& theApp() {
    App* app = App::instance();
    if (!app)
        throw NilObjectException(kContext + QStringLiteral(": no application"));
    return *app;
}

// A row's projects as the view's choice of archived projects allows: an
// archived one goes when the view leaves archived projects out. Nothing is
// added: the view's own way of applying the setting would add every archived
// project of every client shown, and the drill-down would list their
// sessions beside the row's.
ViewData::ProjectList asTheViewAllowsArchived(ViewData::ProjectList projects, const ViewData& view) {
    if (!view.ShowArchived())
        std::erase_if(projects, [](const std::shared_ptr<Project>& p) { return p && p->Archived(); });
    return projects;
}

// The records a row of projects, categories or clients stands for: those of
// its sessions (one: rows are keyed by their record), none when its sessions
// have none (the row of projects without a client); a row without sessions,
// the records its name picks (all of a tie). `of` gives a session's record
// (null: none).
template <class T, class Of, class Named>
std::vector<std::shared_ptr<T>> recordsOfRow(const std::vector<std::shared_ptr<Session>>& sessions, Of of,
                                             Named named) {
    std::vector<std::shared_ptr<T>> records;
    for (const auto& s : sessions)
        if (auto r = s ? of(*s) : nullptr; r && std::find(records.begin(), records.end(), r) == records.end())
            records.push_back(r);
    if (!sessions.empty())
        return records;
    const NameMatch<T> match = named();
    if (match.record)
        return {match.record};
    return match.tied;
}

// A bound of a day, week, month or year found on the wall clock of a
// session's date, as the moment the local clock showed it: a month that
// begins in summer ends in winter, at its own offset. A date seen at
// another zone's offset keeps it.
Date onItsOwnClock(const Date& sessionDate, const Date& bound) {
    return Utils::AtWallClock(sessionDate, bound.TotalSeconds());
}

}  // namespace

void RowSubtotal::SetUIStateToShowOnlyThisRow(UIState* state) {
    if (Killed()) {
        Debug::Msg(kContext + QStringLiteral(" but already dead."));
        return;
    }
    // The levels above first: a lower level's choice then stands.
    if (const auto parent = ParentRow.lock())
        parent->SetUIStateToShowOnlyThisRow(state);
    try {
        if (!state)
            throw NilObjectException(kContext + QStringLiteral(": no view state"));
        ModeState* mode = state->GetCurrentState();
        ViewData* view = mode ? mode->ViewData() : nullptr;
        if (!view)
            throw NilObjectException(kContext + QStringLiteral(": no current view"));
        // The topmost session stands for every session of a time, member or
        // timer row; a row without one has nothing to read.
        auto topmost = [this] {
            const auto s = GetTopmostSession();
            if (!s)
                throw NilObjectException(kContext + QStringLiteral(": the row has no sessions"));
            return s;
        };
        switch (GetSubtotalKind()) {
        case 12: {
            App& app = theApp();
            if (!app.ClientKeeper)
                throw NilObjectException(kContext + QStringLiteral(": no client store"));
            const auto clients = recordsOfRow<Client>(
                GetSessions(),
                [](Session& s) {
                    const auto p = s.myProject();
                    return p ? p->Client() : nullptr;
                },
                [&] { return app.ClientKeeper->ClientNamed(Name); });
            // Projects a level above chose (a project row) stay chosen: the
            // row holds their sessions only, not those of every project of
            // its client.
            std::optional<ViewData::ProjectList> chosenAbove;
            if (!view->ShowAllProjects())
                chosenAbove = view->Projects();
            if (!clients.empty()) {
                view->SetClients(clients);
            } else {
                // The row of projects without a client carries the name "No
                // client"; a client renamed since the list was built ends up
                // there as well.
                if (Name.compare(QStringLiteral("No Client"), Qt::CaseInsensitive) != 0)
                    Debug::Warning(kContext + QStringLiteral(" client not found ") + Name, 3);
                view->SetClients({});
                // The regular projects without a client and, when the view
                // includes archived projects, the archived ones without one.
                ViewData::ProjectList without = app.ClientKeeper->GetProjectsWithoutAClient();
                if (view->ShowArchived() && app.ProjectKeeper)
                    for (const auto& p : app.ProjectKeeper->GetArchivedProjects())
                        if (p && !p->Deleted() && !p->ClientPointer() &&
                            std::find(without.begin(), without.end(), p) == without.end())
                            without.push_back(p);
                view->SetProjects(without, false, true);
            }
            if (chosenAbove) {
                ViewData::ProjectList kept;
                const auto& ofClient = view->Projects();
                for (const auto& p : *chosenAbove)
                    if (p && std::find(ofClient.begin(), ofClient.end(), p) != ofClient.end())
                        kept.push_back(p);
                view->SetProjects(kept, false, true);
            }
            break;
        }
        case 1: {
            App& app = theApp();
            const auto projects = recordsOfRow<Project>(
                GetSessions(), [](Session& s) { return s.myProject(); },
                [&] { return app.ProjectKeeper ? app.ProjectKeeper->ProjectNamed(Name) : NameMatch<Project>{}; });
            if (projects.empty()) {
                Debug::Warning(kContext + QStringLiteral(" project not found ") + Name, 3);
                break;
            }
            view->SetProjects(projects, false, true);
            break;
        }
        case 3: {
            App& app = theApp();
            const auto categories = recordsOfRow<Category>(
                GetSessions(), [](Session& s) { return s.TheCategory(); },
                [&] { return app.CatKeeper ? app.CatKeeper->CategoryNamed(Name) : NameMatch<Category>{}; });
            if (categories.empty()) {
                Debug::Warning(kContext + QStringLiteral(" category not found ") + Name, 3);
                break;
            }
            view->SetCategories(categories);
            break;
        }
        case 7: {
            // The team member of the row's sessions.
            std::vector<std::shared_ptr<cEmployee>> members;
            for (const auto& s : GetSessions())
                if (auto m = s ? s->Employee() : nullptr;
                    m && std::find(members.begin(), members.end(), m) == members.end())
                    members.push_back(std::move(m));
            if (members.empty())
                members.push_back(topmost()->Employee());
            view->SetEmployees(members);
            view->MembersOfTheRow = true;
            break;
        }
        case 4: {
            // The session's own date is never handed out: only new values.
            const Date d = topmost()->TheDate();
            const Date start = Utils::GetDayStart(d);
            view->SetLowDate(onItsOwnClock(d, start));
            view->SetHighDate(onItsOwnClock(d, Utils::GetDayEnd(start)));
            break;
        }
        case 5: {
            const Date d = Utils::CopyDate(topmost()->TheDate());
            Date start = Utils::GetWeekStartDay(d);
            Date end = Utils::GetWeekEndDay(d);
            const auto parent = ParentRow.lock();
            if (parent && parent->GetSubtotalKind() == 6)
                RowSubtotalParts::clampToMonth(d, start, end);
            view->SetLowDateIfNeeded(onItsOwnClock(d, start));
            view->SetHighDateIfNeeded(onItsOwnClock(d, end));
            break;
        }
        case 6: {
            const Date d = Utils::CopyDate(topmost()->TheDate());
            view->SetLowDateIfNeeded(onItsOwnClock(d, Utils::GetMonthStartDay(d)));
            view->SetHighDateIfNeeded(onItsOwnClock(d, Utils::GetMonthEndDate(d)));
            break;
        }
        case 8: {
            const Date d = Utils::CopyDate(topmost()->TheDate());
            view->SetLowDateIfNeeded(onItsOwnClock(d, Utils::GetYearStartDay(d)));
            view->SetHighDateIfNeeded(onItsOwnClock(d, Utils::GetYearEndDay(d)));
            break;
        }
        case 10:
        case 11: {
            // A timer row stands for its sessions' project (and category).
            const auto s = topmost();
            auto projects = recordsOfRow<Project>(
                GetSessions(), [](Session& x) { return x.myProject(); }, [] { return NameMatch<Project>{}; });
            if (projects.empty())
                projects = {s->myProject()};
            view->SetProjects(asTheViewAllowsArchived(std::move(projects), *view), false, true);
            // A timer row gathers its project's sessions of every category
            // (one on one line, of its own): the categories of all of them.
            auto categories = recordsOfRow<Category>(
                GetSessions(), [](Session& x) { return x.TheCategory(); }, [] { return NameMatch<Category>{}; });
            if (categories.empty())
                categories = {s->TheCategory()};
            view->SetCategories(categories);
            break;
        }
        default:
            break;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(kContext, 3, std::current_exception());
    }
}

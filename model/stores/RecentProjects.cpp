/*
 * Keeps a most-recent-first list of projects, holds favourites out of it, and works out which
 * session is timing or paused. Names and UIDs read from the preferences wait in two parallel
 * lists; when GetRecent finds no projects yet, it resolves them through the project store and
 * clears both. GetRecent also drops archived and deleted projects, so asking for the list can
 * change it. The session queries and the saving of the preferences both go through that call.
 * Hooks set in PreferencesLinks at start-up connect the list to the preferences code.
 */
#include "model/stores/RecentProjects.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/PreferencesLinks.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/PreferencesRecords.h"
#include "settings/Preferences_o.h"

#include <algorithm>

namespace {

// The preferences file keeps the recent projects by name and, index for
// index, by UID.
struct Entries {
    QStringList names;
    QStringList uids;
};

// Runs once for the names and again for the UIDs, so the two saved lists pair up as long as
// nothing changes between the calls. The -1 passed to GetRecent stands for the display limit, not
// for the whole list.
Entries entriesToWrite() {
    Entries out;
    const App* app = App::instance();
    if (!app || !app->RecentProjects)
        return out;
    const auto& recent = *app->RecentProjects;
    for (const auto& project : app->RecentProjects->GetRecent(-1)) {
        out.names.append(project->Name());
        out.uids.append(project->UID());
    }
    // Entries read at start-up that no project has answered yet (the data
    // file may not be read yet) are kept.
    for (qsizetype i = 0; i < recent.ProjectNamesFromAppLaunch.size(); ++i) {
        const QString& name = recent.ProjectNamesFromAppLaunch[i];
        // value() gives an empty string past the end, so if there are fewer UIDs than names, the
        // remaining entries are compared by name.
        const QString uid = recent.ProjectUIDsFromAppLaunch.value(i);
        // With "Design" and UID "u1" already collected, a stored "Design" without a UID is
        // skipped, while "Design" with "u2" is kept, since two projects may share a name.
        if (uid.isEmpty() ? out.names.contains(name) : out.uids.contains(uid))
            continue;
        out.names.append(name);
        out.uids.append(uid);
    }
    return out;
}

// The hooks are installed by initialising this constant. They look up the App when called, because
// none need exist during static initialisation; without one, additions are dropped and the lists
// come back empty.
const bool preferencesLinksFilled = [] {
    auto& links = PreferencesLinks();
    links.AddRecentProjectName = [](const QString& name) {
        if (App* app = App::instance(); app && app->RecentProjects)
            app->RecentProjects->AddProjectName(name);
    };
    links.AddRecentProjectUID = [](const QString& uid) {
        // Names and UIDs are matched by index alone, so the caller must append them in the same
        // order, with an empty UID where a name has none.
        if (App* app = App::instance(); app && app->RecentProjects)
            app->RecentProjects->ProjectUIDsFromAppLaunch.append(uid);
    };
    links.RecentProjectNames = [] { return entriesToWrite().names; };
    links.RecentProjectUIDs = [] { return entriesToWrite().uids; };
    return true;
}();

}  // namespace


namespace {

std::shared_ptr<Project> findByName(const QString& name) {
    App* app = App::instance();
    return app && app->ProjectKeeper ? app->ProjectKeeper->FindProject(name, false) : nullptr;
}

// An entry read from the preferences: by its UID when it has one (a project
// no longer held is gone from the list), else by its name.
std::shared_ptr<Project> findEntry(const QString& name, const QString& uid) {
    if (uid.isEmpty())
        return findByName(name);
    // There is no fallback to the name here: a renamed project is still found, and a new project
    // that took over a deleted one's name is not mistaken for it.
    App* app = App::instance();
    const auto p = app && app->ProjectKeeper ? app->ProjectKeeper->FindProjectByUID(uid) : nullptr;
    return p && !p->Deleted() ? p : nullptr;
}

// Call it from inside a catch block: current_exception() is null anywhere else.
void logKind(const QString& text, int level) {
    Debug::Warning(text + RuntimeExceptionPlus::typeOfException(std::current_exception()), level);
}

}  // namespace

RecentProjects::RecentProjects() : MyBroadcaster(std::make_shared<Broadcaster>()) {}

// Puts the project at the front; erasing it first keeps it from being listed twice. With [A, B,
// C], adding C gives [C, A, B]. A project whose name is a favourite, ignoring case, is left out.
// Nothing is broadcast, so a caller that wants listeners told must call Update.
void RecentProjects::AddProject(const std::shared_ptr<Project>& project) {
    try {
        if (!project)
            throw NilObjectException(QStringLiteral("RecentProjects.AddProject"));
        if (FavoriteProjects.contains(project->Name(), Qt::CaseInsensitive))
            return;
        std::erase(Projects, project);
        Projects.insert(Projects.begin(), project);
    } catch (...) {
        // Comes before the logging, so that an exception it rethrows leaves the method instead of
        // being swallowed here.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RecentProjects.AddProject"), 3, std::current_exception());
    }
}

// Each project goes to the front in turn, so A, B, C ends up as C, B, A. A null entry stops the
// loop: the projects before it stay added, those after it are not reached.
void RecentProjects::AddMultipleProjects(const ProjectList& projects) {
    try {
        for (const auto& p : projects) {
            if (!p)
                throw NilObjectException(QStringLiteral("RecentProjects.AddMultipleProjects"));
            AddProject(p);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        logKind(QStringLiteral("RecentProjects.AddMultipleProjects: "), 3);
    }
}

void RecentProjects::AddProjectName(const QString& name) {
    ProjectNamesFromAppLaunch.append(name);
}

RecentProjects::ProjectList RecentProjects::GetRecent(int64_t count) {
    ProjectList result;
    try {
        if (Projects.empty() && !ProjectNamesFromAppLaunch.isEmpty()) {
            // Last name first: each found project goes to the front, so the
            // list ends in the stored order.
            for (qsizetype i = ProjectNamesFromAppLaunch.size() - 1; i >= 0; --i)
                if (auto p = findEntry(ProjectNamesFromAppLaunch[i], ProjectUIDsFromAppLaunch.value(i)))
                    AddProject(p);
            ProjectNamesFromAppLaunch.clear();
            ProjectUIDsFromAppLaunch.clear();
        }
        if (Projects.empty())
            return result;
        // Zero or a negative count asks for the user's preferred number, or 7 when there are no
        // preferences.
        if (count <= 0) {
            App* app = App::instance();
            count = app && app->Prefs ? app->Prefs->NumberOfRecentToDisplay.load() : 7;
        }
        int64_t position = 0;
        for (auto it = Projects.begin(); it != Projects.end();) {
            ++position;
            const auto& p = *it;
            if (!p || p->Archived() || p->Deleted()) {
                // erase() returns the next element, so the loop must not advance as well. The
                // project leaves the stored list itself; if it is later unarchived, it needs a new
                // AddProject to return.
                it = Projects.erase(it);
                continue;
            }
            // With a count of 7, an idle project at position 8 stays stored but is not returned,
            // while a timing one at position 9 is.
            if (position <= count || p->isTiming() || p->isPaused())
                result.push_back(p);
            ++it;
        }
        CurrentDisplayedProjects = result;
        return result;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RecentProjects.GetRecent"), 3, std::current_exception());
        return {};
    }
}

// Depends on GetRecent returning timing and paused projects beyond the display limit; otherwise
// their sessions would be missed. After an exception, the sessions gathered so far are still
// returned.
std::vector<std::shared_ptr<Session>> RecentProjects::GetTimingAndPausedSessions() {
    std::vector<std::shared_ptr<Session>> result;
    try {
        for (const auto& p : GetRecent(-1))
            p->AppendTimingAndPausedSessions(result, QStringLiteral("RecentProjects"), 1);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RecentProjects.GetTimingAndPausedSessions"), 3,
                          std::current_exception());
    }
    return result;
}

void RecentProjects::AddFavorite(const QString& name) {
    try {
        if (FavoriteProjects.contains(name, Qt::CaseInsensitive))
            return;
        FavoriteProjects.append(name);
        // The name is kept even when no project answers to it yet; AddProject then turns the
        // project away by name later.
        if (auto p = findByName(name)) {
            std::erase(Projects, p);
            std::erase(CurrentDisplayedProjects, p);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        logKind(QStringLiteral("RecentProjects.AddFavorite: "), 3);
    }
}

void RecentProjects::RemoveProject(const std::shared_ptr<Project>& project) {
    try {
        if (!project) {
            Debug::Warning(QStringLiteral("RecentProjects.RemoveProject given nil project."), 3);
            return;
        }
        // Compares pointers, so another object with the same name or UID does not match.
        const auto it = std::find(Projects.begin(), Projects.end(), project);
        if (it == Projects.end()) {
            Debug::Warning(QStringLiteral("RecentProjects.RemoveProject asked to remove ") + project->Name() +
                               QStringLiteral(" but we don't have it."),
                           3);
            return;
        }
        Projects.erase(it);
        Update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        logKind(QStringLiteral("RecentProjects.RemoveProject: "), 3);
    }
}

// Sends the stored list, which can be longer than what GetRecent returns and may still hold
// archived projects it has not yet dropped.
void RecentProjects::Update() {
    try {
        MyBroadcaster->Broadcast(QVariant::fromValue(Projects), nullptr, QStringLiteral("RECENT_PROJECTS"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RecentProjects.Update"), 3, std::current_exception());
    }
}

void RecentProjects::Register(const std::shared_ptr<BroadcastListener>& listener) {
    try {
        MyBroadcaster->Register(listener);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        logKind(QStringLiteral("RecentProjects.Register: "), 3);
    }
}

void RecentProjects::DeRegister(const BroadcastListener* listener) {
    try {
        MyBroadcaster->DeRegister(listener);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        logKind(QStringLiteral("RecentProjects.DeRegister: "), 5);
    }
}

void RecentProjects::EraseAll() {
    Projects.clear();
    CurrentDisplayedProjects.clear();
    // With the favourites gone, AddProject accepts those projects again.
    FavoriteProjects.clear();
    MyBroadcaster->EraseAll();
}

// Returns 1 for timing, 2 for paused and 0 for neither, with the matching session in the argument.
// Test the result rather than the pointer: with 0 the session may still be set, and after an
// exception it may hold the caller's old value.
int RecentProjects::GetTimingStatus(std::shared_ptr<Session>& session) {
    try {
        auto list = GetTimingAndPausedSessions();
        // A session can time in a project this list no longer shows (one
        // archived while it runs leaves the list for good): the current
        // member's other timing and paused sessions follow those of the
        // list, so the menus never say nothing runs while a timer does.
        if (App* app = App::instance(); app && app->SessionKeeper) {
            const auto me = app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
            for (const auto& s : app->SessionKeeper->GetTimingAndPausedSessions())
                if (s && s->Employee() == me && std::find(list.begin(), list.end(), s) == list.end())
                    list.push_back(s);
        }
        // Timing wins over paused whatever the order.
        for (const auto& s : list) {
            // For a paused A followed by a timing B, this pass returns 1 with B; testing both
            // states in one loop would stop at A.
            if (s->IsTiming()) {
                session = s;
                return 1;
            }
        }
        for (const auto& s : list) {
            if (s->IsPaused()) {
                session = s;
                return 2;
            }
        }
        // The list changed under us: its first entry, with nothing timing.
        session = list.empty() ? nullptr : list.front();
        return 0;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RecentProjects.GetTimingStatus"), 3, std::current_exception());
        return 0;
    }
}

/*
 * Keeps the recent projects as weak pointers, newest first, so being listed does not keep a
 * project alive. AddProject moves a project to the front, while names queued by AddProjectName
 * wait until GetRecent can resolve them and append their projects. GetProjects skips expired
 * entries, and GetRecent and GetTimingAndPausedSessions both read through it. Changing the list
 * announces nothing; Update has to be called for that.
 */
#include "integrations/globalmenus/RecentProjects.h"

#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/App.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "settings/Preferences_o.h"

#include <algorithm>

RecentProjects::RecentProjects() : MyBroadcaster(std::make_shared<Broadcaster>()) {}

void RecentProjects::EraseAll() {
    mProjects.clear();
    ProjectNamesFromAppLaunch.clear();
    FavoriteProjects.clear();
    MyBroadcaster->EraseAll();
}

void RecentProjects::AddProject(const std::shared_ptr<Project>& project) {
    if (!project)
        return;
    if (FavoriteProjects.contains(project->Name(), Qt::CaseInsensitive))
        return;
    // Removing the old entry before inserting keeps a project from being listed twice: with A, B,
    // C in the list, adding C gives C, A, B. Expired entries are swept out in the same pass.
    std::erase_if(mProjects, [&](const std::weak_ptr<Project>& w) {
        const auto p = w.lock();
        return !p || p == project;
    });
    mProjects.insert(mProjects.begin(), project);
}

void RecentProjects::Update() {
    try {
        // shared_from_this needs the object to be owned by a shared_ptr; otherwise it throws
        // std::bad_weak_ptr, which ends up as the warning below.
        MyBroadcaster->Broadcast(QVariant::fromValue(shared_from_this()), nullptr,
                                 QStringLiteral("RECENT_PROJECTS"));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("RecentProjects.Update"), 3, &e);
    }
}

std::vector<std::shared_ptr<Project>> RecentProjects::GetProjects() const {
    std::vector<std::shared_ptr<Project>> result;
    for (const auto& w : mProjects) {
        if (auto p = w.lock())
            result.push_back(p);
    }
    return result;
}

void RecentProjects::AddProjectName(const QString& name) {
    ProjectNamesFromAppLaunch.append(name);
}

// Not a pure read: it also moves resolved names from the queue into the list.
std::vector<std::shared_ptr<Project>> RecentProjects::GetRecent(int64_t count) {
    App* app = App::instance();
    if (count < 1)
        count = (app && app->Prefs) ? app->Prefs->NumberOfRecentToDisplay.load() : 7;
    if (app && app->ProjectKeeper) {
        QStringList unresolved;
        for (const QString& name : std::as_const(ProjectNamesFromAppLaunch)) {
            const auto project = app->ProjectKeeper->FindProjectByName(name.trimmed());
            if (!project) {
                // Kept as queued, in the same order, so a later call tries the name again.
                unresolved.append(name);
                continue;
            }
            const bool listed = std::any_of(mProjects.begin(), mProjects.end(), [&](const auto& w) {
                return w.lock() == project;
            });
            // Appending keeps start-up names behind projects timed since launch. A name whose
            // project is already listed or a favourite still leaves the queue, without adding an
            // entry.
            if (!listed && !FavoriteProjects.contains(project->Name(), Qt::CaseInsensitive))
                mProjects.push_back(project);
        }
        ProjectNamesFromAppLaunch = unresolved;
    }
    std::vector<std::shared_ptr<Project>> result;
    for (const auto& p : GetProjects()) {
        if (int64_t(result.size()) >= count)
            break;
        // Skipped projects do not count towards the limit: with A archived, then B and C, a count
        // of 2 returns B and C.
        if (!p->Deleted() && !p->Archived())
            result.push_back(p);
    }
    return result;
}

std::vector<std::shared_ptr<Session>> RecentProjects::GetTimingAndPausedSessions() const {
    std::vector<std::shared_ptr<Session>> result;
    for (const auto& p : GetProjects()) {
        if (p->Deleted() || p->Archived())
            continue;
        for (const auto& s : p->SessionsTiming) {
            if (s && (s->IsTiming() || s->IsPaused()))
                result.push_back(s);
        }
    }
    return result;
}

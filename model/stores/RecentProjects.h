#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class Broadcaster;
class BroadcastListener;
class Project;
class Session;

// The projects whose sessions were started or resumed most recently, newest
// first, which every global menu lists and from which the current timing
// session is taken. Favourite project names never enter the list. The list
// outlives a restart as the preferences' "RecentProject" entries: their
// names are queued at launch and turned into projects the first time the
// list is read. Beside the names the preferences keep the projects' UIDs
// ("RecentProjectUID", index for index): an entry with a UID is the project
// of that UID, so projects that share a name come back each as itself; an
// entry of an older file, without one, goes by its name (NameMatch.h).
// Held by App::RecentProjects. Main thread only.
class RecentProjects : public std::enable_shared_from_this<RecentProjects> {
public:
    using ProjectList = std::vector<std::shared_ptr<Project>>;

    RecentProjects();

    // Unless the project's name is a favourite (letter case ignored): moves
    // it to the front of the list.
    void AddProject(const std::shared_ptr<Project>& project);
    // AddProject for each, in order, so the last ends up first.
    void AddMultipleProjects(const ProjectList& projects);
    // Queues a name read from the preferences.
    void AddProjectName(const QString& name);
    // The projects to show: resolves the queued names when the list is
    // empty, then walks the list from the front, each entry taking the next
    // position; archived and deleted projects leave the list for good (their
    // position used up); a project is shown when its position is at most
    // count (below 1: the preference NumberOfRecentToDisplay) or when it is
    // timing or paused. The result is kept as CurrentDisplayedProjects,
    // which an empty list leaves unchanged.
    ProjectList GetRecent(int64_t count);
    // The timing and paused sessions of the shown timing or paused projects,
    // in list order.
    std::vector<std::shared_ptr<Session>> GetTimingAndPausedSessions();
    // 1: a session is timing (the first in list order), 2: none timing but
    // one paused, 0: neither; `session` receives it (null with 0). The
    // current member's timing and paused sessions of projects the list does
    // not show (archived while they run) count after the list's.
    int GetTimingStatus(std::shared_ptr<Session>& session);

    // Adds a favourite name and takes its project out of both lists.
    void AddFavorite(const QString& name);
    void EraseFavorites() { FavoriteProjects.clear(); }
    QStringList& GetFavorites() { return FavoriteProjects; }
    ProjectList& GetCurrentDisplayedProjects() { return CurrentDisplayedProjects; }
    // Takes the project out of the list and posts it; logs when it is not there.
    void RemoveProject(const std::shared_ptr<Project>& project);
    // Posts the list on MyBroadcaster under "RECENT_PROJECTS".
    void Update();
    void Register(const std::shared_ptr<BroadcastListener>& listener);
    void DeRegister(const BroadcastListener* listener);
    // Empties the list, the shown projects and the favourites, and drops
    // the bus's queued posts. Queued names stay.
    void EraseAll();

    // The list itself, newest first.
    const ProjectList& GetProjects() const { return Projects; }

    std::shared_ptr<Broadcaster> MyBroadcaster;
    ProjectList CurrentDisplayedProjects;
    QStringList FavoriteProjects;
    QStringList ProjectNamesFromAppLaunch;
    // The UIDs read beside those names, index for index; shorter (or empty)
    // for a file that had none.
    QStringList ProjectUIDsFromAppLaunch;
    ProjectList Projects;
};

#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class Broadcaster;
class Project;
class Session;

// The projects timed most recently, newest first, for the quick-start menus.
// Favourite projects are listed apart and never join this list. Held by
// App::RecentProjects. Main thread only.
class RecentProjects : public std::enable_shared_from_this<RecentProjects> {
public:
    RecentProjects();

    // Unless the project's name is one of FavoriteProjects (letter case
    // ignored): moves it to the front of the list.
    void AddProject(const std::shared_ptr<Project>& project);
    // Posts the list itself on MyBroadcaster under "RECENT_PROJECTS".
    void Update();

    // The list, newest first; projects that are gone are left out.
    std::vector<std::shared_ptr<Project>> GetProjects() const;

    // Queues a project name read at start-up (preferences file order, newest
    // first); it joins the list, behind the projects already there, once a
    // project of that name exists. Duplicates are not checked.
    void AddProjectName(const QString& name);
    // The list after resolving the queued names it can: newest first, at
    // most count entries (count below 1: the preference
    // NumberOfRecentToDisplay), archived and deleted projects left out.
    std::vector<std::shared_ptr<Project>> GetRecent(int64_t count);
    // The sessions timing or paused now, in list order (archived and
    // deleted projects left out), each project's in its own order.
    std::vector<std::shared_ptr<Session>> GetTimingAndPausedSessions() const;

    // Names queued at start-up that no project has answered yet.
    QStringList ProjectNamesFromAppLaunch;

    // Empties the recent, favourite and shown projects and the keeper's bus.
    void EraseAll();

    // Names of the favourite projects, which the menus show on their own.
    QStringList FavoriteProjects;
    std::shared_ptr<Broadcaster> MyBroadcaster;

private:
    std::vector<std::weak_ptr<Project>> mProjects;
};

#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class Broadcaster;
class Project;

// The store of all projects, in list order and by UID, with the placeholder
// project "No Project". Posts "UpdateFromProjectKeeper" on its own bus when
// projects change while a data file is loaded. Main thread only.
class ProjectKeeper_o : public std::enable_shared_from_this<ProjectKeeper_o> {
public:
    ProjectKeeper_o();

    // "No Project", created (menu order 0, colour 0x343434) when missing.
    std::shared_ptr<Project> GetNoProject();
    // "No Project" when the store has one, without creating it.
    std::shared_ptr<Project> NoProjectIfAny() const;
    std::shared_ptr<Project> FindProjectByUID(const QString& uid) const;
    std::shared_ptr<Project> FindProjectByName(const QString& name) const;
    // Adds the project, takes its UID off the deleted-items registry, gives
    // it an invisible empty session when it has none, and records it.
    void AddNewProject(const std::shared_ptr<Project>& project, bool updateForCloud,
                       bool evenWithoutFile);
    // Deletes the project with its sessions and takes it out of the store.
    void Delete(const std::shared_ptr<Project>& project);
    // Kills every project and empties the store.
    void EraseAll();
    // The projects that are not deleted, in list order.
    std::vector<std::shared_ptr<Project>> GetAllProjects() const;
    // True when the project of that UID has team members in the cloud.
    bool IsShared(const QString& projectUID) const;
    // Paired devices start their next sync from the beginning; none are
    // paired yet.
    void JustUnarchived(const std::shared_ptr<Project>& project);
    // Posts the change notice while a data file is loaded.
    void Update();

    bool ProjectListIsUserSorted = false;
    std::shared_ptr<Broadcaster> myBroadcaster;

private:
    std::vector<std::shared_ptr<Project>> mProjects;
    QHash<QString, std::shared_ptr<Project>> mByUID;
};

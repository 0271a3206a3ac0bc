#include "model/stores/ProjectKeeper_o.h"

#include "app/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"

ProjectKeeper_o::ProjectKeeper_o() : myBroadcaster(std::make_shared<Broadcaster>()) {}

std::shared_ptr<Project> ProjectKeeper_o::NoProjectIfAny() const {
    return FindProjectByName(PlaceholderNames::NoProject());
}

std::shared_ptr<Project> ProjectKeeper_o::GetNoProject() {
    if (auto p = NoProjectIfAny())
        return p;
    auto p = std::make_shared<Project>(PlaceholderNames::NoProject(), QString());
    {
        p->Freeze = true;
        p->SetMenuOrder(0);
        p->SetIconColor(0x343434);
        p->Freeze = false;
    }
    AddNewProject(p, p->UpdateForCloud, false);
    return p;
}

std::shared_ptr<Project> ProjectKeeper_o::FindProjectByUID(const QString& uid) const {
    if (uid.isEmpty())
        return nullptr;
    if (auto p = mByUID.value(uid))
        return p;
    for (const auto& p : mProjects) {
        if (p->UID().compare(uid, Qt::CaseInsensitive) == 0)
            return p;
    }
    return nullptr;
}

std::shared_ptr<Project> ProjectKeeper_o::FindProjectByName(const QString& name) const {
    for (const auto& p : mProjects) {
        if (!p->Deleted() && p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return nullptr;
}

void ProjectKeeper_o::AddNewProject(const std::shared_ptr<Project>& project, bool updateForCloud,
                                    bool evenWithoutFile) {
    if (!project)
        return;
    const QString uid = project->UID();
    if (const auto held = mByUID.value(uid); held && held != project)
        std::erase(mProjects, held);  // one project per UID in list and dictionary
    if (std::find(mProjects.begin(), mProjects.end(), project) == mProjects.end())
        mProjects.push_back(project);
    mByUID.insert(uid, project);
    App* app = App::instance();
    if (app && app->DeletedItems)
        app->DeletedItems->RemoveUIDFromList(uid);
    if (project->GetUboundSessions() < 1)
        project->CreateInvisibleEmptySession();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(project, updateForCloud, nullptr, evenWithoutFile, false);
    Update();
}

void ProjectKeeper_o::Delete(const std::shared_ptr<Project>& project) {
    if (!project)
        return;
    // There is always a project to time against.
    const auto live = GetAllProjects();
    const auto regular = std::count_if(live.begin(), live.end(), [](const auto& p) {
        return !PlaceholderNames::IsNoProject(p->Name());
    });
    if (regular <= 1 && !PlaceholderNames::IsNoProject(project->Name()))
        AddNewProject(std::make_shared<Project>(QStringLiteral("Untitled Project"), QString()), true,
                      false);
    project->DeleteMe(true);
    App* app = App::instance();
    if (app && app->DeletedItems)
        app->DeletedItems->AddItem(project->UID(), std::nullopt);
    std::erase(mProjects, project);
    mByUID.remove(project->UID());
    Update();
}

void ProjectKeeper_o::EraseAll() {
    for (const auto& p : mProjects)
        p->Kill();
    mProjects.clear();
    mByUID.clear();
}

std::vector<std::shared_ptr<Project>> ProjectKeeper_o::GetAllProjects() const {
    std::vector<std::shared_ptr<Project>> result;
    for (const auto& p : mProjects) {
        if (!p->Deleted())
            result.push_back(p);
    }
    return result;
}

bool ProjectKeeper_o::IsShared(const QString& projectUID) const {
    try {
        App* app = App::instance();
        if (!app || !app->Dravik || !app->Dravik->HasDB() || projectUID.isEmpty())
            return false;
        return !app->Dravik->GetEmailsForProject(projectUID.trimmed()).empty();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.IsShared"), 3, &e);
        return false;
    }
}

void ProjectKeeper_o::JustUnarchived(const std::shared_ptr<Project>&) {}

void ProjectKeeper_o::Update() {
    try {
        if (!File::FileLoaded)
            return;
        myBroadcaster->Broadcast(QVariant::fromValue(shared_from_this()), nullptr,
                                 QStringLiteral("UpdateFromProjectKeeper"));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.Update"), 3, &e);
    }
}

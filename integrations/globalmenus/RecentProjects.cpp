#include "integrations/globalmenus/RecentProjects.h"

#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"

RecentProjects::RecentProjects() : MyBroadcaster(std::make_shared<Broadcaster>()) {}

void RecentProjects::AddProject(const std::shared_ptr<Project>& project) {
    if (!project)
        return;
    if (FavoriteProjects.contains(project->Name(), Qt::CaseInsensitive))
        return;
    std::erase_if(mProjects, [&](const std::weak_ptr<Project>& w) {
        const auto p = w.lock();
        return !p || p == project;
    });
    mProjects.insert(mProjects.begin(), project);
}

void RecentProjects::Update() {
    try {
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

#include "ui/controls/MenuCommands.h"

#include "core/diagnostics/Debug.h"
#include "ui/main/ProjectMenuResponder.h"

namespace MenuCommands {
namespace {

std::function<void(const Call&)>& observer() {
    static std::function<void(const Call&)> installed;
    return installed;
}

std::function<bool(const Call&)>& opener() {
    static std::function<bool(const Call&)> installed;
    return installed;
}

void note(const Call& call) {
    if (opener() && opener()(call)) {
        if (observer())
            observer()(call);
        return;
    }
    Debug::Msg(QStringLiteral("MenuCommands.") + call.command + QStringLiteral(": no window yet"));
    if (observer())
        observer()(call);
}

}  // namespace

void ShowNewCategoryDialog(const std::shared_ptr<CatMaker>& maker) {
    note({QStringLiteral("NewCategoryDialog"), maker, nullptr, nullptr});
}

void ShowNewProjectDialog(const std::shared_ptr<ProjectMenuResponder>& responder,
                          const std::shared_ptr<Project>& project) {
    note({QStringLiteral("NewProjectDialog"), nullptr, responder, project});
}

void EditCategoriesMenu() {
    note({QStringLiteral("EditCategoriesMenu"), nullptr, nullptr, nullptr});
}

void EditProjectMenu() {
    note({QStringLiteral("EditProjectMenu"), nullptr, nullptr, nullptr});
}

void EditProject(const std::shared_ptr<ProjectMenuResponder>& responder, const std::shared_ptr<Project>& project) {
    note({QStringLiteral("EditProject"), nullptr, responder, project});
}

void setObserver(std::function<void(const Call&)> installed) {
    observer() = std::move(installed);
}

void setOpener(std::function<bool(const Call&)> installed) {
    opener() = std::move(installed);
}

}  // namespace MenuCommands

/*
 * Holds the hooks through which the global menus reach the windows and the menu bar, and makes and
 * reads the tags their items carry. A MenuTag built by Of travels in an action's MenuItemData;
 * DataOf takes it out when the item is chosen, and LiveProject leads from it back to a project.
 */
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/UtilsMenus.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"

#include <QAction>

namespace GlobalMenuLinks {

// The reference leads to a function-local static, so what is assigned through it is what later
// callers get. Until then the function is empty and calling it throws, so callers test it first.
std::function<std::vector<std::shared_ptr<MenuMainWindow>>()>& MainWindows() {
    static std::function<std::vector<std::shared_ptr<MenuMainWindow>>()> windows;
    return windows;
}

std::function<QMenu*()>& QuickStartMenu() {
    static std::function<QMenu*()> menu;
    return menu;
}

std::function<void(QAction*)>& AdoptQuickStartEntry() {
    static std::function<void(QAction*)> adopt;
    return adopt;
}

std::function<bool(const QAction*)>& ChoiceStillOffered() {
    static std::function<bool(const QAction*)> offered;
    return offered;
}

}  // namespace GlobalMenuLinks

MenuTag MenuTag::Of(const QString& text) {
    MenuTag t;
    t.kind = Kind::Text;
    t.text = text;
    return t;
}

MenuTag MenuTag::Of(const QString& text, const std::shared_ptr<::Session>& session) {
    MenuTag t = Of(text);
    t.session = session;
    return t;
}

MenuTag MenuTag::Of(const std::shared_ptr<::Project>& project) {
    MenuTag t;
    t.kind = Kind::Project;
    t.project = project;
    // Copied now because an expired weak pointer can no longer supply the UID. A null project
    // leaves it empty, and LiveProject then finds nothing.
    if (project)
        t.projectUID = project->UID();
    return t;
}

std::shared_ptr<::Project> MenuTag::LiveProject() const {
    if (kind != Kind::Project)
        return nullptr;
    if (const auto held = project.lock())
        return LiveRecord::Of(held);
    return projectUID.isEmpty() ? nullptr : LiveRecord::ProjectOf(projectUID);
}

MenuTag MenuTag::Of(const std::shared_ptr<::Session>& session) {
    MenuTag t;
    t.kind = Kind::Session;
    t.session = session;
    t.sessionWasPaused = session && session->IsPaused();
    return t;
}

namespace GlobalMenuText {

QString Display(const QString& caption) {
    return Utils::MenuFriendlyName(caption);
}

MenuItemData DataOf(const QAction* action) {
    // A null action, or one whose data holds another type, gives a default item of kind None.
    return action ? action->data().value<MenuItemData>() : MenuItemData{};
}

}  // namespace GlobalMenuText

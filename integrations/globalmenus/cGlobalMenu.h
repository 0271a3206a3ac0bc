#pragma once

#include "core/bus/BroadcastListener.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "platform/desktop/TrayIcon.h"

#include <QObject>
#include <QString>

#include <memory>

class DockMenuCocoa;
class Project;
class Session;
class WindowsTrayItem;
class cMenuLet;

// Decides when the global menus are brought up to date: the QuickStart menu
// of the menu bar, the window icon's badge (the Dock icon) and the tray's
// status face with its menu. Listens to the project store's bus and the
// session bus; a post rebuilds only when the state hash (timing state,
// shown minute, project name) changed, a project-list post always. Also the
// one dispatcher of the global menus' items (MenuItemAction) and the
// receiver of the tray's activations. Held by App::GlobalMenu; main thread.
class cGlobalMenu : public BroadcastListener, public std::enable_shared_from_this<cGlobalMenu> {
public:
    // Makes the coordinator and registers it with the project store's bus
    // and then the session bus of the current App (when they exist), and
    // with the tray layer's activations.
    static std::shared_ptr<cGlobalMenu> Create();
    cGlobalMenu();
    ~cGlobalMenu() override;

    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant&) override {}

    // data: nothing, the project store or a session.
    void UpdateMenus(const QVariant& data = QVariant());
    static QString GetSessionStateHash(const std::shared_ptr<Session>& session, int state);
    void ClearCache() { LastSessionStateHash.clear(); }
    void AppearanceChanged();
    void EraseAll();

    // The dispatcher: the tag decides first, then the caption (trimmed).
    void MenuItemAction(const QString& itemText, const MenuTag& tag);

    // A tray activation: a left click pops the Dock menu up, a double or
    // middle click brings every window back and the program to the front.
    void TrayActivated(TrayIcon::Reason reason);

    std::unique_ptr<DockMenuCocoa> DockMenu;
    QString LastSessionStateHash = QStringLiteral("Virgin");
    std::unique_ptr<cMenuLet> MenuLet;
    // The tray's face while the status face is off.
    std::unique_ptr<WindowsTrayItem> TrayItem;

    // Rebuilds made so far, per target.
    struct Counts {
        int quickStart = 0;
        int dock = 0;
        int status = 0;
    };
    Counts Rebuilds;

private:
    static std::shared_ptr<Project> commandProject(const QString& name);
    // `carried`: the session the item names, when it carries one.
    void stopCommand(const std::shared_ptr<Project>& project, const QString& name,
                     const std::shared_ptr<Session>& carried);
    void pauseOrResume(const std::shared_ptr<Project>& project, const QString& name, bool pause,
                       const std::shared_ptr<Session>& carried);
    void startCommand(const std::shared_ptr<Project>& project);
    bool newSessionCommand();

    std::unique_ptr<QObject> m_context;
};

#pragma once

#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "platform/desktop/DockItem.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <memory>

class QAction;
class QMenu;
class Session;

// The Dock menu and the Dock icon, folded onto a desktop without a Dock: the
// menu pops up at a left click on the tray icon, built afresh each time from
// the timing state, the recent and the favourite projects; the icon is the
// application's window icon, with a timing badge and the running time or a
// paused badge. Main thread.
class DockMenuCocoa {
public:
    DockMenuCocoa();
    ~DockMenuCocoa();

    // Builds a new menu (the previous one goes); null when there is no
    // application or building failed.
    QMenu* Event_applicationDockMenu();
    QAction* AddMenuItem(const QString& caption, const MenuTag& tag, int indent, bool marked);
    void AddDivider();
    void AddRecent();
    // Paints the normal icon over the whole surface, without showing it.
    void ResetIconForced();
    // Draws the timing state (0 nothing, 1 timing, 2 paused) into the icon.
    void UpdateDockIcon(int status, const std::shared_ptr<Session>& session);

    // Chooses an item: logs its caption + " selected.", then the dispatcher.
    static void Event_Action(const QAction* action);

    std::unique_ptr<QMenu> menu;
    QList<QPointer<QAction>> menuItems;
    // The window icon's drawing surface; null leaves the icon alone.
    std::unique_ptr<DockItem> Item;
    // The state the icon last received; -1 before the first.
    int previousStatus = -1;

    // What the last drawing did, for those who check the geometry.
    int ForcedRepaints = 0;
    QRect LastBadgeRect;
    int LastTextSize = 0;
    int LastTextX = 0;
    int LastBaseline = 0;
};

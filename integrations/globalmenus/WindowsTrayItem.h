#pragma once

#include "integrations/globalmenus/GlobalMenuLinks.h"

#include <QIcon>
#include <QString>

#include <memory>

class QAction;
class QMenu;

// The tray's notification-area face, shown while the status face is off:
// the grey play icon, the tooltip "Click for Bellwick QuickStart menu" and a
// context menu built afresh each time it is about to show (QuickStart,
// recent projects, the current session's commands, edit, remind, open,
// exit). Main thread.
class WindowsTrayItem {
public:
    WindowsTrayItem();
    ~WindowsTrayItem();

    // Puts the face on the tray.
    void Show();
    // Builds the menu from the current state into `root` (emptied first).
    void Build(QMenu* root);

    QAction* AddMenuItem(const QString& caption, bool enabled, QMenu* menu, const MenuTag* tag, const QIcon& icon,
                         const QString& iconName);
    void AddDivider(QMenu* menu);
    void AddDividerUser(QMenu* menu);
    void AddRecent(QMenu* menu);

    // Chooses an item: nothing for a separator, else the dispatcher with the
    // caption as built (before the access-key mark) and the tag.
    static void Event_Action(const QAction* action);

    // The context menu the tray shows.
    std::unique_ptr<QMenu> menu;
};

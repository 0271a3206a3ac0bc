#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenu;

// The one menu bar of the run as the windows below the application shell
// see it: its items to enable, check and rename, and its menus to show in a
// window's own menu bar. The shell's menu bar (MenuBar1) is the one there is;
// App.MenuBar holds it from start-up. Main thread.
class MenuBarItems {
public:
    virtual ~MenuBarItems() = default;

    // The top menus in their order.
    virtual QList<QMenu*> Menus() const = 0;
    // The item of that name anywhere in the bar (case ignored), or null.
    virtual QAction* Lookup(const QString& name) const = 0;
};

#pragma once

#include <QString>
#include <QUuid>

// The status-bar, Dock and tray menus, in the least form the data file's life
// cycle needs until they arrive: the state text whose change makes the next
// update rebuild the menus.
class cGlobalMenu {
public:
    // Forgets what was shown, so that the next update rebuilds everything.
    void EraseAll() {
        LastSessionUID.clear();
        LastState = QUuid::createUuid().toString();
    }
    QString LastSessionUID;
    QString LastState;
};

#pragma once

#include "windows/support/TaskBarTipWindow.h"

// The tip about the menu-bar item and the Dock icon, with a way to the
// preferences' menu-bar page. One window at a time (instance()).
class wTipsTaskBarMac : public TaskBarTipWindow {
    Q_OBJECT
public:
    static wTipsTaskBarMac* instance();
    static wTipsTaskBarMac* current();

    QPushButton* PushButton1 = nullptr;
    // Shows the preferences window on its "Menu Bar" page.
    void PushButton1_Action();

private:
    wTipsTaskBarMac();
};

#pragma once

#include "windows/support/TaskBarTipWindow.h"

#include <optional>

// The tip about the program's icon in the notification area (the tray).
// One window at a time (instance()).
class wTipsTaskBarPC : public TaskBarTipWindow {
    Q_OBJECT
public:
    static wTipsTaskBarPC* instance();
    static wTipsTaskBarPC* current();

    // Which tip this run offers: the notification-area one where a tray
    // exists, the menu-bar one on macOS, else none. Tests pick one.
    enum class Branch { Mac, PC, None };
    static Branch PlatformBranch();
    static void SetBranchForTests(std::optional<Branch> branch);
    // The tip window of the branch (the caller shows it); none (with the warning "No
    // taskbar tip for this platform") where the platform has no icon.
    static QWidget* ForThisPlatform();

private:
    wTipsTaskBarPC();
};

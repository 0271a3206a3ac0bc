/*
 * Chooses which tip suits the running platform and keeps the tray tip as a single window,
 * recreated after it is destroyed. ForThisPlatform() asks PlatformBranch(), then takes the window
 * from the matching class's instance(), so repeated calls reuse an existing tip.
 */
#include "windows/support/wTipsTaskBarPC.h"

#include "core/diagnostics/Debug.h"
#include "windows/support/wTipsTaskBarMac.h"

#include <QPointer>
#include <QSystemTrayIcon>

namespace {

QPointer<wTipsTaskBarPC>& shared() {
    static QPointer<wTipsTaskBarPC> window;
    return window;
}

// Empty means the platform decides; a set value holds for the whole process until
// SetBranchForTests() gets std::nullopt.
std::optional<wTipsTaskBarPC::Branch>& branchForTests() {
    static std::optional<wTipsTaskBarPC::Branch> branch;
    return branch;
}

}  // namespace

wTipsTaskBarPC* wTipsTaskBarPC::instance() {
    if (!shared())
        shared() = new wTipsTaskBarPC();
    return shared();
}

wTipsTaskBarPC* wTipsTaskBarPC::current() {
    return shared();
}

wTipsTaskBarPC::wTipsTaskBarPC()
    : TaskBarTipWindow(QStringLiteral("pc_icon.html"), 298, 334,
                       QStringLiteral("Start and stop timers without leaving what you're working on.\n\nClick the Bellwick "
                                      "icon in your panel's tray.\nKeep it shown in the tray.\nStart, stop and see "
                                      "your timing status easily.")) {
    setObjectName(QStringLiteral("wTipsTaskBarPC"));
}

wTipsTaskBarPC::Branch wTipsTaskBarPC::PlatformBranch() {
    // Checked before the platform test, so a chosen branch wins on macOS too.
    if (branchForTests())
        return *branchForTests();
#if defined(Q_OS_MACOS)
    return Branch::Mac;
#else
    // Asked anew on each call, so the answer follows a tray that appears or goes while the program
    // runs.
    return QSystemTrayIcon::isSystemTrayAvailable() ? Branch::PC : Branch::None;
#endif
}

void wTipsTaskBarPC::SetBranchForTests(std::optional<Branch> branch) {
    branchForTests() = branch;
}

QWidget* wTipsTaskBarPC::ForThisPlatform() {
    switch (PlatformBranch()) {
    case Branch::Mac: return wTipsTaskBarMac::instance();
    case Branch::PC: return instance();
    case Branch::None: break;
    }
    Debug::Warning(QStringLiteral("No taskbar tip for this platform"), 3);
    return nullptr;
}

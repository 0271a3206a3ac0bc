/*
 * Builds the system description from QSysInfo, passes the dark-mode question to ColourScheme and
 * answers the version tests with constants, without looking at the running system.
 */
#include "core/diagnostics/SystemVersion.h"

#include "platform/desktop/ColourScheme.h"

#include <QSysInfo>

namespace Utils {

QString GetSysVersion() {
    // WordSize is the pointer size the program was built with, so a 32-bit build on a 64-bit
    // kernel says "(32 bit)".
    const QString bits = QSysInfo::WordSize == 64 ? QStringLiteral(" (64 bit)") : QStringLiteral(" (32 bit)");
    return QSysInfo::prettyProductName() + ", kernel " + QSysInfo::kernelVersion() + bits;
}

bool isYosemiteDarkModeActive() {
    return ColourScheme::IsDarkMode();
}

// Current Linux desktops offer what the newer branches use.
bool IsPreTiger() { return false; }
bool isTiger() { return false; }
bool isTigerOrBefore() { return false; }
bool IsLeopardOrGreater() { return true; }
bool IsSnowLeopardOrGreater() { return true; }
bool IsMountainLionOrGreater() { return true; }
bool isMavericksOrGreater() { return true; }
bool isYosemiteOrGreater() { return true; }
bool isElCapitanOrGreater() { return true; }
bool isHighSierraOrGreater() { return true; }
bool isCatalinaOrGreater() { return true; }
bool IsBigSurOrGreater() { return true; }
bool IsMacOS12MontereyOrGreater() { return true; }
bool IsMacOS13VenturaOrHigher() { return true; }
bool IsMacOS14SonomaOrGreater() { return true; }

// These answers keep callers out of their Windows branches.
bool isWin9x() { return false; }
bool isWindows7() { return false; }
bool isWindows8() { return false; }
bool isWindows10() { return false; }

}  // namespace Utils

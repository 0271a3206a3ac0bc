#pragma once

#include <QString>

// What the program asks of the running system. Callers branch on these to
// choose between an older and a newer way of doing something; on Linux every
// newer facility they ask about has its counterpart (a Qt or desktop one), so
// the "this version or later" tests answer true and the "before" tests false.
// The Windows tests answer false. Safe from any thread except
// isYosemiteDarkModeActive (main thread).
namespace Utils {

// The system description for logs, the data file and support mail:
// "<distribution>, kernel <version> (64 bit)".
QString GetSysVersion();

// The desktop prefers a dark appearance (portal setting, else the palette).
bool isYosemiteDarkModeActive();

bool IsPreTiger();
bool isTiger();
bool isTigerOrBefore();
bool IsLeopardOrGreater();
bool IsSnowLeopardOrGreater();
bool IsMountainLionOrGreater();
bool isMavericksOrGreater();
bool isYosemiteOrGreater();
bool isElCapitanOrGreater();
bool isHighSierraOrGreater();
bool isCatalinaOrGreater();
bool IsBigSurOrGreater();
bool IsMacOS12MontereyOrGreater();
bool IsMacOS13VenturaOrHigher();
bool IsMacOS14SonomaOrGreater();

bool isWin9x();
bool isWindows7();
bool isWindows8();
bool isWindows10();

}  // namespace Utils

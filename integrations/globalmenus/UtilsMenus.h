#pragma once

#include <QString>

// Menu metrics and menu texts. Main thread.
namespace Utils {

// The settings of the text beside the status-bar icon (preferences
// MenuLetShowName, MenuLetNameMaxLengthEnabled, MenuLetNameMaxLength,
// MenuLetShowTime), with their defaults.
struct MenuLetSettings {
    bool showName = true;
    bool nameMaxLengthEnabled = true;
    int nameMaxLength = 17;
    bool showTime = true;
};

// Heights in points used to place pop-up menus: an item, a divider, and the
// placement offset.
int GetMenuHeight();
int GetMenuDividerHeight();
int GetMenuHeightOffset();

// The text beside the status-bar icon while a timer runs: the name (cut to
// the maximum length, in characters as a person sees them, with "..." added)
// and, for seconds >= 0, the elapsed time as hours:minutes; trimmed. Pass
// seconds -1 when nothing is timed. "" after an unexpected error (logged).
QString GetMenuIconTitle(const QString& name, double seconds, const MenuLetSettings& settings);

// The same with the settings of App.Prefs (defaults without preferences).
QString GetMenuIconTitle(const QString& name, double seconds);

// Doubles every "&" so that a menu shows the name as written, and makes a
// tab a space so that the whole name stays in the label.
QString MenuFriendlyName(const QString& text);

}  // namespace Utils

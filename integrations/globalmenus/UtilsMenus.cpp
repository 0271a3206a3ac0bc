/*
 * Supplies the measures for placing menus and the texts shown in them and beside the status-bar
 * icon. The short GetMenuIconTitle fills a MenuLetSettings from the preferences and passes it to
 * the long one, which does the work.
 */
#include "integrations/globalmenus/UtilsMenus.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SystemVersion.h"
#include "core/utils/UtilsText.h"
#include "model/money/Number.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <cmath>

namespace Utils {

int GetMenuHeight() {
    try {
        return IsMacOS14SonomaOrGreater() ? 22 : 19;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetMenuHeight", 3, &e);
        return 19;
    }
}

int GetMenuDividerHeight() {
    return 12;
}

int GetMenuHeightOffset() {
    return 5;
}

// With the default settings, "Quarterly accounts review" and 3900 seconds give "Quarterly
// account... 1:05": 17 characters are kept, and the dots come on top of that limit.
QString GetMenuIconTitle(const QString& name, double seconds, const MenuLetSettings& settings) {
    try {
        QString title = settings.showName ? name : QString();
        // The length counts characters as a person sees them, so a flag, an
        // emoji sequence or a letter with its accents is never shown in half.
        if (settings.nameMaxLengthEnabled) {
            const QString cut = Utils::LeftCharacters(title, settings.nameMaxLength);
            // A shorter result means something was cut; a name that fits gets no dots.
            if (cut.size() < title.size())
                title = cut + "...";
        }
        if (settings.showTime && seconds >= 0) {
            // Converting a double beyond the range of qint64 is undefined, so infinity and values
            // near the limit of about 9.22e18 are turned away before the cast. NaN fails the >= 0
            // test above and just leaves the time out.
            if (!std::isfinite(seconds) || seconds > 9.2e18)
                throw OutOfBoundsException("elapsed time out of range");
            const App* app = App::instance();
            // Stands in when the application has no formatter, and must live as long as the
            // reference bound to it.
            const Number fallback;
            const Number& formatter = app && app->TimeFormatter ? *app->TimeFormatter : fallback;
            title += " " + formatter.FormatTime(qint64(seconds), 4);
        }
        // Removes the space before the time when the name is hidden or empty.
        return title.trimmed();
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetMenuIconTitle: " + RuntimeExceptionPlus::typeOfException(e), 3);
        return {};
    }
}

QString GetMenuIconTitle(const QString& name, double seconds) {
    // Starts from the defaults of the struct, which stay in force when there is no application or
    // no preferences.
    MenuLetSettings settings;
    const App* app = App::instance();
    if (const Preferences_o* prefs = app ? app->Prefs.get() : nullptr) {
        settings.showName = prefs->MenuLetShowName.load();
        settings.nameMaxLengthEnabled = prefs->MenuLetNameMaxLengthEnabled.load();
        settings.nameMaxLength = prefs->MenuLetNameMaxLength.load();
        settings.showTime = prefs->MenuLetShowTime.load();
    }
    return GetMenuIconTitle(name, seconds, settings);
}

QString MenuFriendlyName(const QString& text) {
    QString friendly = text;
    // Qt shows what follows a tab in the shortcut column.
    return friendly.replace("&", "&&").replace(QLatin1Char('\t'), QLatin1Char(' '));
}

}  // namespace Utils

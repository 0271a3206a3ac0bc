/*
 * Turns named desktop notices into program state: the two lock names set the keeper's screen-lock
 * flag, which makes the idle poll skip its ticks, and the theme name refreshes the global menu.
 * Signals connected in the IdleKeeper constructor arrive here.
 */
#include "integrations/idle/NotificationObserver.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/idle/IdleKeeper.h"
#include "platform/RuntimeException.h"

void NotificationObserver::GotNotification(const QString& name) {
    try {
        Debug::Msg(QStringLiteral("Notification received ") + name);
        App* app = App::instance();
        if (!app || !app->IdleKeeper)
            return;
        if (name.compare(QLatin1String("com.apple.screenIsUnlocked"), Qt::CaseInsensitive) == 0) {
            // Only the flag changes; the watcher's last presence stays. With that at 100 s and an
            // unlock at 700 s, a poll at 701 s reading no growth in idle time reports 601 s away.
            app->IdleKeeper->SetScreenLocked(false);
            Debug::Msg(QStringLiteral("Screen is unlocked"));
        } else if (name.compare(QLatin1String("com.apple.screenIsLocked"), Qt::CaseInsensitive) == 0) {
            app->IdleKeeper->SetScreenLocked(true);
            Debug::Msg(QStringLiteral("Screen is locked"));
        } else if (name.compare(QLatin1String("AppleInterfaceThemeChangedNotification"), Qt::CaseInsensitive) == 0) {
            // Icons follow the appearance through App::AppearanceChanged; this
            // catches up only with a changed timing state.
            if (app->GlobalMenu)
                app->GlobalMenu->UpdateMenus();
            Debug::Msg(QStringLiteral("Theme Change Detected"));
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NotificationObserver.GotNotification"), 3, std::current_exception());
    }
}

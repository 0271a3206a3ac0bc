#include "ui/controls/DarkModeWatcher.h"

#include "core/App.h"
#include "ui/controls/UIStyles.h"
#include "ui/ShellCommands.h"

DarkModeWatcher::DarkModeWatcher() {
    PreviousDarkMode = UIStyles::IsDarkMode();
    setInterval(kPeriodMs);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &DarkModeWatcher::Action);
    start();
}

void DarkModeWatcher::Action() {
    const bool dark = UIStyles::IsDarkMode();
    if (dark == PreviousDarkMode)
        return;
    PreviousDarkMode = dark;
    if (App* app = App::instance())
        ShellCommands::Of().AppearanceChanged();
}

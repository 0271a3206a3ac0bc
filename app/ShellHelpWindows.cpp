// The help commands that open windows: the Sync page of the preferences and
// the tips window. Both windows come from the registry of window makers; a
// window with no registered maker leaves its item disabled, and a call opens
// the help pages instead.
#include "app/Shell.h"

#include "app/HelpWindows.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/WindowExtensions.h"
#include "platform/desktop/DesktopShell.h"

#include <QMetaObject>
#include <QUrl>
#include <QWidget>

namespace {

QWidget* showShared(const QString& name) {
    QWidget* window = WindowMakers::Make(name);
    if (!window)
        return nullptr;
    // The one window of its kind, minimized meanwhile, comes back as it was.
    WindowExtensions::BringForward(window);
    return window;
}

// Calls an operation the window offers by name; windows without it are left
// as they are.
template <typename... Args>
void callIfOffered(QWidget* window, const char* signature, const char* name, Args... args) {
    if (window->metaObject()->indexOfMethod(signature) >= 0)
        QMetaObject::invokeMethod(window, name, Qt::DirectConnection, args...);
}

}  // namespace

namespace HelpWindows {

bool ShowPreferencesPage(const QString& toolbarItem) {
    QWidget* prefs = showShared(WindowMakers::kPreferences);
    if (!prefs)
        return false;
    callIfOffered(prefs, "PressButton(QString,bool)", "PressButton", Q_ARG(QString, toolbarItem), Q_ARG(bool, true));
    return true;
}

void OpenHelpPages() {
    Shell* app = Shell::instance();
    const QString site = app ? app->VendorSite.Address : Shell::WebSite().Address;
    DesktopShell::instance().openUrlOrTell(QUrl(site + QStringLiteral("/dev/help/")));
}

}  // namespace HelpWindows

bool Shell::HelpiPhoneSync_Action() {
    if (!HelpWindows::ShowPreferencesPage(QStringLiteral("tbSync")))
        HelpWindows::OpenHelpPages();
    return true;
}

bool Shell::HelpTipsWizard_Action() {
    QWidget* tips = showShared(WindowMakers::kTipsWizard);
    if (!tips) {
        HelpWindows::OpenHelpPages();
        return true;
    }
    callIfOffered(tips, "AdvancePastTutorial()", "AdvancePastTutorial");
    return true;
}

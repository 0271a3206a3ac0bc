// The application's commands that open the editors and lists of records, and
// the small window commands beside them. The windows come from the registry
// of window makers; a window whose maker is not registered opens nothing and
// its menu item stays disabled.
#include "app/Shell.h"

#include "core/WindowMakers.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/diagnostics/WindowExtensions.h"
#include "core/text/Globals.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "windows/categories/CategoryWindows.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

namespace {

// A window asked for by name, shown modal or not. Modal windows block the
// other windows without a nested event loop, so a command returns once its
// window is up, as every command here does.
QWidget* openWindow(const QString& name, bool modal, const WindowMakers::Request& request = {}) {
    QWidget* window = WindowMakers::Make(name, request);
    if (!window)
        return nullptr;
    if (modal)
        window->setWindowModality(Qt::ApplicationModal);
    // A window the maker keeps one of (the preferences) may be open and
    // minimized: it comes back as it was.
    WindowExtensions::BringForward(window);
    return window;
}

void beep() {
    UserDialogs::instance().Beep();
}

}  // namespace

void Shell::mAddProject() {
    try {
        ShowWindowIfNoneOpen();
        // The application switches no window to the project the dialog makes,
        // so the dialog gets no responder to hand it to.
        openWindow(WindowMakers::kNewProjectDialog, false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mAddProject"), 3, std::current_exception());
    }
}

void Shell::EditProject(ProjectMenuResponder* responder, const std::shared_ptr<Project>& project) {
    try {
        WindowMakers::Request request;
        request.responder = responder;
        request.project = project;
        openWindow(WindowMakers::kNewProjectDialog, false, request);
    } catch (const EndingException&) {
        throw;
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("App:Editproject"));
    }
}

void Shell::mEditCategoriesMenu() {
    try {
        // The simple manager goes with the bonus features, as the presets
        // window of the Export Report commands does.
        const QString name = Globals::gShowBonusFeatures.load() && WindowMakers::Has(CategoryWindows::kCategoryManagerOld)
                                 ? CategoryWindows::kCategoryManagerOld
                                 : WindowMakers::kCategoryManager;
        // A category manager is a modal dialog: the command returns once it
        // has closed, so its callers can rebuild what they show.
        QWidget* window = WindowMakers::Make(name);
        if (window && window->isVisible()) {
            // The manager already open (the maker hands it back): it comes
            // forward with the user's edits, and its own run goes on.
            WindowExtensions::BringForward(window);
        } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->exec();
        } else if (window) {
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
            window->raise();
            window->activateWindow();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mEditCategoriesMenu"), 3, std::current_exception());
    }
}

void Shell::mEditEmployeeMenu() {
    ++EmployeeManagerShowings;
    try {
        // The preference decides, not the sign-in: cloud sync chosen but
        // signed out still manages the team in the cloud.
        const bool cloud = Prefs && Prefs->WinPrefSyncCloud;
        openWindow(cloud ? WindowMakers::kEmployeeManagerCloud : WindowMakers::kEmployeeManagerLocal, false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mEditEmployeeMenu"), 3, std::current_exception());
    }
}

void Shell::mEditProjectMenu() {
    try {
        // The status-bar and Dock menus reach this with no file open.
        if (!File::FileLoaded) {
            UserDialogs::instance().Message(QStringLiteral("Please open a file before editing the menu."));
            return;
        }
        openWindow(WindowMakers::kProjectManager, true);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mEditProjectMenu"), 3, std::current_exception());
    }
}

void Shell::mNewCategory() {
    ShowWindowIfNoneOpen();
    // The maker of the shared dialog resets it for a category of no maker.
    openWindow(WindowMakers::kNewCategoryDialog, false);
}

void Shell::mNewClient() {
    ShowWindowIfNoneOpen();
    openWindow(WindowMakers::kClientEdit, true);
}

bool Shell::MenuItemAvailable(const QString& itemName) const {
    static const QHash<QString, QString> windowOfItem{
        {QStringLiteral("filenewproject"), WindowMakers::kNewProjectDialog},
        {QStringLiteral("filenewcategory"), WindowMakers::kNewCategoryDialog},
        {QStringLiteral("filenewclient"), WindowMakers::kClientEdit},
        {QStringLiteral("editeditprojects"), WindowMakers::kProjectManager},
        {QStringLiteral("editeditcategories"), WindowMakers::kCategoryManager},
        {QStringLiteral("editeditclients"), WindowMakers::kClientManager},
        {QStringLiteral("preferences"), WindowMakers::kPreferences},
        {QStringLiteral("quickstarteditmenu"), WindowMakers::kProjectManager},
        {QStringLiteral("quickstartremindme"), WindowMakers::kReminder},
        {QStringLiteral("helpiphonesync"), WindowMakers::kPreferences},
        {QStringLiteral("helptipswizard"), WindowMakers::kTipsWizard},
    };
    const QString key = itemName.toLower();
    if (key == QLatin1String("editeditemployees")) {
        const bool cloud = Prefs && Prefs->WinPrefSyncCloud;
        return WindowMakers::Has(cloud ? WindowMakers::kEmployeeManagerCloud : WindowMakers::kEmployeeManagerLocal);
    }
    const auto it = windowOfItem.constFind(key);
    return it == windowOfItem.cend() || WindowMakers::Has(*it);
}

// ---------------------------------------------------------------- menu handlers

namespace {

// A command that needs a loaded data file: runs it, or beeps without one.
// False when an error ended it.
template <typename Command>
bool withFile(const QString& context, Command command) {
    if (!File::FileLoaded) {
        beep();
        return true;
    }
    try {
        command();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        if (context.isEmpty())
            throw;
        Debug::WarningFor(context, 3, std::current_exception());
        return false;
    }
}

}  // namespace

bool Shell::FileNewProject_Action() {
    return withFile({}, [this] { mAddProject(); });
}

bool Shell::FileNewCategory_Action() {
    return withFile({}, [this] { mNewCategory(); });
}

bool Shell::fileNewClient_Action() {
    return withFile(QStringLiteral("App.fileNewClient"), [this] { mNewClient(); });
}

bool Shell::EditEditProjects_Action() {
    return withFile({}, [this] { mEditProjectMenu(); });
}

bool Shell::EditEditCategories_Action() {
    return withFile({}, [this] { mEditCategoriesMenu(); });
}

bool Shell::editeditClients_Action() {
    return withFile({}, [] { openWindow(WindowMakers::kClientManager, false); });
}

bool Shell::EditEditEmployees_Action() {
    return withFile({}, [this] { mEditEmployeeMenu(); });
}

bool Shell::Preferences_Action() {
    return withFile({}, [] { openWindow(WindowMakers::kPreferences, false); });
}

bool Shell::FileExportReport_Action() {
    // The windows that show sessions answer this item themselves; from
    // anywhere else the user is pointed at the reports.
    return withFile({}, [] {
        UserDialogs::instance().Message(
            QStringLiteral("Please view a report first.\n\n(See Reports-->QuickReport.)"));
    });
}

bool Shell::EditSpecialCharacters_Action() {
    try {
        if (!DesktopShell::instance().showCharacterPalette())
            beep();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.EditSpecialCharacters"), 3, std::current_exception());
    }
    return true;
}

bool Shell::DeveloperDebugShowLog_Action() {
    if (SyncLogger)
        SyncLogger->ShowFile();
    else
        beep();
    return true;
}

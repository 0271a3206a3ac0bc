// The application's step of every menu enabling pass.
#include "app/Shell.h"

#include "app/menubar/MenuBar1.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsWindows.h"
#include "integrations/globalmenus/UtilsMenus.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectDisplayWin.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

bool modalInFront() {
    if (QApplication::activeModalWidget())
        return true;
    const QWidget* front = Utils::GetFrontWindow(false);
    return front && front->isVisible() && front->windowModality() != Qt::NonModal;
}

}  // namespace

void Shell::Event_EnableMenuItems() {
    try {
        if (!MenuBar)
            return;
        MenuBar1& bar = *MenuBar1::OfApp(this);
        if (modalInFront()) {
            // Items inside submenus keep their state: the item that holds
            // the submenu is disabled, and with it the submenu.
            for (QMenu* menu : bar.Menus()) {
                const auto items = menu->actions();
                for (QAction* item : items)
                    if (item && item->objectName() != QLatin1String("FileQuit"))
                        item->setEnabled(false);
            }
            return;
        }
        // The data file's commands make no sense while the records come from
        // the cloud.
        const bool cloud = Prefs && Prefs->WinPrefSyncCloud;
        const char* fileItems[] = {"FileNew", "FileOpen", "FileSaveAs"};
        for (const char* name : fileItems)
            if (QAction* item = bar.Lookup(QLatin1String(name)))
                item->setVisible(!cloud);
        for (const char* name : fileItems)
            if (QAction* item = bar.Lookup(QLatin1String(name)))
                item->setEnabled(!cloud);
        if (QAction* bringAll = bar.Lookup(QStringLiteral("WindowBringAlltoFront")))
            bringAll->setEnabled(true);

        QMenu* windowMenu = bar.MenuNamed(QStringLiteral("theWindowMenu"));
        if (!windowMenu)
            return;
        const auto items = windowMenu->actions();
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (qobject_cast<WindowMenu*>(items[i])) {
                windowMenu->removeAction(items[i]);
                items[i]->deleteLater();
            }
        }
        // Backmost first, so the frontmost window's entry comes last.
        const QList<QWidget*> windows = WindowList();
        for (qsizetype n = windows.size(); n >= 1; --n) {
            auto* display = qobject_cast<ProjectDisplayWin*>(windows[n - 1]);
            auto* main = qobject_cast<MainWindow*>(display);
            // A closed main window may linger until it is deleted.
            if (!display || (main && main->WindowWasClosed))
                continue;
            auto* entry = new WindowMenu(windowMenu);
            windowMenu->addAction(entry);
            // Titles hold project names, shown as written.
            entry->SetCaption(main ? main->GetTitle() : display->windowTitle());
            entry->SetWindow(display);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.EnableMenuItems"), 3, std::current_exception());
    }
}

// Gives the global menus what they need of the windows and the menu bar,
// and hands them the application's refresh and appearance requests.
#include "app/Shell.h"

#include "app/menubar/MenuBar1.h"
#include "integrations/globalmenus/DockMenuCocoa.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/session/Session.h"
#include "platform/desktop/TrayIcon.h"
#include "ui/main/MainWindow.h"

#include <QPointer>

namespace {

class MainWindowLink : public MenuMainWindow {
public:
    explicit MainWindowLink(MainWindow* window) : m_window(window) {}
    std::shared_ptr<Project> CurrentProject() const override {
        return m_window ? m_window->CurrentProject : nullptr;
    }
    bool Running() const override { return m_window && m_window->Running(); }
    bool Paused() const override { return m_window && m_window->Paused(); }
    std::shared_ptr<Session> CurrentSession() const override {
        return m_window ? m_window->CurrentSession() : nullptr;
    }
    // An entry typed in the add area and not yet added is added as typed
    // first, as the quick start does, rather than timed from now in place of
    // the hours typed.
    void StartTiming() override {
        if (!m_window)
            return;
        m_window->KeepTypedEntry();
        m_window->StartTiming(std::shared_ptr<Session>());
    }
    void StopTiming() override {
        if (m_window)
            m_window->StopTiming(std::shared_ptr<Session>());
    }
    void Show() override {
        if (m_window)
            m_window->show();
    }

private:
    QPointer<MainWindow> m_window;
};

}  // namespace

void Shell::wireGlobalMenus() {
    GlobalMenuLinks::MainWindows() = [this] {
        std::vector<std::shared_ptr<MenuMainWindow>> windows;
        const QList<QWidget*> frontFirst = WindowList();
        for (QWidget* w : frontFirst)
            if (auto* main = qobject_cast<MainWindow*>(w); main && !main->WindowWasClosed)
                windows.push_back(std::make_shared<MainWindowLink>(main));
        return windows;
    };
    const std::weak_ptr<MenuBarItems> bar = MenuBar;
    GlobalMenuLinks::QuickStartMenu() = [bar]() -> QMenu* {
        // The shell's menu bar is the only kind there is.
        const auto b = std::static_pointer_cast<MenuBar1>(bar.lock());
        return b ? b->MenuNamed(QStringLiteral("QuickStartMenu")) : nullptr;
    };
    // Entries with their own target, as the Window menu's entries: the
    // menu bar's enabling pass leaves them enabled.
    GlobalMenuLinks::AdoptQuickStartEntry() = [](QAction* entry) {
        entry->setProperty("bwMenuKind", int(MenuBar1::Kind::WindowEntry));
    };
    GlobalMenuLinks::ChoiceStillOffered() = [bar](const QAction* entry) {
        const auto b = std::static_pointer_cast<MenuBar1>(bar.lock());
        return !b || b->StillOffered(entry);
    };
    // Without a tray, windows hidden into it could only come back through a
    // second launch.
    if (MenuBar && !TrayIcon::instance().Available())
        if (QAction* item = MenuBar->Lookup(QStringLiteral("WindowMinimizetoNotificationArea")))
            item->setVisible(false);
    connect(this, &Shell::menusAndDockUpdateRequested, this, [this] {
        if (GlobalMenu)
            GlobalMenu->UpdateMenus();
    });
    // The full refresh rebuilds the menus (the status-bar item, the Dock
    // and tray menus, the Quick Start menu of the menu bar) whatever the
    // timing state: a project renamed or made a favourite does not change
    // it. The update that follows the refreshes does the rebuild.
    OnFullRefresh(this, [this] {
        if (GlobalMenu)
            GlobalMenu->ClearCache();
    });
    connect(this, &Shell::appearanceChanged, this, [this] {
        if (GlobalMenu)
            GlobalMenu->AppearanceChanged();
    });
}

void Shell::resetDockIcon() {
    if (GlobalMenu && GlobalMenu->DockMenu && GlobalMenu->DockMenu->Item)
        GlobalMenu->DockMenu->Item->ResetIcon();
}

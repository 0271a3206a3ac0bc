#pragma once

// The real program (LifeCycleFixture) with a tray that keeps in memory what
// it shows, for tests that drive the global menus end to end. The tray is
// installed before the program starts and taken away after it ends, with
// the global menus' links to the windows and the menu bar.

#include "tests/app/datafile/LifeCycleFixture.h"

#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/globalmenus/cMenuLet.h"
#include "model/stores/RecentProjects.h"
#include "platform/desktop/TrayIcon.h"
#include "reports/ReportWin.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QPointer>

class TrayProgram : public LifeCycleFixture {
protected:
    void SetUp() override {
        TrayIcon::Install(&tray);
        LifeCycleFixture::SetUp();
    }
    void TearDown() override {
        closeWindows();
        if (app && app->RecentProjects)
            app->RecentProjects->MyBroadcaster->ProcessQueue(true);
        LifeCycleFixture::TearDown();
        TrayIcon::Install(nullptr);
        GlobalMenuLinks::MainWindows() = {};
        GlobalMenuLinks::QuickStartMenu() = {};
        GlobalMenuLinks::AdoptQuickStartEntry() = {};
    }
    // The main and report windows the run left open.
    static void closeWindows() {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w) || qobject_cast<ReportWin*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }
    // The next run after a quit (LifeCycleFixture::startAgain), the windows
    // of this one closed first.
    void runAgain() {
        closeWindows();
        app->RecentProjects->MyBroadcaster->ProcessQueue(true);
        startAgain();
    }
    // The tray's status face.
    cMenuLet& face() { return *app->GlobalMenu->MenuLet; }

    MemoryTrayIcon tray;
};

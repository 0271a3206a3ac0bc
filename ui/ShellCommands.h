#pragma once

#include "core/ShellRequests.h"
#include "platform/files/FolderItem.h"

#include <QString>

#include <exception>
#include <memory>

class MainWindow;
class Project;
class ProjectMenuResponder;
class QMainWindow;
class QWidget;

// What the windows ask of the desktop program's shell (app/Shell), beyond
// what every layer may ask (ShellRequests): its file and record commands and
// its coordination of the windows. The shell fills both (Hook<ShellCommands>,
// Hook<ShellRequests>) when it is made and puts back what was there when it
// goes; until then Of() answers with a shell that has none of these: it opens
// nothing, makes nothing and answers false or null. Each member does what the
// shell's of the same name says. Main thread.
class ShellCommands : public ShellRequests {
public:
    // The shell filled now, else the one that has nothing.
    static ShellCommands& Of();

    // ---- windows ----
    // The frontmost main window, made when none (null without a shell).
    virtual MainWindow* GetTopWindow() { return nullptr; }
    // Opens a main window for the project, or the default project when none.
    virtual void mNewProjectsWindow(const std::shared_ptr<Project>& project = nullptr) { (void)project; }
    virtual void BringWindowToFront(QWidget* window) { (void)window; }
    // Called when a document window closes; the program keeps running.
    virtual void WindowClosed(QWidget* window) { (void)window; }
    // Gives a document window the shared menus.
    virtual void AddMenuBarTo(QMainWindow* window) { (void)window; }
    virtual void UpdateWindowsWithNewEmployees() {}
    virtual void UpdateMenusAndDockAfterWait() {}
    virtual void AppearanceChanged() {}
    virtual void AvoidCPUforX(int seconds) { (void)seconds; }

    // ---- the data file ----
    virtual bool NewUser() { return false; }
    virtual bool mFileNew(bool askForLocation) { (void)askForLocation; return false; }
    virtual bool mFileOpen(const FolderItem& file) { (void)file; return false; }
    virtual void mMergeFiles() {}

    // ---- records, sync, updates ----
    virtual void EditProject(ProjectMenuResponder* responder, const std::shared_ptr<Project>& project) {
        (void)responder, (void)project;
    }
    virtual void mEditCategoriesMenu() {}
    virtual void mEditEmployeeMenu() {}
    virtual void mNewCategory() {}
    virtual void mNewClient() {}
    virtual bool mSyncNow() { return false; }
    virtual void AutoCheckNewVersion() {}
    virtual void mCheckNewVersion() {}
    virtual void ShowEasterEgg() {}
    // An error no handler caught; true: handled (without a shell: not).
    virtual bool Event_UnhandledException(const std::exception_ptr& error) {
        (void)error;
        return false;
    }
};

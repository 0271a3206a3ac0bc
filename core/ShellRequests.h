#pragma once

#include <memory>

class Project;
class Session;

// What the layers below the windows ask of the desktop program's shell
// (app/Shell), which fills it (Hook<ShellRequests>) when it is made. Until
// then Of() answers as a program without the shell's windows: each request
// does nothing. Each member does what the shell's of the same name says.
// The windows ask for more (ui/ShellCommands, which extends this). Main
// thread unless the shell's member says otherwise.
class ShellRequests {
public:
    virtual ~ShellRequests() = default;

    // The shell filled now, else the one that does nothing.
    static ShellRequests& Of();

    // Every report and version-1 project window rebuilds its category lists.
    virtual void UpdateWindowswithCats() {}
    // A main window opens when none is.
    virtual void ShowWindowIfNoneOpen() {}
    // A data file that was read or made finishes loading.
    virtual void AfterDataCreated() {}
    // Timing starts on the project (or the session resumes) in a main window.
    virtual void QuickStartProject(const std::shared_ptr<Project>& project) { (void)project; }
    virtual void QuickStartProject(const std::shared_ptr<Session>& session) { (void)session; }
    // Another reminder window opens.
    virtual void mRemind() {}
    // The project manager opens.
    virtual void mEditProjectMenu() {}
};

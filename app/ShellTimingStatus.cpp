// What is timing right now, and starting to time from the quick-start places
// outside any window (the QuickStart menu, the status-bar and Dock menus).
// Timing itself always happens in a main window.
#include "app/Shell.h"

#include "core/WindowMakers.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/File.h"
#include "ui/main/MainWindow.h"

namespace {

// The main window that quick start times in, made and shown when none is
// open. `idle` is set when it is an idle window already on the project. A
// window closed but not yet gone times nothing the user could see. An entry
// typed in the window's add area and not yet added is the user's work: it
// is added as typed first, as a close of the window adds it, rather than
// timed from now in place of the hours typed or dropped for the new timer.
MainWindow* quickStartWindow(Shell& app, const std::shared_ptr<Project>& project, bool& idle) {
    const QList<QWidget*> snapshot = app.WindowList();
    for (QWidget* w : snapshot) {
        auto* main = qobject_cast<MainWindow*>(w);
        if (main && !main->WindowWasClosed && main->CurrentProject == project && !main->Running() &&
            !main->Paused()) {
            main->KeepTypedEntry();
            idle = true;
            return main;
        }
    }
    idle = false;
    for (QWidget* w : snapshot) {
        if (auto* main = qobject_cast<MainWindow*>(w); main && !main->WindowWasClosed) {
            main->KeepTypedEntry();
            return main;
        }
    }
    auto* window = new MainWindow(project);
    window->show();
    return window;
}

}  // namespace

void Shell::QuickStartProject(const std::shared_ptr<Project>& given) {
    if (!File::FileLoaded || IsQuiting())
        return;
    try {
        if (!given) {
            Debug::Warning(QStringLiteral("Quickstartproject given nil project!"), 4);
            UserDialogs::instance().Beep();
            return;
        }
        // A menu entry may hold a project merged away since (perhaps more than
        // once): the start goes to the project at the end of the chain.
        const auto project = LiveRecord::Of(given);
        if (!project) {
            Debug::Warning(QStringLiteral("Quickstartproject given a deleted project: ") + given->GetName(), 3);
            UserDialogs::instance().Beep();
            return;
        }
        bool idle = false;
        MainWindow* window = quickStartWindow(*this, project, idle);
        if (idle)
            window->StartTiming(std::shared_ptr<Session>());
        else
            window->StartTiming(project);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.QuickStartProject"), 4, std::current_exception());
    }
}

void Shell::QuickStartProject(const std::shared_ptr<Session>& session) {
    if (!File::FileLoaded || IsQuiting())
        return;
    try {
        const auto project = session ? session->myProject() : nullptr;
        if (!project) {
            Debug::Warning(QStringLiteral("Quickstartproject given nil project!"), 4);
            UserDialogs::instance().Beep();
            return;
        }
        if (session->Deleted() || !LiveRecord::IsLive(project)) {
            Debug::Warning(QStringLiteral("Quickstartproject given a deleted session or project"), 3);
            UserDialogs::instance().Beep();
            return;
        }
        // The menus are rebuilt only after a pause, and an open menu keeps
        // its entries: an entry built while the session was paused may be
        // chosen after it was stopped. Its hours stay as they were stopped;
        // timing it again would add every minute from now on to work the
        // user ended. Its project is timed as the project's own entry would.
        if (!session->IsPaused() && !session->IsTiming()) {
            QuickStartProject(project);
            return;
        }
        // The window that paused it resumes it: another window on the project
        // may hold an entry the user is still typing, which is theirs to add.
        MainWindow* window = nullptr;
        for (QWidget* w : WindowList())
            if (auto* main = qobject_cast<MainWindow*>(w);
                main && !main->WindowWasClosed && main->CurrentSession() == session && main->Paused()) {
                window = main;
                break;
            }
        bool idle = false;
        if (!window)
            window = quickStartWindow(*this, project, idle);
        // The entry names this session (a paused one, to resume): an idle
        // window on its project times it too, never the entry the window
        // happens to show in its place.
        window->StartTiming(session);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.QuickStartProject"), 4, std::current_exception());
    }
}

void Shell::BuildQuickStartMenu() {
    try {
        // The global menus rebuild their quick-start entries on the first
        // update after a load.
        if (GlobalMenu) {
            GlobalMenu->EraseAll();
            GlobalMenu->UpdateMenus();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.BuildQuickStartMenu"), 3, std::current_exception());
    }
}

void Shell::mRemind() {
    try {
        if (QWidget* window = WindowMakers::Make(WindowMakers::kReminder))
            window->show();
    } catch (const EndingException&) {
        throw;
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("app.mRemind"));
    }
}

bool Shell::QuickStartEditMenu_Action() {
    if (File::FileLoaded)
        mEditProjectMenu();
    else
        UserDialogs::instance().Beep();
    return true;
}

bool Shell::QuickStartRemindMe_Action() {
    mRemind();
    return true;
}

#include "windows/support/NothingOpenWin.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "ui/ShellCommands.h"

NothingOpenWin::NothingOpenWin(QWidget* parent) : QWidget(parent, Qt::Window) {}

void NothingOpenWin::SetAllProjects() {
    Debug::Warning(QStringLiteral("Set all projects called for nothing open win"), 3);
}

void NothingOpenWin::SetCurrentProject(const std::shared_ptr<Project>& project) {
    if (DontDoAnything)
        return;
    // The new main window does not take the project: it opens on the
    // default one.
    (void)project;
    if (App* app = App::instance())
        ShellCommands::Of().mNewProjectsWindow();
    close();
}

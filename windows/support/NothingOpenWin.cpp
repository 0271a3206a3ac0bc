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
    // The new main window shows the project chosen, the very record of the
    // row (another may share its name in letter case), not the default one.
    if (App* app = App::instance())
        ShellCommands::Of().mNewProjectsWindow(project);
    close();
}

#include "windows/projects/ProjectWindows.h"

#include "core/WindowMakers.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectManager_w.h"
#include "windows/projects/ProjectNotes.h"

#include <QApplication>

namespace ProjectWindows {

void Register() {
    WindowMakers::Register(WindowMakers::kNewProjectDialog, [](const WindowMakers::Request& request) -> QWidget* {
        return new NewProjectDialog(request.responder, request.project);
    });
    WindowMakers::Register(WindowMakers::kProjectManager, [](const WindowMakers::Request&) -> QWidget* {
        // One manager at a time: the status-bar and Dock menus reach Edit
        // Projects while the modal manager is open, and a second window would
        // show the rows as the store still holds them, beside the first one's
        // queued deletions and moves. The open one comes forward instead.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<ProjectManager_w*>(w); open && open->isVisible())
                return open;
        return new ProjectManager_w;
    });
    WindowMakers::Register(QStringLiteral("ProjectNotes"), [](const WindowMakers::Request& request) -> QWidget* {
        auto* notes = new ProjectNotes;
        notes->Init(request.project);
        return notes;
    });
}

}  // namespace ProjectWindows

#include "windows/projects/ProjectWindows.h"

#include "core/WindowMakers.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectManager_w.h"
#include "windows/projects/ProjectNotes.h"

namespace ProjectWindows {

void Register() {
    WindowMakers::Register(WindowMakers::kNewProjectDialog, [](const WindowMakers::Request& request) -> QWidget* {
        return new NewProjectDialog(request.responder, request.project);
    });
    WindowMakers::Register(WindowMakers::kProjectManager,
                           [](const WindowMakers::Request&) -> QWidget* { return new ProjectManager_w; });
    WindowMakers::Register(QStringLiteral("ProjectNotes"), [](const WindowMakers::Request& request) -> QWidget* {
        auto* notes = new ProjectNotes;
        notes->Init(request.project);
        return notes;
    });
}

}  // namespace ProjectWindows

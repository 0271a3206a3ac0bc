/*
 * Gives the neutral behaviour a window keeps for each hook it does not override: nothing happens,
 * or the answer is false. The one path with logic starts at Qt's moveEvent and runs through
 * Event_Moved to Moved and RetinaChanged, with isRetinaWindow remembering the kind of display
 * between moves.
 */
#include "ui/main/ProjectDisplayWin.h"

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/WindowExtensions.h"
#include "core/utils/PictureFactory.h"
#include "model/project/Project.h"
#include "model/session/Session.h"

#include <QMoveEvent>

ProjectDisplayWin::ProjectDisplayWin(QWidget* parent) : QMainWindow(parent) {}

ProjectDisplayWin::~ProjectDisplayWin() = default;

void ProjectDisplayWin::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    Event_Moved();
}

void ProjectDisplayWin::Event_Moved() {
    // Runs before the display is compared, so an override of Moved still sees the old
    // isRetinaWindow.
    Moved();
    const bool retina = OnRetinaDisplay();
    if (retina != isRetinaWindow) {
        // Stored before the hook, so RetinaChanged reads the new value. As the flag starts false,
        // a first move on a high-resolution display raises the hook and one on a standard display
        // does not.
        isRetinaWindow = retina;
        RetinaChanged();
    }
}

bool ProjectDisplayWin::OnRetinaDisplay() const {
    return PictureFactory::isRetina(this);
}

void ProjectDisplayWin::Moved() {}

void ProjectDisplayWin::RetinaChanged() {}

bool ProjectDisplayWin::ActiveTimer() {
    return false;
}

void ProjectDisplayWin::FreezeUpdateSafe() {
    WindowExtensions::FreezeUpdate(this);
}

void ProjectDisplayWin::UnfreezeUpdateSafe() {
    WindowExtensions::UnfreezeUpdate(this);
}

void ProjectDisplayWin::Pause(const std::shared_ptr<Session>&) {}

void ProjectDisplayWin::PrepareToClose() {}

bool ProjectDisplayWin::ReceiveBC(const QVariant&) {
    // An override that calls up to this one logs the warning as well.
    Debug::Warning(QStringLiteral("ProjectDisplayWin.ReceiveBC super called"), 3);
    return false;
}

void ProjectDisplayWin::ReceiveBCDelete(const QVariant&) {}

void ProjectDisplayWin::Resume(const std::shared_ptr<Session>&) {}

bool ProjectDisplayWin::SessionChanged(const std::shared_ptr<Session>&) {
    return false;
}

void ProjectDisplayWin::SetAllProjects() {}

void ProjectDisplayWin::SetCurrentProject(const std::shared_ptr<Project>&) {}

void ProjectDisplayWin::SetCurrentSession(const std::shared_ptr<Session>&) {}

void ProjectDisplayWin::SetNothingShown(bool) {}

void ProjectDisplayWin::SetShowDetailed(bool) {}

void ProjectDisplayWin::SetSubtotalsOff() {}

void ProjectDisplayWin::StartStop() {}

void ProjectDisplayWin::ReplayFrozenUpdates() {}

void ProjectDisplayWin::FrozenRowsReplayed() {}

void ProjectDisplayWin::StartTiming(const std::shared_ptr<Session>&) {
    Debug::Warning(QStringLiteral("ProjectDisplayWin.StartTiming is virtual"), 3);
}

void ProjectDisplayWin::StopTiming(const std::shared_ptr<Session>&) {}

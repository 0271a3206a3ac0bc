#pragma once

class QWidget;

// Small window helpers that differ between desktops. Main thread.
namespace WindowExtensions {

// Suspends and resumes the redrawing of a window while many of its rows
// change; each freeze needs its unfreeze. A null window is ignored.
void FreezeUpdate(QWidget* window);
void UnfreezeUpdate(QWidget* window);

// True when the window is minimised.
bool IsMinimized(const QWidget* window);

// Shows the window, raises it and makes it the active one; a minimised (or
// put away) window comes back as it was before, maximised or full screen
// included: showing and raising alone leave it in the Dock or task bar, and
// showNormal would drop its maximised or full-screen state. A null window is
// ignored.
void BringForward(QWidget* window);

}  // namespace WindowExtensions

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

}  // namespace WindowExtensions

/*
 * Wraps a few QWidget calls so that callers may pass a null window.
 */
#include "core/diagnostics/WindowExtensions.h"

#include <QWidget>

namespace WindowExtensions {

// Freezes are not counted: Qt keeps a single flag, so after two freezes one unfreeze already
// resumes the redrawing.
void FreezeUpdate(QWidget* window) {
    if (window)
        window->setUpdatesEnabled(false);
}

void UnfreezeUpdate(QWidget* window) {
    if (window) {
        window->setUpdatesEnabled(true);
        window->update();
    }
}

bool IsMinimized(const QWidget* window) {
    return window && window->isMinimized();
}

void BringForward(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace WindowExtensions

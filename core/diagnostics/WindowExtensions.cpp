#include "core/diagnostics/WindowExtensions.h"

#include <QWidget>

namespace WindowExtensions {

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

}  // namespace WindowExtensions

/*
 * Keeps the flag as a dynamic Qt property on the widget itself, so a window that was never given
 * one reads as false, as does null.
 */
#include "platform/desktop/WindowBackgroundDrag.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kProperty = "bwMovableByBackground";
}

namespace WindowBackgroundDrag {

bool IsMovableByBackground(const QWidget* window) {
    return window && window->property(kProperty).toBool();
}

void SetMovableByBackground(QWidget* window, bool movable) {
    if (window)
        window->setProperty(kProperty, movable);
}

}  // namespace WindowBackgroundDrag

/*
 * Fills the widget with a colour worked out at each paint, so assigning LineColor shows only at
 * the next repaint.
 */
#include "ui/controls/LineStraight.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "ui/controls/UIStyles.h"

#include <QPainter>

LineStraight::LineStraight(QWidget* parent) : QWidget(parent) {
    // The control paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor LineStraight::PaintColor() const {
    return LineColor == QColor(0, 0, 0) ? UIStyles::GetFrameColor() : LineColor;
}

void LineStraight::paintEvent(QPaintEvent*) {
    try {
        QPainter painter(this);
        painter.fillRect(rect(), PaintColor());
    } catch (...) {
        // Caught here because Qt does not support exceptions thrown through its event handling;
        // rethrowIfEnding sees it before it is logged.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("LineStraight.Paint"), 3, std::current_exception());
    }
}

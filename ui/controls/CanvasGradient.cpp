/*
 * Paints a gradient from a pixmap kept in p: Init stores the colours and flags and has the picture
 * drawn, and paintEvent copies it to the widget, first rebuilding a picture whose size no longer
 * matches. A direct change to the public colours or flags shows only after the picture is rebuilt.
 */
#include "ui/controls/CanvasGradient.h"

#include "core/utils/UtilsDrawing.h"
#include "platform/RuntimeException.h"
#include "ui/controls/UIStyles.h"

#include <QPainter>

CanvasGradient::CanvasGradient(QWidget* parent)
    : QWidget(parent), EndColor(UIStyles::Colour(0xAFC8F0)), StartColor(UIStyles::Colour(0xE7EDF6)) {}

void CanvasGradient::Init(const QColor& startColor, const QColor& endColor, bool sideways, bool lineOnTop,
                          bool lineOnBottom) {
    StartColor = startColor;
    EndColor = endColor;
    Sideways = sideways;
    LineOnTop = lineOnTop;
    LineOnBottom = lineOnBottom;
    RecacheGradient();
}

void CanvasGradient::RecacheGradient() {
    try {
        QPixmap picture(size());
        if (picture.isNull())
            return;  // no area yet: the next paint at a real size builds it
        QPainter painter(&picture);
        Utils::PaintGradient(painter, picture.size(), StartColor, EndColor, Sideways);
        if (LineOnTop) {
            painter.setPen(UIStyles::Colour(0xA7A7A7));
            painter.drawLine(0, 0, picture.width(), 0);
        }
        if (LineOnBottom) {
            painter.setPen(UIStyles::Colour(0xDFDFDF));
            // Rows count from 0, so a picture 30 high has its last row at 29.
            painter.drawLine(0, picture.height() - 1, picture.width(), picture.height() - 1);
        }
        // Ending the painter first lets the assignment below share the pixels; a pixmap still
        // being painted on would be copied in full.
        painter.end();
        p = picture;
        update();
    } catch (...) {
        // The previous picture stays.
        rethrowIfEnding(std::current_exception());
    }
}

void CanvasGradient::paintEvent(QPaintEvent*) {
    try {
        if (p.isNull())
            return;
        if (p.size() != size())
            RecacheGradient();
        QPainter painter(this);
        painter.drawPixmap(0, 0, p);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
    }
}

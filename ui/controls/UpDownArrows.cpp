/*
 * Paints a two-part button and turns left presses into signals. A press stores its half in
 * mPressed, which paintEvent reads to shade that half until a release clears it.
 */
#include "ui/controls/UpDownArrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::NoFocus);
}

void UpDownArrows::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::Button));
    p.drawRoundedRect(frame, 3, 3);
    const double mid = height() / 2.0;
    if (mPressed >= 0) {
        const QRectF half = mPressed == 0 ? QRectF(1, 1, width() - 2, mid - 1) : QRectF(1, mid, width() - 2, mid - 1);
        // Filled before the divider and arrows are drawn, so they stay visible on top.
        p.fillRect(half, palette().color(QPalette::Dark));
    }
    p.drawLine(QPointF(1, mid), QPointF(width() - 1, mid));
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::ButtonText));
    const double cx = width() / 2.0;
    QPainterPath up;
    // With mid at 11.5, this tip lies at y 4 and its base at 8.5; the lower arrow mirrors it.
    up.moveTo(cx, mid - 7.5);
    up.lineTo(cx + 3.5, mid - 3);
    up.lineTo(cx - 3.5, mid - 3);
    up.closeSubpath();
    QPainterPath down;
    down.moveTo(cx, mid + 7.5);
    down.lineTo(cx + 3.5, mid + 3);
    down.lineTo(cx - 3.5, mid + 3);
    down.closeSubpath();
    p.drawPath(up);
    p.drawPath(down);
}

void UpDownArrows::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A press exactly on the middle counts as the lower half.
    mPressed = event->position().y() < height() / 2.0 ? 0 : 1;
    update();
    if (mPressed == 0)
        Q_EMIT Up();
    else
        Q_EMIT Down();
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent*) {
    mPressed = -1;
    update();
}

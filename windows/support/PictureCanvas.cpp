/*
 * Paints one picture at the widget's top left corner and turns pointer events into the signals
 * entered, left and pressed.
 */
#include "windows/support/PictureCanvas.h"

#include "core/utils/PictureFactory.h"

#include <QMouseEvent>
#include <QPainter>

PictureCanvas::PictureCanvas(const QString& file, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    Backdrop = PictureFactory::GetPictureByRetina(file, false);
}

void PictureCanvas::paintEvent(QPaintEvent*) {
    // A picture that could not be had leaves the canvas blank; the pointer signals still work.
    if (Backdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, Backdrop);
}

void PictureCanvas::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    Q_EMIT entered();
}

void PictureCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Q_EMIT left();
}

void PictureCanvas::mousePressEvent(QMouseEvent* event) {
    Q_EMIT pressed(event->position().toPoint());
    // Accepted, so the press does not travel on to the parent widget.
    event->accept();
}

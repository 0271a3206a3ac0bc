/*
 * Asks UIStyles for the primary colour at every paint and keeps no copy between paints.
 */
#include "ui/controls/TitleBarView.h"

#include "ui/controls/UIStyles.h"

#include <QPaintEvent>
#include <QPainter>

TitleBarView::TitleBarView(QWidget* parent) : QWidget(parent) {}

QRect TitleBarView::FillArea(const QRect& asked, int windowWidth) {
    return QRect(asked.left(), asked.top(), windowWidth, asked.height());
}

void TitleBarView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QColor primary = UIStyles::GetPrimaryColor();
    // Built from red, green and blue alone, the fill is opaque whatever alpha the primary colour
    // has.
    painter.fillRect(FillArea(event->rect(), window()->width()),
                     QColor(primary.red(), primary.green(), primary.blue()));
}

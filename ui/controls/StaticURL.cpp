#include "ui/controls/StaticURL.h"

#include "platform/desktop/DesktopShell.h"

#include <QMouseEvent>
#include <QUrl>

StaticURL::StaticURL(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

void StaticURL::Setup() {
    BaseColor = palette().color(QPalette::WindowText);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    Open();
}

void StaticURL::setTextColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void StaticURL::enterEvent(QEnterEvent* event) {
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void StaticURL::leaveEvent(QEvent* event) {
    setTextColour(BaseColor);
    QLabel::leaveEvent(event);
}

void StaticURL::mousePressEvent(QMouseEvent* event) {
    setTextColour(QColor(255, 0, 0));
    event->accept();
}

void StaticURL::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Strictly inside: the first row and column and the far edges are out.
    const bool inside = at.x() > 0 && at.y() > 0 && at.x() < width() && at.y() < height();
    if (inside && !Action())
        DesktopShell::instance().openUrlOrTell(QUrl(URL.isEmpty() ? text() : URL));
    setTextColour(BaseColor);
    event->accept();
}

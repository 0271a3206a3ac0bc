#include "platform/desktop/DockItem.h"

#include <QGuiApplication>
#include <QPixmap>

DockItem::DockItem() : Graphics(kSize, kSize, QImage::Format_ARGB32_Premultiplied) {
    Graphics.fill(Qt::transparent);
    // A Dock surface counts in points of 1/72 inch: text sizes are pixels.
    Graphics.setDotsPerMeterX(2835);
    Graphics.setDotsPerMeterY(2835);
}

void DockItem::UpdateNow() {
    if (!m_normalTaken) {
        NormalIcon = QGuiApplication::windowIcon();
        m_normalTaken = true;
    }
    ++Updates;
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(Graphics)));
}

void DockItem::ResetIcon() {
    ++Resets;
    if (m_normalTaken)
        QGuiApplication::setWindowIcon(NormalIcon);
}

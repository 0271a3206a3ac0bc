/*
 * Draws on one lazily made picture and swaps it with the application's window icon: UpdateNow
 * saves the normal icon before its first swap, and ResetIcon puts the saved one back.
 */
#include "platform/desktop/DockItem.h"

#include <QGuiApplication>
#include <QPixmap>

DockItem::DockItem() = default;

QImage& DockItem::Graphics() {
    if (m_graphics.isNull()) {
        m_graphics = QImage(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        m_graphics.fill(Qt::transparent);
        // A Dock surface counts in points of 1/72 inch: text sizes are pixels.
        m_graphics.setDotsPerMeterX(2835);
        m_graphics.setDotsPerMeterY(2835);
    }
    return m_graphics;
}

void DockItem::UpdateNow() {
    // Taken once: a second update would save the drawn picture as the normal icon.
    if (!m_normalTaken) {
        NormalIcon = QGuiApplication::windowIcon();
        m_normalTaken = true;
    }
    ++Updates;
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(Graphics())));
}

void DockItem::ResetIcon() {
    ++Resets;
    if (m_normalTaken)
        QGuiApplication::setWindowIcon(NormalIcon);
}

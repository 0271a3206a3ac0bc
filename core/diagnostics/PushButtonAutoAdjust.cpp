/*
 * Emits the open event after the base class has handled the first show; later shows emit nothing.
 */
#include "core/diagnostics/PushButtonAutoAdjust.h"

PushButtonAutoAdjust::PushButtonAutoAdjust(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void PushButtonAutoAdjust::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        Q_EMIT Event_Open();
    }
}

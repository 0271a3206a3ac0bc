#include "ui/controls/BWWindow.h"

BWWindow::BWWindow(QWidget* parent) : QDialog(parent) {}

void BWWindow::Event_Open() {}

void BWWindow::showEvent(QShowEvent* event) {
    // Set first: a handler that shows the window again must not reopen it.
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
    QDialog::showEvent(event);
}

#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

// Activates another window, then this one again, as a user coming back to
// it does; true once it is the active window again.
inline bool ActivateAgain(QWidget* window) {
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

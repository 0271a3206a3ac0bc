/*
 * Ties a window-wide Escape shortcut to the window's close(); the window is the shortcut's parent
 * and deletes it with itself.
 */
#include "ui/controls/EscapeCloses.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void CloseOnEscape(QWidget* window) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setObjectName(QStringLiteral("CloseOnEscape"));
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, [window] { window->close(); });
}

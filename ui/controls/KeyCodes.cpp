/*
 * Turns a key press into one integer code, by the key itself where the switch names it and
 * otherwise by the text it types.
 */
#include "ui/controls/KeyCodes.h"

#include <QKeyEvent>

int KeyCodes::of(const QKeyEvent* event) {
    if (!event)
        return 0;
    switch (event->key()) {
    case Qt::Key_Enter: return Enter;
    case Qt::Key_Return: return (event->modifiers() & Qt::KeypadModifier) ? Enter : Return;
    case Qt::Key_Backspace: return Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Tab;
    case Qt::Key_Escape: return Escape;
    case Qt::Key_Left: return Left;
    case Qt::Key_Right: return Right;
    case Qt::Key_Up: return Up;
    case Qt::Key_Down: return Down;
    case Qt::Key_Delete: return Delete;
    case Qt::Key_PageUp: return PageUp;
    case Qt::Key_PageDown: return PageDown;
    default: break;
    }
    // Only the first UTF-16 unit counts: "a" gives 97, and a pair gives its high surrogate.
    const QString text = event->text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

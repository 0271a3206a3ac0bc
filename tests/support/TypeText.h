#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

// Types the text into the widget a character at a time, as a keyboard or an
// input method does: ASCII through Qt Test's key clicks, any other character
// (full-width forms, other scripts, dashes, characters beyond the basic
// plane) as a key event carrying that text, which Qt Test's own clicks can't
// send.
inline void TypeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &release);
    }
}

// Replaces the field's text with the text typed, as a user who focuses the
// field, selects all and types over it.
inline void RetypeText(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(field, text);
}

// A focus change reaching the widget as the window system delivers one,
// without moving the application's focus.
inline void SendFocus(QWidget* widget, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
    QApplication::sendEvent(widget, &event);
}

// Focuses the field, types over what it holds and leaves it.
inline void TypeOver(QLineEdit* field, const QString& text) {
    SendFocus(field, true);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(field, text);
    SendFocus(field, false);
}

#include "ui/controls/TextAreaDisplay.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "ui/controls/TextAreaEditing.h"

TextAreaDisplay::TextAreaDisplay(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
}

void TextAreaDisplay::SetTextField(TextAreaEditing* twin) {
    MyChildControl = twin;
}

void TextAreaDisplay::ShowChildControl() {
    // Without a twin the display stays: hiding first would leave the text
    // nowhere to be seen.
    if (!MyChildControl)
        throw NilObjectException();
    hide();
    MyChildControl->ShowControl(this);
    Q_EMIT DisplayingChildField();
}

void TextAreaDisplay::TabInto() {
    ShowChildControl();
    MyChildControl->setFocus(Qt::TabFocusReason);
}

void TextAreaDisplay::handOverFromEvent(const char* where) {
    try {
        ShowChildControl();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(where), 3, std::current_exception());
    }
}

void TextAreaDisplay::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    handOverFromEvent("TextAreaDisplay.GotFocus");
}

void TextAreaDisplay::enterEvent(QEnterEvent* event) {
    QPlainTextEdit::enterEvent(event);
    if (MouseInside)
        return;
    handOverFromEvent("TextAreaDisplay.MouseEnter");
    MouseInside = true;
}

void TextAreaDisplay::leaveEvent(QEvent* event) {
    QPlainTextEdit::leaveEvent(event);
    MouseInside = false;
}

void TextAreaDisplay::TakeTextBack(const QString& text) {
    if (toPlainText() != text)
        setPlainText(text);
}

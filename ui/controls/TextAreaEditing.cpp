#include "ui/controls/TextAreaEditing.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "ui/controls/TextAreaDisplay.h"

#include <QFocusEvent>

namespace {
void warn(const char* where) {
    rethrowIfEnding(std::current_exception());
    Debug::WarningFor(QString::fromLatin1(where), 3, std::current_exception());
}
}  // namespace

TextAreaEditing::TextAreaEditing(QWidget* parent) : TextAreaWithSpellCheckingAndCopyPasteMenu(parent) {
    hide();
    mHideTimer.setSingleShot(true);
    mHideTimer.setInterval(kHideDelayMs);
    connect(&mHideTimer, &QTimer::timeout, this, &TextAreaEditing::HideControlWithDelay);
}

void TextAreaEditing::ShowControl(TextAreaDisplay* display) {
    try {
        if (!display)
            throw NilObjectException();
        mHideTimer.stop();
        if (mDisplay && mDisplay != display && isVisible()) {
            // Give the other display its text back before standing in here.
            TextAreaDisplay* other = mDisplay;
            other->show();
            if (other->toPlainText() != toPlainText())
                other->setPlainText(toPlainText());
            other->MouseInside = false;
        }
        mDisplay = display;
        setFont(display->font());
        setPalette(display->palette());
        const QRect place = display->geometry();
        setGeometry(place.left() - 1, place.top() - 1, place.width() + 5, place.height());
        if (toPlainText() != display->toPlainText()) {
            mTakingText = true;
            setPlainText(display->toPlainText());
            mTakingText = false;
        }
        show();
        raise();
    } catch (...) {
        warn("TextAreaEditing.ShowControl");
    }
}

void TextAreaEditing::HideControl() {
    try {
        if (!mDisplay)
            throw NilObjectException(QStringLiteral("no display is paired"));
        mDisplay->MouseInside = true;
        mHideTimer.start();
    } catch (...) {
        warn("TextAreaEditing.HideControl");
    }
}

void TextAreaEditing::HideControlWithDelay() {
    try {
        hide();
        if (TextAreaDisplay* display = mDisplay) {
            display->show();
            display->TakeTextBack(toPlainText());
            display->MouseInside = false;
        }
    } catch (...) {
        warn("TextAreaEditing.HideControlWithDelay");
    }
}

void TextAreaEditing::focusOutEvent(QFocusEvent* event) {
    TextAreaWithSpellCheckingAndCopyPasteMenu::focusOutEvent(event);
    if (isVisible() && event->reason() != Qt::PopupFocusReason)
        HideControl();
}

void TextAreaEditing::leaveEvent(QEvent* event) {
    TextAreaWithSpellCheckingAndCopyPasteMenu::leaveEvent(event);
    if (isVisible() && !hasFocus())
        HideControl();
}

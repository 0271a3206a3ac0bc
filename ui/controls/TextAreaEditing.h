#pragma once

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPointer>
#include <QTimer>

class TextAreaDisplay;

// The editing twin of a TextAreaDisplay (the main window's notes editor is
// one, MainCommentEditing): it takes the display's place, look and text when
// the display hands over, and 100 ms after it loses the focus (or the
// pointer leaves it while it has none) it hides itself and gives the display
// its text and its place back. Main thread.
class TextAreaEditing : public TextAreaWithSpellCheckingAndCopyPasteMenu {
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 100;

    explicit TextAreaEditing(QWidget* parent = nullptr);

    // Stands in for the display.
    void ShowControl(TextAreaDisplay* display);
    // Starts hiding: the display comes back 100 ms later. Without a paired
    // display nothing is scheduled (logged "TextAreaEditing.HideControl").
    virtual void HideControl();
    // Hides the twin and shows the display with the edited text.
    void HideControlWithDelay();

    TextAreaDisplay* Display() const { return mDisplay; }
    // True while it takes the display's text: a change then is no typing.
    bool TakingDisplayText() const { return mTakingText; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<TextAreaDisplay> mDisplay;
    QTimer mHideTimer;
    bool mTakingText = false;
};

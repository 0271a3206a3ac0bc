#pragma once

#include <QPlainTextEdit>
#include <QPointer>

class TextAreaEditing;

// The resting face of a text edited in place (the current session's notes):
// it only shows the text. When it gets the focus, the pointer enters it or
// the program tabs into it, it hands over to its editing twin, which takes
// its place, and hides itself; the twin gives the place back when it is
// done. Main thread.
class TextAreaDisplay : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextAreaDisplay(QWidget* parent = nullptr);

    // Pairs the display with its twin; nothing hands over before.
    void SetTextField(TextAreaEditing* twin);
    TextAreaEditing* ChildControl() const { return MyChildControl; }
    // Hands over: hides the display, shows the twin in its place and raises
    // DisplayingChildField. Without a twin it raises NilObjectException and
    // the display stays shown.
    void ShowChildControl();
    // Hands over and leaves the keyboard focus in the twin.
    void TabInto();
    // The twin hands its text back as it hides. A display that shows a
    // record's text may show the record's text instead, changed since the
    // twin stopped following it.
    virtual void TakeTextBack(const QString& text);

    // The pointer has entered and caused a hand-over (the twin sets it while
    // it hides itself, so the pointer over the returning display doesn't
    // hand over again at once).
    bool MouseInside = false;

Q_SIGNALS:
    void DisplayingChildField();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void handOverFromEvent(const char* where);
    QPointer<TextAreaEditing> MyChildControl;
};

#pragma once

#include "core/utils/UtilsTyped.h"
#include "platform/Date.h"

#include <QLineEdit>
#include <QTimer>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class FunctionListener;
class QTimer;
class Session;
class UIState;

// The editing area's one-line start and end of the current session
// ("10:00-11:45"). Typed text is read (Utils::SplitTypedRange and the time
// reader) only when the field loses the focus (or the window closes its
// editing area), and only when it was changed; a start or end that is no
// time of day, more than one separator, or an end more than 20 hours after
// the start is refused with a message and writes nothing. The arrow and page
// keys step the start, or with Shift/Alt the end, by the rounding increment
// at once. While the field has the focus the session's posts never replace
// its text. Main thread.
class StartEndTimeTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit StartEndTimeTextField(QWidget* parent = nullptr);
    ~StartEndTimeTextField() override;

    void Init(UIState* state);
    void SetSession(const std::shared_ptr<Session>& session);
    void SetDisplayToDate(const Date& date);
    // Nothing for none.
    void SetDisplayToDate(const std::optional<Date>& date) {
        if (date)
            SetDisplayToDate(*date);
    }
    void UpdateDisplay();
    void UpdateTimesFromSession();
    void UpdateSessionFromUserText();
    bool HaveEndTime() const;
    // The arrow step in seconds from that moment: later for Up/Page Up.
    int64_t GetAdjustmentToRoundTime(const Date& moment, bool later) const;
    void AppearanceChanged();
    // The key-down handling by character code (KeyCodes); true: consumed.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}

    std::shared_ptr<Session> BoundSession() const { return mSession; }
    // True until the focus that Init takes away a moment later is gone: a
    // field typed into before then loses the keys, and its text is read.
    bool FocusClearPending() const { return mClearFocusTimer && mClearFocusTimer->isActive(); }
    std::optional<Date> StartTime;
    std::optional<Date> EndTime;
    bool CurrentEditsWaitingParsing = false;
    bool GotFocus = false;
    bool FirstClick = false;

Q_SIGNALS:
    void TabPressed(bool shift);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ClearMyFocus();
    void SelectAllDeferred();
    void step(bool later, bool onEnd);
    // Tells the user the typed text is no time of that kind and shows the
    // session's own times again.
    void refuse(Utils::TypedKind kind);
    bool mTypedRefused = false;  // the last typed text read was refused

    std::shared_ptr<Session> mSession;
    // The text last shown from the session, to tell what the user typed.
    QString mShownText;
    // Set while the user's text is read again whole, every piece as typed.
    bool mReadTypedWhole = false;
    // A post of the session came while the field had the focus and left
    // the text as it was: the field shows the session again once it is left.
    bool mChangedWhileFocused = false;
    std::shared_ptr<FunctionListener> mListener;
    QPointer<UIState> mState;
    QTimer* mClearFocusTimer = nullptr;
};

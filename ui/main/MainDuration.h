#pragma once

#include "ui/controls/UIState.h"
#include "core/bus/BroadcastListener.h"
#include "model/money/Currency.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

class Broadcaster;
class MainDurationEditing;
class Session;
class UIState;

// A text field that only shows a value and hands over to its editing twin:
// when the pointer enters or moves over it, or the program tabs into it, it
// hides itself and the twin takes its place, font and colour.
class TextFieldDisplay : public QLineEdit {
    Q_OBJECT
public:
    explicit TextFieldDisplay(QWidget* parent = nullptr);
    void SetTextField(MainDurationEditing* twin);
    MainDurationEditing* ChildControl() const { return mChild; }
    // Hides the display and shows the twin in its place.
    void ShowChildControl();
    void AppearanceChanged() { update(); }

Q_SIGNALS:
    void DisplayingChildField();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPointer<MainDurationEditing> mChild;
};

// The running duration of the window's current session (its amount for an
// expense): "1h 30m " style texts, refreshed every second while the session
// times, never narrower than 80. Its one-second timer is its own child, so
// no tick outlives the window. Main thread.
class MainDuration : public TextFieldDisplay {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 80;
    static constexpr int kTickMs = 1000;

    explicit MainDuration(QWidget* parent = nullptr);
    ~MainDuration() override;

    void Init(QWidget* arrows, const std::shared_ptr<Broadcaster>& clicks, MainDurationEditing* editor,
              UIState* state);
    void SetSession(const std::shared_ptr<Session>& session);
    void Reset();
    void SessionChanged(const std::shared_ptr<Session>& session);
    void SessionDeleted(const std::shared_ptr<Session>& session);
    void StartTiming();
    void StopTiming();
    void TimerAction();
    void Update();
    void TabInto();
    int64_t GetTime() const;

    // Mode 9 without trimming: "1h 1s", "1m ", "0m".
    static QString FormatTime(int64_t seconds);
    // The money symbol and the amount with two decimals.
    static QString FormatMoney(Currency amount, bool withSymbol);

    bool Timing = false;
    std::shared_ptr<Session> BoundSession() const { return mSession; }
    bool TimerRunning() const { return mTimer && mTimer->isActive(); }

private:
    class Listener;
    bool ReceiveBC(const QVariant& value);
    void DisplayTextField();

    std::shared_ptr<Session> mSession;
    std::shared_ptr<Listener> mListener;
    std::weak_ptr<Broadcaster> mClicks;
    QPointer<MainDurationEditing> mEditor;
    QPointer<QWidget> mArrows;
    QPointer<UIState> mState;
    QTimer* mTimer = nullptr;
};

#pragma once

#include <QLabel>
#include <QPointer>
#include <QVariant>

#include <memory>

class Broadcaster;
class ChangeArrows;
class DurationAdjustmentArrows;
class MainDurationEditing;
class Session;
class UIState;

// The duration field of the version-1 project window. Its class keeps the
// name the window's code and object tree know it by, Number, in a namespace
// of its own: the global Number is the duration and money formatter, which
// this field uses for its text.
namespace DurationField {

// A label showing the running or stored duration of one bound session
// ("1h 30m 5s"), at least 80 pixels wide. Hovering outlines it and explains
// the duration entry; a click binds the duration editor to the session and
// shows the editor's arrows beside the field (a paused session is not
// edited from here). The version-1 window gives it neither an editor nor a
// border; the field then logs and carries on. Main thread.
class Number : public QLabel {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 80;
    static constexpr int kWidthPadding = 15;
    static constexpr int kTextSize = 22;

    explicit Number(QWidget* parent = nullptr);
    ~Number() override;

    // Set-up for the newer editing controls. No window calls it: the main
    // window's duration is a MainDuration.
    void Init(DurationAdjustmentArrows* arrows, const std::shared_ptr<Broadcaster>& clicks,
              MainDurationEditing* editor, QWidget* border, ::UIState* state);
    // Set-up in the version-1 window, which passes no editor and no border.
    void InitOldVersion1(ChangeArrows* arrows, const std::shared_ptr<Broadcaster>& clicks, QWidget* highlight,
                         MainDurationEditing* editor, QWidget* border);

    void SetSession(const std::shared_ptr<Session>& session);
    void Reset();
    void Update();
    void StopTiming();
    void SessionChanged(const std::shared_ptr<Session>& session);
    void SessionDeleted(const std::shared_ptr<Session>& session);
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant& value);
    void BorderDisplay();
    void BorderHide();
    void MyMouseDown(qint64 x);
    void MoveUserSelection();
    void DisplayTextField();
    void LoseFocus();
    qint64 GetTime() const;

    // Control events, also callable by the window.
    bool Event_MouseDown(int x, int y);
    bool Event_KeyDown(const QString& key);
    void Event_MouseEnter();
    void Event_MouseExit();
    void Event_MouseMove() {}
    void Event_Close();

    std::shared_ptr<Broadcaster> BCClicks;
    qint64 ChangeAmount = 0;
    QPointer<QWidget> DurationBorder;
    bool Editing = false;
    bool GotFocus = false;
    bool hasFocus = false;
    QPointer<QWidget> Highlight;
    QPointer<ChangeArrows> myLittleArrows;
    std::shared_ptr<Session> mySession;
    QPointer<MainDurationEditing> MyTextField;
    QPointer<DurationAdjustmentArrows> TheDurationAdjustmentArrows;
    QPointer<::UIState> UIState;
    qint64 UserHighlightLocation = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class Listener;
    void release();
    bool isFrontWindow() const;
    std::shared_ptr<Listener> mListener;
};

}  // namespace DurationField

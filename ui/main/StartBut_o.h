#pragma once

#include "ui/controls/UIState.h"
#include "core/bus/BroadcastListener.h"

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class Session;
class UIState;

// The round start button of the main window's editing area: starts, stops
// and resumes the window's current session by a click (a click never
// pauses), shows the play, pause or stop picture for the state it follows,
// and follows changes made elsewhere through its session's posts. A start
// goes through the window that holds it; stop, pause and resume go straight
// to the session. A right click opens the retroactive menu instead.
// Main thread.
class StartBut_o : public QWidget {
    Q_OBJECT
public:
    explicit StartBut_o(QWidget* parent = nullptr);
    ~StartBut_o() override;

    void Init(UIState* state);
    // Binds the session (null: none) and takes up its state.
    void SetSession(const std::shared_ptr<Session>& session);
    void StartTiming();
    void StopTiming();
    void Pause();
    void Resume();
    void ApperanceChange();

    // Picture selectors.
    void ShowReadyIcon();
    void ShowAboutToPlay();
    void ShowPausedOver();
    void ShowTimingIcon();
    void ShowAboutToStop();
    void ShowPausedIcon();

    std::shared_ptr<Session> CurrentSession() const { return mSession; }
    bool Timing = false;
    bool Paused = false;
    // The name of the picture shown now ("main_play", "main_pause",
    // "main_stop"), empty before the first.
    QString CurrentPicName;
    bool AnimationRunning() const { return mAnimation.isActive(); }

    // Help tags.
    static QString TagStart1();
    static QString TagStart2();
    static QString TagRunning1();
    static QString TagRunning2();
    static QString TagPaused();

    // Contextual clicks seen: each opens the retroactive menu and times
    // nothing.
    int ContextClicks = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Listener;
    void SetGraphics();
    void UpdateFromSession();
    void MyMouseDown();
    void myMouseEnter();
    void myMouseExit();
    void MyMouseUp();
    void showPicture(const QString& name);
    bool inside(const QPointF& point) const;
    bool sessionRunning() const;
    bool sessionPaused() const;
    bool ReceiveBC(const QVariant& value);

    std::shared_ptr<Session> mSession;
    std::shared_ptr<Listener> mListener;
    QPointer<UIState> mState;
    QPixmap mPlay, mPause, mStop, mCurrent;
    bool mRetinaSizedPics = false;
    bool mPressTracked = false;
    QTimer mAnimation;
};

/*
 * Draws one picture button and keeps it in step with a timing session, in both directions. A click
 * is tracked from press to release and then stops, resumes or starts timing, chosen by what the
 * session reports. The session's posts come back through the listener to UpdateFromSession, which
 * calls the same start, pause and stop methods. The Timing and Paused flags are the button's own
 * record; they are set before the session or host is called, so a post caused by that call finds
 * the work done and goes no further.
 */
#include "ui/main/StartBut_o.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "ui/controls/KeyState.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectDisplayWin.h"
#include "ui/main/RetroactiveEditMenu.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QString lines(std::initializer_list<const char*> parts) {
    QStringList list;
    // An empty part becomes a blank line: "Stop", "", "Shortcuts" gives three lines with the
    // middle one empty.
    for (const char* part : parts)
        list << QString::fromLatin1(part);
    return list.join(QLatin1Char('\n'));
}

// Runs a guarded operation: failures are logged under its name.
template <typename F>
void guarded(const char* context, F&& body) {
    try {
        body();
    } catch (...) {
        // Comes before the logging, so an exception it throws on leaves guarded and is not logged
        // here.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(context), 3, std::current_exception());
    }
}

}  // namespace

// Stands between the session and the widget, because subscriptions are held by shared pointer
// while a widget is owned by its parent. Once mOwner is null a post is answered with false and
// touches nothing.
class StartBut_o::Listener : public BroadcastListener {
public:
    explicit Listener(StartBut_o* owner) : mOwner(owner) {}
    bool ReceiveBC(const QVariant& value) override { return mOwner ? mOwner->ReceiveBC(value) : false; }
    void ReceiveBCDelete(const QVariant&) override {}
    QPointer<StartBut_o> mOwner;
};

QString StartBut_o::TagStart1() {
    return lines({"Start New Session", "", "Shortcut", "Start : space"});
}
QString StartBut_o::TagStart2() {
    return lines({"Start New Session", "", "Shortcut:", "Start : space"});
}
QString StartBut_o::TagRunning1() {
    return lines({"Stop", "(Right Click to Pause)", "", "Shortcuts", "Pause : space", "Stop: Ctrl period (.)"});
}
// Differs from TagRunning1 only in the colon after Shortcuts. Resume sets this one; StartTiming
// and the hover picture set the other.
QString StartBut_o::TagRunning2() {
    return lines({"Stop", "(Right Click to Pause)", "", "Shortcuts:", "Pause : space", "Stop: Ctrl period (.)"});
}
QString StartBut_o::TagPaused() {
    return lines({"Pause", "(Right Click to Stop)", "", "Shortcuts:", "Stop: Return or Ctrl-Period "});
}

StartBut_o::StartBut_o(QWidget* parent) : QWidget(parent), mListener(std::make_shared<Listener>(this)) {
    setFocusPolicy(Qt::NoFocus);
    setToolTip(TagStart1());
    SetGraphics();
    update();
    // The animation tick changes nothing: the running button is still.
    mAnimation.setInterval(500);
}

StartBut_o::~StartBut_o() {
    if (mSession)
        mSession->Unsubscribe(mListener.get());
    // QPointer clears itself only later, in the base class destructor. Clearing it here keeps a
    // late post from reaching a half-destroyed button.
    mListener->mOwner = nullptr;
}

void StartBut_o::Init(UIState* state) {
    mState = state;
}

// Loads all three pictures for the window's present pixel density and then picks one from the
// flags, so a hover or pressed picture gives way to the resting one.
void StartBut_o::SetGraphics() {
    guarded("StartBut_o.SetGraphics", [&] {
        mPlay = PictureFactory::GetPicture(QStringLiteral("main_play"), window(), false, true);
        mPause = PictureFactory::GetPicture(QStringLiteral("main_pause"), window(), false, true);
        mStop = PictureFactory::GetPicture(QStringLiteral("main_stop"), window(), false, true);
        mRetinaSizedPics = PictureFactory::isRetina(window());
        if (Paused)
            showPicture(QStringLiteral("main_pause"));
        else if (Timing)
            showPicture(QStringLiteral("main_stop"));
        else
            showPicture(QStringLiteral("main_play"));
    });
}

void StartBut_o::showPicture(const QString& name) {
    CurrentPicName = name;
    // Any name other than the pause and stop pictures falls back to the play picture.
    mCurrent = name == QLatin1String("main_pause") ? mPause : name == QLatin1String("main_stop") ? mStop : mPlay;
}

void StartBut_o::ShowReadyIcon() {
    showPicture(QStringLiteral("main_play"));
}
void StartBut_o::ShowAboutToPlay() {
    showPicture(QStringLiteral("main_play"));
}
void StartBut_o::ShowPausedOver() {
    showPicture(QStringLiteral("main_play"));
}
void StartBut_o::ShowTimingIcon() {
    showPicture(QStringLiteral("main_stop"));
    update();
}
// Changes picture and tooltip but asks for no repaint; the mouse handlers that call it do that
// themselves.
void StartBut_o::ShowAboutToStop() {
    showPicture(QStringLiteral("main_stop"));
    setToolTip(TagRunning1());
}
void StartBut_o::ShowPausedIcon() {
    showPicture(QStringLiteral("main_pause"));
    setToolTip(TagPaused());
}

void StartBut_o::paintEvent(QPaintEvent*) {
    guarded("StartBut_o.Paint", [&] {
        if (mCurrent.isNull())
            return;
        // The density can change after loading, for example when the window moves to another
        // screen, so it is compared at each paint and the pictures are reloaded before drawing.
        if (PictureFactory::isRetina(window()) != mRetinaSizedPics)
            SetGraphics();
        QPainter p(this);
        // A double-resolution picture goes into half its pixel size.
        const qreal scale = mRetinaSizedPics ? 0.5 : 1.0;
        // With double-resolution pictures, one of 64 by 64 pixels fills 32 by 32 units of the
        // widget.
        p.drawPixmap(QRectF(0, 0, mCurrent.width() * scale, mCurrent.height() * scale), mCurrent,
                     QRectF(mCurrent.rect()));
    });
}

bool StartBut_o::inside(const QPointF& point) const {
    // The edges count as outside: at a width of 40, x must lie above 0 and below 40.
    return point.x() > 0 && point.x() < width() && point.y() > 0 && point.y() < height();
}

// Asks the session, not the Timing flag. Without a session this and sessionPaused are both false,
// so the button behaves as ready to start.
bool StartBut_o::sessionRunning() const {
    return mSession && mSession->IsTiming();
}

bool StartBut_o::sessionPaused() const {
    return mSession && mSession->IsPaused();
}

void StartBut_o::mousePressEvent(QMouseEvent* event) {
    // The button has no focus policy, so a click would leave the focus in a text field; it is
    // taken away by hand.
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
    Debug::Msg(QStringLiteral("MouseDown"));
    // Stays false for a context click, so the moves and the release that follow it are ignored.
    mPressTracked = false;
    if (KeyState::contextualClick(event->button(), event->modifiers())) {
        // The retroactive menu belongs to a main window; elsewhere it is
        // not offered (and nothing is timed either way).
        ++ContextClicks;
        if (auto* main = qobject_cast<MainWindow*>(window()))
            RetroactiveEditMenu::ShowMenu(main, nullptr);
        else
            Debug::Warning(QStringLiteral("StartBut_o: the retroactive menu needs a main window"), 2);
        event->ignore();
        return;
    }
    mPressTracked = true;
    MyMouseDown();
    event->accept();
}

void StartBut_o::mouseMoveEvent(QMouseEvent* event) {
    // While a tracked press is dragged, the picture shows whether letting go now would count:
    // pressed inside, resting outside.
    if (!mPressTracked)
        return;
    if (inside(event->position()))
        MyMouseDown();
    else
        myMouseExit();
    repaint();
}

void StartBut_o::mouseReleaseEvent(QMouseEvent* event) {
    if (!mPressTracked)
        return;
    mPressTracked = false;
    // Letting go outside the button cancels the click.
    if (!inside(event->position()))
        return;
    Debug::Msg(QStringLiteral("Startbutton mousedown"));
    MyMouseUp();
}

void StartBut_o::enterEvent(QEnterEvent*) {
    myMouseEnter();
}

void StartBut_o::leaveEvent(QEvent*) {
    myMouseExit();
}

void StartBut_o::MyMouseDown() {
    guarded("StartBut_o.MyMouseDown", [&] {
        if (sessionRunning())
            ShowAboutToStop();
        else
            ShowAboutToPlay();
        repaint();
    });
}

void StartBut_o::myMouseEnter() {
    guarded("StartBut_o.myMouseEnter", [&] {
        if (sessionPaused())
            ShowPausedOver();
        else if (sessionRunning())
            ShowAboutToStop();
        else
            ShowAboutToPlay();
        update();
    });
}

void StartBut_o::myMouseExit() {
    guarded("StartBut_o.myMouseExit", [&] {
        if (sessionPaused())
            ShowPausedIcon();
        else if (sessionRunning())
            ShowTimingIcon();
        else
            ShowReadyIcon();
        repaint();
    });
}

// Running is tested before paused, so Resume is reached only if a paused session does not also
// report that it is timing.
void StartBut_o::MyMouseUp() {
    guarded("StartBut_o.MyMouseUp", [&] {
        if (sessionRunning())
            StopTiming();
        else if (sessionPaused())
            Resume();
        else
            StartTiming();
    });
}

// Has no guard of its own; an exception passes to the guard of MyMouseUp or UpdateFromSession when
// called from there.
void StartBut_o::StartTiming() {
    if (Timing)
        return;
    if (mState) {
        mState->MainAreaIsEditing = true;
        mState->SetMainAreaShowingPlay(true);
        mState->Update(false);
    }
    Debug::Msg(QStringLiteral("Start button start"));
    // Set before the host is called: if that leads to a post from the session, UpdateFromSession
    // calls this method again and the check at the top returns.
    Timing = true;
    Paused = false;
    ShowTimingIcon();
    mAnimation.start();
    setToolTip(TagRunning1());
    auto* host = qobject_cast<ProjectDisplayWin*>(window());
    if (!host) {
        Debug::Warning(QStringLiteral("StartBut_o.StartTiming is on an unexpected window type"), 3);
        return;
    }
    // Any window that times projects takes the session; it need not be a
    // main window.
    host->StartTiming(mSession);
}

void StartBut_o::StopTiming() {
    guarded("StartBut_o.StopTiming", [&] {
        // Already stopped. This also makes it harmless for UpdateFromSession to call this for each
        // post of an idle session.
        if (!Timing && !Paused)
            return;
        // Cleared before the session is told. On a click, Timing goes from true to false, the
        // session stops, and a resulting post ends at the check above instead of stopping it
        // twice.
        Timing = false;
        Paused = false;
        ShowReadyIcon();
        if (!mSession) {
            Debug::Msg(QStringLiteral("StartBut_o.StopTiming had no session"));
            return;
        }
        mSession->StopTiming(true, false);
        mAnimation.stop();
        update();
        setToolTip(TagStart2());
    });
}

void StartBut_o::Pause() {
    guarded("StartBut_o.Pause", [&] {
        if (Paused)
            return;
        if (mState)
            mState->MainAreaIsEditing = true;
        ShowPausedIcon();
        // Set ahead of the session's Pause, so that a post it causes returns at the first check.
        Paused = true;
        Timing = false;
        mAnimation.stop();
        update();
        if (!mSession)
            Debug::Warning(QStringLiteral("StartBut_o.Pause had no session"), 3);
        else
            mSession->Pause(true, false);
    });
}

void StartBut_o::Resume() {
    guarded("StartBut_o.Resume", [&] {
        if (mState)
            mState->MainAreaIsEditing = true;
        // Already running, so only a repaint is needed and the session is not called.
        if (Timing && !Paused) {
            update();
            return;
        }
        setToolTip(TagRunning2());
        Paused = false;
        // With Timing set before the session resumes, a post reporting that it is timing reaches
        // StartTiming and returns there, so the host is not asked to start it again.
        Timing = true;
        ShowTimingIcon();
        mAnimation.start();
        if (!mSession) {
            Debug::Warning(QStringLiteral("StartBut_o.Resume had no session"), 3);
            return;
        }
        mSession->Resume(true, false);
        update();
    });
}

void StartBut_o::ApperanceChange() {
    update();
}

void StartBut_o::SetSession(const std::shared_ptr<Session>& session) {
    guarded("StartBut_o.SetSession", [&] {
        // Setting the same session again must not subscribe a second time.
        if (session == mSession)
            return;
        // The old session is left before the pointer changes, so the listener follows one session
        // at a time.
        if (mSession)
            mSession->Unsubscribe(mListener.get());
        mSession = session;
        if (mSession)
            mSession->Subscribe(mListener);
        UpdateFromSession();
    });
}

void StartBut_o::UpdateFromSession() {
    guarded("StartBut_o.UpdateFromSession", [&] {
        if (!mSession)
            return;
        // Tested first, so a deleted session is not asked for its timing state. The pointer is
        // dropped before StopTiming, which then resets the flags and picture but finds no session
        // to call.
        if (mSession->Deleted()) {
            mSession->Unsubscribe(mListener.get());
            mSession.reset();
            StopTiming();
        } else if (mSession->IsPaused()) {
            Pause();
        } else if (mSession->IsTiming()) {
            StartTiming();
        } else {
            StopTiming();
        }
    });
}

bool StartBut_o::ReceiveBC(const QVariant& value) {
    bool handled = false;
    guarded("StartBut_o.ReceiveBC", [&] {
        // This local pointer keeps the session alive to the end of the call, even when
        // UpdateFromSession drops the button's own reference. A value of another type gives null
        // and is answered with false.
        const auto session = value.value<std::shared_ptr<Session>>();
        if (!session)
            return;
        // Only the bound session may change the button; a post from any other is logged and
        // refused.
        if (session != mSession) {
            Debug::Warning(QStringLiteral("StartBut_o.ReceiveBC got update from wrong session"), 3);
            return;
        }
        UpdateFromSession();
        // Means the post was accepted. UpdateFromSession logs its own failures, so one that it
        // swallowed still gives true.
        handled = true;
    });
    return handled;
}

/*
 * Turns mouse, timer and window events into a current picture and a ButtonPushed signal. The event
 * handlers call the state steps, which change Stuck, ShowingToolTip and CurrentPic; paintEvent
 * then draws CurrentPic over an optional background. SetReady picks the picture to return to after
 * a push, an exit or a reload. Init comes first, since nothing is painted while CurrentPic is
 * null. The hover timer matters only while the alternative hover preference is on and a fourth
 * picture exists.
 */
#include "ui/controls/Button.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Compares identity, not pixels: copies of one pixmap share a key, and two null pixmaps count as
// the same.
bool same(const QPixmap& a, const QPixmap& b) {
    return a.cacheKey() == b.cacheKey();
}

// Call only from a catch block, as it reads the exception in flight. An exception that
// rethrowIfEnding throws again leaves the caller's handler without being logged.
void warn(const char* context, int level) {
    rethrowIfEnding(std::current_exception());
    Debug::WarningFor(QString::fromLatin1(context), level, std::current_exception());
}

}  // namespace

Button::Button(QWidget* parent) : QWidget(parent) {
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverDelayMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &Button::HoverFinishWaiting);
}

// Read on every call, so a changed preference takes effect without a new Init.
bool Button::altHover() const {
    // Without preferences the setting has its default, off.
    const App* app = App::instance();
    return app && app->Prefs && app->Prefs->BetaAltToolTipHover.load();
}

// The edges count as outside: with a width of 20, x must lie above 0 and below 20.
bool Button::inside(const QPointF& point) const {
    return point.x() > 0 && point.x() < width() && point.y() > 0 && point.y() < height();
}

void Button::Init(const QString& restPicName, const QString& mouseDownPicName, const QString& mouseOverPicName,
                  const QString& helpTag, bool sticky, bool, bool, const QString& mouseOverWhileStuckPicName) {
    try {
        if (!helpTag.isEmpty())
            setToolTip(helpTag);
        Sticky = sticky;
        MouseInside = false;
        RestPicName = restPicName;
        MouseDownPicName = mouseDownPicName;
        MouseOverPicName = mouseOverPicName;
        MouseOverWhileStuckPicName = mouseOverWhileStuckPicName;
        // The names are kept in members because paintEvent may have to load the pictures again
        // later.
        SetGraphics();
    } catch (...) {
        warn("Button.Init", 3);
    }
}

void Button::SetGraphics() {
    try {
        const QWidget* win = window();
        auto load = [win](const QString& name) { return PictureFactory::GetPicture(name, win, false, true); };
        // RestPic is loaded first because the mouse-over and pressed pictures fall back to it. The
        // fourth has no fallback: its being null tells the other methods that there is none.
        RestPic = load(RestPicName);
        MouseOverPic = MouseOverPicName.isEmpty() ? RestPic : load(MouseOverPicName);
        MouseOverWhileStuckPic = MouseOverWhileStuckPicName.isEmpty() ? QPixmap() : load(MouseOverWhileStuckPicName);
        MouseDownPic = MouseDownPicName.isEmpty() ? RestPic : load(MouseDownPicName);
        RetinaSizedPics = PictureFactory::isRetina(win);
        // CurrentPic still holds a picture from before the load, so it is chosen anew.
        SetReady();
    } catch (...) {
        warn("Button.SetGraphics", 3);
    }
}

void Button::showPicture(const QPixmap& picture) {
    const bool changed = !same(picture, CurrentPic);
    CurrentPic = picture;
    if (changed)
        update();
}

void Button::SetBackgroundColor(const QColor& colour) {
    BackgroundColor = colour;
    HasBackgroundColor = true;
    update();
}

void Button::SetBackgroundColorWhenSticky(const QColor& colour) {
    StuckBackgroundColor = colour;
    HasStuckBackgroundColor = true;
    update();
}

void Button::SetStuck(bool stuck) {
    Stuck = stuck;
    SetReady();
    // Repaints even when the picture stays the same, because the stuck background depends on Stuck
    // too.
    update();
}

void Button::Press() {
    MyMouseUp();
}

void Button::SetReady() {
    const bool fourth = !MouseOverWhileStuckPic.isNull();
    if (!altHover()) {
        // Stuck shows only on a sticky button; any other goes back to the rest picture after a
        // push, even with the mouse still inside.
        if (Sticky && Stuck)
            showPicture(MouseInside && fourth ? MouseOverWhileStuckPic : MouseOverPic);
        else
            showPicture(RestPic);
    } else {
        showPicture(ShowingToolTip ? MouseOverWhileStuckPic : MouseOverPic);
    }
}

void Button::myMouseEnter() {
    // Emitted before the picture is chosen, so a slot that calls SetStuck affects the choice
    // below.
    Q_EMIT MouseDidEnter();
    const bool fourth = !MouseOverWhileStuckPic.isNull();
    const QPixmap hover = !altHover() && Stuck && fourth ? MouseOverWhileStuckPic : MouseOverPic;
    const bool changed = !same(hover, CurrentPic);
    CurrentPic = hover;
    HoverStartWaiting();
    if (changed)
        update();
}

void Button::HoverStartWaiting() {
    // Without a fourth picture the timer would end by making a null picture current. Starting it
    // while it runs begins the wait again.
    if (altHover() && !MouseOverWhileStuckPic.isNull()) {
        m_hoverTimer.start();
        Debug::Msg(QStringLiteral("START WAITING"));
    }
}

void Button::HoverFinishWaiting() {
    // HoverCancel stops the timer only while the preference is on, so it can still fire after the
    // mouse has left.
    if (!MouseInside)
        return;
    CurrentPic = MouseOverWhileStuckPic;
    ShowingToolTip = true;
    update();
    Debug::Msg(QStringLiteral("FINISH WAITING"));
}

void Button::HoverCancel() {
    try {
        if (altHover()) {
            m_hoverTimer.stop();
            ShowingToolTip = false;
        }
    } catch (...) {
        warn("Button.HoverCancel", 2);
    }
}

void Button::myMouseExit() {
    // Has to precede SetReady, which reads ShowingToolTip. A drag outside the button comes through
    // here on each move, so MouseDidExit can be emitted several times for one entry.
    HoverCancel();
    Q_EMIT MouseDidExit();
    SetReady();
}

void Button::MyMouseDown() {
    try {
        // While the delayed picture shows, a press changes nothing and the push comes at release.
        if (ShowingToolTip)
            return;
        // Drag moves inside the button call this repeatedly; once the pressed picture is current
        // they stop here.
        if (same(CurrentPic, MouseDownPic))
            return;
        CurrentPic = MouseDownPic;
        if (ActivateOnMouseDown) {
            // Set before the push, since a slot may open a menu and let moves of this click arrive
            // before MyMouseUp returns.
            m_pushedOnPress = true;
            MyMouseUp();
        } else {
            update();
        }
    } catch (...) {
        warn("Button.MyMouseDown", 3);
    }
}

void Button::MyMouseUp() {
    try {
        // Stuck and the picture are settled before the signal, so slots see the new state. Stuck
        // toggles on buttons that are not sticky as well.
        Stuck = StaysStuck ? true : !Stuck;
        SetReady();
        Q_EMIT ButtonPushed();
    } catch (...) {
        warn("Button.MyMouseUp", 3);
    }
}

void Button::enterEvent(QEnterEvent*) {
    setCursor(Qt::ArrowCursor);
    MouseInside = true;
    myMouseEnter();
}

void Button::leaveEvent(QEvent*) {
    MouseInside = false;
    myMouseExit();
}

void Button::changeEvent(QEvent* event) {
    // An inactive window gets its ready picture back and any hover wait ends, though MouseInside
    // stays as it was.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        myMouseExit();
    QWidget::changeEvent(event);
}

void Button::mousePressEvent(QMouseEvent* event) {
    // A new click: whatever the last one pushed at mouse-down is over.
    m_pushedOnPress = false;
    MyMouseDown();
    event->accept();
}

void Button::mouseMoveEvent(QMouseEvent* event) {
    // The drag of a click that already pushed at mouse-down (its menu may
    // have been open meanwhile) pushes nothing more.
    if (m_pushedOnPress || !(event->buttons() & Qt::LeftButton))
        return;
    // Dragging out restores the ready picture and dragging back in shows the pressed one again;
    // the release decides whether it counts as a push.
    if (inside(event->position()))
        MyMouseDown();
    else
        myMouseExit();
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pushedOnPress) {
        m_pushedOnPress = false;
        return;
    }
    if (inside(event->position()))
        MyMouseUp();
}

void Button::keyPressEvent(QKeyEvent* event) {
    Debug::Msg(QStringLiteral("Button.KeyDown"));
    // Ignored so that the key goes on to the parent widget.
    event->ignore();
}

QRectF Button::PicturePlace(const QSize& area, const QSize& pixelSize, bool centre, bool retinaSized) {
    double x = 0;
    double y = 0;
    if (centre) {
        // A double-resolution picture is drawn at half its pixel size, so half of that is a
        // quarter of its pixels. With an area of 40 by 40 and 32 by 32 pixels, x is 20 - 8 = 12
        // and the picture covers 16 by 16 from (12, 12).
        const double divisor = retinaSized ? 4.0 : 2.0;
        x = std::trunc(area.width() / 2.0 - pixelSize.width() / divisor);
        y = std::trunc(area.height() / 2.0 - pixelSize.height() / divisor);
    }
    if (retinaSized)
        return QRectF(x, y, pixelSize.width() / 2.0, pixelSize.height() / 2.0);
    return QRectF(x, y, pixelSize.width(), pixelSize.height());
}

void Button::paintEvent(QPaintEvent*) {
    try {
        if (CurrentPic.isNull())
            return;
        // The window may have moved to a screen of another resolution since the pictures were
        // loaded. The reload can leave CurrentPic null, hence the second check.
        if (PictureFactory::isRetina(window()) != RetinaSizedPics)
            SetGraphics();
        if (CurrentPic.isNull())
            return;
        QPainter painter(this);
        // The stuck colour wins over the ordinary one while the button is stuck.
        if (HasStuckBackgroundColor && Stuck)
            painter.fillRect(rect(), StuckBackgroundColor);
        else if (HasBackgroundColor)
            painter.fillRect(rect(), BackgroundColor);
        painter.drawPixmap(PicturePlace(size(), CurrentPic.size(), CenterGraphic, RetinaSizedPics), CurrentPic,
                           QRectF(CurrentPic.rect()));
    } catch (...) {
        warn("Button.Paint", 3);
    }
}

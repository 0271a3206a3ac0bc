#include "core/utils/UtilsWindows.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/SystemLog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

bool g_alreadyHere = false;

QList<QRect> screenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->geometry();
    return areas;
}

QScreen* screenAt(int index) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens[index] : nullptr;
}

void requireWindow(const QWidget* window) {
    if (!window)
        throw NilObjectException("no window");
}

}  // namespace

namespace Utils {

int GetTitleHeight(const QWidget* window) {
    try {
        requireWindow(window);
        return window->frameGeometry().height() - window->geometry().height();
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetTitleHeight", 3, &e);
        return 22;
    }
}

int TitleBarPlusMenuHeight(const QWidget* window) {
    return GetTitleHeight(window);
}

int TrueTopXPlatform(const QWidget* window) {
    requireWindow(window);
    return window->geometry().top() - GetTitleHeight(window);
}

int MyScreenIndex(const QRect& content, const QList<QRect>& screens, bool testRight) {
    if (screens.size() <= 1)
        return 0;
    const int x = testRight ? content.x() + content.width() : content.x();
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i];
        if (s.x() < x && content.x() + content.width() < s.x() + s.width() && s.y() < content.y() &&
            content.y() + content.height() < s.y() + s.height())
            return i;
    }
    return 0;
}

QScreen* GetMyScreen(const QWidget* window, bool testRight) {
    requireWindow(window);
    QScreen* screen = screenAt(MyScreenIndex(window->geometry(), screenAreas(), testRight));
    if (!screen)
        SystemLog::debug("Utils.GetMyScreen nil screen");
    return screen;
}

QScreen* GetMyScreenEx(const QWidget* control) {
    requireWindow(control);
    return GetMyScreen(control->window(), false);
}

int ScreenIndexHolding(const QPoint& point, const QList<QRect>& screens) {
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i];
        if (s.x() <= point.x() && point.x() <= s.x() + s.width() && s.y() <= point.y() &&
            point.y() <= s.y() + s.height())
            return i;
    }
    return -1;
}

QScreen* Screen(const QWidget* window) {
    try {
        requireWindow(window);
        const QPoint corner = window->geometry().topLeft();
        const int index = ScreenIndexHolding(corner, screenAreas());
        if (index < 0) {
            Debug::Msg(QStringLiteral("Utils.Screen Couldn't find a screen for %1, %2").arg(corner.x()).arg(corner.y()));
            return nullptr;
        }
        return screenAt(index);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.Screen", 3, &e);
        return nullptr;
    }
}

QRect KeptFrame(const QRect& frame, const QRect& content, int titleHeight, const QRect& available,
                bool shrinkToFit) {
    QRect kept = frame;
    const int frameTop = content.y() - titleHeight;
    if (shrinkToFit && available.width() < content.width())
        kept.setWidth(available.width() - 10);
    if (shrinkToFit && available.height() < content.height())
        kept.setHeight(available.height() - 10);
    // A title bar at or below the bottom of the usable area cannot be grabbed:
    // lift the window until its title bar lies 15 points inside.
    const int availableBottom = available.y() + available.height();
    if (frameTop > availableBottom - 15)
        kept.moveTop(availableBottom - 15 - titleHeight);
    if (frameTop + 5 < available.y())
        kept.moveTop(available.y() + titleHeight);
    if (available.x() + available.width() < frame.x() + frame.width())
        kept.moveLeft(available.x() + available.width() - kept.width() - 10);
    // The left edge is tested where the window now stands: a window wider
    // than the area, pulled in from the right, would otherwise begin left of
    // the screen, its title, menus and first controls out of reach.
    if (kept.x() < available.x())
        kept.moveLeft(available.x() + 10);
    return kept;
}

QRect FittedFrame(const QRect& frame, const QRect& available) {
    if (available.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(available.size());
    const int x = std::clamp(frame.x(), available.x(), available.x() + available.width() - size.width());
    const int y = std::clamp(frame.y(), available.y(), available.y() + available.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QScreen* ScreenShowing(const QWidget* window) {
    requireWindow(window);
    const QRect frame = window->frameGeometry();
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

void FitWindowToScreen(QWidget* window) {
    requireWindow(window);
    const QScreen* screen = ScreenShowing(window);
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect fitted = FittedFrame(frame, screen->availableGeometry());
    if (fitted == frame)
        return;
    if (fitted.size() != frame.size()) {
        const QSize content = fitted.size() - (frame.size() - window->geometry().size());
        // A window made for a larger screen gives up its least size rather
        // than its reach.
        window->setMinimumSize(window->minimumSize().boundedTo(content));
        window->resize(content);
    }
    MoveFrameTo(window, fitted.topLeft());
}

void KeepWindowOnScreen(QWidget* window, bool shrinkToFit) {
    if (g_alreadyHere)
        return;
    g_alreadyHere = true;
    struct Guard {
        ~Guard() { g_alreadyHere = false; }
    } guard;
    requireWindow(window);
    const int titleHeight = TitleBarPlusMenuHeight(window);
    const QScreen* screen = GetMyScreen(window, false);
    if (!screen)
        throw NilObjectException("no screen for the window");
    const QRect frame = window->frameGeometry();
    const QRect content = window->geometry();
    const QRect kept = KeptFrame(frame, content, titleHeight, screen->availableGeometry(), shrinkToFit);
    // A window already inside is left where it is: before it is shown its
    // frame is not known yet, and placing its content at the frame's point
    // would push the title bar off the top of the screen.
    if (kept == frame)
        return;
    const QSize decoration = frame.size() - content.size();
    window->resize(kept.size() - decoration);
    MoveFrameTo(window, kept.topLeft());
}

void MoveFrameTo(QWidget* window, const QPoint& topLeft) {
    requireWindow(window);
    // QWidget::move places the frame while it knows the frame: before the
    // platform window is made (it keeps the point as the frame's) and once
    // the window shows. Between the two it would place the client area
    // there, so the platform window is told to place its frame instead.
    QWindow* handle = window->windowHandle();
    if (handle && !window->isVisible() && window->frameGeometry() == window->geometry())
        handle->setFramePosition(topLeft);
    else
        window->move(topLeft);
}

void AlignTo(QWidget* window, const QWidget* other) {
    requireWindow(window);
    requireWindow(other);
    const QRect otherFrame = other->frameGeometry();
    const int titleHeight = window->geometry().top() - window->frameGeometry().top();
    // move() places the frame: it starts where the other frame ends.
    window->move(otherFrame.x() + otherFrame.width(), other->geometry().top() - titleHeight);
}

void SmoothResize(QWidget* window, int width, int height, int /*steps*/) {
    requireWindow(window);
    window->resize(width < 1 ? window->width() : width, height < 1 ? window->height() : height);
    window->update();
}

QWidget* GetFrontWindow(bool documentsOnly) {
    auto qualifies = [documentsOnly](const QWidget* w) {
        return w && w->isWindow() && w->isVisible() &&
               (!documentsOnly || w->windowType() == Qt::Window);
    };
    QWidget* active = QApplication::activeWindow();
    if (qualifies(active))
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qualifies(w))
            return w;
    return nullptr;
}

bool isFrontMostApplication() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void ClearFocusFixed(QWidget* window) {
    try {
        requireWindow(window);
        if (QWidget* focused = window->focusWidget())
            focused->clearFocus();
        window->setFocus();
    } catch (const std::exception& e) {
        Debug::Warning("Utils.ClearFocusFixed", 3, &e);
    }
}

namespace {
const char* const kTitleAsWritten = "bellwickTitleAsWritten";
const QString kModifiedMark = QStringLiteral("[*]");
}  // namespace

void SetWindowTitleAsWritten(QWidget* window, const QString& title) {
    // Qt drops the last "[*]" of every run of an odd number of them and
    // shows "[*][*]" as one: doubled, each stands as written.
    QString escaped = title;
    escaped.replace(kModifiedMark, QStringLiteral("[*][*]"));
    window->setProperty(kTitleAsWritten, title);
    window->setWindowTitle(escaped);
}

QString WindowTitleAsWritten(const QWidget* window) {
    const QVariant written = window->property(kTitleAsWritten);
    QString escaped = window->windowTitle();
    // A title set some other way since (setWindowTitle itself) is as shown.
    if (!written.isValid() || QString(written.toString()).replace(kModifiedMark, QStringLiteral("[*][*]")) != escaped)
        return escaped;
    return written.toString();
}

}  // namespace Utils

/*
 * Puts the visible windows away into the tray and brings them back, with one shared list of
 * guarded pointers as the memory between the two. Hiding fills the list through
 * WindowWasMinimized, the same call that records a window the user minimised; showing walks it in
 * the recorded order and empties it.
 */
#include "integrations/globalmenus/NotificationMinimize.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/WindowExtensions.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/TrayIcon.h"

#include <QApplication>
#include <QWidget>

namespace {

bool trayAvailable() {
    return TrayIcon::instance().Available();
}

}  // namespace

namespace NotificationMinimize {

QList<QPointer<QWidget>>& WindowsWeHid() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void NotificationAreaHideAll() {
    if (!trayAvailable())
        return;
    try {
        // Dropping earlier records loses no window that is still minimised but not hidden: Qt
        // counts it as visible, so it is collected and recorded again below.
        WindowsWeHid().clear();
        App* app = App::instance();
        const QList<QWidget*> frontFirst = app ? app->WindowList() : QApplication::topLevelWidgets();
        QList<QPointer<QWidget>> toHide;
        // Walking from the back makes the front window the last one recorded and so the last one
        // restored: windows A, B, C from front to back are recorded C, B, A, and A ends on top.
        for (qsizetype i = frontFirst.size() - 1; i >= 0; --i)
            if (frontFirst[i] && frontFirst[i]->isVisible())
                toHide << frontFirst[i];
        for (const QPointer<QWidget>& w : std::as_const(toHide)) {
            if (!w)
                continue;
            w->showMinimized();
            // Must come before hide(), since WindowWasMinimized ignores a window that is not
            // visible.
            WindowWasMinimized(w);
            w->hide();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("NotificationMinimize.Minimize"), 3);
    }
}

void NotificationAreaShowAll() {
    if (!trayAvailable())
        return;
    try {
        // Iterates over a copy, so a handler that records a window during the restore cannot
        // disturb the loop. The list is emptied only after the loop; if a restore throws, the
        // records stay for the next call.
        const QList<QPointer<QWidget>> windows = WindowsWeHid();
        for (const QPointer<QWidget>& w : windows) {
            // Back as it was put away: maximized or full screen stay so.
            if (w && w->isMinimized())
                WindowExtensions::BringForward(w);
        }
        WindowsWeHid().clear();
        if (App* app = App::instance())
            ShellRequests::Of().ShowWindowIfNoneOpen();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NotificationMinimize.NotificationAreaShowAll"), 3,
                          std::current_exception());
    }
}

void WindowWasMinimized(QWidget* window) {
    try {
        if (!window)
            throw NilObjectException(QStringLiteral("NotificationMinimize.WindowWasMinimized"));
        if (window->isVisible())
            WindowsWeHid() << window;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("NotificationMinimize.WindowWasMinimized: ") +
                           RuntimeExceptionPlus::typeOfException(std::current_exception()),
                       3);
    }
}

}  // namespace NotificationMinimize

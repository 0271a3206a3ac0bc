/*
 * Refits a top-level window on its Show event, before the widget itself handles it, as an
 * application-wide filter runs first. The filter returns false on every path, so the event still
 * reaches the widget.
 */
#include "core/utils/OnScreenKeeper.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsWindows.h"
#include "platform/RuntimeException.h"

#include <QEvent>
#include <QWidget>

OnScreenKeeper::OnScreenKeeper(QObject* parent) : QObject(parent) {}

OnScreenKeeper* OnScreenKeeper::Install(QObject* application) {
    auto* keeper = new OnScreenKeeper(application);
    // The application is also the keeper's parent and deletes it; with a null application the
    // keeper watches nothing and has no owner.
    if (application)
        application->installEventFilter(keeper);
    return keeper;
}

bool OnScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen:
        break;
    default:
        return false;  // menus, pop-up lists, tool tips place themselves
    }
    try {
        Utils::FitWindowToScreen(widget);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("OnScreenKeeper.Show"), 3, std::current_exception());
    }
    return false;
}

#include "integrations/globalmenus/NotificationMinimize.h"

#include "core/diagnostics/Debug.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QWidget>>& hidden() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

std::function<void()>& openWindowRequest() {
    static std::function<void()> request;
    return request;
}

}  // namespace

namespace NotificationMinimize {

void HideToNotificationArea(QWidget* window) {
    if (!window)
        return;
    if (!hidden().contains(window))
        hidden() << window;
    window->hide();
}

bool IsHiding() {
    for (const QPointer<QWidget>& w : hidden())
        if (w)
            return true;
    return false;
}

void NotificationAreaShowAll() {
    try {
        const QList<QPointer<QWidget>> windows = hidden();
        hidden().clear();
        for (const QPointer<QWidget>& w : windows) {
            if (!w)
                continue;
            if (w->isMinimized())
                w->showNormal();
            else
                w->show();
        }
        bool anyVisible = false;
        for (const QWidget* w : QApplication::topLevelWidgets())
            anyVisible = anyVisible || (w->isVisible() && w->windowType() == Qt::Window);
        if (!anyVisible && openWindowRequest())
            openWindowRequest()();
    } catch (const std::exception& e) {
        Debug::Warning("NotificationMinimize.NotificationAreaShowAll", 3, &e);
    }
}

void setOpenWindowRequest(std::function<void()> request) {
    openWindowRequest() = std::move(request);
}

}  // namespace NotificationMinimize

/*
 * Posts desktop notifications after a delay, through one service kept in state shared by the whole
 * process. Init must run first; SendNotification then starts a timer that notifies if the service
 * still exists. Failures are logged here, apart from those rethrowIfEnding passes on.
 */
#include "ui/main/NotificationsBase.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/notify/NotificationService.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

struct State {
    bool opened = false;
    std::shared_ptr<NotificationService> service;
    std::shared_ptr<NotificationService> forTests;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

namespace NotificationsBase {

void Init() {
    try {
        State& s = state();
        // Set before the service is opened, so if opening fails on the first Init, later sends
        // return quietly and do not throw.
        s.opened = true;
        s.service = s.forTests ? s.forTests : NotificationService::OpenDesktop();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NotificationsBase.Init"), 3, std::current_exception());
    }
}

bool Available() {
    return state().service != nullptr;
}

void SendNotification(const QString& title, const QString& subtitle, const QString& text, double delay) {
    try {
        const State& s = state();
        if (!s.opened)
            throw NilObjectException(QStringLiteral("NotificationsBase.SendNotification before Init"));
        if (!s.service)
            return;
        if (delay == 0)
            delay = 0.1;
        // A weak pointer keeps a waiting timer from prolonging the service's life.
        const std::weak_ptr<NotificationService> service = s.service;
        // Rounds up to whole milliseconds: 0 became 0.1 and gives 100, and 0.0004 gives 1.
        // Negative delays give 0, and the cap of 86400 seconds keeps the result within an int.
        const int ms = static_cast<int>(std::ceil(std::clamp(delay, 0.0, 86400.0) * 1000.0));
        QTimer::singleShot(ms, QCoreApplication::instance(), [service, title, subtitle, text] {
            if (const auto live = service.lock())
                live->Notify(title, subtitle, text);
        });
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NotificationsBase.SendNotification"), 3, std::current_exception());
    }
}

void SetServiceForTests(std::shared_ptr<NotificationService> service) {
    // Takes effect at the next Init; ResetForTests leaves it in place.
    state().forTests = std::move(service);
}

void ResetForTests() {
    state().opened = false;
    state().service.reset();
}

}  // namespace NotificationsBase

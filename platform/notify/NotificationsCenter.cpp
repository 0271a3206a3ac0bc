#include "platform/notify/NotificationsCenter.h"

#include "platform/Clock.h"

namespace {
qint64 gLastShownTiming = 0;
qint64 gLastShownNotTiming = 0;
int gWakeUps = 0;
int gClicks = 0;

std::function<void()>& onWake() {
    static std::function<void()> hook;
    return hook;
}
std::function<void()>& onClick() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void NotificationsCenter::ResetLastShown() {
    RestartTiming();
    RestartNotTiming();
}

void NotificationsCenter::RestartTiming() {
    gLastShownTiming = Clock::current()->nowMSecsSinceEpoch();
}

void NotificationsCenter::RestartNotTiming() {
    gLastShownNotTiming = Clock::current()->nowMSecsSinceEpoch();
}

qint64 NotificationsCenter::LastShownTiming() {
    return gLastShownTiming;
}

qint64 NotificationsCenter::LastShownNotTiming() {
    return gLastShownNotTiming;
}

void NotificationsCenter::WakeUpFromSleep() {
    ++gWakeUps;
    if (onWake())
        onWake()();
}

int NotificationsCenter::WakeUpsSeen() {
    return gWakeUps;
}

void NotificationsCenter::NotificationClicked() {
    ++gClicks;
    if (onClick())
        onClick()();
}

int NotificationsCenter::ClicksSeen() {
    return gClicks;
}

void NotificationsCenter::SetHooks(std::function<void()> wake, std::function<void()> click) {
    onWake() = std::move(wake);
    onClick() = std::move(click);
}

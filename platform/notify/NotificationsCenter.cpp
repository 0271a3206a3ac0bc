#include "platform/notify/NotificationsCenter.h"

#include "platform/Clock.h"

namespace {
qint64 gLastShownTiming = 0;
qint64 gLastShownNotTiming = 0;
int gWakeUps = 0;
int gClicks = 0;
}  // namespace

void NotificationsCenter::ResetLastShown() {
    const qint64 now = Clock::current()->nowMSecsSinceEpoch();
    gLastShownTiming = now;
    gLastShownNotTiming = now;
}

qint64 NotificationsCenter::LastShownTiming() {
    return gLastShownTiming;
}

qint64 NotificationsCenter::LastShownNotTiming() {
    return gLastShownNotTiming;
}

void NotificationsCenter::WakeUpFromSleep() {
    ++gWakeUps;
}

int NotificationsCenter::WakeUpsSeen() {
    return gWakeUps;
}

void NotificationsCenter::NotificationClicked() {
    ++gClicks;
}

int NotificationsCenter::ClicksSeen() {
    return gClicks;
}

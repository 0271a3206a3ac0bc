/*
 * Keeps two independent restart times, each stored twice: wall time for reporting when it happened
 * and steady time for measuring what has passed since. Wakes and clicks are counted here and
 * passed on to the installed hooks. All of it is file-level state shared by every caller.
 */
#include "platform/notify/NotificationsCenter.h"

#include "platform/Clock.h"

#include <algorithm>

namespace {
qint64 gLastShownTiming = 0;
qint64 gLastShownNotTiming = 0;
// The same restarts on the steady clock, which the intervals are measured on.
qint64 gSteadyTiming = 0;
qint64 gSteadyNotTiming = 0;
int gWakeUps = 0;
int gClicks = 0;

// Returned by reference so that SetHooks can assign to it.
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
    const auto clock = Clock::current();
    gLastShownTiming = clock->nowMSecsSinceEpoch();
    gSteadyTiming = clock->steadyMSecs();
}

void NotificationsCenter::RestartNotTiming() {
    const auto clock = Clock::current();
    gLastShownNotTiming = clock->nowMSecsSinceEpoch();
    gSteadyNotTiming = clock->steadyMSecs();
}

qint64 NotificationsCenter::SinceTimingRestartMs() {
    // A restart at steady 5000 read at 7500 gives 2500; a clock installed later that reads 1000
    // gives 0, not -4000. Before the first restart the whole steady reading comes back.
    return std::max<qint64>(0, Clock::current()->steadyMSecs() - gSteadyTiming);
}

qint64 NotificationsCenter::SinceNotTimingRestartMs() {
    return std::max<qint64>(0, Clock::current()->steadyMSecs() - gSteadyNotTiming);
}

qint64 NotificationsCenter::LastShownTiming() {
    return gLastShownTiming;
}

qint64 NotificationsCenter::LastShownNotTiming() {
    return gLastShownNotTiming;
}

void NotificationsCenter::WakeUpFromSleep() {
    ++gWakeUps;
    // Calling an empty std::function throws, so a wake without a hook is only counted.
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

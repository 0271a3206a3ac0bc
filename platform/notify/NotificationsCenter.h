#pragma once

#include <QtGlobal>

#include <functional>

// The timing reminders: a reminder that nothing is timing and one of what is
// being timed, each counting from its own clock kept here. Starting,
// pausing and stopping a timer restarts both clocks. The reminders
// themselves need the application's records and live a layer up
// (ui/main/NotificationsCenterReminders.cpp); this layer reaches them on a
// wake and a click through the hooks they install. Main thread only.
class NotificationsCenter {
public:
    // Both reminders count from now (the installed Clock).
    static void ResetLastShown();
    // One reminder's clock restarts alone.
    static void RestartTiming();
    static void RestartNotTiming();
    // Milliseconds since 1970 GMT of the last restart, 0 before the first.
    static qint64 LastShownTiming();
    static qint64 LastShownNotTiming();
    // Milliseconds that passed since the last restart, on the steady clock:
    // a wall clock set back or forward neither holds a reminder back nor
    // brings it early. Never negative.
    static qint64 SinceTimingRestartMs();
    static qint64 SinceNotTimingRestartMs();
    // After a wake: the due reminder at once.
    static void WakeUpFromSleep();
    static int WakeUpsSeen();
    // A click on one of the program's notifications.
    static void NotificationClicked();
    static int ClicksSeen();
    // What a wake and a click run (the reminders install them).
    static void SetHooks(std::function<void()> onWake, std::function<void()> onClick);

    // ---- the reminders (defined with them) ----
    // Opens the notification service, restarts both clocks and starts the
    // 2 s timer.
    static void Init();
    // Stops the timer and the hooks.
    static void Stop();
    // The timer's action: nothing while frontmost or asleep.
    static void ShowNextNotification();
    // The decision: the idle reminder when due, else the timing one.
    static void ShowNextNotification_Display();
    static bool ShowIdleNotification();
    static void ShowTimingNotification();
    // What a click asks: whether to customise the reminders.
    static void ClickAnswered();

    // Seams: whether the program is frontmost, the system idle time in
    // seconds, and the sleep flag. Empty: the desktop's.
    static std::function<bool()> Frontmost;
    static std::function<double()> SystemIdleSeconds;
    static std::function<bool()> Sleeping;
};

#pragma once

#include <QtGlobal>

// The clocks of the timing reminders: the reminder that a timer is running
// and the reminder that nothing is timing count from the moments kept here.
// Starting, pausing and stopping a timer resets both. Main thread only.
class NotificationsCenter {
public:
    // Both reminders count from now (the installed Clock).
    static void ResetLastShown();
    // Milliseconds since 1970 GMT of the last reset, 0 before the first.
    static qint64 LastShownTiming();
    static qint64 LastShownNotTiming();
    // After a wake. The reminders themselves are not there yet: this least
    // form only counts the wakes it was told of.
    static void WakeUpFromSleep();
    static int WakeUpsSeen();
    // A click on one of the program's notifications. The reminders' answer
    // to it is not there yet: this least form counts the clicks.
    static void NotificationClicked();
    static int ClicksSeen();
};

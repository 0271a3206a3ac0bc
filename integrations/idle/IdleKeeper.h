#pragma once

#include "platform/Date.h"

#include <functional>

// The idle watcher, in the least form the data file's life cycle needs until
// idle detection arrives: the idle count and the moment the user went idle.
class IdleKeeper {
public:
    // Restarts the count from the current moment.
    void EraseAll() {
        LastIdleSeconds = 0;
        WentIdleAt = Date::now();
    }
    qint64 LastIdleSeconds = 0;
    Date WentIdleAt = Date::now();

    // The computer's sleep and wake. No system notice reaches these yet (the
    // sleep detection arrives with idle detection); start-up fills
    // SleepChanged so that the sync controller holds back while asleep.
    std::function<void(bool sleeping)> SleepChanged;
    void ComputerWillSleep() {
        if (SleepChanged)
            SleepChanged(true);
    }
    void WakeUpFromSleep(qint64 secondsAsleep) {
        (void)secondsAsleep;
        if (SleepChanged)
            SleepChanged(false);
    }
};

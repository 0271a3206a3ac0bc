#pragma once

#include "platform/Date.h"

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
};

#pragma once

#include "core/diagnostics/Debug.h"

// The listening socket of local-network device sync, in the least form the
// application shell needs until device sync's network side arrives: device
// sync is off, so nothing listens. In safe mode it says so, as the real
// server does. Main thread.
class MessageServer {
public:
    explicit MessageServer(bool safeMode) {
        if (safeMode)
            Debug::Warning(QStringLiteral("iPhone sync is off due to safemode."), 2);
    }
    // Drops every device-sync connection and stops listening (none here).
    void PrepareToClose() { Listening = false; }
    bool Listening = false;
};

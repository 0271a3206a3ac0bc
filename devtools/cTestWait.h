#pragma once

#include "core/bus/Waiter.h"

#include <memory>

// The waiter of the Tester's "Wait" and "Delayed Idle" buttons: WaitNow asks
// to be called back after 2000 ms, and the call shows "Waited! All done!".
// It is handed to Wait as a shared pointer, so a pending call keeps it alive
// after the window that made it has gone. Main thread.
class cTestWait : public Waiter, public std::enable_shared_from_this<cTestWait> {
public:
    static constexpr int kDelayMs = 2000;

    void WaitNotification() override;
    void WaitNow();
};

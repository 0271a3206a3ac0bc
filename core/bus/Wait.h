#pragma once

#include "core/bus/Waiter.h"

#include <QTimer>

#include <cstdint>
#include <memory>

class cWaitTimer;

// Calls a Waiter back once after a delay, on the main thread. One timer per
// waiting object: asking again while it waits only restarts that timer (with
// the delay it was first given). NotifyMe may be called from any thread; a
// request from a worker is handed to the main thread, where the timers live.
namespace Wait {

// Keeps the waiter alive until it has been notified.
void NotifyMe(const std::shared_ptr<Waiter>& who, int milliseconds);
// Holds nothing alive: a waiter destroyed meanwhile is not called.
void NotifyMe(Waiter* who, int milliseconds);

// Stops a timer and takes it off the list (main thread).
void RemoveMe(cWaitTimer* timer);

// How many timers are listed (main thread; for tests and diagnostics).
int TimerCount();

// How many listed timers requests and removals have looked at, since the
// start: the work of one, which must not grow with the timers listed (main
// thread; for tests and diagnostics).
int64_t ExaminedCount();

}  // namespace Wait

// The timer of one waiting object. Main thread only.
class cWaitTimer : public QTimer {
    Q_OBJECT
public:
    cWaitTimer();

    // The waiter this timer calls, or null when it is gone.
    Waiter* GetWho() const;

    // Arms the timer to call the waiter once after the given delay.
    void WaitAndThenCall(Waiter* who, std::shared_ptr<Waiter> keepAlive,
                         std::weak_ptr<const void> alive, int milliseconds);

    bool isFiring() const { return m_firing; }
    void markRearmed() { m_rearmed = true; }

private:
    void Event_Action();

    Waiter* m_who = nullptr;
    std::shared_ptr<Waiter> m_keepAlive;
    std::weak_ptr<const void> m_alive;
    bool m_firing = false;
    bool m_rearmed = false;
};

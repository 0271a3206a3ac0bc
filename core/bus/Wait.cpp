#include "core/bus/Wait.h"

#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <cstdint>

Waiter::~Waiter() = default;

namespace {

// The listed timers, each under the waiter it was made for, so that a
// request finds its waiter's timer in one look however many wait (a sync
// that deletes many sessions from a worker asks once for each session's
// bus). Only the main thread touches them: requests from workers are posted
// there first.
struct WaitTimers {
    // The newest timer made for each (guarded: the application's end
    // destroys the timers it holds).
    QHash<const Waiter*, QPointer<cWaitTimer>> byWho;
    QHash<cWaitTimer*, const Waiter*> listed;  // every listed timer
    int64_t examined = 0;                      // listed timers looked at
};

WaitTimers& waitTimers() {
    static WaitTimers timers;
    return timers;
}

void notifyOnMainThread(Waiter* who, const std::shared_ptr<Waiter>& keepAlive,
                        const std::weak_ptr<const void>& alive, int milliseconds) {
    if (alive.expired())
        return;
    WaitTimers& timers = waitTimers();
    if (cWaitTimer* timer = timers.byWho.value(who).data()) {
        ++timers.examined;
        // A timer whose waiter is gone is not this waiter's, even when this
        // one was made at the same address: it gets a timer of its own.
        if (timer->GetWho() == who) {
            // A waiter asking from inside its own notification finds its
            // firing timer still listed: the timer is kept for the new
            // request instead of being removed when the waiter returns.
            if (timer->isFiring())
                timer->markRearmed();
            timer->start();
            return;
        }
    }
    auto* timer = new cWaitTimer();
    timers.byWho.insert(who, timer);
    timers.listed.insert(timer, who);
    timer->WaitAndThenCall(who, keepAlive, alive, milliseconds);
}

void notify(Waiter* who, std::shared_ptr<Waiter> keepAlive, int milliseconds) {
    if (!who) {
        Debug::Warning(QStringLiteral("Wait.NotifyMe given nil object"), 3);
        return;
    }
    std::weak_ptr<const void> alive = who->aliveToken();
    MainThread::runOrPost([who, keepAlive = std::move(keepAlive), alive, milliseconds] {
        notifyOnMainThread(who, keepAlive, alive, milliseconds);
    });
}

}  // namespace

namespace Wait {

void NotifyMe(const std::shared_ptr<Waiter>& who, int milliseconds) {
    notify(who.get(), who, milliseconds);
}

void NotifyMe(Waiter* who, int milliseconds) {
    notify(who, nullptr, milliseconds);
}

void RemoveMe(cWaitTimer* timer) {
    try {
        WaitTimers& timers = waitTimers();
        const auto found = timers.listed.constFind(timer);
        if (found == timers.listed.cend()) {
            Debug::Warning(QStringLiteral("Wait tried to remove non existent timer"), 3);
            return;
        }
        ++timers.examined;
        timer->stop();
        const Waiter* who = found.value();
        timers.listed.erase(found);
        // A newer timer made for a waiter at the same address keeps its place.
        if (timers.byWho.value(who).data() == timer)
            timers.byWho.remove(who);
        timer->deleteLater();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Wait.RemoveMe"), 3, &e);
    }
}

int TimerCount() {
    return int(waitTimers().listed.size());
}

int64_t ExaminedCount() {
    return waitTimers().examined;
}

}  // namespace Wait

cWaitTimer::cWaitTimer() : QTimer(QCoreApplication::instance()) {
    // Delays are short and callers count on them: no coarse-timer slack.
    setTimerType(Qt::PreciseTimer);
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &cWaitTimer::Event_Action);
}

Waiter* cWaitTimer::GetWho() const {
    return m_alive.expired() ? nullptr : m_who;
}

void cWaitTimer::WaitAndThenCall(Waiter* who, std::shared_ptr<Waiter> keepAlive,
                                 std::weak_ptr<const void> alive, int milliseconds) {
    if (!who) {
        Debug::Warning(QStringLiteral("cWaitTimer.WaitAndThenCall given nil who"), 3);
        return;
    }
    setInterval(milliseconds);
    m_who = who;
    m_keepAlive = std::move(keepAlive);
    m_alive = std::move(alive);
    start();
}

void cWaitTimer::Event_Action() {
    m_firing = true;
    m_rearmed = false;
    try {
        if (Waiter* who = GetWho())
            who->WaitNotification();
        m_firing = false;
        if (!m_rearmed)
            Wait::RemoveMe(this);
    } catch (const std::exception& e) {
        // The timer stays listed, idle; the next request for this waiter
        // arms it again.
        m_firing = false;
        Debug::Warning(QStringLiteral("cWaitTimer.Action"), 3, &e);
    } catch (...) {
        m_firing = false;
        const std::exception_ptr error = std::current_exception();
        if (isEndingException(error))
            endFromEventLoop(error);
        else
            Debug::WarningFor(QStringLiteral("cWaitTimer.Action"), 3, error);
    }
}

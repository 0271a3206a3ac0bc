#include "core/bus/Wait.h"

#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

Waiter::~Waiter() = default;

namespace {

// The listed timers. Only the main thread touches the list: requests from
// workers are posted there first.
QList<QPointer<cWaitTimer>>& waitTimers() {
    static QList<QPointer<cWaitTimer>> list;
    return list;
}

void notifyOnMainThread(Waiter* who, const std::shared_ptr<Waiter>& keepAlive,
                        const std::weak_ptr<const void>& alive, int milliseconds) {
    if (alive.expired())
        return;
    for (const QPointer<cWaitTimer>& timer : waitTimers()) {
        if (timer && timer->GetWho() == who) {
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
    waitTimers().append(timer);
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
        const qsizetype at = waitTimers().indexOf(timer);
        if (at < 0) {
            Debug::Warning(QStringLiteral("Wait tried to remove non existent timer"), 3);
            return;
        }
        timer->stop();
        waitTimers().removeAt(at);
        timer->deleteLater();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Wait.RemoveMe"), 3, &e);
    }
}

int TimerCount() {
    return int(waitTimers().size());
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

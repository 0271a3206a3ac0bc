#include "core/bus/CallLater.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QTimer>

#include <cstdint>
#include <map>
#include <vector>

namespace CallLater {
namespace {

// The waiting calls; appended to from any thread, worked through on the main
// thread. Never held while a call runs.
QMutex& listMutex() {
    static QMutex m;
    return m;
}

// The waiting calls, found by identity and kept in the order asked: each
// has a ticket from one counter, and the order is a map by ticket. Asking for
// a call, cancelling one and taking one out to make it each cost the same
// however many wait (a sync or a bulk edit asks for one bus delivery per
// record, tens of thousands before the first firing).
struct WaitingCalls {
    std::map<uint64_t, MethodToCall> order;
    QHash<MethodToCall::Identity, uint64_t> tickets;
    uint64_t nextTicket = 1;

    // Takes out the call under the key; false when none waits.
    bool take(const MethodToCall::Identity& key) {
        const auto found = tickets.constFind(key);
        if (found == tickets.cend())
            return false;
        ++examined;
        order.erase(found.value());
        tickets.erase(found);
        return true;
    }
    void clear() {
        order.clear();
        tickets.clear();
    }
    // Waiting calls looked at to answer requests, since the start.
    int64_t examined = 0;
};

WaitingCalls& waiting() {
    static WaitingCalls calls;
    return calls;
}

QPointer<QTimer>& timer() {
    static QPointer<QTimer> t;
    return t;
}

constexpr int kDelayMs = 50;

// Main thread only: creates the timer on first use and arms it. An armed
// timer is left running, so a steady stream of requests cannot put the
// firing off for ever.
void armTimer() {
    if (!timer()) {
        timer() = new QTimer(QCoreApplication::instance());
        timer()->setSingleShot(true);
        timer()->setInterval(kDelayMs);
        QObject::connect(timer(), &QTimer::timeout, [] { ProcessQueue(); });
    }
    if (!timer()->isActive())
        timer()->start();
}

void StartTimer() {
    MainThread::runOrPost(armTimer);
}

// Makes one call; its failure is logged and does not stop the batch. Returns
// false when the call ended the program or the thread: no more calls then.
bool makeCall(const MethodToCall& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CallLater.ProcessQueue"), 3, &e);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isEndingException(error)) {
            endFromEventLoop(error);
            return false;
        }
        Debug::WarningFor(QStringLiteral("CallLater.ProcessQueue"), 3, error);
    }
    return true;
}

}  // namespace

void CallMe(const MethodToCall& call) {
    {
        QMutexLocker lock(&listMutex());
        WaitingCalls& calls = waiting();
        const MethodToCall::Identity key = call.identity();
        if (const auto found = calls.tickets.constFind(key); found != calls.tickets.cend()) {
            // A waiting call of an object that is gone would do nothing; the
            // same address now names an object made where that one was freed,
            // whose call must not be lost.
            ++calls.examined;
            MethodToCall& waits = calls.order.at(found.value());
            if (waits.gone())
                waits = call;
            return;
        }
        const uint64_t ticket = calls.nextTicket++;
        calls.tickets.insert(key, ticket);
        calls.order.emplace(ticket, call);
    }
    StartTimer();
}

void CancelCallBack(const MethodToCall& call) {
    try {
        QMutexLocker lock(&listMutex());
        waiting().take(call.identity());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CallLater.CancelCallBack"), 3, &e);
    }
}

int WaitingCount() {
    QMutexLocker lock(&listMutex());
    return int(waiting().tickets.size());
}

int64_t ExaminedCount() {
    QMutexLocker lock(&listMutex());
    return waiting().examined;
}

void ProcessQueue() {
    std::vector<MethodToCall> batch;
    bool refreshInstead = false;
    {
        QMutexLocker lock(&listMutex());
        WaitingCalls& calls = waiting();
        if (calls.tickets.size() > kMostWaitingCalls) {
            // Too many to make one by one: the ordinary calls give way to one
            // refresh of every window, but the bus's deliveries carry data the
            // windows can't rebuild from, so they are still made.
            refreshInstead = true;
            for (const auto& [ticket, call] : calls.order)
                if (call.isEssential())
                    batch.push_back(call);
            calls.clear();
        } else {
            batch.reserve(calls.order.size());
            for (const auto& [ticket, call] : calls.order)
                batch.push_back(call);
        }
    }
    if (refreshInstead) {
        Debug::Msg(QStringLiteral("Too many changes to call. Just refreshing window."));
        if (App* app = App::instance())
            app->UpdateAllWindows();
        for (const MethodToCall& call : batch)
            if (!makeCall(call))
                return;
        return;
    }
    for (const MethodToCall& call : batch) {
        {
            // Taken off the list before it runs, so a call that asks for
            // itself again is listed anew for the next firing. A call that
            // an earlier call of the batch cancelled is skipped.
            QMutexLocker lock(&listMutex());
            if (!waiting().take(call.identity()))
                continue;
        }
        if (!makeCall(call))
            return;
    }
}

}  // namespace CallLater

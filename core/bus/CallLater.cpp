#include "core/bus/CallLater.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QTimer>

namespace CallLater {
namespace {

// The waiting calls; appended to from any thread, worked through on the main
// thread. Never held while a call runs.
QMutex& listMutex() {
    static QMutex m;
    return m;
}

QList<MethodToCall>& waiting() {
    static QList<MethodToCall> list;
    return list;
}

// The identities of the waiting calls, so that a call asked for again is
// recognised without walking the list (a sync can ask for tens of
// thousands before the first firing). Kept in step with waiting().
QSet<QByteArray>& waitingKeys() {
    static QSet<QByteArray> keys;
    return keys;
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
        const QByteArray key = call.identity();
        if (waitingKeys().contains(key)) {
            // A waiting call of an object that is gone would do nothing; the
            // same address now names an object made where that one was freed,
            // whose call must not be lost.
            for (MethodToCall& waits : waiting()) {
                if (waits == call) {
                    if (waits.gone())
                        waits = call;
                    break;
                }
            }
            return;
        }
        waitingKeys().insert(key);
        waiting().append(call);
    }
    StartTimer();
}

void CancelCallBack(const MethodToCall& call) {
    try {
        QMutexLocker lock(&listMutex());
        if (waitingKeys().remove(call.identity()))
            waiting().removeOne(call);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CallLater.CancelCallBack"), 3, &e);
    }
}

int WaitingCount() {
    QMutexLocker lock(&listMutex());
    return int(waiting().size());
}

void ProcessQueue() {
    QList<MethodToCall> batch;
    bool refreshInstead = false;
    {
        QMutexLocker lock(&listMutex());
        if (waiting().size() > kMostWaitingCalls) {
            // Too many to make one by one: the ordinary calls give way to one
            // refresh of every window, but the bus's deliveries carry data the
            // windows can't rebuild from, so they are still made.
            refreshInstead = true;
            for (const MethodToCall& call : waiting())
                if (call.isEssential())
                    batch.append(call);
            waiting().clear();
            waitingKeys().clear();
        } else {
            batch = waiting();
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
            if (!waitingKeys().remove(call.identity()))
                continue;
            waiting().removeOne(call);
        }
        if (!makeCall(call))
            return;
    }
}

}  // namespace CallLater

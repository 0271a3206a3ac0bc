#include "core/bus/CallLater.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace CallLater {
namespace {

// The waiting calls; appended to from any thread, worked through on the main
// thread. Never held while a call runs.
QMutex& listMutex() {
    static QMutex m;
    return m;
}

// The waiting calls, found by identity and kept in the order asked: they lie
// in one array in that order, and the table gives each one's index. Asking
// for a call, cancelling one and taking one out to make it each cost the same
// however many wait (a sync or a bulk edit asks for one bus delivery per
// record, tens of thousands before the first firing), and a call asked for
// allocates nothing of its own. A call taken out leaves a gap, squeezed out
// before the array would grow while the gaps are as many as the calls.
struct WaitingCalls {
    // Empty once taken out.
    struct Waiting {
        std::optional<MethodToCall> call;
    };
    std::vector<Waiting> order;
    QHash<MethodToCall::Identity, size_t> indexes;

    // Lists the call unless one equal to it waits already; that one, or null
    // when the call was listed. One search of the table either way.
    MethodToCall* ask(const MethodToCall& call) {
        const auto before = size_t(indexes.size());
        if (order.size() == order.capacity() && !order.empty() && order.size() >= 2 * before)
            squeeze();
        size_t& index = indexes[call.identity()];
        if (size_t(indexes.size()) == before) {
            ++examined;
            return &*order[index].call;
        }
        index = order.size();
        try {
            order.push_back(Waiting{call});
        } catch (...) {
            indexes.remove(call.identity());
            throw;
        }
        return nullptr;
    }
    // Takes out the call under the key; false when none waits.
    bool take(const MethodToCall::Identity& key) {
        const auto found = indexes.constFind(key);
        if (found == indexes.cend())
            return false;
        ++examined;
        // What the call holds (its object, kept alive) goes now.
        order[found.value()].call.reset();
        indexes.erase(found);
        if (indexes.isEmpty())
            clear();
        return true;
    }
    void clear() {
        // A bulk change's tens of thousands of calls give their memory back.
        if (order.capacity() > 256)
            std::vector<Waiting>().swap(order);
        else
            order.clear();
        indexes.clear();
    }
    void squeeze() {
        std::erase_if(order, [](const Waiting& w) { return !w.call; });
        for (size_t i = 0; i < order.size(); ++i)
            indexes[order[i].call->identity()] = i;
    }
    // Waiting calls looked at to answer requests, since the start.
    int64_t examined = 0;
};

WaitingCalls& waiting() {
    static WaitingCalls calls;
    return calls;
}

// The firings under way (a call may fire the queue itself) and the calls
// asked for at the end of the outermost one. Main thread only.
int& firingDepth() {
    static int depth = 0;
    return depth;
}

std::vector<MethodToCall>& endOfFiringCalls() {
    static std::vector<MethodToCall> calls;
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
        if (MethodToCall* waits = calls.ask(call)) {
            // A waiting call of an object that is gone would do nothing; the
            // same address now names an object made where that one was freed,
            // whose call must not be lost.
            if (waits->gone())
                *waits = call;
            return;
        }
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
    return int(waiting().indexes.size());
}

int64_t ExaminedCount() {
    QMutexLocker lock(&listMutex());
    return waiting().examined;
}

namespace {

// Counts a firing as under way for its lifetime; the outermost makes the
// calls asked for its end as it goes, unless a call ended the program.
class FiringScope {
public:
    FiringScope() { ++firingDepth(); }
    ~FiringScope() {
        if (--firingDepth() > 0 || ended)
            return;
        // A call made here may ask for another, made in turn.
        while (!endOfFiringCalls().empty()) {
            const std::vector<MethodToCall> calls = std::move(endOfFiringCalls());
            endOfFiringCalls().clear();
            for (const MethodToCall& call : calls)
                if (!makeCall(call)) {
                    endOfFiringCalls().clear();
                    return;
                }
        }
    }
    FiringScope(const FiringScope&) = delete;
    FiringScope& operator=(const FiringScope&) = delete;
    bool ended = false;
};

}  // namespace

bool Firing() {
    return firingDepth() > 0;
}

void AtEndOfFiring(const MethodToCall& call) {
    if (!Firing()) {
        makeCall(call);
        return;
    }
    auto& calls = endOfFiringCalls();
    const auto waits = std::find(calls.begin(), calls.end(), call);
    if (waits == calls.end())
        calls.push_back(call);
    else if (waits->gone())
        *waits = call;  // made where a destroyed object was: its own call
}

void ProcessQueue() {
    FiringScope firing;
    std::vector<MethodToCall> batch;
    bool refreshInstead = false;
    {
        QMutexLocker lock(&listMutex());
        WaitingCalls& calls = waiting();
        if (calls.indexes.size() > kMostWaitingCalls) {
            // Too many to make one by one: the ordinary calls give way to one
            // refresh of every window, but the bus's deliveries carry data the
            // windows can't rebuild from, so they are still made.
            refreshInstead = true;
            // Moved out: the list is emptied right after.
            for (auto& w : calls.order)
                if (w.call && w.call->isEssential()) {
                    if (batch.empty())
                        batch.reserve(size_t(calls.indexes.size()));
                    batch.push_back(std::move(*w.call));
                }
            calls.clear();
        } else {
            batch.reserve(size_t(calls.indexes.size()));
            for (const auto& w : calls.order)
                if (w.call)
                    batch.push_back(*w.call);
        }
    }
    if (refreshInstead) {
        Debug::Msg(QStringLiteral("Too many changes to call. Just refreshing window."));
        if (App* app = App::instance())
            app->UpdateAllWindows();
        for (const MethodToCall& call : batch)
            if (!makeCall(call)) {
                firing.ended = true;
                return;
            }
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
        if (!makeCall(call)) {
            firing.ended = true;
            return;
        }
    }
}

}  // namespace CallLater

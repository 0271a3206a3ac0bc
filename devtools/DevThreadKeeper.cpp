#include "devtools/DevThreadKeeper.h"

#include "core/App.h"
#include "platform/RuntimeException.h"
#include "ui/ShellCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace DevThreadKeeper {

Stoppable::~Stoppable() = default;

namespace {

struct HandedOver {
    std::function<void()> work;
    std::exception_ptr error;
    bool done = false;
};

std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::condition_variable& workDone() {
    static std::condition_variable cv;
    return cv;
}
std::condition_variable& pauseWake() {
    static std::condition_variable cv;
    return cv;
}
std::deque<std::shared_ptr<HandedOver>>& queue() {
    static std::deque<std::shared_ptr<HandedOver>> q;
    return q;
}
// Never destroyed: a thread that did not end within the quit's time is
// left to the process exit, not waited for by a destructor at exit.
std::vector<std::shared_ptr<Stoppable>>& kept() {
    static auto* k = new std::vector<std::shared_ptr<Stoppable>>;
    return *k;
}
std::atomic<bool> quitting{false};

std::function<void(const std::exception_ptr&)>& errorHandlerForTests() {
    static std::function<void(const std::exception_ptr&)> handler;
    return handler;
}

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Lets go of the threads whose bodies have returned. Main thread.
void letGoOfFinished() {
    auto& k = kept();
    for (auto it = k.begin(); it != k.end();) {
        QThread* t = (*it)->Thread();
        if (t->isFinished()) {
            t->wait();
            it = k.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void Keep(const std::shared_ptr<Stoppable>& thread) {
    letGoOfFinished();
    for (const auto& k : kept())
        if (k == thread)
            return;
    kept().push_back(thread);
}

int RunningCount() {
    letGoOfFinished();
    return int(kept().size());
}

void OnMainThread(const std::function<void()>& work) {
    if (onMainThread()) {
        work();
        return;
    }
    auto item = std::make_shared<HandedOver>();
    item->work = work;
    {
        std::lock_guard guard(lock());
        queue().push_back(item);
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { ServeHandedOverWork(); }, Qt::QueuedConnection);
    std::unique_lock guard(lock());
    workDone().wait(guard, [&] { return item->done; });
    if (item->error)
        std::rethrow_exception(item->error);
}

void ServeHandedOverWork() {
    for (;;) {
        std::shared_ptr<HandedOver> item;
        {
            std::lock_guard guard(lock());
            if (queue().empty())
                return;
            item = queue().front();
            queue().pop_front();
        }
        try {
            item->work();
        } catch (...) {
            item->error = std::current_exception();
        }
        {
            std::lock_guard guard(lock());
            item->done = true;
        }
        workDone().notify_all();
    }
}

bool StopAllAndWait(int timeoutMs) {
    {
        std::lock_guard guard(lock());
        quitting = true;
    }
    letGoOfFinished();
    // Every thread is told to end before any is woken from its pause, so a woken
    // thread never starts one more step.
    for (const auto& k : kept())
        k->EndForQuit();
    pauseWake().notify_all();
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        ServeHandedOverWork();
        letGoOfFinished();
        if (kept().empty())
            return true;
        if (deadline.hasExpired())
            return false;
        kept().front()->Thread()->wait(QDeadlineTimer(5));
    }
}

bool Quitting() {
    return quitting.load();
}

void Pause(int64_t milliseconds) {
    if (milliseconds <= 0)
        return;
    std::unique_lock guard(lock());
    pauseWake().wait_for(guard, std::chrono::milliseconds(milliseconds), [] { return quitting.load(); });
}

void HandToUnhandledErrors(const std::exception_ptr& error) {
    if (!error || isEndingException(error))
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, [error] {
        if (const auto& handler = errorHandlerForTests())
            handler(error);
        else if (App* a = App::instance())
            ShellCommands::Of().Event_UnhandledException(error);
    }, Qt::QueuedConnection);
}

void SetUnhandledErrorHandlerForTests(std::function<void(const std::exception_ptr&)> handler) {
    errorHandlerForTests() = std::move(handler);
}

void ResetForTests() {
    letGoOfFinished();
    quitting = false;
}

}  // namespace DevThreadKeeper

#include "core/diagnostics/ThreadKeeper.h"

#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <unistd.h>

#include <atomic>
#include <memory>

namespace {

// A re-entrant lock that knows its holder, so that a release by a thread that
// does not hold it is refused instead of corrupting the lock. A lock made
// main-first lets the main thread in ahead of the workers waiting for it:
// the main thread then waits only for the holder's turn, never for a queue
// of workers (the calendar lock, where hundreds of writes may wait).
class HeldLock {
public:
    explicit HeldLock(bool mainFirst = false) : m_mainFirst(mainFirst) {}

    // Takes the lock, waiting while another thread holds it. With a stop
    // flag the lock is refused (false) once the flag is up when it would be
    // taken: a thread that waited through a stop must not begin its work
    // after it, whether it came to the lock just before the stop or after.
    // The holder may enter again whatever the flag says.
    bool enter(const std::atomic<bool>* stop = nullptr) {
        const Qt::HANDLE me = QThread::currentThreadId();
        const bool main = m_mainFirst && MainThread::isCurrent();
        QMutexLocker lock(&m_mutex);
        if (m_owner == me) {
            ++m_depth;
            return true;
        }
        if (main)
            ++m_mainWaiting;
        ++m_waiting;
        bool refused = false;
        for (;;) {
            if (stop && stop->load()) {
                refused = true;
                break;
            }
            if (!m_owner && (main || m_mainWaiting == 0))
                break;
            m_free.wait(&m_mutex);
        }
        --m_waiting;
        if (main)
            --m_mainWaiting;
        if (refused) {
            // The release that woke this thread was meant for a taker; the
            // others must look again (and workers held back by a main
            // thread that has left the queue may now go).
            m_free.wakeAll();
            return false;
        }
        m_owner = me;
        m_depth = 1;
        return true;
    }

    // How many threads are waiting for the lock.
    int waiting() {
        QMutexLocker lock(&m_mutex);
        return m_waiting;
    }

    // False when the calling thread does not hold the lock.
    bool leave() {
        const Qt::HANDLE me = QThread::currentThreadId();
        QMutexLocker lock(&m_mutex);
        if (m_owner != me)
            return false;
        if (--m_depth == 0) {
            m_owner = nullptr;
            // With the main thread among the waiters any one woken might be
            // a worker that must wait on: wake them all.
            if (m_mainWaiting > 0)
                m_free.wakeAll();
            else
                m_free.wakeOne();
        }
        return true;
    }

private:
    const bool m_mainFirst;
    QMutex m_mutex;
    QWaitCondition m_free;
    Qt::HANDLE m_owner = nullptr;
    int m_depth = 0;
    int m_mainWaiting = 0;
    int m_waiting = 0;
};

// Guards the registry and the two lock slots; never held while a lock is
// awaited or a thread is asked to end.
QMutex& guard() {
    static QMutex m;
    return m;
}

QWaitCondition& registryChanged() {
    static QWaitCondition c;
    return c;
}

QList<QPointer<QThread>>& activeThreads() {
    static QList<QPointer<QThread>> list;
    return list;
}

std::shared_ptr<HeldLock>& fileActivity() {
    static std::shared_ptr<HeldLock> lock;
    return lock;
}

std::shared_ptr<HeldLock>& calendarLock() {
    static std::shared_ptr<HeldLock> lock;
    return lock;
}

std::atomic<bool> g_abort{false};

QThread* orCurrent(QThread* thread) {
    return thread ? thread : QThread::currentThread();
}

// The lock in the slot, made on first use (once, even when two threads ask
// at the same moment).
std::shared_ptr<HeldLock> lockIn(std::shared_ptr<HeldLock>& slot) {
    QMutexLocker lock(&guard());
    if (!slot)
        slot = std::make_shared<HeldLock>(&slot == &calendarLock());
    return slot;
}

std::shared_ptr<HeldLock> existingLockIn(std::shared_ptr<HeldLock>& slot) {
    QMutexLocker lock(&guard());
    return slot;
}

}  // namespace

namespace ThreadKeeper {

void RegisterThread(QThread* thread) {
    QMutexLocker lock(&guard());
    activeThreads().append(QPointer<QThread>(orCurrent(thread)));
    registryChanged().wakeAll();
}

void DeregisterThread(QThread* thread) {
    QThread* const target = orCurrent(thread);
    {
        QMutexLocker lock(&guard());
        for (qsizetype i = 0; i < activeThreads().size(); ++i) {
            if (activeThreads()[i].data() == target) {
                activeThreads().removeAt(i);
                registryChanged().wakeAll();
                return;
            }
        }
    }
    Debug::Warning(QStringLiteral("ThreadKeeper.DeregisterThread received unregisted thread"), 3);
}

void StopThreads() {
    g_abort.store(true);
    QList<QPointer<QThread>> threads;
    {
        QMutexLocker lock(&guard());
        threads = activeThreads();
    }
    for (const QPointer<QThread>& thread : std::as_const(threads))
        if (thread)
            thread->requestInterruption();
}

bool WaitForThreads(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&guard());
    while (true) {
        // Entries whose thread object is gone can't deregister any more.
        activeThreads().removeIf([](const QPointer<QThread>& t) { return t.isNull(); });
        if (activeThreads().isEmpty())
            return true;
        if (!registryChanged().wait(&guard(), deadline))
            return activeThreads().isEmpty();
    }
}

void RestartThreads() {
    g_abort.store(false);
}

bool ShouldAbort() {
    return g_abort.load() || QThread::currentThread()->isInterruptionRequested();
}

void FileActivityFirmLock() {
    try {
        lockIn(fileActivity())->enter();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ThreadKeeper.FileActivityFirmLock"), 3, &e);
    }
}

void FileActivityRelease() {
    try {
        const auto lock = existingLockIn(fileActivity());
        if (!lock)
            throw NilObjectException(QStringLiteral("The file-activity lock was never entered"));
        if (!lock->leave())
            throw RuntimeException(QStringLiteral("The file-activity lock is not held by this thread"));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ThreadKeeper.FileActivityRelease"), 3, &e);
    }
}

bool StartCalendarIntegration() {
    if (g_abort.load()) {
        Debug::Msg(QStringLiteral("StartCalendarIntegrating aborted"));
        return false;
    }
    if (!lockIn(calendarLock())->enter(&g_abort)) {
        Debug::Msg(QStringLiteral("StartCalendarIntegrating aborted"));
        return false;
    }
    return true;
}

int CalendarLockWaiters() {
    const auto lock = existingLockIn(calendarLock());
    return lock ? lock->waiting() : 0;
}

void StopCalendarIntegration() {
    try {
        if (!existingLockIn(calendarLock()))
            Debug::Warning(QStringLiteral("Wierd nil in StopCalendarIntegration."), 3);
        // A thread that does not hold the lock is refused by leave(), so a
        // stray release can't free another thread's hold. (A thread that
        // holds it and releases once too often would drop its own outer hold:
        // callers release only after an entry that answered true.)
        lockIn(calendarLock())->leave();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ThreadKeeper.StopCalendarIntegration"), 3, &e);
    }
}

QString GetCurrentThreadID() {
    if (MainThread::isCurrent())
        return QStringLiteral("Main thread");
    return QString::number(qint64(::gettid()));
}

void EraseAll(int waitTimeoutMs) {
    // Give the stopped threads the time to finish the step they are in and
    // let go of their locks before the locks are forgotten.
    StopThreads();
    WaitForThreads(waitTimeoutMs);
    QMutexLocker lock(&guard());
    fileActivity().reset();
    calendarLock().reset();
    activeThreads().clear();
    registryChanged().wakeAll();
    g_abort.store(false);
}

int RegisteredCount() {
    QMutexLocker lock(&guard());
    return int(activeThreads().size());
}

}  // namespace ThreadKeeper

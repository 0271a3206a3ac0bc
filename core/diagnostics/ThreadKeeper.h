#pragma once

#include <QString>

class QThread;

// The registry of running worker threads and the two locks workers share
// with the main thread.
//
// A worker registers itself first thing in its run, polls ShouldAbort() in
// its loops, and on every way out releases what it holds and deregisters.
// Stopping is cooperative: StopThreads raises the shared stop flag and asks
// each registered thread to end (QThread::requestInterruption); nothing ever
// kills a thread. WaitForThreads then waits, with a time-out, until they have
// deregistered.
//
// The file-activity lock is held around every read, save and backup of the
// data file and by the device-sync threads while they touch records; the
// calendar lock by the calendar threads and by the session store while it
// applies incoming cloud rows. Both are re-entrant for their holder.
//
// Every function may be called from any thread.
namespace ThreadKeeper {

// Appends the thread (default: the calling one) to the registry; a thread may
// stand in it more than once.
void RegisterThread(QThread* thread = nullptr);
// Removes the first entry of the thread; logs a warning when there is none.
void DeregisterThread(QThread* thread = nullptr);

// Sets the stop flag and asks every registered thread to end. Returns at once.
void StopThreads();
// Waits until no registered thread is left or the time is up; true when all
// have deregistered. Never call it from a registered worker.
bool WaitForThreads(int timeoutMs);
// Clears the stop flag (a data file was loaded or created); starts nothing.
void RestartThreads();
// True from a stop request until the next restart or erase, and for a thread
// that was asked to end on its own.
bool ShouldAbort();

// Enters the file-activity lock, waiting as long as another thread holds it.
void FileActivityFirmLock();
// Leaves it; a thread that does not hold it gets a logged warning.
void FileActivityRelease();

// Enters the calendar lock and answers true, unless a stop is in force: then
// it returns false without the lock, and the caller must not release it. A
// stop that comes while the caller waits for the lock is in force too: the
// caller gets false when the lock comes free. The main thread goes ahead of
// the workers that wait for the lock with it.
bool StartCalendarIntegration();
// Leaves the calendar lock once; a thread that does not hold it changes
// nothing. Call it only after a StartCalendarIntegration that answered true.
void StopCalendarIntegration();

// "Main thread" on the main thread, else the system's numeric thread id.
QString GetCurrentThreadID();

// All data is being erased: waits (up to the time-out) for the stopped
// threads to deregister, then forgets both locks, empties the registry and
// clears the stop flag. A lock still held by a thread that did not end in
// time can't block the next data file: the next entry makes a fresh lock.
void EraseAll(int waitTimeoutMs = 5000);

// How many entries the registry holds (tests and diagnostics).
int RegisteredCount();
// How many threads are waiting for the calendar lock (tests and diagnostics).
int CalendarLockWaiters();

// Scopes for workers, so that every way out (normal end, abort, exception)
// deregisters and releases.
class Registration {
public:
    Registration() { RegisterThread(); }
    ~Registration() { DeregisterThread(); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

class FileActivityScope {
public:
    FileActivityScope() { FileActivityFirmLock(); }
    ~FileActivityScope() { FileActivityRelease(); }
    FileActivityScope(const FileActivityScope&) = delete;
    FileActivityScope& operator=(const FileActivityScope&) = delete;
};

// Holds the calendar lock for its lifetime when it could take it. A scope that
// was refused (a stop is in force) releases nothing on its way out, so a
// refused scope nested in one that holds the lock leaves that hold intact.
// Work that needs the lock checks held() first.
class CalendarIntegrationScope {
public:
    CalendarIntegrationScope() : m_held(StartCalendarIntegration()) {}
    ~CalendarIntegrationScope() {
        if (m_held)
            StopCalendarIntegration();
    }
    bool held() const { return m_held; }
    CalendarIntegrationScope(const CalendarIntegrationScope&) = delete;
    CalendarIntegrationScope& operator=(const CalendarIntegrationScope&) = delete;

private:
    const bool m_held;
};

}  // namespace ThreadKeeper

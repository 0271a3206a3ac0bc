#pragma once

#include <QString>

#include <functional>
#include <memory>

class QThread;

// The developer test and stress threads live apart from the windows that
// start them: a started thread is kept here until its body has returned, so
// closing its window neither stops it nor pulls it away under itself.
//
// Work a thread hands to the main thread (record and store changes, sign-in
// and sign-out, message boxes) goes through OnMainThread, which blocks the
// worker until the main thread has done it. A quit (StopAllAndWait) asks every
// kept thread to end at its next step, wakes it from its pause and waits for
// it, serving the workers' handed-over work meanwhile, before any service of
// the program goes away.
namespace DevThreadKeeper {

// What a kept thread offers the keeper.
class Stoppable {
public:
    virtual ~Stoppable();
    // Ends the run at its next step and cuts its pause short. Any thread.
    virtual void EndForQuit() = 0;
    virtual QThread* Thread() = 0;
};

// Keeps the thread until its body has returned. Main thread.
void Keep(const std::shared_ptr<Stoppable>& thread);
// How many kept threads still run (finished ones are let go first).
int RunningCount();

// Runs the work on the main thread and returns when it is done; an error it
// raises is raised again here. On the main thread (or with no application
// object) it runs at once.
void OnMainThread(const std::function<void()>& work);
// Does the work handed over so far. Main thread.
void ServeHandedOverWork();

// The quit: every kept thread is asked to end and waited for, up to the time
// (milliseconds); true when all have ended. Main thread.
bool StopAllAndWait(int timeoutMs);
// True from StopAllAndWait on; tests clear it with Reset.
bool Quitting();

// Sleeps the time (0 for a negative one), the full time unless a quit wakes
// the caller. Worker threads.
void Pause(int64_t milliseconds);

// Hands an error that left a thread's body to App::Event_UnhandledException on
// the main thread (not waited for). Ending errors are not handed on.
void HandToUnhandledErrors(const std::exception_ptr& error);

// Tests: forget the quit (kept threads must have ended).
void ResetForTests();

}  // namespace DevThreadKeeper

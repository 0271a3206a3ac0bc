#pragma once

#include <functional>

// The program's main (GUI) thread: records, stores, widgets and timers live
// there; workers hand work over with post().
namespace MainThread {

// True on the main thread, and whenever no QCoreApplication exists (nothing
// else could be the main thread then).
bool isCurrent();

// Queues the function to run on the main thread behind the events that wait
// (runs it at once when there is no QCoreApplication).
void post(std::function<void()> fn);
// Runs the function at once on the main thread, or queues it from a worker.
void runOrPost(std::function<void()> fn);

}  // namespace MainThread

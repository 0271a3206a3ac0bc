#pragma once

#include <functional>

// What the layers below the application shell ask of the data file's open
// and close life cycle. The life cycle itself lives with the shell
// (app/FileLifeCycle), which fills it (Hook<File::LifeCycle>) when the shell
// is made; before that each request throws NilObjectException, but QuitNow,
// which logs and quits through the event loop. Main thread.
namespace File {

// Stops the worker threads and, with a file loaded, stops running timers
// (cloud sync off), notes the idle moment, saves and erases the data in
// memory. A failed save never erases the data: the user is asked to try
// again, move the file or close without saving (and, with mayCancel, to keep
// the file open). True when the data was closed (or none was loaded).
bool SaveAndClose(bool mayCancel = false);
// Erases the data in memory and, when asked, shows the window for no open
// file.
void CloseWithoutSaving(bool showNoFileWindow);
// Quits through the event loop; with dontSave nothing more is written.
void QuitNow(bool dontSave);
// Moves "Bellwick Temp..." files beside the data file to the Trash, never
// the data file itself.
void RemoveTempFiles();
// Closes every window but the debug window, the window for no open file and
// the sign-in progress window (nothing while quitting).
void CloseAllWindows();

// The shell's answers, each required.
struct LifeCycle {
    std::function<bool(bool mayCancel)> saveAndClose;
    std::function<void(bool showNoFileWindow)> closeWithoutSaving;
    std::function<void(bool dontSave)> quitNow;
    std::function<void()> removeTempFiles;
    std::function<void()> closeAllWindows;
};

}  // namespace File

#pragma once

#include "platform/files/FolderItem.h"

#include <QString>

#include <functional>
#include <optional>

// The life of the working data file: opening it after checking its place,
// folder and owner; saving it with the preferences; moving it; closing it
// with or without saving; erasing everything in memory; quitting at once.
// Every question goes through UserDialogs. Main thread only.
namespace File {

// ---- opening ----

// The current team member from the preferences (nothing with cloud sync on).
void Init();
// Makes the file the working data file; false when refused, declined or
// unreadable. A refusal or a declined question changes nothing. When the
// read fails after the loaded file was closed, the loaded file is read again
// from its place (the callers save it first), so the user keeps working on
// it; only when that fails too is no file loaded.
bool OpenThisDocument(const FolderItem& file);
// The owner's name in the file's header without reading the rest; "" when it
// can't be read, is below format 13.7 or is not one of ours.
QString GetUserName(const FolderItem& file);
// True when the file lies inside the trash folder: whole path components of
// both canonical paths are compared, so "/home/a/TrashCan/x" is not inside
// "/home/a/Trash".
bool IsInTrash(const FolderItem& file, const FolderItem& trash);
// True when a new file can be made in the folder (tried for real, so it also
// holds for a read-only file system and for the super-user).
bool FolderIsWritable(const FolderItem& folder);
// Tests: answers the writability of folders in place of the file system
// (std::nullopt: ask the file system); empty removes it. The super-user of a
// test machine can write to any folder, so a read-only one is simulated.
void SetWritableProbeForTests(std::function<std::optional<bool>(const FolderItem& folder)> probe);

// The dialog of a data file whose records could not be read: the message
// (its first paragraph) and explanation (the rest), with the buttons "Show
// Backups" (the backup folder in the file manager) and "Show Data File"
// (the file shown in its folder), and Cancel.
void ShowReadErrorDialog(const QString& message, const FolderItem& file);

// ---- saving, closing, quitting ----

// Saves the data file (unless cloud sync is on), makes the due backups
// (unless quitting), writes the preferences and the recent timers. False,
// with nothing else written, when the data-file save failed or saving is off;
// false too when the preferences could not be written, which the user is
// then told (the recent timers are still written). dataFileSaved, when
// given, tells whether the data file is on disk (always with cloud sync on),
// so that a caller asks again only about a data file that was not saved.
bool SaveFileAndPrefs(bool* dataFileSaved = nullptr);
// Asks for a new place and saves there; on failure tells the user and keeps
// the old place. True when the data now lives at the chosen place (also when
// only the preferences could not be written, which the user was told).
bool SaveAs(const QString& suggestedName);
// Stops the worker threads and, with a file loaded, stops running timers
// (cloud sync off), notes the idle moment, saves and erases the data in
// memory. A failed save never erases the data: the user is asked to try
// again, move the file or close without saving (and, with mayCancel, to keep
// the file open). True when the data was closed (or none was loaded).
bool SaveAndClose(bool mayCancel = false);
// Erases the data in memory and, when asked, shows the window for no open
// file.
void CloseWithoutSaving(bool showNoFileWindow);
// Lets every document window store its state before the data closes.
void PrepareWindowsToClose();
// Quits through the event loop; with dontSave nothing more is written.
void QuitNow(bool dontSave);

// ---- erasing ----

// Settles the crash-recovery copy, marks no file loaded and, unless quitting,
// stops the worker threads, closes the windows and empties every store and
// service in a fixed order. Every step runs even when one fails; the first
// failure is logged and rethrown at the end, so no store is left holding the
// old file's records under the next one.
void EraseAllData();
// Moves "Bellwick Temp..." files beside the data file to the Trash, never
// the data file itself.
void RemoveTempFiles();
// Removes what the safe writes of an earlier run left when they were killed:
// the temporaries of the data file the preferences name, of the backup
// copies and of every file in the application-support folder and the
// folders in it (all of them the program's own), unless a running copy is
// still writing them. Start-up, main thread.
void RemoveWriteLeftovers();
// Closes every window but the debug window, the window for no open file and
// the sign-in progress window (nothing while quitting).
void CloseAllWindows();

// Tests: called with the name of each erase step before it runs.
void SetEraseObserverForTests(std::function<void(const QString& step)> observer);

}  // namespace File

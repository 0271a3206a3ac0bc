#pragma once

#include "platform/files/FolderItem.h"
#include "storage/datafile/FileClosing.h"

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
// Makes this the life cycle that File::SaveAndClose, CloseWithoutSaving,
// QuitNow, RemoveTempFiles and CloseAllWindows (FileClosing) run. The
// application object does it when it is made.
void InstallLifeCycle();
// Makes the file the working data file; false when refused, declined or
// unreadable. A refusal or a declined question changes nothing. When the
// read fails after the loaded file was closed, the loaded file is read again
// from its place (the callers save it first), so the user keeps working on
// it; only when that fails too is no file loaded.
// A caller that must leave the cloud account before the loaded file closes
// passes `beforeClosing`: it runs once the file passed its checks and the
// user agreed to every question, right before the close, and turns cloud
// sync off there; an open declined before it leaves the account signed in.
bool OpenThisDocument(const FolderItem& file, const std::function<void()>& beforeClosing = {});
// True while OpenThisDocument runs. Its questions (the owner, a read-only
// folder, the timer a killed run left running) wait for the user with the
// program going on, some with the file half read: another file must not be
// opened then.
bool OpenInProgress();
// True while the user is asked what to do about a data file that could not
// be saved (at a close, a quit, or before File > Open reads another file).
// The data in memory is all the user has then: another file opened behind
// the question would ask the same inside it, and letting the data go there
// would leave the first question holding nothing.
bool SaveQuestionWaits();
// Held around such a question.
class SaveQuestionWaiting {
public:
    SaveQuestionWaiting();
    ~SaveQuestionWaiting();
    SaveQuestionWaiting(const SaveQuestionWaiting&) = delete;
    SaveQuestionWaiting& operator=(const SaveQuestionWaiting&) = delete;
};
// Runs `then` from the event loop once the open in progress and any question
// about a data file that could not be saved have ended (at once from the
// event loop when neither is under way); a later call replaces one still
// waiting.
void AfterTheOpenInProgress(std::function<void()> then);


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
// Stores the notes still being typed in the session lists' editors (closing
// them), in the windows' notes fields, in the project notes window and in the
// invoice windows' billing fields: they would otherwise store them only when
// they close with their windows, after the data was saved and closed. With
// keepTypedEntries, an entry typed in a main window's add area is kept as a
// session too; a copy made while the user works on leaves it being typed.
void EndNotesEditing(bool keepTypedEntries = true);
// Writes the data in memory whole as a copy "<name> (Unsaved AutoBackup)
// <stamp>.bwd" in the backups folder, else in the application-support
// folder, for a save the data file's place refused while a question about it
// waits: a shutdown may end the program before anyone answers. The copy's
// path, or empty when none could be written. Main thread.
QString KeepUnsavedCopy();
// Lets every document window store its state before the data closes (notes
// being typed first).
void PrepareWindowsToClose();

// ---- erasing ----

// Settles the crash-recovery copy, marks no file loaded and, unless quitting,
// stops the worker threads, closes the windows and empties every store and
// service in a fixed order. Every step runs even when one fails; the first
// failure is logged and rethrown at the end, so no store is left holding the
// old file's records under the next one.
void EraseAllData();
// Removes what the safe writes of an earlier run left when they were killed:
// the temporaries of the data file the preferences name, of the backup
// copies and of every file in the application-support folder and the
// folders in it (all of them the program's own), unless a running copy is
// still writing them. Start-up, main thread.
void RemoveWriteLeftovers();

// Tests: called with the name of each erase step before it runs.
void SetEraseObserverForTests(std::function<void(const QString& step)> observer);

}  // namespace File

#pragma once

#include "core/App.h"
#include "model/DataFileOwner.h"

#include <QString>

#include <atomic>
#include <functional>

// The state of the working document that the records read is in
// model/DataFileOwner.h.

class DiskIO;
class QString;
struct ImportStyle;

namespace File {

// The data file's modification time (ms since 1970) after the last save or
// open; 0 before.
inline std::atomic<qint64> lastFileModificationDate{0};

// Writes the whole data file, in the current format, to the preferences'
// file path through the safe writer. False when no file is loaded, saving is
// off, a bug report is being made, a block cannot be written or the write
// fails; the file on disk is then as it was.
bool SaveFile();
// True while a save of the data file is under way: a save that comes due
// meanwhile (from a timer firing while the save's question waits for the
// user) waits for it instead of asking again.
bool SaveInProgress();
// Runs `then` from the event loop once the save under way has ended (at once
// from the event loop when none is); a later call replaces one still waiting.
void AfterTheSaveInProgress(std::function<void()> then);
// True when the file at path is the one this program last read or saved
// and another program (another computer, through a shared folder) has
// written it since.
bool ChangedElsewhere(const QString& path);
// Writes all data in format 22 (read by older versions of the program) to
// target, as SaveFile writes the data file, without touching the working
// file's place, recorded modification time or changed state. False, with
// nothing written, for a target that is the working file or one of its
// backups (FileDialogRules::IsDataFileOrItsCopy).
bool SaveFileAsVersion1(const QString& target);

// Reads a data file of any supported format into the stores: all of it when
// the file is opened (style 0), its records only for a merge. With takeOver
// the member who uses this copy becomes the file's user. False (after telling
// the user why) when the file is refused, cancelled or damaged. Messages come
// after the file lock is let go, so no save waits on a dialog.
bool ReadFile(const QString& path, const ImportStyle& style, bool takeOver);

// Reads the text of a whole data file of the current format, held in memory,
// as ReadFile reads a file: for the data file at path brought back from its
// journal after a run that ended without its quit. Messages name path, and
// path's modification time is the one recorded. False (nothing kept, and
// only logged: the caller tells) when the text is no data file of this
// version or fails to read.
bool ReadRecoveredText(const QString& text, const QString& path, const ImportStyle& style, bool takeOver);

// While one lives, the reads of the working file keep the records they
// refused (RefusedRecords) to themselves: each read's refusals take the
// place of the last one's, and the last ones are told once, when it ends. A
// start that brings back a journal's changes reads the same records more
// than once (the file, then the file with the changes, or the file again
// when they fail), and the user hears of them once. Main thread; one at a
// time.
class RefusalsToldOnce {
public:
    RefusalsToldOnce();
    ~RefusalsToldOnce();
    RefusalsToldOnce(const RefusalsToldOnce&) = delete;
    RefusalsToldOnce& operator=(const RefusalsToldOnce&) = delete;
};

// Appends the whole data file, in the current format, to io as SaveFile
// would write it, and writes nothing to disk. With io's SessionsApart set the
// sessions are set apart as it asks. False when a store is missing or holds
// no project, or a block cannot be written. Main thread; never waits
// (not for a device sync document being applied either: the caller asks).
bool BuildDocument(DiskIO& io);

// How the data file module asks the user: a message, and whether Cancel is
// offered; true for OK. Tests install their own; empty puts the default back.
using Asker = std::function<bool(const QString& message, bool offerCancel)>;
void SetAskerForTests(Asker asker);
// The same with the title of the message box; while set it is asked before
// the plain asker.
using TitledAsker = std::function<bool(const QString& title, const QString& message, bool offerCancel)>;
void SetTitledAskerForTests(TitledAsker asker);

}  // namespace File

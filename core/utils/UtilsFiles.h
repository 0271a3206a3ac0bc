#pragma once

#include "platform/files/FolderItem.h"

#include <QString>

// Files and folders: where the program keeps its own files, copying and
// deleting whole trees, the Trash, revealing items in the file manager, name
// extensions, and the text form in which preferences store a location.
// Failures are logged through Debug::Warning and answered with the empty
// result each function names; only the two ending exceptions pass through.
// Main thread, unless a function says otherwise.
namespace Utils {

// The application-support folder (~/.local/share/Bellwick, or under
// $BELLWICK_HOME), created when missing; nil when it cannot be had.
// The two differ only in the level of the warning after an unexpected error.
// Safe from any thread.
FolderItem GetApplicationSupportFolder();
FolderItem GetApplicationSupportFolderNew();

// The folder that holds the running executable; nil on failure.
FolderItem GetAppFolder();

// The folder of read-only resources that come with the program:
// $BELLWICK_RESOURCES, else the first existing of <prefix>/share/bellwick,
// <program folder>/resources and the source tree's resources folder, else
// <prefix>/share/bellwick unchecked.
FolderItem GetAppResourcesFolder();

// "Bellwick Data Sample.bwd" in the resources folder, or that bare name taken
// relative to the current folder when it is not there.
FolderItem GetDemoFile();

// The Trash folder of the user's home (XDG), existence not checked.
FolderItem GetTrashFolder();

// The child folder of that name, created when missing; nil when folder is nil
// (nothing logged) or when it cannot be made ("Unable to create folderitem").
FolderItem GetOrCreateFolder(const FolderItem& folder, const QString& name);

// Copies one file. The new copy is written beside the destination under a
// temporary name and renamed over it only once complete, so a failed copy
// leaves an existing destination as it was. The copy keeps the source's
// modification date. overwriteNewer false keeps a destination that is newer
// than the source and lets a folder destination receive the copy inside it;
// true replaces whatever file is there and refuses a folder destination.
// True when the destination exists afterwards and the copy succeeded.
bool CopyFile(const FolderItem& source, const FolderItem& destination, bool overwriteNewer);

// Copies a file, or a folder with everything inside it, into destinationFolder
// under newName (empty: the source's name). Returns the copy, nil when a file
// copy failed. A folder copy returns its target even when some files inside
// were not copied (those are logged); allCopied, when given, then becomes
// false (true when every file arrived).
FolderItem CopyFileorFolder(const FolderItem& source, const FolderItem& destinationFolder,
                            const QString& newName, bool overwriteNewer, bool* allCopied = nullptr);

// Deletes a file, or a folder with everything inside it; symbolic links are
// removed themselves, never what they point to. Returns 0 on success (also
// for a nil or missing item), else the first errno met. With continueOnError
// false the first failure ends the work at once; with true everything that
// can go is deleted, and the item itself stays when anything failed.
int DeleteFileorFolder(const FolderItem& item, bool continueOnError);

// Moves the item into the user's Trash (GetTrashFolder: the one inside the
// substitute home while BELLWICK_HOME is set). True when it was moved; a
// failure is logged as "Utils.DeleteButMoveToTrash..." and the item stays.
bool DeleteButMoveToTrash(const FolderItem& item);

// Shows a folder in the file manager, or a file selected in its folder
// (falling back to opening its folder). A missing item beeps and logs.
void ShowinFinder(const FolderItem& item);

// ".rtf" for "report.final.rtf"; "" for "Notes" and ".profile".
QString GetExtension(const FolderItem& item);
// "report.final" for "report.final.rtf".
QString NameWithoutExtension(const FolderItem& item);

// True when both are nil, or both name the same file: the same path (letter
// case counts, as it does on Linux file systems), or, through links or bind
// mounts, the same device and inode; for a location not made yet, the same
// path once the links of its existing folders are followed.
bool Equals(const FolderItem& a, const FolderItem& b);

// Stored location text: "NIL" or the one-line Base64 of the absolute path in
// UTF-8. Read gives nil for "", "NIL" (any case) and for text that holds no
// absolute path (such as location data written on another system).
FolderItem FolderItemRead(const QString& text);
QString FolderItemWrite(const FolderItem& item);

}  // namespace Utils

#pragma once

#include "platform/desktop/UserDialogs.h"
#include "platform/files/FolderItem.h"
#include "storage/datafile/FileTypes.h"

#include <QString>

// The open and save dialogs of data files and of what the program writes
// beside them (invoices, exports, backups). Every question goes through
// UserDialogs. Main thread.
namespace FileDialogs {

// A file whose first line is the data file's magic comment (or any ".dat"
// file); nil when cancelled or refused with a message. Starts at the data
// file the preferences name, else at their default folder.
FolderItem ShowOpenDialog();
// A place a save dialog gave, with the extension (".bwd" for "") added when
// its name lacks it; a file already holding the name so completed, which the
// dialog never asked about, is replaced only after the user's Yes: nil after
// No.
FolderItem CompletedWithExtension(const FolderItem& chosen, const QString& extension);
// A place to write to whose folder can be written to, with the extension
// (".bwd" for "") added when the name lacks it (a file already holding the
// name so completed is replaced only after the user's Yes); nil when cancelled or
// refused. `refused`, when given, tells the two apart: true when a place was
// chosen and refused with a message.
FolderItem ShowSaveDialog(const FolderItem& start, const QString& suggestedName, const QString& title,
                          const QString& prompt, const QString& extension, bool* refused = nullptr);
// Documents/Bellwick when it is a folder, else Documents.
FolderItem GetDefaultFolder();

// The dialog's filter of a file type (none for a type not known).
UserDialogs::FileFilter FilterOf(const FileTypes::FileTypePtr& type);
// The file types exist before a dialog names them.
void EnsureFileTypes();

}  // namespace FileDialogs

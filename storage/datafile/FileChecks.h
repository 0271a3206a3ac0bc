#pragma once

#include "platform/files/FolderItem.h"

#include <QString>

#include <functional>
#include <optional>

// Checks of data files and their folders that opening, saving and the file
// dialogs make before they touch anything, and the dialog of a file that
// could not be read. Main thread.
namespace File {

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

}  // namespace File

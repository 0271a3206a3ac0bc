#pragma once

#include "platform/files/FolderItem.h"

#include <QString>

// The decisions of the data file's open and save dialogs, apart from the
// dialogs themselves. All comparisons ignore letter case. Main thread.
namespace FileDialogRules {

inline const QString kMagic = QStringLiteral("###Bellwick Data File");
inline const QString kSampleName = QStringLiteral("Bellwick Data Sample.bwd");
inline const QString kDefaultName = QStringLiteral("Bellwick Data");

// True when the first line begins with the data file's magic comment.
bool IsDataFileFirstLine(const QString& firstLine);
// True for a file name ending ".dat" (the local sync database).
bool IsDatabaseName(const QString& name);
// The extension to use: ".bwd" for "".
QString EffectiveExtension(const QString& extension);
// The name the save dialog suggests.
QString SuggestedName(const FolderItem& start, const QString& suggested, const QString& extension);
// The folder the save dialog starts in: the default folder for no start or a
// start beside the program or in the Trash; else the start (a folder) or its
// folder; Documents when that is missing or can't be written to.
FolderItem StartFolder(const FolderItem& start, const FolderItem& defaultFolder, const FolderItem& appFolder,
                       const FolderItem& trash, const FolderItem& documents);
// The chosen place with the extension appended when its name lacks it.
FolderItem WithExtension(const FolderItem& chosen, const QString& extension);

// The name an export for older versions suggests: the data file's name (the
// default name for the sample file) with " (For Older Bellwick)" before the
// extension, so that accepting it never replaces the data file.
QString OlderVersionsExportName(const FolderItem& dataFile);
// The name a data file's copies in the backup folder begin with: its name
// without ".bwd"; a file of another extension, or of none, keeps it in
// brackets ("Work (txt)", "Bellwick Data (no extension)"), so that two data
// files of one folder that differ only there never take each other's copies
// for their own. A name longer than kLongestCopyName bytes is cut and
// tagged ("Work … (3fa1c2d9)"), so that every copy's name fits in a file
// name.
inline constexpr int kLongestCopyName = 120;
QString CopyName(const FolderItem& dataFile);
// True when writing to target would replace the data file (the same file by
// its path, through a link, or under another name of the same file) or one
// of the copies the program keeps of it in the backup folder (its automatic
// backups and its recovery copy).
bool IsDataFileOrItsCopy(const FolderItem& target, const FolderItem& dataFile, const FolderItem& backupFolder);
// True for a file name the program gives its own files: the safe writer's
// temporaries ("Bellwick Temp (" or "Bellwick Temp Backup (" and a number)
// and the automatic copies (" AutoBackup)" in the name). Backups are pruned
// and a clean close deletes the recovery copy, so a data file of such a name
// is never kept as the file in use.
bool IsAutomaticName(const QString& name);
// Said when the user names a data file so.
inline const QString kAutomaticNameMessage = QStringLiteral(
    "That name is one Bellwick gives its own backup copies and temporary files, which are not kept as your "
    "data file.\n\nPlease choose another name.");

}  // namespace FileDialogRules

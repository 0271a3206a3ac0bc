#include "storage/datafile/FileDialogRules.h"

#include "core/utils/UtilsFiles.h"
#include "storage/datafile/FileLifeCycle.h"

namespace FileDialogRules {

bool IsDataFileFirstLine(const QString& firstLine) {
    return firstLine.startsWith(kMagic, Qt::CaseInsensitive);
}

bool IsDatabaseName(const QString& name) {
    return name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive);
}

QString EffectiveExtension(const QString& extension) {
    return extension.isEmpty() ? QStringLiteral(".bwd") : extension;
}

QString SuggestedName(const FolderItem& start, const QString& suggested, const QString& extension) {
    const QString ext = EffectiveExtension(extension);
    QString name = suggested;
    if (name.isEmpty()) {
        if (start.isNil() || start.name().compare(kSampleName, Qt::CaseInsensitive) == 0)
            name = kDefaultName;
        else
            name = start.name();
    }
    if (!name.endsWith(ext, Qt::CaseInsensitive))
        name += ext;
    return name;
}

FolderItem StartFolder(const FolderItem& start, const FolderItem& defaultFolder, const FolderItem& appFolder,
                       const FolderItem& trash, const FolderItem& documents) {
    FolderItem folder;
    if (start.isNil() || Utils::Equals(start.parent(), appFolder) || Utils::Equals(start.parent(), trash) ||
        File::IsInTrash(start, trash))
        folder = defaultFolder;
    else
        folder = start.isFolder() ? start : start.parent();
    if (folder.isNil() || !folder.isFolder() || !File::FolderIsWritable(folder))
        folder = documents;
    return folder;
}

FolderItem WithExtension(const FolderItem& chosen, const QString& extension) {
    const QString ext = EffectiveExtension(extension);
    if (chosen.isNil())
        return chosen;
    if (Utils::GetExtension(chosen).compare(ext, Qt::CaseInsensitive) == 0)
        return chosen;
    return FolderItem(chosen.nativePath() + ext);
}

}  // namespace FileDialogRules

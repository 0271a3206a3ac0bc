#include "storage/datafile/FileDialogRules.h"

#include "core/utils/UtilsFiles.h"
#include "platform/files/SafeFileWriter.h"
#include "storage/datafile/FileChecks.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>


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

QString OlderVersionsExportName(const FolderItem& dataFile) {
    QString base = kDefaultName;
    if (!dataFile.isNil() && dataFile.name().compare(kSampleName, Qt::CaseInsensitive) != 0)
        base = Utils::NameWithoutExtension(dataFile);
    // A name the file system can take, beside a data file whose own name is
    // as long as a name may be.
    const QString mark = QStringLiteral(" (For Older Bellwick).bwd");
    return SafeFileWriter::NameWithin(base, SafeFileWriter::kLongestName - SafeFileWriter::kTemporaryRoom -
                                                int(QFile::encodeName(mark).size())) +
           mark;
}

namespace {

// Where a path leads: its folder's canonical path and its name, or the
// canonical path of what it names when that exists (a link resolved).
QString placeOf(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

}  // namespace

QString CopyName(const FolderItem& dataFile) {
    const QString name = Utils::NameWithoutExtension(dataFile);
    const QString extension = dataFile.isNil() ? QString() : Utils::GetExtension(dataFile);
    // Letter case counts: "Work.bwd" and "Work.BWD" are two files on Linux,
    // and each keeps copies of its own.
    const QString whole = extension == QStringLiteral(".bwd")
                              ? name
                              : name + QStringLiteral(" (") +
                                    (extension.isEmpty() ? QStringLiteral("no extension") : extension.mid(1)) +
                                    QLatin1Char(')');
    // A copy's name adds a folder's tag, a kind, a stamp and maybe a number
    // to this, and a name can be no longer than the file system allows: a
    // longer one is cut, and a tag of the whole name keeps two names that
    // begin alike apart.
    if (QFile::encodeName(whole).size() <= kLongestCopyName)
        return whole;
    const QByteArray tag = QCryptographicHash::hash(whole.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return SafeFileWriter::NameWithin(whole, kLongestCopyName - 11) + QStringLiteral(" (") +
           QString::fromLatin1(tag) + QLatin1Char(')');
}

bool IsDataFileOrItsCopy(const FolderItem& target, const FolderItem& dataFile, const FolderItem& backupFolder) {
    if (target.isNil() || dataFile.isNil())
        return false;
    const QString to = placeOf(target.nativePath());
    if (Utils::Equals(target, dataFile))
        return true;
    if (backupFolder.isNil() || QFileInfo(to).path() != placeOf(backupFolder.nativePath()))
        return false;
    // Backups are named base + " (" + kind + " AutoBackup) " + stamp, the
    // recovery copy base + " (Recovery AutoBackup)".
    const QString name = QFileInfo(to).fileName();
    return name.startsWith(CopyName(dataFile) + QStringLiteral(" ("), Qt::CaseInsensitive) &&
           name.contains(QStringLiteral(" AutoBackup)"), Qt::CaseInsensitive);
}

bool IsAutomaticName(const QString& name) {
    // A name the user gave ("Agency Temp (2026).bwd") is the user's file.
    static const QRegularExpression temporary(QStringLiteral("^Bellwick Temp (Backup )?\\(\\d+\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
    return temporary.match(name).hasMatch() || name.contains(QLatin1String("AutoBackup)"));
}

}  // namespace FileDialogRules

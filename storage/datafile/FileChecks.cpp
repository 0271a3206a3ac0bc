#include "storage/datafile/FileChecks.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "model/DataFileValues.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/datafile/HeaderReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>

namespace File {

namespace {

std::function<std::optional<bool>(const FolderItem&)> gWritableProbe;

}  // namespace

bool IsInTrash(const FolderItem& file, const FolderItem& trash) {
    if (file.isNil() || trash.isNil())
        return false;
    const QString f = QFileInfo(file.nativePath()).canonicalFilePath();
    const QString t = QFileInfo(trash.nativePath()).canonicalFilePath();
    if (f.isEmpty() || t.isEmpty())
        return false;
    const QString inside = t.endsWith(QLatin1Char('/')) ? t : t + QLatin1Char('/');
    return f.startsWith(inside);
}

void SetWritableProbeForTests(std::function<std::optional<bool>(const FolderItem&)> probe) {
    gWritableProbe = std::move(probe);
}

bool FolderIsWritable(const FolderItem& folder) {
    if (gWritableProbe) {
        if (const auto answer = gWritableProbe(folder))
            return *answer;
    }
    if (folder.isNil() || !folder.isFolder())
        return false;
    QTemporaryFile probe(folder.nativePath() + QStringLiteral("/.bellwick-write-test-XXXXXX"));
    return probe.open();
}

QString GetUserName(const FolderItem& file) {
    try {
        if (file.isNil()) {
            Debug::Warning(QStringLiteral("GetUserName nil file!"), 3);
            return {};
        }
        // Only the first values are read, and never far: a file whose first
        // line never ends costs no more than a data file's frame.
        // Not a plain file (a folder, a named pipe, whose open would wait
        // for a writer for ever): no owner; the read refuses it.
        if (!QFileInfo(file.nativePath()).isFile()) {
            Debug::Warning(QStringLiteral("Getusername failed (1)."), 2);
            return {};
        }
        QFile in(file.nativePath());
        if (!in.open(QIODevice::ReadOnly)) {
            Debug::Warning(QStringLiteral("Getusername failed (2)."), 2);
            return {};
        }
        HeaderReader header(in);
        const std::optional<QString> first = header.next();
        const double version = first ? first->trimmed().toDouble() : 0;
        if (version == 0 || !std::isfinite(version)) {
            Debug::Warning(QStringLiteral("Getusername failed (3)."), 2);
            return {};
        }
        if (version < 13.7) {
            Debug::Warning(QStringLiteral("Getusername lower than 13.7."), 3);
            return {};
        }
        // A newer program's file is refused by the read whoever it belongs
        // to; asking first whose it is would only hide that reason (and a
        // newer format need not keep its owner in this place).
        if (version > DataFileValues::kCurrentFormat) {
            Debug::Warning(QStringLiteral("Getusername: file from a newer version."), 3);
            return {};
        }
        const std::optional<QString> marker = header.next();
        if (!marker || marker->compare(QStringLiteral("BellwickDataFile"), Qt::CaseInsensitive) != 0) {
            Debug::Warning(QStringLiteral("One of your data files is not an Bellwick file you can import."), 2);
            return {};
        }
        // A file cut before its owner has none (not one named "NIL").
        const std::optional<QString> owner = header.next();
        return owner && !header.PastEnd() ? *owner : QString();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("File.GetUserName"), 3, std::current_exception());
        return {};
    }
}

void ShowReadErrorDialog(const QString& message, const FolderItem& file) {
    UserDialogs::MessageDialog dialog;
    dialog.icon = UserDialogs::Icon::Caution;
    const qsizetype split = message.indexOf(QStringLiteral("\n\n"));
    dialog.message = split < 0 ? message : message.left(split);
    dialog.explanation = split < 0 ? QString() : message.mid(split + 2);
    dialog.actionCaption = QStringLiteral("Show Backups");
    dialog.alternateCaption = QStringLiteral("Show Data File");
    dialog.cancelShown = true;
    const auto answer = UserDialogs::instance().Dialog(dialog);
    App* a = App::instance();
    if (answer == UserDialogs::Answer::Action && a && a->FileKeeper)
        a->FileKeeper->ShowBackupFolder();
    else if (answer == UserDialogs::Answer::Alternate)
        Utils::ShowinFinder(file);
}

}  // namespace File

#include "storage/datafile/FileKeeper.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "model/RecordsCloud.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileDialogRules.h"
#include "storage/journal/RecoveryJournal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

Preferences_o* prefs() {
    App* app = App::instance();
    return app ? app->Prefs.get() : nullptr;
}

// Seconds from last to now; a missing last moment is long ago, and so is one
// after now: it was taken on a clock since set back, and waiting for the
// clock to reach it again would leave the user without copies until then.
double secondsSince(const std::optional<Date>& last, const Date& now) {
    if (!last || last->UnixSeconds() > now.UnixSeconds())
        return 1e18;
    return now.UnixSeconds() - last->UnixSeconds();
}

const QString kAutoBackup = QStringLiteral(" AutoBackup) ");
const QString kCopyExtension = QStringLiteral(".bwd");

}  // namespace

std::shared_ptr<FileKeeper> FileKeeper::Create() {
    auto keeper = std::make_shared<FileKeeper>();
    App* app = App::instance();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->BroadcastToMe(keeper);
    return keeper;
}

FileKeeper::FileKeeper() : mJournal(std::make_unique<RecoveryJournal>()) {
    mTimer.setInterval(kPeriodMs);
    mTimer.setSingleShot(false);
    connect(&mTimer, &QTimer::timeout, this, &FileKeeper::Event_Action);
    mTimer.start();
    mScheduler = [this](int ms, std::function<void()> call) { QTimer::singleShot(ms, this, std::move(call)); };
}

FileKeeper::~FileKeeper() = default;

void FileKeeper::Event_Action() {
    SaveChangesIfNeeded();
}

bool FileKeeper::ReceiveBC(const QVariant& value) {
    SetDirty();
    mJournal->Noted(value);
    return false;
}

void FileKeeper::ReceiveBCDelete(const QVariant&) {}

void FileKeeper::SaveChangesIfNeeded() {
    try {
        if (!File::FileLoaded)
            return;
        App* app = App::instance();
        // The low-CPU period, or a save whose question waits for the user:
        // the auto-save tries again in a while, and no failure is counted.
        if (app && (app->AvoidCPU() || File::SaveInProgress())) {
            std::weak_ptr<FileKeeper> weak = weak_from_this();
            mScheduler(kLowCPURetryMs, [weak] {
                if (auto keeper = weak.lock())
                    keeper->SaveChangesIfNeeded();
            });
            return;
        }
        if (!Dirty) {
            Debug::Msg(QStringLiteral("Went to save but no new data"));
            return;
        }
        if (File::SaveFile()) {
            SaveAttempts = 0;
            Debug::Msg(QStringLiteral("AutoSaved..."));
            Dirty = false;
        } else {
            Debug::Msg(QStringLiteral("AutoSaved failed!"));
            ++SaveAttempts;
            // The message waits for the user; ticks that come meanwhile fail
            // again but stack no second message on the first.
            if (!App::Quitting() && SaveAttempts >= kTroubleEvery && !mTroubleShowing) {
                mTroubleShowing = true;
                const auto shown = qScopeGuard([this] { mTroubleShowing = false; });
                UserDialogs::instance().Message(
                    QStringLiteral("Bellwick is having trouble saving your data.\n\nThis can be because the save "
                                   "location can't be accessed.\n\nPlease choose File->Move File to choose a new "
                                   "location for your save file."));
                SaveAttempts = 0;
            }
        }
        if (!App::Quitting())
            DoBackups();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.SaveChangesIfNeeded"), 3, std::current_exception());
    }
}

void FileKeeper::DoBackups() {
    bool locked = false;
    try {
        Preferences_o* p = prefs();
        App* app = App::instance();
        if (!File::FileLoaded || !p || !p->Backup)
            return;
        RecordsCloud* cloud = RecordsCloud::OfApp(app);
        if (p->WinPrefSyncCloud && cloud && cloud->HasDB()) {
            const FolderItem folder = p->GetBackupPath();
            if (folder.isNil())
                throw NilObjectException(QStringLiteral("no backup folder"));
            if (cloud->BackupLocalDB(folder.child(cloud->LocalDBFileName())))
                Debug::Msg(QStringLiteral("Backed up database"));
            else
                Debug::Warning(QStringLiteral("FileKeeper.DoBackups failed to backup database"), 3);
        }
        const FolderItem source = p->FilePath;
        if (source.isNil()) {
            Debug::Warning(QStringLiteral("Path to file was nile. Backing up non database items aborted."), 4);
            return;
        }
        if (!source.exists() && !p->WinPrefSyncCloud) {
            Debug::Warning(QStringLiteral("Backup failed. No save file yet."), 3);
            return;
        }
        ThreadKeeper::FileActivityFirmLock();
        locked = true;
        const Date now = Date::now();
        DoBackupThisType(QStringLiteral("Current"), source);
        // A kind's moment moves only when its copy was made, so that a copy
        // that failed is due again at the next run.
        struct Periodic {
            const char* kind;
            std::atomic<bool>& on;
            std::optional<Date>& last;
            double period;
        };
        Periodic kinds[] = {{"Daily", p->BackupDaily, p->BackupLastDaily, 86400},
                            {"Weekly", p->BackupWeekly, p->BackupLastWeekly, 604800},
                            {"Monthly", p->BackupMonthly, p->BackupLastMonthly, 2419200}};
        for (Periodic& k : kinds) {
            if (k.on && secondsSince(k.last, now) > k.period) {
                if (DoBackupThisType(QString::fromLatin1(k.kind), source))
                    k.last = Date::now();
            }
        }
        locked = false;
        ThreadKeeper::FileActivityRelease();
    } catch (...) {
        if (locked)
            ThreadKeeper::FileActivityRelease();
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.DoBackups"), 3, std::current_exception());
    }
}

QString FileKeeper::FileNameSafe(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    }
    return text;
}

QString FileKeeper::CopyBase(const FolderItem& dataFile, const FolderItem& backupFolder) {
    const QString name = FileDialogRules::CopyName(dataFile);
    const FolderItem own = dataFile.parent();
    // A file's own folder, or a folder in it, holds the backups of the files
    // there. The program's own folder is no exception when the backups are
    // kept elsewhere: a file of the same name beside those backups would
    // share its copies' names, and pruning one's would delete the other's.
    if (own.isNil() || Utils::Equals(own, backupFolder.parent()))
        return name;
    // Copies beside the file are its own folder's too, unless that folder is
    // a backups folder chosen for another place: a file opened from inside
    // it (a Backup Now copy under the data file's own name, worked on) would
    // otherwise share its names with the copies of its namesake in the
    // folder above, and the pruning of one would delete the other's.
    if (Utils::Equals(own, backupFolder)) {
        const Preferences_o* p = prefs();
        const bool chosenElsewhere = p && !p->BackupToSaveFolder.load() && !p->BackupPath.isEmpty() &&
                                     Utils::Equals(FolderItem(QString::fromUtf8(p->BackupPath)), backupFolder);
        if (!chosenElsewhere)
            return name;
    }
    const QString folder = QFileInfo(own.nativePath()).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((folder.isEmpty() ? own.nativePath() : folder).toUtf8(),
                                                     QCryptographicHash::Sha1);
    return name + QStringLiteral(" (") + QString::fromLatin1(hash.toHex().left(8)) + QLatin1Char(')');
}

namespace {
// " GMT+01-00": told apart from a name of the same wall time at another offset.
QString offsetText(int offset) {
    const int minutes = std::abs(offset) / 60;
    return QStringLiteral(" GMT%1%2-%3")
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The copies this program made, by path, with their modification time then:
// a file there of another time was changed or replaced by someone else.
QHash<QString, QDateTime>& ownCopies() {
    static QHash<QString, QDateTime> copies;
    return copies;
}
void rememberOwnCopy(const FolderItem& copy) {
    const QFileInfo info(copy.nativePath());
    ownCopies().insert(info.absoluteFilePath(), info.lastModified());
}
bool isOwnCopy(const FolderItem& copy) {
    const QFileInfo info(copy.nativePath());
    const auto it = ownCopies().constFind(info.absoluteFilePath());
    return info.exists() && it != ownCopies().constEnd() && *it == info.lastModified();
}

// The two files' bytes differ (or one cannot be read).
bool differsFrom(const FolderItem& copy, const FolderItem& source) {
    QFile a(copy.nativePath());
    QFile b(source.nativePath());
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return true;
    return a.size() != b.size() || a.readAll() != b.readAll();
}

// A copy of that name holds another version of the data file, written more
// than a minute before the one to be copied now: its name came from the same
// wall time at another offset (the computer was taken into a zone behind).
bool holdsAnEarlierVersion(const FolderItem& copy, const FolderItem& source) {
    const QFileInfo made(copy.nativePath());
    const QFileInfo now(source.nativePath());
    if (!made.exists() || !now.exists() || made.lastModified().secsTo(now.lastModified()) <= 60)
        return false;
    QFile a(made.absoluteFilePath());
    QFile b(now.absoluteFilePath());
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    return a.size() != b.size() || a.readAll() != b.readAll();
}
}  // namespace

QString FileKeeper::BackupStamp(const Date& moment) {
    // A locale's date may be written with "/", and times hold ":".
    QString stamp = FileNameSafe(Utils::DateToStringBase(moment, Utils::DateStyle::Medium, Utils::DateStyle::Short));
    // When the clocks go back, the wall clock shows an hour it showed once
    // already: a copy made then would take the name, and the place, of the
    // copy made at that time of day an hour before. The second pass carries
    // its offset from GMT, so both versions are kept.
    const qint64 secs = qint64(std::floor(moment.UnixSeconds()));
    const int offset = Clock::localOffsetAt(secs);
    const int shift = Clock::localOffsetAt(secs - 7200) - offset;
    if (shift > 0 && Clock::localOffsetAt(secs - shift) == offset + shift)
        stamp += offsetText(offset);
    return stamp;
}

bool FileKeeper::IsBackupOf(const QString& name, const QString& prefix) {
    const QString head = prefix + kAutoBackup;
    // Letter case counts: "Work.bwd" and "work.bwd" are two files on Linux,
    // and pruning one's copies must never delete the other's.
    if (name.size() <= head.size() + kCopyExtension.size() || !name.startsWith(head, Qt::CaseSensitive) ||
        !name.endsWith(kCopyExtension, Qt::CaseInsensitive))
        return false;
    // What follows is the stamp this program wrote, which holds no
    // brackets. A bracket there marks another file: a copy of a copy (a
    // backup the user opened and worked on, backed up in turn) or a syncing
    // program's "(conflicted copy)" or "(1)", each possibly the only place
    // some work survives. Syncthing marks its conflict copies without
    // brackets, ".sync-conflict-" and a moment before the extension.
    const QStringView stamp = QStringView(name).mid(head.size(), name.size() - head.size() - kCopyExtension.size());
    return !stamp.contains(QLatin1Char('(')) && !stamp.contains(QLatin1Char(')')) &&
           !stamp.contains(QLatin1String(".sync-conflict-"), Qt::CaseInsensitive);
}

bool FileKeeper::DoBackupThisType(const QString& kind, const FolderItem& source) {
    try {
        Preferences_o* p = prefs();
        const FolderItem folder = p ? p->GetBackupPath() : FolderItem();
        if (folder.isNil())
            throw NilObjectException(QStringLiteral("no backup folder"));
        const QString prefix = CopyBase(source, folder) + QStringLiteral(" (") + kind;
        const Date now = Date::now();
        const QString stamp = BackupStamp(now);
        FolderItem target = folder.child(prefix + kAutoBackup + stamp + kCopyExtension);
        // The earlier version keeps its copy; this one's name carries its
        // offset from GMT, as the second pass of an autumn hour does.
        if (holdsAnEarlierVersion(target, source)) {
            const QString offset = offsetText(Clock::localOffsetAt(qint64(std::floor(now.UnixSeconds()))));
            if (!stamp.endsWith(offset))
                target = folder.child(prefix + kAutoBackup + stamp + offset + kCopyExtension);
        }
        // This program's own copy of this minute seems newer than the data
        // file when a syncing program set the data file's time back; it
        // still holds the data as it was, so it is replaced, as any later
        // run of the same minute replaces it. A newer file of that name
        // that this program did not make (another computer's copy in a
        // shared folder) is still never written over.
        const bool ownOutdated = isOwnCopy(target) && differsFrom(target, source);
        if (!Utils::CopyFile(source, target, ownOutdated)) {
            Debug::Warning(kind + QStringLiteral(" backup failed."), 3);
            return false;
        }
        rememberOwnCopy(target);
        p->BackupLastHourly = Date::now();
        Debug::Msg(kind + QStringLiteral(" backup made. ") + target.name());
        RemoveOldBackups(prefix, target.name());
        RemoveCopyLeftovers();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.DoBackupThisType ") + kind, 3, std::current_exception());
        return false;
    }
}

FileKeeper::CopyTimes FileKeeper::TimesOf(const QFileInfo& file) {
    const QDateTime birth = file.birthTime();
    return {birth.isValid() ? birth : file.lastModified(), file.lastModified()};
}

// Copies made within one tick of the file system's clock share a birth time;
// their modification time then tells which is newer.
bool FileKeeper::MadeBefore(const CopyTimes& a, const CopyTimes& b) {
    if (a.born != b.born)
        return a.born < b.born;
    return a.modified < b.modified;
}

bool FileKeeper::MadeBefore(const CopyTimes& a, const CopyTimes& b, const QDateTime& latest) {
    const bool aAhead = latest.isValid() && a.born > latest;
    const bool bAhead = latest.isValid() && b.born > latest;
    if (aAhead != bAhead)
        return aAhead;
    return MadeBefore(a, b);
}

void FileKeeper::RemoveOldBackups(const QString& prefix, const QString& justMade) {
    try {
        Preferences_o* p = prefs();
        // Keeping none would delete the copy just made too.
        const int64_t keep = std::max<int64_t>(1, p ? p->BackupNumberToKeep.load() : 20);
        const FolderItem folder = p ? p->GetBackupPath() : FolderItem();
        if (folder.isNil() || !folder.isFolder()) {
            Debug::Warning(QStringLiteral("FileKeeper.RemoveOldBackups No backups folder. Unable to remove old backups."),
                           3);
            return;
        }
        std::vector<std::pair<CopyTimes, QFileInfo>> copies;
        const QFileInfoList items = QDir(folder.nativePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& item : items) {
            if (IsBackupOf(item.fileName(), prefix))
                copies.emplace_back(TimesOf(item), item);
        }
        // Births come from the clock of the computer that holds the folder;
        // the copy this run made was born by that clock's now, so a copy born
        // after it was made before the clock was set back, and goes first.
        // (Never the copy just made: after a clock set back it is born before
        // every copy of the time ahead, and would go the moment it is made.)
        QDateTime latest;
        for (const auto& copy : copies)
            if (!justMade.isEmpty() && copy.second.fileName() == justMade)
                latest = copy.first.born;
        std::stable_sort(copies.begin(), copies.end(),
                         [&latest](const auto& a, const auto& b) { return MadeBefore(a.first, b.first, latest); });
        const qsizetype excess = qsizetype(copies.size()) - keep;
        if (excess <= 0)
            return;
        // Runs whose save failed copy the unchanged file again: such a copy
        // holds nothing its newer twin doesn't, and it goes before any copy
        // of another version, so that a spell of failed saves never pushes
        // the earlier versions out of the backups. Then the oldest go.
        std::vector<bool> doomed(copies.size(), false);
        qsizetype chosen = 0;
        {
            // Only copies of one size can hold the same; only those are read.
            QHash<qint64, int> sizes;
            for (const auto& copy : copies)
                ++sizes[copy.second.size()];
            std::vector<QByteArray> digests(copies.size());
            for (size_t i = 0; i < copies.size(); ++i) {
                if (sizes.value(copies[i].second.size()) < 2)
                    continue;
                QFile f(copies[i].second.absoluteFilePath());
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                QCryptographicHash hash(QCryptographicHash::Sha256);
                if (hash.addData(&f))
                    digests[i] = QByteArray::number(copies[i].second.size()) + ':' + hash.result();
            }
            for (size_t i = 0; i < copies.size() && chosen < excess; ++i) {
                if (digests[i].isEmpty())
                    continue;
                for (size_t j = i + 1; j < copies.size(); ++j)
                    if (digests[j] == digests[i]) {
                        doomed[i] = true;
                        ++chosen;
                        break;
                    }
            }
        }
        for (size_t i = 0; i < copies.size() && chosen < excess; ++i)
            if (!doomed[i]) {
                doomed[i] = true;
                ++chosen;
            }
        for (size_t i = 0; i < copies.size(); ++i) {
            if (!doomed[i])
                continue;
            const auto& [times, item] = copies[i];
            Debug::Msg(QStringLiteral("Deleting ") + QString::number(i) + QStringLiteral("Created: ") +
                       times.born.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ') +
                       item.fileName());
            if (!QFile::remove(item.absoluteFilePath()))
                throw IOException(QStringLiteral("could not delete ") + item.fileName());
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.RemoveOldBackups"), 3, std::current_exception());
    }
}

void FileKeeper::RemoveCopyLeftovers() {
    Preferences_o* p = prefs();
    const FolderItem folder = p ? p->GetBackupPath() : FolderItem();
    if (folder.isNil())
        return;
    // Backup copies and the crash-recovery copy, and nothing else.
    SafeFileWriter::RemoveLeftoversIn(folder.nativePath(), [](const QString& target) {
        return target.endsWith(kCopyExtension, Qt::CaseInsensitive) &&
               target.contains(QStringLiteral("AutoBackup)"), Qt::CaseInsensitive);
    });
}

FolderItem FileKeeper::DoBackupsGetRecoveryFolder() {
    try {
        Preferences_o* p = prefs();
        if (!p || p->FilePath.isNil()) {
            Debug::Warning(QStringLiteral("FileKeeper.DoBackupsGetRecoveryFolder No source path."), 3);
            return {};
        }
        if (!p->FilePath.exists() && !p->WinPrefSyncCloud) {
            Debug::Warning(QStringLiteral("FileKeeper.DoBackupsGetRecoveryFolderBackup failed. No save file yet."), 3);
            return {};
        }
        const FolderItem folder = p->GetBackupPath();
        if (folder.isNil())
            return {};
        return folder.child(CopyBase(p->FilePath, folder) + QStringLiteral(" (Recovery AutoBackup).bwd"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.DoBackupsGetRecoveryFolder"), 3, std::current_exception());
        return {};
    }
}

void FileKeeper::DoBackupsCrashRecovery() {
    try {
        const FolderItem target = DoBackupsGetRecoveryFolder();
        Preferences_o* p = prefs();
        // Replaces a copy left by an earlier run even when that one is
        // newer: this copy is of the data as it is now.
        if (!target.isNil() && p && Utils::CopyFile(p->FilePath, target, true))
            Debug::Msg(QStringLiteral(" recovery backup made. ") + target.name());
        else
            Debug::Warning(QStringLiteral(" recovery backup failed."), 3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.DoBackupsCrashRecovery"), 3, std::current_exception());
    }
}

void FileKeeper::DoBackupsDeleteCrashRecovery() {
    try {
        const FolderItem target = DoBackupsGetRecoveryFolder();
        if (!target.isNil() && target.exists() && !QFile::remove(target.nativePath()))
            throw IOException(QStringLiteral("could not delete ") + target.name());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.DoBackupsDeleteCrashRecovery"), 3, std::current_exception());
    }
}

bool FileKeeper::hasFileChanged() {
    try {
        Preferences_o* p = prefs();
        if (!p || p->FilePath.isNil()) {
            Debug::Warning(QStringLiteral("FileKeeper.hasFileChanged No path to save file."), 3);
            return false;
        }
        const qint64 recorded = File::lastFileModificationDate;
        if (!p->FilePath.exists())
            return recorded != 0;
        return p->FilePath.modificationDate().toMSecsSinceEpoch() != recorded;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.hasFileChanged"), 3, std::current_exception());
        return false;
    }
}

void FileKeeper::ShowBackupFolder() {
    try {
        Preferences_o* p = prefs();
        const FolderItem folder = p ? p->GetBackupPath() : FolderItem();
        if (folder.isNil()) {
            Debug::Warning(QStringLiteral("Unable to show backup path. It is nil."), 3);
            UserDialogs::instance().Beep();
            return;
        }
        Utils::ShowinFinder(folder);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("FileKeeper.ShowBackupFolder"), 3, std::current_exception());
    }
}

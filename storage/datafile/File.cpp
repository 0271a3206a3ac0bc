#include "storage/datafile/File.h"

#include "core/App.h"
#include "settings/Preferences_o.h"

#include "core/WindowMakers.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SystemVersion.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "core/utils/UtilsFiles.h"
#include "model/DataFileValues.h"
#include "model/RefusedRecords.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/calendar/Cal.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/MainThread.h"
#include "storage/datafile/CalendarBlocks.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/DocumentPass.h"
#include "storage/datafile/FileChecks.h"
#include "storage/datafile/FileDialogRules.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/datafile/HeaderReader.h"
#include "storage/datafile/ReadStaging.h"
#include "storage/datafile/WindowRecords.h"
#include "storage/journal/RecoveryJournal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <utility>

// ---- reading and saving the data file ----

namespace File {

namespace {
constexpr int kFormat = DataFileValues::kCurrentFormat;
constexpr int kOlderFormat = 22;
const QString kMagic = QStringLiteral("BellwickDataFile");
const QString kSite = QStringLiteral("https://bellwick.example.org");

Asker gAsker;
TitledAsker gTitledAsker;

const QString kTitle = QStringLiteral("Bellwick");

bool ask(const QString& message, bool offerCancel, const QString& title = kTitle) {
    if (gTitledAsker)
        return gTitledAsker(title, message, offerCancel);
    if (gAsker)
        return gAsker(message, offerCancel);
    QMessageBox box(offerCancel ? QMessageBox::Information : QMessageBox::Warning, title, message,
                    offerCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

qint64 modificationTime(const QString& path) {
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

// The file whose modification time lastFileModificationDate holds: a save to
// another place (a new file, a move) has no earlier version to compare with.
QString gRecordedPath;
// What that file held then. A modification time alone misses another
// version put in place with the time the file had (a sync tool or a copy
// that keeps the times it was given, a file system that keeps times to a
// second or two). Its size tells most such versions apart at no cost; its
// contents are hashed only where the time is of whole seconds, where another
// program can well write within the second of a save: reading and hashing
// the whole file at every open and save elsewhere would slow both for what
// a time to the millisecond and the size already tell.
qint64 gRecordedSize = -1;
QByteArray gRecordedDigest;

bool ofWholeSeconds(qint64 msecs) {
    return msecs % 1000 == 0;
}

QByteArray digestOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    return hash.addData(&f) ? hash.result() : QByteArray();
}
// Saves of the data file under way on the main thread (see SaveFile).
int gSaving = 0;
// What waits for the save under way to end (a file handed over meanwhile).
std::function<void()> gAfterTheSave;

void runAfterTheSave() {
    if (gSaving > 0 || !gAfterTheSave)
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), std::exchange(gAfterTheSave, nullptr));
}

void recordModificationTime(const QString& path) {
    lastFileModificationDate = modificationTime(path);
    gRecordedPath = path;
    gRecordedSize = QFileInfo(path).size();
    gRecordedDigest = ofWholeSeconds(lastFileModificationDate) ? digestOf(path) : QByteArray();
}
}  // namespace

void SetAskerForTests(Asker asker) {
    gAsker = std::move(asker);
}

void SetTitledAskerForTests(TitledAsker asker) {
    gTitledAsker = std::move(asker);
}

namespace {
bool writeWhole(const QString& target, int format, bool workingFile);

// The UID of the owner's member: the user's own member when it bears the
// owner's name exactly, else the one member of exactly that name; "" when
// none is (or several are).
QString ownerUID(App& app) {
    const QString owner = File::CurrentEmployeeName();
    auto member = app.EmployeeKeeper->CurrentEmployeeIfKnown();
    if (!member || member->GetName() != owner)
        member = app.EmployeeKeeper->GetEmployeeByName(owner, true);
    return member ? member->UID : QString();
}

// A copy in the backups folder (else beside the data file) named after the
// data file and what the copy holds. Given the file the copy is to be made
// of, a copy of another version made in the same minute keeps its name and
// the new one gets a number after the stamp.
QString copyPathFor(const QString& dataPath, const QString& kind, const QString& copyOf = QString()) {
    App* app = App::instance();
    FolderItem folder = app && app->Prefs ? app->Prefs->GetBackupPath() : FolderItem();
    if (folder.isNil() || !folder.isFolder())
        folder = FolderItem(dataPath).parent();
    const QString stem = FileDialogRules::CopyName(FolderItem(dataPath)) + QStringLiteral(" (") + kind +
                         QStringLiteral(" AutoBackup) ") + FileKeeper::BackupStamp(Date::now());
    QString path = folder.child(stem + QStringLiteral(".bwd")).nativePath();
    if (copyOf.isEmpty())
        return path;
    QFile source(copyOf);
    const QByteArray wanted = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    for (int n = 2; QFileInfo(path).exists(); ++n) {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == wanted)
            break;
        path = folder.child(stem + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".bwd")).nativePath();
    }
    return path;
}

// Another program, or another machine through a shared folder, may have
// written the data file since this program read or last saved it. That
// version is never written over unseen: it is copied into the backups first,
// and the user chooses to save over it (it stays in the backups) or to leave
// it (this program's data then goes into the backups as well, and the
// question comes again at the next save). True when the save may go ahead.
bool mayWriteOver(const QString& path) {
    const QFileInfo onDisk(path);
    if (!ChangedElsewhere(path))
        return true;
    const QString theirs = copyPathFor(path, QStringLiteral("Changed Elsewhere"), path);
    if (!Utils::CopyFile(FolderItem(path), FolderItem(theirs), true)) {
        Debug::Warning(QStringLiteral("File.SaveFile: the data file changed on disk and could not be kept; "
                                      "nothing was written over it"),
                       3);
        ask(QStringLiteral("Your data file \u201C") + onDisk.fileName() +
                QStringLiteral("\u201D was changed by another program, and Bellwick could not keep a copy of "
                               "that version, so your changes were not saved over it.\n\nPlease choose "
                               "File->Move File to save your data to a new location."),
            false);
        return false;
    }
    Debug::Warning(QStringLiteral("The data file changed on disk since it was read; that version is kept as ") +
                       theirs,
                   2);
    const bool replace =
        ask(QStringLiteral("Your data file \u201C") + onDisk.fileName() +
                QStringLiteral("\u201D was changed by another program after Bellwick read it.\n\nThat version "
                               "is kept in your backups as \u201C") +
                QFileInfo(theirs).fileName() +
                QStringLiteral("\u201D.\n\nClick OK to save Bellwick's data over it, or Cancel to leave it as "
                               "it is (Bellwick's data is then kept in your backups too)."),
            true);
    if (replace)
        return true;
    const QString ours = copyPathFor(path, QStringLiteral("Unsaved Bellwick Data"));
    if (writeWhole(ours, kFormat, false))
        Debug::Msg(QStringLiteral("Kept this program's data beside the changed file as ") + ours);
    else
        Debug::Warning(QStringLiteral("File.SaveFile: could not keep this program's data as ") + ours, 3);
    return false;
}

const QString kSuccessorsHeader = QStringLiteral("###Records that took the place of merged or deleted ones:");

// The categories and projects that took the place of others merged or
// deleted into them: a phone or another copy that last synced before names
// the old UID, and its work must land where the old record's work went in
// every later run too, not only in the one that merged.
void writeSuccessors(App& app, DiskIO& io) {
    // "C" and "P" for the successors, "CU" and "PU" for the UIDs a record
    // gave up for another (a phone's namesake taking ours over): that phone's
    // record and ours stay one when the other phones name it by our old UID.
    // A reader that knows only the first two passes over the others.
    const auto listed = [](const QHash<QString, QString>& map) {
        QList<std::pair<QString, QString>> list;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            list.append({it.key(), it.value()});
        std::sort(list.begin(), list.end());
        return list;
    };
    const QList<std::pair<QString, QList<std::pair<QString, QString>>>> kinds = {
        {QStringLiteral("C"), listed(app.CatKeeper->ReplacedCategories)},
        {QStringLiteral("P"), listed(app.ProjectKeeper->Replacements())},
        {QStringLiteral("CU"), listed(app.CatKeeper->Rekeyed())},
        {QStringLiteral("PU"), listed(app.ProjectKeeper->Rekeyed())}};
    qint64 count = 0;
    for (const auto& kind : kinds)
        count += kind.second.size();
    if (count == 0)
        return;
    io.Append(kSuccessorsHeader, false);
    io.Append(count, false);
    for (const auto& [kind, list] : kinds)
        for (const auto& [from, to] : list) {
            io.Append(kind, false);
            io.Append(from, true);
            io.Append(to, true);
        }
}

// A damaged block loses only the successors it holds.
bool readSuccessors(DiskIO& io) {
    App* app = App::instance();
    if (io.LineCount() == 0 || !app || !app->CatKeeper || !app->ProjectKeeper)
        return true;
    try {
        // The reader passes over the block's header line.
        bool ok = false;
        const qint64 count = io.GetRequired(false).trimmed().toLongLong(&ok);
        if (!ok || count < 0 || count > io.LineCount())
            return false;
        for (qint64 i = 0; i < count; ++i) {
            const QString kind = io.GetRequired(false);
            const QString from = io.GetRequired(true);
            const QString to = io.GetRequired(true);
            if (from.isEmpty() || to.isEmpty())
                continue;
            if (kind == QLatin1String("C") && !app->CatKeeper->ReplacedCategories.contains(from))
                LiveRecord::NoteSuccessor(app->CatKeeper->ReplacedCategories, from, to,
                                          [](const QString& uid) { return uid; }, false);
            else if (kind == QLatin1String("P"))
                app->ProjectKeeper->RestoreReplacement(from, to);
            else if (kind == QLatin1String("CU"))
                app->CatKeeper->RestoreRekeyed(from, to);
            else if (kind == QLatin1String("PU"))
                app->ProjectKeeper->RestoreRekeyed(from, to);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The whole file in the given format, appended to io. False (with the
// warning of the block that failed) when a block can't be written.
bool buildDocument(App& app, DiskIO& io, int format) {
    io.Append(QStringLiteral("###Bellwick Data File stored in file version ") + QString::number(format) +
                  QStringLiteral(" format."),
              false);
    io.Append(QStringLiteral("###Created by Bellwick (") + kSite + QStringLiteral(") ") + app.GetVersion() +
                  QLatin1Char(' ') + Utils::GetSysVersion(),
              false);
    io.Append(format, false);
    io.Append(kMagic, false);
    io.Append(QStringLiteral("###This file is property of:"), false);
    // Owner texts are encoded: a line break in a name must not shift the
    // rest of the file.
    io.Append(CurrentEmployeeName(), true);
    io.Append(CurrentEmployeeInitials(), true);
    // The owner's member UID, in a line older files leave empty: the owner's
    // member is then the file's own when another member shares the name.
    io.Append(ownerUID(app), true);
    io.Append(QString(), false);
    io.Append(QStringLiteral("###Number of Employees in File:"), false);
    io.Append(qint64(app.EmployeeKeeper->GetNumberOfEmployees()), false);
    io.Append(QStringLiteral("###Categories:"), false);
    app.CatKeeper->Write(io);
    if (!CalendarBlocks::Write(io)) {
        Debug::Warning(QStringLiteral("File.SaveFile failed because CalendarKeeper.Write failed"), 3);
        return false;
    }
    if (!app.ClientKeeper->Write(io)) {
        Debug::Warning(QStringLiteral("File.SaveFile failed because ClientKeeper.Write failed"), 3);
        return false;
    }
    if (!app.ProjectKeeper->Write(io, format < kFormat)) {
        Debug::Warning(QStringLiteral("File.SaveFile failed because ProjectKeeper.Write failed"), 3);
        return false;
    }
    io.Append(QStringLiteral("###Window Preferences:"), false);
    io.Append(0, false);
    if (!app.CurrentFile->Write(io)) {
        Debug::Warning(QStringLiteral("File.SaveFile failed because CurrentFile.Write failed"), 3);
        return false;
    }
    if (!app.SyncKeyKeeper->Write(io) || !app.DeletedItems->Write(io))
        return false;
    io.Append(QStringLiteral("########"), false);
    io.Append(QStringLiteral("###Number of Changes Awaiting Cloud Sync"), false);
    io.Append(0, false);
    // Past where earlier versions stop reading.
    if (!CalendarBlocks::WriteDeletedEvents(io))
        return false;
    writeSuccessors(app, io);
    if (format == kFormat) {
        for (const QString& line : app.CurrentFile->KeptEndLines)
            io.AppendRaw(line);
    }
    io.Append(QStringLiteral("########"), false);
    return true;
}

// True when every store a whole file is written from is there: a file marked
// loaded whose stores or file record are gone (a load cut short, a close half
// done) has nothing whole to write.
bool storesThere(const App& app) {
    return app.ProjectKeeper && app.EmployeeKeeper && app.CatKeeper && app.ClientKeeper && app.CurrentFile &&
           app.SyncKeyKeeper && app.DeletedItems;
}

// Writes the whole file in the given format to path: the working data file
// (which then records its new place and modification time), or a copy in
// the older format that leaves the working file's state alone.
bool writeWhole(const QString& target, int format, bool workingFile) {
    // A device sync document being applied is saved whole or not at all.
    WaitForDocumentPass();
    App* app = App::instance();
    if (!app || !FileLoaded || DontSave || app->BuginProgress.load())
        return false;
    if (!storesThere(*app)) {
        Debug::Warning(QStringLiteral("File.SaveFile: the data is not all there; nothing was written"), 3);
        return false;
    }
    if (app->ProjectKeeper->GetNumberofProjects() < 1) {
        ask(QStringLiteral("Bellwick encountered an error. (No projects loaded.)  Please relaunch Bellwick or "
                           "restore your save file from backup if you get this message again."),
            false);
        return false;
    }
    if (workingFile && Utils::Equals(FolderItem(target), app->Prefs->FilePath) && !mayWriteOver(target))
        return false;
    // Changes still waiting on the change keeper's bus are heard now: the
    // save holds them, so the journal that starts after it must not.
    if (workingFile && MainThread::isCurrent() && app->ChangeKeeper && app->ChangeKeeper->GetBroadcaster())
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    QString failure;
    {
        ThreadKeeper::FileActivityScope locked;
        try {
            DiskIO io;
            io.HoldAsBytes();
            // A session takes 32 lines (with its header), a project about 60.
            io.Reserve(qsizetype(app->SessionKeeper ? app->SessionKeeper->GetSessionCount() : 0) * 32 +
                       qsizetype(app->ProjectKeeper->GetNumberofProjects()) * 64 + 1024);
            if (!buildDocument(*app, io, format))
                return false;
            // The changes kept since the last save are in this file: the
            // journal beside it starts again once it is written, and until
            // then says that a save was under way (a start after a kill
            // then knows whether the file it finds is this one).
            RecoveryJournal* journal = workingFile && app->FileKeeper ? app->FileKeeper->Journal() : nullptr;
            const QString path = target;
            if (path.isEmpty()) {
                failure = QStringLiteral(
                    "Your file could not be saved. Please use File->Move File menu to save to a new location.");
            } else {
                if (journal)
                    journal->Saving();
                if (!io.WriteAll(path)) {
                    Debug::Warning(QStringLiteral("Couldn't save to file. app.Saver.WriteAll returned false."), 4);
                    if (journal)
                        journal->SaveFailed();
                    return false;
                }
                if (workingFile) {
                    app->Prefs->FilePath = FolderItem(path);
                    recordModificationTime(path);
                }
                if (journal)
                    journal->Synced(path);
                return true;
            }
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("File.SaveFile failed!"), 3, &e);
            return false;
        }
    }
    ask(failure, false);
    return false;
}
}  // namespace

bool BuildDocument(DiskIO& io) {
    App* app = App::instance();
    if (!app || !storesThere(*app) || app->ProjectKeeper->GetNumberofProjects() < 1)
        return false;
    try {
        return buildDocument(*app, io, kFormat);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("File.BuildDocument"), 3, &e);
        return false;
    }
}

namespace {
int gSliceDepth = 0;
}  // namespace

DocumentPassSlice::DocumentPassSlice() {
    ++gSliceDepth;
}

DocumentPassSlice::~DocumentPassSlice() {
    --gSliceDepth;
}

void WaitForDocumentPass() {
    App* app = App::instance();
    const auto applying = [app] { return app && app->DeviceSyncApplying.load() > 0; };
    if (!applying() || gSliceDepth > 0 || !MainThread::isCurrent() || App::Quitting())
        return;
    Debug::Msg(QStringLiteral("Data file activity waits for the device sync document being applied"));
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Under the GLib event dispatcher a nested loop does not deliver
        // what was posted in the same batch as the call that waits here
        // (such as the pass's next slice): they are delivered by hand.
        QCoreApplication::sendPostedEvents();
        if (!applying() || App::Quitting())
            loop.quit();
    });
    poll.start();
    loop.exec();
}

bool SaveFile() {
    App* app = App::instance();
    if (!app || !app->Prefs)
        return false;
    // A save whose question waits for the user runs the event loop: a timer
    // that saves then finds this one under way and leaves it to finish.
    if (gSaving > 0) {
        Debug::Msg(QStringLiteral("File.SaveFile: a save is under way; this one is left to it"));
        return false;
    }
    struct Under {
        Under() { ++gSaving; }
        ~Under() {
            --gSaving;
            runAfterTheSave();
        }
    } under;
    return writeWhole(app->Prefs->FilePath.nativePath(), kFormat, true);
}

bool SaveInProgress() {
    return gSaving > 0;
}

void AfterTheSaveInProgress(std::function<void()> then) {
    gAfterTheSave = std::move(then);
    runAfterTheSave();
}

bool ChangedElsewhere(const QString& path) {
    const qint64 recorded = lastFileModificationDate;
    if (recorded == 0 || path.isEmpty() || !QFileInfo(path).isFile() ||
        !Utils::Equals(FolderItem(gRecordedPath), FolderItem(path)))
        return false;
    if (modificationTime(path) != recorded || QFileInfo(path).size() != gRecordedSize)
        return true;
    const QByteArray now = gRecordedDigest.isEmpty() ? QByteArray() : digestOf(path);
    return !now.isEmpty() && now != gRecordedDigest;
}

bool SaveFileAsVersion1(const QString& target) {
    // The copy for older versions lacks what only the current format holds
    // (team rates): it never takes the place of the working file or of the
    // copies kept of it.
    App* app = App::instance();
    if (app && app->Prefs &&
        FileDialogRules::IsDataFileOrItsCopy(FolderItem(target), app->Prefs->FilePath, app->Prefs->GetBackupPath())) {
        Debug::Warning(QStringLiteral("File.SaveFileAsVersion1 refused to write over the data file or its backup: ") +
                           target,
                       3);
        return false;
    }
    return writeWhole(target, kOlderFormat, false);
}

namespace {
// The outcome of a read: the message to show once the lock is let go.
struct ReadOutcome {
    bool ok = false;
    QString message;
    // The records could not be read: the user is offered the backups.
    bool offerBackups = false;
};

const QString kEndLine = QStringLiteral("########");

// The blocks past where earlier versions stop reading, each opened by its
// header line: the calendar events of deleted sessions and the agreed states
// of sessions and their events. What a later version wrote there (a block
// under a header this program doesn't know, or values before any header) is
// not this program's to read or to drop: the working file keeps it as it
// stands, and the next save writes it back after this program's own blocks.
void readEndBlocks(DiskIO& io, const ImportStyle& style) {
    static const QStringList known = {QStringLiteral("###Calendar events of deleted sessions:"),
                                      QStringLiteral("###Agreed states of sessions and their calendar events:"),
                                      kSuccessorsHeader};
    qsizetype end = io.LineCount();
    while (end > io.ReadPosition() && io.RawLine(end - 1).trimmed().isEmpty())
        --end;
    // The file's closing line is written again by every save.
    if (end > io.ReadPosition() && io.RawLine(end - 1) == kEndLine)
        --end;
    DiskIO ours;
    ours.BreakMarks = io.BreakMarks;
    QStringList later;
    DiskIO successors;
    successors.BreakMarks = io.BreakMarks;
    bool mine = false, inSuccessors = false;
    for (qsizetype i = io.ReadPosition(); i < end; ++i) {
        const QString line = io.RawLine(i);
        if (line.startsWith(QLatin1String("###")) && line != kEndLine) {
            mine = known.contains(line);
            inSuccessors = line == kSuccessorsHeader;
        }
        if (mine && inSuccessors)
            successors.AppendRaw(line);
        else if (mine)
            ours.AppendRaw(line);
        else
            later.append(line);
    }
    io.SetReadPosition(io.LineCount());
    // A damaged block of ours loses only what it holds.
    if (!CalendarBlocks::ReadDeletedEvents(ours))
        Debug::Warning(QStringLiteral("The calendar events of deleted sessions failed to read"), 3);
    if (style.Style == 0 && !readSuccessors(successors))
        Debug::Warning(QStringLiteral("The records that took the place of merged ones failed to read"), 3);
    if (std::all_of(later.cbegin(), later.cend(), [](const QString& line) { return line.trimmed().isEmpty(); }))
        later.clear();
    App* app = App::instance();
    if (style.Style != 0 || !app || !app->CurrentFile)
        return;
    if (!later.isEmpty())
        Debug::Warning(QStringLiteral("The data file holds ") + QString::number(later.size()) +
                           QStringLiteral(" lines of a later version past its last known block; they are kept"),
                       2);
    app->CurrentFile->KeptEndLines = later;
}

// Where the file is and where its backups are, for a message about a file
// that could not be read.
QString placesOf(const QString& path, bool withBackups) {
    QString text = QStringLiteral("The file is ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    App* app = App::instance();
    const FolderItem backups = withBackups && app && app->Prefs ? app->Prefs->GetBackupPath() : FolderItem();
    if (!backups.isNil() && backups.isFolder())
        text += QStringLiteral("\nIts backups are in ") + QDir::toNativeSeparators(backups.nativePath());
    return text + QLatin1Char('.');
}

// The headings of the blocks after the projects. A block that stands under
// another one's heading (a hand edit, a copy joined twice, two blocks moved)
// would be read as the block expected there: a phone's lines as deletions,
// deletions as a phone. The records of both would be lost without a word,
// and the next save would write the file without them.
bool underAnotherBlocksHeading(const DiskIO& io, QLatin1StringView own) {
    static const QLatin1StringView headings[] = {
        QLatin1StringView("### File Specific Preferences"),
        QLatin1StringView("###Number of iOS Devices We Sync With:"),
        QLatin1StringView("###Recently Deleted Items:"),
        QLatin1StringView("###Number of Changes Awaiting Cloud Sync"),
    };
    for (qsizetype i = io.ReadPosition(); i < io.LineCount() && io.RawLineStartsWith(i, QLatin1StringView("###"));
         ++i) {
        for (const QLatin1StringView heading : headings) {
            if (heading != own && io.RawLineIs(i, heading)) {
                Debug::Warning(QStringLiteral("Data file block out of place: ") + QString(heading) +
                                   QStringLiteral(" where ") + QString(own) + QStringLiteral(" belongs"),
                               3);
                return true;
            }
        }
    }
    return false;
}

ReadOutcome readLocked(DiskIO& io, double version, const ImportStyle& style, bool takeOver) {
    App* app = App::instance();
    QString owner;
    QString initials;
    if (version >= 12) {
        owner = io.GetRequired(true);
        initials = io.GetRequired(true);
    } else {
        owner = app->Prefs->GetUserName();
        initials = app->Prefs->GetUserInitials();
    }
    QString ownerUID;
    if (version >= 15) {
        ownerUID = io.GetRequired(true);
        io.GetRequired(true);
    }
    if (version >= 13.8 && DataFileValues::integer(io) == 0)
        Debug::Warning(QStringLiteral("NumberofEmployees = 0. Corrupt file?"), 3);
    if (takeOver)
        SetCurrentEmployee(app->Prefs->GetUserName(), app->Prefs->GetUserInitials());
    else
        SetCurrentEmployee(owner, initials);
    // Sessions this read brings in are told from those held before it only
    // while it lasts.
    struct EndOfRead {
        cSessionKeeper* sessions;
        ~EndOfRead() {
            if (sessions)
                sessions->EndFileRead();
        }
    } endOfRead{app->SessionKeeper.get()};
    if (app->SessionKeeper)
        app->SessionKeeper->BeginFileRead();
    if (app->EmployeeKeeper) {
        app->EmployeeKeeper->BeginFileRead();
        if (style.Style == 0 && !takeOver)
            app->EmployeeKeeper->AdoptFileOwnerUID(owner, ownerUID);
    }

    if (!app->CatKeeper->Read(io, version, style))
        return {false, QStringLiteral("There was an error reading your data file (bad categories).  You should "
                                      "restore your data file from a backup.")};
    if (version >= 13.2 && !CalendarBlocks::Read(io, version)) {
        Debug::Warning(QStringLiteral("Calendars (in save file) failed to read"), 3);
        return {};
    }
    if (!app->ClientKeeper->Read(io, version, style.Style != 0))
        return {false, QStringLiteral("Bellwick was unable to read your data file (bad clients).  You should "
                                      "restore your data file from a backup.")};
    if (!app->ProjectKeeper->Read(io, version, style)) {
        QLocale locale(QLocale::English);
        return {false,
                QStringLiteral("Bellwick was unable to read your data file.  You should restore your "
                               "data file from a backup.\n\nThe error occured on or before line: ") +
                    locale.toString(std::max<qint64>(qint64(io.ReadPosition()) - 1, 0)),
                true};
    }
    if (version <= 10) {
        Debug::Msg(QStringLiteral("VERSION 10 DETECTED. Not reading prefs or window prefs"));
        return {true, {}};
    }
    if (!style.ReadWindows)
        return {true, {}};
    WindowRecords::Skip(io, version);
    if (underAnotherBlocksHeading(io, QLatin1StringView("### File Specific Preferences")) ||
        !app->CurrentFile->Read(io, version, style)) {
        Debug::Warning(QStringLiteral("CurrentFile Settings failed to read"), 3);
        return {};
    }
    // Files before these versions hold no phones, no deletions.
    constexpr int kFirstVersionWithDevices = 15;
    if ((int(version) >= kFirstVersionWithDevices &&
         underAnotherBlocksHeading(io, QLatin1StringView("###Number of iOS Devices We Sync With:"))) ||
        !app->SyncKeyKeeper->Read(io, int(version), style)) {
        Debug::Warning(QStringLiteral("SyncDevices  failed to read"), 3);
        return {};
    }
    if (int(version) >= DeletedItemsKeeper::kFirstFormatVersion &&
        underAnotherBlocksHeading(io, QLatin1StringView("###Recently Deleted Items:")))
        return {};
    if (!app->DeletedItems->Read(io, int(version), style))
        return {};
    io.GetRequired(false);
    // Optional: a file without them (or of an earlier version) ends here.
    readEndBlocks(io, style);
    return {true, {}};
}
ReadOutcome readGuarded(DiskIO& io, double version, const ImportStyle& style, bool takeOver) {
    // A record that fails its checks costs only itself (the refusals are
    // told once the whole read is over).
    const RefusedRecords::Scope refusals(RefusedRecords::PolicyFor(version, style));
    try {
        return readLocked(io, version, style, takeOver);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("app.ReadFile failed with an exception"), 3, &e);
        return {};
    }
}

// The file is read through once into scratch stores; only when that succeeds
// is it read into the open data. So a damaged file (or one that a merge
// cannot take) leaves the open data as it was, and no records read before the
// damage stay behind to be saved over the good file. With nothing open there
// is nothing to spoil: the file is read once, and a failure empties the
// stores again.
ReadOutcome readStaged(DiskIO& io, const QString& path, double version, const ImportStyle& style, bool takeOver) {
    App* app = App::instance();
    ReadStaging::OutsideState outside(*app);
    if (ReadStaging::NothingOpen(*app)) {
        ReadOutcome outcome = readGuarded(io, version, style, takeOver);
        if (!outcome.ok) {
            ReadStaging::EraseWhatWasRead(*app);
            outside.Restore();
        } else if (style.Style != 0) {
            outside.RestoreOwner();
        }
        return outcome;
    }
    const qsizetype start = io.ReadPosition();
    {
        ReadStaging::ScratchStores scratch(*app);
        ReadOutcome check = readGuarded(io, version, style, takeOver);
        if (!check.ok) {
            outside.Restore();
            return check;
        }
    }
    outside.Restore();
    io.SetReadPosition(start);
    const ReadStaging::Counts before(*app);
    ReadOutcome outcome = readGuarded(io, version, style, takeOver);
    if (!outcome.ok) {
        // The file read through once, so this is rare: the open data made
        // the read fail. What was added stays, and the user is told what.
        outside.Restore();
        outcome.message = QStringLiteral("Bellwick could not finish reading ") +
                          QFileInfo(path).fileName() +
                          QStringLiteral(". Read before it stopped and now in your data: ") +
                          ReadStaging::Counts(*app).AddedSince(before) + QLatin1Char('.');
    } else if (style.Style != 0) {
        // A merge brings the other file's records, not its owner: the open
        // file stays the file of the person it was opened as (the merged
        // file's sessions without a member were read as the user's).
        outside.RestoreOwner();
    }
    return outcome;
}
// The projects the file binds to a calendar are bound once they are in the
// open data (the check pass of a merge reads into scratch stores, whose
// projects must never join a link): each takes the link of its calendar's
// name and, when it reads, joins the link's readers.
void bindCalendarsRead(App& app) {
    if (!app.ProjectKeeper)
        return;
    for (const auto& project : app.ProjectKeeper->GetAllProjects()) {
        if (!project || project->Deleted() || !project->CalendarBound || project->GetCalendar())
            continue;
        // The file keeps the calendar's title alone: of two calendars of that
        // title, the one holding the project's events is the project's.
        QString key;
        if (app.CalendarKeeper)
            key = app.CalendarKeeper->KeyOfTitledCalendarHolding(project->iCalName(), [&project] {
                QStringList events;
                for (const auto& s : project->GetAllSessions())
                    if (s && !s->Deleted() && !s->iCalUID().isEmpty())
                        events << s->iCalUID();
                return events;
            });
        project->SetCalendar(project->iCalName(), key, project->iCalRead(), project->iCalWrite(),
                             project->iCalReadAll(), project->CalLastRead);
    }
}
// The format version a data file's frame names: its first value, a number
// other than 0, and from version 12 on the marker after it. Nothing when the
// values are no frame; `next` gives nothing past the last value or where the
// reading stopped.
std::optional<double> frameVersion(const std::function<std::optional<QString>()>& next) {
    const std::optional<QString> first = next();
    bool isNumber = false;
    const double version = first ? first->trimmed().toDouble(&isNumber) : 0;
    // The number parser also takes "nan" and "inf", which name no version.
    if (!isNumber || !std::isfinite(version) || version == 0)
        return std::nullopt;
    // The marker in any letter case: the open dialog and the merge window's
    // list take such a file, so the reader must not refuse it afterwards.
    if (version >= 12) {
        const std::optional<QString> marker = next();
        if (!marker || marker->compare(kMagic, Qt::CaseInsensitive) != 0)
            return std::nullopt;
    }
    return version;
}

// The oldest formats open one version-1 project window on the default
// project, once the records are in. A failure while it is built fails the
// read; the lock is let go either way.
ReadOutcome openVersion1Window() {
    try {
        WindowMakers::Make(WindowMakers::kProjectWin);
        return {true, {}};
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("app.ReadFile failed with an exception"), 3, &e);
        return {};
    }
}

// The refusals of the last read of the working file while a
// RefusalsToldOnce lives, and the name of its file.
struct HeldRefusals {
    std::vector<RefusedRecords::Refusal> refusals;
    QString fileName;
};
std::optional<HeldRefusals> gHeldRefusals;

// Where the text read comes from: a file, or a file brought back from its
// journal (whose failure the journal's caller tells, as the file on disk is
// not damaged).
enum class Source { File, Recovered };

// Reads the values of a data file whose frame was checked (the read
// position just past it) into the stores; path is the file the user is told
// of and whose modification time is recorded.
bool readLoaded(App& app, DiskIO& io, const QString& path, double version, const ImportStyle& style,
                bool takeOver, Source source) {
    ReadOutcome outcome;
    WaitForDocumentPass();
    {
        ThreadKeeper::FileActivityScope locked;
        outcome = readStaged(io, path, version, style, takeOver);
        if (outcome.ok && version <= 10)
            outcome = openVersion1Window();
    }
    if (outcome.ok)
        bindCalendarsRead(app);
    // A phone is sent only what changed since its last sync, and what a merge
    // brings in keeps the moments of its last change in the other file:
    // without a full sync the paired phones would never get the merged work.
    if (outcome.ok && style.Style == 2 && app.SyncKeyKeeper)
        app.SyncKeyKeeper->SetMinDateForNextSync(std::nullopt, QString());
    std::vector<RefusedRecords::Refusal> refused = RefusedRecords::Take();
    if (!outcome.ok && source == Source::Recovered) {
        Debug::Warning(QStringLiteral("File.ReadRecoveredText: the text failed to read: ") + outcome.message, 3);
        outcome.message.clear();
        outcome.offerBackups = false;
    } else if (!outcome.ok && style.Style == 0) {
        // A file that does not read is never passed over in silence: the
        // user learns that it is damaged, where it is and where its
        // backups are.
        if (outcome.message.isEmpty())
            outcome.message = QStringLiteral("Bellwick could not read your data file \u201C") +
                              QFileInfo(path).fileName() +
                              QStringLiteral("\u201D: it is damaged or cut short. You should restore it from a "
                                             "backup.");
        outcome.message += QStringLiteral("\n\n") + placesOf(path, true);
        outcome.offerBackups = true;
    }
    if (gHeldRefusals && style.Style == 0) {
        gHeldRefusals->refusals = outcome.ok ? std::move(refused) : std::vector<RefusedRecords::Refusal>();
        gHeldRefusals->fileName = QFileInfo(path).fileName();
    } else if (outcome.ok && !refused.empty()) {
        outcome.message = RefusedRecords::Message(refused, QFileInfo(path).fileName(), style.Style == 0);
    }
    if (outcome.offerBackups && !gAsker)
        ShowReadErrorDialog(outcome.message, FolderItem(path));
    else if (!outcome.message.isEmpty())
        ask(outcome.message, false);
    if (outcome.ok && style.ReadWindows && version > 10)
        recordModificationTime(path);
    return outcome.ok;
}
}  // namespace

namespace {

// Hands the pages the allocator holds free back to the system.
void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

bool ReadFile(const QString& path, const ImportStyle& style, bool takeOver) {
    App* app = App::instance();
    if (!app)
        return false;
    // The frame is checked from the file's first bytes before the file is
    // read whole, so that a file that is none (a film, a first line that
    // never ends) is refused after one small read; and before the lock is
    // taken, so that its messages hold up no save.
    std::optional<double> version;
    // A folder, a named pipe or a device where the file should be is none:
    // a pipe's read would wait for a writer for ever, and a folder's open
    // fails without a word to the user.
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        ask(QStringLiteral("That file is not a valid Bellwick file."), false);
        return false;
    }
    {
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return false;
        HeaderReader header(file);
        version = frameVersion([&header]() -> std::optional<QString> {
            std::optional<QString> value = header.next();
            return header.PastEnd() ? std::nullopt : value;
        });
    }
    if (!version) {
        ask(QStringLiteral("That file is not a valid Bellwick file."), false);
        return false;
    }
    if (*version > kFormat) {
        ask(QStringLiteral("Your data file is from a newer version of Bellwick and cannot be used.  Please "
                           "upgrade this version of Bellwick from ") +
                kSite + QStringLiteral(" or select Start New File."),
            false);
        return false;
    }
    if (*version < 8) {
        ask(QStringLiteral("Your data file is from an old version of Bellwick and cannot be converted. Please "
                           "contact the author for assistance or remove the file Bellwick Data and relaunch "
                           "Bellwick."),
            false);
        return false;
    }
    if (*version != kFormat && style.Style == 0 && !app->Prefs->WinPrefSyncCloud) {
        const QString notice =
            QStringLiteral("Your data is ready to be updated to the current version of Bellwick. \n\nIf you ever "
                           "need to use an old version of Bellwick, you can choose the menu File->Export->For "
                           "Older Bellwick.");
        if (!ask(notice, true, QStringLiteral("Bellwick Launch")))
            return false;
    }

    DiskIO io;
    if (!io.ReadAll(path, true, 0))
        return false;
    // The file read whole must open with the frame just checked: another
    // program may have replaced it in between.
    if (frameVersion([&io]() -> std::optional<QString> {
            QString value = io.Get(true);
            return io.PastEnd() ? std::nullopt : std::optional<QString>(value);
        }) != version) {
        ask(QStringLiteral("That file is not a valid Bellwick file."), false);
        return false;
    }

    const bool read = readLoaded(*app, io, path, *version, style, takeOver, Source::File);
    // The read leaves the file's text and its scratch free among the records
    // it made, most of it in pages of their own that the allocator keeps
    // for later: given back now, a large file's open does not hold twice
    // its memory until the program quits (the next save's text comes on
    // top of it).
    io = DiskIO();
    returnFreedMemory();
    return read;
}

bool ReadRecoveredText(const QString& text, const QString& path, const ImportStyle& style, bool takeOver) {
    App* app = App::instance();
    if (!app)
        return false;
    DiskIO io;
    io.LoadText(text);
    const std::optional<double> version = frameVersion([&io]() -> std::optional<QString> {
        QString value = io.Get(true);
        return io.PastEnd() ? std::nullopt : std::optional<QString>(value);
    });
    if (version != kFormat) {
        Debug::Warning(QStringLiteral("File.ReadRecoveredText: the text is no data file of this version"), 3);
        return false;
    }
    return readLoaded(*app, io, path, *version, style, takeOver, Source::Recovered);
}

RefusalsToldOnce::RefusalsToldOnce() {
    gHeldRefusals.emplace();
}

RefusalsToldOnce::~RefusalsToldOnce() {
    const HeldRefusals held = std::move(*gHeldRefusals);
    gHeldRefusals.reset();
    if (!held.refusals.empty())
        ask(RefusedRecords::Message(held.refusals, held.fileName, true), false);
}

}  // namespace File

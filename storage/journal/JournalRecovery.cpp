#include "storage/journal/JournalRecovery.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/utils/UtilsFiles.h"
#include "model/RecordsCloud.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include "platform/files/FolderItem.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileClosing.h"
#include "storage/datafile/FileDialogRules.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/journal/RecoveryJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <optional>

namespace JournalRecovery {

namespace {

using JournalFormat::Frame;
using JournalFormat::SessionEntry;

Date momentAt(qint64 ms) {
    const qint64 secs = ms / 1000;
    return Date::fromUnixSeconds(double(secs), Clock::localOffsetAt(secs) / 3600.0);
}

// A copy of the journal as it is, in the backups (else beside the data
// file), so that nothing it holds is lost when it is not applied whole.
QString keepCopy(const QString& journalPath, const QString& dataPath, const QString& why) {
    App* app = App::instance();
    FolderItem folder = app && app->Prefs ? app->Prefs->GetBackupPath() : FolderItem();
    if (folder.isNil() || !folder.isFolder())
        folder = FolderItem(dataPath).parent();
    const QString stem = FileDialogRules::CopyName(FolderItem(dataPath)) + QStringLiteral(" (") + why +
                         QStringLiteral(" AutoBackup) ") + FileKeeper::BackupStamp(Date::now());
    // A journal kept in the same minute by an earlier start keeps its name:
    // this one goes beside it, numbered, unless it is that very journal.
    QFile source(journalPath);
    const QByteArray wanted = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    QString target = folder.child(stem + QStringLiteral(".journal")).nativePath();
    for (int n = 2; QFileInfo(target).exists(); ++n) {
        QFile existing(target);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == wanted)
            break;
        target = folder.child(stem + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".journal")).nativePath();
    }
    QString error;
    if (!SafeFileWriter::Copy(journalPath, target, &error)) {
        Debug::Warning(QStringLiteral("The recovery journal could not be kept as ") + target + QStringLiteral(": ") +
                           error,
                       3);
        return QString();
    }
    return target;
}

// The one rule for records of a journal that fail their check while whole
// records follow: each is left out alone, the others are applied, the
// journal is kept as it was written, and the user is told.
void refuseDamaged(Outcome& outcome, int refused, const QString& journalPath, const QString& dataPath) {
    outcome.refused = refused;
    if (refused <= 0)
        return;
    Debug::Warning(QString::number(refused) + QStringLiteral(" records of the recovery journal failed their check "
                                                             "and were left out: ") +
                       journalPath,
                   3);
    outcome.keptAs = keepCopy(journalPath, dataPath, QStringLiteral("Damaged Journal"));
}

// The base a journal's changes apply to: the data file just read, as the
// save would write it, with each session's block on its own.
struct Base {
    Frame frame;
    std::vector<SessionEntry> sessions;
};

std::optional<Base> baseOfStores() {
    DiskIO io;
    DiskIO::SessionsApart apart;
    apart.keepSessions = true;
    io.SetSessionsApart(&apart);
    if (!File::BuildDocument(io))
        return std::nullopt;
    Base base;
    const QString& text = io.Text();
    qsizetype from = 0;
    for (const auto& place : apart.places) {
        base.frame.pieces.append(text.mid(from, place.at - from));
        base.frame.projectUIDs.append(place.projectUID);
        from = place.end;
    }
    base.frame.pieces.append(text.mid(from));
    base.sessions.reserve(apart.blocks.size());
    for (const auto& block : apart.blocks)
        base.sessions.push_back({block.uid, block.projectUID, text.mid(block.at, block.end - block.at)});
    return base;
}

// The journal's changes folded: the last frame, each session's last state
// (none: deleted) in the order first met, the last timers.
struct Folded {
    std::optional<Frame> frame;
    QHash<QString, std::optional<SessionEntry>> sessions;
    QStringList order;
    std::optional<std::vector<JournalFormat::TimerEntry>> timers;
};

Folded fold(const JournalFormat::Contents& contents) {
    Folded f;
    for (const auto& batch : contents.batches) {
        if (batch.frame)
            f.frame = batch.frame;
        for (const SessionEntry& e : batch.sessions) {
            if (!f.sessions.contains(e.uid))
                f.order.append(e.uid);
            f.sessions.insert(e.uid, e);
        }
        for (const QString& uid : batch.deleted) {
            if (!f.sessions.contains(uid))
                f.order.append(uid);
            f.sessions.insert(uid, std::nullopt);
        }
        if (batch.timers)
            f.timers = batch.timers;
    }
    return f;
}

// The timers whose sessions are held.
std::vector<JournalFormat::TimerEntry> heldTimers(const std::optional<std::vector<JournalFormat::TimerEntry>>& timers) {
    std::vector<JournalFormat::TimerEntry> held;
    App* app = App::instance();
    if (!timers || !app || !app->SessionKeeper)
        return held;
    for (const auto& t : *timers) {
        if (app->SessionKeeper->GetSession(t.uid))
            held.push_back(t);
    }
    return held;
}

}  // namespace

QString Assemble(const Frame& frame, const QHash<QString, QStringList>& sessionsByProject) {
    qsizetype size = 0;
    for (const QString& piece : frame.pieces)
        size += piece.size();
    for (const QStringList& blocks : sessionsByProject)
        for (const QString& block : blocks)
            size += block.size();
    QString text;
    text.reserve(size + frame.projectUIDs.size() * 8);
    for (qsizetype i = 0; i < frame.pieces.size(); ++i) {
        text += frame.pieces[i];
        if (i >= frame.projectUIDs.size())
            break;
        const QStringList blocks = sessionsByProject.value(frame.projectUIDs[i]);
        text += QString::number(blocks.size());
        text += u'\n';
        for (const QString& block : blocks)
            text += block;
    }
    return text;
}

Outcome Recover(const QString& dataPath, const ImportStyle& style, bool takeOver) {
    Outcome outcome;
    const QString journalPath = RecoveryJournal::PathFor(dataPath);
    // The data file moved away after a kill and a link left in its place:
    // the path leads to the moved file, and the killed run's journal is
    // still beside the link. It goes where the path leads now, and is judged
    // there as any other (applied when the file is the one it began on).
    if (const QString asNamed = RecoveryJournal::PathAsNamed(dataPath);
        asNamed != journalPath && !QFileInfo::exists(journalPath) && QFileInfo(asNamed).isFile() &&
        !QFile::rename(asNamed, journalPath))
        Debug::Warning(QStringLiteral("The recovery journal left beside a link could not be moved to ") + journalPath,
                       3);
    QFile file(journalPath);
    if (!file.exists())
        return outcome;
    // The journal is always a plain file: a folder, a named pipe or a device
    // found in its place (also behind a link) is none that a run wrote, and
    // opening a pipe would wait for a writer that never comes, reading a
    // device would never end.
    if (!QFileInfo(journalPath).isFile()) {
        Debug::Warning(QStringLiteral("The recovery journal's place holds something that is not a file: ") +
                           journalPath,
                       3);
        return outcome;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Debug::Warning(QStringLiteral("The recovery journal could not be opened: ") + journalPath, 3);
        outcome.kind = Kind::Unreadable;
        return outcome;
    }
    const JournalFormat::Contents contents = JournalFormat::Read(file.readAll());
    file.close();
    outcome.lastMomentMs = contents.lastMomentMs;
    outcome.wholeLength = contents.wholeLength;
    if (!contents.headerRead) {
        outcome.kind = Kind::Unreadable;
        outcome.keptAs = keepCopy(journalPath, dataPath, QStringLiteral("Unread Journal"));
        Debug::Warning(QStringLiteral("The recovery journal holds no header it can read: ") + journalPath, 3);
        return outcome;
    }
    const Folded folded = fold(contents);
    if (JournalFormat::FileIdentity::Of(dataPath) != contents.header.base) {
        if (contents.savingSeen) {
            // Killed after its save wrote the file: the file holds every
            // change, only the timers are kept nowhere else.
            outcome.timers = heldTimers(folded.timers);
            outcome.kind = outcome.timers.empty() ? Kind::Nothing : Kind::Saved;
        } else if (std::any_of(contents.batches.cbegin(), contents.batches.cend(), [](const auto& batch) {
                       // A batch of nothing only ends a save that failed.
                       return batch.frame || !batch.sessions.empty() || !batch.deleted.isEmpty() || batch.timers;
                   })) {
            outcome.kind = Kind::ChangedElsewhere;
            outcome.keptAs = keepCopy(journalPath, dataPath, QStringLiteral("Changed Elsewhere Journal"));
            Debug::Warning(QStringLiteral("The data file changed on disk after its recovery journal began; the "
                                          "journal was not applied: ") +
                               journalPath,
                           3);
        }
        return outcome;
    }
    refuseDamaged(outcome, contents.refused, journalPath, dataPath);
    if (folded.sessions.isEmpty() && !folded.frame) {
        outcome.timers = heldTimers(folded.timers);
        if (!outcome.timers.empty())
            outcome.kind = Kind::TimersOnly;
        return outcome;
    }

    const std::optional<Base> base = baseOfStores();
    if (!base) {
        outcome.kind = Kind::Failed;
        if (outcome.keptAs.isEmpty())
            outcome.keptAs = keepCopy(journalPath, dataPath, QStringLiteral("Unapplied Journal"));
        return outcome;
    }
    const Frame& frame = folded.frame ? *folded.frame : base->frame;
    // The journal holds a frame only when something besides the sessions
    // changed after the last save.
    outcome.otherRecordsChanged = folded.frame.has_value();

    // Sessions stay where the file had them unless they moved; sessions
    // new since, and those moved, join their project's end in the order
    // they were first changed. The blocks the reader refused and kept go
    // with them (to the project the journal last says), and count as no
    // change of the user's.
    QHash<QString, QStringList> byProject;
    QSet<QString> placed;
    QSet<QString> inBase;
    for (const SessionEntry& b : base->sessions) {
        inBase.insert(b.uid);
        const auto it = folded.sessions.constFind(b.uid);
        if (it == folded.sessions.cend()) {
            byProject[b.projectUID].append(b.text);
            continue;
        }
        const bool kept = DiskIO::SessionsApart::IsKeptKey(b.uid);
        if (!it.value()) {
            outcome.sessionsDeleted += kept ? 0 : 1;
            placed.insert(b.uid);
            continue;
        }
        outcome.sessionsChanged += kept ? 0 : 1;
        if (it.value()->projectUID == b.projectUID) {
            byProject[b.projectUID].append(it.value()->text);
            placed.insert(b.uid);
        }
    }
    for (const QString& uid : folded.order) {
        const std::optional<SessionEntry>& e = folded.sessions.value(uid);
        if (!e || placed.contains(uid))
            continue;
        byProject[e->projectUID].append(e->text);
        if (!inBase.contains(uid) && !DiskIO::SessionsApart::IsKeptKey(uid))
            ++outcome.sessionsAdded;
    }
    const QString text = Assemble(frame, byProject);

    // The stores are emptied and the file is read again with the changes;
    // should that read fail, the file is read as it is.
    File::CloseWithoutSaving(false);
    if (!File::ReadRecoveredText(text, dataPath, style, takeOver)) {
        File::CloseWithoutSaving(false);
        outcome.kind = Kind::Failed;
        if (outcome.keptAs.isEmpty())
            outcome.keptAs = keepCopy(journalPath, dataPath, QStringLiteral("Unapplied Journal"));
        if (!File::ReadFile(dataPath, style, takeOver))
            Debug::Warning(QStringLiteral("The data file could not be read again after its journal failed"), 3);
        return outcome;
    }
    outcome.kind = Kind::Recovered;
    outcome.timers = heldTimers(folded.timers);
    return outcome;
}

CloudOutcome RecoverCloud() {
    CloudOutcome outcome;
    const QString path = RecoveryJournal::CloudPath();
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return outcome;
    // As beside a data file: what is no plain file is no journal a run wrote.
    if (!QFileInfo(path).isFile()) {
        Debug::Warning(QStringLiteral("The recovery journal's place holds something that is not a file: ") + path, 3);
        return outcome;
    }
    if (!file.open(QIODevice::ReadOnly))
        return outcome;
    const JournalFormat::Contents contents = JournalFormat::Read(file.readAll());
    file.close();
    outcome.lastMomentMs = contents.lastMomentMs;
    const QString named = QStringLiteral("Bellwick Cloud.bwd");
    if (contents.refused > 0) {
        outcome.refused = contents.refused;
        outcome.keptAs = keepCopy(path, FolderItem(path).parent().child(named).nativePath(),
                                  QStringLiteral("Damaged Journal"));
    }
    if (!contents.headerRead || contents.header.account.isEmpty() || contents.cloudEntries.isEmpty()) {
        if (!contents.headerRead && contents.wholeLength == 0 && file.size() > 0)
            outcome.keptAs = keepCopy(path, FolderItem(path).parent().child(named).nativePath(),
                                      QStringLiteral("Unread Journal"));
        QFile::remove(path);
        return outcome;
    }
    RecordsCloud* cloud = RecordsCloud::OfApp(App::instance());
    if (!cloud || !cloud->KeepPendingEntries(contents.header.account, contents.cloudEntries)) {
        Debug::Warning(QStringLiteral("The changes the cloud journal kept could not be handed to the sign-in"), 3);
        outcome.failed = true;
        return outcome;
    }
    for (const QString& entries : contents.cloudEntries)
        outcome.changes += int(QJsonDocument::fromJson(entries.toUtf8()).array().size());
    QFile::remove(path);
    return outcome;
}

bool TakeUpTimer(const JournalFormat::TimerEntry& timer, TimerChoice choice, qint64 endMs) {
    App* app = App::instance();
    const auto session = app && app->SessionKeeper ? app->SessionKeeper->GetSession(timer.uid) : nullptr;
    if (!session)
        return false;
    const std::optional<Date> started =
        timer.startedMs ? std::optional<Date>(momentAt(*timer.startedMs)) : std::nullopt;
    std::optional<Date> stopAt;
    if (choice == TimerChoice::StopAtEnd)
        stopAt = momentAt(std::max(endMs, timer.startedMs.value_or(endMs)));
    else if (choice == TimerChoice::Discard)
        stopAt = started ? *started : momentAt(endMs);
    session->RestoreTimer(timer.storedSeconds, started, timer.paused, stopAt);
    return true;
}

}  // namespace JournalRecovery

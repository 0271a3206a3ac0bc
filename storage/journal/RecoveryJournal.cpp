#include "storage/journal/RecoveryJournal.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/SyncableData.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/utils/UtilsFiles.h"
#include "model/RecordsCloud.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Clock.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/journal/JournalWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

qint64 nowMs() {
    return Clock::nowMSecs();
}

bool cloudSyncOn() {
    App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefSyncCloud;
}

// A session the data file would write.
bool written(const std::shared_ptr<Session>& s) {
    if (!s || s->Deleted() || s->Invisible() || !s->Employee())
        return false;
    const auto project = s->myProject();
    return project && !project->Deleted();
}

}  // namespace

RecoveryJournal::RecoveryJournal() {
    mBatchTimer.setSingleShot(true);
    mBatchTimer.setInterval(kBatchDelayMs);
    connect(&mBatchTimer, &QTimer::timeout, this, &RecoveryJournal::writeBatch);
    mHeartbeatTimer.setInterval(kHeartbeatMs);
    connect(&mHeartbeatTimer, &QTimer::timeout, this, &RecoveryJournal::heartbeat);
    mFrameTimer.setInterval(kFrameCheckMs);
    connect(&mFrameTimer, &QTimer::timeout, this, [this] {
        mFrameDirty = true;
        schedule();
    });
}

RecoveryJournal::~RecoveryJournal() = default;

namespace {

// The journal's name for the data file `data`, in the folder `data` names.
QString journalBeside(const QFileInfo& data) {
    const QString name = QLatin1Char('.') + data.fileName() + QStringLiteral(".journal");
    if (QFile::encodeName(name).size() <= SafeFileWriter::kLongestName - SafeFileWriter::kTemporaryRoom)
        return data.dir().filePath(name);
    // A data file's name may be as long as a name can be: the journal's is
    // then cut, and tagged with the whole name so that two long names that
    // begin alike keep journals of their own.
    const QByteArray tag =
        QCryptographicHash::hash(data.fileName().toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    const int room = SafeFileWriter::kLongestName - SafeFileWriter::kTemporaryRoom - 1 - 11 - 8;
    return data.dir().filePath(QLatin1Char('.') + SafeFileWriter::NameWithin(data.fileName(), room) +
                               QStringLiteral(" (") + QString::fromLatin1(tag) + QStringLiteral(").journal"));
}

}  // namespace

QString RecoveryJournal::PathFor(const QString& dataPath) {
    // One data file has one journal, by whatever path it is opened: a link
    // to the file or to a folder above it leads to where the file really is,
    // so a run killed on one path is brought back by a start on the other.
    QFileInfo data(dataPath);
    if (const QString real = data.canonicalFilePath(); !real.isEmpty()) {
        data = QFileInfo(real);
    } else if (const QString folder = data.dir().canonicalPath(); !folder.isEmpty()) {
        data = QFileInfo(QDir(folder), data.fileName());
    }
    return journalBeside(data);
}

QString RecoveryJournal::PathAsNamed(const QString& dataPath) {
    return journalBeside(QFileInfo(QFileInfo(dataPath).absoluteFilePath()));
}

JournalWriter& RecoveryJournal::writer() {
    // The thread is made when a journal first opens: most stores' lives
    // (a merge's scratch stores, a test's) never need one.
    if (!mWriter)
        mWriter = std::make_unique<JournalWriter>();
    return *mWriter;
}

QString RecoveryJournal::Path() const {
    return mOpen && mWriter ? mWriter->Path() : QString();
}

qint64 RecoveryJournal::Size() const {
    return mOpen && mWriter ? mWriter->Size() : 0;
}

void RecoveryJournal::Synced(const QString& dataPath) {
    if (cloudSyncOn() || dataPath.isEmpty()) {
        // The journal of the sync controller's queue goes on.
        if (!mCloud)
            Close(false);
        return;
    }
    const QString path = PathFor(dataPath);
    if (mOpen && mWriter->Path() != path) {
        // Until the preferences are written they name the file of the first
        // journal left: a kill then opens that file again, and only its
        // journal holds what it lacks. A journal of any later place goes.
        // (The same file reached by another path, as after it was moved
        // behind a link, keeps one journal: the one at its real place.)
        const bool sameFile = !mDataPath.isEmpty() && QFileInfo(mDataPath).canonicalFilePath() ==
                                                          QFileInfo(dataPath).canonicalFilePath();
        const bool prefsNameIt = mLeftBehind.isEmpty() && !sameFile;
        const QString before = mWriter->Path();
        mWriter->Close(!prefsNameIt);
        if (prefsNameIt)
            mLeftBehind = before;
    }
    if (path == mLeftBehind)
        mLeftBehind.clear();
    mDataPath = dataPath;
    mCloud = false;
    mHeartbeatTimer.setInterval(kHeartbeatMs);
    JournalFormat::Header header;
    header.dataPath = dataPath;
    header.base = JournalFormat::FileIdentity::Of(dataPath);
    header.startedMs = nowMs();
    mOpen = writer().Start(path, JournalFormat::EncodeHeader(header));
    mDirty.clear();
    mFrameDirty = false;
    // What the file holds besides its sessions: a later frame is written
    // only when it differs.
    mLastFrame.reset();
    mLastKept.reset();
    if (std::optional<Built> built = buildFrame()) {
        mLastFrame = std::move(built->frame);
        mLastKept.emplace();
        for (const auto& kept : built->kept)
            mLastKept->insert(kept.uid, kept.projectUID);
    }
    mLastTimers = std::vector<JournalFormat::TimerEntry>();
    if (!mOpen) {
        mBatchTimer.stop();
        mHeartbeatTimer.stop();
        mFrameTimer.stop();
        return;
    }
    mFrameTimer.start();
    // The data file keeps no timer: a running one is kept here from the
    // first moment.
    if (std::vector<JournalFormat::TimerEntry> timers = TimersNow(); !timers.empty()) {
        JournalFormat::Batch batch;
        batch.momentMs = header.startedMs;
        batch.timers = timers;
        mWriter->Append(JournalFormat::EncodeBatch(batch));
        mLastTimers = std::move(timers);
        mHeartbeatTimer.start();
    }
}

QString RecoveryJournal::CloudPath() {
    const FolderItem support = Utils::GetApplicationSupportFolder();
    return support.isNil() ? QString() : support.child(QStringLiteral(".Bellwick Cloud.journal")).nativePath();
}

void RecoveryJournal::StartCloud(const QString& account) {
    if (mOpen)
        Close(false);
    const QString path = CloudPath();
    if (path.isEmpty() || account.isEmpty())
        return;
    JournalFormat::Header header;
    header.account = account;
    header.startedMs = nowMs();
    mOpen = writer().Start(path, JournalFormat::EncodeHeader(header));
    mCloud = mOpen;
    mAccount = account;
    mHeard.clear();
    mCloudWaiting = false;
    mHeartbeatTimer.setInterval(kCloudCheckMs);
}

void RecoveryJournal::Adopt(const QString& dataPath, qint64 length) {
    mOpen = !cloudSyncOn() && writer().Adopt(PathFor(dataPath), length);
    mDirty.clear();
    mLastFrame.reset();
    mLastKept.reset();
    mLastTimers.reset();
    if (!mOpen)
        return;
    mFrameTimer.start();
    mFrameDirty = true;
    schedule();
}

void RecoveryJournal::Saving() {
    if (mOpen && !mCloud)
        mWriter->AppendAndWait(JournalFormat::EncodeSaving(nowMs()));
}

void RecoveryJournal::SaveFailed() {
    // A batch that holds nothing ends what the note of the save began.
    if (mOpen && !mCloud) {
        JournalFormat::Batch nothing;
        nothing.momentMs = nowMs();
        mWriter->AppendAndWait(JournalFormat::EncodeBatch(nothing));
    }
}

void RecoveryJournal::Noted(const QVariant& value) {
    if (!mOpen || !value.canConvert<SyncableDataPtr>())
        return;
    const SyncableDataPtr item = value.value<SyncableDataPtr>();
    if (!item)
        return;
    if (mCloud) {
        mHeard.push_back(item);
        schedule();
        return;
    }
    switch (item->SyncKind()) {
    case SyncableKind::Session:
        NoteSession(std::dynamic_pointer_cast<Session>(item));
        return;
    case SyncableKind::Employee:
        // The data file keeps a team member with each of their sessions,
        // which carry the member's name and initials: a member renamed is
        // written again with every session of theirs.
        if (App* app = App::instance(); app && app->SessionKeeper) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s && s->Employee() && static_cast<SyncableData*>(s->Employee().get()) == item.get())
                    NoteSession(s);
        }
        mFrameDirty = true;
        schedule();
        return;
    case SyncableKind::Project:
    case SyncableKind::Category:
    case SyncableKind::Client:
        mFrameDirty = true;
        schedule();
        return;
    case SyncableKind::Preferences:
    case SyncableKind::ProjectAvailableCategory:
    case SyncableKind::Other:
        // Kept in the preferences file or the cloud only.
        return;
    }
}

void RecoveryJournal::NoteFileChanged() {
    if (!mOpen)
        return;
    mFrameDirty = true;
    schedule();
}

void RecoveryJournal::NoteSession(const std::shared_ptr<Session>& session) {
    if (!mOpen || !session)
        return;
    mDirty.insert(session->GetUID(), session);
    schedule();
}

void RecoveryJournal::schedule() {
    if (mOpen && !mBatchTimer.isActive())
        mBatchTimer.start();
}

std::vector<JournalFormat::TimerEntry> RecoveryJournal::TimersNow() {
    std::vector<JournalFormat::TimerEntry> timers;
    App* app = App::instance();
    if (!app || !app->SessionKeeper)
        return timers;
    for (const auto& s : app->SessionKeeper->GetTimingAndPausedSessions()) {
        if (!written(s))
            continue;
        JournalFormat::TimerEntry t;
        t.uid = s->GetUID();
        t.paused = s->IsPaused();
        t.storedSeconds = s->DurationNotIncludingRunningTimer();
        if (s->IsTiming() && s->ActiveTimerStartTime)
            t.startedMs = qint64(s->ActiveTimerStartTime->UnixSeconds() * 1000.0);
        timers.push_back(std::move(t));
    }
    std::sort(timers.begin(), timers.end(), [](const auto& a, const auto& b) { return a.uid < b.uid; });
    return timers;
}

std::optional<RecoveryJournal::Built> RecoveryJournal::buildFrame() {
    DiskIO io;
    DiskIO::SessionsApart apart;
    io.SetSessionsApart(&apart);
    if (!File::BuildDocument(io))
        return std::nullopt;
    Built built;
    JournalFormat::Frame& frame = built.frame;
    const QString& text = io.Text();
    qsizetype from = 0;
    for (const auto& place : apart.places) {
        frame.pieces.append(text.mid(from, place.at - from));
        frame.projectUIDs.append(place.projectUID);
        from = place.end;
    }
    frame.pieces.append(text.mid(from));
    built.kept.reserve(apart.kept.size());
    for (auto& kept : apart.kept)
        built.kept.push_back({std::move(kept.key), std::move(kept.projectUID), std::move(kept.text)});
    return built;
}

void RecoveryJournal::noteFrame(JournalFormat::Batch& batch, std::optional<Built> built) {
    if (!built)
        return;
    if (built->frame != mLastFrame) {
        batch.frame = built->frame;
        mLastFrame = std::move(built->frame);
    }
    // Kept blocks are no sessions: nothing tells of them but the frame
    // they come with. The recovery finds them in the file it was read from
    // and puts them where the journal last says.
    QHash<QString, QString> now;
    now.reserve(qsizetype(built->kept.size()));
    for (auto& kept : built->kept) {
        now.insert(kept.uid, kept.projectUID);
        if (!mLastKept || mLastKept->value(kept.uid) != kept.projectUID)
            batch.sessions.push_back(std::move(kept));
    }
    if (mLastKept) {
        for (auto it = mLastKept->cbegin(); it != mLastKept->cend(); ++it)
            if (!now.contains(it.key()))
                batch.deleted.append(it.key());
    }
    mLastKept = std::move(now);
}

void RecoveryJournal::writeBatch() {
    App* app = App::instance();
    if (!mOpen || !app || !app->SessionKeeper || !File::FileLoaded)
        return;
    // A device sync document applied in slices is kept whole or not at all,
    // as a save keeps it: the batch waits for its end.
    if (app->DeviceSyncApplying.load() > 0) {
        mBatchTimer.start();
        return;
    }
    QElapsedTimer took;
    took.start();
    // Every change made before this moment is heard first, so that a batch
    // holds whole commands: a merge's sessions with the merged project gone.
    if (app->ChangeKeeper && app->ChangeKeeper->GetBroadcaster())
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    if (mCloud) {
        writeCloudBatch();
        mLastBatchNs = took.nsecsElapsed();
        return;
    }
    JournalFormat::Batch batch;
    batch.momentMs = nowMs();
    QStringList gone;
    for (auto it = mDirty.cbegin(); it != mDirty.cend(); ++it) {
        // A session given another UID since it was noted: the old one goes.
        const auto noted = it.value().lock();
        if (noted && noted->GetUID() != it.key() && !mDirty.contains(noted->GetUID())) {
            gone.append(it.key());
            if (written(noted) && app->SessionKeeper->GetSession(noted->GetUID()) == noted) {
                DiskIO io;
                if (noted->Write(io))
                    batch.sessions.push_back({noted->GetUID(), noted->myProject()->UID(), io.Text()});
            }
            continue;
        }
        const auto held = app->SessionKeeper->GetSession(it.key());
        if (!written(held)) {
            gone.append(it.key());
            continue;
        }
        DiskIO io;
        if (held->Write(io))
            batch.sessions.push_back({it.key(), held->myProject()->UID(), io.Text()});
    }
    mDirty.clear();
    batch.deleted = gone;
    // A session that went is in the deleted-items registry now.
    if (!gone.isEmpty())
        mFrameDirty = true;
    if (mFrameDirty) {
        mFrameDirty = false;
        noteFrame(batch, buildFrame());
    }
    std::vector<JournalFormat::TimerEntry> timers = TimersNow();
    if (!mLastTimers || timers != *mLastTimers) {
        batch.timers = timers;
        mLastTimers = timers;
    }
    if (timers.empty())
        mHeartbeatTimer.stop();
    else if (!mHeartbeatTimer.isActive())
        mHeartbeatTimer.start();
    if (batch.frame || !batch.sessions.empty() || !batch.deleted.isEmpty() || batch.timers)
        mWriter->Append(JournalFormat::EncodeBatch(batch));
    mLastBatchNs = took.nsecsElapsed();
}

void RecoveryJournal::writeCloudBatch() {
    App* app = App::instance();
    RecordsCloud* cloud = RecordsCloud::OfApp(app);
    std::vector<SyncableDataPtr> heard;
    for (const auto& weak : mHeard)
        if (auto record = weak.lock())
            heard.push_back(std::move(record));
    mHeard.clear();
    if (!cloud)
        return;
    // Heard while nothing waits: written to the database already, as is
    // whatever an earlier batch kept.
    if (cloud->OutboundQueueEmpty()) {
        if (mCloudWaiting) {
            // A long journal starts again rather than growing on.
            constexpr qint64 kLongJournal = 1 << 20;
            if (mWriter->Size() > kLongJournal)
                StartCloud(mAccount);
            else
                mWriter->Append(JournalFormat::EncodeCloudWritten(nowMs()));
        }
        mCloudWaiting = false;
        mHeartbeatTimer.stop();
        return;
    }
    if (!heard.empty())
        mWriter->Append(JournalFormat::EncodeCloudEntries(nowMs(), cloud->PendingEntriesOf(heard)));
    mCloudWaiting = true;
    if (!mHeartbeatTimer.isActive())
        mHeartbeatTimer.start();
}

void RecoveryJournal::heartbeat() {
    if (!mOpen)
        return;
    if (mCloud) {
        writeBatch();
        return;
    }
    mWriter->Append(JournalFormat::EncodeHeartbeat(nowMs()));
}

bool RecoveryJournal::WriteNow() {
    if (!mOpen)
        return false;
    mBatchTimer.stop();
    writeBatch();
    return mWriter->Flush();
}

void RecoveryJournal::PreferencesNameTheFile() {
    if (mLeftBehind.isEmpty() || !mOpen || mCloud)
        return;
    ::unlink(QFile::encodeName(mLeftBehind).constData());
    mLeftBehind.clear();
}

void RecoveryJournal::Close(bool keep) {
    if (!mOpen)
        return;
    if (keep)
        WriteNow();
    mBatchTimer.stop();
    mHeartbeatTimer.stop();
    mFrameTimer.stop();
    mWriter->Close(!keep);
    mOpen = false;
    mCloud = false;
    mHeard.clear();
    mCloudWaiting = false;
    mDirty.clear();
    mLastFrame.reset();
    mLastKept.reset();
    mLastTimers.reset();
}

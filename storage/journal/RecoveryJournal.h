#pragma once

#include "storage/journal/JournalFormat.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class JournalWriter;
class Session;
class SyncableData;

// Keeps every change of the working data file on disk within a few seconds,
// so that a run ended by a crash, a kill or a power cut loses only its last
// moments: a journal beside the data file, named "." + the file's name +
// ".journal", holds each session changed since the last save as the data
// file writes it, the rest of the file (projects, categories, clients, team
// members, the file's settings) as one piece whenever that changed, and the
// running and paused timers. A save of the data file starts the journal
// again; a clean close removes it. The next open of the file after an
// unclean end reads it back (JournalRecovery).
//
// The change keeper's notices (through the auto-save keeper) say what
// changed; a batch of what changed in a quarter of a second is written a
// moment later by the journal's own thread, so the window never waits for
// the disk. While a timer runs a sign of life is written every few seconds,
// so that the moment the run ended is known. With cloud sync on no data file
// is written: the journal then keeps, in the program's own folder, the
// changes heard while the sync controller's outbound queue holds records
// (during a sync), as the controller keeps a quit's unwritten records, until
// the queue is in the local sync database; the next start hands them to the
// sign-in (JournalRecovery::RecoverCloud). Main thread only.
class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    // A change waits this long for others to join its batch.
    static constexpr int kBatchDelayMs = 250;
    // What the journal promises: a change is on disk this long after it was
    // made (the batch delay, the disk's flush and room for a busy machine).
    static constexpr int kPromiseMs = 2000;
    // The sign of life while a timer runs.
    static constexpr int kHeartbeatMs = 5000;
    // The rest of the file is compared with what was written this often,
    // for changes no notice tells of (the file's settings, paired devices).
    static constexpr int kFrameCheckMs = 30000;

    RecoveryJournal();
    ~RecoveryJournal() override;

    // The journal of the data file at dataPath.
    static QString PathFor(const QString& dataPath);
    // Where the journal of dataPath was while that path named the file
    // itself, links not followed: a file moved after a kill, a link left in
    // its place, left its journal there.
    static QString PathAsNamed(const QString& dataPath);

    // The data file at dataPath holds everything in memory now (it was just
    // read or saved): its journal starts again, empty but for the running
    // timers. A journal this run kept beside another file stays until the
    // preferences name this one (PreferencesNameTheFile): until then a start
    // after a kill opens that other file, and its journal holds what it
    // lacks. Nothing with cloud sync on. Waits for the disk.
    void Synced(const QString& dataPath);
    // The preferences on disk now name the data file of the open journal:
    // a journal left beside the file used before goes.
    void PreferencesNameTheFile();
    // With cloud sync on, signed in as account: the journal of what the
    // outbound queue holds begins, empty (its old one goes).
    void StartCloud(const QString& account);
    // That journal, in the program's own folder.
    static QString CloudPath();
    // How often a journal whose changes wait in the queue looks whether
    // they were written.
    static constexpr int kCloudCheckMs = 1000;

    // Goes on with the journal beside dataPath after its first `length`
    // bytes: what is in memory is that file with that journal's changes
    // (after a start that brought them back and could not save them).
    void Adopt(const QString& dataPath, qint64 length);
    // A save of the working file begins: noted on disk before it writes.
    void Saving();
    // That save wrote nothing: noted on disk, so that a start after a kill
    // never takes the changes kept since for saved in a file that another
    // program wrote meanwhile.
    void SaveFailed();
    // A change keeper notice: the record in the value changed.
    void Noted(const QVariant& value);
    // The session changed (also when no notice tells of it).
    void NoteSession(const std::shared_ptr<Session>& session);
    // The rest of the file changed where no notice tells of it (a device
    // sync pass moved the paired devices' dates): written with the next
    // batch, so that a phone's work and the dates that say what the phones
    // were sent come back together.
    void NoteFileChanged();
    // The data closes. With keep the journal stays for the next start (what
    // waits is written first); else it goes.
    void Close(bool keep);
    // Writes what waits now and waits until it is on disk; false when the
    // journal is closed or its disk failed.
    bool WriteNow();

    bool IsOpen() const { return mOpen; }
    QString Path() const;
    // Bytes of the open journal on disk.
    qint64 Size() const;
    // The main thread's time for the last batch (nanoseconds).
    qint64 LastBatchNs() const { return mLastBatchNs; }

    // Every running and paused timer as the journal keeps it, by UID.
    static std::vector<JournalFormat::TimerEntry> TimersNow();

private:
    void schedule();
    void writeBatch();
    void writeCloudBatch();
    void heartbeat();
    // The data file without its sessions, and the session blocks its
    // reader refused and kept (each under its key, with its project), or
    // none when it can't be built.
    struct Built {
        JournalFormat::Frame frame;
        std::vector<JournalFormat::SessionEntry> kept;
    };
    static std::optional<Built> buildFrame();
    // The frame just built goes into the batch when it changed, and each
    // kept block that joined another project (a merge hands them on) or
    // went with its project.
    void noteFrame(JournalFormat::Batch& batch, std::optional<Built> built);
    JournalWriter& writer();

    std::unique_ptr<JournalWriter> mWriter;
    bool mOpen = false;
    // The journal of the file used before a save at another place, kept
    // until the preferences name the new place.
    QString mLeftBehind;
    // The data file the open journal was started for.
    QString mDataPath;
    // With cloud sync on: the records heard since the last batch, and
    // whether entries written since the last note that all were written
    // may still wait in the queue.
    bool mCloud = false;
    QString mAccount;
    std::vector<std::weak_ptr<SyncableData>> mHeard;
    bool mCloudWaiting = false;
    // Sessions changed since the last batch: the UID each had then, and the
    // session (its UID may change meanwhile).
    QHash<QString, std::weak_ptr<Session>> mDirty;
    bool mFrameDirty = false;
    std::optional<JournalFormat::Frame> mLastFrame;
    // The project of each kept block as the journal last holds it; none
    // when unknown (every kept block is written with the next frame).
    std::optional<QHash<QString, QString>> mLastKept;
    std::optional<std::vector<JournalFormat::TimerEntry>> mLastTimers;
    QTimer mBatchTimer;
    QTimer mHeartbeatTimer;
    QTimer mFrameTimer;
    qint64 mLastBatchNs = 0;
};

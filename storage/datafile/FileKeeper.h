#pragma once

#include "core/bus/BroadcastListener.h"
#include "platform/files/FolderItem.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Date;
class QFileInfo;
class RecoveryJournal;

// Keeps the loaded data file saved and backed up without the user's help:
// every record change marks the data dirty; every 30 minutes a dirty file is
// saved (held back in 30-second steps while the program avoids CPU work),
// with a message after every third failure in a row; each tick then makes
// the backups that are due: a copy of the local sync database with cloud
// sync on, a "Current" copy of the data file every time, and "Daily",
// "Weekly" and "Monthly" copies when switched on and due, each kind pruned
// to the number to keep. It also writes or deletes the crash-recovery copy
// and opens the backup folder in the file manager. Between saves, the
// recovery journal it holds keeps each change on disk within seconds.
//
// Backup copies are named base + " (" + kind + " AutoBackup) " + stamp +
// ".bwd" (CopyBase gives the base), the stamp being the local date and time in the user's locale with
// every character a file name can't hold replaced by "-". Pruning touches
// only names of exactly that form for the same base and kind. Each copy gets
// a new name, so a copy killed on the way leaves a temporary beside a name
// that is never written again: those go after the next backup.
//
// One keeper lives in App.FileKeeper for the whole run. Main thread only.
class FileKeeper : public QObject, public BroadcastListener, public std::enable_shared_from_this<FileKeeper> {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1800000;
    static constexpr int kLowCPURetryMs = 30000;
    static constexpr int kTroubleEvery = 3;

    // Makes the keeper, starts its timer and registers it with the change
    // keeper of the current App (when there is one).
    static std::shared_ptr<FileKeeper> Create();
    FileKeeper();
    ~FileKeeper() override;

    // ---- auto-save ----
    void Event_Action();  // the timer's tick
    void SetDirty() { Dirty = true; }
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;
    void SaveChangesIfNeeded();

    // ---- backups ----
    void DoBackups();
    // One copy of source of that kind, then pruning of the kind. True when
    // the copy was made.
    bool DoBackupThisType(const QString& kind, const FolderItem& source);
    // Deletes the oldest copies of the data file whose base and kind make
    // prefix (base + " (" + kind), keeping BackupNumberToKeep (at least 1).
    // justMade names the copy this run made, when there is one: it is the
    // newest whatever its birth says.
    void RemoveOldBackups(const QString& prefix, const QString& justMade = QString());
    FolderItem DoBackupsGetRecoveryFolder();
    void DoBackupsCrashRecovery();
    void DoBackupsDeleteCrashRecovery();
    void DoBackupsCheckCrashRecovery() {}
    // Removes what killed copies left in the backup folder: the safe
    // writer's temporaries of backup and crash-recovery copies that no
    // running copy is still writing. Other files stay: the folder may be the
    // data file's own. Called after each backup and at start-up.
    void RemoveCopyLeftovers();
    bool hasFileChanged();
    void ShowBackupFolder();

    // The name the data file's copies begin with: its name without the
    // extension, and, when the copies go to a folder that data files of
    // other folders may share (neither the file's own folder nor a folder
    // in it) and the file is not in the application-support folder, a tag
    // of its folder: "Work (3fa1c2d9)". Two files of one name in different folders then keep
    // copies of their own, and pruning one's never deletes the other's.
    static QString CopyBase(const FolderItem& dataFile, const FolderItem& backupFolder);
    // The stamp of a copy made at that moment, in the default locale.
    static QString BackupStamp(const Date& moment);
    // The text with every character a file name can't hold on a desktop
    // system (path separators, ":", wildcards, quotes, control characters)
    // replaced by "-".
    static QString FileNameSafe(QString text);
    // True when name is a copy made by DoBackupThisType for that prefix.
    static bool IsBackupOf(const QString& name, const QString& prefix);

    // What pruning reads of a copy: when it came to be (its birth, or its
    // last modification where the file system keeps no birth) and when it
    // was last written.
    struct CopyTimes {
        QDateTime born;
        QDateTime modified;
    };
    static CopyTimes TimesOf(const QFileInfo& file);
    // True when copy a was made before copy b: the earlier birth, and for
    // copies born within one tick of the file system's clock the earlier
    // modification. Copies alike in both are in no order.
    static bool MadeBefore(const CopyTimes& a, const CopyTimes& b);
    // The same, where the copy born at `latest` was made last: a copy born
    // after it was made while the computer's clock ran ahead, before the
    // clock was set right, so it is older than every copy born by then.
    static bool MadeBefore(const CopyTimes& a, const CopyTimes& b, const QDateTime& latest);

    bool Dirty = false;
    int64_t SaveAttempts = 0;

    QTimer& Timer() { return mTimer; }
    // The journal of the changes since the last save; every change notice
    // reaches it. Never null.
    RecoveryJournal* Journal() const { return mJournal.get(); }

    // How a later call is asked for: (delay in ms, call). The default is a
    // single-shot timer on the main thread; tests record and fire them.
    using Scheduler = std::function<void(int ms, std::function<void()> call)>;
    void SetSchedulerForTests(Scheduler scheduler) { mScheduler = std::move(scheduler); }

private:
    QTimer mTimer;
    Scheduler mScheduler;
    // The trouble message is on screen.
    bool mTroubleShowing = false;
    std::unique_ptr<RecoveryJournal> mJournal;
};

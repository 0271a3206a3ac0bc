#pragma once

#include "core/changes/SyncableData.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class BroadcastListener;
class Broadcaster;
class ChangeSnapshotSource;

// The one entry point for record changes that concern the data file and the
// cloud. A changed record is handed to AddChangedItem, which drops what must
// not travel and posts the record on the keeper's own bus under its UID. The
// bus's listeners (the auto-save keeper and the cloud sync controller) get
// the record itself, on the main thread, as
// QVariant::fromValue(SyncableDataPtr); a burst of changes of one record
// reaches each of them once.
//
// After a cloud sign-in the keeper announces every record as changed (the bulk
// announcement): PreloadBroadcastAllData takes a snapshot of the stores on the
// main thread, and BroadcastPreloaded, on a worker thread, announces it in
// throttled steps. The records are read only on the main thread: the worker
// hands each step to it. When the data file closes part-way, the records
// not yet announced stay in the snapshot, the warning "ChangeKeeper.BroadcastPreloaded" says how many, and
// the preference DontSaveUserLoggedIn stays set so that the saved
// preferences keep cloud sync off until a full announcement. The
// announcement belongs to the account signed in when it was taken: a
// sign-out or a close ends it for good (EndBroadcastPreloaded), and a new
// snapshot ends the one before it.
//
// Held in App.ChangeKeeper as a std::shared_ptr (the bulk announcement's
// steps hold it weakly). AddChangedItem reads the record, so it works on the
// main thread only: a call from a worker is handed to the main thread by a
// queued invocation and takes effect there later.
class ChangeKeeper : public std::enable_shared_from_this<ChangeKeeper> {
public:
    // Throttles of the bulk announcement; tests shorten them.
    struct Pauses {
        int betweenKindsMs = 1000;
        int sessionRestMs = 9000;
        int sessionsPerRest = 2000;  // rest after every sessionsPerRest + 1 sessions
    };

    ChangeKeeper();
    ~ChangeKeeper();
    ChangeKeeper(const ChangeKeeper&) = delete;
    ChangeKeeper& operator=(const ChangeKeeper&) = delete;

    // The key a record's change waits under on the keeper's bus: its kind and
    // its UID, as records of two kinds may share a UID (a phone numbers each
    // kind on its own), and one's change must not take the place of the
    // other's while it waits.
    static QString WaitingKey(SyncableKind kind, const QString& uid);
    // Announces a change of item unless it must not travel: a null item, no
    // data file loaded (unless evenWithoutFile), updateForCloud False, an
    // invisible session, the placeholders "No Project" and "No Category"
    // (any letter case). An empty UID is logged as "ChangeKeeper.AddChangedItem
    // nil UID". With now, on the main thread both listeners have handled it on
    // return; otherwise it waits under WaitingKey. The sender is not called.
    // Errors (also a listener's during an immediate delivery) are logged as
    // "ChangeKeeper.AddChangedItem" and go no further.
    void AddChangedItem(const SyncableDataPtr& item, bool updateForCloud, const BroadcastListener* sender,
                        bool evenWithoutFile, bool now);

    // Registers a listener (once). Errors are logged.
    void BroadcastToMe(const std::shared_ptr<BroadcastListener>& listener);
    // Removes a listener.
    void DeregisterBroadcasting(const BroadcastListener* listener);
    // Drops every change still waiting; listeners and the snapshot stay.
    void EraseAll();

    // Main thread: replaces the snapshot's categories, projects, sessions and
    // clients with the stores' (project-category pairs stay).
    void PreloadBroadcastAllData(ChangeSnapshotSource& stores);
    // Main thread: appends the project-category pairs of the sessions of other
    // team members. Errors are logged; pairs appended so far stay.
    void PreloadBroadcastAllData_AvailableCategories(ChangeSnapshotSource& stores);

    // Announces the snapshot: clients, categories, a pause, projects and
    // project-category pairs, a pause, sessions with a rest after every 2001;
    // then, on the main thread, empties the snapshot and, when
    // DontSaveUserLoggedIn is set, clears it and writes the preferences. On a
    // worker thread pauses sleep, and a stop asked of the registered threads
    // (ThreadKeeper::ShouldAbort) ends the work at the next step or pause; on
    // the main thread pauses yield. Errors are logged at level 5 and leave the
    // snapshot and the preference as they are. The worker's copy of the
    // records is always let go on the main thread.
    void BroadcastPreloaded();

    // Main thread: ends the running bulk announcement for good (its worker
    // stops at its next step or pause and leaves the preference as it is)
    // and hands back, in the order they were due, the records it had not
    // announced yet, without those that never travel. The snapshot empties.
    QList<SyncableDataPtr> EndBroadcastPreloaded();

    // Starts a low-priority worker thread that runs BroadcastPreloaded once.
    // The thread is registered with ThreadKeeper, so a quit asks it to stop
    // and waits for it; it deletes itself when done, which clears the pointer
    // returned. Main thread.
    QPointer<QThread> StartBroadcastPreloaded();

    // The keeper's bus (for tests and diagnostics).
    const std::shared_ptr<Broadcaster>& GetBroadcaster() const { return mBroadcaster; }

    void SetPauses(const Pauses& pauses);

    // Sizes of the snapshot: clients, categories, projects, pairs, sessions.
    QList<int> SnapshotSizes() const;

private:
    struct Snapshot {
        QList<SyncableDataPtr> categories;
        QList<SyncableDataPtr> clients;
        QList<SyncableDataPtr> projectAvailableCategories;
        QList<SyncableDataPtr> projects;
        QList<SyncableDataPtr> sessions;
    };

    // Runs fn on the main thread and waits for it (at once when already there).
    void onMainThread(const std::function<void(ChangeKeeper&)>& fn);
    // Announces the items on the main thread and notes them announced; the
    // number that could not be announced because no data file was loaded
    // any more. Throws Ended once run is over.
    int announce(const QList<SyncableDataPtr>& items, bool sessions, quint64 run);
    void pause(int milliseconds, bool mayYieldOnly, quint64 run);
    bool runEnded(quint64 run) const;

    std::shared_ptr<Broadcaster> mBroadcaster;
    mutable QMutex mSnapshotLock;
    Snapshot mSnapshot;
    // Which snapshot the running announcement works on: a new snapshot or
    // an end moves it on, and the announcement of an older one stops.
    quint64 mRun = 0;
    // Counts the EraseAll calls: a worker's change posted to the main thread
    // before one of them is dropped there.
    std::atomic<quint64> mErasures{0};
    // The records of the snapshot that its announcement has handed over.
    QSet<const SyncableData*> mAnnounced;
    Pauses mPauses;
};

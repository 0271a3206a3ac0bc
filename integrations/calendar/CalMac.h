#pragma once

#include "integrations/calendar/ALCalendarEventObserver.h"
#include "model/calendar/Cal.h"
#include "model/session/Session.h"

#include <QObject>
#include <QMutex>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QThread>

#include <atomic>
#include <optional>
#include <memory>
#include <vector>

class ALCalendar;
class ALCalendarStore;
class CalALEvent;
class DiskIO;
class QTimer;
class Session;
class cCalendarFinder;

class CalMac;
struct CalReadMemo;

// Writes sessions to events of one calendar under the calendar lock, from
// snapshots; each outcome goes back to the main thread, queued.
class BulkWriteCalThread : public QThread {
    Q_OBJECT
public:
    struct Item;
    BulkWriteCalThread(const std::shared_ptr<CalMac>& link, std::vector<std::shared_ptr<Item>> items);

protected:
    void run() override;

private:
    std::weak_ptr<CalMac> mLink;
    std::vector<std::shared_ptr<Item>> mItems;
};

// Moves the events of a project's sessions to another calendar.
class BulkWriteChangeCal : public QThread {
    Q_OBJECT
public:
    BulkWriteChangeCal(const QString& newCalendarKey, const QString& projectName,
                       std::vector<std::pair<QString, QString>> sessions);
    QString NewCalendarKey;

protected:
    void run() override;

private:
    QString mProjectName;
    std::vector<std::pair<QString, QString>> mSessions;  // session UID, event UID
};

// Reads the events of one calendar in a range under the calendar lock and
// hands their snapshots to the main thread in one batch. Registered with
// ThreadKeeper for its whole run; every way out releases the lock it took
// and deregisters.
class BulkReadCalThread : public QThread {
    Q_OBJECT
public:
    BulkReadCalThread(const Date& from, const Date& to, const std::shared_ptr<CalMac>& link);

    Date FromDate;
    Date ToDate;
    std::atomic<bool> IsRunning{false};

protected:
    void run() override;

private:
    std::weak_ptr<CalMac> mLink;
    QString mCalendarUid;
    QString mKey;
    std::shared_ptr<CalReadMemo> mMemo;
};

// The working calendar link: one calendar of the calendar store, found by its
// key or, failing that, by its name. It imports the calendar's events into
// the reading projects: on the store's change notices, on a timer, and on
// forced reads. Main thread, but for the read threads it starts.
class CalMac : public Cal, public ALCalendarEventObserver, public std::enable_shared_from_this<CalMac> {
public:
    // How often the recent changes are read again. The folder store reports
    // other programs' changes itself, so the long period is enough.
    static constexpr int kRecentReadMs = 600000;
    static constexpr double kMaxReadSeconds = 94608000.0;  // 1,095 days

    // Made invalid; Init decides.
    CalMac(const QString& name, const QString& key);
    ~CalMac() override;

    // Finds the calendar: by key, else by name; takes a changed title as the
    // name (the name the projects knew stays known: PreviousName).
    void Init(const QString& name, const QString& key);
    bool IsValid() const { return mIsValid; }
    // The name the link had before Init took the calendar's new title; empty
    // when the title did not change.
    QString PreviousName() const { return mPreviousName; }
    std::shared_ptr<ALCalendar> CalendarImportExport() const { return mCalendar; }

    // ---- binding (shared by every link) ----
    // The key; looked up by name when empty or forced. Empty without a
    // finder (safe modes, no store).
    QString GetCalKey(bool force) override;
    // A placeholder key ("BW...") is replaced by the key of the calendar of
    // that name, or by a fresh placeholder when there is none.
    void ConvertOldKey();
    // After a data file was loaded: watches from 60 days before the earliest
    // last read of the reading projects.
    void NewFileLoaded();
    // Only the local user's own sessions are written.
    static bool OKtoWriteSession(Session& session);
    // The link's two lines of the data file: name (escaped) and key.
    virtual void Write(DiskIO& io);

    // ---- importing ----
    // One event of this calendar: skips all-day, repeating and (new) future
    // events with their one-time messages, updates the linked session or
    // adds a session to the project that takes it. True when dealt with.
    bool ExternalEventChange(CalALEvent& event);
    bool UpdateProjectsAddSession(const CalEvent& event);
    bool UpdateOneProjectAddSession(const std::shared_ptr<Project>& project, const CalEvent& event);

    // ---- watching and reading ----
    void StartWatchCalendarForEvents(const std::optional<Date>& from) override;
    void StopWatchCalendarforEvents();
    void ReadCalUpdateProjectsForced(const Date& from) override;
    // Starts a read thread; a range over 1,095 days is cut at its start, in
    // the caller's date.
    void ReadCalUpdateProjects(Date& from, const Date& to);
    void ReadCalUpdateProjectsForRecentChanges();
    BulkReadCalThread* ReadThread() const { return mReadThread.data(); }
    QTimer* ReadRecentTimer() const { return mReadRecentTimer; }
    // Main thread: the batch a read thread read. Dropped when the threads
    // are being stopped.
    void ImportBatch(std::vector<std::unique_ptr<CalALEvent>> events);
    // What a read hands to the main thread: its snapshots and the moment it
    // read them. The list and its snapshots are never changed once handed
    // over: a later read of an unchanged calendar hands the same list again.
    using Snapshots = std::vector<std::shared_ptr<const CalALEvent>>;
    struct ReadBatch {
        std::shared_ptr<const Snapshots> events;
        std::optional<Date> readAt;
    };
    void ImportBatch(const std::shared_ptr<const ReadBatch>& batch);
    // True when importing the event would change nothing: a session took it
    // as it stands (same fingerprint) and nothing about the event itself
    // asks for a message or a log line. Main thread.
    bool AlreadyTaken(const CalALEvent& event) const;

    bool EventAdded(const std::shared_ptr<ALCalendarEvent>& event) override;
    bool EventChanged(const std::shared_ptr<ALCalendarEvent>& event) override;
    bool EventDeleted(const QString& uid) override;

    // ---- writing (sessions to events) ----
    // Removes the event of a deleted session, on the caller's thread.
    void UpdateCalendarDeleteSession(const std::shared_ptr<Session>& session);
    // The outcome of one session's write, on the main thread.
    struct WriteOutcome {
        // What the write thread did with the session's event: wrote it
        // (`saved` false: the calendar refused it); found it already saying
        // what the session says, so wrote nothing; found it changed by
        // another program since the session took it (`seen`: as found), for
        // the session to take first; found it gone (`line`: for the sync log).
        enum class Kind { Written, Unchanged, Crossing, Gone };
        Kind kind = Kind::Written;
        QString sessionUid, eventUid, hash;
        quint64 queuedAt = 0;
        Date start, end;
        bool saved = false;
        bool created = false;
        // The session's fields it was written from, and the event's title
        // and notes as written (as found, when unchanged).
        Session::CalFields fields;
        QString title, notes;
        std::shared_ptr<const CalALEvent> seen;
        QString line;
    };
    void ApplyWriteOutcome(const WriteOutcome& outcome);
    // The outcomes the write threads handed over and the main thread has not
    // applied yet, applied now in their order: a quit saves the data file
    // after the threads ended but before the event loop runs again. A
    // session saved without the link to the event just made for it would
    // find that event again at the next start as a new session's, and one
    // saved without the change another program made to its event would
    // count that change as its own at the next start. Gives the UIDs of the
    // sessions an outcome was applied to. Main thread.
    QStringList ApplyHandedOutcomes();
    // A write found the session's event changed by another program since
    // the session last took it (`seen`, as the write found it): the session
    // takes that change (Session::MergeCalEvent), and is written again when
    // it keeps changes of its own (at once, or after the next start when
    // the program is quitting). An event a read would not take (all day,
    // whole days, repeating, ending before it starts) gives the session
    // nothing and is not written over: the session keeps its own times.
    // Main thread.
    void MergeCrossingChange(const QString& sessionUid, quint64 queuedAt, const CalALEvent& seen);
    // Whether the session was deleted since its write was queued, at the
    // serial QueueSerial gave then (any thread). A write queued after the
    // deletion (a record that took over the deleted one's UID) is not.
    bool DeletedSinceQueued(const QString& sessionUid, quint64 queuedAt) const;
    quint64 QueueSerial() const { return mQueueSerial.load(); }
    // An event a write thread made for a session is this program's from
    // before its file is saved until the main thread has recorded the
    // session's link to it (or removed it): a read in between finds it and
    // no session that names it, and must not take it as a new session.
    // Held by the write thread, let go by ApplyWriteOutcome (any thread).
    void HoldNewEvent(const QString& eventKey);
    void ReleaseNewEvent(const QString& eventKey);
    bool IsNewEventHeld(const QString& eventKey) const;

    // ---- events of deleted sessions ----
    // A deletion the user made stays made: the event of a deleted session
    // (its link key) is skipped by every read of this calendar, also when
    // the event stays in a calendar Bellwick does not write. `pending`: its
    // removal from the calendar is still to be done (the calendar was away,
    // or refused it). Kept with the data file. Main thread.
    void KeepDeletedEvent(const QString& eventKey, bool pending);
    struct DeletedEvent {
        QString key;
        bool pending = false;
    };
    std::vector<DeletedEvent> DeletedEvents() const;
    bool IsDeletedEvent(const QString& eventKey) const;
    // Removes the events whose removal is pending, while the calendar can
    // be written; those gone already are forgotten.
    void CarryOutPendingDeletes();
    void SessionDeleted(const std::shared_ptr<Session>& session) override;
    bool HoldsEvent(const QString& linkKey) const override;
    std::shared_ptr<ALCalendarStore> Store() const { return mStore; }
    // The threads started and not yet finished (tests).
    int WritesRunning() const { return mWritesRunning.load(); }
    // Batches handed to the main thread and not yet wholly imported, slice
    // by slice (tests).
    int ImportsRunning() const { return mImportsRunning + mImportsPosted.load(); }
    void UpdateCalendarFromProject(const std::shared_ptr<Project>& project) override;
    void UpdateCalendarFromSession(const std::shared_ptr<Session>& session) override;
    bool DeleteAll(const std::shared_ptr<Project>& project) override;
    void UpdateCalendarChangeCalendars(const QString& calendarId, const std::shared_ptr<Project>& project) override;

    // How often the link touched records from a thread other than the main
    // thread (each time is also logged); stays 0.
    static int RecordCallsOffMainThread();

    // The one-time messages.
    static QString AllDayMessage(const QString& calendar);
    static QString RecurringMessage(const QString& calendar);
    static QString FutureMessage(const QString& calendar);

protected:
    void StopWatching() override { StopWatchCalendarforEvents(); }

private:
    bool mIsValid = false;
    QString mPreviousName;
    std::shared_ptr<cCalendarFinder> mFinder;
    std::shared_ptr<ALCalendarStore> mStore;
    std::shared_ptr<ALCalendar> mCalendar;
    QPointer<BulkReadCalThread> mReadThread;
    QTimer* mReadRecentTimer = nullptr;
    bool mWatching = false;
    void startWrite(std::vector<std::shared_ptr<Session>> sessions);
    // A slice ends after this many milliseconds, once it handled at least
    // this many events (small batches go in one).
    static constexpr qint64 kImportSliceMs = 5;
    static constexpr size_t kImportSliceEvents = 8;
    void importSlice(const std::shared_ptr<const ReadBatch>& batch, size_t from, bool freeze);
    // The last read's snapshots, kept with the stored state they were made
    // from: a read makes snapshots only of the events that changed.
    std::shared_ptr<CalReadMemo> mMemo;
    // Events this link removed for deleted sessions (main thread).
    QSet<QString> mRemovedEvents;
    int mImportsRunning = 0;
    std::atomic<int> mImportsPosted{0};
    mutable QMutex mDeletedLock;
    QHash<QString, quint64> mDeletedSessions;  // session UID → queue serial at its deletion
    std::atomic<quint64> mQueueSerial{0};
    QMutex mOutcomesLock;
    std::vector<WriteOutcome> mOutcomes;       // handed over, not yet applied
    mutable QMutex mNewEventsLock;
    QSet<QString> mNewEvents;                  // link keys of events made and not yet linked
    QHash<QString, bool> mDeletedEvents;       // link key → removal pending
    std::atomic<int> mWritesRunning{0};
    friend class BulkWriteCalThread;
    friend class BulkReadCalThread;
};

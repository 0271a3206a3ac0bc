#pragma once

#include "core/changes/SyncableData.h"
#include "model/money/Currency.h"
#include "platform/Date.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>

class Broadcaster;
class BroadcastListener;
class DiskIO;
struct ImportStyle;
class Category;
class Project;
class ProjectAvailableCategory;
class QTimer;
class CalEvent;
class cEmployee;

// One piece of work by one team member, booked to a project and a category:
// a start, a duration, notes, a rate, a ticked mark and a running-timer state.
// An Expense is a session that carries an amount.
//
// Every live session is held by the session store under its UID and, when it
// has a project, in that project's Sessions list. Every change ends in
// Update(), which stamps LastModified, posts the session (keyed by its UID) on
// App::SessionBroadcaster and on its own bus (Bus()), and hands it to the
// change keeper for auto-save and the cloud. The session and its project hold
// each other; Kill() breaks that cycle (the stores kill what they erase).
//
// Main thread only. Operations that change several fields hold Freeze for
// their duration and always give it back, also when they fail.
class Session : public SyncableData, public std::enable_shared_from_this<Session> {
public:
    // The project constructor: a new session in the store and, when a project
    // is given, in that project. An empty uid makes a new one ("S-" and a
    // GUID). Throws RuntimeException when the store keeps another session of
    // that UID (one modified at the same moment or later).
    static std::shared_ptr<Session> Create(const std::shared_ptr<Project>& project,
                                           const QString& uid, bool invisible);
    ~Session() override;

    // Fills a session made by Create; posts once at the end when asked.
    void Init(const Date& start, int64_t durationSeconds, const QString& notes,
              const std::shared_ptr<Category>& category, Currency expense, Currency rate,
              const std::shared_ptr<cEmployee>& member, const QString& uid, bool post,
              bool updateCalendar, bool ticked);
    void InitDefaults();
    // The UID, made when empty (with a warning for a visible session).
    QString GetUID() override;
    // A new UID, re-keyed in the session store.
    void ChangeGUID();
    uint32_t GetCatColor();
    bool GetTicked() const { return mTicked; }
    // Lets go of project, category, member, bus and timer; stays frozen.
    void Kill();

    // ---- change propagation ----
    // Stamps LastModified (lastModified, or now), posts the session when a
    // data file is loaded and it is not frozen, asks for a calendar write when
    // told, and records the change (forced: even frozen or without a file,
    // with the cloud flag on for this one record).
    void Update(bool updateCalendar, bool calendarNow, const std::optional<Date>& lastModified,
                bool forced);
    Date GetLastModified();
    // Refuses nil over a stored date (NilObjectException); clamps moments more
    // than 30 days ahead to now with a warning.
    void SetLastModified(const std::optional<Date>& moment);
    void SetLastModifiedToNow(const std::optional<Date>& moment);
    // Stamps a change made here now, and later than the version it changes
    // even when that came stamped by a clock running ahead of ours.
    void StampChangedHere();
    const std::optional<Date>& LastModified() const { return mLastModified; }
    void Subscribe(const std::shared_ptr<BroadcastListener>& listener);
    void Unsubscribe(const BroadcastListener* listener);
    // The session's own bus, made at its first listener or post: a data file's
    // read makes sessions by the hundred thousand, most of which never get
    // either, and an idle bus is a third of a session's memory. A post made
    // before anyone listens still waits on it as before. None once killed.
    std::shared_ptr<Broadcaster> Bus();
    // The bus if it was made; none says that nobody listens or waits on it.
    const std::shared_ptr<Broadcaster>& BusIfAny() const { return mBus; }
    // Marks the session deleted, stops its timer, takes it out of its project
    // and the store, announces the deletion on both buses and records it.
    void Delete(bool updateCalendar, const BroadcastListener* sender, bool forCloud,
                bool delayCloudSync);
    // Brings a deleted session back into the store and its project.
    void UnDelete();
    // The minute timer's tick: a post that is no cloud change.
    void PerformAction();

    // ---- timer ----
    void StartTiming(bool remote);
    void Pause(bool local, bool quiet);
    void Resume(bool local, bool quiet);
    void StopTiming(bool local, bool quiet);
    void ResetActiveTimer(bool clear);
    int64_t GetActiveTimerDuration();
    int GetTimingState() const;
    bool IsTiming() const { return Timing; }
    bool IsPaused() const { return Paused; }
    bool isStopped() const { return !Timing && !Paused; }
    void WakeUpFromSleep();
    // Takes up a timer that a run ended without stopping (a crash, a kill):
    // `stored` is the duration as it stood apart from the running timer,
    // `started` when the running timer began (none for a paused one). With
    // `stopAt` the timer ends there, keeping its time up to that moment (a
    // moment before `started` keeps only `stored`); without, it goes on
    // timing from `started`, or stays paused, as it was. No sound plays and
    // no other timer is stopped. One post.
    void RestoreTimer(int64_t stored, const std::optional<Date>& started, bool paused,
                      const std::optional<Date>& stopAt);
    // Milliseconds until the minute timer's next tick, -1 without a timer.
    int MinuteTimerInterval() const;

    // ---- durations, rate and money ----
    int64_t GetTimeUnrounded();
    int64_t GetTimeRounded();
    virtual int64_t GetTimeDisplay();
    // The start plus the rounded or unrounded duration as time that passed,
    // at the end's own local offset when the start is on the local clock.
    Date GetEndTimeRounded();
    Date GetEndTimeUnrounded();
    Currency GetEmployeeRate();
    // The rate the rules give a session of the member in the project under
    // the category: the member's own rate in the project when it sets one
    // (0 included), else the category's rate, else 0.
    static Currency RateByRules(const std::shared_ptr<Project>& project,
                                const std::shared_ptr<Category>& category,
                                const std::shared_ptr<cEmployee>& member);
    void UpdateRate();
    // After a change of project, category or member: the session keeps its
    // own rate (one set by hand included) unless the rules of its new place
    // give another than those of the old one, and then it takes that one.
    // Without an old project or member, the rules. The first form is for a
    // place whose category stayed.
    void UpdateRateAfterMove(const std::shared_ptr<Project>& fromProject,
                             const std::shared_ptr<cEmployee>& fromMember);
    void UpdateRateAfterMove(const std::shared_ptr<Project>& fromProject,
                             const std::shared_ptr<Category>& fromCategory,
                             const std::shared_ptr<cEmployee>& fromMember);
    virtual Currency GetMoney(bool timeMoney, bool expenseMoney);
    virtual void SetMoney(Currency amount);
    void RemoveLastRound();
    void SetLastRound(int64_t seconds);
    // An expense's amount becomes 0; a plain session's duration becomes 0.
    void SetTimeMoneyToZero();
    // The start's day label (date wanted), else its time of day, with " - "
    // and the rounded end when the end is wanted; one-digit hours are padded
    // with two blanks so that lists line up. "" on failure.
    QString GetDateString(bool dateWanted, bool endWanted);

    // ---- editing: start ----
    // Moving the start never changes the duration; the end moves with it.
    // The month calendar's callback: as SetTheDate.
    void SetDate(const std::optional<Date>& date);
    // The start takes the day, month and year of date and keeps its time of
    // day. The three are set together, so a day the start's own month lacks
    // (the 31st while the start lies in April) never spills into the month
    // after. On the local clock the start then carries that day's offset.
    // Nothing for none.
    // The day of date at the start's clock time, or at the clock time of
    // clockTime when given (a time the start lost on a day without it).
    void SetDateButNotTime(const std::optional<Date>& date, const std::optional<Date>& clockTime = std::nullopt);
    // The start SetDateButNotTime would give, weighed before it is set.
    Date StartOnDay(const Date& date, const std::optional<Date>& clockTime = std::nullopt) const;
    // Moves the start by the given seconds of elapsed time (negative moves
    // back), seen at its new moment's own offset.
    void AdjustDate(int64_t seconds);
    // The start's hour becomes seconds / 3600 (read on a 12-hour clock as the
    // user's format shows hours: an afternoon start stays in the afternoon);
    // minute and second stay. The hour and minute setters and the morning and
    // afternoon flip set a clock reading: the start becomes the moment the
    // local clock showed it.
    void SetHoursforDate(int64_t seconds);
    // The start's minute becomes seconds / 60; 60 or more carries on into
    // later hours.
    void SetMinutesforDate(int64_t seconds);
    // How far on its clock, in seconds, the start would move for the same
    // argument: the setters' moves, weighed before they are made.
    int64_t HoursforDateMove(int64_t seconds) const;
    int64_t MinutesforDateMove(int64_t seconds) const;
    // Flips morning and afternoon of the start (onEnd false) or of the end.
    void AdjustAmPm(bool onEnd);

    // ---- editing: duration and end ----
    // Changing the duration never moves the start. A running interval is
    // first folded into the stored duration.
    // The duration grows by seconds (shrinks when negative), never below 0;
    // the session is no longer rounded. The Boolean is not used.
    void AdjustTime(int64_t seconds, bool unused = false);
    void AdjustEndTime(int64_t seconds);
    // The duration becomes seconds; nothing when the duration, a running
    // timer's time included, already is. A running timer goes on counting
    // from the new value. Recorded as a change without a post of its own.
    void SetTime(int64_t seconds);
    // Replaces the whole hours (SetHours) or the part below one hour
    // (SetMinutes) of the unrounded duration.
    void SetHours(int64_t seconds);
    void SetMinutes(int64_t seconds);
    // The duration becomes end - start; an end before the start gives 0,
    // never a negative duration. Nothing for none.
    void SetEndTime(const std::optional<Date>& end);

    // ---- editing: team member, notes, tick, away window ----
    // SetEmployeeField when the member differs, then one more post.
    void SetEmployee(const std::shared_ptr<cEmployee>& member);
    // The session list's tick: SetTicked when it differs, then one more post
    // without a calendar update.
    void SetTickedAndRepost(bool ticked);
    // Records when the away window of this session was closed; stamps
    // LastModified unless frozen; no post, no change record.
    void SetAwayWindowLastClosed(const std::optional<Date>& moment);
    // The month calendar's other callback: nothing for a session.
    void CalendarWindowWasClosed(bool) {}
    // The project and category pair this session offers for the cloud, or
    // nullptr for invisible, deleted, killed or importing sessions and for
    // "No Project" / "No Category".
    std::shared_ptr<ProjectAvailableCategory> GetProjectAvailableCategory();

    // Asks the processor for the parts of a session that its money, its
    // times and its line in a list read, ahead of their use in walks over
    // many sessions that lie scattered in memory. Reads nothing itself (a
    // prefetch is no access).
    static void Prefetch(const Session* s) {
        if (!s)
            return;
        __builtin_prefetch(s);
        __builtin_prefetch(&s->UID);
        __builtin_prefetch(&s->Timing);
        __builtin_prefetch(&s->ActiveTimerStartTime);
        __builtin_prefetch(&s->mTheDate);
        __builtin_prefetch(&s->mEmployee);
        __builtin_prefetch(&s->mDurationNotIncludingRunningTimer);
        __builtin_prefetch(&s->mRate);
        __builtin_prefetch(&s->mInvisible);
    }

    // ---- properties ----
    const Date& TheDate() const { return mTheDate; }
    void SetTheDate(const std::optional<Date>& date);
    Date EndTime() { return GetEndTimeRounded(); }
    const QString& Comment() const { return mComment; }
    // Leading "###" is removed (it would read as a comment line in the data
    // file). Case-sensitive: a change of letter case alone is a change.
    void SetComment(const QString& notes);
    std::shared_ptr<Project> myProject() const { return mmyProject; }
    // The stored category; "No Category" of the store (stored, not posted)
    // when none is set.
    std::shared_ptr<Category> TheCategory();
    std::shared_ptr<Category> CategoryField() const { return mTheCategory; }
    // The category the user gives this session: the session takes the rate
    // the rules give it there (also when the category stays). A category the
    // store has deleted or merged since it was offered stands for its
    // successor; one deleted alone changes nothing.
    void SetTheCategory(const std::shared_ptr<Category>& category);
    // The category a command gives many sessions at once in place of
    // another (a category deleted with a replacement, or found to be
    // another record of the same category): the rate follows
    // UpdateRateAfterMove, so a rate set by hand stays unless the rules give
    // the new category another rate than the old one. With keepRate the
    // session keeps the rate it has, whatever the rules give (a category
    // deleted elsewhere, without the user here choosing what takes its
    // place: the hours already worked keep what they bill). One post.
    void ReplaceCategory(const std::shared_ptr<Category>& category, bool keepRate = false);
    // The project or category the session's last cloud row named, which
    // this copy did not hold then, has arrived: the session takes it as the
    // row had it (its rate stays), and nothing goes up, for the other copies
    // hold it so already. Either may be null; a deleted session takes none.
    void TakeArrivedRecords(const std::shared_ptr<Project>& project, const std::shared_ptr<Category>& category);
    std::shared_ptr<cEmployee> Employee() const { return mEmployee; }
    // The project, team member and stored category as held, without a
    // count taken on each (an atomic operation that also holds back the
    // reads after it), for walks that read many sessions.
    const std::shared_ptr<Project>& ProjectHeld() const { return mmyProject; }
    const std::shared_ptr<cEmployee>& EmployeeHeld() const { return mEmployee; }
    const std::shared_ptr<Category>& CategoryHeld() const { return mTheCategory; }
    void SetEmployeeField(const std::shared_ptr<cEmployee>& member);
    bool Ticked() const { return mTicked; }
    void SetTicked(bool ticked);
    int64_t DurationNotIncludingRunningTimer() const { return mDurationNotIncludingRunningTimer; }
    void SetDurationNotIncludingRunningTimer(int64_t seconds);
    bool DoNotRound() const { return mDoNotRound; }
    void SetDoNotRound(bool value);
    // The stored rate, or 0 when the project hides money or the category
    // hides rates.
    Currency Rate() const;
    Currency StoredRate() const { return mRate; }
    void SetRate(Currency rate);
    Currency ExpenseAmount() const { return mExpense; }
    void SetExpenseAmount(Currency amount);
    bool ExpenseIncludesTax() const { return mExpenseIncludesTax; }
    void SetExpenseIncludesTax(bool value);
    bool MadeinBW() const { return mMadeinBW; }
    // Stores a change; unless frozen the session is stamped and recorded
    // (not posted).
    void SetMadeinBW(bool value);
    const QString& iCalUID() const { return miCalUID; }
    // A new calendar UID is entered in the session store's calendar index;
    // unless frozen the session is stamped and recorded (not posted).
    void SetiCalUID(const QString& uid);
    bool Deleted() const { return mDeleted; }
    bool Invisible() const { return mInvisible; }
    void SetInvisible(bool value) { mInvisible = value; }
    bool UpdateForCloud() const { return mUpdateForCloud; }
    void SetUpdateForCloud(bool value) { mUpdateForCloud = value; }

    // Moves the session to another project (refused when deleted). With
    // applyRule the category follows the new project's default when the
    // session had the old project's default or "No Category". A session that
    // had a project and is visible puts the new project first among the
    // recent projects. The session lets go of its calendar event: an event
    // this program made is removed, another program's stays where it is.
    void SetProject(const std::shared_ptr<Project>& project, bool applyRule);
    // Moves the session after its event, which was moved to the calendar of
    // that project: it stays linked to the event, and the event stays.
    void FollowEventToProject(const std::shared_ptr<Project>& project);
    // Replaces the project reference only (refused when deleted).
    void SetProjectForced(const std::shared_ptr<Project>& project);

    // ---- calendar link ----
    // Asks for the calendar event to be written when the project writes to
    // its calendar: at once, or 4000 ms after the last of a burst of
    // requests (one single-shot timer per session, restarted by each; a
    // frozen session asks for no delayed write). From another thread the
    // request is handed to the main thread.
    void UpdateCalendar(bool now);
    // Hands the session to its project's calendar (Sequence + 1); nothing
    // while quitting.
    void UpdateCalendarAction();
    // When the delayed write is due (ms since the epoch on the program's
    // clock); none when no write waits.
    std::optional<qint64> CalendarWriteDue() const {
        return mSeldom ? mSeldom->calendarWriteDueMs : std::nullopt;
    }
    // The delayed write's timer fired: writes once the due moment has come
    // on the program's clock, else waits on for the rest.
    void CalendarWriteTimerFired();
    // The calendar layer filled the store event from the session: records
    // the event's fingerprint and UID as a calendar thread read them (a
    // change is recorded, not posted).
    void ExportToCalendarSuccess(const QString& hash, const QString& uid);
    // The event differs from what the session last wrote or took over.
    bool CalEventIsChanged(const CalEvent& event);
    // Takes over an event changed in the calendar, unless the session's own
    // write waits, the event is unchanged or the echo of the session's write
    // (read within 5 s of it); force skips those three tests. An event moved
    // to another calendar moves the session to the project there that takes
    // it; when none does, the session stays in its project and takes nothing.
    // True when the session took the event. Main thread: from another thread
    // the event is handed over to it and false is given.
    bool UpdateFromCalEvent(const CalEvent& event, bool force, bool delay);

    // ---- crossing edits ----
    // The fields a session and its event share: start, length, notes and
    // category (empty for none), an event's as an import reads them.
    struct CalFields {
        int64_t start = 0, duration = 0;
        QString comment, category;
        Currency amount;  // an expense's; none for a session
        // An event's short title and notes, which its comment is made of.
        QString title, notes;
        bool operator==(const CalFields&) const = default;
    };
    CalFields CalFieldsNow();
    CalFields CalFieldsOf(const CalEvent& event);
    // What the session and its event said when they last agreed (the last
    // read or write of the event); none before the first. It belongs to the
    // event state whose fingerprint CalEventHash holds, and is kept with the
    // data file, so that after a restart a change made on one side only still
    // counts as made there. Held apart: only a session linked to a calendar
    // has one, and it is as large as the rest of the session.
    struct CalAgreement {
        CalFields session, event;
    };
    std::unique_ptr<CalAgreement> CalEventAgreed;
    // The agreement as the data file keeps it: the session's UID, its event's
    // link key and fingerprint, then the session's and the event's fields.
    // Writes nothing without one. Main thread.
    void WriteCalAgreement(DiskIO& io) const;
    // Reads one entry that WriteCalAgreement wrote and gives it to the
    // session of that UID in the store, when that session still links the
    // same event with the same fingerprint (else the entry is stale and read
    // past). Throws when the entry is cut short. Main thread.
    static void ReadCalAgreement(DiskIO& io);
    // Takes, field by field, what the event's program changed since the two
    // last agreed, and keeps what the user changed here meanwhile. A field
    // changed on both sides keeps the later change (the event's last
    // modification against the session's), and the other goes to the sync
    // log; without an agreement every field that differs counts as changed
    // on both sides. The session then holds the event's fingerprint. True
    // when it keeps changes the event lacks, to be written. Main thread.
    bool MergeCalEvent(const CalEvent& event);

    virtual bool IsExpense() const { return false; }

    // ---- data file ----
    // Outcome of reading one session block.
    enum ReadResult { NotRead = 0, Added = 1, LeftOut = 2 };
    // The data-file constructor: reads the block whose identity line was
    // already taken into a new Session (or Expense), which joins the store
    // and the project when the block is accepted (*result Added); LeftOut
    // for sessions the load does not keep, NotRead for a block whose session
    // fails its checks. Throws when the block cannot be read (cut short, a
    // value out of step): the rest of the data cannot be trusted then.
    static std::shared_ptr<Session> ReadFromFile(const std::shared_ptr<Project>& project,
                                                 DiskIO& io, double version,
                                                 const ImportStyle& style, bool expense,
                                                 ReadResult* result);
    // Appends the identity line: "SESSION" ("EXPENSE" for an Expense).
    virtual void WriteIdentity(DiskIO& io);
    // Appends the whole block (identity line and 26 lines) in the current
    // layout. False, with the warning "Session.Write", when it cannot be
    // written (no team member); lines appended before stay.
    bool Write(DiskIO& io);
    // Reads one block into this session (see ReadFromFile).
    ReadResult Read(DiskIO& io, double version, const ImportStyle& style,
                    const std::shared_ptr<Project>& project);
    // The checks of a read session: a start, a member with a name.
    bool VerifyData();
    // Why the last Read returned NotRead, for the user; empty after any
    // other outcome.
    const QString& ReadRefusal() const;

    // ---- cloud row ----
    // A new session (an Expense when the row's expense is not null) filled
    // from an incoming row; not added to the store and not posted. Throws
    // what SyncImport throws.
    static std::shared_ptr<Session> CreateFromRow(const std::shared_ptr<DataToFromSync>& row);
    // The session's row of kind "Session", or null for an invisible or killed
    // session and for one of a local team member.
    std::shared_ptr<DataToFromSync> SyncExport() override;
    // Applies an incoming row. Every value is checked before the first one is
    // applied, so a refused row (bad kind, empty guid, a value that is no
    // number, a session left without UID or start) throws and leaves the
    // session as it was.
    void SyncImport(const std::shared_ptr<DataToFromSync>& row) override;
    // Applies one key; true when the session moved to a replacement project,
    // so that the change goes back to the cloud.
    bool SyncImportReadElement(const QString& key, const QVariant& value);
    SyncableKind SyncKind() const override { return SyncableKind::Session; }
    bool SyncInvisible() const override { return mInvisible; }

    // ---- plain fields ----
    QString UID;
    bool Freeze = false;
    bool Killed = false;
    bool ConstructionInProgress = false;
    bool SyncImportInProgress = false;
    bool DelayCloudSync = false;
    bool NeedsPriorityUpdate = false;
    QHash<QString, QVariant> RowIdentifierCache;
    bool Timing = false;
    bool Paused = false;
    std::optional<Date> ActiveTimerStartTime;
    bool TimerStartedRemotely = false;
    int64_t LastRoundAmount = 0;
    int64_t Sequence = 0;
    bool iCalNeedUpdate = false;
    bool CalendarChangesQueued = false;
    QString CalEventHash;
    // The start and end the session last wrote to its calendar event (none
    // before its first write), and when it last wrote the event or took it
    // over (the first moment of the clock before then).
    const std::optional<Date>& CalEventLastStartDateWrote() const;
    const std::optional<Date>& CalEventLastEndDateWrote() const;
    void SetCalEventLastWrite(const std::optional<Date>& start, const std::optional<Date>& end);
    Date LastUpdatedCalendar() const;
    void SetLastUpdatedCalendar(const Date& moment);
    // When the away window last closed on this session; none before.
    const std::optional<Date>& AwayWindowLastClosed() const;

protected:
    Session();
    // The body of the project constructor, run once the object is owned.
    void construct(const std::shared_ptr<Project>& project, const QString& uid, bool invisible);
    template <class T>
    static std::shared_ptr<T> createAs(const std::shared_ptr<Project>& project, const QString& uid,
                                       bool invisible);

private:
    std::shared_ptr<Broadcaster> mBus;
    // The start's wall clock moved by that many seconds, read again on the
    // local clock (Utils::AtWallClock).
    void MoveStartOnClock(int64_t seconds);

    void startUpdateTimer();
    template <class T>
    static std::shared_ptr<T> readAs(const std::shared_ptr<Project>& project, DiskIO& io,
                                     double version, const ImportStyle& style,
                                     ReadResult* result);
    // While a block is read: its user adjustment, its team member's name,
    // and whether that member could be neither found nor made, or is named
    // by several members with no UID to tell which.
    struct BlockRead {
        int64_t userAdjustment = 0;
        QString memberName;
        bool memberLookupFailed = false;
        bool memberTied = false;
    };
    // The values of one block, by the file's version; true when the block
    // named a team member the store holds or made.
    void readValues(DiskIO& io, double version, const ImportStyle& style,
                    const std::shared_ptr<Project>& project, bool* memberFound,
                    std::optional<Date>* lastModified, Currency* rateRead, BlockRead& block);
    void moveToProject(const std::shared_ptr<Project>& project, bool applyRule, bool withEvent);
    // Sets the category, then the rate: by the rules, or (from a category)
    // as UpdateRateAfterMove gives it; one post.
    void changeCategory(const std::shared_ptr<Category>& category, const std::shared_ptr<Category>& from);
    // The category rule of SetProject, run while the old project is set.
    void SetProject_ChangeCategory(const std::shared_ptr<Project>& newProject);
    void stopUpdateTimer();
    // Set by the paused key when the current member's paused session is to
    // leave its pause; the timer operations at the end of the import do it.
    bool mUnpauseFromRow = false;
    // The rate the session had when the row began to be applied: a row's
    // rate column in whole cents that are this rate's gives it back.
    std::optional<Currency> mRateBeforeRow;

    // What few sessions ever hold, held apart and made at the first of
    // them: a data file holds many thousands of sessions with none of it.
    struct Seldom {
        // Set while a row is applied when its category was replaced here by
        // another (deleted with a replacement): the one it named, whose rate
        // the replacement's rule starts from once the row's own rate is set.
        std::shared_ptr<Category> replacedByRow;
        // The delayed calendar write, and when it is due.
        std::unique_ptr<QTimer> calendarWriteTimer;
        std::optional<qint64> calendarWriteDueMs;
        std::optional<Date> calEventLastStartDateWrote;
        std::optional<Date> calEventLastEndDateWrote;
        Date lastUpdatedCalendar = Date::fromTotalSeconds(0, 0);
        std::optional<Date> awayWindowLastClosed;
        // Why the last read refused the block (NotRead); empty otherwise.
        QString readRefusal;
        // The category the file named (name, UID) when no category of the
        // open data answered it (one the reader refused, say): the session
        // is the No Category's meanwhile, and until its category changes it
        // is written with the file's own reference, so that it finds its
        // category again once that reads.
        std::optional<std::pair<QString, QString>> categoryAsRead;
        // The member a synced row named while no such member is known here
        // (the member's own row has not arrived, or arrived without a name):
        // the session stands under the signed-in member meanwhile, but its
        // row keeps naming the member it belongs to. Cleared once the
        // session has a member of its own again.
        QString employeeUIDFromRow;
    };
    std::unique_ptr<Seldom> mSeldom;
    QString employeeUIDFromRow() const { return mSeldom ? mSeldom->employeeUIDFromRow : QString(); }
    void forgetEmployeeUIDFromRow() {
        if (mSeldom)
            mSeldom->employeeUIDFromRow.clear();
    }
    Seldom& seldom();
    // A refused read's reason, kept for ReadRefusal.
    void refuseRead(const QString& why);
    // The category the file named, when the session is written with it.
    const std::pair<QString, QString>* categoryAsRead() const {
        return mSeldom && mSeldom->categoryAsRead ? &*mSeldom->categoryAsRead : nullptr;
    }
    void forgetCategoryAsRead() {
        if (mSeldom)
            mSeldom->categoryAsRead.reset();
    }

    Date mTheDate;
    QString mComment;
    std::shared_ptr<Project> mmyProject;
    std::shared_ptr<Category> mTheCategory;
    std::shared_ptr<cEmployee> mEmployee;
    bool mTicked = false;
    int64_t mDurationNotIncludingRunningTimer = 0;
    // A timer given back running from its start (after a close, or after a
    // run that ended without its quit) with more time than the clock now
    // gives since that start: the clock was set back meanwhile. Until the
    // clock passes it, the running stretch from that start shows and keeps
    // the time it already had; any new start, pause or stop drops it. Held
    // apart, as a pointer: nearly every session has none.
    struct RunFloor {
        Date start;
        int64_t seconds = 0;
    };
    std::unique_ptr<RunFloor> mRunFloor;
    bool mDoNotRound = true;
    Currency mRate;
    Currency mExpense;
    bool mExpenseIncludesTax = false;
    QString miCalUID;
    bool mMadeinBW = true;
    std::optional<Date> mLastModified;
    bool mDeleted = false;
    bool mInvisible = false;
    bool mUpdateForCloud = false;
    std::unique_ptr<QTimer> UpdateTimer;
    // Stamps the session now and records the change, without a post.
    void recordCalendarChange();
};

template <class T>
std::shared_ptr<T> Session::createAs(const std::shared_ptr<Project>& project, const QString& uid,
                                     bool invisible) {
    std::shared_ptr<T> session(new T());
    session->construct(project, uid, invisible);
    return session;
}

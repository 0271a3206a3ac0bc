#pragma once

#include "core/bus/BroadcastListener.h"
#include "core/utils/HashedKey.h"
#include "model/money/Currency.h"
#include "platform/Date.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Category;
class cEmployee;
class DataToFromSync;
class Project;
class Session;

// The store of all sessions: the live ones by UID, the ones erased during
// this run (so a delete can be undone and an erased session still be
// recognised), and calendar event UIDs to session UIDs. Every lookup is one
// hash lookup; UIDs and calendar UIDs match without regard to letter case.
// Also keeps the current member's running timers in order (StopOthers,
// SessionStopped, SessionStarted). Applies the "Session" rows the sync
// controller posts on its bus and removes identical sessions. Main thread
// only.
class cSessionKeeper : public BroadcastListener, public std::enable_shared_from_this<cSessionKeeper> {
public:
    // What a main window offers the hand-over of a timer started elsewhere.
    class TimerHost {
    public:
        virtual ~TimerHost();
        virtual std::shared_ptr<Session> CurrentSession() const = 0;
        virtual bool MainAreaShowingNothingTiming() const = 0;
        virtual void StartTiming(const std::shared_ptr<Session>& session) = 0;
    };
    // The open main windows, frontmost first; set by the windows' layer.
    using TimerHostsProvider = std::function<std::vector<TimerHost*>()>;

    // How long after a start the hand-over to a main window runs.
    static constexpr int kSessionStartedDelayMs = 200;

    // A new store, registered first on the sync controller's bus and then on
    // the session bus (App::Dravik and App::SessionBroadcaster must exist);
    // the buses keep it alive while it is registered.
    static std::shared_ptr<cSessionKeeper> Create();
    void Register();
    // Registers on the session bus again (registering twice changes nothing).
    void NewFileLoaded();

    // Stores the session under its UID and takes the UID off both deletion
    // registries. True when this very session is stored under the UID
    // afterwards. Another copy of the UID is replaced when the offered one was
    // modified strictly later: the older copy leaves its project and the
    // store quietly (its calendar event and the UID live on in the newer
    // copy, so neither is deleted), and the newer copy keeps its own
    // last-modified date. Otherwise the stored copy stays (false). False for
    // none.
    bool AddSession(const std::shared_ptr<Session>& session);
    std::shared_ptr<Session> GetSession(const QString& uid) const;
    std::shared_ptr<Session> GetDeletedSession(const QString& uid) const;
    // The session of a calendar event, live or erased during this run.
    std::shared_ptr<Session> GetSessionbyCalUID(const QString& calUID) const;
    // The same for an identifier already made into the index's key
    // (FoldedKey), as a calendar read prepares it off the main thread.
    std::shared_ptr<Session> GetSessionbyCalKey(const QString& calKey) const;
    // A number that moves on whenever a look-up of any store may answer
    // differently: every change to a store's sessions, its erased sessions or
    // its calendar index moves it, and so do a store's making and its end.
    // While it stands still, a session found by a look-up is still the one
    // the look-up finds (its own fields may change meanwhile). Main thread.
    static quint64 LookupGeneration() { return sLookupGeneration; }
    // Re-keys a session whose UID changed from previousUID. A session is
    // never dropped from the store: when another session already holds the
    // new UID nothing moves, the session gets previousUID back and stays
    // stored under it (false, with a warning); when nothing was stored under
    // previousUID the session is stored under its new UID.
    bool ChangeID(const std::shared_ptr<Session>& session, const QString& previousUID);
    // The session's calendar UID changed from previousCalUID: the new one
    // leads to it, the old one no longer does. (Erasing a session keeps its
    // entry, so an erased session's event is still recognised.)
    void ChangeCalUID(const std::shared_ptr<Session>& session, const QString& previousCalUID);
    // Moves the session of that UID to the recently deleted (true, also when
    // it was there already); false when no session of the UID is stored.
    bool EraseSession(const QString& uid);
    // Takes that very session out of the store without recording a
    // deletion (for a session that was only ever a stand-in of the running
    // program, such as a list's placeholder); false when it is not stored.
    bool ForgetSession(const std::shared_ptr<Session>& session);
    // Brings an erased session back into the store and its project; nothing
    // (a warning) for a session that was not erased.
    void UnEraseSession(const std::shared_ptr<Session>& session);
    // Kills every session and empties the store; DateLastSessionStopped stays.
    void EraseAll();
    // Empties every stored session's cached list rows.
    void ClearCache();
    // Every stored session, taken when called.
    std::vector<std::shared_ptr<Session>> GetAllSessions() const;
    // Calls f with every stored session in the store's order, taking no
    // reference on any: for a walk over all of them on the main thread that
    // leaves the store as it is.
    template <class F>
    void ForEachSession(F&& f) const {
        for (const Held& held : mSessions) {
            if (!held.erased)
                f(held.session.get());
        }
    }
    int64_t GetSessionCount() const { return mLiveCount; }
    // The visible session with the latest rounded end no more than 3500 s
    // from now, expenses and running timers left out; only the current
    // member's with currentMemberOnly. Ties go to the first met.
    std::shared_ptr<Session> GetLastSession(bool currentMemberOnly) const;
    // The remembered stop moment, unless every stopped session of the
    // current member now ends before it (that entry was deleted or cut short
    // since): then the latest end among them. With nothing remembered, the
    // unrounded end of the current member's last session; else none.
    std::optional<Date> GetDateLastSessionStopped() const;
    // The timing and paused sessions of every member, from the timing lists
    // of the projects (archived ones included) that are timing or paused.
    std::vector<std::shared_ptr<Session>> GetTimingAndPausedSessions() const;
    bool HaveVisibleSessions() const;
    // The UID of a session row of the local sync database that matches (so a
    // calendar event is not imported twice); "" when none, when no database
    // is open or on failure.
    QString FindSession(const Date& date, const std::shared_ptr<Project>& project,
                        const std::shared_ptr<Category>& category, Currency expense,
                        const QString& notes, const QString& leaveOut) const;
    // The first session whose notes are longer than limit characters.
    std::shared_ptr<Session> HaveLongSession(int64_t limit) const;

    // Pauses (1) or stops (2) the current member's other timers, by the
    // preference StopOthers, when a session starts or resumes.
    void StopOthers(const std::shared_ptr<Session>& starting);
    // Asks for SessionStarted kSessionStartedDelayMs later on the main thread.
    void SessionStartedLater(const std::shared_ptr<Session>& session);
    // The first main window showing nothing takes the current member's
    // started session, unless a window shows it already.
    void SessionStarted(const std::shared_ptr<Session>& session);
    // Records when the current member's session last paused or stopped.
    void SessionStopped(const std::shared_ptr<Session>& session);
    void SetTimerHosts(TimerHostsProvider provider) { mTimerHosts = std::move(provider); }

    // ---- incoming rows and duplicates (cSessionKeeperSync.cpp) ----
    // A cloud row goes to ReceiveDataToSync, a session announced on the
    // session bus to ReceivedChangedSession; false for anything else.
    bool ReceiveBC(const QVariant& value) override;
    // Deleted sessions are learned through EraseSession.
    void ReceiveBCDelete(const QVariant&) override {}
    // Applies one "Session" row under the calendar lock: a deletion (not sent
    // back to the cloud), a change of a held session, or a new session or
    // expense, received only when the member may see it and it is no
    // calendar duplicate. A new session joins the store only once it is
    // complete (UID, project, team member); every value the row must carry
    // is read before anything changes, and a failure leaves neither a
    // deleted duplicate nor a half-built session behind. True when the row
    // was dealt with (applied, refused for want of permission, or a
    // duplicate); false for other kinds and after a failure.
    bool ReceiveDataToSync(const std::shared_ptr<DataToFromSync>& row);
    // For a new session row whose calendar event a held session is linked
    // to: true when the row must not be applied. The copy that wrote the
    // event keeps its session; of two imports of the same event the one of
    // the higher UID survives (a local loser is deleted, and the deletion
    // sent to the cloud). False after a failure (the row is applied).
    bool ReceiveDataToSyncFindDuplicates(const DataToFromSync& row);
    // Sessions announcing their own changes: no action.
    bool ReceivedChangedSession(const std::shared_ptr<Session>&) { return false; }
    // Removes identical sessions and expenses: same start, project, category,
    // team member and kind, notes equal letter for letter, equal unrounded
    // durations, rates, money and billed flags. Every session of one start
    // is compared with every other; of each identical set the one with the
    // highest UID stays; invisible sessions (the empty entries of windows
    // and projects) are left alone. Answers how many were removed (those
    // removed before a failure, which is logged).
    int64_t RemoveDuplicates();
    // Sessions whose UID belongs to the demonstration data get new "S" UIDs.
    void RemoveSampleDataGUIDS();

    std::optional<Date> DateLastSessionStopped;
    // The UID and the name of the member whose stop DateLastSessionStopped
    // is, kept by the preferences file beside it; both "" when that is not
    // known (preferences written before they were kept), and the moment is
    // then taken as the current member's.
    QString DateLastSessionStoppedBy;
    QString DateLastSessionStoppedByName;
    // Those two for the preferences file to read into or write.
    QString* LastStoppedByForPreferences();
    QString* LastStoppedByNameForPreferences();

    // A data file is being read from BeginFileRead to EndFileRead; while it
    // is, ReadThisPass tells whether the session held under a UID is one
    // the read brought in, not one held before it.
    // Into an empty store (an open) every session held came from the read,
    // and none is marked.
    void BeginFileRead() {
        mReadThisPass.clear();
        mReadingFile = true;
        mReadIntoEmptyStore = mSessions.isEmpty();
    }
    void EndFileRead() {
        mReadThisPass.clear();
        mReadingFile = false;
        mReadIntoEmptyStore = false;
    }
    void MarkReadThisPass(const Session* session) {
        if (mReadingFile && !mReadIntoEmptyStore)
            mReadThisPass.insert(session);
    }
    bool ReadThisPass(const QString& uid) const {
        if (!mReadingFile)
            return false;
        const std::shared_ptr<Session> held = GetSession(uid);
        return held && (mReadIntoEmptyStore || mReadThisPass.contains(held.get()));
    }

private:
    // Whether DateLastSessionStopped is the current member's stop: another
    // member's (another account signed in, another user name) is no moment
    // of the user's to start from.
    bool lastStopIsCurrentMembers() const;
    // The member who stopped last in this run: a member keeps its object
    // when its UID changes (a sign-in makes the local member a cloud one).
    std::weak_ptr<cEmployee> mLastStoppedBy;
    // A session built from a row that must not stay: it leaves its project,
    // the calendar index gets its earlier entry back, and it is killed.
    void discardBuilt(const std::shared_ptr<Session>& session, const QString& calUID,
                      const QString& previousCalTarget);
    // A copy about to be removed as identical to `kept` lets go of its
    // calendar event when another live session holds that event too; the
    // event then leads to that session, `kept` first. With no other holder
    // and no event of its own, `kept` takes the event over.
    void handOverEvent(const std::shared_ptr<Session>& copy, const std::shared_ptr<Session>& kept);
    // A session about to be deleted while another session holds its
    // calendar event lets go of the event.
    void releaseEvent(const std::shared_ptr<Session>& copy);
    // Hands the copy's event, with its calendar bookkeeping, to a kept
    // session that holds none.
    void takeOverEvent(const std::shared_ptr<Session>& copy, const std::shared_ptr<Session>& kept);

    static QString key(const QString& uid);
    // The latest unrounded ends of the current member's visible sessions that
    // neither time nor pause: by now, and by the furthest moment ahead a
    // session may end; none without one.
    struct LastEnds {
        std::optional<Date> byNow;
        std::optional<Date> byLimit;
    };
    LastEnds lastStoppedEnds() const;

    struct Held;
    // Makes the entry hold the session, live.
    void storeLive(Held& entry, const std::shared_ptr<Session>& session);
    // Removes the live entry of the key (only when it holds `only`, if given);
    // false when there is none.
    bool forgetLive(const HashedKey& k, const Session* only);

    inline static quint64 sLookupGeneration = 1;
    // Every function that changes the maps below calls this first.
    static void lookupsChanged() { ++sLookupGeneration; }
    // A store made or ended changes what look-ups answer as well.
    struct LookupEpoch {
        LookupEpoch() { lookupsChanged(); }
        LookupEpoch(const LookupEpoch&) { lookupsChanged(); }
        LookupEpoch& operator=(const LookupEpoch&) {
            lookupsChanged();
            return *this;
        }
        ~LookupEpoch() { lookupsChanged(); }
    } mLookupEpoch;

    // The stored sessions and those erased during this run share one table:
    // erasing or restoring a session flips its entry's flag where it stands,
    // so deleting many sessions moves no entry and grows no second table. A
    // UID is either live or erased, never both.
    struct Held {
        std::shared_ptr<Session> session;
        bool erased = false;
    };
    QHash<HashedKey, Held> mSessions;
    // The entries of mSessions that are not erased.
    int64_t mLiveCount = 0;
    // Calendar UID (folded) to session UID.
    QHash<HashedKey, QString> mMapCalUidToUid;
    // The sessions the file read under way brought in.
    QSet<const Session*> mReadThisPass;
    bool mReadingFile = false;
    bool mReadIntoEmptyStore = false;
    TimerHostsProvider mTimerHosts;
};

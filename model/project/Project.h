#pragma once

#include "core/changes/SyncableData.h"
#include "model/RefusedRecords.h"
#include "model/money/Currency.h"
#include "model/project/SessionList.h"
#include "platform/Date.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Cal;
class CalEvent;
class Category;
class myXMLDocument;
class Client;
class DiskIO;
struct ImportStyle;
class Expense;
class Session;
class cEmployee;
class RecordsCloud;
struct Contact;

// A project: what work is timed against. Holds its settings (name, job
// number, notes, colour, menu place, budget, billing contact and client,
// default category, member rates, calendar binding, team group) and the list
// of its sessions and expenses.
//
// Sessions keeps an empty element 0 while the project lives, so its last
// index is the number of sessions; DeleteMe and Kill empty it completely.
// SessionsTiming lists the running and paused sessions from index 0.
//
// Setters that change a value stamp the project (LastModified, change keeper)
// and, for what menus and lists show, announce it to the project store.
// While Freeze is set they only store. Main thread only.
class Project : public SyncableData, public std::enable_shared_from_this<Project> {
    // What lists and menus read of every project, first: with the reference
    // counts that std::make_shared puts just before the object, a walk over
    // thousands of projects reaches one or two cache lines per project
    // instead of lines spread over the whole record.
    bool mDeleted = false;
    bool mArchived = false;
    bool mdividerFollows = false;
    bool mMenuFavorite = true;
    bool mIsPaused = false;
    bool misTiming = false;
    uint32_t mIconColor = 0;
    int64_t mMenuOrder = 99999;
    // 0 is never a generation: a new project has no rank.
    mutable uint64_t mMenuRankGeneration = 0;
    mutable uint64_t mMenuRank = 0;
    QString mName;
    // Why the settings of the block last read could not be read.
    QString mReadFailure;
    std::shared_ptr<::Client> mClient;

public:
    // A project with the defaults and no name.
    Project();
    // A named project; an empty uid leaves the UID to be made on first read.
    Project(const QString& name, const QString& uid);
    ~Project() override;

    // ---- identity and change ----
    QString GetUID() override { return UID(); }
    QString UID();
    // Stores without comparing; logs name + " changed UID"; records nothing.
    void SetUID(const QString& uid);
    QString GetName() const { return mName; }
    // The name without its first bracketed part, trimmed.
    QString GetNameWithoutJobNumber() const;
    Date GetLastModified() const { return LastModified; }
    // Unless frozen: stamps LastModified now and records the project.
    void JustModified(bool now);
    // JustModified, after its billing address (shared with its client) was
    // changed: every other project billing from that address is recorded too.
    void BillingContactModified(bool now);
    // Announces the project: the store posts its change notice, and the
    // change keeper records it (forced: even unloaded, with the cloud flag on).
    void Update(bool force);
    // Empties the cached list rows of every session of the project.
    void ClearCache();
    bool AmProjectOwner();
    bool IsShared();
    // Deletes the sessions (their events leave the calendar the project
    // writes to) and marks the project deleted.
    void DeleteMe(bool updateForCloud);
    // Lets go of client, default category, sessions and calendar binding (the
    // store's erase).
    void Kill();

    // ---- properties ----
    bool Archived() const { return mArchived; }
    void SetArchived(bool value);
    double BudgetedHours() const { return mBudgetedHours; }
    void SetBudgetedHours(double value);
    Currency BudgetedMoney() const { return mBudgetedMoney; }
    void SetBudgetedMoney(Currency value);
    std::shared_ptr<::Client> Client() const { return mClient; }
    // The client without taking a reference: for scans over every project.
    const ::Client* ClientPointer() const { return mClient.get(); }
    void SetClient(const std::shared_ptr<::Client>& client);
    // Fills an empty default from the preferences (stamping while a file is
    // loaded) and returns it.
    std::shared_ptr<Category> DefaultCategory();
    std::shared_ptr<Category> DefaultCategoryField() const { return mDefaultCategory; }
    void SetDefaultCategory(const std::shared_ptr<Category>& category);
    bool Deleted() const { return mDeleted; }
    void SetDeleted(bool value);
    bool dividerFollows() const { return mdividerFollows; }
    void SetdividerFollows(bool value);
    int64_t Group_id() const { return mGroup_id; }
    void SetGroup_id(int64_t value);
    Currency HourlyRate() const { return mHourlyRate; }
    void SetHourlyRate(Currency value);
    const QString& iCalName() const { return miCalName; }
    void SetiCalName(const QString& value);
    bool iCalRead() const { return miCalRead; }
    void SetiCalRead(bool value);
    bool iCalReadAll() const { return miCalReadAll; }
    void SetiCalReadAll(bool value);
    bool iCalWrite() const { return miCalWrite; }
    void SetiCalWrite(bool value);
    uint32_t IconColor() const { return mIconColor; }
    void SetIconColor(uint32_t value);
    bool isPaused() const { return mIsPaused; }
    bool isTiming() const { return misTiming; }
    const QString& JobNumber() const { return mJobNumber; }
    // Case-sensitive: a change of letter case alone is a change.
    void SetJobNumber(const QString& value);
    bool MenuFavorite() const { return mMenuFavorite; }
    void SetMenuFavorite(bool value);
    int64_t MenuOrder() const { return mMenuOrder; }
    void SetMenuOrder(int64_t value);
    const QString& Name() const { return mName; }
    // Case-sensitive: a change of letter case alone is a rename.
    void SetName(const QString& value);
    const QString& Notes() const { return mNotes; }
    // Case-sensitive: a change of letter case alone is a change.
    void SetNotes(const QString& value);
    // Adds text as a paragraph after the notes (in place of empty notes),
    // unless the notes are that text or already end with it as a paragraph
    // of its own: the notes of a project merged into this one, or typed for
    // it, are kept here. Notes of the cloud's length that end with the head
    // of the paragraph (the cloud's cut of notes that held it whole) take
    // the paragraph in place of that head. Empty text adds nothing. True
    // when the text was added.
    bool AddNotesParagraph(const QString& text);
    // The characters of a project's notes the cloud keeps; a row carries the
    // first ones of longer notes.
    static constexpr int kCloudNotesLimit = 15000;
    // True when text stands in the notes as a paragraph of its own: after
    // their start or a blank line, before their end or a blank line.
    bool HasNotesParagraph(const QString& text) const;
    // Puts text in place of the paragraph `was` (the notes a merge brought
    // here, edited since in a window of the merged project); without that
    // paragraph, adds text as AddNotesParagraph does.
    void ReplaceNotesParagraph(const QString& was, const QString& text);
    // Set on a project merged into another when its notes went there as a
    // paragraph of their own (not when the receiver already held them).
    bool NotesCarriedByMerge = false;

    // ---- sessions ----
    // Makes a new session (or expense) in the project; nullptr after an error.
    // A rate of 0 takes the rate the rules give the member here; any other
    // rate is the session's.
    std::shared_ptr<Session> AddSession(const Date& start, int64_t durationSeconds,
                                        const QString& comment,
                                        const std::shared_ptr<Category>& category, Currency money,
                                        Currency rate, const QString& uid, bool update,
                                        bool updateCalendar,
                                        const std::shared_ptr<cEmployee>& member, bool ticked,
                                        const QString& calEventUID, bool madeInBW, bool expense);
    std::shared_ptr<Expense> AddExpense(const Date& start, int64_t durationSeconds,
                                        const QString& comment,
                                        const std::shared_ptr<Category>& category, Currency money,
                                        Currency rate, const QString& uid, bool update,
                                        bool updateCalendar,
                                        const std::shared_ptr<cEmployee>& member, bool ticked,
                                        const QString& calEventUID, bool madeInBW);
    // Adds an existing session to the lists (once).
    void AddSession(const std::shared_ptr<Session>& session, bool addToRecent);
    // Copies (or, with move, moves) the session of that UID into this
    // project. A move builds the copy first and deletes the original only
    // once the copy exists, so a failure leaves the original in place. The
    // copy keeps the original's rate unless this project's rules give the
    // member another than the original's project's.
    std::shared_ptr<Session> CopySession(const QString& uid, bool move, bool skipWhenAlreadyHere,
                                         bool makeExpense);
    std::shared_ptr<Session> CreateInvisibleEmptySession();
    std::vector<std::shared_ptr<Session>> GetAllSessions() const;
    std::shared_ptr<Session> GetLastSession(const std::shared_ptr<cEmployee>& member) const;
    std::shared_ptr<Session> GetTimingSession() const;
    // Total rounded time of the sessions in seconds; expenses carry none.
    double GetTotal() const;
    int64_t GetUboundSessions() const { return int64_t(Sessions.size()) - 1; }
    bool HaveSession(const std::shared_ptr<Session>& session) const;
    // The member's rate on this project; -1 when the project sets none.
    Currency GetEmployeeRate(const std::shared_ptr<cEmployee>& member) const;

    // ---- team-member rates (kept by e-mail address, letter case ignored) ----
    // Stores the rate (with alsoInDatabase first in the local sync
    // database, also when unchanged, and then rounded to the cent as the
    // database keeps it). True, and the project stamped, when the table
    // changed.
    bool SetEmployeeRateByEmail(const QString& email, Currency rate, bool alsoInDatabase);
    // Removes the rate held under that e-mail address, also for a person
    // invited but not yet in the team-member store, and stamps the project.
    // The project's team row in the local sync database loses its rate
    // whenever a database is open, also when this project held no copy (the
    // team window shows rows not read in yet). False, and nothing stamped,
    // when the project held none (with the warning
    // "Project.SetEmployeeRateByEmailToNULL nil employee" when no team member
    // has the address either).
    bool SetEmployeeRateByEmailToNULL(const QString& email);
    // Rebuilds the rates from the project's team rows of the local sync
    // database; a failed query, or no database, leaves them as they were.
    void SyncImportEmployeeRates();
    // Deletes the member's sessions of this project; a project left with no
    // session by that is deleted too (as this object, through the store).
    void RemoveEmployee(const std::shared_ptr<cEmployee>& member);
    bool CheckDupes(const QString& uid) const;

    // ---- data file ----
    // The data-file constructor: the settings and rates of the block (the
    // store has read name and job number, which are set last). Throws
    // RuntimeException (-1, "Project failed to read from disk: " + name)
    // when they cannot be read.
    // keepOwnersCalendar: with disableCalendar, the switches the file holds
    // are kept for its saves (OwnersCalendar).
    static std::shared_ptr<Project> ReadFromFile(DiskIO& io, double version, bool disableCalendar,
                                                 const QString& name, const QString& jobNumber,
                                                 bool keepOwnersCalendar = false);
    // Reads the settings and rates of the block from value 3 on, in the
    // layout of the version, frozen. False (warning
    // "Project.ReadProjectSettings") when they cannot be read.
    bool ReadProjectSettings(DiskIO& io, double version, bool disableCalendar, bool keepOwnersCalendar = false);
    // Reads the sessions part: the count and every session block. A block
    // that fails its checks (an unknown identity line, a value out of range,
    // a session no store takes) is refused alone as RefusedRecords says, and
    // kept in KeptSessions when the file is the working one. False when the
    // count is out of range or a block cannot be read at all (the file ends
    // inside it, or the policy fails the read); the sessions read before
    // stay.
    bool ReadSessions(DiskIO& io, double version, const ImportStyle& style);
    // Appends the whole block (settings, rates, sessions) in the current
    // layout; a deleted project appends nothing. False when it could not be
    // completed.
    bool Write(DiskIO& io);
    // The block for format 22: no AllowedToSeeMoney line and no rates.
    bool WriteAsVersion1(DiskIO& io);

    // ---- timing state ----
    void RemoveSession(const std::shared_ptr<Session>& session);
    void SessionDidStart(const std::shared_ptr<Session>& session);
    void SessionDidResume(const std::shared_ptr<Session>& session);
    void SessionDidPause(const std::shared_ptr<Session>& session);
    void SessionDidStop(const std::shared_ptr<Session>& session);
    void UpdateTimingStatus();

    // ---- calendar ----
    // Stores the four settings (stamping what changes) and binds the project
    // to the calendar of that name through App::CalendarKeeper: none when the
    // name is empty ("Nil calname"), when neither read nor write is on, or
    // when no binding can be had. A reading project joins the binding's
    // readers and reading starts from lastRead (the zero moment when none).
    void SetCalendar(const QString& name, const QString& key, bool read, bool write, bool readAll,
                     const std::optional<Date>& lastRead);
    // Hands the session to the bound calendar when the project writes to one.
    void UpdateCalendarWithSession(const std::shared_ptr<Session>& session);
    // A session of the project was deleted: a calendar link that reads or
    // writes its event remembers it, so that the event never comes back as
    // a new session.
    void CalendarSessionDeleted(const std::shared_ptr<Session>& session);
    // Clears the read and write flags (stamping) and drops the binding; the
    // name, read-all flag, key and last-read moment stay.
    void RemoveCalendar();
    // Bound to a calendar that has a name.
    bool HasCalendar() const { return (mCalendar || CalendarBound) && !miCalName.isEmpty(); }
    std::shared_ptr<Cal> GetCalendar() const { return mCalendar; }
    // Bound and writing its sessions to the calendar.
    bool CalendarIsWriteable() const { return mCalendar && miCalWrite; }
    std::optional<Date> GetDateCalLastRead() const { return CalLastRead; }
    // Whether the project takes a new event of its calendar as a session:
    // not deleted, reading, the event's calendar is the project's, and it
    // takes every event or the title names its job number or its name
    // without the job number (letter case ignored; an empty one names
    // nothing).
    bool CanAddSessionFromNewEvent(const CalEvent& event);
    // Makes a session (an expense for an amount above 0) from a new event
    // the project accepts; false for a refused event and for one the local
    // sync database already holds as a session ("... duplicate already in
    // DB. Ignoring." in the sync log). Main thread: from another thread the
    // event is handed over to it and false is given.
    bool AddSessionFromNewEvent(const CalEvent& event);
    // Deletes the event of every session of the project.
    void DeleteAllFromICal();
    // Moves every event of the project to the calendar with that store
    // identifier; the project's settings stay.
    void MoveToNewCalendar(const QString& calendarId);
    // Records how far the calendar has been read (now when none given);
    // does not stamp the project.
    void SetiCalLastRead(const std::optional<Date>& moment);
    // Rereads the whole calendar (reading on) and writes every session
    // (writing on); a bound project with both off leaves the readers.
    void ResynchWithICal();
    // Hands the whole project to the binding for writing when it writes.
    void WriteAlltoICal();

    // ---- cloud-sync row ----
    // The project's row of kind "Project"; none for a killed project. A
    // project without a creation date gets the current moment ("Created was
    // nil.", level 3) and keeps it.
    std::shared_ptr<DataToFromSync> SyncExport() override;
    // Applies an incoming row. Everything that can refuse the row (its kind,
    // a missing or empty UID or name, a value that is no number, the rights
    // query) is checked before anything is applied: a refused row is logged
    // ("Project.SyncImport", level 3), leaves the project as it was and is
    // raised again. An applied row is not recorded for the cloud unless a
    // column asks for the project's own row to be written back.
    void SyncImport(const std::shared_ptr<DataToFromSync>& row) override;
    // Applies one column (letter case ignored); true only when the column
    // named a client that is already deleted. Failures are logged here.
    bool SyncImportReadElement(const QString& column, const QVariant& value);
    // Sets AllowedToSeeOthers and AllowedToSeeMoney from the team table of
    // the local sync database (the owner sees everything).
    void ReadTeamRights(RecordsCloud& dravik, const QString& uid);
    // A new project built from a row (not added to the store); throws what
    // SyncImport throws.
    static std::shared_ptr<Project> CreateFromRow(const std::shared_ptr<DataToFromSync>& row);
    // Once the project has a team group: stamps it and hands it and every
    // one of its sessions to the change keeper again. The addresses are not
    // read.
    void SyncExportJustShared(const QStringList& emails);
    // The project's "project" element of the device-sync document, under the
    // document's current node, which is the current node again afterwards. A
    // failure (no billing contact, no default category) takes the half-made
    // element out again and reaches the caller.
    void WriteXML(myXMLDocument& doc);
    // iCalName followed by the read, read-all and write flags.
    QString GetCalendarSyncHash() const;
    SyncableKind SyncKind() const override { return SyncableKind::Project; }
    QString SyncName() const override { return mName; }

    // ---- place in the menu order ----
    // Moved on by every change that can move a project in the menu order or
    // change what menus show of it: a project's name, menu order, colour,
    // divider, archived or deleted mark or client, and a store taking
    // projects in or out. A rank stamped with an older value is stale.
    static uint64_t MenuOrderGeneration();
    static void MenuOrderChanged();
    // Moves the generation on from seen to a new one for a ranking pass and
    // answers it; 0 when the generation is no longer seen (something changed
    // while the pass was sorting).
    static uint64_t ClaimMenuOrderGeneration(uint64_t seen);
    // The project's rank from the last ranking pass (ProjectKeeper_o): the
    // projects ranked in one pass compare by menu order, then by name
    // ignoring case, as their ranks compare (equal keys, equal ranks), as
    // long as the generation is still the pass's own.
    bool HasMenuRank(uint64_t generation) const { return mMenuRankGeneration == generation; }
    uint64_t MenuRank() const { return mMenuRank; }
    void SetMenuRank(uint64_t generation, uint64_t rank) const {
        mMenuRankGeneration = generation;
        mMenuRank = rank;
    }

    // ---- plain fields ----
    bool AllowedToSeeMoney = true;
    // When this member was last given back the right to see the project's
    // money (kept in memory only). A phone was sent the project's work at
    // the rate 0 before then: the work is sent again, and what the phone
    // sends of its old copy leaves the rate as it is here.
    std::optional<Date> MoneyShownSince;
    bool AllowedToSeeOthers = true;
    double BillingDiscountPercent = 0;
    int64_t BillingStyle = 1;
    bool CalendarBound = false;
    QString CalendarKey;
    std::optional<Date> CalLastRead;
    // The calendar switches and last read of another person's file, opened
    // with its calendar sync off: the project syncs with no calendar here,
    // and the saves write the owner's settings back as the file held them.
    // Let go as soon as the calendar settings are changed here.
    struct HeldCalendar {
        bool read = false;
        bool write = false;
        std::optional<Date> lastRead;
    };
    std::optional<HeldCalendar> OwnersCalendar;
    bool ConstructionInProgress = false;
    std::shared_ptr<::Contact> Contact;
    Date Created;
    int64_t DiscountStyle = 0;
    // Member e-mail (lower case) to rate; absent until the first rate is set.
    std::optional<QHash<QString, Currency>> EmployeeRates;
    // Blocks of the working file that the reader refused: session blocks
    // and team-member rate entries, written back unchanged with the
    // project (in the current format only).
    std::vector<RefusedRecords::Kept> KeptSessions;
    std::vector<RefusedRecords::Kept> KeptRateEntries;
    bool Freeze = false;
    bool Killed = false;
    Date LastModified;
    SessionList Sessions;
    std::vector<std::shared_ptr<Session>> SessionsTiming;
    // Appends the running and paused sessions of SessionsTiming to out; an
    // entry that is neither is warned about as the caller's, at that level.
    void AppendTimingAndPausedSessions(std::vector<std::shared_ptr<Session>>& out, const QString& caller,
                                       int level) const;
    bool SyncImportInProgress = false;
    bool UpdateForCloud = true;

private:
    void InitDefaults();
    void StartReadingFromCalendar();
    // The billing contact, made (empty, no tax rates) when missing.
    ::Contact& contact();
    // The "client_guid" column; true when the project's own row must be
    // written back.
    bool importClient(const QString& uid);
    // Lines 1-38 of the block, shared by Write and WriteAsVersion1.
    void writeSettings(DiskIO& io, const QString& rateMemberUIDs);
    // The sessions part: comment lines, count, blocks (with the kept ones
    // when withKept). False when a session's block failed.
    bool writeSessions(DiskIO& io, bool withKept);
    // The team members' rate entries; memberUIDs gives the UID of each in
    // entry order (empty in files before it).
    void readRateEntries(DiskIO& io, const QStringList& memberUIDs);
    // Puts the project first among the recent projects and posts the list.
    void putFirstInRecentProjects();
    // Stamp, then announce.
    void changed();
    // Name or job number changed: tells the project store.
    void keysChanged();

    std::shared_ptr<Cal> mCalendar;
    double mBudgetedHours = 0;
    Currency mBudgetedMoney;
    std::shared_ptr<Category> mDefaultCategory;
    QString CategoryGUIDForExport;
    // The client and default category a sync row named that this copy has
    // not got yet (their rows come in a later cycle): the project holds
    // neither meanwhile, and its own rows name them as the other copy did,
    // so that an edit here does not take the links from every copy. Emptied
    // when the project's client or default category is set.
    QString mAwaitedClientUID;
    QString mAwaitedCategoryUID;
    int64_t mGroup_id = 0;
    Currency mHourlyRate;
    QString miCalName;
    bool miCalRead = false;
    bool miCalReadAll = false;
    bool miCalWrite = false;
    QString mJobNumber;
    QString mNotes;
    QString mUID;
};

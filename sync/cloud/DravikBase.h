#pragma once

#include "core/bus/BroadcastListener.h"
#include "core/changes/SyncableData.h"
#include "model/RecordsCloud.h"
#include "model/money/Currency.h"
#include "platform/files/FolderItem.h"
#include "sync/cloud/LocalSyncDB.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <vector>

class Broadcaster;
class CloudChangeWatcher;
class Preferences_o;
class DataToFromSync;
class QProcess;
class QThread;
class SyncableData;
class Project;
class Category;
class Client;
class QTimer;

// A change set: "<table>_updates" / "<table>_deletes" to the rows of that
// table and kind. Rows gathered from a query are keyed by their position
// ("0", "1", ...), parent rows of private values by their guid. A row maps a
// column name to its value as text, or a null QVariant for NULL.
using SyncRow = std::shared_ptr<QHash<QString, QVariant>>;
using SyncRows = std::vector<std::pair<QString, SyncRow>>;
using ChangeSet = QHash<QString, SyncRows>;

// Windows that show sync activity. Every call reaches the observer on the
// main thread.
class DravikObserverInterface {
public:
    virtual ~DravikObserverInterface() = default;
    virtual void ConstraintError(const QString& kind, const QString& uid) { (void)kind; (void)uid; }
    virtual void SyncBegin() {}
    virtual void SyncEnd(const QString& result) { (void)result; }
    virtual void UpdatesAvailable(const ChangeSet& changes) { (void)changes; }
};

// The cloud sync controller as the records and stores see it: whether a
// local sync database is open, who is signed in, and the team queries on that
// database. Held by App::Dravik.
//
// The sign-in opens the signed-in account's local sync database
// (OpenDBForUser); OpenDB opens any one file. Without one every query answers
// as it does with cloud sync off (no rows, owner 0, no permissions) and
// isLoggedIn() is false. Queries bind every UID and e-mail address as a
// parameter. Main thread.
class DravikBase : public BroadcastListener, public RecordsCloud {
public:
    // The one controller: made on the first call and the same object while
    // anyone holds it (App::Dravik does for the whole run).
    static std::shared_ptr<DravikBase> GetInstance();
    ~DravikBase() override;

    // Permissions and TeamRow: the records' (RecordsCloud).

    // Opens the SQLite file as the local sync database (closing one that is
    // open). False, with the reason in *error, when it cannot be opened.
    bool OpenDB(const QString& path, QString* error = nullptr);
    void CloseDB();
    bool HasDB() const override { return DB.isOpen(); }
    bool isLoggedIn() const override;

    // ---- project team rows and permissions (DravikBaseTeam.cpp) ----
    // Each runs on the shared connection: a statement waits for another
    // thread's open transaction, and a write made inside a transaction the
    // calling thread holds joins it. Every value is bound.
    //
    // True when any member of any project has a rate of its own; false
    // without a database or after a failed query.
    bool GetHaveProjectRates() const;
    // The name of the project row; "" without a row or after a failed
    // query. Without a database it throws NilObjectException.
    QString GetProjectName(const QString& projectUID) const;
    // zuser_id of the project's row; 0 without a row or after a failed query.
    // Without a database it throws NilObjectException.
    int64_t GetProjectOwnerByProjectGuid(const QString& projectUID) const override;
    // The e-mail address (trimmed) of the employee row of that cloud user;
    // "" without a row or after a failed query. Without a database it throws
    // NilObjectException.
    QString GetProjectOwnerEmailByEmpGUID(int64_t userID) const;
    // The signed-in member's rights on that project, her team row found by
    // her name (mCurrentUserName) as a member's address (letter case and
    // white space around it do not count): both false without a
    // team row; none, with a logged warning, without a database or after a
    // failed query.
    std::optional<Permissions> GetProjectPermissions(const QString& projectUID) const override;
    // Adds one team row (the address trimmed, no rate). currentUserID is not
    // stored. False without a database, and, with the database's message
    // logged, when the insert failed.
    bool InsertEmailAddressForProject(const QString& projectUID, const QString& email,
                                      int64_t currentUserID, int64_t groupID, bool seeOthers,
                                      bool seeRates);
    // Changes one team row in place, found by the project and the address
    // exactly as stored: its group and its two permissions. False without a
    // database, and, with the database's message logged, when it failed.
    bool UpdateEmailAddressForProject(const QString& projectUID, const QString& storedEmail, int64_t groupID,
                                      bool seeOthers, bool seeRates);
    // Deletes one team row, found as above. False as above.
    bool RemoveEmailAddressForProject(const QString& projectUID, const QString& storedEmail);
    // Deletes every team row of the project. While another connection keeps
    // the database busy it tries again, off the main thread up to
    // kRemoveRowsMaxAttempts times or kRemoveRowsMaxWaitMs; on the main
    // thread, or inside the caller's transaction, only once. True when the
    // delete succeeded.
    bool RemoveProj2EmpRowsForGUID(const QString& projectUID);
    static constexpr int kRemoveRowsMaxAttempts = 100;
    static constexpr int64_t kRemoveRowsMaxWaitMs = 2000;
    // Team rows of the project (its UID trimmed of blanks); empty without a
    // database or rows, and after a failed query. A table made before team
    // rates existed has no rate column: its rows read with no rate.
    std::vector<TeamRow> GetEmailsForProject(const QString& projectUID) const override;
    // The UID of a session row with that date (seconds since 1970), project,
    // category and notes, a timed row for no expense or an expense of this
    // amount, other than leaveOut (the calendar event asked about: a row
    // linked to another event is not it), of the member of memberUID or of no
    // member (any member for ""); "" when there is none or no database is
    // open.
    QString FindSession(quint64 unixDate, const QString& projectUID, const QString& categoryUID,
                        qint64 expenseCents, const QString& notes, const QString& leaveOut,
                        const QString& memberUID = QString()) const override;
    // The same, telling a failed query (logged as
    // "DravikBase.GetEmailsForProject", *failed true) from no rows.
    std::vector<TeamRow> GetEmailsForProject(const QString& projectUID, bool* failed) const override;
    // Sets (or, with none, clears to NULL) the member's rate on the project,
    // in hundredths rounded half away from zero, written as decimal text; the
    // row is found by the address as a member's (letter case and white
    // space around either side, no-break spaces included, do not count). In a transaction
    // of its own under the transaction lock, or in the caller's when the
    // calling thread holds one. When its own transaction cannot begin nothing
    // is written. Failures are logged here and reach no caller.
    void SetProjectEmployeeRate(const QString& projectUID, const QString& email,
                                std::optional<Currency> rate) override;

    // ---- team sharing queries (DravikBaseSharing.cpp) ----
    // Each throws IOException with the database's own message when the query
    // fails, so a caller can tell a failed query from no rows; without a
    // database each answers as if the tables were empty. Every UID and
    // address is bound, never pasted.
    //
    // The project_guid of every project_available_clients row of the client,
    // in the order the database gives them.
    QStringList ProjectsLinkedToClient(const QString& clientUID) const override;
    // allowed_to_see_rates (none for NULL) of the signed-in account
    // (AccountEmail, letter case ignored) on each project linked to the
    // client where it has a proj2emp row: her later row where she has two.
    std::vector<std::optional<QString>> SeeRatesOnProjectsOfClient(const QString& clientUID) const override;
    // The project_guid of every project_available_categories row of the
    // category, in the order the database gives them.
    QStringList ProjectsOfferingCategory(const QString& categoryUID) const override;
    // The guid of every team project (a zgroup_id neither null nor 0) that
    // project_available_categories offers the category in, in the order the
    // database gives them. Unlike the queries around it, a failed query
    // throws nothing: the database's message is put in *dbError (cleared
    // otherwise) and the list is empty.
    QStringList TeamProjectsOfferingCategory(const QString& categoryUID, QString* dbError) const override;
    // True when project_available_categories links the category to the project.
    bool CategoryOfferedInProject(const QString& categoryUID, const QString& projectUID) const override;
    // True when a session row of the project is booked to the category.
    bool SessionsUseCategoryInProject(const QString& categoryUID, const QString& projectUID) const override;

    // True when the table of the local sync database has that column
    // (letter case ignored); false without a database or such a table, and
    // after a failed query. Notes what it found in the debug log.
    bool CheckColumnExists(const QString& table, const QString& column) const override;

    // A statement selecting `columns` of the team rows matching `where`
    // (both over proj2emp), the rows in the order every computer of the
    // account reads them: of a person listed twice the later row is last.
    QString TeamRowsInOrder(const QString& columns, const QString& where) const;

    // ---- queries of the records' cloud rows ----
    // The signed-in member's employee id: the integer guid of the employee
    // row whose guid is CurrentUserID. Throws RuntimeException "No current
    // cloud user available" while CurrentUserID is 0 or less (nobody signed
    // in; no query runs) or no database is open, and "User not found in
    // employee table" while that row has not arrived. Any thread.
    int64_t GetCurrentEmployeeGUID() const override;
    // As GetCurrentEmployeeGUID, but signed out it answers for the account
    // of the sync the sign-out asked for (or found running), whose rows
    // reach the records after the sign-out cleared CurrentUserID. Any thread.
    int64_t RowsEmployeeGUID() const override;
    // The id of that account while its database stays open; 0 otherwise.
    std::atomic<int64_t> mSignedOutRowsUserID{0};

    // ---- sign-in and sign-out (DravikBaseLogin.cpp) ----
    // Signs a cloud account in: two empty texts take the remembered account
    // or ask with the sign-in dialog. Main thread; its waits run in local
    // event loops that take no user input, and no sync cycle starts while it
    // runs.
    bool Login(const QString& userName, const QString& password);
    bool LoginAndSync(const QString& userName, const QString& password);
    // False when another account's records are loaded and the user does not
    // switch. A switch saves and closes that account's data file, which
    // stays as it is, and points the data file path at the new account's own
    // file (DataFileForAccount); a sign-in that fails afterwards points it
    // back.
    bool Login_SwitchIfNeeded(const QString& userName);
    // The data file of an account switched to: beside the file left, named
    // for the account ("Work (bo@example.org).bwd"; a name part of the
    // account left is replaced, not added to), and never a file that exists
    // already, which may hold another account's records (" 2", " 3" ... are
    // added). leftUser is the account the left file was last used with.
    static FolderItem DataFileForAccount(const FolderItem& left, const QString& leftUser, const QString& userName);
    // The data file a switch of users put away during the sign-in running
    // now (nil when no file path was set); none when there was no switch.
    // Main thread.
    std::optional<FolderItem> mSwitchedFromFile;
    // What the sign-in dialog gives back.
    struct LoginDialogResult {
        bool Cancelled = true;
        QString UserName;
        QString Password;
        bool RememberMe = false;
    };
    // Shows the sign-in dialog modally (secondary: the repeated prompt). Filled
    // by the windows at start-up; without it the sign-in counts as cancelled.
    std::function<LoginDialogResult(bool secondary)> ShowLoginDialog;
    // Shows the server problem window modally; without it nothing is shown.
    std::function<void()> ShowServerProblemWindow;
    // Closes the window for no open file when it is open (filled at start-up).
    std::function<void()> CloseNoFileWindow;
    // Shows the window for no open file (filled at start-up).
    std::function<void()> ShowNoFileWindow;
    // The account request's time-out.
    int AccountRequestTimeoutMs = 30000;
    // True while a sign-in runs: the timer's action and deferred SyncNow
    // calls hold off until it ends.
    std::atomic<bool> SignInRunning{false};
    // The remembered password of that user from the credential store; "" when
    // none.
    static QString RememberedPassword(const QString& userName);
    // Keeps the password for the remembered name; an item of another name
    // held before is removed, so one item stays at a time.
    static bool SaveRememberedPassword(const QString& previousName, const QString& userName,
                                       const QString& password);
    // The data in memory is erased (File::EraseAllData, which does not get
    // this far at quit): the account is signed out for this run with
    // Logout(false, false), so the remembered sign-in and the cloud sync
    // setting stay. It also notes the file closed and the account it was
    // last used with (ClosedFile), so that a sign-in with no file open puts
    // another account's records elsewhere. Main thread.
    void FileIsClosing();
    // The first upload after a sign-in is that account's: when the account
    // signs out or its file closes, the records the upload had not yet
    // handed over are kept for the account's next sign-in (in the pending
    // file) and the upload ends, so that none of them reaches the database
    // of whoever signs in next. What it handed over and the change keeper's
    // bus still holds goes in first while the account is signed in. Main
    // thread; the data must still be in memory.
    void EndTheUploadForItsAccount();
    // The data file last closed in this run and its last cloud user.
    struct ClosedFile {
        QString path;
        QString lastUser;
    };
    ClosedFile mClosedFile;
    // Copies the open local sync database whole into target with SQLite's
    // backup operation. False without a database or target, or when target
    // can't be made; errors of the copy are thrown.
    bool BackupLocalDB(const FolderItem& target) override;

    // Incoming rows are posted here for the stores.
    std::shared_ptr<Broadcaster> MyBroadcaster;
    std::shared_ptr<Broadcaster> IncomingRowsBus() const override { return MyBroadcaster; }
    int64_t CurrentUserID = 0;
    int64_t SignedInUserID() const override { return CurrentUserID; }
    QString SignedInUserName() const override { return mCurrentUserName; }
    QString LocalDBFileName() const override;
    bool SignedInByUser() const override { return UserManualSignin; }
    // The signed-in account's e-mail address.
    QString AccountEmail;
    bool UserManualSignin = false;

    // ---- team, client and session lookups (DravikBaseLookups.cpp) ----
    // The zuser_id of the employee row with this e-mail address (letter case
    // ignored, not trimmed); 0 when there is none (a failure is logged).
    int64_t GetEmpByEmail(const QString& email) const;
    // first + " " + last of the employee row; "" when none or on failure.
    QString GetEmpFullNameByGUID(const QString& guid) const;
    QString GetEmpInitialsByGUID(const QString& guid) const;
    // Every employee row; none without a database or on failure.
    std::optional<DBResult> GetEmployeeList() const;
    // The guids (decimal text) of the employee rows of that sharing group.
    QStringList GetEmployeesForGroupID(int64_t groupId) const;
    // The name of the client row; "" when none or on failure.
    QString GetClientName(const QString& clientUID) const;
    // Deletes the session row of that id; false on a database error.
    bool DeleteSession(int64_t sessionId);

    // ---- team member names (DravikBaseMembers.cpp) ----
    // Each changes the employee row in place (nothing is marked for upload,
    // nothing posted) in one statement; failures are logged, never returned.
    // The row is found by its cloud user ID in decimal form; the texts are
    // stored as given.
    void SetEmpFullNameByGUID(const QString& userID, const QString& first, const QString& last);
    void SetEmpInitialsByGUID(const QString& userID, const QString& initials);
    // The address and the names are trimmed; the address is compared
    // ignoring letter case.
    void UpdateEmployeeFirstLast(const QString& email, const QString& first, const QString& last);

    // ---- session rows by their integer keys (DravikBaseSessionRows.cpp) ----
    // For the sync test windows only. A record is an ordered list of fields;
    // the rewrite writes integer and text fields and passes over the others.
    struct DatabaseField {
        enum class Type { Integer, Text, Boolean, Double, Currency, Date };
        QString name;
        Type type = Type::Text;
        QString value;
    };
    using DatabaseRecord = std::vector<DatabaseField>;
    // The session rows of that session_id (possibly none); no result after a
    // database error. Without a database each of the four throws
    // NilObjectException.
    std::optional<DBResult> GetSessionBySessionID(int64_t sessionID) const;
    // The session rows of that project_id; no rows after a failed query.
    DBResult GetSessionsForProject(int64_t projectID) const;
    // Inserts the record as a new session row; a database error is shown in a
    // message box.
    void InsertSessionForProject(const DatabaseRecord& record);
    // Rewrites the first session row of that session_id with the record's
    // integer fields (read as numbers, truncated toward zero) and text
    // fields. No such row: nothing is written and nothing shown.
    void UpdateSession(const DatabaseRecord& record, int64_t sessionID);

    // ---- the controller's state ----
    bool CurrentlyUploadingLocalChanges = false;
    std::atomic<bool> HaveLocalChangesToUpload{false};
    bool InternetWasAvailableOnStartup = false;
    QDateTime LastSuccessfulWriteToDB;
    double LastSyncDuration = 0;
    std::atomic<bool> LastSyncFailed{false};
    QString mCurrentUserName;
    std::atomic<bool> PauseOutboundSyncing{false};
    std::atomic<bool> PauseSyncing{true};
    std::atomic<bool> ShouldQuit{false};
    std::atomic<bool> SyncInProgress{false};
    bool SyncNowQueued = false;
    // The sync timer: 10 s, repeating, running from construction on. Its
    // action (a sync when changes wait) comes with the sync cycle.
    QTimer* mTimer = nullptr;
    // The local sync database connection, shared by the main thread and the
    // sync thread.
    mutable LocalSyncDB DB;
    // The sync helper's record versions of the team table (TeamRowsInOrder)
    // and the connection they were found on; under the lock, as the sync
    // thread reads team rows too.
    mutable QMutex mTeamVersionsLock;
    mutable QString mTeamVersionsTable;
    mutable const void* mTeamVersionsOf = nullptr;

    // ---- outbound writer (DravikBaseWriter.cpp, DravikBaseQueue.cpp) ----
    enum class OperationType : int64_t { Save = 0, Delete = 1 };
    // How a write ended: written (or nothing to write), refused for good (the
    // record can never be written: no name, a constraint it violates), or a
    // passing failure (no user yet, a busy database, I/O) worth a retry.
    enum class WriteResult { Written, Refused, Failed };

    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;
    // Writes one record in one transaction; True when the caller is done.
    bool WriteToLocalDB(const std::shared_ptr<SyncableData>& record);
    WriteResult WriteRecord(const std::shared_ptr<SyncableData>& record);
    // Writes the queue oldest first (refused entries are dropped with a sync
    // log line); False when paused or a passing failure stopped it.
    bool FlushOutboundQueue();
    // At quit: flushes when signed in, cloud sync on, not in safe mode and no
    // sync runs; records it could not write are kept in the pending file.
    // While the program quits a pause of outbound syncing ends here, so that
    // what it held reaches the database; otherwise a pause flushes nothing.
    void FlushAllQueuesAndClose();
    // Writes the records named in the pending file of this account, found in
    // the stores by kind and UID, and removes the file when all were written.
    // A record the stores no longer hold (the next start's sign-in finds them
    // empty) is written from the row the file kept of it. Called at the
    // account's next sign-in, before the full reload. With fromTheStores
    // false every record is written from the row kept of it and the stores
    // are not asked: after a sign-out the records they hold belong to no
    // account, or to the data file opened since, which may be a copy of the
    // one the rows came from, holding the same records in an older state.
    bool WritePendingRecords(const QString& userName, bool fromTheStores = true);
    // Writes into the local database the deletions of records that these
    // records no longer hold (deleted while no account wrote their changes:
    // signed out, working offline) but whose rows it still has, so that the
    // reload of a sign-in does not bring them back. A row changed after the
    // deletion stays. Called at a sign-in with a data file loaded, before the
    // full reload. False when a row could not be read or written.
    bool WriteDeletionsNotInTheDatabase();
    // Moves the outbound queue, by kind and UID with the row each record
    // exports now, into the pending file under the account it was queued
    // for, and empties it: a sign-out or another
    // account's sign-in never lets one account's changes reach another's
    // database.
    void KeepQueueForItsAccount();
    // True when the queue is empty or was filled for the signed-in account.
    bool QueueBelongsToCurrentAccount() const;
    // The file that keeps the kinds and UIDs of records a quit could not write.
    static QString PendingRecordsPath();
    // Kind and UID of each record that a failed quit flush left.
    static std::vector<std::pair<QString, QString>> ReadPendingRecords(const QString& userName);

    // Value lists of a row (column names, bound values, update assignments).
    QStringList GetColumnNamesFromDict(const QHash<QString, QVariant>& row, bool noUserColumn) const;
    std::vector<SQLiteValue> GetColumnValuesFromDict(const QHash<QString, QVariant>& row,
                                                     bool noUserColumn) const;
    std::vector<std::pair<QString, std::optional<SQLiteValue>>> GetColumnAndValueNamesFromDict(
        const QHash<QString, QVariant>& row) const;
    // One value's bound form; none for a kind that cannot be stored.
    static std::optional<SQLiteValue> ToSQLiteValue(const QVariant& value);
    // The bound value's text form for logs.
    static QString TextForm(const SQLiteValue& value);
    // The kind code of a value (0 nil, 2/3 integers, 5 double, 6 currency,
    // 7 moment, 8 text, 11 Boolean, 16 colour; -1 any other kind).
    static int KindCode(const QVariant& value);
    // The stored text of a private value of that kind; empty for other kinds.
    static QString VeskToSQLIteValue(int kindCode, const QVariant& value);
    static QString EscapeSQLData(const QString& text);

    // The write transaction: the outcome of BEGIN IMMEDIATE or COMMIT.
    DBOutcome BeginTransaction();
    DBOutcome EndTransaction();
    // Saves or deletes a record's private values; the outcome of the first
    // statement that failed (every key is still tried).
    DBOutcome SavePrivateData(OperationType op, const QHash<QString, QVariant>& values,
                              const QString& guid);
    // Judges one statement's outcome for the record: logs a failure and tells
    // the observers of a UNIQUE violation. True when it succeeded.
    bool LastDBWriteWasOK(const DataToFromSync& row, const DBOutcome& outcome,
                          const QString& statement);
    DBOutcome WriteToLocalDB_ProjectAvailableCategories(const std::shared_ptr<Project>& project,
                                                        const std::shared_ptr<Category>& category);
    DBOutcome WriteToLocalDB_ProjectAvailableClient(const std::shared_ptr<Project>& project,
                                                    const std::shared_ptr<::Client>& client);
    void WroteChangesToSharedProject(int64_t groupId, bool allMembers);
    void WroteChangesToSharedCategory(const QString& categoryGUID);
    // Team members' cloud user ids to tell to sync; the end of a cycle takes
    // the list and empties it in one step.
    std::vector<int64_t> TakeEmployeesToNotify();
    std::vector<int64_t> EmployeesToNotify() const;

    // Observers told of a UNIQUE violation (table, row GUID).
    using ConstraintObserver = std::function<void(const QString& table, const QString& guid)>;
    void RegisterObserver(ConstraintObserver observer);
    // The outbound queue, oldest first.
    std::vector<std::shared_ptr<SyncableData>> QueueSnapshot() const;
    // What the recovery journal keeps of the queue between a change and its
    // write (RecordsCloud).
    bool OutboundQueueEmpty() const override;
    QString PendingEntriesOf(const std::vector<std::shared_ptr<SyncableData>>& records) const override;
    bool KeepPendingEntries(const QString& userName, const QStringList& entries) override;

protected:
    DravikBase();

private:
    bool PassesIntake(const QVariant& value, std::shared_ptr<SyncableData>* record);
    // The pending file's entries of the records, and adding entries to it
    // under an account (false when the file could not be written).
    static QJsonArray pendingEntries(const std::vector<std::shared_ptr<SyncableData>>& records);
    static bool keepEntries(const QString& userName, const QJsonArray& entries);
    // Runs the statements in one write transaction (a pending record that
    // is written by its UIDs alone).
    WriteResult WritePendingStatements(const std::vector<std::pair<QString, std::vector<SQLiteValue>>>& statements);
    // The same for the statements that delete a record the stores no longer
    // hold; its team is told as the writer tells it of a deleted record.
    WriteResult DeleteRowAndTellItsTeam(const QString& kind, const QString& uid,
                                        const std::vector<std::pair<QString, std::vector<SQLiteValue>>>& statements);

    mutable QMutex mQueueLock;
    std::vector<std::shared_ptr<SyncableData>> WriteToLocalDBQueue;
    // The user name of the account the queue was filled for.
    QString mQueueOwner;
    // The account whose sign-in started the running first upload.
    QString mUploadAccount;
    // Keeps two flushes apart (the sync cycle's and the quit's).
    std::mutex mFlushLock;
    mutable QMutex mEmployeesLock;
    std::vector<int64_t> HaveLocalChangesToUploadForEmployees;
    std::vector<ConstraintObserver> mObservers;

public:
    // ---- the sync cycle (DravikBaseCycle.cpp) ----
    // The program's own schema version of the local sync database.
    static constexpr int64_t kLocalSchemaVersion = 5;
    static constexpr int64_t kLongestPeriodMs = 1200000;

    // The sync timer's action: a sync when changes wait or the last failed.
    void TimerAction();
    // A request for a sync (main thread). During a cycle, or while the
    // computer sleeps, it comes back in 2 s through the one deferred call.
    void SyncNow();
    // Starts one cycle on the sync thread (SyncNow only).
    void SyncStart();
    // One cycle; the sync thread's body.
    void ThreadHandler();
    // The program came to the front after secondsInactive seconds.
    void AppActivated(int64_t secondsInactive);
    // The timer's period after a cycle starts: the server's delay (or 60 s)
    // times the back-off of the failures so far, at most 1,200,000 ms.
    static int64_t NextPeriodMs(const QString& delaySetting, int64_t errorCount);
    // The leading whole number of a global property's text (0 without one).
    static int64_t PropertyNumber(const QString& text);
    // The prop_value of the global property, "" without one or on failure.
    QString GetGlobalProperty(const QString& name);
    bool IsSchemaMismatched();
    // Sign-out: the password and user id are cleared at once and syncing
    // pauses; forgetCredentials also drops the remembered account (its
    // credential-store item first), cloudSyncOff switches cloud sync off. From
    // the sync thread the preferences and the credential store are handled on
    // the main thread.
    void Logout(bool forgetCredentials, bool cloudSyncOff);
    // True while the sync thread runs a cycle.
    bool SyncThreadRunning() const;
    // The deferred SyncNow waits (for tests and the quit).
    bool SyncNowPending() const;

    // Set by the sleep and wake notices of the idle watcher.
    std::atomic<bool> ComputerSleeping{false};
    std::atomic<bool> SchemaMismatch{false};
    std::atomic<int64_t> SyncErrorCount{0};
    // Microseconds on the program's clock when the running cycle started.
    std::atomic<int64_t> mSyncProcessStartTime{0};
    std::atomic<int64_t> mSyncProcessRunTime{0};
    // A cycle whose run time passes this many whole seconds is ended by the
    // next SyncNow; the first download waits no longer than this either.
    int64_t StallLimitSeconds = 300;
    // The whole output of the last helper run.
    QString mLastResult;
    QString mCurrentUserPassword;
    // Set by a first download, and by a cycle whose helper committed rows
    // that never reached the records: the next gathering takes every row.
    std::atomic<bool> ReSyncFlag{false};
    int64_t mLast_Data_Version = 0;

    // Hooks the windows fill at start-up: the schema-mismatch dialog (shown
    // modally by SyncStart) and the quit the end of a cycle asks for after a
    // quit request. Without them the first only logs and the second quits the
    // application's event loop.
    std::function<void()> ShowSchemaMismatchDialog;
    // What a reload from the local database empties besides the stores, in
    // the layers above this one: the calendar links (after the categories),
    // and the recent timers (after the change keeper).
    // Each layer fills its own when it is part of the program; an empty one
    // is skipped.
    struct ReloadErasers {
        std::function<void()> CalendarLinks;
        std::function<void()> RecentTimers;
        // Given the signed-in user's name once the sign-in loaded the
        // records: the calendar layer takes back this computer's state.
        std::function<void(const QString& userName)> AfterSignInLoad;
    };
    static ReloadErasers& ErasersAbove();
    std::function<void()> QuitApplication;
    // The team change signal, which the cycle tells of uploads and of the
    // team members whose rows came in (App::CloudChangeWatcher holds it too).
    std::shared_ptr<CloudChangeWatcher> ChangeWatcher;

    // ---- the helper runner (DravikBaseHelper.cpp) ----
    struct HelperRun {
        QString output;           // standard output and error, merged
        bool started = false;
        bool normalExit = false;  // ended by itself, not by a signal
        int exitCode = -1;
        bool timedOut = false;    // ended by the stall limit
        // The server refused a row whose pair it already holds; this copy's
        // row of it has gone, and another run sends the rest.
        bool droppedLinkRow = false;
    };
    static QString GetSyncHelperName() { return QStringLiteral("BellwickSync"); }
    // The helper executable: the HelperPath setting, else BellwickSync
    // beside the program's own executable; never found through PATH.
    QString SyncHelperPath() const;
    // Runs the helper once for this account and answers its output; the
    // status text and the reactions to known errors are done here.
    QString DravikSyncWithProcess(const QString& userName, const QString& password,
                                  HelperRun* run = nullptr);
    // "" when the run succeeded, else the error text.
    static QString ParseSyncError(const QString& output);
    // Success needs "BWSYNCOK" in the output and a normal exit with status 0.
    static bool HelperSucceeded(const HelperRun& run);
    // The output as it may be logged or shown: at most kLoggedOutputChars
    // (its tail), control characters escaped, the password as "***".
    static QString OutputForLog(const QString& output, const QString& password);
    static constexpr int kLoggedOutputChars = 2000;
    // Ends our own running helper (SIGTERM, then SIGKILL after the grace
    // period), by its process id only. Main thread.
    void SyncHelperKill();
    int HelperKillGraceMs = 3000;
    // The running helper's process id; 0 when none runs.
    int64_t HelperPid() const;

    // ---- cloud endpoints and probes (DravikBaseEndpoints.cpp) ----
    enum class CloudAPIType { SyncServer = 0, CloudAPI, CloudWeb, SignUpPage, ForgotPasswordPage, LoginPage };
    // The cloud settings. Plain http is taken only for loopback hosts.
    struct CloudSettings {
        QString SyncServer = QStringLiteral("https://sync.bellwick.app");
        QString CloudApp = QStringLiteral("https://cloud.bellwick.app");
        QString AccountWeb = QStringLiteral("https://account.bellwick.app");
        QString ProbeURL = QStringLiteral("https://www.msftncsi.com/ncsi.txt");
        QString ProbeBody = QStringLiteral("Microsoft NCSI");
        QString ProbeName = QStringLiteral("dns.msftncsi.com");
        QString ProbeAddress = QStringLiteral("131.107.255.255");
        QString DownloadPage = QStringLiteral("https://bellwick.app/download");
        QString HelperPath;  // "" for BellwickSync beside the program
    };
    CloudSettings Settings;
    // Takes the cloud settings the preferences set; an empty one keeps the
    // built-in value above. Main thread, before the first sync.
    void ReadSettings(const Preferences_o& prefs);
    QString GetHost(int type) const;
    QString GetHost(CloudAPIType type) const { return GetHost(int(type)); }
    // https for any host, http for loopback hosts only.
    static bool AddressAllowed(const QString& address);
    bool isInternetAvailable() override;
    // Asks the cloud account service for the sharing group of a project
    // (DravikBaseProjectLink.cpp): a form POST of the team text, the owner's
    // id, the project's UID and name, each value percent-encoded, waited for
    // up to ProjectLinkTimeoutMs in a local event loop that takes no user
    // input. The group id the service answers with status 200 (its leading
    // number, cut to a whole number), else 0; a failed or timed-out request
    // is logged as "DravikBase.CreateProjectLink".
    int64_t CreateProjectLink(const QString& emails, const QString& owner, const QString& projectUID,
                              const QString& projectName);
    int ProjectLinkTimeoutMs = 30000;
    bool isDSSSyncServiceAvailable(int timeoutSeconds);
    bool ValidateOSVersion() const { return true; }

    // ---- a duplicate-data refusal of the server (DravikBaseConstraint.cpp) ----
    // What the server's error names, with the database's answers about it
    // (looked up on the sync thread during the cycle).
    struct ConstraintFinding {
        QString table;
        QString key;
        QString projectName;  // the project row whose guid is the key
        QString clientName;   // the client row whose guid is the key
        // For a session: its row's project and whether that project has a
        // team.
        QString sessionProjectGuid;
        bool sessionProjectShared = false;
    };
    // A link row (project and category, project and client) refused as a
    // duplicate says nothing the server's row of the same pair doesn't: this
    // copy's rows of the pair are deleted. So is this copy's private value of
    // a record (the account's rounding settings among them) that another
    // copy made first: the account's row stands and comes down with the
    // next pull. False when the finding names no such pair or nothing was
    // deleted.
    bool DropRowTheServerHolds(const ConstraintFinding& finding);
    // Set by the output handling when it dropped such a row; taken into the
    // run's result.
    std::atomic<bool> mDroppedLinkRow{false};
    // The table name after "[dbo].[" up to "]" and the key after "The
    // duplicate key value is (" up to ")" (letter case ignored); a part
    // whose markers are missing is empty.
    static void ParseConstraintError(const QString& output, QString* table, QString* key);
    // The finding for the helper's output (sync thread, during the cycle).
    ConstraintFinding FindConstraint(const QString& output);
    // The user's notice for the finding and the sync-log line (main thread:
    // the stores are read here).
    QString NotifyConstraintSyncError(const ConstraintFinding& finding);
    // Signs out, turns cloud sync off and deletes the local sync database
    // with its -wal and -shm files. Main thread, only once no cycle runs.
    void ClearAndReloadOnConstraintError();
    // Runs on the main thread once the sync thread has ended its cycle: the
    // reset and the notice of a duplicate-data refusal met in that cycle.
    void AfterCycleEnded();
    // Empties the stores and reads every record back from the local sync
    // database (main thread). The changes not yet in that database are
    // written first; asked while a cycle runs, it runs after the cycle.
    // False while quitting, while a cycle runs, or when the waiting changes
    // could not be written (then nothing was emptied).
    bool ClearAndReload();
    std::atomic<bool> ReloadAfterCycle{false};

    // ---- the per-user local sync database (DravikBaseLocalDB.cpp) ----
    // The user name made safe as a file name (path separators, NUL and
    // control characters escaped, ".", ".." and a leading "." made
    // harmless, a name too long for a file beside its journal cut and given a digest).
    static QString SafeFileName(const QString& userName);
    // The account's database file: the safe name + ".dat" in the program's
    // application-support folder. The helper gets the same path.
    static QString LocalDBPath(const QString& userName);
    // True when the account's database must first be downloaded: no file,
    // or a file that holds no table, left by a first download that never
    // finished (no sync would ever fill it, and every sign-in would fail on
    // the missing team member).
    static bool LocalDBNeedsDownload(const QString& path);
    bool OpenDBForUser(const QString& userName, const QString& password, int64_t userID);
    bool PrepareLocalDB();

    // ---- rows as last synced (DravikBaseSynced.cpp) ----
    // A synced table's row as this copy last synced it is the base against
    // which a change made here and the other copy's change are merged, field
    // by field. Before a pull it stands in the database (the snapshot keeps
    // it); once this copy writes a change of its own over it, or a cycle
    // commits rows that do not reach the records, it is kept in the table
    // synced_rows until a good cycle has delivered its rows. Each runs on the
    // shared connection (inside the caller's transaction when the calling
    // thread holds one).
    //
    // What is kept of one row: the row as last synced; the row as the
    // records last knew it when a cycle committed rows that did not reach
    // them (null otherwise); whether a change made here was written over it.
    struct KeptRow {
        SyncRow row;
        SyncRow seen;
        bool changedHere = false;
    };
    // Keeps the current row of that guid as last synced, unless one is kept
    // already, and notes that a change made here goes over it. False when a
    // statement failed; true also when the table holds no such row.
    bool KeepSyncedRow(const QString& table, const QString& guid);
    // A failed cycle changed the row: keeps the snapshot's row as last
    // synced (unless one is kept already) and as the row the records know.
    bool KeepSeenRow(const QString& table, const QString& guid, const QHash<QString, QVariant>& row);
    // The writer wrote these columns of this copy into the row: the row the
    // records know takes them as the database now holds them.
    bool UpdateSeenColumns(const QString& table, const QString& guid, const QHash<QString, QVariant>& seen,
                           const QStringList& columns);
    // The kept row of that guid; none when none is kept or the query failed.
    std::optional<KeptRow> KeptSyncedRow(const QString& table, const QString& guid);
    // Every kept row of the table by guid (empty after a failed query).
    QHash<QString, KeptRow> KeptSyncedRows(const QString& table);
    // The guids of the table's rows that a failed cycle deleted, by the rows
    // kept for it: those the table no longer holds (nor, with
    // notInSnapshot, the snapshot, which reports its own). Empty when no
    // row is kept or the query failed.
    SyncRows KeptDeletions(const QString& table, bool notInSnapshot);
    // A row a sign-out kept while a cycle ran, written after that cycle:
    // each of its values that this copy had not changed since the cycle's
    // snapshot takes the database's, so that what the cycle brought down
    // from the account's other computers is not sent back as it was. False
    // when the cycle took the row away (the record was deleted on another
    // computer) and the kept row is not of a session timing or paused here:
    // the deletion stands and the row is not written.
    bool TakeWhatTheCycleBrought(const QString& kind, const QString& uid, QHash<QString, QVariant>& publicValues,
                                 QHash<QString, QVariant>& privateValues);
    // After a good cycle's rows reached the records: nothing is kept.
    void ForgetSyncedRows();
    // After the records were loaded from the whole database (a start's
    // sign-in, a reload): they know every row, so no kept row says otherwise
    // any more. Rows kept only for a failed cycle go; a row kept for a change
    // made here stays its base, without the row the records knew.
    void SettleSyncedRowsAfterLoad();

    // ---- snapshots, gathering and broadcast (DravikBaseInbound.cpp) ----
    // Copies the six mirrored tables into their snapshots in one
    // transaction; false (nothing left half made) when any step failed.
    bool CreateDBSnapShot();
    // True when another connection committed since the last look.
    bool CheckForLocalDBUpdates();
    // After a cycle whose committed rows did not reach the records: keeps
    // the snapshot's rows of the rows that changed or went (as last synced),
    // so that neither the next snapshot nor a local edit loses them. False
    // when a statement failed.
    bool KeepSnapshotRowsOfChanges();
    // Adds to the change set, for each table with rows in it, the rows as
    // last synced ("<table>_last_synced", by guid) and the guids whose kept
    // row says a change made here waits ("<table>_changes_waiting"), and,
    // for projects, categories and sessions, the private values as last synced of
    // the rows whose last synced row is not kept from a failed cycle
    // ("<table>_synced_private", by guid). full: the set holds every row,
    // not only those that changed.
    void AddLastSyncedRows(ChangeSet& changes, bool full);
    // The rows that changed since the snapshot; none when nothing did.
    std::optional<ChangeSet> GatherChanges();
    void BuildParentRowsForPrivateData(ChangeSet& changes, QHash<QString, int64_t>& counts);
    // Adds the row of that guid from the table to <table>_updates (replacing
    // one of the same guid) and counts it; false when the table holds none.
    bool AddParentRow(ChangeSet& changes, QHash<QString, int64_t>& counts, const QString& table,
                      const QString& guid);
    // Adds the project rows whose team rows for the signed-in member changed.
    void BuildProjectRowsForTeamChanges(ChangeSet& changes, QHash<QString, int64_t>& counts);
    // Adds the rows held before the cycle that name a record the cycle
    // brought new: projects of a client or category, sessions of a member.
    void BuildRowsNamingNewRecords(ChangeSet& changes, QHash<QString, int64_t>& counts);
    // Every row of the query, as rows keyed by position; throws IOException
    // when the query fails.
    SyncRows ConvertRecordSetToDict(const QString& sql, const std::vector<SQLiteValue>& values = {});
    QHash<QString, QVariant> GetPrivateDataFromTable(const QString& table, const QString& guid);
    // Builds the records of the change set (on the calling thread) and posts
    // them on MyBroadcaster on the main thread; now: delivered before it
    // returns. Sessions go after the other records they may name and before
    // the deletions of projects and categories, each of which carries as
    // its Successor the UID its moved sessions now name. True when they
    // were posted (false once a quit has begun: the bus dropped them).
    bool BroadcastChanges(const ChangeSet& changes, bool now);
    // Every row of the five tables to the records at once (main thread).
    void LoadFromLocalDB();
    // Kind 0 sync begins, 1 updates available, 2 sync ends.
    // False when an error (logged) stopped the notification.
    bool NotifyObservers(int64_t kind, const QString& text, const std::optional<ChangeSet>& changes);
    // Observers are held weakly; a closed window simply drops out.
    void RegisterObserver(const std::shared_ptr<DravikObserverInterface>& observer);
    void RemoveObserver(const DravikObserverInterface* observer);

    // ---- system metrics (DravikBaseMetrics.cpp) ----
    enum class SystemLogType : int64_t { Info = 0, Error = 1 };
    void WriteToSystemMetrics(const QString& message, SystemLogType type);

private:
    struct HelperProcess;
    bool RunSyncCycleSteps(const QString& user, const QString& password);
    void EndOfCycle();
    // Main thread, as a cycle ends: what was queued while it ran goes into
    // the database.
    void WriteWhatTheCycleHeldBack();
    bool GatherAndBroadcast();
    QString HandleHelperOutput(const QString& output, const QString& userName, const QString& password);
    HelperRun RunHelper(const QString& userName, const QString& password);
    void SetStatus(const QString& text);

    // Lets a queued call see that the controller is gone.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
    // Set as the controller goes: a cycle ended by it writes nothing more.
    std::atomic<bool> mEnding{false};
    QThread* mSyncThread = nullptr;
    QTimer* mSyncNowTimer = nullptr;
    QString mCycleUser;
    QString mCyclePassword;
    mutable QMutex mHelperLock;
    // Guards the account in memory (user name, password, user id), which the
    // sync thread's sign-out clears while the main thread reads it.
    mutable QMutex mCredentialLock;
    // A sign-out that came while a cycle ran: the account whose waiting
    // changes one more cycle sends once that one has ended (main thread).
    struct OwedSync {
        QString user;
        QString password;
        int64_t id = 0;
    };
    std::optional<OwedSync> mOwedAfterSignOut;
    void SendWhatTheSignOutOwed();
    // A duplicate-data refusal met by the running cycle, for AfterCycleEnded.
    QMutex mConstraintLock;
    std::optional<ConstraintFinding> mPendingConstraint;
    bool cycleOfAnAccountReplaced(const QString& cycleUser) const;
    int64_t mHelperPid = 0;
    int mHelperPidFd = -1;
    mutable QMutex mObserverLock;
    std::vector<std::weak_ptr<DravikObserverInterface>> mSyncObservers;
};

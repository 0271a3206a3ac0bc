#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct sqlite3;

// One value bound to a statement parameter, in one of SQLite's four storage
// classes.
struct SQLiteValue {
    enum class Class { Null, Integer, Real, Text };
    Class cls = Class::Null;
    int64_t integer = 0;
    double real = 0;
    QString text;

    static SQLiteValue null() { return {}; }
    static SQLiteValue ofInteger(int64_t v) { return {Class::Integer, v, 0, {}}; }
    static SQLiteValue ofReal(double v) { return {Class::Real, 0, v, {}}; }
    static SQLiteValue ofText(const QString& v) { return {Class::Text, 0, 0, v}; }
    bool operator==(const SQLiteValue&) const = default;
};

// What one statement did: its own flag, extended result code and message.
// Each statement hands back its own outcome, so a thread never judges its
// write by another thread's statement.
struct DBOutcome {
    bool error = false;
    int code = 0;  // SQLite extended result code; 0 on success
    QString message;
};

// A statement's rows, read in advance, values as SQLite gives them (null,
// integer, double or text).
struct DBResult {
    DBOutcome outcome;
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
    bool ok() const { return !outcome.error; }
    // The first column of the first row as an integer; 0 without a row.
    int64_t firstInteger() const;
    QVariant value(size_t row, const QString& column) const;
};

// The local sync database connection shared by the main thread and the sync
// thread. SQLite runs it in serialised mode; on top of that one transaction
// lock keeps the threads apart: the thread that begins a write transaction
// holds the lock until its commit or rollback, and a statement of the other
// thread waits for it, so no statement lands in the other thread's
// transaction.
class LocalSyncDB {
public:
    // A collation of this connection that compares texts ignoring letter
    // case in every script ("COLLATE " kAddressCollation): SQLite's NOCASE
    // folds only A-Z, and "\u00c9mile@example.fr" is the member the window
    // lists as "\u00e9mile@example.fr". Statements only, never the schema:
    // the sync helper's own connection does not know it.
    static constexpr const char* kAddressCollation = "BW_ANYCASE";
    // A collation that compares two addresses as the keys one member's team
    // row and rates are kept under (MemberAddress::Key): letter case in every
    // script and white space around them, no-break spaces included, do not
    // count, so a row another program wrote as "Dana@x.org\u00a0" is Dana's.
    // For finding a member's own team row; lookups that take an address as
    // given use kAddressCollation. Statements only, as above.
    static constexpr const char* kMemberCollation = "BW_MEMBER";

    LocalSyncDB() = default;
    ~LocalSyncDB();
    LocalSyncDB(const LocalSyncDB&) = delete;
    LocalSyncDB& operator=(const LocalSyncDB&) = delete;

    // Opens (creating) the file with a busy time-out and the pragmas of the
    // sign-in (foreign keys, recursive triggers, write-ahead log), and with
    // the collations kAddressCollation and kMemberCollation on the
    // connection.
    bool open(const QString& path, QString* error = nullptr, int busyTimeoutMs = 10000);
    void close();
    bool isOpen() const { return mDB != nullptr; }
    // For tests and the few callers that need SQLite's own calls.
    sqlite3* handle() const { return mDB; }
    int busyTimeoutMs() const { return mBusyTimeoutMs; }

    // Runs one statement with its values bound in order. Waits for the other
    // thread's open transaction first.
    DBResult exec(const QString& sql, const std::vector<SQLiteValue>& values = {});

    // BEGIN IMMEDIATE. On success the calling thread holds the transaction
    // lock until commit() or rollback(). Busy answers are retried: off the
    // main thread every 100 ms until maxWaitMs has passed, on the main thread
    // not at all beyond the connection's own busy time-out. On failure no
    // transaction is open and the lock is released.
    DBOutcome begin(int64_t maxWaitMs = 600000);
    // COMMIT; a failed commit rolls back. Releases the lock either way.
    DBOutcome commit();
    // ROLLBACK when a transaction is open; releases the lock.
    void rollback();
    // True when the calling thread holds the open transaction.
    bool inTransaction() const;

    // Held by code that works on handle() directly: waits for the other
    // thread's transaction like exec() does.
    class Guard {
    public:
        explicit Guard(LocalSyncDB& db) : mDB(db), mLocked(!db.inTransaction()) {
            if (mLocked)
                mDB.mTxLock.lock();
        }
        ~Guard() {
            if (mLocked)
                mDB.mTxLock.unlock();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        LocalSyncDB& mDB;
        bool mLocked;
    };

private:
    DBResult run(const QString& sql, const std::vector<SQLiteValue>& values);
    DBOutcome outcomeOf(int rc) const;

    sqlite3* mDB = nullptr;
    int mBusyTimeoutMs = 10000;
    std::mutex mTxLock;
    std::atomic<std::thread::id> mOwner{};
};

/*
 * Runs SQL over one shared SQLite connection and reads the results into memory. Statements go
 * through run(), which expects mTxLock to be held: exec() takes it for one statement, while
 * begin() takes it and leaves it held until commit() or rollback(). mOwner names the thread that
 * holds it for a transaction, so that thread's exec() skips the lock, which is not recursive.
 * open() has to succeed first; until then run() answers with an error outcome.
 */
#include "sync/cloud/LocalSyncDB.h"

#include "model/stores/MemberAddress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

namespace {

// Without an application object the caller counts as the main thread, so begin() then makes no
// retries of its own.
bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// SQLite passes lengths in bytes and text without a terminator, so 10 bytes become 5 QChars.
// fromRawData copies nothing, so these strings must not outlive the call.
int compareAnyCase(void*, int lengthA, const void* a, int lengthB, const void* b) {
    const QString left = QString::fromRawData(static_cast<const QChar*>(a), lengthA / int(sizeof(QChar)));
    const QString right = QString::fromRawData(static_cast<const QChar*>(b), lengthB / int(sizeof(QChar)));
    return left.compare(right, Qt::CaseInsensitive);
}

int compareMembers(void*, int lengthA, const void* a, int lengthB, const void* b) {
    const QString left = QString::fromRawData(static_cast<const QChar*>(a), lengthA / int(sizeof(QChar)));
    const QString right = QString::fromRawData(static_cast<const QChar*>(b), lengthB / int(sizeof(QChar)));
    return MemberAddress::Key(left).compare(MemberAddress::Key(right));
}

}  // namespace

int64_t DBResult::firstInteger() const {
    // A NULL or non-numeric text in that cell gives 0 too, so 0 alone does not prove that there
    // was no row.
    if (rows.empty() || rows.front().empty())
        return 0;
    return rows.front().front().toLongLong();
}

QVariant DBResult::value(size_t row, const QString& column) const {
    // The name must match in letter case; when two columns share it, the first one wins.
    const int index = columns.indexOf(column, 0);
    if (row >= rows.size() || index < 0)
        return QVariant();
    return rows[row][size_t(index)];
}

LocalSyncDB::~LocalSyncDB() {
    close();
}

bool LocalSyncDB::open(const QString& path, QString* error, int busyTimeoutMs) {
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                       SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. It carries the message and still
        // has to be closed; closing a null one does nothing.
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_create_collation_v2(db, kAddressCollation, SQLITE_UTF16, nullptr, compareAnyCase, nullptr);
    sqlite3_create_collation_v2(db, kMemberCollation, SQLITE_UTF16, nullptr, compareMembers, nullptr);
    mBusyTimeoutMs = busyTimeoutMs;
    mDB = db;
    for (const char* pragma : {"PRAGMA foreign_keys = ON;", "PRAGMA recursive_triggers = ON;",
                               "PRAGMA journal_mode = WAL;"}) {
        const DBResult r = exec(QString::fromLatin1(pragma));
        if (!r.ok() && error)
            *error = r.outcome.message;
    }
    return true;
}

void LocalSyncDB::close() {
    if (!mDB)
        return;
    // Must come before the lock is taken: a thread closing inside its own transaction would
    // otherwise wait for itself. Another thread's transaction is left alone here, and the guard
    // below waits for it to end.
    rollback();
    std::lock_guard guard(mTxLock);
    sqlite3_close_v2(mDB);
    mDB = nullptr;
}

bool LocalSyncDB::inTransaction() const {
    // A thread finds its own id here only if it stored it in begin(), so no other thread can
    // change the answer meanwhile. The default id matches no running thread.
    return mOwner.load() == std::this_thread::get_id();
}

DBOutcome LocalSyncDB::outcomeOf(int rc) const {
    DBOutcome o;
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return o;
    o.error = true;
    o.code = rc;
    o.message = mDB ? QString::fromUtf8(sqlite3_errmsg(mDB)) : QString::fromUtf8(sqlite3_errstr(rc));
    return o;
}

DBResult LocalSyncDB::exec(const QString& sql, const std::vector<SQLiteValue>& values) {
    if (inTransaction())
        return run(sql, values);
    std::lock_guard guard(mTxLock);
    return run(sql, values);
}

DBResult LocalSyncDB::run(const QString& sql, const std::vector<SQLiteValue>& values) {
    DBResult result;
    if (!mDB) {
        result.outcome = {true, SQLITE_MISUSE, QStringLiteral("no database is open")};
        return result;
    }
    // The statement and the reading of its error run under SQLite's own
    // connection mutex, so the message is this statement's.
    sqlite3_mutex* m = sqlite3_db_mutex(mDB);
    sqlite3_mutex_enter(m);
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    // With no tail pointer asked for, only the first statement in the text is run.
    int rc = sqlite3_prepare_v2(mDB, text.constData(), int(text.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        result.outcome = outcomeOf(sqlite3_extended_errcode(mDB));
        sqlite3_finalize(st);
        sqlite3_mutex_leave(m);
        return result;
    }
    int index = 1;
    for (const SQLiteValue& v : values) {
        switch (v.cls) {
        case SQLiteValue::Class::Null: rc = sqlite3_bind_null(st, index); break;
        case SQLiteValue::Class::Integer: rc = sqlite3_bind_int64(st, index, v.integer); break;
        case SQLiteValue::Class::Real: rc = sqlite3_bind_double(st, index, v.real); break;
        case SQLiteValue::Class::Text: {
            const QByteArray utf8 = v.text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone before the
            // statement is stepped.
            rc = sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            result.outcome = outcomeOf(sqlite3_extended_errcode(mDB));
            sqlite3_finalize(st);
            sqlite3_mutex_leave(m);
            return result;
        }
        ++index;
    }
    const int count = sqlite3_column_count(st);
    for (int c = 0; c < count; ++c)
        result.columns << QString::fromUtf8(sqlite3_column_name(st, c));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        row.reserve(size_t(count));
        for (int c = 0; c < count; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: row.emplace_back(); break;
            case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
            default:
                row.emplace_back(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                    sqlite3_column_bytes(st, c)));
            }
        }
        result.rows.push_back(std::move(row));
    }
    // Rows read before a failing step stay in the result, so callers check ok() before they rely
    // on the rows being complete.
    if (rc != SQLITE_DONE)
        result.outcome = outcomeOf(sqlite3_extended_errcode(mDB));
    sqlite3_finalize(st);
    sqlite3_mutex_leave(m);
    return result;
}

DBOutcome LocalSyncDB::begin(int64_t maxWaitMs) {
    if (inTransaction())
        return {true, SQLITE_MISUSE, QStringLiteral("a transaction is already open")};
    mTxLock.lock();
    mOwner.store(std::this_thread::get_id());
    DBOutcome o = run(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"), {}).outcome;
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    if (o.error && (o.code & 0xff) == SQLITE_BUSY && !onMainThread()) {
        QElapsedTimer clock;
        clock.start();
        // The clock starts after the first failed BEGIN and is read before each attempt. An
        // attempt begun just inside maxWaitMs can therefore still add its 100 ms sleep and a full
        // busy time-out.
        while (o.error && clock.elapsed() <= maxWaitMs) {
            QThread::msleep(100);
            o = run(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"), {}).outcome;
        }
    }
    if (o.error) {
        // Cleared before unlocking; the other way round, this store could wipe the id of the
        // thread that takes the lock next.
        mOwner.store(std::thread::id());
        mTxLock.unlock();
    }
    return o;
}

DBOutcome LocalSyncDB::commit() {
    if (!inTransaction())
        return {true, SQLITE_MISUSE, QStringLiteral("no transaction is open")};
    DBOutcome o = run(QStringLiteral("COMMIT;"), {}).outcome;
    // Some failures make SQLite roll back by itself; autocommit is then on again and a ROLLBACK
    // would only fail. The caller gets the outcome of the COMMIT, not of this clean-up.
    if (o.error && mDB && sqlite3_get_autocommit(mDB) == 0)
        run(QStringLiteral("ROLLBACK;"), {});
    mOwner.store(std::thread::id());
    mTxLock.unlock();
    return o;
}

void LocalSyncDB::rollback() {
    if (!inTransaction())
        return;
    if (mDB && sqlite3_get_autocommit(mDB) == 0)
        run(QStringLiteral("ROLLBACK;"), {});
    mOwner.store(std::thread::id());
    mTxLock.unlock();
}

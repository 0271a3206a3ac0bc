#pragma once

#include "platform/RuntimeException.h"
#include "sync/cloud/LocalSyncDB.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <sqlite3.h>

// One prepared statement on the local sync database, finalized on every way
// out. Every failure (prepare, bind, step) throws IOException with the
// database's own message, so callers can tell a failed query from no rows.
// Values are always bound, never pasted into the text.
class SqlStatement {
public:
    // Holds the connection's guard, so a statement never runs inside the
    // other thread's transaction.
    SqlStatement(LocalSyncDB& conn, const char* sql) : mGuard(conn), mDB(conn.handle()) {
        if (sqlite3_prepare_v2(mDB, sql, -1, &mStmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~SqlStatement() { sqlite3_finalize(mStmt); }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_bind_text(mStmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail();
    }
    void bind(int index, std::optional<int64_t> value) {
        const int rc = value ? sqlite3_bind_int64(mStmt, index, *value) : sqlite3_bind_null(mStmt, index);
        if (rc != SQLITE_OK)
            fail();
    }
    // True while there is a row; throws on an error.
    bool step() {
        const int rc = sqlite3_step(mStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    // The column as text; none for NULL.
    std::optional<QString> text(int column) const {
        if (sqlite3_column_type(mStmt, column) == SQLITE_NULL)
            return std::nullopt;
        // By its length: a text may hold a NUL, which must not end it.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column)),
                                 sqlite3_column_bytes(mStmt, column));
    }
    int64_t integer(int column) const { return sqlite3_column_int64(mStmt, column); }
    // The index of the result column of that name (letter case ignored), -1
    // when the statement has none: how a query over "*" reads a column that
    // older tables lack.
    int column(const char* name) const {
        const int n = sqlite3_column_count(mStmt);
        for (int i = 0; i < n; ++i)
            if (const char* c = sqlite3_column_name(mStmt, i); c && sqlite3_stricmp(c, name) == 0)
                return i;
        return -1;
    }

private:
    [[noreturn]] void fail() const { throw IOException(QString::fromUtf8(sqlite3_errmsg(mDB))); }

    LocalSyncDB::Guard mGuard;
    sqlite3* mDB;
    sqlite3_stmt* mStmt = nullptr;
};

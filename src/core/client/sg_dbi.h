// Database access helpers of the sync engine. Every database access goes
// through these, and they reach SQLite only through the SQLite function table,
// which is passed to each helper together with the open connection (always in
// the order function table, connection). Every failing SQLite call becomes an
// error of the SQLite domain in the context, described "%s: %s" with the text
// of the result code and the connection's last message.
#pragma once

#include "sg/sg_defines.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct sqlite3;
struct sqlite3_stmt;
typedef struct _SG_varray SG_varray;
#include "sg/sg_string.h"

// An open database: the caller fills in psql (dvk__get_sqlite_functions())
// before sg_dbi__open fills in psdb.
struct sg_dbi
{
    const dvk_sqlite_functions* psql;
    sqlite3* psdb;
};

// A prepared statement with the table and connection it was prepared on.
// Whoever holds one finalizes it (sg_dbi_stmt__finalize) and so nulls pStmt.
struct sg_dbi_stmt
{
    const dvk_sqlite_functions* psql;
    sqlite3* psdb;
    sqlite3_stmt* pStmt;
};

// Opens path with SQLite's open flags (1 read-only, 2 read-write, 6 read-write
// and create) and turns foreign keys on. A cipher key is refused (code 7, which
// the public functions report as 13512): this SQLite cannot encrypt.
// On failure: SQLite-domain error "'%s' on open/create database '%s'.".
// A connection handed back together with an error is closed.
void sg_dbi__open(SG_context* pCtx, const char* psz_path, const char* psz_key, int flags, sg_dbi* pDb);

// Runs the first statement of the text to its end (rows are skipped).
void sg_dbi__exec(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql);
void sg_dbi__execf(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_format, ...)
    __attribute__((format(printf, 4, 5)));

// Formats and prepares a statement into *pStmt for the caller; on failure the
// record's statement is left null.
void sg_dbi__prepare(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, sg_dbi_stmt* pStmt,
                     const char* psz_format, ...) __attribute__((format(printf, 5, 6)));
// Finalizes the record's statement (null accepted) and nulls it; a non-zero
// finalize result is an error.
void sg_dbi_stmt__finalize(SG_context* pCtx, sg_dbi_stmt* pStmt);

// Statement steps that report a failing SQLite call as its error: reset and
// clear the bindings; bind (1-based); step and require the end (or a row).
void sg_dbi_stmt__reset_clear(SG_context* pCtx, sg_dbi_stmt* pStmt);
void sg_dbi_stmt__bind_int64(SG_context* pCtx, sg_dbi_stmt* pStmt, int ndx, SG_int64 v);
void sg_dbi_stmt__bind_text(SG_context* pCtx, sg_dbi_stmt* pStmt, int ndx, const char* psz);
void sg_dbi_stmt__bind_blob(SG_context* pCtx, sg_dbi_stmt* pStmt, int ndx, const void* p, int len);
void sg_dbi_stmt__step_done(SG_context* pCtx, sg_dbi_stmt* pStmt);
// *pb_row: whether the step gave a row (else it finished).
void sg_dbi_stmt__step_row(SG_context* pCtx, sg_dbi_stmt* pStmt, SG_bool* pb_row);

// The first column of the first row of a formatted query. When the query gives
// no row the out value is left exactly as the caller set it.
void sg_dbi__execf__bool(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int32* pb,
                         const char* psz_format, ...) __attribute__((format(printf, 5, 6)));
void sg_dbi__execf__int32(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int32* pi,
                          const char* psz_format, ...) __attribute__((format(printf, 5, 6)));
void sg_dbi__execf__int64(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64* pi,
                          const char* psz_format, ...) __attribute__((format(printf, 5, 6)));
void sg_dbi__execf__string(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_string** ppstr,
                           const char* psz_format, ...) __attribute__((format(printf, 5, 6)));

// The first column of every row of a query, as texts in a new array (*ppva,
// empty when the query gives no row).
void sg_dbi__select_texts(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql,
                          SG_varray** ppva);

// Runs one statement, retrying while the database is busy (code 5): every
// 100 ms for about ten minutes. Any other failure is an error at once.
void sg_dbi__exec__retry(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql);

// Whether the master table ("sqlite_master" or "sqlite_temp_master") lists a
// table of that name.
void SG_dbi__table_exists_in(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                             const char* psz_master, const char* psz_table, SG_bool* pb);

// Runs the table member loop_stmt_to_stmt from one statement record into
// another; a failing source is reported with the source connection's text, a
// failing destination with the destination's.
void loop_stmt_to_stmt(SG_context* pCtx, sg_dbi_stmt* pFrom, sg_dbi_stmt* pTo);

// The engine's write transaction: BEGIN IMMEDIATE with the busy retry, then the
// marker row 19 in t$v (when t$v exists) that keeps the change-tracking
// triggers quiet while the engine writes.
void _sqlite_exec_retry__begin_immediate_transaction(SG_context* pCtx, dvk_sync_details* pDetails,
                                                     const dvk_sqlite_functions* psql, sqlite3* psdb);
// Removes the marker and commits with the busy retry. A commit refused by a
// constraint gets a report of the foreign-key violations added to its
// description. The transaction stays open after a failed commit.
void _sqlite_exec_retry__commit_transaction(SG_context* pCtx, dvk_sync_details* pDetails,
                                            const dvk_sqlite_functions* psql, sqlite3* psdb);

// Raises the SQLite error rc with the "%s: %s" description of the connection.
void sg_dbi__raise(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int rc,
                   const char* psz_file, int line);

// Tunes a connection for the sync's bulk work: a page cache large enough to
// hold the housekeeping tables of a big sync (64 MiB at most, only as much as
// is used), and temporary tables in memory. Nothing on disk changes.
void sg_dbi__tune_for_bulk(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb);
// The same for a package file, which lives in the run's private temporary
// folder and is removed whatever happens: its journal stays in memory (a
// rollback still works) and nothing is flushed to the disk.
void sg_dbi__tune_for_package(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb);

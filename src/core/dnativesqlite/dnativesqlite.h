// SQLite function table of the sync helper.
//
// The helper never calls the SQLite library directly: every database it opens,
// every statement it prepares and every value it binds or reads goes through
// one constant record of function pointers. Code that works on a database
// always holds the pair (function table, open connection).
#pragma once

#include <cstdint>
#include <sqlite3.h>

// How long the helper waits for a database that another connection (the
// desktop program) holds: every statement of every connection it opens waits
// up to this long, and the transaction's own retry loop gives up after the
// same time, trying again every k_dvk_busy_sleep_ms.
constexpr int k_dvk_busy_give_up_ms = 600000;
constexpr int k_dvk_busy_sleep_ms = 100;

struct dvk_sqlite_functions
{
    int (*bind_blob)(sqlite3_stmt* stmt, int ndx, const void* data, int32_t len);
    int (*bind_int)(sqlite3_stmt* stmt, int ndx, int32_t v);
    int (*bind_int64)(sqlite3_stmt* stmt, int ndx, int64_t v);
    int (*bind_null)(sqlite3_stmt* stmt, int ndx);
    int (*bind_text)(sqlite3_stmt* stmt, int ndx, const char* psz);
    int (*bind_zeroblob)(sqlite3_stmt* stmt, int ndx, int32_t len);
    int32_t (*changes)(sqlite3* db);
    int (*clear_bindings)(sqlite3_stmt* stmt);
    int (*close)(sqlite3* db);
    const void* (*column_blob)(sqlite3_stmt* stmt, int col);
    int32_t (*column_bytes)(sqlite3_stmt* stmt, int col);
    int32_t (*column_count)(sqlite3_stmt* stmt);
    int32_t (*column_int)(sqlite3_stmt* stmt, int col);
    int64_t (*column_int64)(sqlite3_stmt* stmt, int col);
    const char* (*column_name)(sqlite3_stmt* stmt, int col);
    const char* (*column_text)(sqlite3_stmt* stmt, int col);
    int (*column_type)(sqlite3_stmt* stmt, int col);
    const char* (*errmsg)(sqlite3* db);
    const char* (*errstr)(int rc);
    int (*finalize)(sqlite3_stmt* stmt);
    int64_t (*last_insert_rowid)(sqlite3* db);
    int (*open_v2)(const char* psz_path, sqlite3** ppdb, int flags);
    int (*prepare_v2)(sqlite3* db, const char* psz_sql, sqlite3_stmt** ppstmt);
    int (*reset)(sqlite3_stmt* stmt);
    int (*step)(sqlite3_stmt* stmt);
    int (*stmt_to_stmt)(sqlite3_stmt* from, int first_col, sqlite3_stmt* to, int param_offset, int count);
    int (*loop_stmt_to_stmt)(sqlite3_stmt* from, sqlite3_stmt* to, int* p_rc_from, int* p_rc_to);
    int (*fetch_blob_into_file)(sqlite3* db, const char* psz_path, const char* psz_tbl, const char* psz_col, int64_t rowid);
    int (*insert_blob_from_file)(sqlite3* db, const char* psz_path, const char* psz_tbl, const char* psz_col, int64_t rowid);
};

// The one constant table; never null, the same record on every call.
const dvk_sqlite_functions* dvk__get_sqlite_functions(void);

// "Native SQLite " followed by the library's version text (at most 113 of its
// characters). The buffer is static and rewritten, with the same content, on
// every call; never fails.
const char* dvk__describe_sqlite_functions(void);

// SQLite's own keyword recognition over the first n bytes of psz: non-zero when
// they form an SQL keyword. Not a table member: the SQL tokenizer asks it, and
// it stays beside the table so that nothing else names the SQLite library.
int dvk__sqlite_keyword_check(const char* psz, int n);

// The members, for the table and for the self-test.
int my_bind_blob(sqlite3_stmt* stmt, int ndx, const void* data, int32_t len);
int my_bind_int(sqlite3_stmt* stmt, int ndx, int32_t v);
int my_bind_int64(sqlite3_stmt* stmt, int ndx, int64_t v);
int my_bind_null(sqlite3_stmt* stmt, int ndx);
int my_bind_text(sqlite3_stmt* stmt, int ndx, const char* psz);
int my_bind_zeroblob(sqlite3_stmt* stmt, int ndx, int32_t len);
int32_t my_changes(sqlite3* db);
int my_clear_bindings(sqlite3_stmt* stmt);
int my_close(sqlite3* db);
const void* my_column_blob(sqlite3_stmt* stmt, int col);
int32_t my_column_bytes(sqlite3_stmt* stmt, int col);
int32_t my_column_count(sqlite3_stmt* stmt);
int32_t my_column_int(sqlite3_stmt* stmt, int col);
int64_t my_column_int64(sqlite3_stmt* stmt, int col);
const char* my_column_name(sqlite3_stmt* stmt, int col);
const char* my_column_text(sqlite3_stmt* stmt, int col);
int my_column_type(sqlite3_stmt* stmt, int col);
const char* my_errmsg(sqlite3* db);
const char* my_errstr(int rc);
int my_finalize(sqlite3_stmt* stmt);
int64_t my_last_insert_rowid(sqlite3* db);
int my_open_v2(const char* psz_path, sqlite3** ppdb, int flags);
int my_prepare_v2(sqlite3* db, const char* psz_sql, sqlite3_stmt** ppstmt);
int my_reset(sqlite3_stmt* stmt);
int my_step(sqlite3_stmt* stmt);

// Binds source columns first_col .. first_col+count-1 of the source's current
// row to destination parameters param_offset+1 .. param_offset+count, keeping
// each value's type. A negative count means every column of the source. Returns
// the first non-zero bind result, else 0. Neither steps, resets nor clears.
int my_stmt_to_stmt(sqlite3_stmt* from, int first_col, sqlite3_stmt* to, int param_offset, int count);

// For every row of the source: clear the destination's bindings, bind the row
// to parameters 1..n, step the destination (must give SQLITE_DONE) and reset
// it. A failing destination call stores its code in *p_rc_to and returns it at
// once; a source that stops with anything but SQLITE_DONE stores that code in
// *p_rc_from. After a normal end returns SQLITE_DONE and writes neither out
// value, so callers set both to 0 first and judge the call by them.
int my_loop_stmt_to_stmt(sqlite3_stmt* from, sqlite3_stmt* to, int* p_rc_from, int* p_rc_to);

// Streams the blob in main.tbl.col at rowid into a new file (must not exist;
// mode 0644) in pieces of at most 16,384 bytes. Returns 0, the SQLite code of a
// failing blob call, 1 when a file step fails, 7 when no private error context
// can be had. Blob and file are closed in every case.
int my_fetch_blob_into_file(sqlite3* db, const char* psz_path, const char* psz_tbl, const char* psz_col, int64_t rowid);

// Copies an existing file into the blob in main.tbl.col at rowid, which must
// already have the file's size (insert a zero blob of that size first). Results
// as my_fetch_blob_into_file.
int my_insert_blob_from_file(sqlite3* db, const char* psz_path, const char* psz_tbl, const char* psz_col, int64_t rowid);

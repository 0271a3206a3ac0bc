/*
 * Wraps SQLite behind one constant table of function pointers, so that database code can work from
 * the table and a connection. Many entries forward a single call and fix an argument such as the
 * copy mode or text length. Opening a connection also sets its busy timeout. The larger entries
 * copy rows from one statement to another, or stream a blob cell to or from a file in chunks, and
 * report failures as result codes. The description buffer is the only state that changes here.
 */
#include "dnativesqlite/dnativesqlite.h"

#include <cstring>

#include "sg/sg_context.h"
#include "sg/sg_file.h"
#include "sg/sg_fsobj.h"

namespace {

// Quarantined packages move between files and blob cells through one buffer of
// this size, so a package is never held whole in memory.
constexpr int k_blob_chunk = 16384;

char g_description[128] = "Native SQLite ";
// Length of "Native SQLite " with its trailing space: 6 + 1 + 6 + 1 = 14. It must follow any
// change to that text, since the version is written at this offset.
constexpr size_t k_description_prefix = 14;

} // namespace

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller may free or reuse
// the buffer right away. Parameters are numbered from 1, whereas result columns are numbered from
// 0.
int my_bind_blob(sqlite3_stmt* stmt, int ndx, const void* data, int32_t len)
{
    return sqlite3_bind_blob(stmt, ndx, data, len, SQLITE_TRANSIENT);
}
int my_bind_int(sqlite3_stmt* stmt, int ndx, int32_t v) { return sqlite3_bind_int(stmt, ndx, v); }
int my_bind_int64(sqlite3_stmt* stmt, int ndx, int64_t v) { return sqlite3_bind_int64(stmt, ndx, (sqlite3_int64)v); }
int my_bind_null(sqlite3_stmt* stmt, int ndx) { return sqlite3_bind_null(stmt, ndx); }
// The length of -1 makes SQLite read up to the NUL, and the text is copied as in my_bind_blob.
int my_bind_text(sqlite3_stmt* stmt, int ndx, const char* psz)
{
    // SQLite binds NULL for a null pointer.
    return sqlite3_bind_text(stmt, ndx, psz, -1, SQLITE_TRANSIENT);
}
// Reserves a cell of the given size for my_insert_blob_from_file to fill, because incremental blob
// writes cannot change a cell's size.
int my_bind_zeroblob(sqlite3_stmt* stmt, int ndx, int32_t len) { return sqlite3_bind_zeroblob(stmt, ndx, len); }
int32_t my_changes(sqlite3* db) { return sqlite3_changes(db); }
int my_clear_bindings(sqlite3_stmt* stmt) { return sqlite3_clear_bindings(stmt); }
// Answers SQLITE_BUSY and leaves the connection open while statements or blob handles on it
// remain, so those have to be released first.
int my_close(sqlite3* db) { return sqlite3_close(db); }
// The memory belongs to SQLite and lasts until the statement is stepped, reset or finalized, or
// the column is converted to another type. The same holds for my_column_text, so copy what must
// live longer.
const void* my_column_blob(sqlite3_stmt* stmt, int col) { return sqlite3_column_blob(stmt, col); }
int32_t my_column_bytes(sqlite3_stmt* stmt, int col) { return sqlite3_column_bytes(stmt, col); }
int32_t my_column_count(sqlite3_stmt* stmt) { return sqlite3_column_count(stmt); }
int32_t my_column_int(sqlite3_stmt* stmt, int col) { return sqlite3_column_int(stmt, col); }
int64_t my_column_int64(sqlite3_stmt* stmt, int col) { return (int64_t)sqlite3_column_int64(stmt, col); }
const char* my_column_name(sqlite3_stmt* stmt, int col) { return sqlite3_column_name(stmt, col); }
const char* my_column_text(sqlite3_stmt* stmt, int col) { return (const char*)sqlite3_column_text(stmt, col); }
int my_column_type(sqlite3_stmt* stmt, int col) { return sqlite3_column_type(stmt, col); }
const char* my_errmsg(sqlite3* db) { return sqlite3_errmsg(db); }
const char* my_errstr(int rc) { return sqlite3_errstr(rc); }
int my_finalize(sqlite3_stmt* stmt) { return sqlite3_finalize(stmt); }
int64_t my_last_insert_rowid(sqlite3* db) { return (int64_t)sqlite3_last_insert_rowid(db); }
// SQLite usually sets *ppdb even when opening fails, so the caller must close that handle as well.
int my_open_v2(const char* psz_path, sqlite3** ppdb, int flags)
{
    const int rc = sqlite3_open_v2(psz_path, ppdb, flags, nullptr);
    // A statement run while the desktop program writes waits for it, as the
    // transaction does, instead of failing at once with "database is locked".
    if (rc == SQLITE_OK && *ppdb)
        sqlite3_busy_timeout(*ppdb, k_dvk_busy_give_up_ms);
    return rc;
}
// Only the first statement in the text is compiled, and the position of the rest is not reported.
// Text holding just blanks or comments gives SQLITE_OK with a null statement.
int my_prepare_v2(sqlite3* db, const char* psz_sql, sqlite3_stmt** ppstmt)
{
    return sqlite3_prepare_v2(db, psz_sql, -1, ppstmt, nullptr);
}
// Bindings survive a reset; my_clear_bindings is what sets them to NULL.
int my_reset(sqlite3_stmt* stmt) { return sqlite3_reset(stmt); }
int my_step(sqlite3_stmt* stmt) { return sqlite3_step(stmt); }

int my_stmt_to_stmt(sqlite3_stmt* from, int first_col, sqlite3_stmt* to, int param_offset, int count)
{
    if (count < 0)
        count = sqlite3_column_count(from);
    for (int i = 0; i < count; i++)
    {
        // Columns count from 0 and parameters from 1: first_col 2, param_offset 0 and count 3 bind
        // columns 2, 3, 4 to parameters 1, 2, 3. The source must stand on a row, and the
        // destination must not be in mid-execution, or SQLite refuses the bind.
        int rc = sqlite3_bind_value(to, param_offset + 1 + i, sqlite3_column_value(from, first_col + i));
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int my_loop_stmt_to_stmt(sqlite3_stmt* from, sqlite3_stmt* to, int* p_rc_from, int* p_rc_to)
{
    int n = sqlite3_column_count(from);
    int rc;
    while ((rc = sqlite3_step(from)) == SQLITE_ROW)
    {
        // Parameters 1 to n are bound again for each row anyway; clearing matters for those above
        // n, which are therefore NULL even if the caller had bound them.
        int rc_to = sqlite3_clear_bindings(to);
        for (int i = 0; rc_to == SQLITE_OK && i < n; i++)
            rc_to = sqlite3_bind_value(to, i + 1, sqlite3_column_value(from, i));
        if (rc_to == SQLITE_OK)
        {
            rc_to = sqlite3_step(to);
            // Only SQLITE_DONE counts as success, so a destination that returns a row ends the
            // loop with SQLITE_ROW as its code. The reset is needed before the next row, since a
            // statement that has been stepped takes no new bindings until then.
            if (rc_to == SQLITE_DONE)
                rc_to = sqlite3_reset(to);
        }
        if (rc_to != SQLITE_OK)
        {
            if (p_rc_to)
                *p_rc_to = rc_to;
            return rc_to;
        }
    }
    if (rc != SQLITE_DONE && p_rc_from)
        *p_rc_from = rc;
    return rc;
}

// The two blob members work on files through the library's file layer with a
// private error context; its details are dropped, since the table's members
// report only SQLite result codes (1 for any file failure).
int my_fetch_blob_into_file(sqlite3* db, const char* psz_path, const char* psz_tbl, const char* psz_col, int64_t rowid)
{
    SG_context* pCtx = NULL;
    sqlite3_blob* blob = NULL;
    SG_file* pFile = NULL;
    int result = 0;
    unsigned char buf[k_blob_chunk];

    if (SG_context__alloc(&pCtx) != SG_ERR_OK || !pCtx)
        return SQLITE_NOMEM;
    {
        // The cell is opened before the file is created, so a missing row or column leaves no new
        // file behind. The surrounding braces keep rc and len in their own scope, which lets goto
        // done leave it without jumping over an initialization.
        int rc = sqlite3_blob_open(db, "main", psz_tbl, psz_col, (sqlite3_int64)rowid, 0, &blob);
        if (rc != SQLITE_OK)
        {
            result = rc;
            goto done;
        }
        int len = sqlite3_blob_bytes(blob);
        SG_file__open(pCtx, psz_path, SG_FILE_WRONLY | SG_FILE_CREATE_NEW, 0644, &pFile);
        if (SG_context__has_err(pCtx))
        {
            result = 1;
            goto done;
        }
        for (int off = 0; off < len;)
        {
            // A blob of 40000 bytes moves as 16384, 16384 and 7232. An empty blob skips the loop
            // and leaves an empty file.
            int want = len - off < k_blob_chunk ? len - off : k_blob_chunk;
            rc = sqlite3_blob_read(blob, buf, want, off);
            if (rc != SQLITE_OK)
            {
                result = rc;
                goto done;
            }
            SG_file__write(pCtx, pFile, (SG_uint32)want, buf, NULL);
            if (SG_context__has_err(pCtx))
            {
                result = 1;
                goto done;
            }
            off += want;
        }
        // Closed here rather than only at the label, because a failing close has to count as a
        // failure of the copy.
        SG_file__close(pCtx, &pFile);
        if (SG_context__has_err(pCtx))
            result = 1;
    }

done:
    if (pFile)
    {
        // The context may still hold the error that led here; the nested level keeps it apart from
        // this cleanup.
        SG_context__push_level(pCtx);
        SG_file__close(pCtx, &pFile);
        SG_context__pop_level(pCtx);
    }
    if (blob)
        sqlite3_blob_close(blob);
    SG_context__free(pCtx);
    return result;
}

int my_insert_blob_from_file(sqlite3* db, const char* psz_path, const char* psz_tbl, const char* psz_col, int64_t rowid)
{
    SG_context* pCtx = NULL;
    sqlite3_blob* blob = NULL;
    SG_file* pFile = NULL;
    SG_uint64 len = 0;
    int result = 0;
    unsigned char buf[k_blob_chunk];

    if (SG_context__alloc(&pCtx) != SG_ERR_OK || !pCtx)
        return SQLITE_NOMEM;
    {
        SG_fsobj__length(pCtx, psz_path, &len, NULL);
        if (SG_context__has_err(pCtx))
        {
            result = 1;
            goto done;
        }
        // The 1 opens the cell for writing, so its row must already exist.
        int rc = sqlite3_blob_open(db, "main", psz_tbl, psz_col, (sqlite3_int64)rowid, 1, &blob);
        if (rc != SQLITE_OK)
        {
            result = rc;
            goto done;
        }
        SG_file__open(pCtx, psz_path, SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0, &pFile);
        if (SG_context__has_err(pCtx))
        {
            result = 1;
            goto done;
        }
        for (SG_uint64 off = 0; off < len;)
        {
            SG_uint32 want = (SG_uint32)(len - off < (SG_uint64)k_blob_chunk ? len - off : (SG_uint64)k_blob_chunk);
            SG_uint32 got = 0;
            SG_file__read(pCtx, pFile, want, buf, &got);
            // No bytes before len is reached means the file is shorter than measured. Treating
            // that as a failure also keeps the loop from running forever.
            if (SG_context__has_err(pCtx) || got == 0)
            {
                result = 1;
                goto done;
            }
            // sqlite3_blob_write refuses to write past the cell's size, which
            // catches a file that grew since its size was taken.
            rc = sqlite3_blob_write(blob, buf, (int)got, (int)off);
            if (rc != SQLITE_OK)
            {
                result = rc;
                goto done;
            }
            // Advances by what was read, not by what was asked for, so a short read continues at
            // the right place in both file and cell.
            off += got;
        }
    }

done:
    if (pFile)
    {
        SG_context__push_level(pCtx);
        SG_file__close(pCtx, &pFile);
        SG_context__pop_level(pCtx);
    }
    if (blob)
    {
        // Closing a writable blob can commit the change and report an error, so its result counts
        // here, unlike in the reading function. An earlier failure keeps precedence.
        int rc = sqlite3_blob_close(blob);
        if (result == 0 && rc != SQLITE_OK)
            result = rc;
    }
    SG_context__free(pCtx);
    return result;
}

// The entries are matched by position and must follow the field order of dvk_sqlite_functions.
// Several share a signature, such as reset, step and finalize, so the compiler would accept them
// swapped.
static const dvk_sqlite_functions my_sqlite_functions = {
    my_bind_blob,
    my_bind_int,
    my_bind_int64,
    my_bind_null,
    my_bind_text,
    my_bind_zeroblob,
    my_changes,
    my_clear_bindings,
    my_close,
    my_column_blob,
    my_column_bytes,
    my_column_count,
    my_column_int,
    my_column_int64,
    my_column_name,
    my_column_text,
    my_column_type,
    my_errmsg,
    my_errstr,
    my_finalize,
    my_last_insert_rowid,
    my_open_v2,
    my_prepare_v2,
    my_reset,
    my_step,
    my_stmt_to_stmt,
    my_loop_stmt_to_stmt,
    my_fetch_blob_into_file,
    my_insert_blob_from_file,
};

const dvk_sqlite_functions* dvk__get_sqlite_functions(void)
{
    return &my_sqlite_functions;
}

const char* dvk__describe_sqlite_functions(void)
{
    const char* psz_version = sqlite3_libversion();
    size_t n = psz_version ? strlen(psz_version) : 0;
    // Leaves room for the prefix and the NUL: 128 - 14 - 1 = 113 characters. A version text of 6
    // characters fills bytes 14 to 19, and the NUL goes to byte 20.
    if (n > sizeof(g_description) - k_description_prefix - 1)
        n = sizeof(g_description) - k_description_prefix - 1;
    memcpy(g_description + k_description_prefix, psz_version, n);
    g_description[k_description_prefix + n] = 0;
    g_description[sizeof(g_description) - 1] = 0;
    return g_description;
}

// The explicit length lets a caller test a word in the middle of a longer SQL text without
// terminating it.
int dvk__sqlite_keyword_check(const char* psz, int n)
{
    return sqlite3_keyword_check(psz, n);
}

/*
 * Runs SQL for the sync engine on an open connection and turns SQLite's result codes into errors
 * in the context. A text is formatted if need be, compiled by prepare_sz, stepped and finalized.
 * The fail labels release whatever a function still holds, so a local pointer is nulled as soon as
 * its object is handed over. The write transaction's begin and commit belong together: begin puts
 * row 19 into t$v, and commit deletes it inside the same transaction. Statement records carry
 * their own function table and connection, so calls on a record need nothing else.
 */
#include "client/sg_dbi.h"

#include <cstdarg>
#include <cstring>

#include "client/dvk_sync_details.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_nullhash.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_time.h"
#include "sg/sg_varray.h"

namespace {

// The busy retry waits this long between tries and gives up after this long in
// all, counting the time each try itself waited.
constexpr SG_int32 k_busy_sleep_ms = k_dvk_busy_sleep_ms;
constexpr SG_int64 k_busy_give_up_ms = k_dvk_busy_give_up_ms;

// Needs pCtx, psql, psdb and a fail label in the function that uses it. The error is raised before
// the jump, so the connection's message is read before the cleanup finalizes the statement. The
// do-while makes it one statement that can stand under an if without braces.
#define SG_DBI_RAISE(rc) \
    do { sg_dbi__raise(pCtx, psql, psdb, (rc), __FILE__, __LINE__); goto fail; } while (0)

// Compiles one statement. On failure *ppStmt is not written, so callers start it at NULL and can
// test it at their fail label on every path.
void prepare_sz(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql,
                sqlite3_stmt** ppStmt)
{
    sqlite3_stmt* pStmt = NULL;
    int rc = psql->prepare_v2(psdb, psz_sql, &pStmt);
    if (rc != SQLITE_OK)
    {
        psql->finalize(pStmt);
        sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
        return;
    }
    *ppStmt = pStmt;
}

// Formats, prepares and steps once; *pRc receives the step's result (a row or
// done). On error the statement is finalized and nothing handed out.
void query_first_row(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_format,
                     va_list ap, sqlite3_stmt** ppStmt, int* pRc)
{
    SG_string* pstr = NULL;
    sqlite3_stmt* pStmt = NULL;
    int rc;

    SG_ERR_CHECK(SG_string__alloc__vformat(pCtx, &pstr, psz_format, ap));
    SG_ERR_CHECK(prepare_sz(pCtx, psql, psdb, SG_string__sz(pstr), &pStmt));
    // Only one step is made, and the statement stays on that row, because the caller still has to
    // read its column before finalizing.
    rc = psql->step(pStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        SG_DBI_RAISE(rc);
    *ppStmt = pStmt;
    *pRc = rc;
    // The caller owns the statement now; left set, it would be finalized below and the caller
    // would hold a dead pointer.
    pStmt = NULL;

fail:
    if (pStmt)
        psql->finalize(pStmt);
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Nulls the caller's pointer even when finalize reports an error, because SQLite destroys the
// statement either way and a fail label must not finalize it twice. The result is checked because
// sqlite3_finalize repeats the error of a failed last step.
void finalize_checked(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, sqlite3_stmt** ppStmt)
{
    int rc = psql->finalize(*ppStmt);
    *ppStmt = NULL;
    if (rc != SQLITE_OK)
        sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
}

// Wall-clock milliseconds, used here only as the difference of two readings. The clock call's own
// result is ignored and puts nothing in a context, so callers have no error to check.
SG_int64 now_ms()
{
    SG_int64 t = 0;
    (void)SG_time__get_milliseconds_since_1970_utc__err(&t);
    return t;
}

} // namespace

// The file and line are the caller's, so the error points at the failing call and not here. A
// refused commit can read "constraint failed: FOREIGN KEY constraint failed". Call it before any
// further call on the connection, since errmsg describes the most recent one. Without a connection
// the part after the colon is empty.
void sg_dbi__raise(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int rc, const char* psz_file,
                   int line)
{
    SG_context__err__generic(pCtx, SG_ERR_SQLITE(rc), psz_file, line);
    SG_context__err_set_description(pCtx, "%s: %s", psql->errstr(rc), psdb ? psql->errmsg(psdb) : "");
}

// pDb->psdb is written only after both the open and the foreign-key setting have succeeded; on any
// error it keeps the value the caller gave it.
void sg_dbi__open(SG_context* pCtx, const char* psz_path, const char* psz_key, int flags, sg_dbi* pDb)
{
    // Both start null because an argument check can jump to fail before either is set, and the
    // cleanup there tests both.
    const dvk_sqlite_functions* psql = NULL;
    sqlite3* psdb = NULL;
    int rc;

    SG_NULLARGCHECK(psz_path);
    SG_NULLARGCHECK(pDb);
    SG_NULLARGCHECK(pDb->psql);
    psql = pDb->psql;
    // The system SQLite has no encryption: "PRAGMA key" would do nothing and
    // the database would stay readable by anyone, so a key is refused.
    if (psz_key)
        SG_ERR_THROW2(SG_ERR_SGLIB(7), "A cipher key was given, but this build's SQLite cannot encrypt a database.");

    rc = psql->open_v2(psz_path, &psdb, flags);
    // The text comes from errstr, which needs no connection: SQLite leaves psdb null when it
    // cannot allocate one.
    if (rc != SQLITE_OK)
        SG_ERR_THROW_FMT(SG_ERR_SQLITE(rc), "'%s' on open/create database '%s'.", psql->errstr(rc), psz_path);

    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "PRAGMA foreign_keys=ON"));

    pDb->psdb = psdb;
    // pDb owns the connection now; without this the cleanup would close what was just handed out.
    psdb = NULL;

fail:
    // SQLite hands back a connection even when opening fails; it is closed so
    // that nothing leaks and the caller's slot stays empty.
    if (psdb && psql)
        psql->close(psdb);
}

// Gives up on the first failing step, a busy database included; sg_dbi__exec__retry is the variant
// that tries again.
void sg_dbi__exec(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql)
{
    sqlite3_stmt* pStmt = NULL;
    int rc;

    SG_NULLARGCHECK(psql);
    SG_NULLARGCHECK(psz_sql);
    SG_ERR_CHECK(prepare_sz(pCtx, psql, psdb, psz_sql, &pStmt));
    while ((rc = psql->step(pStmt)) == SQLITE_ROW)
    {
    }
    if (rc != SQLITE_DONE)
        SG_DBI_RAISE(rc);
    // This nulls pStmt, so the cleanup below finds nothing left to do after a success.
    SG_ERR_CHECK(finalize_checked(pCtx, psql, psdb, &pStmt));

fail:
    if (pStmt)
        psql->finalize(pStmt);
}

// The arguments are pasted in by printf rules with no SQL quoting, so a caller must escape any
// text that it places inside a literal.
void sg_dbi__execf(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_format, ...)
{
    SG_string* pstr = NULL;
    va_list ap;
    va_start(ap, psz_format);
    // Not wrapped in SG_ERR_CHECK: a jump from here would skip va_end, so the error is looked at
    // only after it.
    SG_string__alloc__vformat(pCtx, &pstr, psz_format, ap);
    va_end(ap);
    SG_ERR_CHECK_CURRENT;
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void sg_dbi__prepare(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, sg_dbi_stmt* pStmt,
                     const char* psz_format, ...)
{
    SG_string* pstr = NULL;
    sqlite3_stmt* p = NULL;
    va_list ap;

    SG_NULLARGCHECK(pStmt);
    // Nulled before the formatting or the compile can fail, so sg_dbi_stmt__finalize on the record
    // returns early after an error and never reads the two fields that were not filled in.
    pStmt->pStmt = NULL;
    va_start(ap, psz_format);
    SG_string__alloc__vformat(pCtx, &pstr, psz_format, ap);
    va_end(ap);
    SG_ERR_CHECK_CURRENT;
    SG_ERR_CHECK(prepare_sz(pCtx, psql, psdb, SG_string__sz(pstr), &p));
    pStmt->psql = psql;
    pStmt->psdb = psdb;
    pStmt->pStmt = p;

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Also accepts a null record and one already finalized, so cleanup code can call it on every path;
// sg_dbi__select_texts calls it both on success and at its fail label.
void sg_dbi_stmt__finalize(SG_context* pCtx, sg_dbi_stmt* pStmt)
{
    if (!pStmt || !pStmt->pStmt)
        return;
    finalize_checked(pCtx, pStmt->psql, pStmt->psdb, &pStmt->pStmt);
}

// The shared body of the one-value queries. read_value is evaluated only when a row came, while
// the statement still stands on it. The macro defines the fail label itself, so a function can use
// it once, and read_value may itself contain SG_ERR_CHECK. A finalize error is still raised after
// the value has been read.
#define SG_DBI__ONE_VALUE(read_value)                                                        \
    sqlite3_stmt* pStmt = NULL;                                                              \
    int rc = 0;                                                                              \
    va_list ap;                                                                              \
    va_start(ap, psz_format);                                                                \
    query_first_row(pCtx, psql, psdb, psz_format, ap, &pStmt, &rc);                          \
    va_end(ap);                                                                              \
    SG_ERR_CHECK_CURRENT;                                                                    \
    if (rc == SQLITE_ROW)                                                                    \
    {                                                                                        \
        read_value;                                                                          \
    }                                                                                        \
    SG_ERR_CHECK(finalize_checked(pCtx, psql, psdb, &pStmt));                                \
    fail:                                                                                    \
    if (pStmt)                                                                               \
        psql->finalize(pStmt);

// Any non-zero integer becomes 1, so a column holding 7 gives 1. SQLite reads a NULL column as 0.
void sg_dbi__execf__bool(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int32* pb,
                         const char* psz_format, ...)
{
    SG_DBI__ONE_VALUE(*pb = psql->column_int(pStmt, 0) ? 1 : 0)
}

// SQLite's 32-bit read keeps the low 32 bits of a larger number, so a stored 4294967297 arrives as
// 1. Use the 64-bit variant where values can grow past that range.
void sg_dbi__execf__int32(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int32* pi,
                          const char* psz_format, ...)
{
    SG_DBI__ONE_VALUE(*pi = psql->column_int(pStmt, 0))
}

void sg_dbi__execf__int64(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64* pi,
                          const char* psz_format, ...)
{
    SG_DBI__ONE_VALUE(*pi = psql->column_int64(pStmt, 0))
}

void sg_dbi__execf__string(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_string** ppstr,
                           const char* psz_format, ...)
{
    SG_string* pstr_new = NULL;
    // The text has to be copied while the statement is on its row, because SQLite's column pointer
    // becomes invalid at finalize.
    SG_DBI__ONE_VALUE(SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr_new, psql->column_text(pStmt, 0))));
    // Control gets here after a success and also through the macro's fail label, so the context
    // decides. With no row pstr_new is still null and *ppstr keeps the caller's value.
    if (!SG_context__has_err(pCtx) && pstr_new)
    {
        *ppstr = pstr_new;
        pstr_new = NULL;
    }
    SG_STRING_NULLFREE(pCtx, pstr_new);
}

// Rows are gathered in a private array that is handed over only once the statement has finalized
// without error; on failure the partial array is freed and *ppva is not written.
void sg_dbi__select_texts(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql,
                          SG_varray** ppva)
{
    // The record starts with a null statement, so the finalize at fail does nothing if the array
    // allocation fails before the prepare.
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_varray* pva = NULL;
    SG_bool b_row = SG_FALSE;

    SG_NULLARGCHECK(ppva);
    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
    // The SQL goes in as an argument of "%s"; used as the format itself, a percent sign in a LIKE
    // pattern would be read as a conversion.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "%s", psz_sql));
    for (;;)
    {
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
        if (!b_row)
            break;
        SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva, psql->column_text(st.pStmt, 0)));
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    *ppva = pva;
    pva = NULL;
fail:
    // After a success the statement is already null and this returns at once. After an error it
    // releases the statement, and a failure of the cleanup itself is dropped.
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_VARRAY_NULLFREE(pCtx, pva);
}

// Compiles once and steps the same statement again after each busy result. The clock starts on
// entry, so the compile counts too. The limit is tested only after a failed try and with a strict
// comparison, so a busy result exactly at the limit still gets one more try, and the total can
// exceed the limit by the length of that try.
void sg_dbi__exec__retry(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql)
{
    sqlite3_stmt* pStmt = NULL;
    SG_int64 t0 = now_ms();
    int rc;

    SG_NULLARGCHECK(psql);
    SG_NULLARGCHECK(psz_sql);
    SG_ERR_CHECK(prepare_sz(pCtx, psql, psdb, psz_sql, &pStmt));
    psql->reset(pStmt);
    for (;;)
    {
        while ((rc = psql->step(pStmt)) == SQLITE_ROW)
        {
        }
        if (rc == SQLITE_DONE)
            break;
        // The connection's own busy wait may have used up the time already.
        if (rc != SQLITE_BUSY || now_ms() - t0 > k_busy_give_up_ms)
            SG_DBI_RAISE(rc);
        SG_sleep_ms(k_busy_sleep_ms);
        rc = psql->reset(pStmt);
        // A reset reports the last step's failure again; only another code is
        // a failure of the reset itself.
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            SG_DBI_RAISE(rc);
    }
    SG_ERR_CHECK(finalize_checked(pCtx, psql, psdb, &pStmt));

fail:
    if (pStmt)
        psql->finalize(pStmt);
}

// Only rows of type 'table' count, so a view or an index of that name gives false. The comparison
// is SQLite's default exact one: a table created as Orders is not found as "orders", although SQL
// statements would accept either spelling.
void SG_dbi__table_exists_in(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                             const char* psz_master, const char* psz_table, SG_bool* pb)
{
    char* psz_escaped = NULL;
    SG_string* pstr = NULL;
    sqlite3_stmt* pStmt = NULL;
    int rc;

    SG_NULLARGCHECK(psz_master);
    SG_NULLARGCHECK(psz_table);
    SG_NULLARGCHECK(pb);
    // The master table is one of the two fixed names; anything else would be
    // pasted into the SQL.
    SG_ARGCHECK(strcmp(psz_master, "sqlite_master") == 0 || strcmp(psz_master, "sqlite_temp_master") == 0,
                psz_master);
    // The name ends up between single quotes, so a quote inside it must be escaped: o'brien has to
    // appear as o''brien. A null result is taken to mean that nothing needed escaping, and the
    // original is used.
    SG_ERR_CHECK(SG_sz__escape_sql_string(pCtx, psz_table, &psz_escaped));
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr,
                                          "SELECT tbl_name FROM %s WHERE type='table' and tbl_name='%s' LIMIT 1",
                                          psz_master, psz_escaped ? psz_escaped : psz_table));
    SG_ERR_CHECK(prepare_sz(pCtx, psql, psdb, SG_string__sz(pstr), &pStmt));
    rc = psql->step(pStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        SG_DBI_RAISE(rc);
    // rc still holds the step's row or done here, because finalize_checked reports through the
    // context and not through rc. The answer is written only after that succeeded.
    SG_ERR_CHECK(finalize_checked(pCtx, psql, psdb, &pStmt));
    *pb = (rc == SQLITE_ROW);

fail:
    if (pStmt)
        psql->finalize(pStmt);
    SG_NULLFREE(pCtx, psz_escaped);
    SG_STRING_NULLFREE(pCtx, pstr);
}

void loop_stmt_to_stmt(SG_context* pCtx, sg_dbi_stmt* pFrom, sg_dbi_stmt* pTo)
{
    int rc_from = 0;
    int rc_to = 0;

    SG_NULLARGCHECK(pFrom);
    SG_NULLARGCHECK(pTo);
    // The two sides report separate codes, with 0 for success. The source is tested first, so when
    // both fail the source's error is the one raised.
    pFrom->psql->loop_stmt_to_stmt(pFrom->pStmt, pTo->pStmt, &rc_from, &rc_to);
    if (rc_from != 0)
    {
        sg_dbi__raise(pCtx, pFrom->psql, pFrom->psdb, rc_from, __FILE__, __LINE__);
        goto fail;
    }
    if (rc_to != 0)
    {
        sg_dbi__raise(pCtx, pTo->psql, pTo->psdb, rc_to, __FILE__, __LINE__);
        goto fail;
    }

fail:
    return;
}

void _sqlite_exec_retry__begin_immediate_transaction(SG_context* pCtx, dvk_sync_details* pDetails,
                                                     const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    // IMMEDIATE takes the write lock at the start, so a wait for another writer falls on the
    // BEGIN, which is retried, and not on a later write, which is not. An error after the BEGIN
    // leaves the transaction open, and nothing here rolls it back.
    SG_int64 t0;
    SG_int32 has_tv = 0;

    // The clock starts before the first line: the line's own insert waits for
    // another writer's lock as every statement does, and that wait is part of
    // what the begin waited.
    t0 = now_ms();
    dvk_sync_details__log(pCtx, pDetails, "Executing BEGIN IMMEDIATE TRANSACTION within busy-retry loop.");
    SG_ERR_CHECK(sg_dbi__exec__retry(pCtx, psql, psdb, "BEGIN IMMEDIATE TRANSACTION"));
    // Adding 500 rounds to the nearest second: 1499 ms is logged as 1 and 1500 ms as 2.
    dvk_sync_details__log(pCtx, pDetails, "Done executing BEGIN IMMEDIATE TRANSACTION. %d seconds elapsed.",
                          (int)((now_ms() - t0 + 500) / 1000));
    // Asked inside the transaction: with the write lock held, no other connection can create or
    // drop t$v between this question and the insert. EXISTS always yields one row, so has_tv is
    // set by the query.
    SG_ERR_CHECK(sg_dbi__execf__bool(
        pCtx, psql, psdb, &has_tv,
        "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type='table' AND name='t$v')"));
    if (has_tv)
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "INSERT INTO t$v (k, v) VALUES (19, 1)"));

fail:
    return;
}

namespace {

// Builds the report of the foreign-key violations that made a commit fail:
// "%d foreign key violation%s found." and each distinct violation on its own
// line. Null when there are none.
void build_foreign_key_report(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                              SG_string** ppstr_report)
{
    sqlite3_stmt* pStmt = NULL;
    SG_nullhash* pset = NULL;
    SG_string* pstr_line = NULL;
    SG_string* pstr_report = NULL;
    SG_uint32 rows = 0;
    SG_uint32 distinct = 0;
    int rc;

    SG_ERR_CHECK(SG_nullhash__alloc(pCtx, &pset));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_line));
    SG_ERR_CHECK(prepare_sz(pCtx, psql, psdb, "PRAGMA foreign_key_check", &pStmt));
    while ((rc = psql->step(pStmt)) == SQLITE_ROW)
    {
        const char* psz_tbl = psql->column_text(pStmt, 0);
        const char* psz_parent = psql->column_text(pStmt, 2);
        SG_ERR_CHECK(SG_string__sprintf(pCtx, pstr_line, "Violation in table \"%s\" referencing table \"%s\".",
                                        psz_tbl ? psz_tbl : "", psz_parent ? psz_parent : ""));
        // rows counts violating rows, while the set keeps each text once. Three bad rows in one
        // table that reference the same parent give "3 foreign key violations found." followed by
        // a single line.
        rows++;
        SG_ERR_CHECK(SG_nullhash__update(pCtx, pset, SG_string__sz(pstr_line)));
    }
    if (rc != SQLITE_DONE)
        SG_DBI_RAISE(rc);
    // Not an error: this leaves through the cleanup with *ppstr_report as the caller set it.
    if (rows == 0)
        goto fail;

    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_report, "%u foreign key violation%s found.", rows,
                                          rows == 1 ? "" : "s"));
    SG_ERR_CHECK(SG_nullhash__count(pCtx, pset, &distinct));
    for (SG_uint32 i = 0; i < distinct; i++)
    {
        const char* psz = NULL;
        SG_ERR_CHECK(SG_nullhash__get_nth(pCtx, pset, i, &psz));
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr_report, "\n%s", psz));
    }
    *ppstr_report = pstr_report;
    pstr_report = NULL;

fail:
    if (pStmt)
        psql->finalize(pStmt);
    SG_ERR_IGNORE(SG_nullhash__free(pCtx, pset));
    SG_STRING_NULLFREE(pCtx, pstr_line);
    SG_STRING_NULLFREE(pCtx, pstr_report);
}

} // namespace

void _sqlite_exec_retry__commit_transaction(SG_context* pCtx, dvk_sync_details* pDetails,
                                            const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    SG_int64 t0;
    SG_error err = SG_ERR_OK;

    // Runs in the same transaction as the insert made by the begin, so the committed database does
    // not contain the row. t$v must exist by now even if the begin found none; otherwise this
    // fails and COMMIT is not tried.
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "DELETE FROM t$v WHERE k = 19"));
    t0 = now_ms();
    dvk_sync_details__log(pCtx, pDetails, "Executing COMMIT TRANSACTION within busy-retry loop.");
    // Left unwrapped because a constraint error is to be extended below before the function leaves
    // with it.
    sg_dbi__exec__retry(pCtx, psql, psdb, "COMMIT TRANSACTION");
    if (SG_context__has_err(pCtx))
    {
        SG_context__get_err(pCtx, &err);
        // The mask reduces an extended code to its primary one: a foreign-key failure can arrive
        // as 787, and 787 & 0xff is 19, SQLITE_CONSTRAINT.
        if (SG_ERR_DOMAIN(err) == SG_ERR_DOMAIN_SQLITE && (SG_ERR_CODE(err) & 0xff) == SQLITE_CONSTRAINT)
        {
            // Built inside a nested level so that its own failures are dropped
            // and the commit's error stays what the caller sees.
            SG_string* pstr_report = NULL;
            const char* psz_old = NULL;
            SG_context__push_level(pCtx);
            // The refused commit has left the transaction open, so the check still sees the
            // uncommitted rows that caused the refusal. After a rollback there would be nothing to
            // report.
            build_foreign_key_report(pCtx, psql, psdb, &pstr_report);
            SG_context__pop_level(pCtx);
            if (pstr_report && SG_context__err_get_description(pCtx, &psz_old) == SG_ERR_OK && psz_old)
            {
                // The new text is built in a string of its own, because it contains the old
                // description that it then replaces.
                SG_string* pstr_desc = NULL;
                SG_context__push_level(pCtx);
                SG_string__alloc__format(pCtx, &pstr_desc, "%s\n%s", psz_old, SG_string__sz(pstr_report));
                SG_context__pop_level(pCtx);
                // If the formatting failed, the string is null and the commit's plain description
                // stays.
                if (pstr_desc)
                    SG_context__err_set_description(pCtx, "%s", SG_string__sz(pstr_desc));
                SG_ERR_IGNORE(SG_string__free(pCtx, pstr_desc));
            }
            SG_ERR_IGNORE(SG_string__free(pCtx, pstr_report));
        }
        // Leaves with the commit's error for every kind of failure, with or without a report.
        SG_ERR_CHECK_CURRENT;
    }
    dvk_sync_details__log(pCtx, pDetails, "Done executing COMMIT TRANSACTION. %d seconds elapsed.",
                          (int)((now_ms() - t0 + 500) / 1000));

fail:
    return;
}

// The line is passed in so that the error names the binding function that failed and not this
// shared check.
static void stmt_check(SG_context* pCtx, sg_dbi_stmt* pStmt, int rc, int line)
{
    if (rc != SQLITE_OK)
        sg_dbi__raise(pCtx, pStmt->psql, pStmt->psdb, rc, __FILE__, line);
}

// The result of reset is ignored because it only repeats the error of the last step, which was
// reported when it happened. Reset alone keeps the bound values in SQLite; clearing them makes
// every parameter NULL again before the next use.
void sg_dbi_stmt__reset_clear(SG_context* pCtx, sg_dbi_stmt* pStmt)
{
    pStmt->psql->reset(pStmt->pStmt);
    stmt_check(pCtx, pStmt, pStmt->psql->clear_bindings(pStmt->pStmt), __LINE__);
}

// SQLite refuses to bind while a statement is in the middle of its run, and that refusal is raised
// here; call sg_dbi_stmt__reset_clear between two runs.
void sg_dbi_stmt__bind_int64(SG_context* pCtx, sg_dbi_stmt* pStmt, int ndx, SG_int64 v)
{
    stmt_check(pCtx, pStmt, pStmt->psql->bind_int64(pStmt->pStmt, ndx, v), __LINE__);
}

void sg_dbi_stmt__bind_text(SG_context* pCtx, sg_dbi_stmt* pStmt, int ndx, const char* psz)
{
    stmt_check(pCtx, pStmt, pStmt->psql->bind_text(pStmt->pStmt, ndx, psz), __LINE__);
}

void sg_dbi_stmt__bind_blob(SG_context* pCtx, sg_dbi_stmt* pStmt, int ndx, const void* p, int len)
{
    stmt_check(pCtx, pStmt, pStmt->psql->bind_blob(pStmt->pStmt, ndx, p, len), __LINE__);
}

// An unexpected row is raised as SQLITE_MISUSE, because SQLITE_ROW is not a failure code and would
// make a misleading error.
void sg_dbi_stmt__step_done(SG_context* pCtx, sg_dbi_stmt* pStmt)
{
    int rc = pStmt->psql->step(pStmt->pStmt);
    if (rc != SQLITE_DONE)
        sg_dbi__raise(pCtx, pStmt->psql, pStmt->psdb, rc == SQLITE_ROW ? SQLITE_MISUSE : rc, __FILE__, __LINE__);
}

// *pb_row is written before the error test, so it is false after a failing step as well.
void sg_dbi_stmt__step_row(SG_context* pCtx, sg_dbi_stmt* pStmt, SG_bool* pb_row)
{
    int rc = pStmt->psql->step(pStmt->pStmt);
    *pb_row = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        sg_dbi__raise(pCtx, pStmt->psql, pStmt->psdb, rc, __FILE__, __LINE__);
}

void sg_dbi__tune_for_bulk(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    // A negative cache_size counts KiB and not pages: 65536 KiB is 64 MiB whatever the page size.
    SG_ERR_CHECK_RETURN(sg_dbi__exec(pCtx, psql, psdb, "PRAGMA cache_size=-65536"));
    // Changing temp_store makes SQLite drop the temporary tables that already exist, so this
    // belongs before the first of them is created.
    SG_ERR_CHECK_RETURN(sg_dbi__exec(pCtx, psql, psdb, "PRAGMA temp_store=MEMORY"));
}

// Must run outside a transaction, where SQLite still lets the journal mode and the synchronous
// level change. With synchronous off, a power failure can damage the file, so this suits only
// files that can be thrown away.
void sg_dbi__tune_for_package(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    SG_ERR_CHECK_RETURN(sg_dbi__tune_for_bulk(pCtx, psql, psdb));
    SG_ERR_CHECK_RETURN(sg_dbi__exec(pCtx, psql, psdb, "PRAGMA journal_mode=MEMORY"));
    SG_ERR_CHECK_RETURN(sg_dbi__exec(pCtx, psql, psdb, "PRAGMA synchronous=OFF"));
}

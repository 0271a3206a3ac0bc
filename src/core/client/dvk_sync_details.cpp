#include "client/dvk_sync_details.h"

#include <cstdarg>

#include "client/dvk_pkg.h"
#include "client/dvk_sql.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

void dvk_sync_details__log(SG_context* pCtx, dvk_sync_details* pDetails, const char* psz_format, ...)
{
    if (!pDetails || !pDetails->log_stmt.pStmt || !pDetails->log_stmt.psql)
        return;

    const dvk_sqlite_functions* psql = pDetails->log_stmt.psql;
    sqlite3_stmt* pStmt = pDetails->log_stmt.pStmt;
    SG_string* pstr = NULL;

    // Everything runs in a nested level, so whatever goes wrong is dropped with
    // the line and the caller's error state is never touched.
    SG_context__push_level(pCtx);
    {
        va_list ap;
        va_start(ap, psz_format);
        SG_string__alloc__vformat(pCtx, &pstr, psz_format, ap);
        va_end(ap);
        if (!SG_context__has_err(pCtx) && pstr)
        {
            // The statement is reset whatever the step gave: a log line that
            // failed (the database busy, say) must not leave the statement in
            // progress, or the engine's COMMIT would wait on it for ever.
            if (psql->clear_bindings(pStmt) == SQLITE_OK
                && psql->bind_text(pStmt, 1, SG_string__sz(pstr)) == SQLITE_OK)
            {
                psql->step(pStmt);
                psql->reset(pStmt);
            }
        }
        SG_string__free(pCtx, pstr);
    }
    SG_context__pop_level(pCtx);
}

namespace {

void exec_string(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_string* pstr)
{
    SG_ERR_CHECK_RETURN(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
}

// The id of the new sync among 0 to 99.
void choose_sync_id(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_uint32* pid)
{
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    bool used[100] = {};
    SG_int32 highest = -1;
    SG_uint32 lowest_free = 0;
    int rc;

    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt, "SELECT id from dravik_syncs"));
    while ((rc = psql->step(stmt.pStmt)) == SQLITE_ROW)
    {
        SG_int64 id = psql->column_int64(stmt.pStmt, 0);
        if (id < 0 || id > 99)
            continue;
        used[id] = true;
        if (id > highest)
            highest = (SG_int32)id;
    }
    if (rc != SQLITE_DONE)
    {
        sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
        SG_ERR_CHECK_CURRENT;
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));
    while (lowest_free < 100 && used[lowest_free])
        lowest_free++;
    *pid = (highest >= 0 && highest < 99) ? (SG_uint32)(highest + 1) : lowest_free;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
}

// "CREATE VIEW dravik_sync_<N>" over z$zs_<N> joined to N on the key
// columns (the join "0" when there are none); names escaped for quotes.
void create_view(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_name,
                 const char* P, SG_string* pstr_join, SG_uint32 count_new)
{
    SG_string* pstr = NULL;
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr,
                                          "CREATE VIEW \"dravik_sync_%s\" AS SELECT z$st.*, z$tt.* from \"%s\" z$st "
                                          "LEFT OUTER JOIN \"%s\" z$tt ON %s",
                                          psz_name, P, psz_name, count_new ? SG_string__sz(pstr_join) : "0"));
    SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Appends to the join of the view one "z$st"."new_k" = "z$tt"."k" per key
// column of a new_ name.
void append_join(SG_context* pCtx, SG_string* pstr_join, const char* psz_col, SG_uint32* pcount_new)
{
    if ((*pcount_new)++)
        SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr_join, " AND "));
    SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr_join, "\"z$st\"."));
    SG_ERR_CHECK_RETURN(dvk_sql__append_ident(pCtx, pstr_join, psz_col));
    SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr_join, " = \"z$tt\"."));
    SG_ERR_CHECK_RETURN(dvk_sql__append_ident(pCtx, pstr_join, psz_col + 4));
}

// Moves one entry of a record's map to another key.
void move_entry(SG_context* pCtx, SG_vhash* pvh, const char* psz_from, const char* psz_to, bool b_bool)
{
    SG_bool b_has = SG_FALSE;
    if (!pvh)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__has(pCtx, pvh, psz_from, &b_has));
    if (!b_has)
        return;
    if (b_bool)
    {
        SG_bool b = SG_FALSE;
        SG_ERR_CHECK_RETURN(SG_vhash__get__bool(pCtx, pvh, psz_from, &b));
        SG_ERR_CHECK_RETURN(SG_vhash__update__bool(pCtx, pvh, psz_to, b));
    }
    else
    {
        const char* psz = NULL;
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh, psz_from, &psz));
        SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pvh, psz_to, psz));
    }
    SG_ERR_CHECK_RETURN(SG_vhash__remove(pCtx, pvh, psz_from));
}

} // namespace

void dvk_sync_details__follow_rename(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                     sqlite3* psdb, const char* psz_from, const char* psz_to, SG_bool b_make_view)
{
    SG_string* pstr_P = NULL;
    SG_string* pstr_join = NULL;
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    char* F = NULL;
    char* T = NULL;
    char* P = NULL;
    SG_bool b_stored = SG_FALSE;
    SG_bool b_row = SG_FALSE;
    SG_uint32 count_new = 0;

    if (pDetails)
    {
        SG_ERR_CHECK(move_entry(pCtx, pDetails->pvh_capture_tables, psz_from, psz_to, false));
        SG_ERR_CHECK(move_entry(pCtx, pDetails->pvh_capture_views, psz_from, psz_to, false));
        SG_ERR_CHECK(move_entry(pCtx, pDetails->pvh_discard, psz_from, psz_to, true));
    }
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_from, &F));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_to, &T));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP VIEW IF EXISTS main.\"dravik_sync_%s\"", F));
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_P, "z$zs_%s", psz_from));
    SG_ERR_CHECK(SG_dbi__table_exists_in(pCtx, psql, psdb, "sqlite_master", SG_string__sz(pstr_P), &b_stored));
    if (!b_stored)
        goto fail;
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE IF EXISTS main.\"z$zs_%s\"", T));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"z$zs_%s\" RENAME TO \"z$zs_%s\"", F, T));
    if (!b_make_view)
        goto fail;

    SG_STRING_NULLFREE(pCtx, pstr_P);
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_P, "z$zs_%s", psz_to));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, SG_string__sz(pstr_P), &P));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_join));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt, "PRAGMA main.table_info(\"%s\")", P));
    for (;;)
    {
        const char* psz_col = NULL;
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &stmt, &b_row));
        if (!b_row)
            break;
        psz_col = psql->column_text(stmt.pStmt, 1);
        if (psz_col && SG_sz__starts_with(psz_col, "new_"))
            SG_ERR_CHECK(append_join(pCtx, pstr_join, psz_col, &count_new));
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_ERR_CHECK(create_view(pCtx, psql, psdb, T, P, pstr_join, count_new));

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_STRING_NULLFREE(pCtx, pstr_P);
    SG_STRING_NULLFREE(pCtx, pstr_join);
    SG_NULLFREE(pCtx, F);
    SG_NULLFREE(pCtx, T);
    SG_NULLFREE(pCtx, P);
}

void dvk_sync_details__setup(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool b_log,
                             dvk_sync_details** ppDetails, SG_uint32* psync_id)
{
    dvk_sync_details* pDetails = NULL;
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    SG_varray* pva_tables = NULL;
    SG_uint32 count = 0;
    SG_uint32 id = 0;
    char* psz_tbl = NULL;
    int rc;

    SG_NULLARGCHECK(ppDetails);
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb,
                              "CREATE TABLE IF NOT EXISTS dravik_syncs(id INTEGER PRIMARY KEY AUTOINCREMENT, synctime, refresh) "));

    // Rows of syncs that are no longer kept go first, then the syncs.
    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva_tables));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt,
                                 "select name from sqlite_master where type = 'table' and name like 'z$zs__%%'"));
    while ((rc = psql->step(stmt.pStmt)) == SQLITE_ROW)
        SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva_tables, psql->column_text(stmt.pStmt, 0)));
    if (rc != SQLITE_DONE)
    {
        sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
        SG_ERR_CHECK_CURRENT;
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva_tables, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_tables, i, &psz));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz, &psz_tbl));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                   "DELETE FROM \"%s\" WHERE syncid NOT IN (SELECT id FROM dravik_syncs ORDER BY synctime DESC LIMIT %i)",
                                   psz_tbl, DVK_SYNC_DETAILS_KEEP));
        SG_NULLFREE(pCtx, psz_tbl);
    }
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "DELETE FROM dravik_syncs WHERE id NOT IN (SELECT id FROM dravik_syncs ORDER BY synctime DESC LIMIT %i)",
                               DVK_SYNC_DETAILS_KEEP));

    SG_ERR_CHECK(choose_sync_id(pCtx, psql, psdb, &id));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "INSERT INTO dravik_syncs(id, synctime, refresh) VALUES( %i, datetime('now'), 0 )", (int)id));

    SG_ERR_CHECK(SG_alloc1(pCtx, pDetails));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pDetails->pvh_capture_tables));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pDetails->pvh_capture_views));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pDetails->pvh_discard));
    pDetails->sync_id = id;
    pDetails->log_stmt.psql = psql;
    pDetails->log_stmt.psdb = psdb;
    if (b_log)
    {
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb,
                                  "CREATE TABLE IF NOT EXISTS t$sync_details_log (logid INTEGER PRIMARY KEY, "
                                  "syncid INT NOT NULL REFERENCES dravik_syncs(id) ON DELETE CASCADE ON UPDATE CASCADE, "
                                  "ts TEXT NOT NULL DEFAULT (strftime('%H:%M:%f', 'now')), message TEXT NOT NULL)"));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb,
                                  "CREATE INDEX IF NOT EXISTS \"t$sync_details_log syncid index\" ON t$sync_details_log (syncid)"));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &pDetails->log_stmt,
                                     "INSERT INTO t$sync_details_log (syncid, message) VALUES (%d, ?)", (int)id));
    }
    if (psync_id)
        *psync_id = id;
    *ppDetails = pDetails;
    pDetails = NULL;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva_tables));
    SG_ERR_IGNORE(dvk_sync_details__free(pCtx, pDetails));
    SG_NULLFREE(pCtx, psz_tbl);
}

void dvk_sync_details__free(SG_context* pCtx, dvk_sync_details* pDetails)
{
    if (!pDetails)
        return;
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &pDetails->log_stmt));
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pDetails->pvh_capture_tables));
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pDetails->pvh_capture_views));
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pDetails->pvh_discard));
    SG_ERR_IGNORE(_sg_free(pCtx, pDetails));
}

void ensure_sync_details_rows_table(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                    dvk_sync_details* pDetails, const char* psz_tbl_name, const char* psz_old_cols,
                                    const char* psz_new_cols)
{
    SG_bool b_has = SG_FALSE;
    char tbl[DVK_TID_LEN];
    char view[DVK_TID_LEN];

    if (!pDetails || !pDetails->pvh_capture_tables)
        return;
    SG_NULLARGCHECK_RETURN(psz_tbl_name);
    SG_NULLARGCHECK_RETURN(psz_old_cols);
    SG_NULLARGCHECK_RETURN(psz_new_cols);
    SG_ERR_CHECK_RETURN(SG_vhash__has(pCtx, pDetails->pvh_capture_tables, psz_tbl_name, &b_has));
    if (b_has)
        return;
    SG_ERR_CHECK_RETURN(dvk_tid(pCtx, psql, psdb, tbl, sizeof(tbl)));
    SG_ERR_CHECK_RETURN(dvk_tid(pCtx, psql, psdb, view, sizeof(view)));
    SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb,
                                      "CREATE TEMPORARY TABLE IF NOT EXISTS %s(syncid, txid, rv_add, rv_del, action char(1), %s, %s)",
                                      tbl, psz_old_cols, psz_new_cols));
    SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb,
                                      "CREATE TEMPORARY VIEW IF NOT EXISTS %s AS SELECT syncid, action, %s, %s FROM %s", view,
                                      psz_old_cols, psz_new_cols, tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pDetails->pvh_capture_tables, psz_tbl_name, tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pDetails->pvh_capture_views, psz_tbl_name, view));
}

void cleanup_sync_details(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                          dvk_sync_details* pDetails, SG_bool b_created)
{
    SG_uint32 count = 0;
    SG_string* pstr_P = NULL;
    SG_string* pstr_old = NULL;
    SG_string* pstr_new = NULL;
    SG_string* pstr_join = NULL;
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    char* P = NULL;
    char* psz_name = NULL;
    const int id = pDetails ? (int)pDetails->sync_id : 0;
    int rc;

    if (!pDetails || !pDetails->pvh_capture_tables)
        goto fail;
    SG_ERR_CHECK(SG_vhash__count(pCtx, pDetails->pvh_capture_tables, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_tbl_name = NULL;
        const char* psz_capture = NULL;
        const char* psz_view = NULL;
        SG_bool b_marked = SG_FALSE;
        SG_bool b_discard = SG_FALSE;
        SG_bool b_capture_exists = SG_FALSE;
        SG_bool b_P_exists = SG_FALSE;
        SG_uint32 count_new = 0;

        SG_ERR_CHECK(SG_vhash__get_nth_pair__sz(pCtx, pDetails->pvh_capture_tables, i, &psz_tbl_name, &psz_capture));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pDetails->pvh_capture_views, psz_tbl_name, &psz_view));
        SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_P, "z$zs_%s", psz_tbl_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, SG_string__sz(pstr_P), &P));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_name, &psz_name));
        if (pDetails->pvh_discard)
        {
            SG_ERR_CHECK(SG_vhash__has(pCtx, pDetails->pvh_discard, psz_tbl_name, &b_marked));
            if (b_marked)
                SG_ERR_CHECK(SG_vhash__get__bool(pCtx, pDetails->pvh_discard, psz_tbl_name, &b_discard));
        }
        if (b_discard)
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE IF EXISTS \"%s\"", P));
        SG_ERR_CHECK(SG_dbi__table_exists_in(pCtx, psql, psdb, "sqlite_temp_master", psz_capture, &b_capture_exists));
        SG_ERR_CHECK(SG_dbi__table_exists_in(pCtx, psql, psdb, "sqlite_master", SG_string__sz(pstr_P), &b_P_exists));

        // The key columns as the capture table has them.
        SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_old));
        SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_new));
        SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_join));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt, "PRAGMA table_info('%s');", psz_capture));
        while ((rc = psql->step(stmt.pStmt)) == SQLITE_ROW)
        {
            const char* psz_col = psql->column_text(stmt.pStmt, 1);
            if (!psz_col)
                continue;
            if (SG_sz__starts_with(psz_col, "new_"))
            {
                if (count_new)
                    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_new, ", "));
                SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_new, psz_col));
                SG_ERR_CHECK(append_join(pCtx, pstr_join, psz_col, &count_new));
            }
            else if (SG_sz__starts_with(psz_col, "old_"))
            {
                if (SG_string__length_in_bytes(pstr_old))
                    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_old, ", "));
                SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_old, psz_col));
            }
        }
        if (rc != SQLITE_DONE)
        {
            sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
            SG_ERR_CHECK_CURRENT;
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));

        if (!b_P_exists || b_discard)
        {
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE TABLE IF NOT EXISTS \"%s\"(syncid, action char(1), %s, %s)", P,
                                       SG_string__sz(pstr_old), SG_string__sz(pstr_new)));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE INDEX IF NOT EXISTS \"%s_id\" ON \"%s\" (syncid)", P, P));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE INDEX IF NOT EXISTS \"%s_new\" ON \"%s\" (%s)", P, P,
                                       SG_string__sz(pstr_new)));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE INDEX IF NOT EXISTS \"%s_old\" ON \"%s\" (%s)", P, P,
                                       SG_string__sz(pstr_old)));
        }
        if (b_marked)
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO \"%s\" (syncid, action) VALUES (%i, 'r')", P, id));
        else if (b_capture_exists)
        {
            // Server rows that only echo a local change of this sync, then the
            // local rows themselves, are not changes the server made.
            SG_ERR_CHECK(sg_dbi__execf(
                pCtx, psql, psdb,
                "DELETE from \"%s\" WHERE (syncid = %i) AND ((txid >= 0) AND ((COALESCE(rv_add, '(RV_ADD_NULL)') || "
                "COALESCE(rv_del, '(RV_DEL_NULL)')) IN (SELECT COALESCE(rv_add, '(RV_ADD_NULL)') || COALESCE(rv_del, "
                "'(RV_DEL_NULL)') FROM \"%s\" WHERE (syncid = %i) AND (txid < 0))))",
                psz_capture, id, psz_capture, id));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE from \"%s\" WHERE (syncid = %i) AND (txid < 0)", psz_capture, id));
            if (psz_view)
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO \"%s\" SELECT * FROM %s", P, psz_view));
        }

        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP VIEW IF EXISTS \"dravik_sync_%s\"", psz_name));
        SG_ERR_CHECK(create_view(pCtx, psql, psdb, psz_name, P, pstr_join, count_new));

        SG_STRING_NULLFREE(pCtx, pstr_P);
        SG_STRING_NULLFREE(pCtx, pstr_old);
        SG_STRING_NULLFREE(pCtx, pstr_new);
        SG_STRING_NULLFREE(pCtx, pstr_join);
        SG_NULLFREE(pCtx, P);
        SG_NULLFREE(pCtx, psz_name);
    }
    if (b_created)
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE dravik_syncs SET refresh = 1 WHERE id = %i", id));

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_STRING_NULLFREE(pCtx, pstr_P);
    SG_STRING_NULLFREE(pCtx, pstr_old);
    SG_STRING_NULLFREE(pCtx, pstr_new);
    SG_STRING_NULLFREE(pCtx, pstr_join);
    SG_NULLFREE(pCtx, P);
    SG_NULLFREE(pCtx, psz_name);
}

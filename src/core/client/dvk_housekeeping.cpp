#include "client/dvk_housekeeping.h"

#include "client/dvk_result_codes.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/dvk_triggers.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_jsonwriter.h"
#include "sg/sg_malloc.h"
#include "sg/sg_string.h"

#include <cstring>

void get_db_type(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int32* ptype)
{
    SG_int32 b_has_tv = 0;
    SG_int32 b_legacy = 0;

    SG_NULLARGCHECK_RETURN(ptype);
    SG_ERR_CHECK_RETURN(sg_dbi__execf__bool(pCtx, psql, psdb, &b_has_tv,
                                            "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type='table' AND name='t$v')"));
    if (!b_has_tv)
    {
        *ptype = DVK_DB_TYPE_NEW;
        return;
    }
    SG_ERR_CHECK_RETURN(sg_dbi__execf__bool(pCtx, psql, psdb, &b_legacy,
                                            "SELECT EXISTS (SELECT 1 FROM t$v WHERE k=%d)\n"
                                            "OR EXISTS (SELECT 1 FROM sqlite_master WHERE type='table' AND name='t$tx')",
                                            (int)tv_legacy_position));
    *ptype = b_legacy ? DVK_DB_TYPE_LEGACY : DVK_DB_TYPE_CURRENT;
}

void ensure_housekeeping_tables_exist(SG_context* pCtx, SG_bool b_legacy, const dvk_sqlite_functions* psql,
                                      sqlite3* psdb, SG_bool* pb_created)
{
    SG_int32 b_new = 0;
    SG_int64 fid = 0;
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    int rc;

    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql, psdb, &b_new,
                                     "SELECT NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type='table' AND name='t$v')"));
    if (b_legacy)
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "CREATE TABLE IF NOT EXISTS t$txid (txid INTEGER PRIMARY KEY)"));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb,
                              "CREATE TABLE IF NOT EXISTS t$gen (txid INTEGER PRIMARY KEY, rstamp INTEGER NOT NULL)"));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb,
                              "CREATE TABLE IF NOT EXISTS t$del (tbl TEXT NOT NULL, rid BLOB NOT NULL, "
                              "txid INTEGER NOT NULL REFERENCES t$gen (txid) ON DELETE CASCADE, PRIMARY KEY (tbl, rid))"));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "CREATE INDEX IF NOT EXISTS n$r$del$txid ON t$del (txid)"));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb,
                              "CREATE TABLE IF NOT EXISTS t$q (qid INTEGER PRIMARY KEY, pkg BLOB NOT NULL)"));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "CREATE TABLE IF NOT EXISTS t$v (k INTEGER PRIMARY KEY, v NOT NULL, d NULL)"));

    SG_ERR_CHECK(dvk_get_fid(pCtx, psql, psdb, &fid));
    if (fid == 0)
    {
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &fid, "SELECT random()"));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt, "INSERT INTO t$v (k, v) VALUES (%d, ?)", (int)tv_fid));
        rc = psql->bind_int64(stmt.pStmt, 1, fid);
        if (rc != SQLITE_OK)
        {
            sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
            SG_ERR_CHECK_CURRENT;
        }
        rc = psql->step(stmt.pStmt);
        if (rc != SQLITE_DONE)
        {
            sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
            SG_ERR_CHECK_CURRENT;
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));
    }

    if (b_new)
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO t$v (k, v) VALUES (%d, 1), (%d, %d), (%d, 0)",
                                   (int)tv_engine_writing, (int)tv_format, DVK_HOUSEKEEPING_FORMAT, (int)tv_unpushed));
    if (pb_created)
        *pb_created = b_new ? SG_TRUE : SG_FALSE;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
}

void dvk_get_fid(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64* pfid)
{
    SG_int64 fid = 0;
    SG_NULLARGCHECK_RETURN(pfid);
    SG_ERR_CHECK_RETURN(sg_dbi__execf__int64(pCtx, psql, psdb, &fid, "SELECT v FROM t$v WHERE k=%d", (int)tv_fid));
    *pfid = fid;
}

void my__get_dvk_schema(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema** ppsk)
{
    SG_string* pstr = NULL;
    dvk_schema* psk = NULL;

    SG_NULLARGCHECK(ppsk);
    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr, "SELECT v FROM main.t$v WHERE k=%d", (int)tv_schema));
    if (pstr)
        SG_ERR_CHECK(dvk_schema__from_json(pCtx, SG_string__sz(pstr), &psk));
    *ppsk = psk;
    psk = NULL;

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

void dvk_get_filter_id(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64* pid)
{
    dvk_schema* psk = NULL;
    SG_int64 id = 0;

    SG_NULLARGCHECK(pid);
    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    if (psk)
        SG_ERR_CHECK(dvk_schema__get_filter_id(pCtx, psk, &id));
    *pid = id;

fail:
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

void dvk_credentials_text(SG_context* pCtx, const char* psz_scheme, const char* psz_user, char** ppsz)
{
    SG_string* pstr = NULL;
    SG_jsonwriter* pjw = NULL;
    char* psz_normalized = NULL;
    SG_byte* p = NULL;
    SG_uint32 len = 0;

    SG_NULLARGCHECK(ppsz);
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    SG_ERR_CHECK(SG_jsonwriter__alloc(pCtx, &pjw, pstr));
    SG_ERR_CHECK(SG_jsonwriter__write_start_object(pCtx, pjw));
    if (psz_scheme && psz_user)
    {
        // Members written in another order are the same scheme.
        SG_ERR_CHECK(sg_e__normalize_auth_scheme_string(pCtx, psz_scheme, &psz_normalized));
        SG_ERR_CHECK(SG_jsonwriter__write_pair__string__sz(pCtx, pjw, "s", psz_normalized));
        SG_ERR_CHECK(SG_jsonwriter__write_pair__string__sz(pCtx, pjw, "u", psz_user));
    }
    else
    {
        SG_ERR_CHECK(SG_jsonwriter__write_pair__null(pCtx, pjw, "s"));
        SG_ERR_CHECK(SG_jsonwriter__write_pair__null(pCtx, pjw, "u"));
    }
    SG_ERR_CHECK(SG_jsonwriter__write_end_object(pCtx, pjw));
    SG_ERR_CHECK(SG_string__sizzle(pCtx, &pstr, &p, &len));
    *ppsz = (char*)p;

fail:
    SG_ERR_IGNORE(SG_jsonwriter__free(pCtx, pjw));
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_NULLFREE(pCtx, psz_normalized);
}

void dvk_check_last_sync_credentials(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                     const char* psz_scheme, const char* psz_user, SG_bool* pb_store)
{
    char* psz_creds = NULL;
    SG_string* pstr_stored = NULL;

    SG_NULLARGCHECK(pb_store);
    SG_ERR_CHECK(dvk_credentials_text(pCtx, psz_scheme, psz_user, &psz_creds));
    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr_stored, "SELECT v FROM t$v WHERE k=%d",
                                       (int)tv_credentials));
    if (!pstr_stored)
        *pb_store = SG_TRUE;
    else if (strcmp(SG_string__sz(pstr_stored), psz_creds) != 0)
        SG_ERR_THROW2(DVK_ERR_DIFFERENT_CREDENTIALS, "cannot sync with different credentials than before");
    else
        *pb_store = SG_FALSE;

fail:
    SG_NULLFREE(pCtx, psz_creds);
    SG_STRING_NULLFREE(pCtx, pstr_stored);
}

void dvk_set_last_sync_credentials(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                   const char* psz_scheme, const char* psz_user)
{
    char* psz_creds = NULL;
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    int rc;

    SG_ERR_CHECK(dvk_credentials_text(pCtx, psz_scheme, psz_user, &psz_creds));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt, "INSERT INTO t$v (k, v) VALUES (%d, ?)", (int)tv_credentials));
    rc = psql->bind_text(stmt.pStmt, 1, psz_creds);
    if (rc == SQLITE_OK)
        rc = psql->step(stmt.pStmt);
    if (rc != SQLITE_DONE)
    {
        sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
        SG_ERR_CHECK_CURRENT;
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_NULLFREE(pCtx, psz_creds);
}

void do_client_upgrades(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                        sqlite3* psdb)
{
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    dvk_schema* psk = NULL;
    SG_int32 level = 0;
    int rc;

    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt, "SELECT v FROM main.t$v WHERE k=?"));
    rc = psql->bind_int(stmt.pStmt, 1, (int)tv_format);
    if (rc != SQLITE_OK)
        SG_ERR_THROW_FMT(SG_ERR_SQLITE(rc), "%s", psql->errmsg(psdb));
    rc = psql->step(stmt.pStmt);
    if (rc == SQLITE_ROW)
        level = psql->column_int(stmt.pStmt, 0);
    else if (rc != SQLITE_DONE)
        SG_ERR_THROW_FMT(SG_ERR_SQLITE(rc), "%s", psql->errmsg(psdb));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));
    if (level >= DVK_HOUSEKEEPING_FORMAT)
        goto fail; // current: nothing to do

    dvk_sync_details__log(pCtx, pDetails, "Uprading triggers.");
    SG_ERR_CHECK(drop_all_dravik_triggers(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    SG_ERR_CHECK(dvk_update_triggers(pCtx, pDetails, psql, psdb, psk));
    SG_ERR_CHECK(dvk_schema__nullfree(pCtx, &psk));

    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt, "INSERT OR REPLACE INTO main.t$v (k,v) VALUES (?,?)"));
    rc = psql->bind_int(stmt.pStmt, 1, (int)tv_format);
    if (rc == SQLITE_OK)
        rc = psql->bind_int(stmt.pStmt, 2, DVK_HOUSEKEEPING_FORMAT);
    if (rc == SQLITE_OK)
        rc = psql->step(stmt.pStmt);
    if (rc != SQLITE_DONE)
    {
        sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
        SG_ERR_CHECK_CURRENT;
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));

    // The upgrade stays even when the rest of the sync fails.
    SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));
    dvk_sync_details__log(pCtx, pDetails, "Done with database upgrades.");

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

void do_integrity_check(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    dvk_schema* psk = NULL;
    SG_uint32 count = 0;
    char* psz_tbl_id = NULL;
    char* psz_name = NULL;

    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    if (!psk)
        goto fail; // no schema stored: nothing to check
    SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_tbl_name = NULL;
        SG_int32 b_lost = 0;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, i, &psz_id));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_id, &psz_tbl_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &psz_tbl_id));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_name, &psz_name));
        // Every recorded version is either deleted in the delta table or the
        // current version of a row of the user table.
        SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql, psdb, &b_lost,
                                         "SELECT EXISTS (SELECT 1 FROM main.\"z$rv$%s\" AS v"
                                         " WHERE NOT EXISTS (SELECT 1 FROM main.\"z$rd$%s\" AS d WHERE d.rv_del = v.z_rv)"
                                         " AND NOT EXISTS (SELECT 1 FROM main.\"%s\" AS u WHERE u.z_rv = v.z_rv))",
                                         psz_tbl_id, psz_tbl_id, psz_name));
        SG_NULLFREE(pCtx, psz_tbl_id);
        SG_NULLFREE(pCtx, psz_name);
        if (b_lost)
            SG_ERR_THROW(SG_ERR_INSERT_OR_REPLACE_CORRUPTION);
    }

fail:
    SG_NULLFREE(pCtx, psz_tbl_id);
    SG_NULLFREE(pCtx, psz_name);
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

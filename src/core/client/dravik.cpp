#include "client/dravik.h"

#include "client/dvk_http.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_legacy.h"
#include "client/dvk_sync.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstdlib>
#include <cstring>

namespace {

#define DVK_SYNC_SLOTS 100

SG_context* g_ongoing_syncs[DVK_SYNC_SLOTS];
SG_int32 g_sync_cancel_token = 0;

const char k_legacy_quarantine[] = "dravik_sync_quarantine() called on a legacy txid-based database";
const char k_no_cipher[] = "A cipher key was given, but this build's SQLite cannot encrypt a database.";

char* dup_or_null(const char* psz)
{
    return psz ? strdup(psz) : NULL;
}

void set_details(char** ppsz_details, const char* psz)
{
    if (ppsz_details)
        *ppsz_details = dup_or_null(psz);
}

// Whether a member is a string made of more than blanks and control bytes.
void require_text_member(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key)
{
    const char* psz = NULL;
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh, psz_key, &psz));
    for (const unsigned char* p = (const unsigned char*)psz; p && *p; p++)
        if (*p > 32)
            return;
    SG_ERR_THROW_FMT_RETURN(SG_ERR_INVALIDARG, "The scheme's \"%s\" member is blank.", psz_key);
}

// Checks the scheme text and hands back its normalized form.
void check_scheme(SG_context* pCtx, const char* psz_scheme, char** ppsz_normalized)
{
    SG_vhash* pvh = NULL;
    const char* psz_type = NULL;
    SG_ERR_CHECK(SG_vhash__alloc__from_json__sz(pCtx, &pvh, psz_scheme));
    SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh, "scheme_type", &psz_type));
    if (!psz_type)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "The scheme has no \"scheme_type\".");
    if (!strcasecmp(psz_type, "internal"))
        SG_ERR_CHECK(require_text_member(pCtx, pvh, "dbfile"));
    else if (!strcasecmp(psz_type, "table") || !strcasecmp(psz_type, "table2"))
        SG_ERR_CHECK(require_text_member(pCtx, pvh, "table"));
    SG_ERR_CHECK(sg_e__normalize_auth_scheme_string(pCtx, psz_scheme, ppsz_normalized));
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

void parse_options(SG_context* pCtx, const char* psz_options, SG_bool* pb_details, SG_bool* pb_log)
{
    SG_vhash* pvh = NULL;
    SG_uint16 type = 0;
    SG_bool b_has = SG_FALSE;
    *pb_details = SG_FALSE;
    *pb_log = SG_FALSE;
    if (!psz_options || !*psz_options)
        return;
    SG_ERR_CHECK(SG_vhash__alloc__from_json__sz(pCtx, &pvh, psz_options));
    SG_ERR_CHECK(SG_vhash__has(pCtx, pvh, "sync_details", &b_has));
    if (b_has)
    {
        *pb_details = SG_TRUE;
        SG_ERR_CHECK(SG_vhash__typeof(pCtx, pvh, "sync_details", &type));
        if (type == SG_VARTYPE_VHASH)
        {
            SG_vhash* pvh_sd = NULL;
            SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh, "sync_details", &pvh_sd));
            SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_sd, "log", pb_log));
        }
    }
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

void register_sync(SG_context* pCtx)
{
    SG_mutex* pm = dvk_http__cancel_mutex();
    for (;;)
    {
        SG_mutex__lock__bare(pm);
        for (int tries = 0; tries < DVK_SYNC_SLOTS; tries++)
        {
            // Wraps before overflow; the slot is the token's remainder.
            g_sync_cancel_token = g_sync_cancel_token == 0x7fffffff ? 1 : g_sync_cancel_token + 1;
            SG_int32 slot = g_sync_cancel_token % DVK_SYNC_SLOTS;
            if (!g_ongoing_syncs[slot])
            {
                g_ongoing_syncs[slot] = pCtx;
                SG_context__set_cancellation_token(pCtx, slot);
                SG_mutex__unlock__bare(pm);
                return;
            }
        }
        SG_mutex__unlock__bare(pm);
        SG_sleep_ms(10);
    }
}

void unregister_sync(SG_context* pCtx)
{
    SG_mutex* pm = dvk_http__cancel_mutex();
    SG_mutex__lock__bare(pm);
    for (SG_context*& slot : g_ongoing_syncs)
        if (slot == pCtx)
            slot = NULL;
    SG_mutex__unlock__bare(pm);
}

SG_int32 dravik_sync_main(const char* psz_path, const char* psz_key, SG_bool b_quarantine, SG_int64 qid,
                          const char* psz_url, const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                          const char* psz_password, const char* psz_tmp_dir, SG_progress_callback pfn,
                          void* p_cb_ctx, const char* psz_options, SG_uint32* p_sync_id, char** ppsz_details)
{
    SG_context* pCtx = NULL;
    char* psz_normalized = NULL;
    sg_dbi db = {dvk__get_sqlite_functions(), NULL};
    dvk_sync_details* pDetails = NULL;
    SG_bool b_details = SG_FALSE, b_log = SG_FALSE, b_registered = SG_FALSE;
    SG_uint32 sync_id = 0;
    SG_int32 db_type = 0;
    SG_int32 result = 0;

    if (!psz_path || !psz_url || !psz_dbfile || (b_quarantine && qid <= 0))
        return DRAVIK_ERROR_INVALID_ARGUMENT;
    if (psz_key)
    {
        set_details(ppsz_details, k_no_cipher);
        return DRAVIK_ERROR_UNSUPPORTED;
    }
    if (SG_context__alloc(&pCtx) != SG_ERR_OK)
        return DRAVIK_OUT_OF_MEMORY;

    if (psz_scheme)
    {
        SG_context* pCtxScheme = NULL;
        SG_bool b_bad = SG_TRUE;
        if (SG_context__alloc(&pCtxScheme) == SG_ERR_OK)
        {
            check_scheme(pCtxScheme, psz_scheme, &psz_normalized);
            b_bad = SG_context__has_err(pCtxScheme);
            SG_context__free(pCtxScheme);
        }
        if (b_bad)
        {
            free(psz_normalized);
            SG_context__free(pCtx);
            return DRAVIK_ERROR_INVALID_AUTH_SCHEME_STRING;
        }
    }

    SG_ERR_CHECK(parse_options(pCtx, psz_options, &b_details, &b_log));
    SG_ERR_CHECK(sg_dbi__open(pCtx, psz_path, NULL, 6, &db));
    SG_ERR_CHECK(sg_dbi__tune_for_bulk(pCtx, db.psql, db.psdb));
    if (b_details)
    {
        SG_ERR_CHECK(dvk_sync_details__setup(pCtx, db.psql, db.psdb, b_log, &pDetails, &sync_id));
        if (p_sync_id)
            *p_sync_id = sync_id;
    }
    if (pfn)
    {
        register_sync(pCtx);
        b_registered = SG_TRUE;
        SG_context__set_callback(pCtx, pfn, p_cb_ctx);
    }
    else
        SG_context__set_cancellation_token(pCtx, (SG_int32)sync_id);

    SG_ERR_CHECK(get_db_type(pCtx, db.psql, db.psdb, &db_type));
    if (db_type == DVK_DB_TYPE_LEGACY && b_quarantine)
        SG_ERR_THROW2(SG_ERR_SGLIB(7), k_legacy_quarantine);
    if (db_type == DVK_DB_TYPE_LEGACY)
        SG_ERR_CHECK(dvk__sync_and_upgrade(pCtx, pDetails, db.psql, db.psdb, psz_url, psz_dbfile, psz_normalized,
                                           psz_user, psz_password, psz_tmp_dir));
    else
        SG_ERR_CHECK(dvk__sync(pCtx, pDetails, db.psql, db.psdb, b_quarantine ? qid : 0, psz_url, psz_dbfile,
                               psz_normalized, psz_user, psz_password, psz_tmp_dir));

    if (pDetails)
        SG_ERR_CHECK(dvk_sync_details__free(pCtx, pDetails));
    pDetails = NULL;
    if (db.psdb)
    {
        int rc = db.psql->close(db.psdb);
        if (rc != 0)
            SG_ERR_THROW_FMT(SG_ERR_SQLITE(rc), "%s: %s", db.psql->errstr(rc), db.psql->errmsg(db.psdb));
        db.psdb = NULL;
    }

fail:
    SG_ERR_IGNORE(dvk_sync_details__free(pCtx, pDetails));
    if (db.psdb)
        db.psql->close(db.psdb);
    free(psz_normalized);
    if (SG_context__has_err(pCtx))
        result = get_dravik_error_code_from_sg_context(pCtx, ppsz_details);
    if (b_registered)
        unregister_sync(pCtx);
    SG_context__free(pCtx);
    return result;
}

// Opens an existing database for the quarantine functions, refusing a key.
SG_int32 open_existing(SG_context* pCtx, const char* psz_path, const char* psz_key, sg_dbi* pDb, char** ppsz_details)
{
    if (psz_key)
    {
        set_details(ppsz_details, k_no_cipher);
        return DRAVIK_ERROR_UNSUPPORTED;
    }
    sg_dbi__open(pCtx, psz_path, NULL, 2, pDb);
    return 0;
}

} // namespace

SG_int32 dravik_sync(const char* psz_path, const char* psz_key, const char* psz_url, const char* psz_dbfile,
                     const char* psz_scheme, const char* psz_user, const char* psz_password,
                     const char* psz_tmp_dir, char** ppsz_details)
{
    return dravik_sync_main(psz_path, psz_key, SG_FALSE, 0, psz_url, psz_dbfile, psz_scheme, psz_user, psz_password,
                            psz_tmp_dir, NULL, NULL, NULL, NULL, ppsz_details);
}

SG_int32 dravik_sync2(const char* psz_path, const char* psz_key, const char* psz_url, const char* psz_dbfile,
                      const char* psz_scheme, const char* psz_user, const char* psz_password,
                      const char* psz_tmp_dir, SG_progress_callback pfn, void* p_cb_ctx, char** ppsz_details)
{
    return dravik_sync_main(psz_path, psz_key, SG_FALSE, 0, psz_url, psz_dbfile, psz_scheme, psz_user, psz_password,
                            psz_tmp_dir, pfn, p_cb_ctx, NULL, NULL, ppsz_details);
}

SG_int32 dravik_sync3(const char* psz_path, const char* psz_key, const char* psz_url, const char* psz_dbfile,
                      const char* psz_scheme, const char* psz_user, const char* psz_password,
                      const char* psz_tmp_dir, SG_progress_callback pfn, void* p_cb_ctx, const char* psz_options,
                      SG_uint32* p_sync_id, char** ppsz_details)
{
    return dravik_sync_main(psz_path, psz_key, SG_FALSE, 0, psz_url, psz_dbfile, psz_scheme, psz_user, psz_password,
                            psz_tmp_dir, pfn, p_cb_ctx, psz_options, p_sync_id, ppsz_details);
}

SG_int32 dravik_sync_quarantine(const char* psz_path, const char* psz_key, SG_int64 qid, const char* psz_url,
                                const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                                const char* psz_password, const char* psz_tmp_dir, char** ppsz_details)
{
    return dravik_sync_main(psz_path, psz_key, SG_TRUE, qid, psz_url, psz_dbfile, psz_scheme, psz_user, psz_password,
                            psz_tmp_dir, NULL, NULL, NULL, NULL, ppsz_details);
}

SG_int32 dravik_sync_quarantine3(const char* psz_path, const char* psz_key, SG_int64 qid, const char* psz_url,
                                 const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                                 const char* psz_password, const char* psz_tmp_dir, SG_progress_callback pfn,
                                 void* p_cb_ctx, const char* psz_options, SG_uint32* p_sync_id,
                                 char** ppsz_details)
{
    return dravik_sync_main(psz_path, psz_key, SG_TRUE, qid, psz_url, psz_dbfile, psz_scheme, psz_user, psz_password,
                            psz_tmp_dir, pfn, p_cb_ctx, psz_options, p_sync_id, ppsz_details);
}

void dravik_cancel(SG_int32 sync_id)
{
    // Slots are 0 to 99; a negative or larger id would reach no sync (or the
    // wrong one), so it is refused.
    if (sync_id < 0 || sync_id >= DVK_SYNC_SLOTS)
        return;
    SG_mutex* pm = dvk_http__cancel_mutex();
    SG_mutex__lock__bare(pm);
    SG_context* pCtx = g_ongoing_syncs[sync_id];
    if (pCtx)
    {
        SG_context__cancel(pCtx);
        sg_e__http__cancel(pCtx);
    }
    SG_mutex__unlock__bare(pm);
}

SG_int32 dravik_quarantine_since_last_sync(const char* psz_path, const char* psz_key, const char* psz_tmp_dir,
                                           SG_int64* pqid, char** ppsz_details)
{
    SG_context* pCtx = NULL;
    sg_dbi db = {dvk__get_sqlite_functions(), NULL};
    SG_int32 db_type = 0;
    SG_int32 rc = 0;

    if (!psz_path || !pqid)
        return DRAVIK_ERROR_INVALID_ARGUMENT;
    *pqid = 0;
    if (SG_context__alloc(&pCtx) != SG_ERR_OK)
        return DRAVIK_OUT_OF_MEMORY;
    rc = open_existing(pCtx, psz_path, psz_key, &db, ppsz_details);
    if (rc)
    {
        SG_context__free(pCtx);
        return rc;
    }
    SG_ERR_CHECK_CURRENT;
    SG_ERR_CHECK(get_db_type(pCtx, db.psql, db.psdb, &db_type));
    if (db_type == DVK_DB_TYPE_LEGACY)
        SG_ERR_CHECK(dvk__legacy_quarantine_since_last_sync(pCtx, db.psql, db.psdb, psz_tmp_dir, pqid));
    else
        SG_ERR_CHECK(dvk__quarantine_since_last_sync(pCtx, NULL, db.psql, db.psdb, psz_tmp_dir, pqid));
    rc = db.psql->close(db.psdb);
    db.psdb = NULL;
    if (rc != 0)
        SG_ERR_THROW_FMT(SG_ERR_SQLITE(rc), "%s: close failed", db.psql->errstr(rc));
fail:
    if (db.psdb)
        db.psql->close(db.psdb);
    rc = SG_context__has_err(pCtx) ? get_dravik_error_code_from_sg_context(pCtx, ppsz_details) : 0;
    SG_context__free(pCtx);
    return rc;
}

SG_int32 dravik_delete_quarantine(const char* psz_path, const char* psz_key, SG_int64 qid, char** ppsz_details)
{
    SG_context* pCtx = NULL;
    sg_dbi db = {dvk__get_sqlite_functions(), NULL};
    sg_dbi_stmt st = {NULL, NULL, NULL};
    SG_varray* pva = NULL;
    SG_bool b_row = SG_FALSE;
    SG_bool b_list = SG_FALSE;
    SG_int32 rc = 0;

    if (!psz_path || qid <= 0)
        return DRAVIK_ERROR_INVALID_ARGUMENT;
    if (SG_context__alloc(&pCtx) != SG_ERR_OK)
        return DRAVIK_OUT_OF_MEMORY;
    rc = open_existing(pCtx, psz_path, psz_key, &db, ppsz_details);
    if (rc)
    {
        SG_context__free(pCtx);
        return rc;
    }
    SG_ERR_CHECK_CURRENT;
    st.psql = db.psql;
    st.psdb = db.psdb;
    SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, NULL, db.psql, db.psdb));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, db.psql, db.psdb, &st, "SELECT typeof(pkg), pkg FROM main.\"t$q\" WHERE qid=?"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, qid));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
    if (b_row)
    {
        const char* psz_type = db.psql->column_text(st.pStmt, 0);
        b_list = psz_type && !strcmp(psz_type, "text");
        if (b_list)
            SG_ERR_CHECK(SG_varray__alloc__from_json__sz(pCtx, &pva, db.psql->column_text(st.pStmt, 1)));
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    if (pva)
    {
        SG_uint32 n = 0;
        SG_ERR_CHECK(SG_varray__count(pCtx, pva, &n));
        for (SG_uint32 i = 0; i < n; i++)
        {
            SG_uint16 type = 0;
            SG_int64 id = 0;
            SG_ERR_CHECK(SG_varray__typeof(pCtx, pva, i, &type));
            if (type == SG_VARTYPE_VHASH)
            {
                SG_vhash* pvh = NULL;
                SG_ERR_CHECK(SG_varray__get__vhash(pCtx, pva, i, &pvh));
                SG_ERR_CHECK(SG_vhash__get__int64(pCtx, pvh, "rowid", &id));
            }
            else
                SG_ERR_CHECK(SG_varray__get__int64(pCtx, pva, i, &id));
            SG_ERR_CHECK(_delete_one_quarantined_pkg(pCtx, db.psql, db.psdb, id));
        }
    }
    if (b_row)
        SG_ERR_CHECK(_delete_one_quarantined_pkg(pCtx, db.psql, db.psdb, qid));
    SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, NULL, db.psql, db.psdb));

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_VARRAY_NULLFREE(pCtx, pva);
    if (SG_context__has_err(pCtx) && db.psdb)
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK TRANSACTION"));
    if (db.psdb)
        db.psql->close(db.psdb);
    rc = SG_context__has_err(pCtx) ? get_dravik_error_code_from_sg_context(pCtx, ppsz_details) : 0;
    SG_context__free(pCtx);
    return rc;
}

// Legacy databases: the pending push's stamp, the moves of local changes
// between the unpushed, pending and pushed txids, and the tokens that tell the
// server where the database stands.
#include "client/dvk_legacy.h"

#include <string.h>
#include <initializer_list>

#include "client/dvk_housekeeping.h"
#include "client/dvk_pkg.h"
#include "client/dvk_sql.h"
#include "client/sg_dbi.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

namespace {

// The ids of every table with a z$rd$ table, found by name.
void list_rd_tables(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_varray** ppva)
{
    sg_dbi__select_texts(pCtx, psql, psdb,
                         "SELECT substr(name, 6) FROM sqlite_master WHERE type='table' AND substr(name, 1, 5)=='z$rd$'",
                         ppva);
}

void tv_int64(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int k, SG_int64* pv)
{
    *pv = 0;
    SG_ERR_CHECK_RETURN(sg_dbi__execf__int64(pCtx, psql, psdb, pv, "SELECT v FROM t$v WHERE k=%d", k));
}

// The text of key k that matches the LIKE pattern (null when none).
void tv_text_like(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int k, const char* psz_like,
                  SG_string** ppstr)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_bool b_row = SG_FALSE;
    *ppstr = NULL;
    if (psz_like)
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "SELECT v FROM main.t$v WHERE k=? AND v LIKE '%s'", psz_like));
    else
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "SELECT v FROM main.t$v WHERE k=?"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, k));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
    if (b_row)
    {
        const char* psz = (const char*)psql->column_text(st.pStmt, 0);
        SG_ERR_CHECK(SG_string__alloc__sz(pCtx, ppstr, psz ? psz : ""));
    }
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
}

void tv_put_text(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int k, const char* psz)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT OR REPLACE INTO main.t$v (k,v) VALUES (?,?)"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, k));
    SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st, 2, psz));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
}

} // namespace

void dvk_legacy__read_stamp(SG_context* pCtx, const void* p, int len, SG_int128* pStamp)
{
    if (len == 0 || !p)
    {
        SG_int128__zero(pStamp);
        return;
    }
    if (len != 16)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_NOTIMPLEMENTED, "guid/int128/uuid blob must be 16 bytes (%d attempted)", len);
    memcpy(pStamp->v, p, 16);
}

void sg_e__get_pending_push_rstamp(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                   SG_int128* pStamp)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_bool b_row = SG_FALSE;

    SG_int128__zero(pStamp);
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "SELECT v FROM main.t$v WHERE k=?"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, tv_legacy_pending_push));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
    if (b_row)
        SG_ERR_CHECK(dvk_legacy__read_stamp(pCtx, psql->column_blob(st.pStmt, 0), psql->column_bytes(st.pStmt, 0),
                                            pStamp));
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
}

void _shift_history(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 delta, SG_int64 lo,
                    SG_int64 hi)
{
    SG_varray* pva = NULL;
    sg_dbi_stmt st = {psql, psdb, NULL};
    char* X = NULL;
    SG_uint32 count = 0;

    SG_ERR_CHECK(list_rd_tables(pCtx, psql, psdb, &pva));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva, i, &psz_id));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        for (const char* psz_kind : {"z$rv$", "z$rd$"})
        {
            SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "UPDATE \"%s%s\" SET txid=txid+? WHERE txid BETWEEN ? AND ?",
                                         psz_kind, X));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, delta));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, lo));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 3, hi));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
            SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
        }
        SG_NULLFREE(pCtx, X);
    }
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_NULLFREE(pCtx, X);
    SG_VARRAY_NULLFREE(pCtx, pva);
}

void _collapse_unpushed_tx_into_pending_tx(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    SG_varray* pva = NULL;
    sg_dbi_stmt sel = {psql, psdb, NULL};
    sg_dbi_stmt st = {psql, psdb, NULL};
    char* X = NULL;
    char T[DVK_TID_LEN];
    SG_uint32 count = 0;
    SG_bool b_row = SG_FALSE;

    SG_ERR_CHECK(list_rd_tables(pCtx, psql, psdb, &pva));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva, i, &psz_id));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, T, sizeof(T)));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st,
                                     "CREATE TEMPORARY TABLE %s AS SELECT\n"
                                     "  rd_final.rv_add AS rv_add,\n"
                                     "  rd_intermed.rv_add AS rv_intermed,\n"
                                     "  CASE WHEN rd_intermed.txid IS NOT NULL THEN rd_intermed.rv_del ELSE rd_final.rv_del END AS rv_del\n"
                                     "FROM\n"
                                     "  (SELECT rv_add AS rv_add, rv_del AS rv_del FROM main.\"z$rd$%s\" WHERE txid=?) AS rd_final\n"
                                     "  LEFT OUTER JOIN main.\"z$rd$%s\" AS rd_intermed ON (rd_intermed.rv_add=rd_final.rv_del AND rd_intermed.txid=?)\n",
                                     T, X, X));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, -1));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, -2));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));

        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel, "SELECT rv_add, rv_intermed, rv_del FROM %s", T));
        for (;;)
        {
            SG_int64 A, I, D;
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &sel, &b_row));
            if (!b_row)
                break;
            A = psql->column_int64(sel.pStmt, 0);
            I = psql->column_int64(sel.pStmt, 1);
            D = psql->column_int64(sel.pStmt, 2);
            if (I)
            {
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"z$rd$%s\" WHERE rv_del=%lld", X, (long long)I));
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"z$rd$%s\" WHERE rv_add=%lld", X, (long long)I));
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"z$old$%s\" WHERE z_rv=%lld", X, (long long)I));
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"z$rv$%s\" WHERE z_rv=%lld", X, (long long)I));
                if (A)
                    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rv$%s\" SET txid=-2 WHERE z_rv=%lld", X,
                                               (long long)A));
                if (A || D)
                {
                    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st,
                                                 "INSERT INTO \"z$rd$%s\" (rv_add, rv_del, txid) VALUES (?, ?, ?)", X));
                    if (A)
                        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, A));
                    if (D)
                        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, D));
                    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 3, -2));
                    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
                    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
                }
            }
            else if (A)
            {
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rv$%s\" SET txid=-2 WHERE z_rv=%lld", X, (long long)A));
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rd$%s\" SET txid=-2 WHERE rv_add=%lld", X,
                                           (long long)A));
            }
            else
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rd$%s\" SET txid=-2 WHERE rv_del=%lld", X,
                                           (long long)D));
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &sel));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE temp.%s", T));
        SG_NULLFREE(pCtx, X);
    }
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &sel));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_NULLFREE(pCtx, X);
    SG_VARRAY_NULLFREE(pCtx, pva);
}

void dvk_legacy__validate_token(SG_context* pCtx, const char* psz_token)
{
    SG_NULLARGCHECK_RETURN(psz_token);
    for (const unsigned char* q = (const unsigned char*)psz_token; *q; q++)
    {
        if (*q <= ' ' || *q == 0x7f || *q == '&' || *q == '#' || *q == '%')
            SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG,
                                 "A sync token from the server holds a character that would change the request "
                                 "(a control character, a blank, '&', '#' or '%'); nothing was sent.");
    }
}

void _construct_from_string(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char** ppsz)
{
    SG_string* pstr = NULL;
    SG_string* pstr_part = NULL;
    SG_int64 lowest = 0;
    SG_int64 throwback = 0;
    SG_uint32 len = 0;

    *ppsz = NULL;
    SG_ERR_CHECK(tv_text_like(pCtx, psql, psdb, tv_legacy_position, NULL, &pstr));
    if (!pstr)
        goto fail;
    SG_ERR_CHECK(tv_text_like(pCtx, psql, psdb, tv_legacy_last_sync_token, "m%", &pstr_part));
    if (pstr_part)
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, SG_string__sz(pstr_part)));
    SG_STRING_NULLFREE(pCtx, pstr_part);
    SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &lowest, "SELECT txid FROM t$txid ORDER BY txid ASC LIMIT 1"));
    SG_ERR_CHECK(tv_int64(pCtx, psql, psdb, tv_legacy_throwback_count, &throwback));
    if (lowest > 0 && throwback > 0)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "o%lld,%lld", (long long)lowest, (long long)throwback));
    SG_ERR_CHECK(tv_text_like(pCtx, psql, psdb, tv_legacy_last_sync_token, "F%", &pstr_part));
    if (pstr_part)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, ";%s", SG_string__sz(pstr_part)));
    SG_ERR_CHECK(SG_string__sizzle(pCtx, &pstr, (SG_byte**)ppsz, &len));
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_part);
}

void _get_filter_base_token(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char** ppsz)
{
    SG_string* pstr = NULL;
    SG_uint32 len = 0;
    *ppsz = NULL;
    SG_ERR_CHECK(tv_text_like(pCtx, psql, psdb, tv_filter_base, NULL, &pstr));
    if (pstr)
        SG_ERR_CHECK(SG_string__sizzle(pCtx, &pstr, (SG_byte**)ppsz, &len));
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void _set_last_sync_tx_token(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                             const char* psz_last_sync, const char* psz_recovery)
{
    if (psz_last_sync)
        SG_ERR_CHECK_RETURN(tv_put_text(pCtx, psql, psdb, tv_legacy_position, psz_last_sync));
    if (psz_recovery)
        SG_ERR_CHECK_RETURN(tv_put_text(pCtx, psql, psdb, tv_legacy_last_sync_token, psz_recovery));
    else
        SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$v WHERE k=%d", (int)tv_legacy_last_sync_token));
}

void _set_filter_base_token(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz)
{
    if (psz)
        SG_ERR_CHECK_RETURN(tv_put_text(pCtx, psql, psdb, tv_filter_base, psz));
    else
        SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$v WHERE k=%d", (int)tv_filter_base));
}

void _adjust_throwback_tx_count(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 n)
{
    SG_int64 v = 0;
    if (n < 0)
        SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "cannot adjust throwback tx count down");
    if (n == 0)
        return;
    SG_ERR_CHECK_RETURN(tv_int64(pCtx, psql, psdb, tv_legacy_throwback_count, &v));
    SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb, "INSERT OR REPLACE INTO t$v (k,v) VALUES(%d,%lld)",
                                      (int)tv_legacy_throwback_count, (long long)(v + n)));
}

void _set_missing(SG_context* pCtx, SG_int64 txid, SG_varray* pva, SG_uint32 expected, SG_bool* pb_all)
{
    SG_uint32 count = 0;
    SG_ERR_CHECK_RETURN(SG_varray__count(pCtx, pva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_int64 v = 0;
        SG_ERR_CHECK_RETURN(SG_varray__get__int64(pCtx, pva, i, &v));
        if (v == txid)
            return;
    }
    SG_ERR_CHECK_RETURN(SG_varray__append__int64(pCtx, pva, txid));
    *pb_all = (count + 1 == expected) ? SG_TRUE : SG_FALSE;
}

void _convert_from_missing_txid_array_to_missing_tx_recovery_token(SG_context* pCtx, SG_varray** ppva,
                                                                   char** ppsz)
{
    SG_string* pstr = NULL;
    SG_uint32 count = 0;
    SG_uint32 len = 0;

    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    if (*ppva)
        SG_ERR_CHECK(SG_varray__count(pCtx, *ppva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_int64 v = 0;
        SG_ERR_CHECK(SG_varray__get__int64(pCtx, *ppva, i, &v));
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "m%lld", (long long)v));
    }
    SG_ERR_CHECK(SG_string__sizzle(pCtx, &pstr, (SG_byte**)ppsz, &len));
    SG_VARRAY_NULLFREE(pCtx, *ppva);
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

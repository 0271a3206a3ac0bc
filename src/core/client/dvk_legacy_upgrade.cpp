// Upgrades of legacy databases written by older releases: the rebuild of
// tables to the newest stored schema (format level 0), the move from the
// per-transaction table t$tx and the schema history t$s to t$v keys and the
// txid list t$txid with negative local txids, and the re-created triggers
// (format level 3).
#include "client/dvk_legacy.h"

#include <string.h>

#include "client/dvk_housekeeping.h"
#include "client/dvk_pkg.h"
#include "client/dvk_schema_update.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/dvk_tables.h"
#include "client/dvk_triggers.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

namespace {

// The name goes between single quotes without escaping, so it has to be a plain literal such as
// t$s, as the callers here pass. *pb is written just on success; a failed query leaves the
// caller's value as it was.
void table_exists(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_name, SG_bool* pb)
{
    SG_int32 b = 0;
    SG_ERR_CHECK_RETURN(sg_dbi__execf__bool(pCtx, psql, psdb, &b,
                                            "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type='table' and name='%s')",
                                            psz_name));
    *pb = b ? SG_TRUE : SG_FALSE;
}

// The DSS v1.4 step: rebuild the tables to the newest schema of t$s (or the
// stored one), the tables whose foreign keys have a delete action included.
void upgrade_v14(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    dvk_schema* psk = NULL;
    SG_string* pstr = NULL;
    SG_vhash* pvh_rebuild = NULL;
    SG_vhash* pvh_indexes = NULL;
    SG_bool b_ts = SG_FALSE;

    dvk_sync_details__log(pCtx, pDetails, "Upgrading database to DSS v1.4 format.");
    SG_ERR_CHECK(table_exists(pCtx, psql, psdb, "t$s", &b_ts));
    // The query would fail on a database that has no t$s. There pstr stays NULL and the schema
    // comes from my__get_dvk_schema instead.
    if (b_ts)
        SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr, "SELECT json FROM main.t$s ORDER BY txid DESC LIMIT 1"));
    if (pstr)
        SG_ERR_CHECK(dvk_schema__from_json(pCtx, SG_string__sz(pstr), &psk));
    else
        SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    SG_ERR_CHECK(my__update_schema(pCtx, pDetails, psql, psdb, psk, NULL, SG_TRUE, &pvh_rebuild, &pvh_indexes));
    if (pvh_rebuild)
    {
        SG_ERR_CHECK(rebuild_tables__stage2(pCtx, pDetails, psql, psdb, psk, pvh_rebuild));
        if (pvh_indexes)
            SG_ERR_CHECK(rebuild_tables__restore_indexes(pCtx, psql, psdb, psk, psk, pvh_indexes));
    }
fail:
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_VHASH_NULLFREE(pCtx, pvh_rebuild);
    SG_VHASH_NULLFREE(pCtx, pvh_indexes);
}

// Rebuilds each table of the schema with its z$rv$, z$rd$ and z$old$ tables: the four are renamed
// to random names, do_create_tbl makes them anew, the rows are copied back and the renamed tables
// dropped. The values of z_rv, rv_add and rv_del are copied unchanged, so rows that name each
// other by them still match.
void recreate_housekeeping(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                           sqlite3* psdb)
{
    dvk_schema* psk = NULL;
    SG_varray* pva = NULL;
    SG_string* pstr_cols = NULL;
    char* X = NULL;
    char* N = NULL;
    char T[4][DVK_TID_LEN];
    SG_uint32 count = 0;

    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    if (!psk)
        goto fail;
    SG_ERR_CHECK(dvk_schema__sort_by_references(pCtx, psk, &pva));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva, i, &psz_id));
        dvk_sync_details__log(pCtx, pDetails, "Re-creating housekeeping tables for table id %s.", psz_id);
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_id, &psz_name));
        // X and N are the id and the name in the form that goes between double quotes in SQL. They
        // are allocated on each pass and freed at its end.
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
        // T[0] to T[3] become the temporary names of z$rv$, z$rd$, z$old$ and the user table, in
        // this order.
        for (auto& t : T)
            SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, t, sizeof(t)));
        // SQLite keeps an index under its own name when the table is renamed, so the index is
        // dropped first to free that name. There is no IF EXISTS: a missing index stops the
        // upgrade.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP INDEX main.\"n$rv$txid$%s\"", X));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"z$rv$%s\" RENAME TO \"%s\"", X, T[0]));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP INDEX main.\"n$rd$txid$%s\"", X));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"z$rd$%s\" RENAME TO \"%s\"", X, T[1]));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"z$old$%s\" RENAME TO \"%s\"", X, T[2]));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"%s\" RENAME TO \"%s\"", N, T[3]));
        SG_ERR_CHECK(do_create_tbl(pCtx, psql, psdb, psk, psz_id));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                   "INSERT INTO main.\"z$rv$%s\" (z_rv, rid, txid)\n  SELECT z_rv, rid, txid FROM \"%s\"", X,
                                   T[0]));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                   "INSERT INTO main.\"z$rd$%s\" (rv_add, rv_del, txid)\n  SELECT rv_add, rv_del, txid FROM \"%s\"",
                                   X, T[1]));
        SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated(pCtx, psk, psz_id, &pstr_cols));
        // The column list serves both the target and the source, so the column order of the old
        // table does not matter. With columns a and b this is (z_rv,a,b) filled from SELECT
        // z_rv,a,b.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO main.\"z$old$%s\" (z_rv,%s)\n  SELECT z_rv,%s FROM \"%s\"", X,
                                   SG_string__sz(pstr_cols), SG_string__sz(pstr_cols), T[2]));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO main.\"%s\" (z_rv,%s)\n  SELECT z_rv,%s FROM \"%s\"", N,
                                   SG_string__sz(pstr_cols), SG_string__sz(pstr_cols), T[3]));
        SG_STRING_NULLFREE(pCtx, pstr_cols);
        for (int k = 3; k >= 0; k--)
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE main.\"%s\"", T[k]));
        SG_NULLFREE(pCtx, X);
        SG_NULLFREE(pCtx, N);
    }
fail:
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
    SG_VARRAY_NULLFREE(pCtx, pva);
    SG_STRING_NULLFREE(pCtx, pstr_cols);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, N);
}

// Rewrites the stored credentials JSON with its scheme in normalized form. When the row is
// missing, or its "s" is absent or not a string, t$v is left untouched. The user may be NULL in
// the new row's data.
void rewrite_credentials(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    SG_string* pstr = NULL;
    SG_vhash* pvh = NULL;
    char* psz_norm = NULL;
    const char* psz_s = NULL;
    const char* psz_u = NULL;
    SG_uint16 type = 0;
    SG_bool b_has = SG_FALSE;

    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr, "SELECT v FROM main.t$v WHERE k=%d", (int)tv_credentials));
    if (!pstr)
        goto fail;
    SG_ERR_CHECK(SG_vhash__alloc__from_json__sz(pCtx, &pvh, SG_string__sz(pstr)));
    SG_ERR_CHECK(SG_vhash__has(pCtx, pvh, "s", &b_has));
    if (b_has)
    {
        SG_ERR_CHECK(SG_vhash__typeof(pCtx, pvh, "s", &type));
        if (type == SG_VARTYPE_SZ)
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh, "s", &psz_s));
    }
    SG_ERR_CHECK(SG_vhash__has(pCtx, pvh, "u", &b_has));
    if (b_has)
    {
        SG_ERR_CHECK(SG_vhash__typeof(pCtx, pvh, "u", &type));
        if (type == SG_VARTYPE_SZ)
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh, "u", &psz_u));
    }
    if (psz_s)
    {
        SG_ERR_CHECK(sg_e__normalize_auth_scheme_string(pCtx, psz_s, &psz_norm));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$v WHERE k=%d", (int)tv_credentials));
        SG_ERR_CHECK(dvk_set_last_sync_credentials(pCtx, psql, psdb, psz_norm, psz_u));
    }
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_VHASH_NULLFREE(pCtx, pvh);
    SG_NULLFREE(pCtx, psz_norm);
}

// The DSS v2.0 step.
void upgrade_v20(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    // L is the newest txid, Y the stored position, X the old position if one is stored and
    // otherwise Y, Xp is X plus one for a pending push, and T the txid of the newest schema row.
    // An example followed below: Y=5, X=7, a pending push and L=10.
    SG_int64 L = 0, X = 0, Xp = 0, Y = 0, T = 0;
    SG_int32 b_p = 0, b_8 = 0, b_srow = 0;
    SG_bool b_ts = SG_FALSE;

    dvk_sync_details__log(pCtx, pDetails, "Upgrading database to DSS v2.0 format.");
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "CREATE TABLE IF NOT EXISTS t$txid (txid INTEGER PRIMARY KEY)"));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "INSERT OR REPLACE INTO main.t$v (k,v) SELECT %d,rstamp FROM main.t$tx ORDER BY txid ASC LIMIT 1",
                               (int)tv_first_rstamp));
    SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &L, "SELECT txid FROM main.t$tx ORDER BY txid DESC LIMIT 1"));
    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql, psdb, &b_p, "SELECT EXISTS (SELECT 1 FROM main.t$v WHERE k=%d)",
                                     (int)tv_legacy_pending_push));
    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql, psdb, &b_8, "SELECT EXISTS (SELECT 1 FROM main.t$v WHERE k=%d)",
                                     (int)tv_legacy_old_position));
    SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &Y, "SELECT v FROM main.t$v WHERE k=%d", (int)tv_legacy_position));
    if (b_8)
    {
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &X, "SELECT v FROM main.t$v WHERE k=%d",
                                          (int)tv_legacy_old_position));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$v WHERE k=%d", (int)tv_legacy_old_position));
    }
    else
        X = Y;
    // A pending push is the transaction right after X. In the example Xp is 8, so L may be 9 or
    // 10.
    Xp = b_p ? X + 1 : X;
    // The renumbering below knows two layouts: the open local transaction
    // alone after the pushed ones (L = X'+1), or one more unpushed transaction
    // before it (L = X'+2). Any other layout would leave local changes under
    // server numbers, or turn pushed ones back into unpushed ones.
    if (L != Xp + 1 && L != Xp + 2)
        SG_ERR_THROW_FMT(SG_ERR_UNSPECIFIED,
                         "The database cannot be upgraded: its newest transaction is %lld, but the transactions it "
                         "pushed end at %lld. The database was left as it was.",
                         (long long)L, (long long)Xp);

    dvk_sync_details__log(pCtx, pDetails, "Capturing txid list before dropping old t$tx table.");
    // Lists 1 to 7 in the example; a row 0, the pending push and the unpushed transactions stay
    // out. A txid that is already in t$txid violates the primary key and stops the upgrade.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO t$txid (txid) SELECT txid FROM t$tx WHERE txid BETWEEN 1 AND %lld",
                               (long long)X));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT OR REPLACE INTO t$v (k,v) VALUES (%d,1)",
                               (int)tv_legacy_throwback_count));
    if (b_p)
    {
        // The pending-push key now gets the rstamp of transaction X+1 (8 in the example) as its
        // value, since that number is about to change and t$tx is about to go.
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "UPDATE main.t$v SET v=(SELECT rstamp FROM t$tx WHERE txid=?) WHERE k=?"));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, X + 1));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, tv_legacy_pending_push));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    }
    SG_ERR_CHECK(table_exists(pCtx, psql, psdb, "t$s", &b_ts));
    if (b_ts)
    {
        SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql, psdb, &b_srow, "SELECT EXISTS (SELECT 1 FROM main.t$s)"));
        // An empty t$s leaves T at 0 and writes no tv_schema row; the table is dropped either way.
        if (b_srow)
        {
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                       "INSERT OR REPLACE INTO main.t$v (k,v) SELECT %d, json FROM main.t$s ORDER BY txid DESC LIMIT 1",
                                       (int)tv_schema));
            SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &T, "SELECT txid FROM main.t$s ORDER BY txid DESC LIMIT 1"));
        }
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "DROP TABLE main.t$s"));
    }
    // The position grows from a bare txid to five parts: txid, rstamp in hex, rebaseid, number of
    // t$tx rows up to the txid, and schema txid. With Y=5, rstamp x'0A1B', rebaseid 0, five rows
    // and T=3 it reads 5,0A1B,0,5,3. Row Y has to be in t$tx, because in SQLite a NULL operand of
    // || makes the whole result NULL.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st,
                                 "UPDATE main.t$v SET v = ?1 || ',' || (SELECT upper(hex(rstamp)) FROM main.t$tx WHERE txid=?2)"
                                 " || ',' || (SELECT rebaseid FROM main.t$tx WHERE txid=?3)"
                                 " || ',' || (SELECT count(*) FROM main.t$tx WHERE txid<=?4) || ',' || ?5 WHERE k=?6"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, Y));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, Y));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 3, Y));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 4, Y));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 5, T));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 6, tv_legacy_position));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));

    SG_ERR_CHECK(recreate_housekeeping(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "DROP TABLE t$tx"));

    // The offset -L-1 takes the open local transaction from L to -1; in the example 10-11=-1.
    SG_ERR_CHECK(_shift_history(pCtx, psql, psdb, -L - 1, L, L));
    if (L != Xp + 1)
    {
        // The extra unpushed transaction goes to -2 (9-11 in the example), is collapsed with the
        // one at -1, and the result moves from -2 to -1. This has to come before the pending push
        // is moved, which needs -2 for itself.
        SG_ERR_CHECK(_shift_history(pCtx, psql, psdb, -3 - Xp, Xp + 1, Xp + 1));
        SG_ERR_CHECK(_collapse_unpushed_tx_into_pending_tx(pCtx, psql, psdb));
        SG_ERR_CHECK(_shift_history(pCtx, psql, psdb, 1, -2, -2));
    }
    // The pending push takes -2; in the example 8-10=-2.
    if (b_p)
        SG_ERR_CHECK(_shift_history(pCtx, psql, psdb, -3 - X, X + 1, X + 1));
    // The transactions after the stored position end up just below -2: 6 and 7 become -4 and -3,
    // while 1 to 5 keep their numbers. The number -2 is skipped even when no push is pending.
    if (X > Y)
        SG_ERR_CHECK(_shift_history(pCtx, psql, psdb, -3 - X, Y + 1, X));
    SG_ERR_CHECK(rewrite_credentials(pCtx, psql, psdb));
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
}

} // namespace

// Runs the steps that the database still needs, inside a transaction the caller has begun. The
// v1.4 step goes by the stored format number, the v2.0 step by the presence of t$tx. The triggers
// come last because they have to fit the tables as the earlier steps leave them.
void do_client_upgrades_for_legacy_db(SG_context* pCtx, dvk_sync_details* pDetails,
                                      const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    dvk_schema* psk = NULL;
    SG_int32 F = 0;
    SG_bool b_tx = SG_FALSE;

    SG_ERR_CHECK(sg_dbi__execf__int32(pCtx, psql, psdb, &F, "SELECT v FROM main.t$v WHERE k=%d", (int)tv_format));
    if (F == 0)
        SG_ERR_CHECK(upgrade_v14(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(table_exists(pCtx, psql, psdb, "t$tx", &b_tx));
    if (b_tx)
    {
        SG_ERR_CHECK(upgrade_v20(pCtx, pDetails, psql, psdb));
        // Forces the trigger step whatever number was stored, since the tables that carried the
        // triggers have been replaced.
        F = -1;
    }
    if (F <= 2)
    {
        dvk_sync_details__log(pCtx, pDetails, "Re-creating triggers.");
        SG_ERR_CHECK(drop_all_dravik_triggers(pCtx, pDetails, psql, psdb));
        SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
        SG_ERR_CHECK(dvk_update_triggers(pCtx, pDetails, psql, psdb, psk));
        // The new format number is committed together with the new triggers. If a step fails
        // before that and the caller rolls back, the old number remains and the next run repeats
        // the work.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT OR REPLACE INTO main.t$v (k,v) VALUES (%d,%d)", (int)tv_format,
                                   DVK_HOUSEKEEPING_FORMAT));
        SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
        // The caller came with an open transaction and gets a fresh one back, so its later commit
        // still has something to end.
        SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));
        dvk_sync_details__log(pCtx, pDetails, "Done with database upgrades.");
    }
fail:
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

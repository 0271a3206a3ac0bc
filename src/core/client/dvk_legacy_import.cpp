// Reading the server's legacy packages into a legacy database: the baseline
// stamp, the tokens of the header, the list of server txids the database
// holds, the txid-numbered rows and changes of each table and, for an upgrade
// package, the conversion of every txid into a generation.
#include "client/dvk_legacy.h"

#include <string.h>

#include "client/dvk_apply.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_pkg.h"
#include "client/dvk_requests.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/dvk_tables.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

namespace {

// The stored baseline stamp (key 14) in either of its forms: a 16-byte blob
// (legacy layout) or 32 hexadecimal digits (current format).
void read_key14(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool* pb_have, SG_int128* pv)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_bool b_row = SG_FALSE;
    *pb_have = SG_FALSE;
    // A caller that finds *pb_have false gets a zero stamp instead of an uninitialised one.
    SG_int128__zero(pv);
    // typeof(v) is fetched along with the value, because the storage type alone decides which of
    // the two readers is used.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "SELECT v, typeof(v) FROM main.t$v WHERE k=%d", (int)tv_first_rstamp));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
    if (b_row)
    {
        const char* psz_type = psql->column_text(st.pStmt, 1);
        *pb_have = SG_TRUE;
        // Text goes through the hexadecimal parser. Any other storage type is handed as raw bytes,
        // with its length, to the legacy stamp reader. Both paths give the same SG_int128, so
        // callers can compare stamps whatever the layout of the database.
        if (psz_type && !strcmp(psz_type, "text"))
            SG_ERR_CHECK(SG_int128__parse_hex(pCtx, psql->column_text(st.pStmt, 0), pv));
        else
            SG_ERR_CHECK(dvk_legacy__read_stamp(pCtx, psql->column_blob(st.pStmt, 0), psql->column_bytes(st.pStmt, 0), pv));
    }
// The normal path also runs through this label, so the statement is finalized whether or not an
// error was raised.
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
}

} // namespace

// Gives other modules access to the file-local reader. An error stays in pCtx, so the caller has
// to check the context before it uses *pb_have or *pv.
void dvk_legacy__key14(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool* pb_have,
                       SG_int128* pv)
{
    read_key14(pCtx, psql, psdb, pb_have, pv);
}

// Brings one table up to the package's state in a fixed order: check the columns, clear or roll
// back local content, store the new row versions, turn the package's changes into pairs of local
// versions, carry those changes out, then copy the columns that come in full. The changes refer to
// row versions by rid and txid, so the versions must be stored first. Package and database are
// separate connections, so data crosses between them through prepared statements.
void my__copy_legacy_table_stuff_from_pkg(SG_context* pCtx, dvk_sync_details* pDetails,
                                          const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema* psk,
                                          const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg,
                                          const char* psz_tbl_id)
{
    // Filters out rows that have neither an added nor a deleted txid and carry txid -1. All three
    // conditions must hold for a row to be dropped: a deletion with no added version but txid 7 is
    // kept. The same condition is used for the existence test, the txid range and the copying, so
    // the three agree on what counts as a change.
    static const char k_not_marker[] = "NOT (txid_rec_add IS NULL AND txid_rec_del IS NULL AND txid=-1)";
    sg_dbi_stmt pk = {psql_pkg, psdb_pkg, NULL};
    sg_dbi_stmt st = {psql, psdb, NULL};
    sg_dbi_stmt st2 = {psql, psdb, NULL};
    SG_vhash* pvh_cols = NULL;
    SG_vhash* pvh_copied = NULL;
    SG_string* pstr_cols = NULL;
    const char* psz_name = NULL;
    char* X = NULL;
    char* N = NULL;
    char E[DVK_TID_LEN];
    SG_int32 b_discard = 0, b_change = 0;
    SG_int64 lo = 0, hi = 0;
    SG_uint32 count = 0;
    SG_bool b_row = SG_FALSE;

    // psz_name is not freed here, unlike X and N, which are released at the end. X is the table id
    // and N the table name, both prepared for use between double quotes in the statements below.
    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_tbl_id, &psz_name));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_id, &X));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
    dvk_sync_details__log(pCtx, pDetails, "Importing changes to table \"%s\".", psz_name);

    // Every column of the package table must be one of the table's: its name
    // becomes part of statements.
    SG_ERR_CHECK(my__get_user_column_names(pCtx, psql_pkg, psdb_pkg, "p$u$", psz_tbl_id, &pvh_cols));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_copied));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_cols));
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col = NULL;
        const char* psz_col_id = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_cols, i, &psz_col, NULL));
        SG_ERR_CHECK(dvk_schema__find_col_by_name(pCtx, psk, psz_tbl_id, psz_col, &psz_col_id));
        if (!psz_col_id)
            SG_ERR_THROW_FMT(SG_ERR_INVALIDARG, "invalid package: column \"%s\" is not a column of table \"%s\"", psz_col,
                             psz_name);
        // pvh_copied collects the columns that arrive with the row versions. It is passed to
        // dvk__copy_column_dumps further down.
        SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh_copied, psz_col));
        // Every name is preceded by a comma, so the list can directly follow fixed columns. For
        // columns a and b the package query becomes "SELECT z_rid, z_txid,"a","b"", and the insert
        // into z$old lists the same columns in the same order after z_rv.
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_cols, ","));
        SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_cols, psz_col));
    }

    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql_pkg, psdb_pkg, &b_discard,
                                     "SELECT EXISTS (SELECT 1 FROM \"p$rd$%s\" WHERE rid='filter-discard')", X));
    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql_pkg, psdb_pkg, &b_change, "SELECT EXISTS (SELECT 1 FROM \"p$rd$%s\" WHERE %s)",
                                     X, k_not_marker));
    // An aggregate query returns one row even if nothing matches. MIN and MAX are then NULL and
    // read as 0, which does no harm because lo and hi are used only when b_change is set.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk, "SELECT MIN(txid), MAX(txid) FROM \"p$rd$%s\" WHERE %s", X,
                                 k_not_marker));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
    if (b_row)
    {
        lo = psql_pkg->column_int64(pk.pStmt, 0);
        hi = psql_pkg->column_int64(pk.pStmt, 1);
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));

    // A discard takes precedence over the rollback below: the recorded changes are deleted with
    // the content, so none are left to undo. Changes in the same package are still applied later,
    // to the emptied table.
    if (b_discard)
    {
        dvk_sync_details__log(pCtx, pDetails, "Filter discard. Deleting all local content.");
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"%s\";", N));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$old$%s\";", X));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$rd$%s\";", X));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$rv$%s\";", X));
        dvk_sync_details__log(pCtx, pDetails, "Done deleting local content.");
    }
    else if (b_change)
    {
        // Local changes that overlap the package's range are undone first and carried out again
        // together with the new ones. With package changes 5 to 8 and a local maximum of 10,
        // changes 5 to 10 are undone and hi rises from 8 to 10, so the later step covers 5 to 10.
        // Without raising hi, changes 9 and 10 would stay undone. If the package starts at 11,
        // nothing is undone.
        SG_int64 L = 0;
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &L, "SELECT MAX(txid) FROM main.\"z$rd$%s\"", X));
        if (L >= lo)
        {
            SG_ERR_CHECK(dvk_sqlite_apply_record_delta(pCtx, pDetails, psql, psdb, psk, psz_tbl_id, lo, L, DVK_DELTA_UNDO));
            if (L > hi)
                hi = L;
        }
    }

    dvk_sync_details__log(pCtx, pDetails, "Copying row versions from package.");
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk, "SELECT z_rid, z_txid%s FROM \"p$u$%s\" WHERE z_txid>0",
                                 SG_string__sz(pstr_cols), X));
    {
        SG_int32 k = 0;
        SG_bool b_prepared = SG_FALSE;
        for (;;)
        {
            int len = 0;
            int rc;
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
            if (!b_row)
                break;
            // The inserts are prepared at the first row, when the number of user columns is taken
            // from the running query. The first two result columns are z_rid and z_txid, so a
            // result of five columns gives k = 3 placeholders.
            if (!b_prepared)
            {
                SG_string* pstr_q = NULL;
                k = psql_pkg->column_count(pk.pStmt) - 2;
                SG_ERR_CHECK(dvk_db__get_placeholders_n(pCtx, k, &pstr_q));
                SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO main.\"z$rv$%s\" (rid,txid) VALUES (?,?)", X));
                // This call is not wrapped in an error check because pstr_q is local to the block
                // and must be freed first. The check after the release then picks up any failure.
                sg_dbi__prepare(pCtx, psql, psdb, &st2, "INSERT INTO main.\"z$old$%s\" (z_rv %s) VALUES (?, %s)", X,
                                SG_string__sz(pstr_cols), SG_string__sz(pstr_q));
                SG_STRING_NULLFREE(pCtx, pstr_q);
                SG_ERR_CHECK_CURRENT;
                b_prepared = SG_TRUE;
            }
            // The row id is stored as a raw blob and later matched by equality, so any length
            // other than 16 bytes stops the import.
            len = psql_pkg->column_bytes(pk.pStmt, 0);
            if (len != 16)
                SG_ERR_THROW_FMT(SG_ERR_NOTIMPLEMENTED, "guid/int128/uuid blob must be 16 bytes (%d attempted)", len);
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st));
            SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &st, 1, psql_pkg->column_blob(pk.pStmt, 0), len));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, psql_pkg->column_int64(pk.pStmt, 1)));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st2));
            // The rowid of the z$rv row just inserted becomes z_rv in z$old and ties the values to
            // their version. No other insert may run on this connection between the two steps, or
            // the values would be attached to the wrong version.
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st2, 1, psql->last_insert_rowid(psdb)));
            // The offsets skip z_rid and z_txid in the source and the already bound z_rv in the
            // target, and k user values are transferred. The call returns an SQLite code rather
            // than setting pCtx, so the code is converted into an error by hand.
            rc = psql->stmt_to_stmt(pk.pStmt, 2, st2.pStmt, 1, k);
            if (rc != SQLITE_OK)
                SG_ERR_CHECK(sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st2));
        }
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st2));

    dvk_sync_details__log(pCtx, pDetails, "Copying deltas.");
    // The package's changes are first copied into a temporary table, because the join with z$rv
    // needs both sides on one connection. For a change with added txid 7 on a row whose local
    // versions are 3 and 7, the join gives version 7 as rv_add and version 3 as rv_del. If only
    // version 7 exists, rv_del is NULL and the change is a plain insertion.
    SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, E, sizeof(E)));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE TEMPORARY TABLE %s (rid,txid_rec_add,txid_rec_del,txid)", E));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk,
                                 "SELECT rid,txid_rec_add,txid_rec_del,txid FROM \"p$rd$%s\" WHERE %s", X, k_not_marker));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO %s (rid,txid_rec_add,txid_rec_del,txid) VALUES (?,?,?,?)", E));
    SG_ERR_CHECK(loop_stmt_to_stmt(pCtx, &pk, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    // The removed version is any other local version of the row. A deletion
    // has no added version to differ from (a plain "<>" would match nothing
    // and leave a change with neither version), and the deletion of a row
    // this database never had changes nothing.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "INSERT INTO main.\"z$rd$%s\" (rv_add,rv_del,txid) SELECT u.z_rv,v.z_rv,d.txid FROM %s d"
                               " LEFT OUTER JOIN main.\"z$rv$%s\" u ON (d.rid=u.rid AND d.txid_rec_add=u.txid)"
                               " LEFT OUTER JOIN main.\"z$rv$%s\" v ON (d.rid=v.rid AND (d.txid_rec_add IS NULL OR d.txid_rec_add <> v.txid))"
                               " WHERE u.z_rv IS NOT NULL OR v.z_rv IS NOT NULL",
                               X, E, X, X));
    // A temporary table would otherwise last as long as the connection.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE temp.%s", E));
    // lo and hi hold a real range only when the package has changes. This step needs the z$rd rows
    // written just above, and it also repeats the local changes undone earlier.
    if (b_change)
    {
        dvk_sync_details__log(pCtx, pDetails, "Applying deltas.");
        SG_ERR_CHECK(dvk_sqlite_apply_record_delta(pCtx, pDetails, psql, psdb, psk, psz_tbl_id, lo, hi, DVK_DELTA_CARRY_OUT));
    }

    // Columns that come in full.
    SG_ERR_CHECK(dvk__copy_column_dumps(pCtx, pDetails, psql, psdb, psql_pkg, psdb_pkg, psk, psz_tbl_id, psz_name, N, X,
                                        pvh_copied, "rid", "p$rd$"));
    // The discard setting is turned off only after the new content is in. A failure in any earlier
    // checked step jumps past this call.
    if (b_discard)
        SG_ERR_CHECK(_set_tblid_discard(pCtx, psk, pDetails, psz_tbl_id, SG_FALSE));
    dvk_sync_details__log(pCtx, pDetails, "Done importing changes to table \"%s\".", psz_name);

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st2));
    SG_VHASH_NULLFREE(pCtx, pvh_cols);
    SG_VHASH_NULLFREE(pCtx, pvh_copied);
    SG_STRING_NULLFREE(pCtx, pstr_cols);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, N);
}

// Reads a whole legacy package, in one of two modes. An ordinary import maintains the txid list in
// t$txid; an upgrade drops that list, fills t$gen and rewrites the txids of all tables after the
// records are in. Both output strings stay NULL until the last step, so a failed import hands
// nothing to the caller.
void dvk__import_legacy_pkg(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg,
                            SG_bool b_upgrade, char** ppsz_last_sync, char** ppsz_filter_base)
{
    sg_dbi_stmt pk = {psql_pkg, psdb_pkg, NULL};
    sg_dbi_stmt st = {psql, psdb, NULL};
    dvk_schema* psk = NULL;
    SG_varray* pva = NULL;
    char* psz_last = NULL;
    char* psz_fb = NULL;
    SG_int32 version = 0;
    SG_bool b_row = SG_FALSE;

    *ppsz_last_sync = NULL;
    *ppsz_filter_base = NULL;
    // In the row with txid 0 the scheme column carries the package version, which is checked
    // before anything is written to the database.
    SG_ERR_CHECK(sg_dbi__execf__int32(pCtx, psql_pkg, psdb_pkg, &version, "SELECT scheme FROM p$tx WHERE txid=0"));
    if (version != DVK_PKG_VERSION_LEGACY)
        SG_ERR_THROW_FMT(SG_ERR_UNSPECIFIED, "invalid package version: %d", (int)version);

    // The server's baseline stamp. A database upgraded from the older layout
    // already holds it: an equal stamp is the same server database, another
    // one a different database.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk, "SELECT rstamp FROM p$tx WHERE txid='first'"));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
    if (b_row)
    {
        // A package without a 'first' row skips the comparison altogether. If the database has no
        // stamp yet, the package's stamp is stored as a 16-byte blob, which read_key14 accepts on
        // the next import.
        SG_int128 first, have;
        SG_bool b_have = SG_FALSE;
        SG_ERR_CHECK(dvk_legacy__read_stamp(pCtx, psql_pkg->column_blob(pk.pStmt, 0), psql_pkg->column_bytes(pk.pStmt, 0), &first));
        SG_ERR_CHECK(read_key14(pCtx, psql, psdb, &b_have, &have));
        if (b_have && memcmp(have.v, first.v, 16))
            SG_ERR_THROW2(SG_ERR_NOT_A_CLONE, "Local dbfile is not a clone of the server dbfile specified");
        if (!b_have)
        {
            SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO main.t$v (k,v) VALUES (?,?)"));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, tv_first_rstamp));
            SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &st, 2, first.v, 16));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
            SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
        }
        // Stepping again proves that the row is unique. It may come only now, since the step
        // invalidates the column data from which the stamp was read.
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
        if (b_row)
            SG_ERR_THROW2(SG_ERR_SQLITE(SQLITE_ROW), "the package has a second 'first' row");
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));

    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk, "SELECT rstamp, rebaseid FROM p$tx WHERE txid=0"));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
    if (!b_row)
        SG_ERR_THROW2(SG_ERR_SQLITE(SQLITE_DONE), "the package has no header row");
    // Column text is valid only until the statement is stepped or finalized, hence the copies. A
    // rebaseid that is not text leaves psz_fb NULL, and the caller then receives no filter base.
    SG_ERR_CHECK(SG_strdup(pCtx, psql_pkg->column_text(pk.pStmt, 0), &psz_last));
    if (psql_pkg->column_type(pk.pStmt, 1) == SQLITE_TEXT)
        SG_ERR_CHECK(SG_strdup(pCtx, psql_pkg->column_text(pk.pStmt, 1), &psz_fb));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));

    if (b_upgrade)
    {
        // From here on the database counts in generations. The t$gen column named txid receives
        // the generation number and rstamp receives its id.
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "DROP TABLE t$txid"));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM t$v WHERE K=%d", (int)tv_legacy_position));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk, "SELECT generation, id FROM p$gen WHERE generation > 0"));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO t$gen (txid, rstamp) VALUES (?, ?)"));
        SG_ERR_CHECK(loop_stmt_to_stmt(pCtx, &pk, &st));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    }
    else
    {
        // B is the lower bound for new txids: package txids above it are inserted and positive
        // ones below it are only counted. F is the limit on how many txids the database may hold,
        // with 0 meaning no limit.
        SG_int64 B = 0, n = 0, F = 0, c = 0;
        // The typeof test is needed because SQLite sorts text after every integer, so the 'first'
        // row would also satisfy txid>=1.
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk,
                                     "SELECT txid, rstamp FROM p$tx WHERE typeof(txid)='integer' AND txid>=1 AND rstamp>=1"));
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
        if (b_row)
        {
            SG_int64 T = psql_pkg->column_int64(pk.pStmt, 0);
            SG_int64 R = psql_pkg->column_int64(pk.pStmt, 1);
            // A restart row throws away the known txids and begins again with its own. With txid
            // 100 and rstamp 40, t$txid holds just 100, 40 is stored as the throwback count, and
            // package txids from 101 upward are added below.
            SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "DELETE FROM t$txid"));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO t$txid (txid) VALUES (%lld)", (long long)T));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT OR REPLACE INTO t$v (k,v) VALUES (%d,%lld)",
                                       (int)tv_legacy_throwback_count, (long long)R));
            B = T;
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
            if (b_row)
                SG_ERR_THROW2(SG_ERR_SQLITE(SQLITE_ROW), "the package has a second restart row");
        }
        else
            SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &B, "SELECT v FROM t$v WHERE k=%d", (int)tv_legacy_throwback_count));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql_pkg, psdb_pkg, &n,
                                          "SELECT COUNT(*) FROM p$tx WHERE typeof(txid)='integer' AND txid > 0 AND txid<%lld",
                                          (long long)B));
        if (n > 0)
            SG_ERR_CHECK(_adjust_throwback_tx_count(pCtx, psql, psdb, n));
        // The bound is strict, so after a restart the txid already inserted above is not inserted
        // a second time.
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk,
                                     "SELECT txid, rebaseid FROM p$tx WHERE typeof(txid)='integer' AND txid>%lld", (long long)B));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO t$txid (txid) VALUES (?)"));
        for (;;)
        {
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
            if (!b_row)
                break;
            // F keeps the first non-zero rebaseid met. NULL reads as 0, so rows without a value do
            // not end the search.
            if (!F)
                F = psql_pkg->column_int64(pk.pStmt, 1);
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, psql_pkg->column_int64(pk.pStmt, 0)));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
        if (F > 0)
        {
            // Trims the list to F entries from its low end. With 12 txids and F = 10, the
            // difference of 2 is passed to _adjust_throwback_tx_count and the smallest txid is
            // deleted twice. The deletions follow the count, since c must be taken from the full
            // list.
            SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &c, "SELECT count(*) FROM t$txid"));
            if (c > F)
            {
                SG_ERR_CHECK(_adjust_throwback_tx_count(pCtx, psql, psdb, c - F));
                for (SG_int64 i = 0; i < c - F; i++)
                    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "DELETE FROM t$txid WHERE txid = (SELECT min(txid) FROM t$txid)"));
            }
        }
    }

    // In both modes the records are imported with their txids unchanged. The conversion to
    // generations therefore has to come afterwards, so that it also covers the rows that have just
    // arrived.
    SG_ERR_CHECK(my__update_records(pCtx, pDetails, psql, psdb, psql_pkg, psdb_pkg, NULL, DVK_PKG_VERSION_LEGACY));

    if (b_upgrade)
    {
        char T[DVK_TID_LEN];
        SG_uint32 count = 0;
        // The schema is read only now, after the records have been imported. It may be NULL, in
        // which case the table count stays 0 and the conversion loop is skipped.
        SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
        SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, T, sizeof(T)));
        // Holds the package's txid list on the database's own connection, so that each table can
        // be joined with it. The header rows are copied too but never match, because the join
        // looks only for positive txids.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                   "CREATE TEMPORARY TABLE %s(txid INTEGER NOT NULL, scheme VARCHAR NULL, rstamp BLOB, rebaseid INTEGER, generation INTEGER)",
                                   T));
        dvk_sync_details__log(pCtx, pDetails, "Copying all txids into temporary table.");
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk, "SELECT txid, scheme, rstamp, rebaseid, generation FROM p$tx"));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO %s(txid, scheme, rstamp, rebaseid, generation) VALUES (?, ?, ?, ?, ?)", T));
        SG_ERR_CHECK(loop_stmt_to_stmt(pCtx, &pk, &st));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
        if (psk)
            SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count));
        for (SG_uint32 i = 0; i < count; i++)
        {
            const char* psz_id = NULL;
            char* X = NULL;
            SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, i, &psz_id));
            dvk_sync_details__log(pCtx, pDetails, "Transforming txid values to generation values in table %s.", psz_id);
            SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
            // Negating first marks every value as not yet converted, so a new generation 3 cannot
            // be mistaken for an old txid 3. If txid 57 belongs to generation 3, it goes from 57
            // to -57 to 3. A txid 20 that the package does not list stays at -20 and is set to 1
            // by the last update. That update must come last, or it would turn every row into
            // generation 1.
            sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rv$%s\" SET txid = -txid", X);
            if (!SG_context__has_err(pCtx))
                sg_dbi__execf(pCtx, psql, psdb,
                              "REPLACE INTO \"z$rv$%s\" (z_rv, rid, txid) SELECT z_rv, rid, new.generation FROM \"z$rv$%s\" rv INNER JOIN %s new ON new.txid = -rv.txid WHERE rv.txid < 0",
                              X, X, T);
            if (!SG_context__has_err(pCtx))
                sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rv$%s\" SET txid = 1 WHERE txid < 0", X);
            // The change table gets the same three steps, so that a change and the versions it
            // refers to end up with matching generations.
            if (!SG_context__has_err(pCtx))
                sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rd$%s\" SET txid = -txid", X);
            if (!SG_context__has_err(pCtx))
                sg_dbi__execf(pCtx, psql, psdb,
                              "REPLACE INTO \"z$rd$%s\" (rv_add, rv_del, txid) SELECT rv_add, rv_del, new.generation FROM \"z$rd$%s\" rd INNER JOIN %s new ON new.txid = -rd.txid WHERE rd.txid < 0",
                              X, X, T);
            if (!SG_context__has_err(pCtx))
                sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rd$%s\" SET txid = 1 WHERE txid < 0", X);
            // X belongs to this pass of the loop. The statements above only test for an error
            // instead of jumping, so X is released here before a failure leaves the loop.
            SG_NULLFREE(pCtx, X);
            SG_ERR_CHECK_CURRENT;
        }
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE temp.%s", T));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO t$gen (txid, rstamp) VALUES (%d, randomblob(16))", -1));
        // These keys and the ones below describe the txid-based state, which no longer applies
        // once the tables hold generations.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM t$v WHERE k IN (%d, %d)", (int)tv_legacy_pending_push,
                                   (int)tv_legacy_old_position));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM t$v WHERE k IN (%d, %d, %d)", (int)tv_legacy_position,
                                   (int)tv_legacy_last_sync_token, (int)tv_legacy_throwback_count));
        // The current format keeps the baseline stamp as the 32 hexadecimal
        // digits in which the server sends it.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE t$v SET v=lower(hex(v)) WHERE k=%d AND typeof(v)='blob'",
                                   (int)tv_first_rstamp));
    }
    *ppsz_last_sync = psz_last;
    // Ownership has passed to the caller. Clearing the local pointer keeps the cleanup below,
    // which also runs on success, from freeing the string just handed over.
    psz_last = NULL;
    *ppsz_filter_base = psz_fb;
    psz_fb = NULL;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
    SG_VARRAY_NULLFREE(pCtx, pva);
    SG_NULLFREE(pCtx, psz_last);
    SG_NULLFREE(pCtx, psz_fb);
}

// The schema text is in the scheme column of the row with txid -1. Testing for the row first lets
// a package without one return NULL and no error. Nothing is allocated locally, so the checks can
// return directly without a cleanup label.
void dvk_legacy__pkg_schema_text(SG_context* pCtx, const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg,
                                 SG_string** ppstr)
{
    SG_int32 b = 0;
    *ppstr = NULL;
    SG_ERR_CHECK_RETURN(sg_dbi__execf__bool(pCtx, psql_pkg, psdb_pkg, &b, "SELECT EXISTS (SELECT 1 FROM p$tx WHERE txid=-1)"));
    if (b)
        SG_ERR_CHECK_RETURN(sg_dbi__execf__string(pCtx, psql_pkg, psdb_pkg, ppstr, "SELECT scheme FROM p$tx WHERE txid=-1"));
}

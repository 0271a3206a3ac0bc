/*
 * Brings a package from the server into the client database, and after a 244 response finds how
 * far both histories agree. handle_244_response stores that generation as the restore point;
 * apply_pkg_from_server then undoes local changes and whatever lies beyond the point, adds the
 * package's generations, schema and rows, and purges superseded versions. The live table holds row
 * versions in force, "z$old$" the values of others, "z$rv$" their row ids and generations, and
 * "z$rd$" the version each change adds or removes. dvk_sqlite_apply_record_delta moves rows
 * between live table and "z$old$" by those records, so new versions enter "z$old$" first and
 * become live when carried out.
 */
#include "client/dvk_apply.h"

#include "client/dvk_export.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_legacy.h"
#include "client/dvk_pkg.h"
#include "client/dvk_requests.h"
#include "client/dvk_schema_update.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/dvk_tables.h"
#include "client/dvk_triggers.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstdint>
#include <cstring>

#define DVK_PROGRESS_244 1
#define DVK_PROGRESS_APPLY 5

namespace {

// Must be called straight after the statement it checks: SQLite's changes() reports the rows of
// the last completed INSERT, UPDATE or DELETE on the connection, so another write in between would
// replace the number.
void verify_changes(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int32 expected,
                    const char* psz_what)
{
    SG_int32 changes = psql->changes(psdb);
    if (changes != expected)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_ASSERT, "Verification failure: changes=%d, %s=%d", changes, psz_what, expected);
}

// ",\"a\",\"b\"" from the keys of a column map.
void comma_list(SG_context* pCtx, SG_vhash* pvh, const char* psz_qualifier, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_uint32 count = 0;
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh, &count));
    // A comma goes before every name, the first included, because callers append the list to a
    // leading column, as in "(z_rv %s)". An empty map gives an empty string, and "(z_rv )" is
    // still valid SQL.
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh, i, &psz, NULL));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        // The qualifier is written as it stands, without quoting, so it has to be a plain alias.
        if (psz_qualifier)
            SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "%s.", psz_qualifier));
        SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr, psz));
    }
    *ppstr = pstr;
    // Ownership has passed to the caller, so the local is cleared. Success also runs through the
    // fail label below, and a pointer left here would free the string just handed out. The same
    // pattern ends the other functions that return something they built.
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Indexes on the columns of other tables that refer to this one, so that
// moving its rows does not scan them.
void index_fk_children(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema* psk,
                       const char* psz_tbl_id)
{
    SG_vhash* pvh_single = NULL;
    SG_vhash* pvh_multi = NULL;
    SG_string* pstr = NULL;
    SG_uint32 count = 0;
    char* a = NULL;
    char* b = NULL;
    char* c = NULL;
    char* d = NULL;

    // The result maps a referring table's id to a map of its referring column ids. It may stay
    // null when nothing refers to this table, and count then remains 0 and the loop is skipped.
    SG_ERR_CHECK(dvk_schema__find_singlecol_references_to(pCtx, psk, psz_tbl_id, NULL, &pvh_single));
    if (pvh_single)
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_single, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* T = NULL;
        const char* T_name = NULL;
        SG_vhash* pvh_cols = NULL;
        SG_uint32 n = 0;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_single, i, &T, &pvh_cols));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, T, &T_name));
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &n));
        for (SG_uint32 j = 0; j < n; j++)
        {
            const char* K = NULL;
            const char* K_name = NULL;
            SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_cols, j, &K, NULL));
            SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, T, K, &K_name));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, T, &a));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, K, &b));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, T_name, &c));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, K_name, &d));
            // The index is named by table and column ids but built on their names. IF NOT EXISTS
            // makes repeated calls cheap, which matters because this runs for every delta that
            // moves at least one row.
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                       "CREATE INDEX IF NOT EXISTS \"dravik_fk_child_ndx_%s_%s\" ON \"%s\" (\"%s\")", a,
                                       b, c, d));
            // The four escaped names are reused on the next turn, so they are freed here. The
            // frees at the end cover a turn that stops halfway.
            SG_NULLFREE(pCtx, a);
            SG_NULLFREE(pCtx, b);
            SG_NULLFREE(pCtx, c);
            SG_NULLFREE(pCtx, d);
        }
    }
    // Reset, since the lookup below may leave its map null, and the count of the single-column
    // pass would then drive the second loop over nothing.
    count = 0;
    SG_ERR_CHECK(dvk_schema__find_multicol_references_to(pCtx, psk, psz_tbl_id, &pvh_multi));
    if (pvh_multi)
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_multi, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* F = NULL;
        const char* T = NULL;
        const char* T_name = NULL;
        SG_vhash* pvh_fk = NULL;
        SG_vhash* pvh_cols = NULL;
        SG_uint32 n = 0;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_multi, i, &F, &pvh_fk));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "tbl", &T));
        SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, T, &T_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, F, &a));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, T_name, &c));
        // One index spans the columns of a whole foreign key, in the key's column order. For
        // columns "a" and "b" of table "t" the text ends in ON "t" ("a","b"). It is named by the
        // key's id, as one table may hold several such keys.
        SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr,
                                              "CREATE INDEX IF NOT EXISTS \"dravik_multicol_fk_child_ndx_%s\" ON \"%s\" (",
                                              a, c));
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &n));
        for (SG_uint32 j = 0; j < n; j++)
        {
            const char* K = NULL;
            const char* K_name = NULL;
            SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_cols, j, &K, NULL));
            SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, T, K, &K_name));
            if (j)
                SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr, K_name));
        }
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ")"));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
        SG_STRING_NULLFREE(pCtx, pstr);
        SG_NULLFREE(pCtx, a);
        SG_NULLFREE(pCtx, c);
    }
fail:
    SG_VHASH_NULLFREE(pCtx, pvh_single);
    SG_VHASH_NULLFREE(pCtx, pvh_multi);
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_NULLFREE(pCtx, a);
    SG_NULLFREE(pCtx, b);
    SG_NULLFREE(pCtx, c);
    SG_NULLFREE(pCtx, d);
}

// The capture table of the sync-details option for a table, made on first
// use; null without a record or when the table's changes are not captured.
void capture_table(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_sync_details* pDetails,
                   dvk_schema* psk, const char* psz_tbl_id, const char** ppsz_capture)
{
    SG_string* pstr_old = NULL;
    SG_string* pstr_new = NULL;
    const char* psz_name = NULL;
    *ppsz_capture = NULL;
    // Without a record, or without its map of capture tables, the caller sees null and skips
    // capturing. The returned name is not the caller's to free.
    if (!pDetails || !pDetails->pvh_capture_tables)
        return;
    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_tbl_id, &psz_name));
    // The capture table holds the primary key twice, as it was before and as it is after a change,
    // with the prefixes "old_" and "new_" keeping the two sets of columns apart.
    SG_ERR_CHECK(dvk_schema__get_pk_col_names_comma_separated_and_prefixed(pCtx, psk, psz_tbl_id, "old_", &pstr_old));
    SG_ERR_CHECK(dvk_schema__get_pk_col_names_comma_separated_and_prefixed(pCtx, psk, psz_tbl_id, "new_", &pstr_new));
    SG_ERR_CHECK(ensure_sync_details_rows_table(pCtx, psql, psdb, pDetails, psz_name, SG_string__sz(pstr_old),
                                                SG_string__sz(pstr_new)));
    if (pDetails->pvh_capture_tables)
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pDetails->pvh_capture_tables, psz_name, ppsz_capture));
fail:
    SG_STRING_NULLFREE(pCtx, pstr_old);
    SG_STRING_NULLFREE(pCtx, pstr_new);
}

// A file that is already gone is not an error; the existence test keeps the removal from being
// tried on it.
void remove_file(SG_context* pCtx, const char* psz_path)
{
    SG_bool b = SG_FALSE;
    SG_ERR_CHECK_RETURN(SG_fsobj__exists(pCtx, psz_path, &b, NULL, NULL));
    if (b)
        SG_ERR_CHECK_RETURN(SG_fsobj__remove(pCtx, psz_path));
}

// Called with the blob length before a row id from a package is bound to a statement on the client
// database, so a bad id stops the import before it is written.
void check_rid(SG_context* pCtx, int len)
{
    // Row ids are 16 bytes; anything else would make a row nobody can match.
    if (len != 16)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_NOTIMPLEMENTED, "guid/int128/uuid blob must be 16 bytes (%d attempted)", len);
}

} // namespace

// Lists the columns of the table whose name is psz_prefix followed by the table id, as the keys of
// a map. The same routine reads "z$old$" tables on the client and "p$u$" tables in a package.
// Bookkeeping columns are left out, so callers add those they need, such as z_rv, themselves.
// SQLite gives no rows for a table that does not exist, and the map is then empty.
void my__get_user_column_names(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                               const char* psz_prefix, const char* psz_tbl_id, SG_vhash** ppvh)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_vhash* pvh = NULL;
    char* X = NULL;
    SG_bool b_row = SG_FALSE;

    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_id, &X));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "PRAGMA %s.table_info(\"%s%s\")", "main", psz_prefix, X));
    for (;;)
    {
        const char* psz = NULL;
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
        if (!b_row)
            break;
        // Column 1 of a table_info row is the column's name; column 0 is its position.
        psz = psql->column_text(st.pStmt, 1);
        if (psz && !is_special_column_name(psz))
            SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh, psz));
    }
    *ppvh = pvh;
    pvh = NULL;
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_VHASH_NULLFREE(pCtx, pvh);
    SG_NULLFREE(pCtx, X);
}

// Applies the net effect of the change records with lo <= txid <= hi to one table, in either
// direction. It works on sets of row versions and not record by record, so the order of the
// records within the range does not matter. The records themselves are left as they are; callers
// delete them or carry them out again. Every version that has to go must be in the live table, and
// every version that has to come must be in "z$old$", or the counts fail.
void dvk_sqlite_apply_record_delta(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb, dvk_schema* psk, const char* psz_tbl_id, SG_int64 lo, SG_int64 hi,
                                   SG_int32 direction)
{
    char D[DVK_TID_LEN];
    char I[DVK_TID_LEN];
    char R[DVK_TID_LEN];
    // A names the column of versions that leave the live table and B the column of those that
    // enter it. Carrying out removes rv_del and puts in rv_add; undoing swaps the two. The rest of
    // the function is written in terms of A and B and does not look at the direction again.
    const char* A = direction == DVK_DELTA_UNDO ? "rv_add" : "rv_del";
    const char* B = direction == DVK_DELTA_UNDO ? "rv_del" : "rv_add";
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_vhash* pvh_cols = NULL;
    SG_string* C = NULL;
    SG_string* pstr_old_q = NULL;
    SG_string* pstr_new_q = NULL;
    SG_int32 n_ins = 0;
    SG_int32 n_del = 0;
    const char* psz_name = NULL;
    const char* psz_capture = NULL;
    char* X = NULL;
    char* N = NULL;

    SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, D, sizeof(D)));
    SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, I, sizeof(I)));
    SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, R, sizeof(R)));
    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_tbl_id, &psz_name));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_id, &X));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
    SG_ERR_CHECK(my__get_user_column_names(pCtx, psql, psdb, "z$old$", psz_tbl_id, &pvh_cols));
    SG_ERR_CHECK(comma_list(pCtx, pvh_cols, NULL, &C));

    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st,
                                 "CREATE TEMPORARY TABLE %s AS SELECT rv_add,rv_del,txid FROM \"z$rd$%s\" WHERE txid BETWEEN ? AND ?",
                                 D, X));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, lo));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, hi));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE TEMPORARY TABLE %s AS SELECT %s AS z_rv FROM %s EXCEPT SELECT %s FROM %s",
                               I, B, D, A, D));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE TEMPORARY TABLE %s AS SELECT %s AS z_rv FROM %s EXCEPT SELECT %s FROM %s",
                               R, A, D, B, D));
    // COUNT(z_rv) skips NULL, while COUNT(*) would not. A plain insert has a NULL rv_del, so a
    // carry-out may leave a NULL in R; it stands for no row, and counting it would make the checks
    // below fail.
    SG_ERR_CHECK(sg_dbi__execf__int32(pCtx, psql, psdb, &n_ins, "SELECT COUNT(z_rv) FROM %s", I));
    SG_ERR_CHECK(sg_dbi__execf__int32(pCtx, psql, psdb, &n_del, "SELECT COUNT(z_rv) FROM %s", R));
    dvk_sync_details__log(pCtx, pDetails, "Applying %d inserts and %d deletes in table %s.", n_ins, n_del, psz_tbl_id);
    // Moving rows of a referenced table makes SQLite look up the referring rows, so the indexes
    // are made only when something is about to move.
    if (n_ins || n_del)
        SG_ERR_CHECK(index_fk_children(pCtx, psql, psdb, psk, psz_tbl_id));

    SG_ERR_CHECK(capture_table(pCtx, psql, psdb, pDetails, psk, psz_tbl_id, &psz_capture));
    // Capturing must come before the rows move: the join finds the old key in the live table and
    // the new one in "z$old$", and the moves below swap them. The kind of change follows the
    // direction. Undoing a plain insert, with rv_add 7 and rv_del NULL, has A set and B NULL and
    // is captured as 'd'; carrying out the same record is captured as 'i'.
    if (psz_capture)
    {
        char* Q = NULL;
        SG_ERR_CHECK(dvk_schema__get_pk_col_names_comma_separated_and_qualified(pCtx, psk, psz_tbl_id, "z$zs_old",
                                                                                  &pstr_old_q));
        SG_ERR_CHECK(dvk_schema__get_pk_col_names_comma_separated_and_qualified(pCtx, psk, psz_tbl_id, "z$zs_new",
                                                                                  &pstr_new_q));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_capture, &Q));
        // The table name sits between double quotes, so it is escaped as a name.
        sg_dbi__execf(pCtx, psql, psdb,
                      "INSERT INTO \"%s\" SELECT %i, %s.txid, rv_add, rv_del,CASE  WHEN (%s IS NOT NULL) AND (%s IS NOT NULL) THEN"
                      "    'u'  WHEN (%s IS NOT NULL) THEN    'd'  ELSE    'i' END,%s, %s FROM %s LEFT OUTER JOIN \"%s\" z$zs_old"
                      " ON \"%s\" = z$zs_old.z_rv LEFT OUTER JOIN \"z$old$%s\" z$zs_new ON \"%s\" = z$zs_new.z_rv",
                      Q, (int)pDetails->sync_id, D, A, B, A, SG_string__sz(pstr_old_q), SG_string__sz(pstr_new_q), D, N, A,
                      X, B);
        // The insert above is not wrapped in a check, so that Q is freed first on either outcome;
        // the pending error is then picked up by the next line.
        SG_NULLFREE(pCtx, Q);
        SG_ERR_CHECK_CURRENT;
    }

    // Out first, so a row whose old and new versions share a unique key is
    // never there twice.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "INSERT INTO \"z$old$%s\" (z_rv %s) SELECT z_rv %s FROM \"%s\" WHERE z_rv IN (SELECT z_rv FROM %s)",
                               X, SG_string__sz(C), SG_string__sz(C), N, R));
    // Fewer rows than R counts means that a version to be removed is not in the live table, so the
    // table and its records disagree. Stopping here keeps the DELETE below from hiding that.
    SG_ERR_CHECK(verify_changes(pCtx, psql, psdb, n_del, "count_to_delete"));
    // R may contain a NULL. An IN test against it is then NULL and not false for rows that do not
    // match, which a WHERE clause treats alike, so no other row is deleted.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"%s\" WHERE \"z_rv\" IN (SELECT \"z_rv\" FROM \"%s\")", N, R));
    SG_ERR_CHECK(verify_changes(pCtx, psql, psdb, n_del, "count_to_delete"));
    // z_rv needs the qualifier because both o and t have it. The user columns exist only in
    // "z$old$", so the plain list from comma_list is unambiguous.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "INSERT INTO \"%s\" (z_rv %s) SELECT o.z_rv %s FROM \"z$old$%s\" o INNER JOIN %s t ON (o.z_rv=t.z_rv)",
                               N, SG_string__sz(C), SG_string__sz(C), X, I));
    SG_ERR_CHECK(verify_changes(pCtx, psql, psdb, n_ins, "count_to_insert"));
    // Completes the move: once the row is live its copy leaves "z$old$", so the values of a
    // version stand in one of the two tables and not in both.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"z$old$%s\" WHERE z_rv IN (SELECT z_rv FROM \"%s\")", X, I));
    SG_ERR_CHECK(verify_changes(pCtx, psql, psdb, n_ins, "count_to_insert"));

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_VHASH_NULLFREE(pCtx, pvh_cols);
    SG_STRING_NULLFREE(pCtx, C);
    SG_STRING_NULLFREE(pCtx, pstr_old_q);
    SG_STRING_NULLFREE(pCtx, pstr_new_q);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, N);
}

// Takes the client back to the last state it shares with the server: it undoes and forgets local
// changes, which have negative generations, and, with a restore point set, also the server
// generations after it. It has to run before the package's generations and rows come in, since it
// deletes by generation number.
void my__prune_local_changes(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                             sqlite3* psdb)
{
    dvk_schema* psk = NULL;
    SG_bool b_have = SG_FALSE;
    SG_int64 rp = 0;
    SG_uint32 count = 0;
    SG_int32 b_legacy = 0;
    char* X = NULL;

    dvk_sync_details__log(pCtx, pDetails, "Pruning local changes.");
    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    // A restore point of 0 means none is set. handle_244_response stores a positive one when it
    // has compared the histories.
    SG_ERR_CHECK(_get_restore_point(pCtx, psql, psdb, &b_have, &rp));
    if (!b_have)
        rp = 0;
    if (psk)
        SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count));
    for (SG_uint32 t = 0; t < count; t++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_id));
        // Local changes are undone before server generations because they stand on top of them. If
        // generation 9 put in version 20 and local change -1 replaced it by 21, undoing -1 brings
        // 20 back, and undoing 9 can then take it out. The other way round, 20 would not be in the
        // live table and the count check would stop the work.
        SG_ERR_CHECK(dvk_sqlite_apply_record_delta(pCtx, pDetails, psql, psdb, psk, psz_id, INT64_MIN, -1, DVK_DELTA_UNDO));
        if (rp > 0)
            SG_ERR_CHECK(dvk_sqlite_apply_record_delta(pCtx, pDetails, psql, psdb, psk, psz_id, rp + 1, INT64_MAX,
                                                       DVK_DELTA_UNDO));
    }
    // The history is deleted in a second pass, when the undo has finished with it. The undo has
    // put the versions it removed into "z$old$", so their values are deleted here as well.
    for (SG_uint32 t = 0; t < count; t++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_id));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        // "z$old$" goes first because its rows are chosen through "z$rv$", which alone knows the
        // generation of a version. With "z$rv$" emptied first, the values would stay behind with
        // nothing pointing to them.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                   "DELETE FROM main.\"z$old$%s\" WHERE z_rv IN (SELECT z_rv FROM main.\"z$rv$%s\" WHERE txid < 0)",
                                   X, X));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$rd$%s\" WHERE txid < 0", X));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$rv$%s\" WHERE txid < 0", X));
        if (rp > 0)
        {
            // The same steps for generations past the restore point, with "z$old$" again before
            // "z$rv$". The point itself is kept: with rp = 6, generation 7 and later go.
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                       "DELETE FROM main.\"z$old$%s\" WHERE z_rv IN (SELECT z_rv FROM main.\"z$rv$%s\" WHERE txid > %lld)",
                                       X, X, (long long)rp));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$rd$%s\" WHERE txid > %lld", X, (long long)rp));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$rv$%s\" WHERE txid > %lld", X, (long long)rp));
        }
        SG_NULLFREE(pCtx, X);
    }
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "DELETE FROM main.t$gen WHERE txid < 0"));
    if (rp > 0)
    {
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$gen WHERE txid > %lld", (long long)rp));
        // The point is used up. Left in place, it would make the next prune undo the generations
        // that arrive with the coming package.
        SG_ERR_CHECK(_set_restore_point(pCtx, psql, psdb, 0));
    }
    // Tells an older database layout from the present one by its markers in t$v or a t$tx table.
    // The layout decides how the state "nothing pending" is written in the two branches below.
    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql, psdb, &b_legacy,
                                     "SELECT EXISTS (SELECT 1 FROM t$v WHERE k=1)\nOR EXISTS (SELECT 1 FROM sqlite_master WHERE type='table' AND name='t$tx')"));
    if (b_legacy)
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$v WHERE k=%d", (int)tv_legacy_pending_push));
    else
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO main.t$gen (txid,rstamp) VALUES (%d, randomblob(16))", -1));
    // After the undo there is nothing left to push, so the flag is cleared whichever branch ran.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE main.t$v SET v=0 WHERE k=%d", (int)tv_unpushed));
    dvk_sync_details__log(pCtx, pDetails, "Done pruning local changes.");
fail:
    SG_NULLFREE(pCtx, X);
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

// Drops the row versions that server generations have replaced or deleted, and rewrites the change
// records so that none refers to a dropped version. What remains for a living row reads like a
// plain insert. The import relies on this: when it pairs a new version with its predecessor, it
// takes any other version of the same row id as the one replaced.
void dvk__purge_history(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    dvk_schema* psk = NULL;
    sg_dbi_stmt sel = {psql, psdb, NULL};
    sg_dbi_stmt s[5] = {{psql, psdb, NULL}, {psql, psdb, NULL}, {psql, psdb, NULL}, {psql, psdb, NULL}, {psql, psdb, NULL}};
    SG_uint32 count = 0;
    char T[DVK_TID_LEN];
    char* X = NULL;
    SG_bool b_row = SG_FALSE;

    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    if (psk)
        SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count));
    for (SG_uint32 t = 0; t < count; t++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_id));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, T, sizeof(T)));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE TEMPORARY TABLE %s (z_rv PRIMARY KEY)", T));
        // The versions are collected first, because the loop below deletes and changes the very
        // records they are read from. Local changes (txid < 0) are left out, since undoing them
        // still needs the old versions.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                   "INSERT INTO %s (z_rv) SELECT rv_del FROM \"z$rd$%s\" WHERE txid >= 0 AND rv_del IS NOT NULL",
                                   T, X));
        // The five statements run in this order for each version. Record deletions without a
        // successor must go before the UPDATE, which would otherwise turn them into records with
        // both sides NULL that no later statement finds.
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &s[0], "DELETE FROM \"z$old$%s\" WHERE z_rv=?;\n", X));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &s[1], "DELETE FROM \"z$rd$%s\" WHERE rv_del=? AND rv_add IS NULL;\n", X));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &s[2], "UPDATE \"z$rd$%s\" SET rv_del=NULL WHERE rv_del=?;\n", X));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &s[3], "DELETE FROM \"z$rd$%s\" WHERE rv_add=?", X));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &s[4], "DELETE FROM \"z$rv$%s\" WHERE z_rv=?", X));
        // A trace with the records (add 3), (add 5, delete 3) and (delete 5), where the scratch
        // table holds 3 and 5. Version 3 turns the second record into (add 5) and drops the first.
        // Version 5 drops the third and then the second. Nothing is left of the deleted row.
        // Without the third record, only 3 is purged and (add 5) stays.
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel, "SELECT z_rv FROM %s ORDER BY z_rv ASC", T));
        for (;;)
        {
            SG_int64 v = 0;
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &sel, &b_row));
            if (!b_row)
                break;
            v = psql->column_int64(sel.pStmt, 0);
            for (sg_dbi_stmt& one : s)
            {
                // Each of the five has one parameter, the version, so the loop can bind them
                // alike. The reset is needed before a statement that has already run can be bound
                // again.
                SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &one));
                SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &one, 1, v));
                SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &one));
            }
        }
        // The statements are prepared anew for the next table, as their text contains its id.
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &sel));
        for (sg_dbi_stmt& one : s)
            SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &one));
        SG_NULLFREE(pCtx, X);
    }
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &sel));
    for (sg_dbi_stmt& one : s)
        SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &one));
    SG_NULLFREE(pCtx, X);
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

// Copies the package's column dumps: the values of columns that come in full
// (a column added in place, say) for rows the other records do not carry. A
// dump is a marker row "column-dump: <column>" in the marker table; the
// values stand in the package's "p$u$" rows with no row id, keyed by the
// primary key.
void dvk__copy_column_dumps(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg, dvk_schema* psk,
                            const char* psz_tbl_id, const char* psz_name, const char* N, const char* X,
                            SG_vhash* pvh_copied, const char* psz_marker_col, const char* psz_marker_prefix)
{
    sg_dbi_stmt pk = {psql_pkg, psdb_pkg, NULL};
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_varray* pva_dumps = NULL;
    SG_string* pstr_sel = NULL;
    SG_string* pstr_upd = NULL;
    SG_uint32 count = 0;
    SG_bool b_row = SG_FALSE;

    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva_dumps));
    // The prefix 'column-dump: ' is 13 characters long, and SQLite's substr counts from 1, so the
    // column name begins at position 14.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk,
                                 "SELECT substr(%s,14) FROM \"%s%s\" WHERE substr(%s,1,13)='column-dump: '", psz_marker_col,
                                 psz_marker_prefix, X, psz_marker_col));
    for (;;)
    {
        const char* psz_col = NULL;
        SG_bool b_copied = SG_FALSE;
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
        if (!b_row)
            break;
        psz_col = psql_pkg->column_text(pk.pStmt, 0);
        // The name becomes part of statements: it must be a column both have.
        SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_copied, psz_col ? psz_col : "", &b_copied));
        if (!b_copied)
            SG_ERR_THROW_FMT(SG_ERR_INVALIDARG, "invalid package: column dump of \"%s\", not a column of table \"%s\"",
                             psz_col ? psz_col : "", psz_name);
        // The names are gathered before any values are read: the statements below need them all at
        // once, and pk is prepared again for the rows themselves.
        SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva_dumps, psz_col));
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva_dumps, &count));
    if (count)
    {
        SG_uint32 n_pk = 0;
        dvk_sync_details__log(pCtx, pDetails, "Copying data from new columns.");
        SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr_sel, "SELECT "));
        SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_upd, "UPDATE main.\"%s\" SET ", N));
        // The two statements are built side by side so that column n of the SELECT is parameter n
        // of the UPDATE. For a dumped column "c" and the key "id" they are SELECT "c", "id" and
        // UPDATE ... SET "c"=? WHERE "id"=?. A change to the order in one has to be made in the
        // other.
        for (SG_uint32 i = 0; i < count; i++)
        {
            const char* psz_col = NULL;
            SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_dumps, i, &psz_col));
            if (i)
            {
                SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_sel, ", "));
                SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_upd, ", "));
            }
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_sel, psz_col));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_upd, psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_upd, "=?"));
        }
        SG_ERR_CHECK(dvk_schema__count_pk_cols(pCtx, psk, psz_tbl_id, &n_pk));
        // The key columns come after the dumped ones in the SELECT, just as the WHERE clause
        // follows SET in the UPDATE.
        for (SG_uint32 i = 0; i < n_pk; i++)
        {
            const char* psz_id = NULL;
            const char* psz_col = NULL;
            SG_ERR_CHECK(dvk_schema__get_nth_pk_col(pCtx, psk, psz_tbl_id, i, &psz_id, &psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_sel, ", "));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_sel, psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_upd, i ? " AND " : " WHERE "));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_upd, psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_upd, "=?"));
        }
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr_sel, " FROM \"p$u$%s\" WHERE z_rid IS NULL", X));
        // The finished text is passed through "%s" so that a percent sign in a column name is not
        // read as a format directive.
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk, "%s", SG_string__sz(pstr_sel)));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "%s", SG_string__sz(pstr_upd)));
        for (;;)
        {
            int rc;
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
            if (!b_row)
                break;
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st));
            // Copies the columns of the current package row into the parameters by position, which
            // is why the two lists had to line up.
            rc = psql->stmt_to_stmt(pk.pStmt, 0, st.pStmt, 0, -1);
            if (rc != SQLITE_OK)
            {
                sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
                SG_ERR_CHECK_CURRENT;
            }
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
            // A dumped row must match exactly one live row. No match means the client lacks a row
            // that the package takes for granted, and this is treated as an error and not passed
            // over.
            if (psql->changes(psdb) != 1)
                SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Verification failure: changes=%d", (int)psql->changes(psdb));
        }
    }

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_VARRAY_NULLFREE(pCtx, pva_dumps);
    SG_STRING_NULLFREE(pCtx, pstr_sel);
    SG_STRING_NULLFREE(pCtx, pstr_upd);
}

// Imports one table from a package. The steps depend on each other: check the package, clear or
// wind back the table, carry out deletions, store new versions, write their change records, carry
// those out, and last fill in dumped columns, which need the rows to be live. "p$u$" rows come in
// kinds told apart by z_rid: a 16-byte blob is a change, or a deletion if the first key column is
// NULL; text is a marker; NULL is a row of dumped values.
void my__copy_table_stuff_from_pkg(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb, dvk_schema* psk, SG_int32 format,
                                   const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg, const char* psz_tbl_id)
{
    sg_dbi_stmt pk = {psql_pkg, psdb_pkg, NULL};
    sg_dbi_stmt st = {psql, psdb, NULL};
    sg_dbi_stmt st2 = {psql, psdb, NULL};
    sg_dbi_stmt st3 = {psql, psdb, NULL};
    SG_vhash* pvh_pkg_cols = NULL;
    SG_vhash* pvh_copied = NULL;
    SG_string* pstr_cols = NULL;
    SG_string* pstr_pk_q = NULL;
    SG_string* pstr_nulls = NULL;
    const char* psz_name = NULL;
    const char* K1_id = NULL;
    const char* K1_name = NULL;
    char* X = NULL;
    char* N = NULL;
    char* K1 = NULL;
    char D[DVK_TID_LEN];
    char E[DVK_TID_LEN];
    SG_int32 b_discard = 0;
    SG_int32 b_change = 0;
    SG_int64 lo = 0;
    SG_int64 hi = 0;
    SG_int64 G = 0;
    SG_uint32 count = 0;
    SG_bool b_row = SG_FALSE;
    SG_bool b_first_delete = SG_TRUE;
    SG_bool b_deleted_any = SG_FALSE;
    SG_bool b_recorded_deletes = SG_FALSE;

    // A legacy package numbers its row versions and changes by transaction:
    // its own reader applies them.
    if (format == DVK_PKG_VERSION_LEGACY)
    {
        SG_ERR_CHECK(my__copy_legacy_table_stuff_from_pkg(pCtx, pDetails, psql, psdb, psk, psql_pkg, psdb_pkg,
                                                          psz_tbl_id));
        goto fail;
    }

    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_tbl_id, &psz_name));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_id, &X));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
    // The first key column serves as the sign of a deletion: a deleted row comes with its row id
    // and generations but without key values. The tests on K1 below all rest on this.
    SG_ERR_CHECK(dvk_schema__get_nth_pk_col(pCtx, psk, psz_tbl_id, 0, &K1_id, &K1_name));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, K1_name, &K1));
    dvk_sync_details__log(pCtx, pDetails, "Importing changes to table \"%s\".", psz_name);

    // Every column of the package table must be one of the table's: its name
    // becomes part of statements.
    SG_ERR_CHECK(my__get_user_column_names(pCtx, psql_pkg, psdb_pkg, "p$u$", psz_tbl_id, &pvh_pkg_cols));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_copied));
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_pkg_cols, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col = NULL;
        const char* psz_col_id = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_pkg_cols, i, &psz_col, NULL));
        SG_ERR_CHECK(dvk_schema__find_col_by_name(pCtx, psk, psz_tbl_id, psz_col, &psz_col_id));
        if (!psz_col_id)
            SG_ERR_THROW_FMT(SG_ERR_INVALIDARG, "invalid package: column \"%s\" is not a column of table \"%s\"", psz_col,
                             psz_name);
        // Only names found in the schema get here. This map is the base of the column list in
        // later statements, and dvk__copy_column_dumps checks the dumped columns against it.
        SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh_copied, psz_col));
    }
    SG_ERR_CHECK(comma_list(pCtx, pvh_copied, NULL, &pstr_cols));
    // The package's rows are read by row id three times below (the check for
    // doubles, row versions, change records): one index serves them all. The
    // package's transaction is rolled back at the end, the index with it.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql_pkg, psdb_pkg, "CREATE INDEX IF NOT EXISTS \"p$rid$%s\" ON \"p$u$%s\" (z_rid)",
                               X, X));
    {
        // Only blob ids are checked. Marker rows and rows of dumped values do not identify a row
        // by z_rid and may share a value.
        SG_int32 b_dup = 0;
        SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql_pkg, psdb_pkg, &b_dup,
                                         "SELECT EXISTS (SELECT 1 FROM \"p$u$%s\" WHERE typeof(z_rid) = 'blob' "
                                         "GROUP BY z_rid HAVING COUNT(*) > 1)",
                                         X));
        if (b_dup)
            SG_ERR_THROW_FMT(SG_ERR_INVALIDARG, "invalid package: a row id comes twice in table \"%s\"", psz_name);
    }

    // A 'filter-discard' marker says that the local content of the table is to be thrown away
    // before the package's rows are taken in.
    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql_pkg, psdb_pkg, &b_discard,
                                     "SELECT EXISTS (SELECT 1 FROM \"p$u$%s\" WHERE z_rid='filter-discard')", X));
    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql_pkg, psdb_pkg, &b_change,
                                     "SELECT EXISTS (SELECT 1 FROM \"p$u$%s\" WHERE typeof(z_rid) = 'blob' AND \"%s\" IS NOT NULL)",
                                     X, K1));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk,
                                 "SELECT MIN(z_gen_add), MAX(z_gen_add) FROM \"p$u$%s\" WHERE typeof(z_rid) = 'blob' AND \"%s\" IS NOT NULL",
                                 X, K1));
    // An aggregate without GROUP BY gives one row even when nothing matches; both values are then
    // NULL and read as 0. lo and hi are used only under b_change, where at least one row matched.
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
    if (b_row)
    {
        lo = psql_pkg->column_int64(pk.pStmt, 0);
        hi = psql_pkg->column_int64(pk.pStmt, 1);
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));

    // The live rows and all three history tables are emptied together, so no record is left naming
    // a version that is gone. With no records there is also nothing to wind back, hence the else
    // below.
    if (b_discard)
    {
        dvk_sync_details__log(pCtx, pDetails, "Filter discard. Deleting all local content.");
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"%s\";", N));
        dvk_sync_details__log(pCtx, pDetails, "Deleting from z$old.");
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$old$%s\";", X));
        dvk_sync_details__log(pCtx, pDetails, "Deleting from z$rd.");
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$rd$%s\";", X));
        dvk_sync_details__log(pCtx, pDetails, "Deleting from z$rv.");
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.\"z$rv$%s\";", X));
        dvk_sync_details__log(pCtx, pDetails, "Done deleting local content.");
    }
    else if (b_change)
    {
        // L is the newest generation the table already has records for. If it reaches into the
        // package's range, those records are undone first and carried out again later along with
        // the new ones, since the net effect has to be worked out over both. With a package
        // covering 5 to 7 and L = 8, generations 5 to 8 are undone and hi becomes 8, so that local
        // generation 8 is not lost.
        SG_int64 L = 0;
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &L, "SELECT MAX(txid) FROM main.\"z$rd$%s\"", X));
        if (L >= lo)
        {
            SG_ERR_CHECK(dvk_sqlite_apply_record_delta(pCtx, pDetails, psql, psdb, psk, psz_tbl_id, lo, L, DVK_DELTA_UNDO));
            if (L > hi)
                hi = L;
        }
    }

    // Deletions.
    dvk_sync_details__log(pCtx, pDetails, "Processing delete operations.");
    // G is the oldest server generation still on record. Deletions older than that are carried out
    // but not noted in t$del. apply_pkg_from_server has already added the package's generations
    // and trimmed old ones by now, so G reflects the new state.
    SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &G, "SELECT MIN(txid) FROM t$gen WHERE txid>0"));
    // Without deletions of this table on record, a changed row has nothing to
    // clear here: only the package's deletions are read (the row versions
    // below check the others' row ids).
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "SELECT EXISTS (SELECT 1 FROM t$del WHERE tbl = ?)"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st, 1, psz_tbl_id));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
    b_recorded_deletes = b_row && psql->column_int(st.pStmt, 0);
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    // With deletions on record, every blob row is read, since a row that comes back must lose its
    // entry in t$del. Otherwise the last three arguments add the condition that K1 is NULL, and
    // only deletions are read.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk,
                                 "SELECT z_rid, (\"%s\" IS NULL) AS is_delete, z_gen_add FROM \"p$u$%s\" WHERE typeof(z_rid) = 'blob'%s%s%s",
                                 K1, X, b_recorded_deletes ? "" : " AND \"", b_recorded_deletes ? "" : K1,
                                 b_recorded_deletes ? "" : "\" IS NULL"));
    // Both statements are made once and reused for every row.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "DELETE FROM t$del WHERE tbl = ? AND rid = ?"));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st3, "INSERT INTO t$del (tbl, rid, txid) VALUES (?, ?, ?)"));
    for (;;)
    {
        const void* rid = NULL;
        int len = 0;
        SG_int64 g = 0;
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
        if (!b_row)
            break;
        rid = psql_pkg->column_blob(pk.pStmt, 0);
        len = psql_pkg->column_bytes(pk.pStmt, 0);
        SG_ERR_CHECK(check_rid(pCtx, len));
        // The old entry is cleared for deletions as well, so the INSERT below does not add a
        // second entry for the same row.
        SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st));
        SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st, 1, psz_tbl_id));
        SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &st, 2, rid, len));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
        // A row that lives on needs nothing more here; its versions are copied further down.
        if (!psql_pkg->column_int(pk.pStmt, 1))
            continue;
        g = psql_pkg->column_int64(pk.pStmt, 2);
        if (g >= G)
        {
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st3));
            SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st3, 1, psz_tbl_id));
            SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &st3, 2, rid, len));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st3, 3, g));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st3));
        }
        // The scratch table D is made at the first deletion, so a package without any costs
        // nothing. It is read below only under b_deleted_any, which cannot be set before D exists.
        if (b_first_delete)
        {
            b_first_delete = SG_FALSE;
            SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, D, sizeof(D)));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE TEMPORARY TABLE %s (rv INTEGER PRIMARY KEY, txid INT);", D));
            SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st2,
                                         "INSERT INTO %s (rv, txid) SELECT z_rv, ? FROM \"z$rv$%s\" WHERE rid = ?", D, X));
        }
        // Collects each version stored for the row id, not just the one in force. A row this
        // client never had adds nothing, so changes() is 0 and b_deleted_any stays as it was.
        SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st2));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st2, 1, g));
        SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &st2, 2, rid, len));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st2));
        if (psql->changes(psdb) > 0)
            b_deleted_any = SG_TRUE;
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st2));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st3));
    // Runs before the versions are deleted, because the captured key values are read from the live
    // table.
    if (b_deleted_any)
    {
        const char* psz_capture = NULL;
        SG_ERR_CHECK(capture_table(pCtx, psql, psdb, pDetails, psk, psz_tbl_id, &psz_capture));
        if (psz_capture)
        {
            char* Q = NULL;
            SG_uint32 n_pk = 0;
            SG_ERR_CHECK(dvk_schema__get_pk_col_names_comma_separated_and_qualified(pCtx, psk, psz_tbl_id, "z$zs_old",
                                                                                      &pstr_pk_q));
            SG_ERR_CHECK(dvk_schema__count_pk_cols(pCtx, psk, psz_tbl_id, &n_pk));
            SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_nulls));
            // A deletion has no new key, so the "new_" columns get one NULL per key column: "NULL,
            // NULL" for a key of two columns.
            for (SG_uint32 i = 0; i < n_pk; i++)
                SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_nulls, i ? ", NULL" : "NULL"));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_capture, &Q));
            sg_dbi__execf(pCtx, psql, psdb,
                          "INSERT INTO \"%s\" SELECT %d, t.txid, NULL, t.rv, 'd', %s, %s\nFROM %s t INNER JOIN \"%s\" z$zs_old ON z$zs_old.z_rv = t.rv;\n",
                          Q, (int)pDetails->sync_id, SG_string__sz(pstr_pk_q), SG_string__sz(pstr_nulls), D, N);
            SG_NULLFREE(pCtx, Q);
            SG_ERR_CHECK_CURRENT;
        }
        // The live table and "z$old$" are both cleared, because the undo above may have moved a
        // version from one to the other. Records that name a deleted version on either side go
        // too, or a later delta would count rows that no longer exist.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"%s\" WHERE z_rv IN (SELECT rv FROM %s)", N, D));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"z$old$%s\" WHERE z_rv IN (SELECT rv FROM %s)", X, D));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                   "DELETE FROM \"z$rd$%s\" WHERE rv_del IN (SELECT rv FROM %s) OR rv_add IN (SELECT rv FROM %s)",
                                   X, D, D));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM \"z$rv$%s\" WHERE z_rv IN (SELECT rv FROM %s)", X, D));
    }

    // Row versions: into z$rv$X with their values in z$old$X, in row id
    // order, so that the (rid, txid) index grows at one end. The same walk
    // fills the change records' scratch table E: a second ordered walk of a
    // big package cost as much as the copy itself.
    dvk_sync_details__log(pCtx, pDetails, "Copying row versions from package.");
    SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, E, sizeof(E)));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE TEMPORARY TABLE %s (rid,txid_rec_add,txid_rec_del,txid)", E));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st3, "INSERT INTO %s (rid,txid_rec_add,txid_rec_del,txid) VALUES (?,?,?,?)", E));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &pk,
                                 "SELECT z_rid, z_gen_add, z_gen_del%s FROM \"p$u$%s\" WHERE typeof(z_rid) = 'blob' AND \"%s\" IS NOT NULL"
                                 " ORDER BY z_rid",
                                 SG_string__sz(pstr_cols), X, K1));
    {
        SG_int32 k = 0;
        SG_bool b_prepared = SG_FALSE;
        for (;;)
        {
            int len = 0;
            SG_int64 z_rv = 0;
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &pk, &b_row));
            if (!b_row)
                break;
            // Prepared at the first row, when the column count is known. The three leading columns
            // are the row id and the two generations; the remaining k are user columns, in the
            // order of pstr_cols. The list for the INSERT and its placeholders therefore match the
            // SELECT.
            if (!b_prepared)
            {
                SG_string* pstr_q = NULL;
                k = psql_pkg->column_count(pk.pStmt) - 3;
                SG_ERR_CHECK(dvk_db__get_placeholders_n(pCtx, k, &pstr_q));
                SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO main.\"z$rv$%s\" (rid,txid) VALUES (?,?)", X));
                sg_dbi__prepare(pCtx, psql, psdb, &st2, "INSERT INTO main.\"z$old$%s\" (z_rv %s) VALUES (?, %s)", X,
                                SG_string__sz(pstr_cols), SG_string__sz(pstr_q));
                SG_STRING_NULLFREE(pCtx, pstr_q);
                SG_ERR_CHECK_CURRENT;
                b_prepared = SG_TRUE;
            }
            len = psql_pkg->column_bytes(pk.pStmt, 0);
            SG_ERR_CHECK(check_rid(pCtx, len));
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st));
            SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &st, 1, psql_pkg->column_blob(pk.pStmt, 0), len));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, psql_pkg->column_int64(pk.pStmt, 1)));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
            // The new version's number is the rowid SQLite has just given it in "z$rv$". It must
            // be read before the next INSERT on this connection, which would replace it.
            z_rv = psql->last_insert_rowid(psdb);
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st2));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st2, 1, z_rv));
            {
                // The offsets of stmt_to_stmt count from 0, while the bind calls count from 1.
                // Target offset 1 is therefore the second parameter, just after z_rv, and source
                // offset 3 is the first user column.
                int rc = psql->stmt_to_stmt(pk.pStmt, 3, st2.pStmt, 1, k);
                if (rc != SQLITE_OK)
                {
                    sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
                    SG_ERR_CHECK_CURRENT;
                }
            }
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st2));
            // (rid, txid_rec_add, txid_rec_del) are the walk's first three
            // columns; the change's own generation is the version's.
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st3));
            {
                int rc = psql->stmt_to_stmt(pk.pStmt, 0, st3.pStmt, 0, 3);
                // Source column 1, z_gen_add, is copied once more into the fourth parameter, txid:
                // a change belongs to the generation that added its new version.
                if (rc == SQLITE_OK)
                    rc = psql->stmt_to_stmt(pk.pStmt, 1, st3.pStmt, 3, 1);
                if (rc != SQLITE_OK)
                {
                    sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
                    SG_ERR_CHECK_CURRENT;
                }
            }
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st3));
        }
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st2));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st3));

    // Change records.
    dvk_sync_details__log(pCtx, pDetails, "Copying deltas.");
    // Turns row ids and generations into version numbers. u is the version just stored; v is any
    // version of the same row from another generation, so the one it replaces. If row r has
    // version 3 from generation 4, and the package brings it at generation 7 as version 9, the
    // record is (add 9, delete 3, txid 7). For a row not seen before, v finds nothing, rv_del is
    // NULL, and the record is a plain insert.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "INSERT INTO main.\"z$rd$%s\" (rv_add,rv_del,txid) SELECT u.z_rv,v.z_rv,d.txid FROM %s d"
                               " LEFT OUTER JOIN main.\"z$rv$%s\" u ON (d.rid=u.rid AND d.txid_rec_add=u.txid)"
                               " LEFT OUTER JOIN main.\"z$rv$%s\" v ON (d.rid=v.rid AND d.txid_rec_add <> v.txid)",
                               X, E, X, X));

    // Until here the new versions only stand in "z$old$". This makes them live, together with any
    // local generations in the range that were undone above.
    if (b_change)
    {
        dvk_sync_details__log(pCtx, pDetails, "Applying deltas.");
        SG_ERR_CHECK(dvk_sqlite_apply_record_delta(pCtx, pDetails, psql, psdb, psk, psz_tbl_id, lo, hi, DVK_DELTA_CARRY_OUT));
    }

    // Columns that come in full.
    SG_ERR_CHECK(dvk__copy_column_dumps(pCtx, pDetails, psql, psdb, psql_pkg, psdb_pkg, psk, psz_tbl_id, psz_name, N, X,
                                        pvh_copied, "z_rid", "p$u$"));

    // The table has been emptied and filled again, so its request for a discard is taken back.
    // This comes last, so that a failed import leaves the request standing.
    if (b_discard)
        SG_ERR_CHECK(_set_tblid_discard(pCtx, psk, pDetails, psz_tbl_id, SG_FALSE));
    dvk_sync_details__log(pCtx, pDetails, "Done importing changes to table \"%s\".", psz_name);

// Reached on success, for a legacy package and on errors alike. The statements are finalized with
// errors ignored, so that the cleanup does not put its own error in place of the first one.
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &pk));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st2));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st3));
    SG_VHASH_NULLFREE(pCtx, pvh_pkg_cols);
    SG_VHASH_NULLFREE(pCtx, pvh_copied);
    SG_STRING_NULLFREE(pCtx, pstr_cols);
    SG_STRING_NULLFREE(pCtx, pstr_pk_q);
    SG_STRING_NULLFREE(pCtx, pstr_nulls);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, N);
    SG_NULLFREE(pCtx, K1);
}

// Brings in the schema first and then the rows of each table the package contains. The order
// matters, because the import checks package columns against the client's schema, and a package
// may carry rows for a column that its own schema adds.
void my__update_records(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                        sqlite3* psdb, const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg,
                        SG_vhash* pvh_header, SG_int32 format)
{
    sg_dbi_stmt exists = {psql_pkg, psdb_pkg, NULL};
    SG_string* pstr_schema = NULL;
    dvk_schema* psk_old = NULL;
    dvk_schema* psk = NULL;
    SG_varray* pva_order = NULL;
    SG_vhash* pvh_rebuild = NULL;
    SG_vhash* pvh_indexes = NULL;
    SG_uint32 count = 0;

    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql_pkg, psdb_pkg, &exists,
                                 "SELECT tbl_name FROM sqlite_master WHERE type='table' and tbl_name=? LIMIT 1"));
    if (format == DVK_PKG_VERSION_LEGACY)
        SG_ERR_CHECK(dvk_legacy__pkg_schema_text(pCtx, psql_pkg, psdb_pkg, &pstr_schema));
    else if (pvh_header)
    {
        // A header without a "schema" entry means that the schema has not changed. pstr_schema
        // then stays null, and the schema update, the rebuilds and the trigger update are all left
        // out.
        SG_vhash* pvh_schema = NULL;
        SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_header, "schema", &pvh_schema));
        if (pvh_schema)
        {
            SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_schema));
            SG_ERR_CHECK(SG_vhash__to_json(pCtx, pvh_schema, pstr_schema));
        }
    }
    if (pstr_schema)
    {
        dvk_sync_details__log(pCtx, pDetails, "Importing new schema.");
        // The schema from before the update is kept until the end, since restoring the indexes
        // needs both the old and the new one.
        SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk_old));
        SG_ERR_CHECK(my__update_schema(pCtx, pDetails, psql, psdb, psk_old, SG_string__sz(pstr_schema), SG_FALSE,
                                       &pvh_rebuild, &pvh_indexes));
    }
    // Read again after a possible update, so that the import works with the tables and columns as
    // they are now.
    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    if (psk)
    {
        SG_ERR_CHECK(dvk_schema__sort_by_references(pCtx, psk, &pva_order));
        SG_ERR_CHECK(SG_varray__count(pCtx, pva_order, &count));
        // Children first: a table that refers to another comes before it.
        for (SG_uint32 i = count; i-- > 0;)
        {
            const char* psz_id = NULL;
            const char* psz_name = NULL;
            SG_bool b_has = SG_FALSE;
            SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_order, i, &psz_id));
            // A package contains only tables with something to import; for others there is no
            // "p$u$" table and they are skipped. The one prepared statement serves each lookup.
            SG_ERR_CHECK(my__pkg_table_exists(pCtx, "p$u$", psz_id, &b_has, &exists));
            if (!b_has)
                continue;
            // Called without a check so that the name of the table can be added to the error
            // before it is passed on.
            my__copy_table_stuff_from_pkg(pCtx, pDetails, psql, psdb, psk, format, psql_pkg, psdb_pkg, psz_id);
            if (SG_context__has_err(pCtx))
            {
                SG_ERR_IGNORE(dvk_schema__get_tbl_name(pCtx, psk, psz_id, &psz_name));
                dvk_error__add_details(pCtx, psz_id, "importing the latest changes into", psz_name);
                SG_ERR_CHECK_CURRENT;
            }
        }
        // The second stage of a rebuild waits until the package's rows are in. The indexes follow
        // it, since they belong on the rebuilt tables.
        if (pvh_rebuild)
        {
            dvk_sync_details__log(pCtx, pDetails, "Performing stage 2 of table rebuilds.");
            SG_ERR_CHECK(rebuild_tables__stage2(pCtx, pDetails, psql, psdb, psk, pvh_rebuild));
            if (pvh_indexes)
                SG_ERR_CHECK(rebuild_tables__restore_indexes(pCtx, psql, psdb, psk_old, psk, pvh_indexes));
        }
    }
    if (pstr_schema)
        SG_ERR_CHECK(dvk_update_triggers(pCtx, pDetails, psql, psdb, psk));

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &exists));
    SG_STRING_NULLFREE(pCtx, pstr_schema);
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk_old));
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
    SG_VARRAY_NULLFREE(pCtx, pva_order);
    SG_VHASH_NULLFREE(pCtx, pvh_rebuild);
    SG_VHASH_NULLFREE(pCtx, pvh_indexes);
}

// Applies a downloaded package and then removes its file. The path is freed and cleared once the
// file is gone; if something fails earlier, both stay with the caller. The package is read inside
// a transaction that is rolled back at the end, but none is begun here on the client database, so
// undoing a half-applied package is up to the caller.
void apply_pkg_from_server(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                           sqlite3* psdb, char** ppsz_path)
{
    sg_dbi pkg = {dvk__get_sqlite_functions(), NULL};
    sg_dbi_stmt sel = {NULL, NULL, NULL};
    sg_dbi_stmt ins = {psql, psdb, NULL};
    SG_string* pstr_header = NULL;
    SG_string* pstr_fb = NULL;
    SG_vhash* pvh_header = NULL;
    SG_vhash* pvh_fb = NULL;
    const char* psz_first = NULL;
    SG_int32 pv = 0;
    SG_int64 g0 = 0;
    SG_bool b_row = SG_FALSE;

    // Both the pointer and the path it points to are required, but a missing path gives its own
    // message.
    SG_NULLARGCHECK(ppsz_path);
    if (!*ppsz_path)
        SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Client-side verification check failed: %s:%d (%s)", __FILE__, __LINE__,
                         "*ppsz_path_pkg != NULL");
    SG_ERR_CHECK(SG_context__callback(pCtx, DVK_PROGRESS_APPLY, 0, 0));
    dvk_sync_details__log(pCtx, pDetails, "Applying package from server.");
    SG_ERR_CHECK(sg_dbi__open(pCtx, *ppsz_path, NULL, 2, &pkg));
    SG_ERR_CHECK(sg_dbi__tune_for_package(pCtx, pkg.psql, pkg.psdb));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "BEGIN"));
    // The statement gets its handles only now, as the package connection did not exist when it was
    // declared.
    sel.psql = pkg.psql;
    sel.psdb = pkg.psdb;

    // Comes before any of the package's content, which is built on the state shared with the
    // server and not on local changes.
    SG_ERR_CHECK(my__prune_local_changes(pCtx, pDetails, psql, psdb));

    // The row with generation 0 is not a generation: its id column holds the package's header as
    // JSON. The query below therefore takes only generations above 0.
    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, pkg.psql, pkg.psdb, &pstr_header, "SELECT id FROM p$gen WHERE generation=0"));
    if (!pstr_header)
        SG_ERR_THROW2(SG_ERR_SQLITE(SQLITE_DONE), "invalid package: no header");
    SG_ERR_CHECK(SG_vhash__alloc__from_json__string(pCtx, &pvh_header, pstr_header));
    SG_ERR_CHECK(SG_vhash__check__int32(pCtx, pvh_header, "pv", &pv));
    if (pv != DVK_PKG_VERSION)
        SG_ERR_THROW_FMT(SG_ERR_UNSPECIFIED, "invalid package version: %d", pv);

    // The stamp of the server's first generation identifies the repository. It is stored here, and
    // handle_244_response compares later answers with it.
    SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_header, "first-rstamp", &psz_first));
    if (psz_first)
    {
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &ins, "INSERT OR REPLACE INTO t$v (k,v) VALUES (?, ?)"));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 1, tv_first_rstamp));
        SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &ins, 2, psz_first));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &ins));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));
    }

    // The server's generations carry the server's integer stamps; anything
    // else would become a baseline no server knows.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &sel,
                                 "SELECT generation, id FROM p$gen WHERE generation > 0"));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &ins, "INSERT INTO t$gen (txid, rstamp) VALUES (?, ?)"));
    for (;;)
    {
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &sel, &b_row));
        if (!b_row)
            break;
        // The type is asked for before the value is read, because SQLite does not define the
        // result of column_type once a conversion has taken place.
        if (pkg.psql->column_type(sel.pStmt, 1) != SQLITE_INTEGER)
            SG_ERR_THROW_FMT(SG_ERR_INVALIDARG, "invalid package: generation %lld has no server stamp",
                             (long long)pkg.psql->column_int64(sel.pStmt, 0));
        SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &ins));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 1, pkg.psql->column_int64(sel.pStmt, 0)));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 2, pkg.psql->column_int64(sel.pStmt, 1)));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &ins));
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &sel));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));

    SG_ERR_CHECK(SG_vhash__check__int64(pCtx, pvh_header, "g0", &g0));
    // Generations before g0 are forgotten, except the newest one on record, so that the client
    // always keeps a baseline. With g0 = 5, the generations 2, 3 and 4 shrink to 4, while 3, 4, 5
    // and 6 shrink to 5 and 6. This must come before the rows, because the oldest remaining
    // generation decides which deletions are noted in t$del.
    if (g0 > 1)
    {
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &ins,
                                     "DELETE FROM t$gen WHERE txid > 0 AND txid < ? AND txid <> (SELECT MAX(txid) FROM t$gen)"));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 1, g0));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &ins));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));
    }

    SG_ERR_CHECK(my__update_records(pCtx, pDetails, psql, psdb, pkg.psql, pkg.psdb, pvh_header, pv));

    // The filter base describes the content the client has now, so it is stored after the rows. A
    // package without one removes the stored value instead of leaving one that no longer fits.
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_header, "filter-base", &pvh_fb));
    if (pvh_fb)
    {
        SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_fb));
        SG_ERR_CHECK(SG_vhash__to_json(pCtx, pvh_fb, pstr_fb));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &ins, "INSERT OR REPLACE INTO main.t$v (k,v) VALUES (?,?)"));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 1, tv_filter_base));
        SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &ins, 2, SG_string__sz(pstr_fb)));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &ins));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));
    }
    else
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$v WHERE k=%d", (int)tv_filter_base));

    // Whatever the row application wrote into the package is undone.
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK"));
    // The connection is closed before the file is removed, since some platforms refuse to delete
    // an open file. Clearing psdb tells the cleanup below that there is nothing left to roll back
    // or close.
    pkg.psql->close(pkg.psdb);
    pkg.psdb = NULL;
    SG_ERR_CHECK(remove_file(pCtx, *ppsz_path));
    SG_NULLFREE(pCtx, *ppsz_path);

    // Runs last, because carrying out the package still needed the versions it replaced.
    SG_ERR_CHECK(dvk__purge_history(pCtx, psql, psdb));
    dvk_sync_details__log(pCtx, pDetails, "Done applying package.");

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &sel));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &ins));
    if (pkg.psdb)
    {
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK"));
        pkg.psql->close(pkg.psdb);
    }
    SG_STRING_NULLFREE(pCtx, pstr_header);
    SG_STRING_NULLFREE(pCtx, pstr_fb);
    SG_VHASH_NULLFREE(pCtx, pvh_header);
}

// Compares the generations in the package with the client's own and stores the last one they share
// as the restore point. Nothing is undone here; my__prune_local_changes does that when a package
// is applied. The file and the path are dealt with as in apply_pkg_from_server: removed and freed
// on success, left to the caller on failure.
void handle_244_response(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                         sqlite3* psdb, char** ppsz_path, SG_bool* pb_push_succeeded)
{
    sg_dbi pkg = {dvk__get_sqlite_functions(), NULL};
    sg_dbi_stmt sp = {NULL, NULL, NULL};
    sg_dbi_stmt sl = {psql, psdb, NULL};
    SG_string* pstr_header = NULL;
    SG_string* pstr_stored = NULL;
    SG_vhash* pvh_header = NULL;
    const char* psz_first = NULL;
    SG_int32 b_history = 0;

    SG_NULLARGCHECK(ppsz_path);
    SG_NULLARGCHECK(*ppsz_path);
    SG_ERR_CHECK(SG_context__callback(pCtx, DVK_PROGRESS_244, 0, 0));
    dvk_sync_details__log(pCtx, pDetails, "Handling 244 response.");
    SG_ERR_CHECK(sg_dbi__open(pCtx, *ppsz_path, NULL, 1, &pkg));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "BEGIN TRANSACTION"));
    sp.psql = pkg.psql;
    sp.psdb = pkg.psdb;

    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, pkg.psql, pkg.psdb, &pstr_header, "SELECT id FROM p$gen WHERE generation=0"));
    if (!pstr_header)
        SG_ERR_THROW2(SG_ERR_SQLITE(SQLITE_DONE), "invalid package: no header");
    SG_ERR_CHECK(SG_vhash__alloc__from_json__string(pCtx, &pvh_header, pstr_header));

    SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_header, "first-rstamp", &psz_first));
    if (psz_first)
    {
        // A client that gets this answer must already hold a first stamp. A different one,
        // compared without regard to case, means that it was made from another repository, and
        // then the generation numbers have nothing to do with each other.
        SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr_stored, "SELECT v FROM t$v WHERE k = %d",
                                           (int)tv_first_rstamp));
        if (!pstr_stored)
            SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Client-side verification check failed: %s:%d (%s)", __FILE__, __LINE__,
                             "pstr != NULL");
        if (SG_stricmp(SG_string__sz(pstr_stored), psz_first) != 0)
            SG_ERR_THROW(SG_ERR_NOT_A_CLONE);
    }

    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, pkg.psql, pkg.psdb, &b_history,
                                     "SELECT EXISTS (SELECT 1 FROM p$gen WHERE generation >= 1)"));
    if (b_history)
    {
        SG_int64 p_min = 0, p_max = 0, l_min = 0, l_max = 0, g = 0, restore = 0;
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, pkg.psql, pkg.psdb, &p_min, "SELECT MIN(generation) FROM p$gen WHERE generation>=1"));
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, pkg.psql, pkg.psdb, &p_max, "SELECT MAX(generation) FROM p$gen"));
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &l_min, "SELECT MIN(txid) FROM t$gen WHERE txid>=1"));
        SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &l_max, "SELECT MAX(txid) FROM t$gen"));
        // A client without any server generation shares no history at all.
        if (l_min < 1 || l_min > p_max || p_min > l_max)
            SG_ERR_THROW(SG_ERR_SERVER_ROLLED_BACK);
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &sp, "SELECT id FROM p$gen WHERE generation=?"));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sl, "SELECT rstamp FROM t$gen WHERE txid=?"));
        // Starts at the first generation both sides can have and goes up while the stamps agree.
        // There is no upper bound in the loop, as a generation missing on either side ends it.
        // With the package holding 3 to 9 and the client 5 to 8, it starts at 5; if 5 and 6 agree
        // and 7 differs, the restore point is 6. If all agree, it stops at 9, missing on the
        // client, with 8.
        for (g = p_min > l_min ? p_min : l_min;; g++)
        {
            SG_bool b_p = SG_FALSE;
            SG_bool b_l = SG_FALSE;
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &sp));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sp, 1, g));
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &sp, &b_p));
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &sl));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sl, 1, g));
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &sl, &b_l));
            // While restore is 0 nothing has matched yet, so a missing generation means that the
            // histories have no common start. Later on, it only marks the end of the shared part.
            if (!restore && (!b_p || !b_l))
                SG_ERR_THROW2(SG_ERR_SQLITE(SQLITE_DONE), "no generation where both histories begin");
            if (!b_p || !b_l || pkg.psql->column_int64(sp.pStmt, 0) != psql->column_int64(sl.pStmt, 0))
            {
                // Both sides have the first common generation but with different stamps, so not
                // even the oldest part of the history is shared and there is nothing to go back
                // to.
                if (!restore)
                    SG_ERR_THROW(SG_ERR_SERVER_ROLLED_BACK);
                break;
            }
            restore = g;
        }
        SG_ERR_CHECK(_set_restore_point(pCtx, psql, psdb, restore));
    }

    // The caller passes null when no push was made with the request, or when its result does not
    // matter; the header is then not asked for it.
    if (pb_push_succeeded)
    {
        SG_ERR_CHECK(SG_vhash__get__bool(pCtx, pvh_header, "push-succeeded", pb_push_succeeded));
        dvk_sync_details__log(pCtx, pDetails, "push-succeeded: %s", *pb_push_succeeded ? "true" : "false");
    }

    // SQLite will not close a connection that still has unfinalized statements, so this one goes
    // before the close. The statement on the client database can wait for the cleanup.
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &sp));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK TRANSACTION"));
    pkg.psql->close(pkg.psdb);
    pkg.psdb = NULL;
    SG_ERR_CHECK(remove_file(pCtx, *ppsz_path));
    SG_NULLFREE(pCtx, *ppsz_path);
    dvk_sync_details__log(pCtx, pDetails, "Done handling 244 response.");

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &sp));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &sl));
    // Still set only if the work stopped before the close above; after a normal run psdb is NULL
    // and the block is skipped.
    if (pkg.psdb)
    {
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK TRANSACTION"));
        pkg.psql->close(pkg.psdb);
    }
    SG_STRING_NULLFREE(pCtx, pstr_header);
    SG_STRING_NULLFREE(pCtx, pstr_stored);
    SG_VHASH_NULLFREE(pCtx, pvh_header);
}

// The sync of a legacy database: its pull and push requests, the settling of
// a pending push, the application of the server's legacy packages, the 244
// reply with its search for missing server transactions, and the whole sync
// run, which ends in the current format once the server sends an upgrade
// package.
#include "client/dvk_legacy.h"

#include <string.h>

#include "client/dvk_apply.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_http.h"
#include "client/dvk_pkg.h"
#include "client/dvk_requests.h"
#include "client/dvk_result_codes.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg.h"
#include "sg/sg_varray.h"
#include "sg/sg_vcdiff.h"
#include "sg/sg_vhash.h"

namespace {

// The largest 64-bit value. seek_in_table uses it as a throwaway txid for the deletions it makes
// up, which keeps them apart from recorded history, and its negative is the lower end of the range
// that _clear_pending_push shifts.
const SG_int64 k_txid_max = 9223372036854775807LL;

void remove_file(SG_context* pCtx, char** ppsz)
{
    if (*ppsz)
    {
        SG_bool b = SG_FALSE;
        SG_ERR_IGNORE(SG_fsobj__exists(pCtx, *ppsz, &b, NULL, NULL));
        if (b)
            SG_ERR_IGNORE(SG_fsobj__remove(pCtx, *ppsz));
    }
    SG_ERR_IGNORE(_sg_free(pCtx, *ppsz));
    *ppsz = NULL;
}

// Tests for the key alone, whatever its value. A pending push is recorded as a stamp, so the
// presence of its key is what counts.
void tv_exists(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int k, SG_bool* pb)
{
    SG_int32 b = 0;
    SG_ERR_CHECK_RETURN(sg_dbi__execf__bool(pCtx, psql, psdb, &b, "SELECT EXISTS (SELECT 1 FROM main.t$v WHERE k=%d)", k));
    *pb = b ? SG_TRUE : SG_FALSE;
}

// A missing row and a stored 0 both give false.
void tv_is_one(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int k, SG_bool* pb)
{
    SG_int32 b = 0;
    SG_ERR_CHECK_RETURN(sg_dbi__execf__bool(pCtx, psql, psdb, &b, "SELECT EXISTS(SELECT 1 FROM main.t$v WHERE k=%d AND v=1)", k));
    *pb = b ? SG_TRUE : SG_FALSE;
}

// changes() counts the rows of the latest insert, update or delete, so this must directly follow
// the statement it checks. It turns a row that is missing or in an unexpected state, which SQL
// would pass over silently, into an error.
void verify_one_change(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    int n = psql->changes(psdb);
    if (n != 1)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_ASSERT, "Verification failure: changes=%d", n);
}

// Orders rids as SQLite orders blobs in ORDER BY: bytewise, and after a common prefix the shorter
// one first. The merge in seek_in_table needs the two orders to agree, or it would miss matching
// rows. For 01 against 01 02, one byte is compared and found equal, and 1 - 2 gives -1.
int compare_rid(const void* a, int la, const void* b, int lb)
{
    int n = la < lb ? la : lb;
    int c = memcmp(a, b, (size_t)n);
    if (c)
        return c;
    return la - lb;
}

// One table of the missing-txid search. *pb_nontrivial: the table differs in
// more than local rows the server lacks; *pb_all: the list became complete.
void seek_in_table(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb,
                   dvk_schema* psk, sg_dbi* pPkg, const char* psz_id, SG_varray* pva, SG_uint32 N,
                   SG_bool* pb_nontrivial, SG_bool* pb_all)
{
    sg_dbi_stmt ins = {psql, psdb, NULL};
    sg_dbi_stmt S = {pPkg->psql, pPkg->psdb, NULL};
    sg_dbi_stmt L = {psql, psdb, NULL};
    SG_vhash* pvh = NULL;
    const char* psz_name = NULL;
    char* X = NULL;
    char* Nq = NULL;
    SG_bool b_s = SG_FALSE, b_l = SG_FALSE;
    SG_bool b_safe = SG_FALSE;
    SG_bool b_trivial = SG_TRUE;
    SG_bool b_in_table_savepoint = SG_FALSE;

    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_id, &psz_name));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &Nq));
    // The savepoint lets the deletions collected in z$rd be dropped as soon as the table proves to
    // differ in other ways.
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "SAVEPOINT outset_dravik_seek_missing_txids_in_table"));
    b_in_table_savepoint = SG_TRUE;
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &ins, "INSERT INTO \"z$rd$%s\" (txid, rv_del, rv_add) VALUES (?, ?, NULL)", X));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 1, k_txid_max));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &S, "SELECT rid, txid FROM \"p$rv$%s\" ORDER BY rid ASC", X));
    // Both cursors are sorted by rid and walked in step. z$rv can also hold replaced versions, so
    // the local side is limited to versions still in the user's table.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &L,
                                 "SELECT rid, txid, z_rv FROM \"z$rv$%s\" WHERE z_rv IN (SELECT z_rv FROM \"%s\") ORDER BY rid ASC", X, Nq));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &S, &b_s));
    if (b_s)
    {
        // The row that sorts first is a header, not a record: its txid column holds JSON. A
        // package table without rows leaves b_safe false.
        const char* psz_json = pPkg->psql->column_text(S.pStmt, 1);
        SG_ERR_CHECK(SG_vhash__alloc__from_json__sz(pCtx, &pvh, psz_json ? psz_json : "{}"));
        SG_ERR_CHECK(SG_vhash__check__bool(pCtx, pvh, "safe", &b_safe));
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &S, &b_s));
    }
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &L, &b_l));
    // A merge of two sorted lists. Equal rids advance both sides, otherwise the side with the
    // smaller rid advances. Once one list has ended, c is fixed so that the other runs out alone.
    while (b_s || b_l)
    {
        int c;
        if (b_s && b_l)
            c = compare_rid(pPkg->psql->column_blob(S.pStmt, 0), pPkg->psql->column_bytes(S.pStmt, 0),
                            psql->column_blob(L.pStmt, 0), psql->column_bytes(L.pStmt, 0));
        else
            c = b_s ? -1 : 1;
        if (c == 0)
        {
            // The same row under another txid means that this database holds a different version
            // of it, so the server's txid goes on the list of missing ones.
            if (pPkg->psql->column_int64(S.pStmt, 1) != psql->column_int64(L.pStmt, 1))
            {
                // The rollback is needed at the first such difference and removes the made-up
                // deletions. After it b_trivial is false and no more of them are collected.
                if (b_trivial)
                    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TO outset_dravik_seek_missing_txids_in_table"));
                b_trivial = SG_FALSE;
                *pb_nontrivial = SG_TRUE;
                SG_ERR_CHECK(_set_missing(pCtx, pPkg->psql->column_int64(S.pStmt, 1), pva, N, pb_all));
            }
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &S, &b_s));
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &L, &b_l));
            if (*pb_all)
                break;
        }
        else if (c < 0)
        {
            if (b_trivial)
                SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TO outset_dravik_seek_missing_txids_in_table"));
            b_trivial = SG_FALSE;
            *pb_nontrivial = SG_TRUE;
            // A row that exists on the server alone adds its txid to the list if the header
            // declared the table safe. Otherwise the table is noted as different but no txid is
            // listed, so the list may stay incomplete.
            if (b_safe)
                SG_ERR_CHECK(_set_missing(pCtx, pPkg->psql->column_int64(S.pStmt, 1), pva, N, pb_all));
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &S, &b_s));
            if (*pb_all)
                break;
        }
        else
        {
            // A row that exists here alone is taken as deleted on the server and noted as a
            // deletion of its z_rv. Once the table is no longer trivial such rows are passed over,
            // since the deletions collected before them are gone.
            if (b_trivial)
            {
                SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &ins));
                SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 1, k_txid_max));
                SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 2, psql->column_int64(L.pStmt, 2)));
                SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &ins));
            }
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &L, &b_l));
        }
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &S));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &L));
    // A trivial table has no differences or nothing but surplus local rows. The deletions
    // collected under k_txid_max are now carried out, after which the two sides agree.
    if (b_trivial)
    {
        SG_ERR_CHECK(dvk_sqlite_apply_record_delta(pCtx, pDetails, psql, psdb, psk, psz_id, k_txid_max, k_txid_max,
                                                   DVK_DELTA_CARRY_OUT));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "RELEASE SAVEPOINT outset_dravik_seek_missing_txids_in_table"));
    }
    // For a table that was not trivial the savepoint is still open here. It ends together with the
    // enclosing savepoint of seek_missing_txids, and the next table can reuse the name because
    // SQLite goes by the most recent one.
    b_in_table_savepoint = SG_FALSE;
fail:
    if (SG_context__has_err(pCtx) && b_in_table_savepoint && b_trivial)
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TO outset_dravik_seek_missing_txids_in_table"));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &ins));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &S));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &L));
    SG_VHASH_NULLFREE(pCtx, pvh);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, Nq);
}

// Finds out what this database lacks by comparing its rows with the server's. If the list of
// missing txids becomes complete, the trial deletions are undone and the next request names those
// txids. If not, the deletions are kept and the differing tables are named instead. Either way a
// new token is stored, from which the next request starts. Local changes are lost, which is why
// the caller checks for them first.
void seek_missing_txids(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb,
                        sg_dbi* pPkg, SG_uint32 N)
{
    sg_dbi_stmt st = {pPkg->psql, pPkg->psdb, NULL};
    sg_dbi_stmt exists = {pPkg->psql, pPkg->psdb, NULL};
    dvk_schema* psk = NULL;
    SG_varray* pva_order = NULL;
    SG_varray* pva_missing = NULL;
    SG_string* pstr_d = NULL;
    char* psz_R = NULL;
    char* psz_B = NULL;
    char* psz_token = NULL;
    SG_bool b_row = SG_FALSE;
    SG_bool b_all = SG_FALSE;
    SG_bool b_savepoint = SG_FALSE;
    SG_uint32 count = 0;
    SG_uint32 n_d = 0;

    // Local changes would show up as differences from the server, so they are undone before the
    // comparison. This happens ahead of the savepoint, and the rollbacks below do not bring them
    // back.
    SG_ERR_CHECK(my__prune_local_changes(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &st, "SELECT rstamp, rebaseid FROM p$tx WHERE txid=0"));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
    if (!b_row)
        SG_ERR_THROW2(SG_ERR_SQLITE(SQLITE_DONE), "the 244 reply has no header row");
    // Copied, because column text is no longer valid once the statement is finalized.
    SG_ERR_CHECK(SG_strdup(pCtx, pPkg->psql->column_text(st.pStmt, 0), &psz_R));
    if (pPkg->psql->column_type(st.pStmt, 1) == SQLITE_TEXT)
        SG_ERR_CHECK(SG_strdup(pCtx, pPkg->psql->column_text(st.pStmt, 1), &psz_B));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));

    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "SAVEPOINT outset_dravik_seek_missing_txids"));
    b_savepoint = SG_TRUE;
    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva_missing));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_d));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &exists,
                                 "SELECT tbl_name FROM sqlite_master WHERE type='table' and tbl_name=? LIMIT 1"));
    if (psk)
    {
        SG_ERR_CHECK(dvk_schema__sort_by_references(pCtx, psk, &pva_order));
        SG_ERR_CHECK(SG_varray__count(pCtx, pva_order, &count));
    }
    // Counts down over the reference order: with 3 tables it visits 2, 1 and 0, and without a
    // schema count is 0 and the body is skipped. The loop also ends as soon as the list of txids
    // is complete.
    for (SG_uint32 i = count; i-- > 0 && !b_all;)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        SG_bool b_has = SG_FALSE;
        SG_bool b_nontrivial = SG_FALSE;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_order, i, &psz_id));
        SG_ERR_CHECK(my__pkg_table_exists(pCtx, "p$rv$", psz_id, &b_has, &exists));
        // Without a package table there is nothing to compare. This differs from a package table
        // without rows, against which the local rows would count as surplus and be deleted.
        if (!b_has)
            continue;
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_id, &psz_name));
        dvk_sync_details__log(pCtx, pDetails, "Examining txids of rows in table %s.", psz_name);
        SG_ERR_CHECK(seek_in_table(pCtx, pDetails, psql, psdb, psk, pPkg, psz_id, pva_missing, N, &b_nontrivial, &b_all));
        // These ids are for the F token, which is used when the txid list stays incomplete.
        if (b_nontrivial && !b_all)
        {
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_d, n_d ? "," : ""));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_d, psz_id));
            n_d++;
        }
    }
    if (b_all)
    {
        dvk_sync_details__log(pCtx, pDetails, "Found all missing txids.");
        // With the txids known, the next request can ask for those transactions, so the trial
        // deletions are undone. ROLLBACK TO leaves the savepoint itself open, hence the RELEASE
        // after it.
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TO outset_dravik_seek_missing_txids"));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "RELEASE SAVEPOINT outset_dravik_seek_missing_txids"));
        b_savepoint = SG_FALSE;
        SG_ERR_CHECK(_convert_from_missing_txid_array_to_missing_tx_recovery_token(pCtx, &pva_missing, &psz_token));
        SG_ERR_CHECK(_set_last_sync_tx_token(pCtx, psql, psdb, NULL, psz_token));
    }
    else
    {
        if (n_d)
            dvk_sync_details__log(pCtx, pDetails, "Not all missing txids found, and some tables contain nontrivial differences.");
        else
            dvk_sync_details__log(pCtx, pDetails, "All differences (if any) were trivial (i.e. deletes).");
        SG_ERR_CHECK(dvk__purge_history(pCtx, psql, psdb));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "RELEASE SAVEPOINT outset_dravik_seek_missing_txids"));
        b_savepoint = SG_FALSE;
        if (n_d)
        {
            // The token is F followed by the ids of the differing tables, for example Fa,b for
            // tables a and b. The server's stamp psz_R is stored with it, unlike in the case
            // above, where the database has not been moved towards that state.
            SG_ERR_CHECK(SG_alloc_sprintf(pCtx, &psz_token, "F%s", SG_string__sz(pstr_d)));
            SG_ERR_CHECK(_set_last_sync_tx_token(pCtx, psql, psdb, psz_R, psz_token));
        }
        else
            SG_ERR_CHECK(_set_last_sync_tx_token(pCtx, psql, psdb, psz_R, NULL));
        SG_ERR_CHECK(_set_filter_base_token(pCtx, psql, psdb, psz_B));
    }
fail:
    if (SG_context__has_err(pCtx) && b_savepoint)
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TO outset_dravik_seek_missing_txids"));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &exists));
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
    SG_VARRAY_NULLFREE(pCtx, pva_order);
    SG_VARRAY_NULLFREE(pCtx, pva_missing);
    SG_STRING_NULLFREE(pCtx, pstr_d);
    SG_NULLFREE(pCtx, psz_R);
    SG_NULLFREE(pCtx, psz_B);
    SG_NULLFREE(pCtx, psz_token);
}

// The server's txid list against t$txid. A txid only the server has is
// missing here; a txid only this database has means the server lost it.
void compare_txid_lists(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, sg_dbi* pPkg)
{
    sg_dbi_stmt P = {pPkg->psql, pPkg->psdb, NULL};
    sg_dbi_stmt T = {psql, psdb, NULL};
    SG_varray* pva = NULL;
    char* psz_token = NULL;
    SG_bool b_p = SG_FALSE, b_t = SG_FALSE, b_dummy = SG_FALSE;

    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
    // The txid column of p$tx also holds JSON text, in the HTTP 244 row, and 0 in the header row.
    // The filter leaves the server's own txids.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &P,
                                 "SELECT txid FROM p$tx WHERE typeof(txid)='integer' AND txid>0 ORDER BY txid ASC"));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &T, "SELECT txid FROM t$txid ORDER BY txid ASC"));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &P, &b_p));
    SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &T, &b_t));
    while (b_p || b_t)
    {
        // The 0 for a finished list is a filler; the conditions below test b_p and b_t before they
        // rely on it.
        SG_int64 p = b_p ? pPkg->psql->column_int64(P.pStmt, 0) : 0;
        SG_int64 t = b_t ? psql->column_int64(T.pStmt, 0) : 0;
        if (b_p && b_t && p == t)
        {
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &P, &b_p));
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &T, &b_t));
        }
        else if (b_p && (!b_t || p < t))
        {
            // With 3, 5, 8 on the server and 3, 8 here, 5 is noted as missing. With 3, 5 on the
            // server and 3, 5, 8 here, the server's list has ended while 8 remains, which leads to
            // the error below. b_dummy is not looked at, so the walk goes on to the end of both
            // lists.
            SG_ERR_CHECK(_set_missing(pCtx, p, pva, 0, &b_dummy));
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &P, &b_p));
        }
        else
            SG_ERR_THROW2(SG_ERR_SERVER_ROLLED_BACK, "Server dbfile has been rolled back to a version earlier than this client's last sync");
    }
    SG_ERR_CHECK(_convert_from_missing_txid_array_to_missing_tx_recovery_token(pCtx, &pva, &psz_token));
    SG_ERR_CHECK(_set_last_sync_tx_token(pCtx, psql, psdb, NULL, psz_token));
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &P));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &T));
    SG_VARRAY_NULLFREE(pCtx, pva);
    SG_NULLFREE(pCtx, psz_token);
}

// Puts an error into the context for a reply status that is not a success, so an error is set
// whenever it returns. *pb_rejection separates a refusal of the push from other failures and lets
// the push request turn that refusal into a flag. A status without a case gives DVK_ERR_HTTP(600).
void raise_legacy_push_error(SG_context* pCtx, SG_int32 status, SG_int32 code, const char* psz_details,
                             SG_bool* pb_rejection)
{
    const char* d = psz_details ? psz_details : "";
    SG_error err = DVK_ERR_HTTP(600);
    *pb_rejection = SG_FALSE;
    switch (status)
    {
    case 400:
        if (code == 13000)
        {
            SG_context__err__generic(pCtx, SG_ERR_SGLIB(63), __FILE__, __LINE__);
            return;
        }
        err = DVK_ERR_HTTP(400);
        break;
    case 401:
    case 404:
        SG_context__err__generic(pCtx, DVK_ERR_HTTP(status), __FILE__, __LINE__);
        return;
    case 403:
        *pb_rejection = SG_TRUE;
        SG_context__err__generic(pCtx, DVK_ERR_HTTP(403), __FILE__, __LINE__);
        return;
    case 406:
        *pb_rejection = SG_TRUE;
        // For example, 406 with code 3016 becomes DVK_ERR_UNIQUE_CONSTRAINT and counts as a
        // rejection, while 406 with an unlisted code becomes DVK_ERR_HTTP(406) and takes the
        // rejection back.
        switch (code)
        {
        case 2760: err = DVK_ERR_CONSTRAINT; break;
        case 3016: err = DVK_ERR_UNIQUE_CONSTRAINT; break;
        case 3272: err = DVK_ERR_CHECK_CONSTRAINT; break;
        case 3528: err = DVK_ERR_FOREIGN_KEY_CONSTRAINT; break;
        case 3784: err = DVK_ERR_PACKAGE_REJECTED; break;
        case 5832: err = DVK_ERR_PURGED_DATA_REFERENCED; break;
        default:
            err = DVK_ERR_HTTP(406);
            *pb_rejection = SG_FALSE;
            break;
        }
        break;
    case 500:
        err = code == 5576 ? SG_ERR_SERVER_MISCONFIGURATION : code == 4808 ? SG_ERR_DEADLOCK_VICTIM : DVK_ERR_HTTP(500);
        break;
    default:
        break;
    }
    SG_context__err(pCtx, err, __FILE__, __LINE__, d);
}

// After these statuses a pending push is turned back into unpushed changes. Others, 500 among
// them, leave the stamp recorded, and the next sync asks the server what became of that push.
SG_bool undoes_pending(SG_int32 status)
{
    return status == 400 || status == 401 || status == 403 || status == 404 || status == 406;
}

// Holds what stays the same for the pushes of one sync. It borrows its pointers and frees nothing.
// dvk__sync_and_upgrade fills it by position, so the order of the fields matters; psz_tmp, fid and
// filter_id start empty and are set before the first push.
struct legacy_args
{
    dvk_sync_details* pDetails;
    const dvk_sqlite_functions* psql;
    sqlite3* psdb;
    const char* psz_tmp;
    SG_int64 fid;
    const char* psz_server;
    const char* psz_dbfile;
    const char* psz_scheme;
    const char* psz_user;
    const char* psz_password;
    SG_int64 filter_id;
};

// Exports txid -2 with the stamp, compresses it and pushes it. With b_tokens
// the from and filter-base tokens go along.
void export_and_push(SG_context* pCtx, const legacy_args* a, SG_int128* pStamp, SG_bool b_tokens, SG_bool b_pending,
                     SG_bool* pb_rejected, char** ppsz_reply, SG_bool* pb_244)
{
    char* psz_pkg = NULL;
    char* psz_z = NULL;
    char* psz_from = NULL;
    char* psz_fb = NULL;
    char hash[41] = "";

    SG_ERR_CHECK(dvk__export_legacy_package(pCtx, a->pDetails, a->psql, a->psdb, -2, a->psz_tmp, pStamp, &psz_pkg));
    // The hash is taken from the uncompressed file. That file is also passed on, because the reply
    // can be a delta against it, so it may be removed only after the request has returned.
    SG_ERR_CHECK(sg_e__sha1_file(pCtx, psz_pkg, hash));
    SG_ERR_CHECK(_new_temp_file_path(pCtx, a->psql, a->psdb, a->psz_tmp, &psz_z));
    SG_ERR_CHECK(SG_zlib__deflate__file(pCtx, psz_pkg, psz_z));
    // Without tokens psz_from stays NULL, and the push request then sends nrp=2 in place of a from
    // value.
    if (b_tokens)
    {
        SG_ERR_CHECK(_construct_from_string(pCtx, a->psql, a->psdb, &psz_from));
        SG_ERR_CHECK(_get_filter_base_token(pCtx, a->psql, a->psdb, &psz_fb));
    }
    SG_ERR_CHECK(dvk__perform_legacy_push_request(pCtx, a->pDetails, a->psql, a->psdb, a->psz_tmp, a->fid, a->psz_server,
                                                  a->psz_dbfile, a->psz_scheme, a->psz_user, a->psz_password,
                                                  a->filter_id, hash, psz_pkg, psz_z, psz_from, psz_fb, b_pending,
                                                  pb_rejected, ppsz_reply, pb_244));
fail:
    remove_file(pCtx, &psz_pkg);
    remove_file(pCtx, &psz_z);
    SG_NULLFREE(pCtx, psz_from);
    SG_NULLFREE(pCtx, psz_fb);
}

} // namespace

// Reads a 244 answer, stores new tokens or removes surplus rows so that the next request starts
// from a better known position, and deletes the reply. pb_push_succeeded is given when the caller
// asks about a push, and the reply must then state the outcome. On failure the file and its path
// stay with the caller.
void handle_legacy_244_response(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                sqlite3* psdb, char** ppsz_path, SG_bool* pb_push_succeeded)
{
    sg_dbi pkg = {dvk__get_sqlite_functions(), NULL};
    SG_string* pstr = NULL;
    SG_vhash* pvh = NULL;
    const char* psz_first = NULL;
    SG_int64 N = 0;
    SG_int32 b_txids = 0;
    SG_bool b_has = SG_FALSE;
    SG_bool b_succeeded = SG_FALSE;

    SG_ERR_CHECK(SG_context__callback(pCtx, SG_PROGRESS_START, 0, 0));
    dvk_sync_details__log(pCtx, pDetails, "Handling 244 response.");
    SG_NULLARGCHECK(ppsz_path);
    SG_NULLARGCHECK(*ppsz_path);
    SG_ERR_CHECK(sg_dbi__open(pCtx, *ppsz_path, NULL, 1, &pkg));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "BEGIN TRANSACTION"));
    // One row of p$tx is the answer itself: its scheme is HTTP 244 and its txid column holds the
    // JSON.
    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, pkg.psql, pkg.psdb, &pstr, "SELECT txid FROM p$tx WHERE scheme='HTTP 244' LIMIT 1"));
    if (!pstr)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "pJson is null");
    SG_ERR_CHECK(SG_vhash__alloc__from_json__sz(pCtx, &pvh, SG_string__sz(pstr)));

    SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh, "first-rstamp", &psz_first));
    if (psz_first)
    {
        SG_int128 mine, theirs;
        SG_bool b_have = SG_FALSE;
        SG_ERR_CHECK(dvk_legacy__key14(pCtx, psql, psdb, &b_have, &mine));
        SG_ERR_CHECK(SG_int128__parse_hex(pCtx, psz_first, &theirs));
        if (!memcmp(mine.v, theirs.v, 16))
            SG_ERR_THROW2(SG_ERR_SERVER_ROLLED_BACK, "Server dbfile has been rolled back to a version earlier than this client's last sync");
        SG_ERR_THROW2(SG_ERR_NOT_A_CLONE, "Local dbfile is not a clone of the server dbfile specified");
    }
    SG_ERR_CHECK(SG_vhash__check__int64(pCtx, pvh, "missing-tx-count", &N));
    SG_ERR_CHECK(SG_vhash__has(pCtx, pvh, "push-succeeded", &b_has));
    if (b_has)
        SG_ERR_CHECK(SG_vhash__get__bool(pCtx, pvh, "push-succeeded", &b_succeeded));
    else if (pb_push_succeeded)
        SG_ERR_THROW2(SG_ERR_VHASH_KEYNOTFOUND, "push-succeeded");
    if (N >= 1)
    {
        // The search undoes every local change. It runs only while the server
        // holds all of them: nothing unpushed, and no pending push unless the
        // server took it. With a pending push still open the closing pull,
        // after the push, searches instead.
        SG_bool b_unpushed = SG_FALSE, b_pending = SG_FALSE, b_search = SG_TRUE;
        SG_ERR_CHECK(tv_is_one(pCtx, psql, psdb, tv_unpushed, &b_unpushed));
        SG_ERR_CHECK(tv_exists(pCtx, psql, psdb, tv_legacy_pending_push, &b_pending));
        if (b_unpushed || (b_pending && !(pb_push_succeeded && b_succeeded)))
        {
            // A caller that does not ask about a push gets an error here, before
            // seek_missing_txids has pruned anything. A caller that does ask goes on without the
            // search and still learns the outcome of its push.
            if (!pb_push_succeeded)
                SG_ERR_THROW2(DVK_ERR_HTTP(600),
                              "The server is missing transactions this database has, and recovering them would drop "
                              "local changes the server does not hold yet. Nothing was changed.");
            b_search = SG_FALSE;
        }
        if (b_search)
            SG_ERR_CHECK(seek_missing_txids(pCtx, pDetails, psql, psdb, &pkg, (SG_uint32)N));
    }
    // The list of positive txids is a separate part of the reply, so this comparison can run with
    // or without the search above. When both run, the token stored here replaces the earlier one.
    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, pkg.psql, pkg.psdb, &b_txids,
                                     "SELECT EXISTS (SELECT 1 FROM p$tx WHERE typeof(txid)='integer' AND txid>0)"));
    if (b_txids)
        SG_ERR_CHECK(compare_txid_lists(pCtx, psql, psdb, &pkg));
    if (pb_push_succeeded)
    {
        *pb_push_succeeded = b_succeeded;
        dvk_sync_details__log(pCtx, pDetails, "push-succeeded: %s", b_succeeded ? "true" : "false");
    }
    SG_ERR_IGNORE(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK TRANSACTION"));
    pkg.psql->close(pkg.psdb);
    pkg.psdb = NULL;
    // This also sets the caller's path to NULL, so that its own cleanup and the next round of a
    // pull find nothing left over.
    remove_file(pCtx, ppsz_path);
    dvk_sync_details__log(pCtx, pDetails, "Done handling 244 response.");
fail:
    if (pkg.psdb)
    {
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK TRANSACTION"));
        pkg.psql->close(pkg.psdb);
    }
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// Brings the database to the state described by the server's package and deletes the package file.
// It runs in the caller's transaction on psdb and does not commit. Local changes are pruned on the
// way, so the caller must have settled or pushed them before.
void apply_legacy_pkg_from_server(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                  sqlite3* psdb, char** ppsz_path)
{
    sg_dbi pkg = {dvk__get_sqlite_functions(), NULL};
    char* psz_last = NULL;
    char* psz_fb = NULL;
    SG_int32 b_gen = 0;

    if (!ppsz_path || !*ppsz_path)
        SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Client-side verification check failed: %s:%d (%s)", __FILE__, __LINE__,
                         "*ppsz_path_pkg != NULL");
    SG_ERR_CHECK(SG_context__callback(pCtx, SG_PROGRESS_APPLYING, 0, 0));
    dvk_sync_details__log(pCtx, pDetails, "Applying txid-based package from server.");
    SG_ERR_CHECK(sg_dbi__open(pCtx, *ppsz_path, NULL, 1, &pkg));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "BEGIN"));
    // The package builds on the server's history, so the local changes have to be out of the way
    // before the import. What the server accepted from here has to come back with a package.
    SG_ERR_CHECK(my__prune_local_changes(pCtx, pDetails, psql, psdb));
    // The table p$gen marks an upgrade package. It decides how dvk__import_legacy_pkg works and
    // whether the last sync token is stored below.
    SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, pkg.psql, pkg.psdb, &b_gen,
                                     "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type='table' AND name='p$gen')"));
    if (b_gen)
        dvk_sync_details__log(pCtx, pDetails, "This package contains the information needed to upgrade the client database.");
    SG_ERR_CHECK(dvk__import_legacy_pkg(pCtx, pDetails, psql, psdb, pkg.psql, pkg.psdb, b_gen ? SG_TRUE : SG_FALSE, &psz_last,
                                        &psz_fb));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK"));
    {
        int rc = pkg.psql->close(pkg.psdb);
        // Cleared before the result is tested, otherwise the cleanup would close the same handle
        // again.
        pkg.psdb = NULL;
        if (rc != SQLITE_OK)
            SG_ERR_THROW_FMT(SG_ERR_SQLITE(rc), "%s: %s", psql->errstr(rc), "closing the package");
    }
    remove_file(pCtx, ppsz_path);
    // After an upgrade the database is kept in generations, so the txid-based position is not
    // stored.
    if (!b_gen)
        SG_ERR_CHECK(_set_last_sync_tx_token(pCtx, psql, psdb, psz_last, NULL));
    SG_ERR_CHECK(_set_filter_base_token(pCtx, psql, psdb, psz_fb));
    SG_ERR_CHECK(dvk__purge_history(pCtx, psql, psdb));
    dvk_sync_details__log(pCtx, pDetails, "Done applying package.");
fail:
    if (pkg.psdb)
    {
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK"));
        pkg.psql->close(pkg.psdb);
    }
    SG_NULLFREE(pCtx, psz_last);
    SG_NULLFREE(pCtx, psz_fb);
}

// Ends a pending push inside the caller's transaction. On success the history from -2 down moves
// one step, -2 to -3 and -3 to -4, which frees -2 for the next push and leaves later changes under
// -1 alone. On failure the pending changes become unpushed again.
void _clear_pending_push(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool b_succeeded)
{
    if (b_succeeded)
        SG_ERR_CHECK_RETURN(_shift_history(pCtx, psql, psdb, -1, -k_txid_max, -2));
    else
    {
        // The collapse comes first so that -1 is empty when -2 moves up. Pending and later changes
        // then end up together under -1.
        SG_ERR_CHECK_RETURN(_collapse_unpushed_tx_into_pending_tx(pCtx, psql, psdb));
        SG_ERR_CHECK_RETURN(_shift_history(pCtx, psql, psdb, 1, -2, -2));
        // The returned changes are unpushed again.
        SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb,
                                          "UPDATE main.t$v SET v=1 WHERE k=%d AND EXISTS (SELECT 1 FROM main.t$v WHERE k=%d)",
                                          (int)tv_unpushed, (int)tv_legacy_pending_push));
    }
    // The update in the failure branch tests for this row, so the row has to be deleted last.
    SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$v WHERE k=%d", (int)tv_legacy_pending_push));
}

// Turns a pending push back into unpushed changes when the server did not take it. It commits
// because an error usually follows, and the rollback that ends the sync would otherwise bring the
// pending stamp back. A new transaction is opened at once, since the calling code expects to be
// inside one.
void _undo_pending_push_and_commit(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb)
{
    SG_bool U = SG_FALSE;
    SG_ERR_CHECK_RETURN(tv_is_one(pCtx, psql, psdb, tv_unpushed, &U));
    if (U)
        SG_ERR_CHECK_RETURN(_collapse_unpushed_tx_into_pending_tx(pCtx, psql, psdb));
    SG_ERR_CHECK_RETURN(_shift_history(pCtx, psql, psdb, 1, -2, -2));
    SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM main.t$v WHERE k=%d", (int)tv_legacy_pending_push));
    SG_ERR_CHECK_RETURN(verify_one_change(pCtx, psql, psdb));
    // With U set the flag is 1 already. Otherwise it was cleared to 0 when the push was recorded
    // and goes back to 1; a count other than one means that flag and stamp did not match.
    if (!U)
    {
        SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb, "UPDATE main.t$v SET v=1 WHERE k=%d AND v=0", (int)tv_unpushed));
        SG_ERR_CHECK_RETURN(verify_one_change(pCtx, psql, psdb));
    }
    SG_ERR_CHECK_RETURN(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK_RETURN(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));
}

// Sends the compressed package and sorts the reply. On success *ppsz_path_reply_pkg is a file the
// caller has to delete, or NULL when the server sent no package, and *pb_244 says whether that
// file is a 244 answer. With b_pending set, a push the server refused is turned back into unpushed
// changes here; otherwise settling it is left to the caller.
void dvk__perform_legacy_push_request(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                      sqlite3* psdb, const char* psz_tmp_dir, SG_int64 fid, const char* psz_server,
                                      const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                                      const char* psz_password, SG_int64 filter_id, const char* psz_hash,
                                      const char* psz_path_pkg, const char* psz_path_pkg_compressed,
                                      const char* psz_from, const char* psz_filter_base, SG_bool b_pending,
                                      SG_bool* pb_rejected, char** ppsz_path_reply_pkg, SG_bool* pb_244)
{
    SG_string* pstrUrl = NULL;
    char* R = NULL;
    char* T1 = NULL;
    char* T2 = NULL;
    char* T3 = NULL;
    char* psz_details = NULL;
    SG_int64 t0 = 0, t1 = 0;
    SG_int32 status = 0, code = 0;
    SG_bool b_rejection = SG_FALSE;

    SG_NULLARGCHECK(pb_244);
    SG_NULLARGCHECK(ppsz_path_reply_pkg);
    *pb_244 = SG_FALSE;
    *ppsz_path_reply_pkg = NULL;
    SG_ERR_CHECK(sg_e__validate_dbfile_name(pCtx, psz_dbfile));
    // The hash goes into the URL as it is, so nothing but digits and lower-case a to f is let
    // through.
    for (const char* q = psz_hash; q && *q; q++)
        if (!((*q >= '0' && *q <= '9') || (*q >= 'a' && *q <= 'f')))
            SG_ERR_THROW2(SG_ERR_INVALIDARG, "The package hash is not hexadecimal.");
    if (psz_from)
        SG_ERR_CHECK(dvk_legacy__validate_token(pCtx, psz_from));
    SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &R));
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstrUrl, "%s/push?db=%s&h=%s", psz_server, psz_dbfile, psz_hash));
    SG_ERR_CHECK(append_platform_id(pCtx, pstrUrl));
    if (psz_from)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&from=%s", psz_from));
    else
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstrUrl, "&nrp=2"));
    if (filter_id)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&filter=%lld", (long long)filter_id));
    if (fid)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&fid=%lld", (long long)fid));
    SG_ERR_CHECK(append_auth_scheme_and_user(pCtx, pstrUrl, psz_scheme, psz_user));

    dvk_sync_details__log(pCtx, pDetails, b_pending ? "Sending push request. (Push is now \"pending\".)" : "Sending push request.");
    dvk_sync_details__log(pCtx, pDetails, "Url: %s", SG_string__sz(pstrUrl));
    dvk_sync_details__log(pCtx, pDetails, "Filter-base: %s", psz_filter_base ? psz_filter_base : "n/a");
    SG_ERR_CHECK(SG_time__get_milliseconds_since_1970_utc(pCtx, &t0));
    sg_e__http__push_pkg(pCtx, SG_string__sz(pstrUrl), psz_password, psz_filter_base, psz_path_pkg_compressed, R, &status,
                         &code);
    SG_ERR_IGNORE(SG_time__get_milliseconds_since_1970_utc(pCtx, &t1));
    if (SG_context__has_err(pCtx))
    {
        if (b_pending)
        {
            // Rounds to the nearest second: 1499 ms gives 1999 / 1000 = 1, and 1500 ms gives 2000
            // / 1000 = 2.
            int secs = (int)((t1 - t0 + 500) / 1000);
            // A network failure puts the changes back as unpushed. After another error the stamp
            // stays recorded, and the next sync asks the server about it. An error during the undo
            // is dropped, so that the network error is the one reported.
            if (SG_context__err_equals(pCtx, DVK_ERR_NETWORK_FAILED))
            {
                dvk_sync_details__log(pCtx, pDetails,
                                      "sg_e__http__push_pkg() failed with SG_ERR_NETWORK_CONNECTION_FAILED. %d seconds elapsed.", secs);
                SG_ERR_IGNORE(_undo_pending_push_and_commit(pCtx, pDetails, psql, psdb));
            }
            else
                dvk_sync_details__log(pCtx, pDetails, "An error occurred in sg_e__http__push_pkg(). %d seconds elapsed.", secs);
        }
        SG_ERR_CHECK_CURRENT;
    }
    dvk_sync_details__log(pCtx, pDetails, "Reply with status %d received for push request. %d seconds elapsed.", status,
                          (int)((t1 - t0 + 500) / 1000));
    if (status >= 400)
    {
        SG_bool b = SG_FALSE;
        SG_ERR_CHECK(SG_fsobj__exists(pCtx, R, &b, NULL, NULL));
        if (b)
        {
            SG_ERR_CHECK(read_error_details_from_file(pCtx, R, &psz_details));
            SG_ERR_CHECK(SG_fsobj__remove(pCtx, R));
        }
    }
    if (status == 200 && psz_from)
    {
        // With a from token the reply is a compressed delta. T2 receives the unpacked delta, and
        // T1 is rebuilt from it with the package just pushed as the source, which is why the
        // uncompressed package is needed here.
        SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &T1));
        SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &T2));
        SG_ERR_CHECK(SG_zlib__inflate__file(pCtx, R, T2));
        if (!psz_path_pkg)
        {
            SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &T3));
            SG_ERR_CHECK(SG_zlib__inflate__file(pCtx, psz_path_pkg_compressed, T3));
        }
        SG_ERR_CHECK(SG_vcdiff__undeltify__files(pCtx, psz_path_pkg ? psz_path_pkg : T3, T1, T2));
        remove_file(pCtx, &R);
        *ppsz_path_reply_pkg = T1;
        // The file now belongs to the caller; clearing T1 keeps the cleanup from deleting it. The
        // other branches that return a file do the same.
        T1 = NULL;
    }
    else if (status == 200)
    {
        *ppsz_path_reply_pkg = R;
        // Without a from token the file is passed on as it came, neither unpacked nor rebuilt.
        R = NULL;
    }
    else if (status == 204)
        remove_file(pCtx, &R);
    else if (status == 244 || status == 245 || status == 246)
    {
        SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &T1));
        SG_ERR_CHECK(SG_zlib__inflate__file(pCtx, R, T1));
        remove_file(pCtx, &R);
        *ppsz_path_reply_pkg = T1;
        T1 = NULL;
        *pb_244 = SG_TRUE;
    }
    else
    {
        // The undo has to run before the error is raised, because its checked calls would stop at
        // an error already in the context.
        if (b_pending && undoes_pending(status))
            SG_ERR_CHECK(_undo_pending_push_and_commit(pCtx, pDetails, psql, psdb));
        raise_legacy_push_error(pCtx, status, code, psz_details, &b_rejection);
        // A refusal becomes a flag for a caller that can handle it and settles the pending push
        // itself. With pb_rejected NULL it stays an error and ends the sync.
        if (b_rejection && pb_rejected)
        {
            SG_context__err_reset(pCtx);
            *pb_rejected = SG_TRUE;
        }
        SG_ERR_CHECK_CURRENT;
    }
fail:
    remove_file(pCtx, &R);
    remove_file(pCtx, &T1);
    remove_file(pCtx, &T2);
    remove_file(pCtx, &T3);
    SG_NULLFREE(pCtx, psz_details);
    SG_STRING_NULLFREE(pCtx, pstrUrl);
}

// Asks the server for its changes until the reply is no longer a 244 answer, then applies the
// package. With a pending stamp the request also asks what became of that push; if the server does
// not have it, *pb_pulled is set to false and no package has been applied.
void do_legacy_pull(SG_context* pCtx, dvk_sync_details* pDetails, const char* psz_tmp_dir,
                    const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 fid, const char* psz_server,
                    const char* psz_dbfile, const char* psz_scheme, const char* psz_user, const char* psz_password,
                    SG_int64 filter_id, SG_uint32 pkg_version, SG_int128 pending, SG_bool* pb_pulled)
{
    char pending_hex[SG_INT128_HEX_BUFLEN] = "";
    char* psz_from = NULL;
    char* psz_fb = NULL;
    char* psz_reply = NULL;
    SG_bool b_pending = !SG_int128__is_zero(pending);
    SG_uint32 rounds = 0;

    if (b_pending)
    {
        // Upper case, as every pending stamp this client sends.
        SG_int128__format_as_hex(pending, pending_hex);
        for (char* q = pending_hex; *q; q++)
            if (*q >= 'a' && *q <= 'f')
                *q = (char)(*q - 'a' + 'A');
    }
    dvk_sync_details__log(pCtx, pDetails, "Performing pull operation%s.", b_pending ? " (pending push)" : "");
    for (;;)
    {
        SG_bool b_244 = SG_FALSE;
        // Rebuilt in each round, because handling a 244 answer stores new tokens for the next
        // request.
        SG_ERR_CHECK(_construct_from_string(pCtx, psql, psdb, &psz_from));
        SG_ERR_CHECK(_get_filter_base_token(pCtx, psql, psdb, &psz_fb));
        SG_ERR_CHECK(sg_e__request_pull(pCtx, pDetails, psql, psdb, pkg_version, psz_tmp_dir, fid, psz_server, psz_dbfile,
                                        psz_scheme, psz_user, psz_password, filter_id, psz_from,
                                        b_pending ? pending_hex : NULL, psz_fb, &psz_reply, &b_244));
        SG_NULLFREE(pCtx, psz_from);
        SG_NULLFREE(pCtx, psz_fb);
        if (!b_244)
        {
            // A reply without a package (304) has nothing to apply.
            if (psz_reply)
                SG_ERR_CHECK(apply_legacy_pkg_from_server(pCtx, pDetails, psql, psdb, &psz_reply));
            if (pb_pulled)
                *pb_pulled = SG_TRUE;
            break;
        }
        // Keeps the loop finite if the server goes on answering 244. The count is raised before
        // the test, so the permitted number of answers is handled and the one after it fails.
        if (++rounds > DVK_LEGACY_MAX_244_ROUNDS)
            SG_ERR_THROW_FMT(DVK_ERR_HTTP(600),
                             "The server answered 244 (missing history) %u times in one pull; giving up. The next sync "
                             "starts again.",
                             (unsigned)DVK_LEGACY_MAX_244_ROUNDS);
        if (!b_pending)
            SG_ERR_CHECK(handle_legacy_244_response(pCtx, pDetails, psql, psdb, &psz_reply, NULL));
        else
        {
            SG_bool b_succeeded = SG_FALSE;
            SG_ERR_CHECK(handle_legacy_244_response(pCtx, pDetails, psql, psdb, &psz_reply, &b_succeeded));
            // The server does not have the push, so the caller has to send it again before pulling
            // makes sense. If the server does have it, the loop asks again with the new tokens.
            if (!b_succeeded)
            {
                if (pb_pulled)
                    *pb_pulled = SG_FALSE;
                break;
            }
        }
    }
fail:
    SG_NULLFREE(pCtx, psz_from);
    SG_NULLFREE(pCtx, psz_fb);
    remove_file(pCtx, &psz_reply);
}

// Runs a whole sync: settles an earlier push, pushes the unpushed changes, then pulls. The work is
// spread over several transactions. The stamp is committed before its push is sent, so after a
// crash or a lost reply the next sync finds it and can ask the server whether the push arrived. An
// error rolls back just the part since the last commit.
void dvk__sync_and_upgrade(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                           sqlite3* psdb, const char* psz_server, const char* psz_dbfile, const char* psz_scheme,
                           const char* psz_user, const char* psz_password, const char* psz_tmp_base)
{
    static const char* const k_pragmas[] = {"journal_mode", "page_size", "page_count",
                                            "freelist_count", "auto_vacuum", "cache_size"};
    legacy_args a = {pDetails, psql, psdb, NULL, 0, psz_server, psz_dbfile, psz_scheme, psz_user, psz_password, 0};
    char* psz_tmp = NULL;
    int fd_tmp_lock = -1;
    char* psz_reply = NULL;
    SG_int128 pending;
    SG_int128 zero;
    SG_bool b_created = SG_FALSE;
    SG_bool b_store_credentials = SG_FALSE;
    SG_bool b_unpushed = SG_FALSE;
    SG_bool b_244 = SG_FALSE;
    SG_bool b_succeeded = SG_FALSE;

    SG_int128__zero(&zero);
    dvk_sync_details__log(pCtx, pDetails, "Beginning sync.");
    SG_ERR_CHECK(SG_context__callback(pCtx, SG_PROGRESS_START, 0, 0));
    SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));
    dvk_sync_details__log(pCtx, pDetails, "sqlite functions: %s", dvk__describe_sqlite_functions());
    for (const char* p : k_pragmas)
        SG_ERR_IGNORE(log_sqlite_pragma(pCtx, pDetails, psql, psdb, p));

    SG_ERR_CHECK(ensure_housekeeping_tables_exist(pCtx, SG_TRUE, psql, psdb, &b_created));
    SG_ERR_CHECK(do_client_upgrades_for_legacy_db(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(do_integrity_check(pCtx, psql, psdb));
    SG_ERR_CHECK(dvk_get_fid(pCtx, psql, psdb, &a.fid));
    SG_ERR_CHECK(dvk_check_last_sync_credentials(pCtx, psql, psdb, psz_scheme, psz_user, &b_store_credentials));
    SG_ERR_CHECK(dvk_get_filter_id(pCtx, psql, psdb, &a.filter_id));
    SG_ERR_CHECK(sg_e__validate_dbfile_name(pCtx, psz_dbfile));
    SG_ERR_CHECK(dvk_make_private_tempdir(pCtx, psz_tmp_base, &psz_tmp, &fd_tmp_lock));
    a.psz_tmp = psz_tmp;

    dvk_sync_details__log(pCtx, pDetails, "Beginning push phase of sync.");
    SG_ERR_CHECK(sg_e__get_pending_push_rstamp(pCtx, psql, psdb, &pending));
    SG_ERR_CHECK(tv_is_one(pCtx, psql, psdb, tv_unpushed, &b_unpushed));
    // Two records give the state: the stamp of a push whose outcome is unknown, with its changes
    // under txid -2, and the flag for later changes, under -1. A sync may find neither, one of
    // them or both.
    if (!SG_int128__is_zero(pending) && !b_unpushed)
    {
        SG_bool b_pulled = SG_FALSE;
        dvk_sync_details__log(pCtx, pDetails, "Pending push outstanding.");
        // With nothing newer than the push, an ordinary pull can settle it, since there are no
        // unpushed changes that applying the package would undo.
        SG_ERR_CHECK(do_legacy_pull(pCtx, pDetails, psz_tmp, psql, psdb, a.fid, psz_server, psz_dbfile, psz_scheme, psz_user,
                                    psz_password, a.filter_id, DVK_PKG_VERSION_LEGACY, pending, &b_pulled));
        if (!b_pulled)
        {
            dvk_sync_details__log(pCtx, pDetails, "Pending push did not succeed. Trying again.");
            // The recorded stamp is used again. b_pending is false because this stamp was
            // committed by an earlier sync; an error leaves it in place, and the next sync asks
            // about it once more.
            SG_ERR_CHECK(export_and_push(pCtx, &a, &pending, SG_TRUE, SG_FALSE, NULL, &psz_reply, &b_244));
            if (b_244)
            {
                SG_ERR_CHECK(handle_legacy_244_response(pCtx, pDetails, psql, psdb, &psz_reply, &b_succeeded));
                if (!b_succeeded)
                    SG_ERR_THROW2(DVK_ERR_HTTP(600), "The server did not take the pending push a second time.");
                SG_ERR_CHECK(_clear_pending_push(pCtx, psql, psdb, SG_TRUE));
            }
            else if (psz_reply)
                SG_ERR_CHECK(apply_legacy_pkg_from_server(pCtx, pDetails, psql, psdb, &psz_reply));
            else // taken, with no reply package
                SG_ERR_CHECK(_clear_pending_push(pCtx, psql, psdb, SG_TRUE));
        }
    }
    else if (!SG_int128__is_zero(pending))
    {
        char hex[SG_INT128_HEX_BUFLEN];
        dvk_sync_details__log(pCtx, pDetails, "Pending push outstanding, plus additional unpushed changes.");
        SG_int128__format_as_hex(pending, hex);
        for (char* q = hex; *q; q++)
            if (*q >= 'a' && *q <= 'f')
                *q = (char)(*q - 'a' + 'A');
        // Applying a package would prune the unpushed changes too, so this request serves only to
        // learn the outcome of the push. It sends neither a from value nor a filter base, and its
        // reply is read as a 244 answer.
        SG_ERR_CHECK(sg_e__request_pull(pCtx, pDetails, psql, psdb, DVK_PKG_VERSION_LEGACY, psz_tmp, a.fid, psz_server,
                                        psz_dbfile, psz_scheme, psz_user, psz_password, a.filter_id, NULL, hex, NULL,
                                        &psz_reply, NULL));
        SG_ERR_CHECK(handle_legacy_244_response(pCtx, pDetails, psql, psdb, &psz_reply, &b_succeeded));
        if (b_succeeded)
            SG_ERR_CHECK(_clear_pending_push(pCtx, psql, psdb, SG_TRUE));
        else
        {
            SG_bool b_rejected = SG_FALSE;
            dvk_sync_details__log(pCtx, pDetails, "Pending push did not succeed. Trying again.");
            SG_ERR_CHECK(export_and_push(pCtx, &a, &pending, SG_FALSE, SG_FALSE, &b_rejected, &psz_reply, &b_244));
            // A refused push is merged with the later changes and goes back to -1, so the push
            // phase below sends them together under a new stamp.
            if (b_rejected)
                SG_ERR_CHECK(_clear_pending_push(pCtx, psql, psdb, SG_FALSE));
            else if (b_244)
            {
                SG_ERR_CHECK(handle_legacy_244_response(pCtx, pDetails, psql, psdb, &psz_reply, &b_succeeded));
                if (!b_succeeded)
                    SG_ERR_THROW2(DVK_ERR_HTTP(600), "The server did not take the pending push a second time.");
                SG_ERR_CHECK(_clear_pending_push(pCtx, psql, psdb, SG_TRUE));
            }
            else
            {
                // The server took the push. Its reply package is not applied:
                // that would undo the unpushed changes too; the closing pull
                // brings the server's state.
                remove_file(pCtx, &psz_reply);
                SG_ERR_CHECK(_clear_pending_push(pCtx, psql, psdb, SG_TRUE));
            }
        }
    }
    if (b_unpushed)
    {
        dvk_sync_details__log(pCtx, pDetails, "There are unpushed changes.");
        // Txid -2 is free at this point: either there was no pending push, or the branch above has
        // moved it away. The unpushed changes take its place, and changes made from now on collect
        // under -1.
        SG_ERR_CHECK(_shift_history(pCtx, psql, psdb, -1, -1, -1));
        for (;;)
        {
            SG_int128 stamp;
            sg_dbi_stmt st = {psql, psdb, NULL};
            char* psz_pkg = NULL;
            SG_bool b_again = SG_FALSE;
            SG_int128__zero(&stamp);
            // The stamp is what the export draws; the export is made again
            // when pushed, from the same committed txid -2.
            SG_ERR_CHECK(dvk__export_legacy_package(pCtx, pDetails, psql, psdb, -2, psz_tmp, &stamp, &psz_pkg));
            remove_file(pCtx, &psz_pkg);
            // These calls are chained on the error state because st is local to the loop body and
            // has to be finalized before an error leaves it.
            sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT OR REPLACE INTO main.t$v (k,v) VALUES(?,?)");
            if (!SG_context__has_err(pCtx))
                sg_dbi_stmt__bind_int64(pCtx, &st, 1, tv_legacy_pending_push);
            if (!SG_context__has_err(pCtx))
                sg_dbi_stmt__bind_blob(pCtx, &st, 2, stamp.v, 16);
            if (!SG_context__has_err(pCtx))
                sg_dbi_stmt__step_done(pCtx, &st);
            if (!SG_context__has_err(pCtx))
                verify_one_change(pCtx, psql, psdb);
            SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
            SG_ERR_CHECK_CURRENT;
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE main.t$v SET v=0 WHERE k=%d AND v=1", (int)tv_unpushed));
            SG_ERR_CHECK(verify_one_change(pCtx, psql, psdb));
            // Commits the stamp and the renumbered changes before the push is sent, so that a lost
            // reply leaves a record to ask the server about.
            SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
            SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));
            // Between commit and begin another connection may have made changes. They are joined
            // to -2 and the round is repeated, which replaces the stored stamp with one for the
            // larger package. Otherwise the push would leave them out, and applying its reply
            // would prune them.
            SG_ERR_CHECK(tv_is_one(pCtx, psql, psdb, tv_unpushed, &b_again));
            if (b_again)
            {
                SG_ERR_CHECK(_collapse_unpushed_tx_into_pending_tx(pCtx, psql, psdb));
                SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE main.t$v SET v=1 WHERE k=%d", (int)tv_unpushed));
                continue;
            }
            // b_pending is true here, so a network failure or a refusal puts the changes back as
            // unpushed before the sync ends with the error.
            SG_ERR_CHECK(export_and_push(pCtx, &a, &stamp, SG_TRUE, SG_TRUE, NULL, &psz_reply, &b_244));
            if (b_244)
            {
                SG_ERR_CHECK(handle_legacy_244_response(pCtx, pDetails, psql, psdb, &psz_reply, &b_succeeded));
                if (!b_succeeded)
                    SG_ERR_THROW2(DVK_ERR_HTTP(600), "The server did not take the push.");
                SG_ERR_CHECK(_clear_pending_push(pCtx, psql, psdb, SG_TRUE));
            }
            else if (psz_reply)
                SG_ERR_CHECK(apply_legacy_pkg_from_server(pCtx, pDetails, psql, psdb, &psz_reply));
            else
                SG_ERR_CHECK(_clear_pending_push(pCtx, psql, psdb, SG_TRUE));
            break;
        }
    }
    dvk_sync_details__log(pCtx, pDetails, "Done with push phase of sync.");

    // The closing pull runs even when nothing was pushed. It asks with DVK_PKG_VERSION, while the
    // earlier requests used the legacy version, and so gives the server the occasion to send an
    // upgrade package.
    SG_ERR_CHECK(do_legacy_pull(pCtx, pDetails, psz_tmp, psql, psdb, a.fid, psz_server, psz_dbfile, psz_scheme, psz_user,
                                psz_password, a.filter_id, DVK_PKG_VERSION, zero, NULL));

    // The scheme and user are stored only now, after the pull has succeeded, and in the same
    // transaction as its result.
    if (b_store_credentials)
        SG_ERR_CHECK(dvk_set_last_sync_credentials(pCtx, psql, psdb, psz_scheme, psz_user));
    if (pDetails)
        SG_ERR_CHECK(cleanup_sync_details(pCtx, psql, psdb, pDetails, b_created));
    SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
    dvk_sync_details__log(pCtx, pDetails, "Done with sync.");
    SG_ERR_IGNORE(log_sqlite_pragma(pCtx, pDetails, psql, psdb, "page_count"));
    SG_ERR_IGNORE(log_sqlite_pragma(pCtx, pDetails, psql, psdb, "freelist_count"));
fail:
    if (SG_context__has_err(pCtx))
    {
        // Work from earlier commits remains, such as a recorded stamp or a push already turned
        // back into unpushed changes.
        dvk_sync_details__log(pCtx, pDetails, "Aborting sync.");
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TRANSACTION"));
    }
    remove_file(pCtx, &psz_reply);
    SG_ERR_IGNORE(dvk_remove_private_tempdir(pCtx, psz_tmp, fd_tmp_lock));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_tmp));
}

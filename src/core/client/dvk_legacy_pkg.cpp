// Legacy packages: the export of one local txid into a package of version 5,
// the legacy quarantine, the import of the server's legacy packages (upgrade
// packages convert the database to generations), and the application of a
// legacy package's txid-numbered row versions and changes.
#include "client/dvk_legacy.h"

#include <string.h>

#include "client/dvk_apply.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_pkg.h"
#include "client/dvk_requests.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync.h"
#include "client/dvk_sync_details.h"
#include "client/dvk_tables.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg.h"
#include "sg/sg_nullhash.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

namespace {

// Deletes the file, frees its path and clears the caller's pointer, so a second call on the same
// variable finds nothing to do. Errors are dropped, which lets it run in cleanup code while an
// earlier error still waits to be reported.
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

// Copies every row of a prepared query into a prepared insert.
void copy_rows(SG_context* pCtx, sg_dbi_stmt* pFrom, sg_dbi_stmt* pTo)
{
    SG_ERR_CHECK_RETURN(loop_stmt_to_stmt(pCtx, pFrom, pTo));
    // The source is finalized so that the caller can prepare the same variable again for its next
    // query. pTo stays prepared, because export_table feeds one insert from several queries.
    SG_ERR_CHECK_RETURN(sg_dbi_stmt__finalize(pCtx, pFrom));
}

// Runs one UPDATE on the package with a as its first parameter and b as its second. INT64_MIN for
// b means that the statement has a single parameter, so that value cannot itself be passed as a
// txid. An error stays in the context for the caller to test, after the statement has been
// finalized.
void renumber(SG_context* pCtx, sg_dbi* pPkg, const char* psz_sql, SG_int64 a, SG_int64 b)
{
    sg_dbi_stmt st = {pPkg->psql, pPkg->psdb, NULL};
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &st, "%s", psz_sql));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, a));
    if (b != INT64_MIN)
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, b));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
}

// One table of the export (steps 3 to 8 of the package's writer).
void export_table(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb,
                  dvk_schema* psk, sg_dbi* pPkg, const char* psz_id, const char* psz_name, SG_int64 X)
{
    sg_dbi_stmt ins = {pPkg->psql, pPkg->psdb, NULL};
    sg_dbi_stmt sel = {psql, psdb, NULL};
    sg_dbi_stmt look = {psql, psdb, NULL};
    sg_dbi_stmt psel = {pPkg->psql, pPkg->psdb, NULL};
    SG_string* pstr_cols = NULL;
    SG_string* pstr_sql = NULL;
    char* Xq = NULL;
    char* N = NULL;
    char* C = NULL;
    char* RN = NULL;
    char* RC = NULL;
    char* RX = NULL;
    SG_uint32 n_cols = 0;
    SG_bool b_row = SG_FALSE;

    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &Xq));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, pPkg->psql, pPkg->psdb,
                               "CREATE TABLE \"p$rd$%s\" (rid BLOB NOT NULL, txid_rec_add INTEGER NULL, txid_rec_del INTEGER NULL, txid INTEGER NOT NULL)",
                               Xq));
    // The package tables are named by table id, while the columns added to this one carry column
    // names. They are added without a type, so SQLite gives them no affinity and a value keeps the
    // storage class it had in the local row.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, pPkg->psql, pPkg->psdb, "CREATE TABLE \"p$u$%s\" (z_rid BLOB NOT NULL, z_txid INTEGER NOT NULL)", Xq));
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_id, &n_cols));
    for (SG_uint32 i = 0; i < n_cols; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_col = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, psz_id, i, &psz_col_id));
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, psz_id, psz_col_id, &psz_col));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_col, &C));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, pPkg->psql, pPkg->psdb, "ALTER TABLE \"p$u$%s\" ADD COLUMN \"%s\"", Xq, C));
        SG_NULLFREE(pCtx, C);
    }

    dvk_sync_details__log(pCtx, pDetails, "Copying row versions.");
    // pstr_cols comes back as the column list that goes with this insert. It is pasted straight
    // after rv.txid in the selects below, so it has to bring its own leading comma and keep the
    // order of the insert's parameters.
    SG_ERR_CHECK(sg_e__pkg__prepare_stmt__insert_record(pCtx, pPkg->psql, pPkg->psdb, psk, psz_id, &pstr_cols, &ins,
                                                        &pstr_sql));
    // A version written under X may have been replaced since, in which case its values sit in
    // z$old. Those are copied first, then the versions still live in the user's table; z$rv
    // supplies rid and txid for both.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel,
                                 "SELECT rv.rid,rv.txid %s FROM main.\"z$old$%s\" u INNER JOIN main.\"z$rv$%s\" rv ON (u.z_rv=rv.z_rv) WHERE rv.txid=?",
                                 SG_string__sz(pstr_cols), Xq, Xq));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sel, 1, X));
    SG_ERR_CHECK(copy_rows(pCtx, &sel, &ins));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel,
                                 "SELECT rv.rid,rv.txid %s FROM main.\"%s\" u INNER JOIN main.\"z$rv$%s\" rv ON (u.z_rv=rv.z_rv) WHERE rv.txid=?",
                                 SG_string__sz(pstr_cols), N, Xq));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sel, 1, X));
    SG_ERR_CHECK(copy_rows(pCtx, &sel, &ins));

    dvk_sync_details__log(pCtx, pDetails, "Copying deltas.");
    {
        // rd is local to this block and out of reach of the cleanup at fail. The calls that follow
        // are therefore chained on SG_context__has_err instead of jumping away, so that rd is
        // finalized before the error is passed on.
        sg_dbi_stmt rd = {pPkg->psql, pPkg->psdb, NULL};
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &rd,
                                     "INSERT INTO \"p$rd$%s\" (rid,txid_rec_add,txid_rec_del,txid) VALUES (?,?,?,?)", Xq));
        // Turns local version numbers into txids. An insert has no rv_del and gives a NULL
        // txid_rec_del; a delete has no rv_add and gives a NULL txid_rec_add. The outer joins keep
        // such rows, and coalesce takes the rid from whichever side exists. Under X = -2, an
        // update of a version from txid 57 becomes (rid, -2, 57, -2).
        sg_dbi__prepare(pCtx, psql, psdb, &sel,
                        "SELECT coalesce(u.rid,v.rid), u.txid, v.txid, rd.txid FROM main.\"z$rd$%s\" AS rd LEFT OUTER JOIN main.\"z$rv$%s\" u ON (u.z_rv=rd.rv_add) LEFT OUTER JOIN main.\"z$rv$%s\" v ON (v.z_rv=rd.rv_del) WHERE rd.txid=?",
                        Xq, Xq, Xq);
        if (!SG_context__has_err(pCtx))
            sg_dbi_stmt__bind_int64(pCtx, &sel, 1, X);
        if (!SG_context__has_err(pCtx))
            copy_rows(pCtx, &sel, &rd);
        SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &rd));
        SG_ERR_CHECK_CURRENT;
    }

    dvk_sync_details__log(pCtx, pDetails, "Copying baseline row versions as needed.");
    // A baseline is the version that a change replaces. With X = -2, a replaced version of txid -3
    // is below X and has to travel in the package, while one of txid 57 is not and is named by its
    // txid alone. The NULL of an insert fails the comparison and is skipped.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &psel, "SELECT rid, txid_rec_del FROM \"p$rd$%s\" WHERE txid_rec_del<?", Xq));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &psel, 1, X));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &look,
                                 "SELECT rv.rid,rv.txid %s FROM main.\"z$old$%s\" u INNER JOIN main.\"z$rv$%s\" rv ON (u.z_rv=rv.z_rv) WHERE rv.rid == ? AND rv.txid == ?",
                                 SG_string__sz(pstr_cols), Xq, Xq));
    for (;;)
    {
        int rc;
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &psel, &b_row));
        if (!b_row)
            break;
        SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &look));
        SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &look, 1, pPkg->psql->column_blob(psel.pStmt, 0),
                                            pPkg->psql->column_bytes(psel.pStmt, 0)));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &look, 2, pPkg->psql->column_int64(psel.pStmt, 1)));
        // step is called directly to keep its result code for the message. Anything but a row,
        // SQLITE_DONE included, stops the export, since the package would name a baseline that it
        // does not contain.
        rc = psql->step(look.pStmt);
        if (rc != SQLITE_ROW)
            SG_ERR_THROW_FMT(SG_ERR_SQLITE(rc),
                             "the baseline version of a row the push changes is missing (txid %lld)",
                             (long long)pPkg->psql->column_int64(psel.pStmt, 1));
        SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &ins));
        rc = psql->stmt_to_stmt(look.pStmt, 0, ins.pStmt, 0, -1);
        if (rc != SQLITE_OK)
            SG_ERR_CHECK(sg_dbi__raise(pCtx, pPkg->psql, pPkg->psdb, rc, __FILE__, __LINE__));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &ins));
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &psel));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &look));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));

    dvk_sync_details__log(pCtx, pDetails, "Adjusting package txids.");
    {
        // X becomes DVK_LEGACY_PUSH_TXID first, and txids below X become -1 afterwards. The order
        // matters: with X = -1, doing the second step first would turn -2 baselines into -1, and
        // the other updates would then take them for rows of X.
        const char* fmts[] = {"UPDATE \"p$u$%s\" SET z_txid=? WHERE z_txid=?", "UPDATE \"p$rd$%s\" SET txid=? WHERE txid=?",
                              "UPDATE \"p$rd$%s\" SET txid_rec_add=? WHERE txid_rec_add=?",
                              "UPDATE \"p$rd$%s\" SET txid_rec_del=? WHERE txid_rec_del=?"};
        for (const char* f : fmts)
        {
            char* psz = NULL;
            SG_ERR_CHECK(SG_alloc_sprintf(pCtx, &psz, f, Xq));
            renumber(pCtx, pPkg, psz, DVK_LEGACY_PUSH_TXID, X);
            SG_NULLFREE(pCtx, psz);
            SG_ERR_CHECK_CURRENT;
        }
        SG_ERR_CHECK(sg_dbi__execf(pCtx, pPkg->psql, pPkg->psdb, "UPDATE \"p$rd$%s\" SET txid_rec_del=-1 WHERE txid_rec_del<%lld", Xq,
                                   (long long)X));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, pPkg->psql, pPkg->psdb, "UPDATE \"p$u$%s\" SET z_txid=-1 WHERE z_txid<%lld", Xq,
                                   (long long)X));
    }

    // Integer keys the package's rows hold, with the rows that hold them.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &ins, "INSERT OR IGNORE INTO p$ipk (tbl, rid, ipk) VALUES (?, ?, ?)"));
    for (SG_uint32 i = 0; i < n_cols; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_col = NULL;
        const char* psz_rt = NULL;
        const char* psz_rc = NULL;
        const char* psz_rn = NULL;
        const char* psz_rcn = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, psz_id, i, &psz_col_id));
        SG_ERR_CHECK(dvk_schema__find_ipk_root_column(pCtx, psk, psz_id, psz_col_id, &psz_rt, &psz_rc));
        if (!psz_rt || !psz_rc)
            continue;
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, psz_id, psz_col_id, &psz_col));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_rt, &psz_rn));
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, psz_rt, psz_rc, &psz_rcn));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_col, &C));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_rn, &RN));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_rcn, &RC));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_rt, &RX));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, pPkg->psql, pPkg->psdb, &psel, "SELECT DISTINCT \"%s\" FROM \"p$u$%s\"", C, Xq));
        // The live table holds the key value and z$rv the rid, joined by z_rv. The first is
        // addressed by name and the second by id, hence both RN and RX.
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &look,
                                     "SELECT rv.rid FROM main.\"%s\" AS h INNER JOIN main.\"z$rv$%s\" AS rv ON (rv.z_rv=h.z_rv) WHERE h.\"%s\"=?",
                                     RN, RX, RC));
        for (;;)
        {
            SG_bool b_found = SG_FALSE;
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &psel, &b_row));
            if (!b_row)
                break;
            // NULL refers to no row. It has to be tested by type, because column_int64 would read
            // it as 0 and the lookup would search for key 0.
            if (pPkg->psql->column_type(psel.pStmt, 0) == SQLITE_NULL)
                continue;
            SG_int64 v = pPkg->psql->column_int64(psel.pStmt, 0);
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &look));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &look, 1, v));
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &look, &b_found));
            if (!b_found)
                continue;
            // Records under (table id, rid) which integer key that row has here. The same row can
            // be reached from several columns or tables; the primary key of p$ipk together with OR
            // IGNORE keeps one entry for it.
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &ins));
            SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &ins, 1, psz_rt));
            SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &ins, 2, psql->column_blob(look.pStmt, 0), psql->column_bytes(look.pStmt, 0)));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &ins, 3, v));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &ins));
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &psel));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &look));
        SG_NULLFREE(pCtx, C);
        SG_NULLFREE(pCtx, RN);
        SG_NULLFREE(pCtx, RC);
        SG_NULLFREE(pCtx, RX);
    }
    dvk_sync_details__log(pCtx, pDetails, "Done exporting \"%s\".", psz_name);
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &ins));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &sel));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &look));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &psel));
    SG_STRING_NULLFREE(pCtx, pstr_cols);
    SG_STRING_NULLFREE(pCtx, pstr_sql);
    SG_NULLFREE(pCtx, Xq);
    SG_NULLFREE(pCtx, N);
    SG_NULLFREE(pCtx, C);
    SG_NULLFREE(pCtx, RN);
    SG_NULLFREE(pCtx, RC);
    SG_NULLFREE(pCtx, RX);
}

} // namespace

// Builds one package file in psz_tmp_dir from the changes of local txid X and returns its path,
// which the caller has to delete and free. The package is written in one transaction, which must
// be open when my__pkg__create returns and is committed at the end. On failure the file is removed
// and *ppsz_path stays NULL.
void dvk__export_legacy_package(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                sqlite3* psdb, SG_int64 X, const char* psz_tmp_dir, SG_int128* pStamp,
                                char** ppsz_path)
{
    char name[DVK_TID_LEN_EXPORT];
    char* psz_path = NULL;
    sg_dbi pkg = {dvk__get_sqlite_functions(), NULL};
    sg_dbi_stmt st = {NULL, NULL, NULL};
    dvk_schema* psk = NULL;
    SG_nullhash* pnh = NULL;
    SG_string* pstr = NULL;
    SG_string* pstr_lite = NULL;
    SG_uint32 count = 0;
    const char* psz_cur_id = NULL;
    const char* psz_cur_name = NULL;

    SG_NULLARGCHECK(ppsz_path);
    *ppsz_path = NULL;
    // A zero stamp asks for a new one: 16 random bytes are drawn as 32 hex digits and written back
    // through pStamp. A stamp that is already set is kept, so a repeated export of a pending push
    // carries the stamp under which it was recorded.
    if (SG_int128__is_zero(*pStamp))
    {
        SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr, "SELECT hex(randomblob(16));"));
        SG_ERR_CHECK(SG_int128__parse_hex(pCtx, SG_string__sz(pstr), pStamp));
        SG_STRING_NULLFREE(pCtx, pstr);
    }
    SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, name, sizeof(name)));
    SG_ERR_CHECK(sg_path_combine(pCtx, &psz_path, psz_tmp_dir, name));
    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    SG_ERR_CHECK(my__pkg__create(pCtx, psz_tmp_dir, name, DVK_PKG_VERSION_LEGACY, &pkg));
    st.psql = pkg.psql;
    st.psdb = pkg.psdb;
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb,
                              "CREATE TABLE p$ipk (tbl TEXT NOT NULL, rid BLOB NOT NULL, ipk INT NOT NULL, PRIMARY KEY(tbl, rid))"));
    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr, "SELECT v FROM main.t$v WHERE k=%d", (int)tv_legacy_position));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &st, "UPDATE p$tx SET rstamp=? WHERE txid=0"));
    // With no stored position the parameter stays unbound, which SQLite treats as NULL.
    if (pstr)
        SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st, 1, SG_string__sz(pstr)));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    // This row describes the pushed transaction under the number that export_table gives to the
    // rows of X, so both places must use the same constant.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &st, "INSERT INTO p$tx (scheme,txid,rstamp,rebaseid) VALUES (NULL,?,?,0)"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, DVK_LEGACY_PUSH_TXID));
    SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &st, 2, pStamp->v, 16));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));

    SG_ERR_CHECK(SG_nullhash__alloc(pCtx, &pnh));
    if (psk)
        SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count));
    for (SG_uint32 t = 0; t < count; t++)
    {
        SG_int32 b = 0;
        char* Xq = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_cur_id));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_cur_id, &psz_cur_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_cur_id, &Xq));
        // The error is tested after Xq is freed, since Xq is local to the loop body. A table
        // without changes under X gets no package tables and stays out of pnh, so the reduced
        // schema built below leaves it out too.
        sg_dbi__execf__bool(pCtx, psql, psdb, &b, "SELECT EXISTS (SELECT 1 FROM main.\"z$rd$%s\" AS rd WHERE rd.txid=%lld)", Xq,
                            (long long)X);
        SG_NULLFREE(pCtx, Xq);
        SG_ERR_CHECK_CURRENT;
        if (!b)
            continue;
        dvk_sync_details__log(pCtx, pDetails, "Exporting (by txid) changes in table \"%s\".", psz_cur_name);
        SG_ERR_CHECK(SG_nullhash__add(pCtx, pnh, psz_cur_id));
        SG_ERR_CHECK(export_table(pCtx, pDetails, psql, psdb, psk, &pkg, psz_cur_id, psz_cur_name, X));
    }
    // From here on an error no longer belongs to a table; the cleanup would otherwise blame the
    // last one visited.
    psz_cur_id = NULL;
    if (psk)
        SG_ERR_CHECK(dvk_schema__lite(pCtx, psk, pnh, &pstr_lite));
    // Row -1 carries the schema and matches the baseline versions, which export_table has numbered
    // -1. Without a local schema an empty one is written in its place.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &st, "INSERT INTO p$tx (txid,scheme,rstamp,rebaseid) VALUES (-1,?,NULL,NULL)"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st, 1, pstr_lite ? SG_string__sz(pstr_lite) : "{\"compat_level\":1,\"tbls\":{}}"));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "COMMIT TRANSACTION"));
    // The package is closed before its path is handed over, because the callers go on to hash,
    // compress and delete the file. Clearing psdb tells the cleanup that there is nothing to roll
    // back.
    pkg.psql->close(pkg.psdb);
    pkg.psdb = NULL;
    *ppsz_path = psz_path;
    // The caller owns the file now; a path left in this variable would make remove_file delete it.
    psz_path = NULL;

fail:
    if (psz_cur_id)
        dvk_error__add_details(pCtx, psz_cur_id, "exporting (by txid) local changes from", psz_cur_name);
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    if (pkg.psdb)
    {
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK TRANSACTION"));
        pkg.psql->close(pkg.psdb);
    }
    remove_file(pCtx, &psz_path);
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_lite);
    SG_NULLHASH_NULLFREE(pCtx, pnh);
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

// Exports txid X, stores the package compressed in t$q and describes it in t$q2 under the same
// qid. It opens no transaction, so the caller's must cover both inserts. The local changes stay in
// place; the caller prunes them after its last export.
void my__create_one_legacy_quarantine_pkg(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                          const char* psz_tmp_dir, SG_int64 X, SG_int128* pStamp,
                                          const char* psz_status, SG_int64* pqid)
{
    char* psz_pkg = NULL;
    char* psz_z = NULL;
    char hash[41] = "";
    SG_uint64 len_full = 0, len_z = 0;
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_int64 qid = 0;
    int rc;

    SG_ERR_CHECK(dvk__export_legacy_package(pCtx, NULL, psql, psdb, X, psz_tmp_dir, pStamp, &psz_pkg));
    // Hash and full length describe the uncompressed package, while t$q stores the compressed
    // bytes.
    SG_ERR_CHECK(sg_e__sha1_file(pCtx, psz_pkg, hash));
    SG_ERR_CHECK(SG_fsobj__length(pCtx, psz_pkg, &len_full, NULL));
    SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &psz_z));
    SG_ERR_CHECK(SG_zlib__deflate__file(pCtx, psz_pkg, psz_z));
    SG_ERR_CHECK(SG_fsobj__length(pCtx, psz_z, &len_z, NULL));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO main.\"t$q\" (pkg) VALUES (?)"));
    // SQLite's incremental blob writing cannot change the length of a blob. The row is therefore
    // made with zeros of exactly the compressed length, and the file is written over them
    // afterwards.
    rc = psql->bind_zeroblob(st.pStmt, 1, (int32_t)len_z);
    if (rc != SQLITE_OK)
        SG_ERR_CHECK(sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    // Read at once, because the insert into t$q2 would set a new last rowid.
    qid = psql->last_insert_rowid(psdb);
    rc = psql->insert_blob_from_file(psdb, psz_z, "t$q", "pkg", qid);
    if (rc != SQLITE_OK)
        SG_ERR_CHECK(sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__));
    // The catalogue of legacy quarantine packages, made when an older
    // database never had it.
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb,
                              "CREATE TABLE IF NOT EXISTS main.\"t$q2\" (qid INTEGER PRIMARY KEY, pkg_hash TEXT, pkg_len_full INTEGER, rstamp BLOB, status TEXT)"));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st,
                                 "INSERT INTO main.\"t$q2\" (qid, pkg_hash, pkg_len_full, rstamp, status) VALUES (?, ?, ?, ?, ?)"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, qid));
    SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st, 2, hash));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 3, (SG_int64)len_full));
    SG_ERR_CHECK(sg_dbi_stmt__bind_blob(pCtx, &st, 4, pStamp->v, 16));
    SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st, 5, psz_status));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
    *pqid = qid;
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    remove_file(pCtx, &psz_pkg);
    remove_file(pCtx, &psz_z);
}

// Moves the local changes since the last sync into stored packages and then undoes them. Exports,
// pruning and bookkeeping share one immediate transaction, so the changes are either stored and
// undone or left as they were. *pqid is the id to find them by, or 0 when there was nothing to
// quarantine or something failed.
void dvk__legacy_quarantine_since_last_sync(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                            const char* psz_tmp_base, SG_int64* pqid)
{
    char* psz_tmp = NULL;
    int fd_tmp_lock = -1;
    SG_int128 pending;
    SG_int128 stamp;
    SG_int32 unpushed = 0;
    SG_int64 q1 = 0, q2 = 0, q3 = 0;
    sg_dbi_stmt st = {psql, psdb, NULL};

    *pqid = 0;
    SG_ERR_CHECK(dvk_make_private_tempdir(pCtx, psz_tmp_base, &psz_tmp, &fd_tmp_lock));
    SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, NULL, psql, psdb));
    SG_ERR_CHECK(do_client_upgrades_for_legacy_db(pCtx, NULL, psql, psdb));
    SG_ERR_CHECK(do_integrity_check(pCtx, psql, psdb));
    SG_ERR_CHECK(sg_e__get_pending_push_rstamp(pCtx, psql, psdb, &pending));
    SG_ERR_CHECK(sg_dbi__execf__int32(pCtx, psql, psdb, &unpushed, "SELECT v FROM t$v WHERE k=%d", (int)tv_unpushed));
    // Pending changes are under txid -2, later unpushed ones under -1. Three packages are made: -2
    // alone with its recorded stamp, -1 alone, and both joined. The joined one comes last, because
    // the collapse moves -1 into -2 and the two can no longer be exported apart.
    if (!SG_int128__is_zero(pending) && unpushed == 1)
    {
        SG_ERR_CHECK(my__create_one_legacy_quarantine_pkg(pCtx, psql, psdb, psz_tmp, -2, &pending, "pending", &q1));
        SG_int128__zero(&stamp);
        SG_ERR_CHECK(my__create_one_legacy_quarantine_pkg(pCtx, psql, psdb, psz_tmp, -1, &stamp, "unpushed", &q2));
        SG_ERR_CHECK(_collapse_unpushed_tx_into_pending_tx(pCtx, psql, psdb));
        // stamp holds the value drawn for q2 by now; zeroing it makes the next export draw its
        // own.
        SG_int128__zero(&stamp);
        SG_ERR_CHECK(my__create_one_legacy_quarantine_pkg(pCtx, psql, psdb, psz_tmp, -2, &stamp, "unpushed", &q3));
        SG_ERR_CHECK(my__prune_local_changes(pCtx, NULL, psql, psdb));
        // An index row ties the three packages together. With q1 = 4, q2 = 5 and q3 = 6 its pkg is
        // the text [4,5,6], and the caller receives the id of this row rather than that of a
        // package.
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st,
                                     "INSERT INTO main.\"t$q\" (pkg) VALUES ('[' || ? || ',' || ? || ',' || ? || ']')"));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, q1));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 2, q2));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 3, q3));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
        *pqid = psql->last_insert_rowid(psdb);
    }
    else if (!SG_int128__is_zero(pending))
    {
        SG_ERR_CHECK(my__create_one_legacy_quarantine_pkg(pCtx, psql, psdb, psz_tmp, -2, &pending, "pending", &q1));
        SG_ERR_CHECK(my__prune_local_changes(pCtx, NULL, psql, psdb));
        *pqid = q1;
    }
    else if (unpushed == 1)
    {
        SG_int128__zero(&stamp);
        SG_ERR_CHECK(my__create_one_legacy_quarantine_pkg(pCtx, psql, psdb, psz_tmp, -1, &stamp, "unpushed", &q1));
        SG_ERR_CHECK(my__prune_local_changes(pCtx, NULL, psql, psdb));
        *pqid = q1;
    }
    SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, NULL, psql, psdb));
fail:
    // The rollback below takes the quarantine rows with it, so their id must not reach the caller.
    if (SG_context__has_err(pCtx))
        *pqid = 0;
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    // After a successful commit no transaction is open and this statement fails; that error is
    // dropped.
    SG_ERR_IGNORE(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TRANSACTION"));
    SG_ERR_IGNORE(dvk_remove_private_tempdir(pCtx, psz_tmp, fd_tmp_lock));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_tmp));
}

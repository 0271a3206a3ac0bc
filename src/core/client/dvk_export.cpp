#include "client/dvk_export.h"

#include "client/dvk_housekeeping.h"
#include "client/dvk_pkg.h"
#include "client/dvk_requests.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"
#include "sg/sg_nullhash.h"
#include "sg/sg_varray.h"

namespace {

// The four column lists of a table: names, "?" per column, "NULL" per
// column, and the current-or-old value of each column.
struct col_lists
{
    SG_string* names = NULL;
    SG_string* qs = NULL;
    SG_string* nulls = NULL;
    SG_string* coalesce = NULL;
};

void col_lists__free(SG_context* pCtx, col_lists* p)
{
    SG_STRING_NULLFREE(pCtx, p->names);
    SG_STRING_NULLFREE(pCtx, p->qs);
    SG_STRING_NULLFREE(pCtx, p->nulls);
    SG_STRING_NULLFREE(pCtx, p->coalesce);
}

void col_lists__build(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, col_lists* p)
{
    SG_uint32 count = 0;
    char* q = NULL;
    SG_ERR_CHECK(SG_string__alloc(pCtx, &p->names));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &p->qs));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &p->nulls));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &p->coalesce));
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_name = NULL;
        const char* sep = i ? ", " : "";
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &q));
        SG_ERR_CHECK(SG_string__append__format(pCtx, p->names, "%s\"%s\"", sep, q));
        SG_ERR_CHECK(SG_string__append__format(pCtx, p->qs, "%s?", sep));
        SG_ERR_CHECK(SG_string__append__format(pCtx, p->nulls, "%sNULL", sep));
        SG_ERR_CHECK(SG_string__append__format(pCtx, p->coalesce, "%sCOALESCE(z$$host.\"%s\", z$$old.\"%s\")", sep, q, q));
        SG_NULLFREE(pCtx, q);
    }
fail:
    SG_NULLFREE(pCtx, q);
}

// Copies every row of the local query into the package statement.
void copy_rows(SG_context* pCtx, sg_dbi_stmt* pFrom, sg_dbi_stmt* pTo)
{
    SG_ERR_CHECK_RETURN(loop_stmt_to_stmt(pCtx, pFrom, pTo));
    SG_ERR_CHECK_RETURN(sg_dbi_stmt__finalize(pCtx, pFrom));
}

} // namespace

void _set_restore_point(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 txid)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    if (txid == 0)
    {
        SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM t$v WHERE k=%d", (int)tv_restore_point));
        return;
    }
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT OR REPLACE INTO t$v (k,v) VALUES (%d,?)",
                                 (int)tv_restore_point));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, txid));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
}

void _shift_local_generations_downward(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_varray* pva = NULL;
    SG_int64 lowest = 0;
    SG_uint32 count = 0;
    char* X = NULL;

    SG_ERR_CHECK(sg_dbi__execf__int64(pCtx, psql, psdb, &lowest, "SELECT MIN(txid) FROM t$gen"));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "UPDATE t$gen SET txid = txid - 1 WHERE txid = ?"));
    // Lowest first, so every number stays unique at each step.
    for (SG_int64 g = lowest; g <= -1; g++)
    {
        SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, g));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));

    SG_ERR_CHECK(sg_dbi__select_texts(
        pCtx, psql, psdb, "SELECT substr(name, 6) FROM sqlite_master WHERE type='table' AND substr(name, 1, 5)=='z$rd$'",
        &pva));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva, i, &psz));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz, &X));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "UPDATE \"z$rv$%s\" SET txid = txid - 1 WHERE txid = ?", X));
        for (SG_int64 g = lowest; g <= -1; g++)
        {
            SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &st));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, g));
            SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE \"z$rd$%s\" SET txid = txid - 1 WHERE txid < 0", X));
        SG_NULLFREE(pCtx, X);
    }

    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, "INSERT INTO t$gen (txid, rstamp) VALUES (-1, randomblob(16))"));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE main.t$v SET v=0 WHERE k=%d AND v=1", (int)tv_unpushed));
    if (psql->changes(psdb) != 1)
        SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Client-side verification check failed: %s:%d (%s)", __FILE__, __LINE__,
                         "dbi_changes(pdb)==1");
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_VARRAY_NULLFREE(pCtx, pva);
    SG_NULLFREE(pCtx, X);
}

void dvk__export_package(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                         sqlite3* psdb, const char* psz_tmp_dir, char** ppsz_path)
{
    char name[DVK_TID_LEN_EXPORT];
    char* psz_path = NULL;
    sg_dbi pkg = {dvk__get_sqlite_functions(), NULL};
    sg_dbi_stmt ins = {NULL, NULL, NULL};
    sg_dbi_stmt sel = {psql, psdb, NULL};
    dvk_schema* psk = NULL;
    SG_nullhash* pnh = NULL;
    SG_string* pstr_lite = NULL;
    col_lists lists;
    SG_bool b_have_rp = SG_FALSE;
    SG_int64 rp = 0;
    SG_bool b_content = SG_FALSE;
    SG_bool b_created = SG_FALSE;
    SG_uint32 count = 0;
    const char* psz_cur_id = NULL;
    const char* psz_cur_name = NULL;
    char* X = NULL;
    char* N = NULL;
    char* psz_q = NULL;
    SG_bool b_row = SG_FALSE;

    SG_NULLARGCHECK(ppsz_path);
    *ppsz_path = NULL;
    SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, name, sizeof(name)));
    SG_ERR_CHECK(sg_path_combine(pCtx, &psz_path, psz_tmp_dir, name));
    {
        SG_bool b_exists = SG_FALSE;
        SG_ERR_CHECK(SG_fsobj__exists(pCtx, psz_path, &b_exists, NULL, NULL));
        b_created = !b_exists; // a file that was there before is never ours to remove
    }
    SG_ERR_CHECK(my__pkg__create(pCtx, psz_tmp_dir, name, DVK_PKG_VERSION, &pkg));
    ins.psql = pkg.psql;
    ins.psdb = pkg.psdb;
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &ins, "INSERT INTO p$gen (generation, id) VALUES (?, ?)"));

    SG_ERR_CHECK(_get_restore_point(pCtx, psql, psdb, &b_have_rp, &rp));
    if (!b_have_rp)
        rp = 0;
    if (rp)
    {
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel, "SELECT txid, rstamp FROM t$gen WHERE txid >= ?"));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sel, 1, rp));
        b_content = SG_TRUE;
    }
    else
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel, "SELECT txid, rstamp FROM t$gen ORDER BY txid DESC LIMIT 1"));
    SG_ERR_CHECK(copy_rows(pCtx, &sel, &ins));
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel, "SELECT txid, rstamp FROM t$gen WHERE txid <= %d", -2));
    SG_ERR_CHECK(copy_rows(pCtx, &sel, &ins));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));

    SG_ERR_CHECK(my__get_dvk_schema(pCtx, psql, psdb, &psk));
    SG_ERR_CHECK(SG_nullhash__alloc(pCtx, &pnh));
    if (psk)
        SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count));
    for (SG_uint32 t = 0; t < count; t++)
    {
        SG_int32 b = 0;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_cur_id));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_cur_id, &psz_cur_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_cur_id, &X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_cur_name, &N));
        SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql, psdb, &b,
                                         "SELECT EXISTS (SELECT 1 FROM \"z$rd$%s\" WHERE txid <= %d)", X, -2));
        if (!b && rp)
        {
            SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel,
                                         "SELECT EXISTS (SELECT 1 FROM \"z$rd$%s\" WHERE txid > ?)\n"
                                         "OR EXISTS (SELECT 1  FROM t$del WHERE tbl = ? AND txid > ?)",
                                         X));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sel, 1, rp));
            SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &sel, 2, psz_cur_id));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sel, 3, rp));
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &sel, &b_row));
            b = b_row && psql->column_int(sel.pStmt, 0);
            SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &sel));
        }
        if (!b)
        {
            psz_cur_id = NULL;
            SG_NULLFREE(pCtx, X);
            SG_NULLFREE(pCtx, N);
            continue;
        }
        dvk_sync_details__log(pCtx, pDetails, "Exporting changes in table \"%s\".", psz_cur_name);
        SG_ERR_CHECK(SG_nullhash__add(pCtx, pnh, psz_cur_id));
        SG_ERR_CHECK(col_lists__build(pCtx, psk, psz_cur_id, &lists));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, pkg.psql, pkg.psdb,
                                   "CREATE TABLE \"p$u$%s\" (z_rid BLOB, z_gen_del INT, z_gen_add INT, %s)", X,
                                   SG_string__sz(lists.names)));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &ins,
                                     "INSERT INTO \"p$u$%s\" (z_rid, z_gen_del, z_gen_add, %s) VALUES (?, ?, ?, %s)", X,
                                     SG_string__sz(lists.names), SG_string__sz(lists.qs)));
        SG_ERR_CHECK(SG_alloc_sprintf(pCtx, &psz_q,
                                      "SELECT COALESCE(z$$rv_del.rid,z$$rv_add.rid), z$$rv_del.txid, z$$rd.txid, %s\n"
                                      "  FROM \"z$rd$%s\" z$$rd\n"
                                      "  LEFT OUTER JOIN \"z$rv$%s\" z$$rv_del ON (z$$rv_del.z_rv=z$$rd.rv_del)\n"
                                      "  LEFT OUTER JOIN \"z$rv$%s\" z$$rv_add ON (z$$rv_add.z_rv=z$$rd.rv_add)\n"
                                      "  LEFT OUTER JOIN \"%s\" z$$host ON z$$host.z_rv=z$$rv_add.z_rv\n"
                                      "  LEFT OUTER JOIN \"z$old$%s\" z$$old ON z$$old.z_rv=z$$rv_add.z_rv\n",
                                      SG_string__sz(lists.coalesce), X, X, X, N, X));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel, "%sWHERE z$$rd.txid <= ?\n", psz_q));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sel, 1, -2));
        SG_ERR_CHECK(copy_rows(pCtx, &sel, &ins));
        if (rp)
        {
            SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel,
                                         "SELECT rid, NULL, txid, %s FROM t$del WHERE tbl = ? AND txid > ?",
                                         SG_string__sz(lists.nulls)));
            SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &sel, 1, psz_cur_id));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sel, 2, rp));
            SG_ERR_CHECK(copy_rows(pCtx, &sel, &ins));
            SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &sel, "%sWHERE z$$rd.txid > ?\n", psz_q));
            SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &sel, 1, rp));
            SG_ERR_CHECK(copy_rows(pCtx, &sel, &ins));
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));
        b_content = SG_TRUE;
        dvk_sync_details__log(pCtx, pDetails, "Done exporting changes in table \"%s\".", psz_cur_name);
        col_lists__free(pCtx, &lists);
        SG_NULLFREE(pCtx, psz_q);
        SG_NULLFREE(pCtx, X);
        SG_NULLFREE(pCtx, N);
        psz_cur_id = NULL;
    }
    if (!b_content)
        goto fail; // nothing to push: no package, and no error

    if (psk)
    {
        SG_ERR_CHECK(dvk_schema__lite(pCtx, psk, pnh, &pstr_lite));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &ins,
                                     "UPDATE p$gen SET id = '{\"pv\":%d,\"schema\":' || ? || '}' WHERE generation = 0",
                                     DVK_PKG_VERSION));
        SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &ins, 1, SG_string__sz(pstr_lite)));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &ins));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &ins));
    }
    SG_ERR_CHECK(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "COMMIT TRANSACTION"));
    pkg.psql->close(pkg.psdb);
    pkg.psdb = NULL;
    *ppsz_path = psz_path;
    psz_path = NULL;

fail:
    if (psz_cur_id)
        dvk_error__add_details(pCtx, psz_cur_id, "exporting local changes from", psz_cur_name);
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &ins));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &sel));
    if (pkg.psdb)
    {
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "ROLLBACK TRANSACTION"));
        pkg.psql->close(pkg.psdb);
    }
    if (psz_path && b_created)
    {
        SG_bool b_exists = SG_FALSE;
        SG_ERR_IGNORE(SG_fsobj__exists(pCtx, psz_path, &b_exists, NULL, NULL));
        if (b_exists)
            SG_ERR_IGNORE(SG_fsobj__remove(pCtx, psz_path));
    }
    col_lists__free(pCtx, &lists);
    SG_NULLFREE(pCtx, psz_path);
    SG_NULLFREE(pCtx, psz_q);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, N);
    SG_STRING_NULLFREE(pCtx, pstr_lite);
    SG_NULLHASH_NULLFREE(pCtx, pnh);
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

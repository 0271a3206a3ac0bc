/*
 * Creates package databases, prepares the statement that fills their change tables, looks up their
 * tables and makes random names for files and tables. The create and prepare functions hand out
 * their results only after the last step that can fail, and then set the local copies to NULL so
 * that the cleanup at the fail label leaves them alone. The random names come from SQLite, so
 * making one needs an open connection, though not one to the package.
 */
#include "client/dvk_pkg.h"

#include <cstring>

#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"

void my__pkg__create(SG_context* pCtx, const char* psz_dir, const char* psz_file, SG_uint32 pkg_version,
                     sg_dbi* pPkg)
{
    char* psz_path = NULL;
    sg_dbi db = {dvk__get_sqlite_functions(), NULL};
    SG_bool b_exists = SG_FALSE;

    SG_NULLARGCHECK(psz_dir);
    SG_NULLARGCHECK(psz_file);
    SG_NULLARGCHECK(pPkg);
    if (!is_valid_pkg_version(pkg_version))
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "pkg_version is invalid: is_valid_pkg_version(pkg_version) is false.");
    SG_ERR_CHECK(sg_path_combine(pCtx, &psz_path, psz_dir, psz_file));
    SG_ERR_CHECK(SG_fsobj__exists(pCtx, psz_path, &b_exists, NULL, NULL));
    if (b_exists)
        SG_ERR_THROW_FMT(SG_ERR_FILE_ALREADY_EXISTS, "%s", psz_path);

    SG_ERR_CHECK(sg_dbi__open(pCtx, psz_path, NULL, 6, &db));
    // SQLite fixes the page size when the database is first written, so this comes before the
    // transaction and the first CREATE TABLE.
    SG_ERR_CHECK(sg_dbi__exec(pCtx, db.psql, db.psdb, "PRAGMA page_size=512"));
    SG_ERR_CHECK(sg_dbi__tune_for_package(pCtx, db.psql, db.psdb));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, db.psql, db.psdb, "BEGIN TRANSACTION"));
    // Version 6 is kept as the JSON text {"pv":6} in generation 0; the id column is declared
    // INTEGER, but SQLite stores text that is no number unchanged. Lower versions go into the
    // scheme column of a row with txid 0.
    if (pkg_version == 6)
    {
        SG_ERR_CHECK(sg_dbi__exec(pCtx, db.psql, db.psdb, "CREATE TABLE p$gen(generation INTEGER PRIMARY KEY, id INTEGER)"));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, db.psql, db.psdb, "INSERT INTO p$gen (generation,id) VALUES (0,'{\"pv\":%d}')",
                                   (int)pkg_version));
    }
    else
    {
        SG_ERR_CHECK(sg_dbi__exec(pCtx, db.psql, db.psdb,
                                  "CREATE TABLE p$tx(txid INTEGER NOT NULL, scheme VARCHAR NULL, rstamp BLOB, rebaseid INTEGER)"));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, db.psql, db.psdb,
                                   "INSERT INTO p$tx (txid,scheme,rstamp,rebaseid) VALUES (0,%d,NULL,0)", (int)pkg_version));
    }
    pPkg->psql = db.psql;
    pPkg->psdb = db.psdb;
    db.psdb = NULL;

fail:
    // The handle is still set here only after a failure. Closing it also rolls back the open
    // transaction.
    if (db.psdb)
    {
        int rc = db.psql->close(db.psdb);
        if (rc != SQLITE_OK)
            SG_ERR_IGNORE(sg_dbi__raise(pCtx, db.psql, NULL, rc, __FILE__, __LINE__));
    }
    SG_NULLFREE(pCtx, psz_path);
}

void my__pkg_table_exists(SG_context* pCtx, const char* psz_prefix, const char* psz_tbl_id, SG_bool* pb,
                          sg_dbi_stmt* pStmt)
{
    char buf[64];
    int rc;

    SG_NULLARGCHECK_RETURN(pb);
    SG_NULLARGCHECK_RETURN(pStmt);
    SG_ERR_CHECK_RETURN(SG_sprintf(pCtx, buf, sizeof(buf), "%s%s", psz_prefix, psz_tbl_id));
    // A previous call may have left the statement on its row, and SQLite refuses to bind before a
    // reset. The result of reset is ignored, as it repeats the error of the last step.
    pStmt->psql->reset(pStmt->pStmt);
    pStmt->psql->clear_bindings(pStmt->pStmt);
    rc = pStmt->psql->bind_text(pStmt->pStmt, 1, buf);
    if (rc == SQLITE_OK)
        rc = pStmt->psql->step(pStmt->pStmt);
    if (rc == SQLITE_ROW)
        *pb = SG_TRUE;
    else if (rc == SQLITE_DONE)
        *pb = SG_FALSE;
    else
        SG_ERR_CHECK_RETURN(sg_dbi__raise(pCtx, pStmt->psql, pStmt->psdb, rc, __FILE__, __LINE__));
}

// For columns a and b the SQL becomes INSERT INTO "p$u$X" (z_rid, z_txid, a,b) VALUES (?,?,?,?)
// and *ppstr_cols becomes ,a,b. The first two marks are for z_rid and z_txid; the loop adds one
// per column, so the count has to agree with the column list.
void sg_e__pkg__prepare_stmt__insert_record(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                            dvk_schema* psk, const char* psz_tbl_id, SG_string** ppstr_cols,
                                            sg_dbi_stmt* pStmt, SG_string** ppstr_sql)
{
    SG_string* pstr_list = NULL;
    SG_string* pstr_sql = NULL;
    SG_string* pstr_cols = NULL;
    char* psz_id = NULL;
    SG_uint32 count = 0;
    sg_dbi_stmt stmt = {psql, psdb, NULL};

    SG_NULLARGCHECK(ppstr_cols);
    SG_NULLARGCHECK(pStmt);
    SG_NULLARGCHECK(ppstr_sql);
    SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated(pCtx, psk, psz_tbl_id, &pstr_list));
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    SG_ERR_CHECK(SG_sz__escape_sql_identifier(pCtx, psz_tbl_id, &psz_id));
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_sql, "INSERT INTO \"p$u$%s\" (z_rid, z_txid, %s) VALUES (?,?",
                                          psz_id ? psz_id : psz_tbl_id, SG_string__sz(pstr_list)));
    for (SG_uint32 i = 0; i < count; i++)
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_sql, ",?"));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_sql, ")"));
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_cols, ",%s", SG_string__sz(pstr_list)));
    // The SQL is passed through %s so that a percent sign in a column name is not read as a
    // format.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt, "%s", SG_string__sz(pstr_sql)));

    *pStmt = stmt;
    stmt.pStmt = NULL;
    *ppstr_sql = pstr_sql;
    pstr_sql = NULL;
    *ppstr_cols = pstr_cols;
    pstr_cols = NULL;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_STRING_NULLFREE(pCtx, pstr_list);
    SG_STRING_NULLFREE(pCtx, pstr_sql);
    SG_STRING_NULLFREE(pCtx, pstr_cols);
    SG_NULLFREE(pCtx, psz_id);
}

void dvk_tid(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char* buf, SG_uint32 len)
{
    SG_string* pstr = NULL;

    SG_NULLARGCHECK(buf);
    SG_ARGCHECK(len >= 3, len);
    // Each random byte gives two digits, and the byte count is rounded up: lengths 34 and 33 both
    // ask for 17 bytes, or 34 digits, of which 32 and 31 are used.
    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr, "SELECT lower(hex(randomblob(%d)))", (int)((len + 1) / 2)));
    if (!pstr || SG_string__length_in_bytes(pstr) < len - 2)
        SG_ERR_THROW(SG_ERR_UNSPECIFIED);
    buf[0] = 't';
    memcpy(buf + 1, SG_string__sz(pstr), len - 2);
    buf[len - 1] = 0;

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void _new_temp_file_path(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_dir,
                         char** ppsz_path)
{
    char buf[DVK_TID_LEN];
    SG_NULLARGCHECK_RETURN(ppsz_path);
    // The directory is not searched for the name; that it is free rests on the 32 random digits.
    SG_ERR_CHECK_RETURN(dvk_tid(pCtx, psql, psdb, buf, sizeof(buf)));
    SG_ERR_CHECK_RETURN(sg_path_combine(pCtx, ppsz_path, psz_dir, buf));
}

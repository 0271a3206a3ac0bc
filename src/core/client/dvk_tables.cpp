#include "client/dvk_tables.h"

#include "client/dvk_pkg.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstring>

namespace {

void append_defin(SG_context* pCtx, SG_string* pstr, const char* psz_defin)
{
    if (psz_defin && *psz_defin)
        SG_ERR_CHECK_RETURN(SG_string__append__format(pCtx, pstr, ", %s", psz_defin));
}

// The lists of the columns both schemas have (same column id): new names into
// the target list, "c".<old name> into the source list.
void common_col_lists(SG_context* pCtx, dvk_schema* psk_old, dvk_schema* psk_new, const char* psz_tbl_id,
                      SG_string** ppstr_target, SG_string** ppstr_source)
{
    SG_string* pstr_target = NULL;
    SG_string* pstr_source = NULL;
    SG_uint32 count = 0;
    SG_uint32 n = 0;

    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_target));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_source));
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk_new, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_new = NULL;
        const char* psz_old = NULL;
        SG_bool b_has = SG_FALSE;
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk_new, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK(dvk_schema__has_col_id(pCtx, psk_old, psz_tbl_id, psz_col_id, &b_has));
        if (!b_has)
            continue;
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk_new, psz_tbl_id, psz_col_id, &psz_new));
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk_old, psz_tbl_id, psz_col_id, &psz_old));
        if (n++)
        {
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_target, ","));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_source, ","));
        }
        SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_target, psz_new));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_source, "\"c\"."));
        SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_source, psz_old));
    }
    *ppstr_target = pstr_target;
    pstr_target = NULL;
    *ppstr_source = pstr_source;
    pstr_source = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr_target);
    SG_STRING_NULLFREE(pCtx, pstr_source);
}

void add_tid(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_vhash* pvh, const char* psz_key,
             char* buf)
{
    SG_ERR_CHECK_RETURN(dvk_tid(pCtx, psql, psdb, buf, DVK_TID_LEN));
    SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, psz_key, buf));
}

} // namespace

void append_column_definitions_u(SG_context* pCtx, SG_string* pstr, dvk_schema* psk, const char* psz_tbl_id)
{
    SG_uint32 count = 0;
    SG_ERR_CHECK_RETURN(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_col_id(pCtx, psk, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK_RETURN(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_name));
        SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, ", "));
        SG_ERR_CHECK_RETURN(dvk_sql__append_ident(pCtx, pstr, psz_name));
    }
}

void append_column_definitions_f(SG_context* pCtx, SG_string* pstr, dvk_schema* psk, const char* psz_tbl_id)
{
    SG_uint32 count = 0;
    const char* psz = NULL;

    SG_ERR_CHECK_RETURN(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_col_id(pCtx, psk, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK_RETURN(dvk_schema__get_col_defin(pCtx, psk, psz_tbl_id, psz_col_id, &psz));
        SG_ERR_CHECK_RETURN(append_defin(pCtx, pstr, psz));
    }
    SG_ERR_CHECK_RETURN(dvk_schema__count_checks(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_check_id(pCtx, psk, psz_tbl_id, i, &psz_id));
        SG_ERR_CHECK_RETURN(dvk_schema__get_check_defin(pCtx, psk, psz_tbl_id, psz_id, &psz));
        SG_ERR_CHECK_RETURN(append_defin(pCtx, pstr, psz));
    }
    SG_ERR_CHECK_RETURN(dvk_schema__count_uniques(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_unique_id(pCtx, psk, psz_tbl_id, i, &psz_id));
        SG_ERR_CHECK_RETURN(dvk_schema__get_unique_defin(pCtx, psk, psz_tbl_id, psz_id, &psz));
        SG_ERR_CHECK_RETURN(append_defin(pCtx, pstr, psz));
    }
    SG_ERR_CHECK_RETURN(dvk_schema__count_foreignkeys(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_foreignkey_id(pCtx, psk, psz_tbl_id, i, &psz_id));
        SG_ERR_CHECK_RETURN(dvk_schema__get_foreignkey_defin(pCtx, psk, psz_tbl_id, psz_id, &psz));
        SG_ERR_CHECK_RETURN(append_defin(pCtx, pstr, psz));
    }
    psz = NULL;
    SG_ERR_CHECK_RETURN(dvk_schema__get_pk_defin(pCtx, psk, psz_tbl_id, &psz));
    SG_ERR_CHECK_RETURN(append_defin(pCtx, pstr, psz));
}

void do_create_tbl(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema* psk,
                   const char* psz_tbl_id)
{
    char* X = NULL;
    char* N = NULL;
    const char* psz_name = NULL;
    SG_string* pstr = NULL;

    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_tbl_id, &psz_name));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_id, &X));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "CREATE TABLE main.\"z$rv$%s\"   (    z_rv INTEGER PRIMARY KEY,    rid BLOB NOT NULL,"
                               "    txid INTEGER NOT NULL,    UNIQUE (rid, txid)   );",
                               X));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE INDEX main.\"n$rv$txid$%s\" ON \"z$rv$%s\" (txid)", X, X));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "CREATE TABLE main.\"z$rd$%s\"   (     rv_add INTEGER NULL UNIQUE REFERENCES \"z$rv$%s\"(z_rv),"
                               "     rv_del INTEGER NULL UNIQUE REFERENCES \"z$rd$%s\"(rv_add),     txid INTEGER NOT NULL,"
                               "     CHECK ( (rv_add IS NOT NULL) OR (rv_del IS NOT NULL) )   )",
                               X, X, X));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE INDEX main.\"n$rd$txid$%s\" ON \"z$rd$%s\" (txid)", X, X));

    SG_ERR_CHECK(SG_string__alloc__format(
        pCtx, &pstr,
        "CREATE TABLE main.\"z$old$%s\"  (    z_rv INTEGER PRIMARY KEY REFERENCES \"z$rd$%s\" (rv_del) DEFERRABLE INITIALLY DEFERRED",
        X, X));
    SG_ERR_CHECK(append_column_definitions_u(pCtx, pstr, psk, psz_tbl_id));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "  )"));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
    SG_STRING_NULLFREE(pCtx, pstr);

    SG_ERR_CHECK(SG_string__alloc__format(
        pCtx, &pstr,
        "CREATE TABLE main.\"%s\"  (    z_rv INTEGER NULL UNIQUE REFERENCES \"z$rv$%s\"(z_rv) DEFERRABLE INITIALLY DEFERRED",
        N, X));
    SG_ERR_CHECK(append_column_definitions_f(pCtx, pstr, psk, psz_tbl_id));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "  )"));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, N);
}

void rebuild_tables__collect_indexes(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                     dvk_schema* psk_old, SG_vhash* pvh_rebuild, SG_vhash** ppvh_indexes)
{
    SG_vhash* pvh_result = NULL;
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    sg_dbi_stmt info = {psql, psdb, NULL};
    SG_uint32 count = 0;
    char* psz_index = NULL;
    char* psz_tbl = NULL;
    int rc;

    SG_NULLARGCHECK(ppvh_indexes);
    *ppvh_indexes = NULL;
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_rebuild, &count));
    if (count == 0)
        goto fail;
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_result));
    // Indexes SQLite makes for constraints have no sql and come back with the
    // constraints themselves.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt,
                                 "SELECT name,tbl_name,sql FROM main.sqlite_master WHERE type='index' AND sql IS NOT NULL"));
    while ((rc = psql->step(stmt.pStmt)) == SQLITE_ROW)
    {
        const char* psz_name = psql->column_text(stmt.pStmt, 0);
        const char* psz_tbl_name = psql->column_text(stmt.pStmt, 1);
        const char* psz_tbl_id = NULL;
        SG_bool b_rebuild = SG_FALSE;
        SG_vhash* pvh_tbl = NULL;
        SG_vhash* pvh_index = NULL;
        SG_vhash* pvh_cols = NULL;
        SG_int32 b_unique = 0;
        int rc2;
        SG_ERR_CHECK(dvk_schema__find_tbl_by_name(pCtx, psk_old, psz_tbl_name, &psz_tbl_id));
        if (!psz_tbl_id)
            continue;
        SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_rebuild, psz_tbl_id, &b_rebuild));
        if (!b_rebuild)
            continue;
        SG_ERR_CHECK(SG_vhash__ensure__vhash(pCtx, pvh_result, psz_tbl_id, &pvh_tbl));
        SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh_tbl, psz_name, &pvh_index));
        SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh_index, "cols", &pvh_cols));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &psz_index));
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &info, "PRAGMA index_info(\"%s\")", psz_index));
        while ((rc2 = psql->step(info.pStmt)) == SQLITE_ROW)
        {
            const char* psz_col = psql->column_text(info.pStmt, 2);
            if (psz_col) // an expression in an index has no column name
                SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh_cols, psz_col));
        }
        if (rc2 != SQLITE_DONE)
        {
            sg_dbi__raise(pCtx, psql, psdb, rc2, __FILE__, __LINE__);
            SG_ERR_CHECK_CURRENT;
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &info));
        SG_NULLFREE(pCtx, psz_index);
        SG_ERR_CHECK(dvk_sql__literal(pCtx, psz_name, &psz_index));
        SG_ERR_CHECK(dvk_sql__literal(pCtx, psz_tbl_name, &psz_tbl));
        // Uniqueness is part of what the index means to whoever made it.
        SG_ERR_CHECK(sg_dbi__execf__bool(pCtx, psql, psdb, &b_unique,
                                         "SELECT \"unique\" FROM pragma_index_list('%s') WHERE name = '%s'",
                                         psz_tbl, psz_index));
        SG_NULLFREE(pCtx, psz_index);
        SG_NULLFREE(pCtx, psz_tbl);
        SG_ERR_CHECK(SG_vhash__add__bool(pCtx, pvh_index, "unique", b_unique ? SG_TRUE : SG_FALSE));
    }
    if (rc != SQLITE_DONE)
    {
        sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
        SG_ERR_CHECK_CURRENT;
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));
    *ppvh_indexes = pvh_result;
    pvh_result = NULL;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &info));
    SG_VHASH_NULLFREE(pCtx, pvh_result);
    SG_NULLFREE(pCtx, psz_index);
    SG_NULLFREE(pCtx, psz_tbl);
}

// Stage 1 in its two parts: moving the old tables aside (part 1, which fills
// the two name maps) and everything after it (part 2).
static void stage1_part(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                        sqlite3* psdb, dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild,
                        SG_vhash* pvh_first, SG_vhash* pvh_interim, int part)
{
    SG_string* pstr = NULL;
    SG_string* pstr_target = NULL;
    SG_string* pstr_source = NULL;
    SG_uint32 count_set = 0;
    SG_uint32 count_tbls = 0;
    char* X = NULL;
    char* psz_name = NULL;
    char buf[DVK_TID_LEN];

    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_rebuild, &count_set));

    // 1. the old tables step aside
    for (SG_uint32 i = 0; part == 1 && i < count_set; i++)
    {
        const char* psz_id = NULL;
        const char* psz_old_name = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rebuild, i, &psz_id, NULL));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_old, psz_id, &psz_old_name));
        SG_ERR_CHECK(add_tid(pCtx, psql, psdb, pvh_first, psz_id, buf));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_old_name, &psz_name));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"%s\" RENAME TO \"%s\"", psz_name, buf));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"z$old$%s\" RENAME TO \"z$old$%s\"", X, buf));
        SG_ERR_CHECK(add_tid(pCtx, psql, psdb, pvh_interim, psz_id, buf));
        SG_NULLFREE(pCtx, X);
        SG_NULLFREE(pCtx, psz_name);
    }

    if (part == 1)
        goto fail;

    // 2. interim tables with the new column set, defaults but no constraints
    SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk_new, &count_tbls));
    for (SG_uint32 t = 0; t < count_tbls; t++)
    {
        const char* psz_id = NULL;
        const char* T1 = NULL;
        const char* T2 = NULL;
        SG_bool b_in = SG_FALSE;
        SG_uint32 count_cols = 0;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk_new, t, &psz_id));
        SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_rebuild, psz_id, &b_in));
        if (!b_in)
            continue;
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_first, psz_id, &T1));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_interim, psz_id, &T2));
        dvk_sync_details__log(pCtx, pDetails, "Table %s rebuild: Copying to interim table.", psz_id);
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(SG_string__alloc__format(
            pCtx, &pstr,
            "CREATE TABLE main.\"%s\"  (    z_rv INTEGER NULL UNIQUE REFERENCES \"z$rv$%s\"(z_rv) DEFERRABLE INITIALLY DEFERRED",
            T2, X));
        SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk_new, psz_id, &count_cols));
        for (SG_uint32 c = 0; c < count_cols; c++)
        {
            const char* psz_col_id = NULL;
            const char* psz_col = NULL;
            const char* psz_expr = NULL;
            SG_bool b_def = SG_FALSE;
            SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk_new, psz_id, c, &psz_col_id));
            SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk_new, psz_id, psz_col_id, &psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ", "));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr, psz_col));
            SG_ERR_CHECK(dvk_schema__get_colcon_defval(pCtx, psk_new, psz_id, psz_col_id, &b_def, NULL, &psz_expr));
            if (b_def && psz_expr && SG_stricmp(psz_expr, "null") != 0)
                SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " DEFAULT (%s)", psz_expr));
        }
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "  )"));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
        SG_STRING_NULLFREE(pCtx, pstr);
        SG_ERR_CHECK(common_col_lists(pCtx, psk_old, psk_new, psz_id, &pstr_target, &pstr_source));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO main.\"%s\" (z_rv, %s) SELECT c.z_rv, %s FROM main.\"%s\" AS c;",
                                   T2, SG_string__sz(pstr_target), SG_string__sz(pstr_source), T1));
        SG_STRING_NULLFREE(pCtx, pstr_target);
        SG_STRING_NULLFREE(pCtx, pstr_source);
        SG_NULLFREE(pCtx, X);
    }

    // 3. values follow a changed storage class
    for (SG_uint32 i = 0; i < count_set; i++)
    {
        const char* psz_id = NULL;
        const char* T2 = NULL;
        SG_uint32 count_cols = 0;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rebuild, i, &psz_id, NULL));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_interim, psz_id, &T2));
        SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk_new, psz_id, &count_cols));
        for (SG_uint32 c = 0; c < count_cols; c++)
        {
            const char* psz_col_id = NULL;
            const char* psz_old_class = NULL;
            const char* psz_new_class = NULL;
            const char* psz_col = NULL;
            SG_bool b_has = SG_FALSE;
            SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk_new, psz_id, c, &psz_col_id));
            SG_ERR_CHECK(dvk_schema__has_col_id(pCtx, psk_old, psz_id, psz_col_id, &b_has));
            if (!b_has)
                continue;
            SG_ERR_CHECK(dvk_schema__get_col_type(pCtx, psk_old, psz_id, psz_col_id, NULL, &psz_old_class));
            SG_ERR_CHECK(dvk_schema__get_col_type(pCtx, psk_new, psz_id, psz_col_id, NULL, &psz_new_class));
            if (!psz_new_class || !*psz_new_class || (psz_old_class && strcmp(psz_old_class, psz_new_class) == 0))
                continue;
            SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk_new, psz_id, psz_col_id, &psz_col));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_col, &psz_name));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "UPDATE main.\"%s\" SET \"%s\" = CAST (\"%s\" AS %s);", T2,
                                       psz_name, psz_name, psz_new_class));
            SG_NULLFREE(pCtx, psz_name);
        }
    }

    // 4. interim old-values tables
    for (SG_uint32 t = 0; t < count_tbls; t++)
    {
        const char* psz_id = NULL;
        const char* T1 = NULL;
        const char* T2 = NULL;
        SG_bool b_in = SG_FALSE;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk_new, t, &psz_id));
        SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_rebuild, psz_id, &b_in));
        if (!b_in)
            continue;
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_first, psz_id, &T1));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_interim, psz_id, &T2));
        dvk_sync_details__log(pCtx, pDetails, "Table %s rebuild: Copying z$old table.", psz_id);
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(common_col_lists(pCtx, psk_old, psk_new, psz_id, &pstr_target, &pstr_source));
        SG_ERR_CHECK(SG_string__alloc__format(
            pCtx, &pstr,
            "CREATE TABLE main.\"z$old$%s\"  (    z_rv INTEGER NOT NULL UNIQUE REFERENCES \"z$rd$%s\" (rv_del) DEFERRABLE INITIALLY DEFERRED",
            T2, X));
        SG_ERR_CHECK(append_column_definitions_u(pCtx, pstr, psk_new, psz_id));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "  )"));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
        SG_STRING_NULLFREE(pCtx, pstr);
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                                   "INSERT INTO main.\"z$old$%s\" (z_rv, %s) SELECT c.z_rv, %s FROM main.\"z$old$%s\" AS c;",
                                   T2, SG_string__sz(pstr_target), SG_string__sz(pstr_source), T1));
        SG_STRING_NULLFREE(pCtx, pstr_target);
        SG_STRING_NULLFREE(pCtx, pstr_source);
        SG_NULLFREE(pCtx, X);
    }

    // 5. the interim tables take the tables' places
    for (SG_uint32 i = 0; i < count_set; i++)
    {
        const char* psz_id = NULL;
        const char* T1 = NULL;
        const char* T2 = NULL;
        const char* psz_new_name = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rebuild, i, &psz_id, NULL));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_first, psz_id, &T1));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_interim, psz_id, &T2));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, psz_id, &psz_new_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_new_name, &psz_name));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"%s\" RENAME TO \"%s\"", T2, psz_name));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"z$old$%s\" RENAME TO \"z$old$%s\"", T2, X));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE main.\"%s\"", T1));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE main.\"z$old$%s\"", T1));
        SG_NULLFREE(pCtx, X);
        SG_NULLFREE(pCtx, psz_name);
    }

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_target);
    SG_STRING_NULLFREE(pCtx, pstr_source);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, psz_name);
}

void rebuild_tables__stage1_aside(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                  dvk_schema* psk_old, SG_vhash* pvh_rebuild, SG_vhash** ppvh_names)
{
    SG_vhash* pvh = NULL;
    SG_vhash* pvh_first = NULL;
    SG_vhash* pvh_interim = NULL;
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh, "first", &pvh_first));
    SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh, "interim", &pvh_interim));
    SG_ERR_CHECK(stage1_part(pCtx, NULL, psql, psdb, psk_old, NULL, pvh_rebuild, pvh_first, pvh_interim, 1));
    *ppvh_names = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

void rebuild_tables__stage1_finish(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb, dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild,
                                   SG_vhash* pvh_names)
{
    SG_vhash* pvh_first = NULL;
    SG_vhash* pvh_interim = NULL;
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_names, "first", &pvh_first));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_names, "interim", &pvh_interim));
    SG_ERR_CHECK_RETURN(
        stage1_part(pCtx, pDetails, psql, psdb, psk_old, psk_new, pvh_rebuild, pvh_first, pvh_interim, 2));
}

void rebuild_tables__stage1(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild)
{
    SG_vhash* pvh_names = NULL;
    SG_ERR_CHECK(rebuild_tables__stage1_aside(pCtx, psql, psdb, psk_old, pvh_rebuild, &pvh_names));
    SG_ERR_CHECK(rebuild_tables__stage1_finish(pCtx, pDetails, psql, psdb, psk_old, psk_new, pvh_rebuild, pvh_names));
fail:
    SG_VHASH_NULLFREE(pCtx, pvh_names);
}

void rebuild_tables__stage2(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, dvk_schema* psk_new, SG_vhash* pvh_rebuild)
{
    SG_vhash* pvh_final = NULL;
    SG_varray* pva_order = NULL;
    SG_string* pstr = NULL;
    SG_string* pstr_names = NULL;
    SG_string* pstr_qualified = NULL;
    SG_uint32 count_set = 0;
    SG_uint32 count_order = 0;
    char* X = NULL;
    char* psz_name = NULL;
    char buf[DVK_TID_LEN];

    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_rebuild, &count_set));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_final));
    for (SG_uint32 i = 0; i < count_set; i++)
    {
        const char* psz_id = NULL;
        const char* psz_tbl_name = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rebuild, i, &psz_id, NULL));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, psz_id, &psz_tbl_name));
        SG_ERR_CHECK(add_tid(pCtx, psql, psdb, pvh_final, psz_id, buf));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_name, &psz_name));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"%s\" RENAME TO \"%s\"", psz_name, buf));
        SG_NULLFREE(pCtx, psz_name);
    }

    // Referenced tables first, so that each final table finds what it refers to.
    SG_ERR_CHECK(dvk_schema__sort_by_references(pCtx, psk_new, &pva_order));
    if (pva_order)
        SG_ERR_CHECK(SG_varray__count(pCtx, pva_order, &count_order));
    for (SG_uint32 i = 0; i < count_order; i++)
    {
        const char* psz_id = NULL;
        const char* psz_tbl_name = NULL;
        const char* T3 = NULL;
        SG_bool b_in = SG_FALSE;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_order, i, &psz_id));
        SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_rebuild, psz_id, &b_in));
        if (!b_in)
            continue;
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_final, psz_id, &T3));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, psz_id, &psz_tbl_name));
        dvk_sync_details__log(pCtx, pDetails, "Table %s rebuild: Copying to final table \"%s\".", psz_id, psz_tbl_name);
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_name, &psz_name));
        SG_ERR_CHECK(SG_string__alloc__format(
            pCtx, &pstr,
            "CREATE TABLE main.\"%s\"  (    z_rv INTEGER NULL UNIQUE REFERENCES \"z$rv$%s\"(z_rv) DEFERRABLE INITIALLY DEFERRED",
            psz_name, X));
        SG_ERR_CHECK(append_column_definitions_f(pCtx, pstr, psk_new, psz_id));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "  )"));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
        SG_STRING_NULLFREE(pCtx, pstr);
        SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated(pCtx, psk_new, psz_id, &pstr_names));
        SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated_and_qualified(pCtx, psk_new, psz_id, "c", &pstr_qualified));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO main.\"%s\" (z_rv, %s) SELECT c.z_rv, %s FROM main.\"%s\" AS c;",
                                   psz_name, SG_string__sz(pstr_names), SG_string__sz(pstr_qualified), T3));
        SG_STRING_NULLFREE(pCtx, pstr_names);
        SG_STRING_NULLFREE(pCtx, pstr_qualified);
        SG_NULLFREE(pCtx, X);
        SG_NULLFREE(pCtx, psz_name);
    }

    for (SG_uint32 i = 0; i < count_set; i++)
    {
        const char* psz_id = NULL;
        const char* T3 = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rebuild, i, &psz_id, NULL));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_final, psz_id, &T3));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE main.\"%s\"", T3));
    }

fail:
    SG_VHASH_NULLFREE(pCtx, pvh_final);
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva_order));
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_names);
    SG_STRING_NULLFREE(pCtx, pstr_qualified);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, psz_name);
}

void rebuild_tables__restore_indexes(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                     dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_indexes)
{
    SG_uint32 count_tbls = 0;
    SG_string* pstr = NULL;
    char* psz_index = NULL;
    char* psz_tbl = NULL;

    if (!pvh_indexes)
        goto fail;
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_indexes, &count_tbls));
    for (SG_uint32 t = 0; t < count_tbls; t++)
    {
        const char* psz_id = NULL;
        const char* psz_tbl_name = NULL;
        SG_vhash* pvh_tbl = NULL;
        SG_uint32 count_idx = 0;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_indexes, t, &psz_id, &pvh_tbl));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, psz_id, &psz_tbl_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_name, &psz_tbl));
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_tbl, &count_idx));
        for (SG_uint32 i = 0; i < count_idx; i++)
        {
            const char* psz_index_name = NULL;
            SG_vhash* pvh_index = NULL;
            SG_vhash* pvh_cols = NULL;
            SG_bool b_unique = SG_FALSE;
            SG_bool b_complete = SG_TRUE;
            SG_uint32 count_cols = 0;
            SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_tbl, i, &psz_index_name, &pvh_index));
            SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_index, "cols", &pvh_cols));
            SG_ERR_CHECK(SG_vhash__check__bool(pCtx, pvh_index, "unique", &b_unique));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_index_name, &psz_index));
            SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr, "CREATE %sINDEX \"%s\" ON \"%s\" (",
                                                  b_unique ? "UNIQUE " : "", psz_index, psz_tbl));
            SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &count_cols));
            for (SG_uint32 c = 0; c < count_cols && b_complete; c++)
            {
                const char* psz_col = NULL;
                const char* psz_col_id = NULL;
                const char* psz_new_col = NULL;
                SG_bool b_has = SG_FALSE;
                SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_cols, c, &psz_col, NULL));
                SG_ERR_CHECK(dvk_schema__find_col_by_name(pCtx, psk_old, psz_id, psz_col, &psz_col_id));
                if (psz_col_id)
                    SG_ERR_CHECK(dvk_schema__has_col_id(pCtx, psk_new, psz_id, psz_col_id, &b_has));
                if (!b_has)
                {
                    b_complete = SG_FALSE; // the column is gone: so is the index
                    break;
                }
                SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk_new, psz_id, psz_col_id, &psz_new_col));
                if (c)
                    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
                SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr, psz_new_col));
            }
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ");"));
            if (b_complete && count_cols)
                SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
            SG_STRING_NULLFREE(pCtx, pstr);
            SG_NULLFREE(pCtx, psz_index);
        }
        SG_NULLFREE(pCtx, psz_tbl);
    }

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_NULLFREE(pCtx, psz_index);
    SG_NULLFREE(pCtx, psz_tbl);
}

void _set_tblid_discard(SG_context* pCtx, dvk_schema* psk, dvk_sync_details* pDetails, const char* psz_tbl_id,
                        SG_bool b_flag)
{
    const char* psz_name = NULL;
    SG_bool b_has = SG_FALSE;
    SG_bool b_old = SG_FALSE;

    if (!pDetails || !pDetails->pvh_discard)
        return;
    SG_ERR_CHECK_RETURN(dvk_schema__get_tbl_name(pCtx, psk, psz_tbl_id, &psz_name));
    SG_ERR_CHECK_RETURN(SG_vhash__has(pCtx, pDetails->pvh_discard, psz_name, &b_has));
    if (b_has)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__get__bool(pCtx, pDetails->pvh_discard, psz_name, &b_old));
        SG_ERR_CHECK_RETURN(SG_vhash__update__bool(pCtx, pDetails->pvh_discard, psz_name, b_old || b_flag));
        return;
    }
    SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pDetails->pvh_discard, psz_name, b_flag));
    if (b_flag)
    {
        // No row changes of a table replaced whole are captured in this sync.
        if (pDetails->pvh_capture_tables)
            SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pDetails->pvh_capture_tables, psz_name, NULL));
        if (pDetails->pvh_capture_views)
            SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pDetails->pvh_capture_views, psz_name, NULL));
    }
}

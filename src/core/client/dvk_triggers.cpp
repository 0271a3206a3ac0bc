#include "client/dvk_triggers.h"

#include "client/dvk_housekeeping.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstring>

namespace {

// The condition that keeps a trigger quiet while the engine writes.
#define DVK_NOT_ENGINE_WRITING "(NOT EXISTS (SELECT 1 FROM t$v WHERE k = 19))"

const char k_unique_null_comment[] =
    "-- Enforce unique NULL values like the backend does. See https://www.sqlite.org/nulls.html\n";

void exec_string(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_string* pstr)
{
    SG_ERR_CHECK_RETURN(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
}

// Escaped copies of the names one table's statements need.
struct tbl_names
{
    const char* psz_id;   // as in the schema
    const char* psz_name; // as in the schema
    char* X;              // id, double quotes doubled
    char* N;              // name, double quotes doubled
};

// Appends what every pair of the entry's "cols-from"/"cols-to" gives, pair by
// pair, with the separator between pairs. Kinds: 0 guard, 1 match, 2 SET NULL,
// 3 SET DEFAULT.
void append_fk_pairs(SG_context* pCtx, SG_string* pstr, SG_vhash* pvh_entry, int kind, const char* psz_sep)
{
    SG_varray* pva_from = NULL;
    SG_varray* pva_to = NULL;
    SG_varray* pva_defvals = NULL;
    SG_uint32 count = 0;

    SG_ERR_CHECK_RETURN(SG_vhash__get__varray(pCtx, pvh_entry, "cols-from", &pva_from));
    SG_ERR_CHECK_RETURN(SG_vhash__get__varray(pCtx, pvh_entry, "cols-to", &pva_to));
    SG_ERR_CHECK_RETURN(SG_vhash__get__varray(pCtx, pvh_entry, "defvals", &pva_defvals));
    SG_ERR_CHECK_RETURN(SG_varray__count(pCtx, pva_from, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_from = NULL;
        const char* psz_to = NULL;
        SG_ERR_CHECK_RETURN(SG_varray__get__sz(pCtx, pva_from, i, &psz_from));
        SG_ERR_CHECK_RETURN(SG_varray__get__sz(pCtx, pva_to, i, &psz_to));
        if (i)
            SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, psz_sep));
        switch (kind)
        {
        case 0:
            SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, "OLD."));
            SG_ERR_CHECK_RETURN(dvk_sql__append_ident(pCtx, pstr, psz_to));
            SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, " IS NOT NULL"));
            break;
        case 1:
            SG_ERR_CHECK_RETURN(dvk_sql__append_ident(pCtx, pstr, psz_from));
            SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, " = OLD."));
            SG_ERR_CHECK_RETURN(dvk_sql__append_ident(pCtx, pstr, psz_to));
            break;
        case 2:
            SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, " "));
            SG_ERR_CHECK_RETURN(dvk_sql__append_ident(pCtx, pstr, psz_from));
            SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, "=NULL"));
            break;
        default:
        {
            const char* psz_def = NULL;
            SG_ERR_CHECK_RETURN(SG_varray__get__sz(pCtx, pva_defvals, i, &psz_def));
            SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, " "));
            SG_ERR_CHECK_RETURN(dvk_sql__append_ident(pCtx, pstr, psz_from));
            SG_ERR_CHECK_RETURN(SG_string__append__format(pCtx, pstr, "=(%s)", psz_def));
            break;
        }
        }
    }
}

// Foreign-key delete actions as triggers on the referenced table, so that they
// can be switched off while the engine applies changes. Only the actions that
// do something are made: NO ACTION and RESTRICT get no trigger (there is no
// statement that would express them, and one that fails to compile would stop
// every sync).
void create_fk_delete_triggers(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema* psk,
                               const tbl_names* t)
{
    SG_varray* pva = NULL;
    SG_uint32 count = 0;
    SG_string* pstr = NULL;
    char* psz_fk = NULL;
    char* psz_ref = NULL;

    SG_ERR_CHECK(dvk_schema__list_fk_constraints(pCtx, psk, t->psz_id, NULL, 1, &pva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_vhash* pvh_entry = NULL;
        const char* psz_name = NULL;
        const char* psz_action = NULL;
        const char* psz_ref_id = NULL;
        const char* psz_ref_name = NULL;
        int kind;
        SG_ERR_CHECK(SG_varray__get__vhash(pCtx, pva, i, &pvh_entry));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_entry, "name", &psz_name));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_entry, "on-delete", &psz_action));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_entry, "tbl", &psz_ref_id));
        if (!psz_action)
            continue;
        if (SG_stricmp(psz_action, "CASCADE") == 0)
            kind = 0;
        else if (SG_stricmp(psz_action, "SET NULL") == 0)
            kind = 2;
        else if (SG_stricmp(psz_action, "SET DEFAULT") == 0)
            kind = 3;
        else
            continue;
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_ref_id, &psz_ref_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name ? psz_name : "", &psz_fk));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_ref_name, &psz_ref));

        SG_ERR_CHECK(SG_string__alloc__format(
            pCtx, &pstr,
            "CREATE TRIGGER main.\"z$fk_delete$%s$%s\"\n"
            "  -- Dravik implements ON DELETE foreign key actions as triggers so\n"
            "  -- that they can be disabled as needed when applying database deltas.\n"
            "  BEFORE DELETE ON main.\"%s\"\n"
            "  FOR EACH ROW WHEN " DVK_NOT_ENGINE_WRITING " AND (",
            t->X, psz_fk, psz_ref));
        SG_ERR_CHECK(append_fk_pairs(pCtx, pstr, pvh_entry, 0, " AND "));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ")\n  BEGIN\n    "));
        if (kind == 0)
            SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "DELETE FROM \"%s\"", t->N));
        else
        {
            SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "UPDATE \"%s\" SET", t->N));
            SG_ERR_CHECK(append_fk_pairs(pCtx, pstr, pvh_entry, kind, ","));
        }
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " WHERE "));
        SG_ERR_CHECK(append_fk_pairs(pCtx, pstr, pvh_entry, 1, " AND "));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ";\n  END"));
        SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
        SG_STRING_NULLFREE(pCtx, pstr);
        SG_NULLFREE(pCtx, psz_fk);
        SG_NULLFREE(pCtx, psz_ref);
    }

fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_NULLFREE(pCtx, psz_fk);
    SG_NULLFREE(pCtx, psz_ref);
}

// The unique-null statements of one table: the update triggers are created
// here, the insert trigger's statements are appended to pstr_insert.
void unique_null_checks(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema* psk,
                        const tbl_names* t, SG_string* pstr_insert)
{
    SG_uint32 count_uniques = 0;
    SG_uint32 b_indistinct = 0;
    SG_bool b_commented = SG_FALSE;
    SG_string* pstr_match = NULL;
    SG_string* pstr_null = NULL;
    SG_string* pstr_list = NULL;
    SG_string* pstr = NULL;
    char* psz_uid = NULL;

    SG_ERR_CHECK(dvk_schema__get_backend_info__indistinct_unique_nulls(pCtx, psk, &b_indistinct));
    if (!b_indistinct)
        goto fail;
    SG_ERR_CHECK(dvk_schema__count_uniques(pCtx, psk, t->psz_id, &count_uniques));
    for (SG_uint32 u = 0; u < count_uniques; u++)
    {
        const char* psz_unique_id = NULL;
        SG_uint32 count_cols = 0;
        SG_uint32 count_nullable = 0;
        SG_ERR_CHECK(dvk_schema__get_nth_unique_id(pCtx, psk, t->psz_id, u, &psz_unique_id));
        SG_ERR_CHECK(dvk_schema__count_unique_cols(pCtx, psk, t->psz_id, psz_unique_id, &count_cols));
        SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr_match, "( "));
        SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr_null, "( "));
        SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_list));
        for (SG_uint32 c = 0; c < count_cols; c++)
        {
            const char* psz_col_id = NULL;
            const char* psz_col = NULL;
            SG_bool b_notnull = SG_FALSE;
            SG_bool b_in_pk = SG_FALSE;
            SG_ERR_CHECK(dvk_schema__get_nth_unique_col_id(pCtx, psk, t->psz_id, psz_unique_id, c, &psz_col_id));
            SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, t->psz_id, psz_col_id, &psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_match, c ? " AND (c." : "(c."));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_match, psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_match, " IS NEW."));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_match, psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_match, ")"));
            SG_ERR_CHECK(dvk_schema__get_colcon_notnull(pCtx, psk, t->psz_id, psz_col_id, &b_notnull, NULL));
            SG_ERR_CHECK(dvk_schema__is_col_id_in_pk(pCtx, psk, t->psz_id, psz_col_id, &b_in_pk));
            if (b_notnull || b_in_pk)
                continue;
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_null, count_nullable ? " OR (NEW." : "(NEW."));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_null, psz_col));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_null, " IS NULL)"));
            if (count_nullable)
                SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_list, ","));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_list, psz_col));
            count_nullable++;
        }
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_match, " )"));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_null, " )"));
        if (count_nullable)
        {
            SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_unique_id, &psz_uid));
            SG_ERR_CHECK(SG_string__alloc__format(
                pCtx, &pstr,
                "CREATE TRIGGER main.\"z$update$uniqnull$%s$%s\" BEFORE UPDATE OF %s ON \"%s\" WHEN %s\nBEGIN\n\n%s"
                "SELECT RAISE(ABORT, 'constraint violation: unique null')\n"
                "WHERE EXISTS (SELECT 1 FROM \"%s\" c WHERE %s);\n\nEND",
                t->X, psz_uid, SG_string__sz(pstr_list), t->N, SG_string__sz(pstr_null), k_unique_null_comment, t->N,
                SG_string__sz(pstr_match)));
            SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
            SG_STRING_NULLFREE(pCtx, pstr);
            SG_NULLFREE(pCtx, psz_uid);
            if (!b_commented)
            {
                SG_ERR_CHECK(SG_string__append__format(pCtx, pstr_insert, "\n%s", k_unique_null_comment));
                b_commented = SG_TRUE;
            }
            SG_ERR_CHECK(SG_string__append__format(
                pCtx, pstr_insert,
                "SELECT RAISE(ABORT, 'constraint violation: unique null') WHERE %s AND EXISTS (SELECT 1 FROM \"%s\" c "
                "WHERE (%s) AND c._ROWID_ != NEW._ROWID_);\n",
                SG_string__sz(pstr_null), t->N, SG_string__sz(pstr_match)));
        }
        SG_STRING_NULLFREE(pCtx, pstr_match);
        SG_STRING_NULLFREE(pCtx, pstr_null);
        SG_STRING_NULLFREE(pCtx, pstr_list);
    }

fail:
    SG_STRING_NULLFREE(pCtx, pstr_match);
    SG_STRING_NULLFREE(pCtx, pstr_null);
    SG_STRING_NULLFREE(pCtx, pstr_list);
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_NULLFREE(pCtx, psz_uid);
}

// The fixed-width text columns of the table as (escaped name, width) pairs in
// a map: name -> width.
void fixed_width_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_uint32 count = 0;
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_col = NULL;
        SG_bool b_text = SG_FALSE, b_fixed = SG_FALSE;
        SG_int64 width = 0;
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK(dvk_schema__get_textwidth(pCtx, psk, psz_tbl_id, psz_col_id, NULL, &b_text, &b_fixed, &width));
        if (!b_text || !b_fixed)
            continue;
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_col));
        SG_ERR_CHECK(SG_vhash__add__int64(pCtx, pvh, psz_col, width));
    }
    *ppvh = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// The text that pads fixed-width columns with spaces up to their width.
void append_padding(SG_context* pCtx, SG_string* pstr, const tbl_names* t, SG_vhash* pvh_fixed)
{
    SG_uint32 count = 0;
    char* psz_col = NULL;

    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_fixed, &count));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "SELECT case WHEN "));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_name = NULL;
        const SG_variant* pv = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_fixed, i, &psz_name, &pv));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &psz_col));
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr,
                                               "%s((new.\"%s\" IS NULL) OR (length(new.\"%s\") = %lu))",
                                               i ? " AND " : "", psz_col, psz_col, (unsigned long)pv->value.val_int64));
        SG_NULLFREE(pCtx, psz_col);
    }
    SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "\nthen raise(ignore) END;\nUPDATE \"%s\" SET ", t->N));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_name = NULL;
        const SG_variant* pv = NULL;
        unsigned long w;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_fixed, i, &psz_name, &pv));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &psz_col));
        w = (unsigned long)pv->value.val_int64;
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "%s \"%s\"=\"%s\" || replace(replace(substr(quote(zeroblob((%lu + 1) / 2)), 3, (%lu - length(\"%s\"))), "
            "\"'\", \"\"), \"0\", \" \") ",
            i ? "," : "", psz_col, psz_col, w, w, psz_col));
        SG_NULLFREE(pCtx, psz_col);
    }
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " WHERE _ROWID_=NEW._ROWID_;\n"));
fail:
    SG_NULLFREE(pCtx, psz_col);
}

void create_tbl_triggers(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema* psk,
                         const tbl_names* t)
{
    SG_string* pstr = NULL;
    SG_string* pstr_insert = NULL;
    SG_string* pstr_expr = NULL;
    SG_string* pstr_all = NULL;
    SG_string* pstr_old = NULL;
    SG_string* pstr_nonpk = NULL;
    SG_string* pstr_pk_other = NULL;
    SG_string* pstr_fixed_list = NULL;
    SG_vhash* pvh_fixed = NULL;
    const char* psz_ipk = NULL;
    char* psz_col = NULL;
    char* psz_col_id = NULL;
    SG_uint32 count_cols = 0;
    SG_uint32 count_pk = 0;
    SG_uint32 count_fixed = 0;
    const char* X = t->X;
    const char* N = t->N;

    SG_ERR_CHECK(dvk_schema__has_integer_primary_key(pCtx, psk, t->psz_id, &psz_ipk));
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, t->psz_id, &count_cols));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_insert));

    // 1. type checks on update, and the same expressions for the insert trigger
    for (SG_uint32 i = 0; i < count_cols; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        SG_bool b_in_pk = SG_FALSE;
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, t->psz_id, i, &psz_id));
        if (psz_ipk && SG_stricmp(psz_ipk, psz_id) == 0)
            continue;
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, t->psz_id, psz_id, &psz_name));
        SG_ERR_CHECK(dvk_schema__get_col_validation_expression(pCtx, psk, t->psz_id, psz_id, &pstr_expr));
        if (!pstr_expr)
            continue;
        if (SG_string__length_in_bytes(pstr_insert) == 0)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_insert, "\n-- Perform type checking/validation on columns.\n"));
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr_insert, "%s;\n", SG_string__sz(pstr_expr)));
        SG_ERR_CHECK(dvk_schema__is_col_id_in_pk(pCtx, psk, t->psz_id, psz_id, &b_in_pk));
        if (!b_in_pk)
        {
            SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &psz_col));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &psz_col_id));
            SG_ERR_CHECK(SG_string__alloc__format(
                pCtx, &pstr,
                "CREATE TRIGGER main.\"z$update$type$%s$%s\" BEFORE UPDATE OF \"%s\" ON \"%s\" WHEN (NEW.\"%s\" IS NOT "
                "NULL)\nBEGIN\n\n%s;\nEND",
                X, psz_col_id, psz_col, N, psz_col, SG_string__sz(pstr_expr)));
            SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
            SG_STRING_NULLFREE(pCtx, pstr);
            SG_NULLFREE(pCtx, psz_col);
            SG_NULLFREE(pCtx, psz_col_id);
        }
        SG_STRING_NULLFREE(pCtx, pstr_expr);
    }

    // 2. unique nulls the way the server's database sees them
    SG_ERR_CHECK(unique_null_checks(pCtx, psql, psdb, psk, t, pstr_insert));

    // 3. foreign-key delete actions
    SG_ERR_CHECK(create_fk_delete_triggers(pCtx, psql, psdb, psk, t));

    SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated(pCtx, psk, t->psz_id, &pstr_all));
    SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated_and_qualified(pCtx, psk, t->psz_id, "OLD", &pstr_old));

    // 4. a server version deleted locally: keep its values, record the deletion
    SG_ERR_CHECK(SG_string__alloc__format(
        pCtx, &pstr,
        "CREATE TRIGGER main.\"z$delete$%s\" BEFORE DELETE ON \"%s\"\nWHEN " DVK_NOT_ENGINE_WRITING
        " AND NOT EXISTS (SELECT 1 FROM \"z$rv$%s\" WHERE z_rv=OLD.z_rv AND txid=(-1) )\nBEGIN\n"
        "    UPDATE t$v SET v=1 WHERE k=9;\n"
        "    INSERT INTO \"z$old$%s\" (z_rv, %s) VALUES (OLD.z_rv, %s);\n"
        "    INSERT INTO \"z$rd$%s\" (rv_del, txid) VALUES (OLD.z_rv, (-1));\nEND",
        X, N, X, X, SG_string__sz(pstr_all), SG_string__sz(pstr_old), X));
    SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
    SG_STRING_NULLFREE(pCtx, pstr);

    // 5. a local update of a server version deleted: the change becomes a deletion
    SG_ERR_CHECK(SG_string__alloc__format(
        pCtx, &pstr,
        "CREATE TRIGGER main.\"z$delete_modified$%s\" AFTER DELETE ON \"%s\"\nWHEN " DVK_NOT_ENGINE_WRITING
        " AND EXISTS (SELECT 1 FROM \"z$rd$%s\" WHERE rv_add=OLD.z_rv AND txid=(-1) AND rv_del NOTNULL)\nBEGIN\n"
        "    UPDATE \"z$rd$%s\" SET rv_add=NULL WHERE rv_add=OLD.z_rv;\n"
        "    DELETE FROM \"z$rv$%s\" WHERE z_rv=OLD.z_rv;\nEND",
        X, N, X, X, X));
    SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
    SG_STRING_NULLFREE(pCtx, pstr);

    // 6. a row inserted locally and never pushed deleted: no trace stays
    SG_ERR_CHECK(SG_string__alloc__format(
        pCtx, &pstr,
        "CREATE TRIGGER main.\"z$delete_added$%s\" AFTER DELETE ON \"%s\"\nWHEN " DVK_NOT_ENGINE_WRITING
        " AND EXISTS (SELECT 1 FROM \"z$rd$%s\" WHERE rv_add=OLD.z_rv AND txid=(-1) AND rv_del ISNULL)\nBEGIN\n"
        "    DELETE FROM \"z$rd$%s\" WHERE rv_add=OLD.z_rv;\n"
        "    DELETE FROM \"z$rv$%s\" WHERE z_rv=OLD.z_rv;\nEND",
        X, N, X, X, X));
    SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
    SG_STRING_NULLFREE(pCtx, pstr);

    // 7. the insert trigger
    SG_ERR_CHECK(fixed_width_cols(pCtx, psk, t->psz_id, &pvh_fixed));
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_fixed, &count_fixed));
    SG_ERR_CHECK(SG_string__alloc__format(
        pCtx, &pstr, "CREATE TRIGGER main.\"z$insert$%s\" AFTER INSERT ON \"%s\" WHEN " DVK_NOT_ENGINE_WRITING "\nBEGIN\n",
        X, N));
    SG_ERR_CHECK(SG_string__append__string(pCtx, pstr, pstr_insert));
    SG_ERR_CHECK(SG_string__append__format(
        pCtx, pstr,
        "\n-- Update Dravik housekeeping.\nUPDATE t$v SET v=1 WHERE k=%d;\n"
        "INSERT INTO \"z$rv$%s\" (rid,txid) VALUES (randomblob(16), (-1));\n"
        "INSERT INTO \"z$rd$%s\" (rv_add, txid) VALUES ((SELECT max(z_rv) FROM \"z$rv$%s\"), (-1));\n"
        "UPDATE \"%s\" SET z_rv=(SELECT max(z_rv) FROM \"z$rv$%s\") WHERE _ROWID_=NEW._ROWID_;\n",
        (int)tv_unpushed, X, X, X, N, X));
    if (count_fixed)
    {
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "\n-- Pad fixed-width column(s) if needed.\n"));
        SG_ERR_CHECK(append_padding(pCtx, pstr, t, pvh_fixed));
    }
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "\nEND"));
    SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
    SG_STRING_NULLFREE(pCtx, pstr);

    // 8. the first local update of a version that is not local. Guarded by
    // key 19 like the others: rows the engine writes while applying a server
    // package must never come back as local changes.
    SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated_without_pk(pCtx, psk, t->psz_id, &pstr_nonpk));
    if (pstr_nonpk && SG_string__length_in_bytes(pstr_nonpk))
    {
        SG_ERR_CHECK(SG_string__alloc__format(
            pCtx, &pstr,
            "CREATE TRIGGER main.\"z$update$%s\" BEFORE UPDATE OF %s ON \"%s\" WHEN " DVK_NOT_ENGINE_WRITING
            " AND NOT EXISTS (SELECT 1 FROM \"z$rv$%s\" WHERE z_rv=OLD.z_rv AND txid=(-1) ) BEGIN\n"
            "    UPDATE t$v SET v=1 WHERE k=9;\n"
            "    INSERT INTO \"z$rv$%s\" (rid,txid) SELECT rid,(-1) FROM \"z$rv$%s\" WHERE z_rv=OLD.z_rv;\n"
            "    INSERT INTO \"z$rd$%s\" (rv_add, rv_del, txid) VALUES ((SELECT max(z_rv) FROM \"z$rv$%s\"), OLD.z_rv, (-1));\n"
            "    INSERT INTO \"z$old$%s\" (z_rv, %s) VALUES (OLD.z_rv, %s);\n"
            "    UPDATE \"%s\" SET z_rv=(SELECT max(z_rv) FROM \"z$rv$%s\")  WHERE _ROWID_=OLD._ROWID_;\nEND",
            X, SG_string__sz(pstr_nonpk), N, X, X, X, X, X, X, SG_string__sz(pstr_all), SG_string__sz(pstr_old), N, X));
        SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
        SG_STRING_NULLFREE(pCtx, pstr);
    }

    // 9. text key columns: only an update that pads the value to its width passes
    SG_ERR_CHECK(dvk_schema__count_pk_cols(pCtx, psk, t->psz_id, &count_pk));
    for (SG_uint32 i = 0; i < count_pk; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        SG_bool b_text = SG_FALSE, b_fixed = SG_FALSE;
        SG_int64 width = 0;
        SG_ERR_CHECK(dvk_schema__get_nth_pk_col(pCtx, psk, t->psz_id, i, &psz_id, &psz_name));
        SG_ERR_CHECK(dvk_schema__get_textwidth(pCtx, psk, t->psz_id, psz_id, NULL, &b_text, &b_fixed, &width));
        if (!b_text)
            continue;
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &psz_col));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &psz_col_id));
        SG_ERR_CHECK(SG_string__alloc__format(
            pCtx, &pstr,
            "CREATE TRIGGER main.\"z$update_pk$%s_%s\" BEFORE UPDATE OF \"%s\" ON \"%s\" BEGIN\n"
            "    SELECT (CASE WHEN(rtrim(new.\"%s\") <> rtrim(old.\"%s\") OR LENGTH(new.\"%s\") <> %d) THEN \n"
            "       RAISE(ABORT, 'update of primary key column is not allowed') \n   ELSE \n       'continue' \n"
            "   END); \nEND",
            X, psz_col_id, psz_col, N, psz_col, psz_col, psz_col, (int)width));
        SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
        SG_STRING_NULLFREE(pCtx, pstr);
        SG_NULLFREE(pCtx, psz_col);
        SG_NULLFREE(pCtx, psz_col_id);
    }

    // 10. every other key column: keys never change in place
    SG_ERR_CHECK(dvk_schema__get_pk_col_names_comma_separated__no_fixed_width_cols(pCtx, psk, t->psz_id, &pstr_pk_other));
    if (pstr_pk_other && SG_string__length_in_bytes(pstr_pk_other))
    {
        SG_ERR_CHECK(SG_string__alloc__format(
            pCtx, &pstr,
            "CREATE TRIGGER main.\"z$update_pk$%s\" BEFORE UPDATE OF %s ON \"%s\" BEGIN\n"
            "    SELECT RAISE(ABORT, 'update of primary key column is not allowed');\nEND",
            X, SG_string__sz(pstr_pk_other), N));
        SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
        SG_STRING_NULLFREE(pCtx, pstr);
    }

    // 11. fixed-width text padded after an update too
    if (count_fixed)
    {
        SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_fixed_list));
        for (SG_uint32 i = 0; i < count_fixed; i++)
        {
            const char* psz_name = NULL;
            const SG_variant* pv = NULL;
            SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_fixed, i, &psz_name, &pv));
            if (i)
                SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr_fixed_list, ","));
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr_fixed_list, psz_name));
        }
        SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr,
                                              "CREATE TRIGGER main.\"z$update_fixed$%s\" AFTER UPDATE OF %s ON \"%s\" BEGIN\n",
                                              X, SG_string__sz(pstr_fixed_list), N));
        SG_ERR_CHECK(append_padding(pCtx, pstr, t, pvh_fixed));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "\nEND;"));
        SG_ERR_CHECK(exec_string(pCtx, psql, psdb, pstr));
        SG_STRING_NULLFREE(pCtx, pstr);
    }

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_insert);
    SG_STRING_NULLFREE(pCtx, pstr_expr);
    SG_STRING_NULLFREE(pCtx, pstr_all);
    SG_STRING_NULLFREE(pCtx, pstr_old);
    SG_STRING_NULLFREE(pCtx, pstr_nonpk);
    SG_STRING_NULLFREE(pCtx, pstr_pk_other);
    SG_STRING_NULLFREE(pCtx, pstr_fixed_list);
    SG_VHASH_NULLFREE(pCtx, pvh_fixed);
    SG_NULLFREE(pCtx, psz_col);
    SG_NULLFREE(pCtx, psz_col_id);
}

} // namespace

void drop_all_dravik_triggers(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                              sqlite3* psdb)
{
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    SG_varray* pva_names = NULL;
    SG_uint32 count = 0;
    char* psz_name = NULL;
    int rc;

    dvk_sync_details__log(pCtx, pDetails, "Dropping all Dravik triggers.");
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt,
                                 "SELECT name FROM sqlite_master WHERE name LIKE 'z$%%' AND type='trigger'"));
    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva_names));
    // Collected first: nothing is dropped while the query is open.
    while ((rc = psql->step(stmt.pStmt)) == SQLITE_ROW)
        SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva_names, psql->column_text(stmt.pStmt, 0)));
    if (rc != SQLITE_DONE)
    {
        sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__);
        SG_ERR_CHECK_CURRENT;
    }
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva_names, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_names, i, &psz));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz, &psz_name));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TRIGGER \"%s\"", psz_name));
        SG_NULLFREE(pCtx, psz_name);
    }
    dvk_sync_details__log(pCtx, pDetails, "Done dropping triggers.");

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva_names));
    SG_NULLFREE(pCtx, psz_name);
}

void dvk_update_triggers(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                         sqlite3* psdb, dvk_schema* psk)
{
    tbl_names t = {NULL, NULL, NULL, NULL};
    SG_uint32 count = 0;

    if (psk)
        SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, i, &t.psz_id));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, t.psz_id, &t.psz_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, t.psz_id, &t.X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, t.psz_name, &t.N));
        dvk_sync_details__log(pCtx, pDetails, "Updating triggers in table \"%s\".", t.psz_name);
        SG_ERR_CHECK(create_tbl_triggers(pCtx, psql, psdb, psk, &t));
        SG_NULLFREE(pCtx, t.X);
        SG_NULLFREE(pCtx, t.N);
    }
    dvk_sync_details__log(pCtx, pDetails, "Done updating triggers.");

fail:
    SG_NULLFREE(pCtx, t.X);
    SG_NULLFREE(pCtx, t.N);
}

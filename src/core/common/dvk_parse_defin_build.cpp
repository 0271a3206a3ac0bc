// Builders of a schema object: tables, columns, types, constraints, foreign
// keys and the host database's own values kept beside the schema. Nothing in
// the sync client builds a schema; these serve tools that describe a host
// database.
#include <cstring>

#include "common/dvk_parse_defin.h"
#include "common/dvk_parse_defin_priv.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

namespace {

bool streq(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// Writes a text member; a null text stores a JSON null.
void update_sz(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz)
{
    if (psz)
        SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pvh, psz_key, psz));
    else
        SG_ERR_CHECK_RETURN(SG_vhash__update__null(pCtx, pvh, psz_key));
}

void host_internals(SG_context* pCtx, dvk_schema* psk, SG_vhash** ppvh)
{
    SG_NULLARGCHECK_RETURN(psk);
    if (!psk->pvh_host_internals)
        SG_ERR_CHECK_RETURN(SG_vhash__alloc(pCtx, &psk->pvh_host_internals));
    *ppvh = psk->pvh_host_internals;
}

// host internals.map.tbl (created when missing)
void host_tbl_map(SG_context* pCtx, dvk_schema* psk, const char* psz_map, const char* psz_tbl_id, SG_vhash** ppvh)
{
    SG_vhash* pvh_host = NULL;
    SG_vhash* pvh_map = NULL;
    SG_ERR_CHECK_RETURN(host_internals(pCtx, psk, &pvh_host));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_host, psz_map, &pvh_map));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_map, psz_tbl_id, ppvh));
}

void new_type(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
              const char* psz_type_name, SG_vhash** ppvh_type)
{
    SG_vhash* pvh_col = NULL;
    SG_bool b = SG_FALSE;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh_col, "type", &b));
    SG_ERR_CHECK_RETURN(SG_vhash__addnew__vhash(pCtx, pvh_col, "type", ppvh_type));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, *ppvh_type, "name", psz_type_name));
}

void record_fk_rule(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_fk_id, SG_int32 rule)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_key = NULL;
    SG_ERR_CHECK_RETURN(host_tbl_map(pCtx, psk, "fk-rules", psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_tbl, psz_fk_id, &pvh_key));
    SG_ERR_CHECK_RETURN(SG_vhash__update__int64(pCtx, pvh_key, "violation-on-insert", rule));
}

void set_host_value(SG_context* pCtx, dvk_schema* psk, const char* psz_map, const char* psz_tbl_id,
                    const char* psz_col_id, const char* psz)
{
    SG_vhash* pvh_tbl = NULL;
    if (!psz)
        return;
    SG_NULLARGCHECK_RETURN(psz_tbl_id);
    SG_NULLARGCHECK_RETURN(psz_col_id);
    SG_ERR_CHECK_RETURN(host_tbl_map(pCtx, psk, psz_map, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pvh_tbl, psz_col_id, psz));
}

void get_host_value(SG_context* pCtx, dvk_schema* psk, const char* psz_map, const char* psz_tbl_id,
                    const char* psz_col_id, const char** ppsz)
{
    SG_vhash* pvh_map = NULL;
    SG_vhash* pvh_tbl = NULL;
    const char* psz = NULL;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(ppsz);
    if (!psk->pvh_host_internals)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, psk->pvh_host_internals, psz_map, &pvh_map));
    if (!pvh_map)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_map, psz_tbl_id, &pvh_tbl));
    if (!pvh_tbl)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_tbl, psz_col_id, &psz));
    *ppsz = psz;
}

} // namespace

// ---------------------------------------------------------------- top level

void dvk_schema__new(SG_context* pCtx, SG_uint32 compat_level, dvk_schema** ppsk)
{
    SG_vhash* pvh = NULL;
    SG_string* pstr = NULL;
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    SG_ERR_CHECK(SG_vhash__add__int64(pCtx, pvh, "compat_level", compat_level));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    SG_ERR_CHECK(SG_vhash__to_json(pCtx, pvh, pstr));
    SG_ERR_CHECK(dvk_schema__from_json(pCtx, SG_string__sz(pstr), ppsk));
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
    SG_STRING_NULLFREE(pCtx, pstr);
}

static void _backend(SG_context* pCtx, dvk_schema* psk, SG_vhash** ppvh)
{
    SG_NULLARGCHECK_RETURN(psk);
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, psk->pvh_schema, "backend", ppvh));
}

void dvk_schema__set_backend_info__indistinct_unique_nulls(SG_context* pCtx, dvk_schema* psk, SG_int32 flag)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_backend(pCtx, psk, &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__update__bool(pCtx, pvh, "indistinct_unique_nulls", flag != 0));
}

void dvk_schema__set_backend_info__name(SG_context* pCtx, dvk_schema* psk, const char* psz)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_backend(pCtx, psk, &pvh));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh, "name", psz));
}

void dvk_schema__set_backend_info__api(SG_context* pCtx, dvk_schema* psk, const char* psz)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_backend(pCtx, psk, &pvh));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh, "api", psz));
}

// ---------------------------------------------------------------- tables and columns

void dvk_schema__add_tbl(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_name,
                         SG_int64 txid)
{
    SG_vhash* pvh_tbls = NULL;
    SG_vhash* pvh_tbl = NULL;
    char* psz_lower = NULL;
    SG_NULLARGCHECK(psz_tbl_id);
    SG_ERR_CHECK(_dvk_get_tbls(pCtx, psk, &pvh_tbls));
    SG_ERR_CHECK(_dvk_lower(pCtx, psz_tbl_id, &psz_lower));
    SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh_tbls, psz_lower, &pvh_tbl));
    SG_ERR_CHECK(update_sz(pCtx, pvh_tbl, "name", psz_name));
    SG_ERR_CHECK(SG_vhash__add__int64(pCtx, pvh_tbl, "txid", txid));
fail:
    SG_NULLFREE(pCtx, psz_lower);
}

void dvk_schema__set_tbl_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_name)
{
    SG_vhash* pvh_tbl = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh_tbl, "name", psz_name));
}

void dvk_schema__add_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                         const char* psz_name, SG_int32 b_prepared, SG_int64 dump_txid, SG_int64 dump_gen)
{
    SG_vhash* pvh_container = NULL;
    SG_vhash* pvh_col = NULL;
    char* psz_lower = NULL;

    SG_NULLARGCHECK(psz_tbl_id);
    SG_NULLARGCHECK(psz_col_id);
    SG_ERR_CHECK(_dvk_lower(pCtx, psz_col_id, &psz_lower));
    if (b_prepared)
    {
        SG_vhash* pvh_tbl = NULL;
        SG_ERR_CHECK(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
        SG_ERR_CHECK(_dvk_get_tbl_cols(pCtx, pvh_tbl, &pvh_container));
    }
    else
        SG_ERR_CHECK(host_tbl_map(pCtx, psk, "unprep-cols", psz_tbl_id, &pvh_container));
    SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh_container, psz_lower, &pvh_col));
    SG_ERR_CHECK(dvk_schema__set_col_name(pCtx, psk, psz_tbl_id, psz_col_id, psz_name));
    if (dump_txid > 0)
    {
        SG_vhash* pvh = NULL;
        SG_ERR_CHECK(host_tbl_map(pCtx, psk, "col-dump-txids", psz_tbl_id, &pvh));
        SG_ERR_CHECK(SG_vhash__update__int64(pCtx, pvh, psz_col_id, dump_txid));
        SG_ERR_CHECK(host_tbl_map(pCtx, psk, "col-dump-gen", psz_tbl_id, &pvh));
        SG_ERR_CHECK(SG_vhash__update__int64(pCtx, pvh, psz_col_id, dump_gen));
    }
fail:
    SG_NULLFREE(pCtx, psz_lower);
}

void dvk_schema__set_col_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                              const char* psz_name)
{
    SG_vhash* pvh_col = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh_col, "name", psz_name));
}

// ---------------------------------------------------------------- column types

void dvk_schema__set_col_type_identity(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_col_id, const char* psz_constraint_name)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(new_type(pCtx, psk, psz_tbl_id, psz_col_id, "identity", &pvh));
    if (psz_constraint_name)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, "constraint_name", psz_constraint_name));
}

void dvk_schema__set_col_type_simple(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, const char* psz_type_name)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(new_type(pCtx, psk, psz_tbl_id, psz_col_id, psz_type_name, &pvh));
}

void dvk_schema__set_col_type_decimal(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_col_id, SG_uint8 precision, SG_uint8 scale)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(new_type(pCtx, psk, psz_tbl_id, psz_col_id, "decimal", &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, "precision", precision));
    SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, "scale", scale));
}

void dvk_schema__set_col_type_text(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, const char* psz_host_collation, const char* psz_locale,
                                   SG_int32 binary, SG_int32 noaccent, SG_int32 nocase, SG_int32 ks, SG_int32 ws,
                                   SG_int32 sc, SG_int32 fixed_width, SG_int32 unicode, SG_uint32 width)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(new_type(pCtx, psk, psz_tbl_id, psz_col_id, "text", &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "fixed_width", fixed_width == 1));
    if (psz_locale)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, "locale", psz_locale));
    if (binary)
        SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "binary", SG_TRUE));
    else
    {
        SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "noaccent", noaccent == 1));
        SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "nocase", nocase == 1));
        if (ks)
            SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "_KS", SG_TRUE));
        if (ws)
            SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "_WS", SG_TRUE));
        if (sc)
            SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "_SC", SG_TRUE));
    }
    SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "unicode", unicode == 1));
    SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, "width", width));
    SG_ERR_CHECK_RETURN(dvk_schema__set_host_collation(pCtx, psk, psz_tbl_id, psz_col_id, psz_host_collation));
}

void dvk_schema__set_col_type_blob(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_int32 fixed_width, SG_uint32 width)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(new_type(pCtx, psk, psz_tbl_id, psz_col_id, "blob", &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, "fixed_width", fixed_width == 1));
    SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, "width", width));
}

void dvk_schema__set_col_type_time(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_uint8 precision)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(new_type(pCtx, psk, psz_tbl_id, psz_col_id, "time", &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, "precision", precision));
}

void dvk_schema__set_col_type_datetime(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_col_id, SG_uint8 precision, const char* psz_host_type)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(new_type(pCtx, psk, psz_tbl_id, psz_col_id, "datetime", &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, "precision", precision));
    if (psz_host_type && !streq(psz_host_type, "datetime2"))
        SG_ERR_CHECK_RETURN(dvk_schema__set_host_collation(pCtx, psk, psz_tbl_id, psz_col_id, psz_host_type));
}

void dvk_schema__set_col_type_unsuported(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, const char* psz_host_type)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(new_type(pCtx, psk, psz_tbl_id, psz_col_id, "host", &pvh));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh, "host_type", psz_host_type));
}

void dvk_schema__set_mssql_col_type_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, const char* psz_type_name)
{
    SG_vhash* pvh_col = NULL;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(psz_tbl_id);
    SG_NULLARGCHECK_RETURN(psz_col_id);
    if (!psz_type_name)
        return;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pvh_col, "mssql_col_data_type", psz_type_name));
}

// ---------------------------------------------------------------- constraints

void dvk_schema__set_colcon_notnull(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                    const char* psz_col_id, SG_int32 flag, const char* psz_name)
{
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh = NULL;
    SG_bool b = SG_FALSE;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh_col, "notnull", &b));
    if (!flag)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__addnew__vhash(pCtx, pvh_col, "notnull", &pvh));
    if (psz_name)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, "name", psz_name));
}

void dvk_schema__set_colcon_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_int32 flag, const char* psz_name,
                                   const char* psz_expr)
{
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh = NULL;
    SG_bool b = SG_FALSE;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh_col, "defval", &b));
    if (!flag)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__addnew__vhash(pCtx, pvh_col, "defval", &pvh));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh, "expr", psz_expr));
    if (psz_name)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, "name", psz_name));
}

void dvk_schema__add_colcon_check(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                  const char* psz_name, const char* psz_expr)
{
    SG_vhash* pvh_col = NULL;
    SG_varray* pva = NULL;
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__varray(pCtx, pvh_col, "check", &pva));
    SG_ERR_CHECK_RETURN(SG_varray__appendnew__vhash(pCtx, pva, &pvh));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh, "expr", psz_expr));
    if (psz_name)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, "name", psz_name));
}

void dvk_schema__set_pk_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_name)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_pk = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_tbl, "pk", &pvh_pk));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh_pk, "name", psz_name));
}

void dvk_schema__add_to_pk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_pk = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_NULLARGCHECK_RETURN(psz_col_id);
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_tbl, "pk", &pvh_pk));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_pk, "cols", &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__add__null(pCtx, pvh_cols, psz_col_id));
}

void dvk_schema__add_to_unique_constraint(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                          const char* psz_col_id, const char* psz_unique_id)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_uniques = NULL;
    SG_vhash* pvh_u = NULL;
    SG_NULLARGCHECK_RETURN(psz_col_id);
    SG_NULLARGCHECK_RETURN(psz_unique_id);
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_tbl, "uniques", &pvh_uniques));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_uniques, psz_unique_id, &pvh_u));
    SG_ERR_CHECK_RETURN(SG_vhash__add__null(pCtx, pvh_u, psz_col_id));
}

void dvk_schema__add_check_constraint(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_check_id, const char* psz_expr)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_checks = NULL;
    SG_vhash* pvh_check = NULL;
    SG_NULLARGCHECK_RETURN(psz_check_id);
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_tbl, "check", &pvh_checks));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_checks, psz_check_id, &pvh_check));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh_check, "expr", psz_expr));
}

// ---------------------------------------------------------------- foreign keys

void dvk_schema__create_foreignkey(SG_context* pCtx, dvk_schema* psk, const char* psz_fk_id, const char* psz_name,
                                   const char* psz_tbl_id, const char* psz_ref_tbl_id, SG_int32 deferred,
                                   const char* psz_on_delete, const char* psz_on_update, SG_int32 rule)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_fks = NULL;
    SG_vhash* pvh_fk = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_NULLARGCHECK_RETURN(psz_fk_id);
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_tbl, "foreignkeys", &pvh_fks));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_fks, psz_fk_id, &pvh_fk));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
    if (psz_name)
        SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pvh_fk, "name", psz_name));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh_fk, "ref_tbl_id", psz_ref_tbl_id));
    SG_ERR_CHECK_RETURN(SG_vhash__update__bool(pCtx, pvh_fk, "deferred", deferred != 0));
    if (psz_on_delete)
        SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pvh_fk, "on_delete", psz_on_delete));
    if (psz_on_update)
        SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pvh_fk, "on_update", psz_on_update));
    if (rule)
        SG_ERR_CHECK_RETURN(record_fk_rule(pCtx, psk, psz_tbl_id, psz_fk_id, rule));
}

void dvk_schema__add_to_foreignkey(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_fk_id,
                                   const char* psz_local_col_id, const char* psz_ref_col_id)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_fks = NULL;
    SG_vhash* pvh_fk = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_NULLARGCHECK_RETURN(psz_local_col_id);
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_tbl, "foreignkeys", &pvh_fks));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_fks, psz_fk_id, &pvh_fk));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh_cols, psz_local_col_id, psz_ref_col_id));
}

void dvk_schema__nevermind_foreignkey(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_fk_id)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_fks = NULL;
    SG_vhash* pvh_rules = NULL;
    SG_bool b = SG_FALSE;
    SG_uint32 count = 0;
    SG_NULLARGCHECK_RETURN(psz_fk_id);
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_tbl, "foreignkeys", &pvh_fks));
    if (pvh_fks)
        SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh_fks, psz_fk_id, &b));
    if (!psk->pvh_host_internals)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, psk->pvh_host_internals, "fk-rules", &pvh_rules));
    if (!pvh_rules)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_rules, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_vhash* pvh_tbl_rules = NULL;
        SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__vhash(pCtx, pvh_rules, i, NULL, &pvh_tbl_rules));
        SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh_tbl_rules, psz_fk_id, &b));
    }
}

void dvk_schema__get_fk_rules(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh)
{
    SG_vhash* pvh_rules = NULL;
    SG_vhash* pvh = NULL;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(ppvh);
    if (psk->pvh_host_internals)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, psk->pvh_host_internals, "fk-rules", &pvh_rules));
        if (pvh_rules)
            SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_rules, psz_tbl_id, &pvh));
    }
    *ppvh = pvh;
}

void dvk_schema__set_colcon_fk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                               SG_int32 flag, const char* psz_fk_id, const char* psz_name,
                               const char* psz_ref_tbl_id, const char* psz_ref_col_id, SG_int32 deferred,
                               const char* psz_on_delete, const char* psz_on_update, SG_int32 rule)
{
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh_fk = NULL;
    const char* psz_ipk = NULL;
    SG_bool b = SG_FALSE;

    SG_NULLARGCHECK_RETURN(psz_tbl_id);
    if (psz_ref_tbl_id && SG_stricmp(psz_tbl_id, psz_ref_tbl_id) == 0)
    {
        SG_ERR_CHECK_RETURN(dvk_schema__has_integer_primary_key(pCtx, psk, psz_tbl_id, &psz_ipk));
        if (psz_ipk)
            SG_ERR_THROW2_RETURN(SG_ERR_SERVER_MISCONFIGURATION,
                                 "Dravik does not support same-table references in prepared tables with an identity "
                                 "column.");
    }
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh_col, "fk", &b));
    if (!flag)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__addnew__vhash(pCtx, pvh_col, "fk", &pvh_fk));
    if (psz_name)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh_fk, "name", psz_name));
    SG_ERR_CHECK_RETURN(update_sz(pCtx, pvh_fk, "ref_tbl_id", psz_ref_tbl_id));
    if (psz_ref_col_id)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh_fk, "ref_col_id", psz_ref_col_id));
    SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh_fk, "deferred", deferred != 0));
    if (psz_on_delete)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh_fk, "on_delete", psz_on_delete));
    if (psz_on_update)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh_fk, "on_update", psz_on_update));
    if (rule)
        SG_ERR_CHECK_RETURN(record_fk_rule(pCtx, psk, psz_tbl_id, psz_fk_id, rule));
}

// ---------------------------------------------------------------- host values

void dvk_schema__set_host_collation(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                    const char* psz_col_id, const char* psz)
{
    SG_ERR_CHECK_RETURN(set_host_value(pCtx, psk, "collations", psz_tbl_id, psz_col_id, psz));
}

void dvk_schema__get_host_collation(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                    const char* psz_col_id, const char** ppsz)
{
    SG_ERR_CHECK_RETURN(get_host_value(pCtx, psk, "collations", psz_tbl_id, psz_col_id, ppsz));
}

void dvk_schema__set_host_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                 const char* psz)
{
    SG_ERR_CHECK_RETURN(set_host_value(pCtx, psk, "defvals", psz_tbl_id, psz_col_id, psz));
}

void dvk_schema__get_host_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                 const char** ppsz)
{
    SG_ERR_CHECK_RETURN(get_host_value(pCtx, psk, "defvals", psz_tbl_id, psz_col_id, ppsz));
}

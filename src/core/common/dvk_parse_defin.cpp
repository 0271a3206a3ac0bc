/*
 * Reads a database schema kept as nested SG_vhash maps: tables by id under "tbls", and within each
 * its columns, keys, uniques, foreign keys and checks. Most queries go through _dvk_get_tbl or
 * _dvk_get_col, which lowercase the id and raise an error when nothing is found. An optional
 * second map, the host internals, adds unprepared columns and dump numbers per table. Some reads
 * create a missing map as empty, so a query can change the schema it reads. The const char results
 * are not copied here, so callers must not free them; they depend on the schema staying alive.
 */
#include "common/dvk_parse_defin.h"

#include <cstring>

#include "common/dvk_parse_defin_priv.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_sql_tokenizer.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_strpool.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

// Generated SQL texts of one schema object are small; the pool grows in
// chunks of this size.
#define DVK_SCHEMA_POOL_CHUNK 500

// ---------------------------------------------------------------- helpers

void _dvk_lower(SG_context* pCtx, const char* psz, char** ppsz_lower)
{
    char* p = NULL;
    SG_ERR_CHECK(SG_strdup(pCtx, psz, &p));
    // Only A to Z is folded, independent of the locale. Other bytes, UTF-8 sequences included,
    // pass unchanged: "Größe_ID" becomes "größe_id", but a capital Ä stays as it is.
    for (char* q = p; *q; q++)
        if (*q >= 'A' && *q <= 'Z')
            *q = (char)(*q - 'A' + 'a');
    *ppsz_lower = p;
    // The caller owns and frees the copy now; nulling the local keeps the exit path from freeing
    // it.
    p = NULL;
fail:
    SG_NULLFREE(pCtx, p);
}

void _dvk_get_tbls(SG_context* pCtx, dvk_schema* psk, SG_vhash** ppvh_tbls)
{
    SG_NULLARGCHECK_RETURN(psk);
    // A schema without "tbls" gets an empty one here, so it counts as having no tables instead of
    // failing, and a later dvk_schema__to_json shows the added map.
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, psk->pvh_schema, "tbls", ppvh_tbls));
}

// Finds a table whatever the case of the given id, which works only as long as the keys under
// "tbls" are stored in lower case. An unknown id gives null without an error; _dvk_get_tbl is the
// variant that raises one. The map returned belongs to the schema.
void _dvk_check_tbl(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh_tbl)
{
    SG_vhash* pvh_tbls = NULL;
    char* psz_lower = NULL;
    SG_vhash* pvh = NULL;

    SG_NULLARGCHECK(psz_tbl_id);
    SG_ERR_CHECK(_dvk_get_tbls(pCtx, psk, &pvh_tbls));
    SG_ERR_CHECK(_dvk_lower(pCtx, psz_tbl_id, &psz_lower));
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_tbls, psz_lower, &pvh));
    *ppvh_tbl = pvh;
fail:
    SG_NULLFREE(pCtx, psz_lower);
}

// *ppvh_tbl is written only on success. The error quotes the id as the caller spelled it, not the
// lowercase form that was looked up.
void _dvk_get_tbl(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh_tbl)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_dvk_check_tbl(pCtx, psk, psz_tbl_id, &pvh));
    if (!pvh)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_UNSPECIFIED, "table id '%s' not found in schema", psz_tbl_id);
    *ppvh_tbl = pvh;
}

void _dvk_get_tbl_cols(SG_context* pCtx, SG_vhash* pvh_tbl, SG_vhash** ppvh_cols)
{
    // A table without "cols" gets an empty map, so later loops over the columns simply do not run.
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_tbl, "cols", ppvh_cols));
}

// Follows host internals, then "unprep-cols", then the table id, and gives null as soon as one
// level is missing. Nothing is created on the way. The table id is matched as given, without
// lowercasing, so it must be spelled like the key.
void _dvk_check_unprep_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh)
{
    SG_vhash* pvh_unprep = NULL;
    SG_vhash* pvh_tbl = NULL;
    *ppvh = NULL;
    if (!psk->pvh_host_internals)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, psk->pvh_host_internals, "unprep-cols", &pvh_unprep));
    if (!pvh_unprep)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_unprep, psz_tbl_id, &pvh_tbl));
    *ppvh = pvh_tbl;
}

// An unknown table is an error, an unknown column only a null result. Every lookup of a single
// column by id passes through here, so the getters for names, types and constraints also answer
// for unprepared columns.
void _dvk_check_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                    SG_vhash** ppvh_col)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh_unprep = NULL;
    char* psz_lower = NULL;

    SG_NULLARGCHECK(psz_col_id);
    SG_ERR_CHECK(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK(_dvk_get_tbl_cols(pCtx, pvh_tbl, &pvh_cols));
    SG_ERR_CHECK(_dvk_lower(pCtx, psz_col_id, &psz_lower));
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_cols, psz_lower, &pvh_col));
    // The table's own columns come first; the unprepared ones are consulted only when the id is
    // not among them, so a column present in both is read from "cols".
    if (!pvh_col)
    {
        SG_ERR_CHECK(_dvk_check_unprep_cols(pCtx, psk, psz_tbl_id, &pvh_unprep));
        if (pvh_unprep)
            SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_unprep, psz_lower, &pvh_col));
    }
    *ppvh_col = pvh_col;
fail:
    SG_NULLFREE(pCtx, psz_lower);
}

// Turns the null of _dvk_check_col into an error that names both ids, so callers can use the
// column map without testing it.
void _dvk_get_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                  SG_vhash** ppvh_col)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_dvk_check_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh));
    if (!pvh)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_UNSPECIFIED, "col id '%s' not found in tbl id '%s' in schema", psz_col_id,
                                psz_tbl_id);
    *ppvh_col = pvh;
}

void _dvk_get_col_type_vhash(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                             SG_vhash** ppvh_type)
{
    SG_vhash* pvh_col = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    // A column must carry a "type" map; one without it is an error and not an untyped column.
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_col, "type", ppvh_type));
}

// Puts a text into the schema's string pool. Callers do not free the result, which lives until
// dvk_schema__nullfree releases the pool.
void _dvk_pool(SG_context* pCtx, dvk_schema* psk, const char* psz, const char** ppsz_pooled)
{
    SG_ERR_CHECK_RETURN(SG_strpool__add__sz(pCtx, psk->pstrpool, psz, ppsz_pooled));
}

void _dvk_append_ident(SG_context* pCtx, SG_string* pstr, const char* psz_name)
{
    char* psz_escaped = NULL;
    SG_ERR_CHECK(SG_sz__escape_sql_identifier(pCtx, psz_name, &psz_escaped));
    // The surrounding double quotes are added here, so the escaper has to deal only with what
    // stands between them. A null result from it means that the name can be used as it is.
    SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "\"%s\"",
                                           psz_escaped ? psz_escaped : (psz_name ? psz_name : "")));
fail:
    SG_NULLFREE(pCtx, psz_escaped);
}

// Appends only the inside of a literal; the caller writes the single quotes around it.
void _dvk_append_sql_string_content(SG_context* pCtx, SG_string* pstr, const char* psz)
{
    char* psz_escaped = NULL;
    SG_ERR_CHECK(SG_sz__escape_sql_string(pCtx, psz, &psz_escaped));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, psz_escaped ? psz_escaped : psz));
fail:
    SG_NULLFREE(pCtx, psz_escaped);
}

SG_bool _dvk_is_known_action(const char* psz_action)
{
    static const char* const k_actions[] = {"NO ACTION", "RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT"};
    if (!psz_action)
        return SG_FALSE;
    // Compared without regard to case, so "cascade" and "CASCADE" both pass. The words of a
    // two-word action must be separated by exactly one space.
    for (const char* psz : k_actions)
        if (SG_stricmp(psz, psz_action) == 0)
            return SG_TRUE;
    return SG_FALSE;
}

// Null counts as unknown and is shown as "(null)" in the message, so a caller with an optional
// action must test for null first.
void _dvk_check_action(SG_context* pCtx, const char* psz_action)
{
    if (!_dvk_is_known_action(psz_action))
        SG_ERR_THROW_FMT_RETURN(SG_ERR_INVALIDARG, "unknown referential action '%s'",
                                psz_action ? psz_action : "(null)");
}

// The tokenizer decides whether the text is exactly one expression in the given form. Any other
// text raises SG_ERR_INVALIDARG with the text in the message.
void _dvk_check_expression(SG_context* pCtx, const char* psz_expr, int form)
{
    if (!sg_sql__is_single_expression(psz_expr, form))
        SG_ERR_THROW_FMT_RETURN(SG_ERR_INVALIDARG, "expression is not one SQL expression: %s",
                                psz_expr ? psz_expr : "(null)");
}

// ---------------------------------------------------------------- life cycle

void dvk_schema__from_json(SG_context* pCtx, const char* psz_json, dvk_schema** ppsk)
{
    dvk_schema* psk = NULL;

    SG_NULLARGCHECK(ppsk);
    SG_ERR_CHECK(SG_alloc1(pCtx, psk));
    // Parsing comes straight after the allocation, so a text that is not valid JSON ends here and
    // the unfinished schema is freed at fail. This function attaches no host internals.
    SG_ERR_CHECK(SG_vhash__alloc__from_json__sz(pCtx, &psk->pvh_schema, psz_json));
    SG_ERR_CHECK(SG_strpool__alloc(pCtx, &psk->pstrpool, DVK_SCHEMA_POOL_CHUNK));
    *ppsk = psk;
    // The null makes the cleanup return at once; otherwise it would free the schema just handed
    // out.
    psk = NULL;
fail:
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

// Takes over both maps and nulls the caller's pointers, so each map has one owner. The takeover
// starts only after both allocations have succeeded: after an error the caller still owns the maps
// and must free them.
void dvk_schema__alloc__vhash(SG_context* pCtx, SG_vhash** ppvh_schema, SG_vhash** ppvh_host_internals,
                              dvk_schema** ppsk)
{
    dvk_schema* psk = NULL;

    SG_NULLARGCHECK(ppvh_schema);
    SG_NULLARGCHECK(*ppvh_schema);
    SG_NULLARGCHECK(ppsk);
    SG_ERR_CHECK(SG_alloc1(pCtx, psk));
    SG_ERR_CHECK(SG_strpool__alloc(pCtx, &psk->pstrpool, DVK_SCHEMA_POOL_CHUNK));
    psk->pvh_schema = *ppvh_schema;
    *ppvh_schema = NULL;
    // Host internals are optional in two ways: the argument may be null, or it may point to a null
    // map.
    if (ppvh_host_internals)
    {
        psk->pvh_host_internals = *ppvh_host_internals;
        *ppvh_host_internals = NULL;
    }
    *ppsk = psk;
    psk = NULL;
fail:
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk));
}

// Accepts a null argument and an already freed schema. Errors of the single frees are ignored so
// that the remaining members are still released. Pooled texts and any pointers read out of the
// maps are invalid afterwards.
void dvk_schema__nullfree(SG_context* pCtx, dvk_schema** ppsk)
{
    if (!ppsk || !*ppsk)
        return;
    dvk_schema* psk = *ppsk;
    SG_ERR_IGNORE(SG_strpool__free(pCtx, psk->pstrpool));
    SG_ERR_IGNORE(SG_vhash__free(pCtx, psk->pvh_schema));
    SG_ERR_IGNORE(SG_vhash__free(pCtx, psk->pvh_host_internals));
    SG_NULLFREE(pCtx, psk);
    *ppsk = NULL;
}

void dvk_schema__to_json(SG_context* pCtx, dvk_schema* psk, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_NULLARGCHECK(psk);
    SG_NULLARGCHECK(ppstr);
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    // Only the schema map is written. Host internals are left out, so unprepared columns and dump
    // numbers do not survive a round trip through dvk_schema__from_json.
    SG_ERR_CHECK(SG_vhash__to_json(pCtx, psk->pvh_schema, pstr));
    *ppstr = pstr;
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void dvk_schema__copy_into_vhash(SG_context* pCtx, dvk_schema* psk, SG_vhash* pvh_target, SG_bool b_include_host)
{
    SG_bool b_removed = SG_FALSE;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(pvh_target);
    // An earlier "schema" entry is removed first, so the target ends up with a replacement and not
    // a mixture of two schemas.
    SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh_target, "schema", &b_removed));
    SG_ERR_CHECK_RETURN(SG_vhash__addcopy__vhash(pCtx, pvh_target, "schema", psk->pvh_schema));
    if (b_include_host)
    {
        // The old entry goes even when this schema has no host internals, so the target cannot
        // keep some that belong to another schema. Without b_include_host the target's entry is
        // not touched.
        SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh_target, "host_internals", &b_removed));
        if (psk->pvh_host_internals)
            SG_ERR_CHECK_RETURN(
                SG_vhash__addcopy__vhash(pCtx, pvh_target, "host_internals", psk->pvh_host_internals));
    }
}

// ---------------------------------------------------------------- tables

void dvk_schema__count_tbls(SG_context* pCtx, dvk_schema* psk, SG_uint32* pcount)
{
    SG_vhash* pvh_tbls = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbls(pCtx, psk, &pvh_tbls));
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_tbls, pcount));
}

void dvk_schema__get_nth_tbl_id(SG_context* pCtx, dvk_schema* psk, SG_uint32 n, const char** ppsz_tbl_id)
{
    SG_vhash* pvh_tbls = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbls(pCtx, psk, &pvh_tbls));
    // n counts from 0 in the map's order and must be below the count from dvk_schema__count_tbls.
    // The id comes back as stored.
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh_tbls, n, ppsz_tbl_id, NULL));
}

void dvk_schema__has_tbl_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_bool* pb)
{
    // Unlike the getters that need the table, this one gives false and no error for an unknown id.
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_dvk_check_tbl(pCtx, psk, psz_tbl_id, &pvh));
    *pb = (pvh != NULL);
}

// Scans the tables in order and returns the id of the first match, or null without an error. Names
// are compared exactly, unlike ids: a table named "Orders" is not found as "orders".
void dvk_schema__find_tbl_by_name(SG_context* pCtx, dvk_schema* psk, const char* psz_name, const char** ppsz_tbl_id)
{
    SG_vhash* pvh_tbls = NULL;
    SG_uint32 count = 0;
    SG_NULLARGCHECK_RETURN(psz_name);
    SG_ERR_CHECK_RETURN(_dvk_get_tbls(pCtx, psk, &pvh_tbls));
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_tbls, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_vhash* pvh_tbl = NULL;
        const char* psz_tbl_name = NULL;
        SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__vhash(pCtx, pvh_tbls, i, &psz_id, &pvh_tbl));
        SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_tbl, "name", &psz_tbl_name));
        // A table without a "name" cannot match and is passed over.
        if (psz_tbl_name && strcmp(psz_tbl_name, psz_name) == 0)
        {
            *ppsz_tbl_id = psz_id;
            return;
        }
    }
    *ppsz_tbl_id = NULL;
}

void dvk_schema__get_tbl_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char** ppsz_name)
{
    SG_vhash* pvh_tbl = NULL;
    const char* psz = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    // A missing name gives null, while a missing table is an error, so callers have to test the
    // result.
    SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_tbl, "name", &psz));
    *ppsz_name = psz;
}

void dvk_schema__check_tbl_txid(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_int64* ptxid)
{
    SG_vhash* pvh_tbl = NULL;
    // 0 is the answer for a table without "txid", so a missing value and a stored 0 look the same
    // to the caller.
    SG_int64 txid = 0;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__check__int64(pCtx, pvh_tbl, "txid", &txid));
    *ptxid = txid;
}

// ---------------------------------------------------------------- columns

void dvk_schema__count_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount)
{
    // Counts only the table's own "cols". Unprepared columns have their own count and index
    // functions, so a loop over all columns needs both pairs.
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(_dvk_get_tbl_cols(pCtx, pvh_tbl, &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_cols, pcount));
}

void dvk_schema__get_nth_col_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                const char** ppsz_col_id)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(_dvk_get_tbl_cols(pCtx, pvh_tbl, &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh_cols, n, ppsz_col_id, NULL));
}

// Looks only in "cols": an unprepared column gives false here, although _dvk_check_col finds it.
// Use dvk_schema__is_col_unprepared to ask about those. An unknown table is an error.
void dvk_schema__has_col_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                            SG_bool* pb)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_cols = NULL;
    char* psz_lower = NULL;
    SG_bool b = SG_FALSE;
    SG_NULLARGCHECK(psz_col_id);
    SG_ERR_CHECK(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK(_dvk_get_tbl_cols(pCtx, pvh_tbl, &pvh_cols));
    SG_ERR_CHECK(_dvk_lower(pCtx, psz_col_id, &psz_lower));
    SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_cols, psz_lower, &b));
    *pb = b;
fail:
    SG_NULLFREE(pCtx, psz_lower);
}

void dvk_schema__get_col_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                              const char** ppsz_name)
{
    SG_vhash* pvh_col = NULL;
    const char* psz = NULL;
    // Reaches unprepared columns too. A column that exists but has no "name" gives null.
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_col, "name", &psz));
    *ppsz_name = psz;
}

static void _find_col_by_name_in(SG_context* pCtx, SG_vhash* pvh_cols, const char* psz_name, const char** ppsz_id)
{
    SG_uint32 count = 0;
    *ppsz_id = NULL;
    // A null map means that the table has no such columns, and the search then ends with the null
    // result set above.
    if (!pvh_cols)
        return;
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_cols, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_vhash* pvh_col = NULL;
        const char* psz_col_name = NULL;
        SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__vhash(pCtx, pvh_cols, i, &psz_id, &pvh_col));
        SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_col, "name", &psz_col_name));
        // An exact comparison in which the first match wins: "Total" does not match "total".
        if (psz_col_name && strcmp(psz_col_name, psz_name) == 0)
        {
            *ppsz_id = psz_id;
            return;
        }
    }
}

void dvk_schema__find_col_by_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_name,
                                  const char** ppsz_col_id)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_vhash* pvh_unprep = NULL;
    const char* psz_id = NULL;
    SG_NULLARGCHECK_RETURN(psz_name);
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(_dvk_get_tbl_cols(pCtx, pvh_tbl, &pvh_cols));
    SG_ERR_CHECK_RETURN(_find_col_by_name_in(pCtx, pvh_cols, psz_name, &psz_id));
    // Unprepared columns are searched only when no regular column has the name, the same
    // precedence that _dvk_check_col applies to ids.
    if (!psz_id)
    {
        SG_ERR_CHECK_RETURN(_dvk_check_unprep_cols(pCtx, psk, psz_tbl_id, &pvh_unprep));
        SG_ERR_CHECK_RETURN(_find_col_by_name_in(pCtx, pvh_unprep, psz_name, &psz_id));
    }
    *ppsz_col_id = psz_id;
}

// The table id is not checked against the schema, so an unknown table gives 0 like a table without
// unprepared columns.
void dvk_schema__count_unprepared_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount)
{
    SG_vhash* pvh_unprep = NULL;
    SG_uint32 count = 0;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(psz_tbl_id);
    SG_ERR_CHECK_RETURN(_dvk_check_unprep_cols(pCtx, psk, psz_tbl_id, &pvh_unprep));
    if (pvh_unprep)
        SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_unprep, &count));
    *pcount = count;
}

void dvk_schema__get_nth_unprepared_col_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                           const char** ppsz_col_id)
{
    SG_vhash* pvh_unprep = NULL;
    SG_vhash* pvh_tbl = NULL;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(psz_tbl_id);
    // Missing levels are created here, where _dvk_check_unprep_cols would return null. After this
    // call the schema has host internals with at least an empty map for this table, even if n
    // matches nothing.
    if (!psk->pvh_host_internals)
        SG_ERR_CHECK_RETURN(SG_vhash__alloc(pCtx, &psk->pvh_host_internals));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, psk->pvh_host_internals, "unprep-cols", &pvh_unprep));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_unprep, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh_tbl, n, ppsz_col_id, NULL));
}

void dvk_schema__is_col_unprepared(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                   SG_bool* pb)
{
    SG_vhash* pvh_unprep = NULL;
    char* psz_lower = NULL;
    SG_bool b = SG_FALSE;
    SG_NULLARGCHECK(psk);
    SG_NULLARGCHECK(psz_tbl_id);
    SG_NULLARGCHECK(psz_col_id);
    // The table need not exist in the schema; without an entry for it the answer is false. Only
    // the column id is lowercased below, the table id is matched as given.
    SG_ERR_CHECK(_dvk_check_unprep_cols(pCtx, psk, psz_tbl_id, &pvh_unprep));
    if (pvh_unprep)
    {
        SG_ERR_CHECK(_dvk_lower(pCtx, psz_col_id, &psz_lower));
        SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_unprep, psz_lower, &b));
    }
    *pb = b;
fail:
    SG_NULLFREE(pCtx, psz_lower);
}

// Reads one number from the host internals by map name, table id and column id. A missing level or
// a missing value gives 0, not an error. Neither id is lowercased or checked against the schema,
// so both must be spelled like the stored keys.
static void _host_int64(SG_context* pCtx, dvk_schema* psk, const char* psz_map, const char* psz_tbl_id,
                        const char* psz_col_id, SG_int64* pv)
{
    SG_vhash* pvh_map = NULL;
    SG_vhash* pvh_tbl = NULL;
    SG_int64 v = 0;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(psz_tbl_id);
    SG_NULLARGCHECK_RETURN(psz_col_id);
    if (psk->pvh_host_internals)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, psk->pvh_host_internals, psz_map, &pvh_map));
        if (pvh_map)
            SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_map, psz_tbl_id, &pvh_tbl));
        if (pvh_tbl)
            SG_ERR_CHECK_RETURN(SG_vhash__check__int64(pCtx, pvh_tbl, psz_col_id, &v));
    }
    *pv = v;
}

void dvk_schema__get_col_dump_txid(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                   SG_int64* ptxid)
{
    // A result of 0 also covers a column with no recorded value; the same holds for the generation
    // number below.
    SG_ERR_CHECK_RETURN(_host_int64(pCtx, psk, "col-dump-txids", psz_tbl_id, psz_col_id, ptxid));
}

void dvk_schema__get_col_dump_generation(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, SG_int64* pgen)
{
    SG_ERR_CHECK_RETURN(_host_int64(pCtx, psk, "col-dump-gen", psz_tbl_id, psz_col_id, pgen));
}

// ---------------------------------------------------------------- column types

const char* dvk_abstract_type_to_sqlite_decl(const char* psz_type)
{
    // Maps an abstract type to the declared type of its SQLite column. "identity" must become
    // exactly "integer primary key", because SQLite makes a column an alias of the rowid only with
    // that spelling; "int primary key" would give an ordinary column with a separate index. Names
    // are matched exactly, case included.
    static const struct
    {
        const char* psz_type;
        const char* psz_decl;
    } k_map[] = {
        {"identity", "integer primary key"},
        {"sint64", "int"}, {"sint32", "int"}, {"sint16", "int"}, {"uint8", "int"}, {"uint1", "int"},
        {"loose/int", "int"}, {"decimal", "int"}, {"money8", "int"}, {"money4", "int"},
        {"real8", "real"}, {"real4", "real"}, {"loose/real", "real"},
        {"date", "text"}, {"time", "text"}, {"datetime", "text"}, {"text", "text"}, {"loose/text", "text"},
        {"blob", "blob"}, {"loose/blob", "blob"}, {"guid", "blob"},
    };
    if (!psz_type)
        return "";
    for (const auto& m : k_map)
        if (strcmp(m.psz_type, psz_type) == 0)
            return m.psz_decl;
    // An unknown type gives an empty text and not null, so dvk_schema__get_col_type can compare
    // the result without testing it.
    return "";
}

// Either output pointer may be null when the caller does not need it. The column must have a type
// with a name, otherwise an error is raised and neither output is written.
void dvk_schema__get_col_type(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                              const char** ppsz_type, const char** ppsz_storage_class)
{
    SG_vhash* pvh_type = NULL;
    const char* psz_type = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_col_type_vhash(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_type));
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_type, "name", &psz_type));
    if (ppsz_type)
        *ppsz_type = psz_type;
    if (ppsz_storage_class)
    {
        const char* psz_decl = dvk_abstract_type_to_sqlite_decl(psz_type);
        // Two declarations stand for whole numbers, "integer primary key" and "int", and both are
        // reported as "integer". So "sint32" goes through "int" to "integer", while "guid" keeps
        // its declaration "blob" and an unknown type gives the empty text.
        if ((psz_type && strcmp(psz_type, "identity") == 0) || strcmp(psz_decl, "int") == 0)
            *ppsz_storage_class = "integer";
        else
            *ppsz_storage_class = psz_decl;
    }
}

static void _type_int32(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                        const char* psz_key, SG_int32* pv)
{
    SG_vhash* pvh_type = NULL;
    // -1 is what the caller gets for a type without this key, so for a width, precision or scale
    // it means "not given".
    SG_int64 v = -1;
    SG_ERR_CHECK_RETURN(_dvk_get_col_type_vhash(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_type));
    SG_ERR_CHECK_RETURN(SG_vhash__check__int64(pCtx, pvh_type, psz_key, &v));
    // The map holds 64-bit numbers: a width of 3000000000 is refused as an overflow, because a
    // plain cast would turn it into a negative number.
    if (v < INT32_MIN || v > INT32_MAX)
        SG_ERR_THROW_RETURN(SG_ERR_INTEGER_OVERFLOW);
    *pv = (SG_int32)v;
}

void dvk_schema__get_col_type__width(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, SG_int32* pv)
{
    SG_ERR_CHECK_RETURN(_type_int32(pCtx, psk, psz_tbl_id, psz_col_id, "width", pv));
}

void dvk_schema__get_col_type__precision(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, SG_int32* pv)
{
    SG_ERR_CHECK_RETURN(_type_int32(pCtx, psk, psz_tbl_id, psz_col_id, "precision", pv));
}

void dvk_schema__get_col_type__scale(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, SG_int32* pv)
{
    SG_ERR_CHECK_RETURN(_type_int32(pCtx, psk, psz_tbl_id, psz_col_id, "scale", pv));
}

// Presence and value are reported separately, so a missing key can be told from a stored false.
// *pb_value is not written when the key is missing; read *pb_present first.
static void _type_bool(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                       const char* psz_key, SG_bool* pb_present, SG_bool* pb_value)
{
    SG_vhash* pvh_type = NULL;
    SG_bool b_has = SG_FALSE;
    SG_bool b = SG_FALSE;
    SG_ERR_CHECK_RETURN(_dvk_get_col_type_vhash(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_type));
    SG_ERR_CHECK_RETURN(SG_vhash__has(pCtx, pvh_type, psz_key, &b_has));
    if (b_has)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__get__bool(pCtx, pvh_type, psz_key, &b));
        *pb_value = b;
    }
    *pb_present = b_has;
}

void dvk_schema__get_col_type__unicode(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_col_id, SG_bool* pb_present, SG_bool* pb_value)
{
    SG_ERR_CHECK_RETURN(_type_bool(pCtx, psk, psz_tbl_id, psz_col_id, "unicode", pb_present, pb_value));
}

void dvk_schema__get_col_type__fixed_width(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                           const char* psz_col_id, SG_bool* pb_present, SG_bool* pb_value)
{
    SG_ERR_CHECK_RETURN(_type_bool(pCtx, psk, psz_tbl_id, psz_col_id, "fixed_width", pb_present, pb_value));
}

void dvk_schema__get_col_type__host_type(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, const char** ppsz)
{
    SG_vhash* pvh_type = NULL;
    const char* psz = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_col_type_vhash(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_type));
    // The host type is optional, and null means that the schema names none.
    SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_type, "host_type", &psz));
    *ppsz = psz;
}

void dvk_schema__get_textwidth(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                               char** ppsz_name_copy, SG_bool* pIsText, SG_bool* pIsFixedWidth, SG_int64* pWidth)
{
    // Both flags are set to false before the first lookup, so they are defined even after an
    // error. *pWidth and the name are written only for a text column, so callers must look at
    // *pIsText before using them.
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh_type = NULL;
    const char* psz_type = NULL;
    SG_bool b_fixed = SG_FALSE;
    SG_int64 width = 0;
    char* psz_copy = NULL;

    SG_NULLARGCHECK(pIsText);
    SG_NULLARGCHECK(pIsFixedWidth);
    SG_NULLARGCHECK(pWidth);
    *pIsText = SG_FALSE;
    *pIsFixedWidth = SG_FALSE;
    SG_ERR_CHECK(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_col, "type", &pvh_type));
    SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_type, "name", &psz_type));
    // Only the plain "text" type counts; "loose/text" and the date types also leave here. This is
    // a normal answer, not an error.
    if (!psz_type || strcmp(psz_type, "text") != 0)
        goto fail;
    SG_ERR_CHECK(SG_vhash__check__bool(pCtx, pvh_type, "fixed_width", &b_fixed));
    // A text column must have a "width" here, while dvk_schema__get_col_type__width answers -1 for
    // a missing one. "fixed_width" is optional and counts as false.
    SG_ERR_CHECK(SG_vhash__get__int64(pCtx, pvh_type, "width", &width));
    if (ppsz_name_copy)
    {
        const char* psz_name = NULL;
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_col, "name", &psz_name));
        // The caller receives its own copy of the name and has to free it.
        SG_ERR_CHECK(SG_strdup(pCtx, psz_name, &psz_copy));
        *ppsz_name_copy = psz_copy;
        // Ownership has passed to the caller. No call that can fail follows, so a name is never
        // handed out together with an error.
        psz_copy = NULL;
    }
    *pIsText = SG_TRUE;
    *pIsFixedWidth = b_fixed;
    *pWidth = width;
fail:
    SG_NULLFREE(pCtx, psz_copy);
}

// ---------------------------------------------------------------- column constraints

void dvk_schema__get_colcon_notnull(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                    const char* psz_col_id, SG_bool* pb, const char** ppsz_name)
{
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh = NULL;
    const char* psz_name = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    // The presence of a "notnull" map is the constraint itself, even if the map is empty; its name
    // is optional.
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_col, "notnull", &pvh));
    if (pvh)
        SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh, "name", &psz_name));
    *pb = (pvh != NULL);
    // The name is written only when the constraint exists. Without one the caller's variable keeps
    // its old value, unlike in dvk_schema__get_colcon_defval, which then writes null.
    if (pvh && ppsz_name)
        *ppsz_name = psz_name;
}

void dvk_schema__get_colcon_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_bool* pb, const char** ppsz_name,
                                   const char** ppsz_expr)
{
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh = NULL;
    const char* psz_name = NULL;
    const char* psz_expr = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_col, "defval", &pvh));
    if (pvh)
    {
        // A default without an expression is an error, whereas its constraint name may be missing
        // and is then null.
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh, "expr", &psz_expr));
        SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh, "name", &psz_name));
    }
    *pb = (pvh != NULL);
    if (ppsz_name)
        *ppsz_name = psz_name;
    if (ppsz_expr)
        *ppsz_expr = psz_expr;
}

void dvk_schema__get_colcon_fk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                               SG_bool* pb, const char** ppsz_name, const char** ppsz_ref_tbl_id,
                               const char** ppsz_ref_col_id, const char** ppsz_on_delete,
                               const char** ppsz_on_update)
{
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh = NULL;
    // The three arrays run in step: entry i of k_keys is read into psz[i] and handed out through
    // pp[i]. A new key needs the same position in all of them and a change to both loops.
    const char* psz[5] = {NULL, NULL, NULL, NULL, NULL};
    static const char* const k_keys[5] = {"name", "ref_tbl_id", "ref_col_id", "on_delete", "on_update"};
    const char** pp[5] = {ppsz_name, ppsz_ref_tbl_id, ppsz_ref_col_id, ppsz_on_delete, ppsz_on_update};

    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_col, "fk", &pvh));
    if (pvh)
        for (int i = 0; i < 5; i++)
            SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh, k_keys[i], &psz[i]));
    *pb = (pvh != NULL);
    // The outputs are written only after all the reads have succeeded. Without a foreign key each
    // requested output becomes null; a null pointer marks a value that the caller does not want.
    for (int i = 0; i < 5; i++)
        if (pp[i])
            *pp[i] = psz[i];
}

void dvk_schema__get_col_is_integer_primary_key(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                                const char* psz_col_id, SG_bool* pb, const char** ppsz_constraint)
{
    SG_vhash* pvh_type = NULL;
    const char* psz_type = NULL;
    const char* psz_constraint = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_col_type_vhash(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_type));
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_type, "name", &psz_type));
    // The type "identity" alone marks an integer primary key; a "pk" entry of the table is not
    // consulted. The constraint's name therefore sits in the type map, and it stays null for other
    // columns.
    SG_bool b = psz_type && strcmp(psz_type, "identity") == 0;
    if (b)
        SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_type, "constraint_name", &psz_constraint));
    *pb = b;
    if (ppsz_constraint)
        *ppsz_constraint = psz_constraint;
}

// ---------------------------------------------------------------- keys, uniques, fks, checks

void dvk_schema__has_integer_primary_key(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char** ppsz_col_id)
{
    // Returns the id of the first "identity" column, or null when the table has none. Unprepared
    // columns are not searched. Each column visited must have a type with a name, or the scan ends
    // in an error.
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_uint32 count = 0;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(_dvk_get_tbl_cols(pCtx, pvh_tbl, &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_cols, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_vhash* pvh_col = NULL;
        SG_vhash* pvh_type = NULL;
        const char* psz_type = NULL;
        SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__vhash(pCtx, pvh_cols, i, &psz_id, &pvh_col));
        SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_col, "type", &pvh_type));
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_type, "name", &psz_type));
        if (psz_type && strcmp(psz_type, "identity") == 0)
        {
            *ppsz_col_id = psz_id;
            return;
        }
    }
    *ppsz_col_id = NULL;
}

// The "pk"."cols" map, or null when the table has no "pk"; "cols" is created
// empty when "pk" lacks it.
static void _pk_cols(SG_context* pCtx, SG_vhash* pvh_tbl, SG_vhash** ppvh)
{
    SG_vhash* pvh_pk = NULL;
    *ppvh = NULL;
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_tbl, "pk", &pvh_pk));
    if (pvh_pk)
        SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_pk, "cols", ppvh));
}

// An identity column is the whole primary key, so the answer is then 1 whatever "pk" says. A table
// with neither has 0 key columns, which is not an error.
void dvk_schema__count_pk_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_pk_cols = NULL;
    const char* psz_ipk = NULL;
    SG_uint32 count = 0;
    SG_ERR_CHECK_RETURN(dvk_schema__has_integer_primary_key(pCtx, psk, psz_tbl_id, &psz_ipk));
    if (psz_ipk)
    {
        *pcount = 1;
        return;
    }
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(_pk_cols(pCtx, pvh_tbl, &pvh_pk_cols));
    if (pvh_pk_cols)
        SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_pk_cols, &count));
    *pcount = count;
}

// Pairs with dvk_schema__count_pk_cols: n must be below that count. Either output may be null, and
// both are written only after every lookup has succeeded.
void dvk_schema__get_nth_pk_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                const char** ppsz_col_id, const char** ppsz_col_name)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_pk = NULL;
    SG_vhash* pvh_pk_cols = NULL;
    const char* psz_ipk = NULL;
    const char* psz_id = NULL;
    const char* psz_name = NULL;

    SG_ERR_CHECK_RETURN(dvk_schema__has_integer_primary_key(pCtx, psk, psz_tbl_id, &psz_ipk));
    // An identity column serves only n = 0. Any other n is looked up in "pk", and a table without
    // that entry raises an error.
    if (n == 0 && psz_ipk)
        psz_id = psz_ipk;
    else
    {
        SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
        SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_tbl, "pk", &pvh_pk));
        SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_pk, "cols", &pvh_pk_cols));
        // The keys of "pk"."cols" are the column ids themselves, so the pair's value is not asked
        // for.
        SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh_pk_cols, n, &psz_id, NULL));
    }
    // The name is not stored in the key but looked up through the column, so a key that refers to
    // an unknown column fails here; a caller that wants only the id does not notice.
    if (ppsz_col_name)
        SG_ERR_CHECK_RETURN(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_id, &psz_name));
    if (ppsz_col_id)
        *ppsz_col_id = psz_id;
    if (ppsz_col_name)
        *ppsz_col_name = psz_name;
}

// The column id is compared as given, without lowercasing, so pass an id in its stored form, such
// as one from dvk_schema__get_nth_col_id. A table without a key gives false.
void dvk_schema__is_col_id_in_pk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                 SG_bool* pb)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_pk_cols = NULL;
    const char* psz_ipk = NULL;
    SG_bool b = SG_FALSE;
    SG_NULLARGCHECK_RETURN(psz_col_id);
    SG_ERR_CHECK_RETURN(dvk_schema__has_integer_primary_key(pCtx, psk, psz_tbl_id, &psz_ipk));
    if (psz_ipk)
        b = strcmp(psz_ipk, psz_col_id) == 0;
    else
    {
        SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
        SG_ERR_CHECK_RETURN(_pk_cols(pCtx, pvh_tbl, &pvh_pk_cols));
        if (pvh_pk_cols)
            SG_ERR_CHECK_RETURN(SG_vhash__has(pCtx, pvh_pk_cols, psz_col_id, &b));
    }
    *pb = b;
}

// Fetches one of the table's maps by key. b_required decides what a missing map means: an error
// when true, a null result when false. Nothing is created in either case.
static void _tbl_member(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_key,
                        SG_bool b_required, SG_vhash** ppvh)
{
    SG_vhash* pvh_tbl = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    if (b_required)
        SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_tbl, psz_key, ppvh));
    else
        SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_tbl, psz_key, ppvh));
}

static void _count_member(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_key,
                          SG_uint32* pcount)
{
    SG_vhash* pvh = NULL;
    SG_uint32 count = 0;
    // A table without the map simply has none of these members, so the count is 0.
    SG_ERR_CHECK_RETURN(_tbl_member(pCtx, psk, psz_tbl_id, psz_key, SG_FALSE, &pvh));
    if (pvh)
        SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh, &count));
    *pcount = count;
}

static void _nth_member_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_key,
                           SG_uint32 n, const char** ppsz)
{
    SG_vhash* pvh = NULL;
    // Here the map is required: asking for the nth member of a missing map is an error. A loop
    // bounded by _count_member never gets that far, because the count is then 0.
    SG_ERR_CHECK_RETURN(_tbl_member(pCtx, psk, psz_tbl_id, psz_key, SG_TRUE, &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh, n, ppsz, NULL));
}

void dvk_schema__count_uniques(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount)
{
    SG_ERR_CHECK_RETURN(_count_member(pCtx, psk, psz_tbl_id, "uniques", pcount));
}

void dvk_schema__get_nth_unique_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                   const char** ppsz_id)
{
    SG_ERR_CHECK_RETURN(_nth_member_id(pCtx, psk, psz_tbl_id, "uniques", n, ppsz_id));
}

// Both the "uniques" map and the given constraint must exist. The constraint id is matched as
// given.
static void _unique(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_unique_id,
                    SG_vhash** ppvh)
{
    SG_vhash* pvh_uniques = NULL;
    SG_ERR_CHECK_RETURN(_tbl_member(pCtx, psk, psz_tbl_id, "uniques", SG_TRUE, &pvh_uniques));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_uniques, psz_unique_id, ppvh));
}

void dvk_schema__count_unique_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_unique_id, SG_uint32* pcount)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_unique(pCtx, psk, psz_tbl_id, psz_unique_id, &pvh));
    // The column ids are direct keys of the constraint's map; there is no "cols" level in between
    // as there is in "pk".
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh, pcount));
}

void dvk_schema__get_nth_unique_col_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_unique_id, SG_uint32 n, const char** ppsz_col_id)
{
    SG_vhash* pvh = NULL;
    SG_ERR_CHECK_RETURN(_unique(pCtx, psk, psz_tbl_id, psz_unique_id, &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh, n, ppsz_col_id, NULL));
}

// True when the column takes part in at least one unique constraint, so for a constraint over two
// columns it is true for each of them. It does not say that the column is unique by itself, and
// primary keys are not considered.
void dvk_schema__is_col_id_in_unique(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, SG_bool* pb)
{
    SG_vhash* pvh_uniques = NULL;
    SG_uint32 count = 0;
    SG_bool b = SG_FALSE;
    SG_NULLARGCHECK_RETURN(psz_col_id);
    SG_ERR_CHECK_RETURN(_tbl_member(pCtx, psk, psz_tbl_id, "uniques", SG_FALSE, &pvh_uniques));
    if (pvh_uniques)
        SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_uniques, &count));
    // Without "uniques" the count is still 0, so the null map is never read. The loop ends at the
    // first constraint that holds the column.
    for (SG_uint32 i = 0; i < count && !b; i++)
    {
        SG_vhash* pvh_u = NULL;
        SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__vhash(pCtx, pvh_uniques, i, NULL, &pvh_u));
        SG_ERR_CHECK_RETURN(SG_vhash__has(pCtx, pvh_u, psz_col_id, &b));
    }
    *pb = b;
}

void dvk_schema__count_foreignkeys(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount)
{
    SG_ERR_CHECK_RETURN(_count_member(pCtx, psk, psz_tbl_id, "foreignkeys", pcount));
}

void dvk_schema__get_nth_foreignkey_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                       const char** ppsz_id)
{
    SG_ERR_CHECK_RETURN(_nth_member_id(pCtx, psk, psz_tbl_id, "foreignkeys", n, ppsz_id));
}

// Reads one text of a table-level foreign key. The map, the key's id and the text itself are all
// required, so a missing "name" or "on_delete" is an error; dvk_schema__get_colcon_fk gives null
// for the same gaps in a column's own foreign key.
static void _fk_member(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_fk_id,
                       const char* psz_key, const char** ppsz)
{
    SG_vhash* pvh_fks = NULL;
    SG_vhash* pvh_fk = NULL;
    SG_ERR_CHECK_RETURN(_tbl_member(pCtx, psk, psz_tbl_id, "foreignkeys", SG_TRUE, &pvh_fks));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_fks, psz_fk_id, &pvh_fk));
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_fk, psz_key, ppsz));
}

void dvk_schema__get_foreignkey_ref_tbl_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                           const char* psz_fk_id, const char** ppsz)
{
    SG_ERR_CHECK_RETURN(_fk_member(pCtx, psk, psz_tbl_id, psz_fk_id, "ref_tbl_id", ppsz));
}

void dvk_schema__get_foreignkey_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_fk_id, const char** ppsz)
{
    SG_ERR_CHECK_RETURN(_fk_member(pCtx, psk, psz_tbl_id, psz_fk_id, "name", ppsz));
}

void dvk_schema__get_foreignkey_delete_action(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                              const char* psz_fk_id, const char** ppsz)
{
    SG_ERR_CHECK_RETURN(_fk_member(pCtx, psk, psz_tbl_id, psz_fk_id, "on_delete", ppsz));
}

void dvk_schema__count_checks(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_checks = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    // The map's key is "check", in the singular. It is created empty when missing, so counting
    // adds it to the schema, unlike the counts of uniques and foreign keys, which leave the table
    // as it was.
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_tbl, "check", &pvh_checks));
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_checks, pcount));
}

void dvk_schema__get_nth_check_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                  const char** ppsz_id)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_checks = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, pvh_tbl, "check", &pvh_checks));
    // "check" exists at this point even if it was just created; n must be below the count from
    // dvk_schema__count_checks.
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh_checks, n, ppsz_id, NULL));
}

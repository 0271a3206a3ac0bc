// The lite schema: for each table of a set, its definition's version and the
// ids and names of its columns, as compact JSON.
#include "common/dvk_parse_defin.h"
#include "common/dvk_parse_defin_priv.h"
#include "sg/sg_context.h"
#include "sg/sg_nullhash.h"
#include "sg/sg_string.h"
#include "sg/sg_vhash.h"

// Table ids come from the set, not from the schema, so the set decides what is written and in
// which order. A table t1 at txid 5 with one column c1 named "x" gives
// {"compat_level":1,"tbls":{"t1":{"txid":5,"cols":{"c1":{"name":"x"}}}}}. The dvk_schema_lite__
// readers below depend on exactly these keys, so both sides must change together. The caller frees
// the returned string.
void dvk_schema__lite(SG_context* pCtx, dvk_schema* psk, SG_nullhash* pnh_tbl_ids, SG_string** ppstr)
{
    SG_vhash* pvh = NULL;
    SG_vhash* pvh_tbls = NULL;
    SG_string* pstr = NULL;
    SG_uint32 count_tbls = 0;

    SG_NULLARGCHECK(psk);
    SG_NULLARGCHECK(pnh_tbl_ids);
    SG_NULLARGCHECK(ppstr);
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    SG_ERR_CHECK(SG_vhash__add__int64(pCtx, pvh, "compat_level", 1));
    // The nested objects belong to their parent; pvh_tbls, pvh_entry, pvh_cols and pvh_col are
    // only pointers into the tree, and freeing pvh at the end releases them all.
    SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh, "tbls", &pvh_tbls));
    SG_ERR_CHECK(SG_nullhash__count(pCtx, pnh_tbl_ids, &count_tbls));
    for (SG_uint32 i = 0; i < count_tbls; i++)
    {
        const char* psz_tbl_id = NULL;
        SG_vhash* pvh_entry = NULL;
        SG_vhash* pvh_cols = NULL;
        SG_int64 txid = 0;
        SG_uint32 count_cols = 0;
        SG_ERR_CHECK(SG_nullhash__get_nth(pCtx, pnh_tbl_ids, i, &psz_tbl_id));
        SG_ERR_CHECK(dvk_schema__check_tbl_txid(pCtx, psk, psz_tbl_id, &txid));
        SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh_tbls, psz_tbl_id, &pvh_entry));
        // Written even when the txid is still 0, because dvk_schema_lite__get_tbl_txid treats the
        // member as required.
        SG_ERR_CHECK(SG_vhash__add__int64(pCtx, pvh_entry, "txid", txid));
        SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh_entry, "cols", &pvh_cols));
        SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count_cols));
        for (SG_uint32 j = 0; j < count_cols; j++)
        {
            const char* psz_col_id = NULL;
            const char* psz_name = NULL;
            SG_vhash* pvh_col = NULL;
            SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, psz_tbl_id, j, &psz_col_id));
            SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_name));
            // Keyed by column id with the name inside, so a reader can follow a column by its id
            // whatever it is called.
            SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh_cols, psz_col_id, &pvh_col));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_col, "name", psz_name));
        }
    }
    // The string is made only after the whole tree is built, so a failure in the loops has no
    // partial text to deal with.
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    SG_ERR_CHECK(SG_vhash__to_json(pCtx, pvh, pstr));
    *ppstr = pstr;
    // Ownership has passed to the caller. Without this reset the cleanup below, which also runs on
    // success, would free the string just returned.
    pstr = NULL;
// Reached both by falling through and by a failed SG_ERR_CHECK. The tree is released either way;
// the string is released only if it was not handed over.
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Finds one table's entry in a lite schema held as a vhash. Both steps use get, so a missing
// "tbls" or an unknown table id is an error and not a null result. The pointer returned lies
// inside pvh: the caller must not free it or use it after pvh is gone.
static void _lite_tbl(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, SG_vhash** ppvh_tbl)
{
    SG_vhash* pvh_tbls = NULL;
    SG_NULLARGCHECK_RETURN(pvh);
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh, "tbls", &pvh_tbls));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_tbls, psz_tbl_id, ppvh_tbl));
}

// Goes one level deeper than _lite_tbl, which also does the null check on pvh. The result is
// likewise a pointer into pvh.
static void _lite_cols(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, SG_vhash** ppvh_cols)
{
    SG_vhash* pvh_tbl = NULL;
    SG_ERR_CHECK_RETURN(_lite_tbl(pCtx, pvh, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_tbl, "cols", ppvh_cols));
}

// Gives the upper bound for dvk_schema_lite__get_nth_tbl_id: with a count of 3, n runs from 0 to
// 2.
void dvk_schema_lite__count_tbls(SG_context* pCtx, SG_vhash* pvh, SG_uint32* pcount)
{
    SG_vhash* pvh_tbls = NULL;
    SG_NULLARGCHECK_RETURN(pvh);
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh, "tbls", &pvh_tbls));
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_tbls, pcount));
}

// The id is the key of the nth pair under "tbls"; the NULL says that the table's value is not
// wanted.
void dvk_schema_lite__get_nth_tbl_id(SG_context* pCtx, SG_vhash* pvh, SG_uint32 n, const char** ppsz)
{
    SG_vhash* pvh_tbls = NULL;
    SG_NULLARGCHECK_RETURN(pvh);
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh, "tbls", &pvh_tbls));
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh_tbls, n, ppsz, NULL));
}

// Returns the number dvk_schema__lite stored, so a 0 here means that the schema gave no other
// value when the text was built.
void dvk_schema_lite__get_tbl_txid(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, SG_int64* ptxid)
{
    SG_vhash* pvh_tbl = NULL;
    SG_ERR_CHECK_RETURN(_lite_tbl(pCtx, pvh, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__get__int64(pCtx, pvh_tbl, "txid", ptxid));
}

// Gives the upper bound of n for dvk_schema_lite__get_nth_col_id on the same table.
void dvk_schema_lite__count_cols(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, SG_uint32* pcount)
{
    SG_vhash* pvh_cols = NULL;
    SG_ERR_CHECK_RETURN(_lite_cols(pCtx, pvh, psz_tbl_id, &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_cols, pcount));
}

// Column ids are the keys of "cols". The id found here is what dvk_schema_lite__get_col_name takes
// to reach the name.
void dvk_schema_lite__get_nth_col_id(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, SG_uint32 n,
                                     const char** ppsz)
{
    SG_vhash* pvh_cols = NULL;
    SG_ERR_CHECK_RETURN(_lite_cols(pCtx, pvh, psz_tbl_id, &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh_cols, n, ppsz, NULL));
}

// Walks "tbls", the table, "cols", the column and "name" in turn; a missing step anywhere on this
// path is an error.
void dvk_schema_lite__get_col_name(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, const char* psz_col_id,
                                   const char** ppsz)
{
    SG_vhash* pvh_cols = NULL;
    SG_vhash* pvh_col = NULL;
    SG_ERR_CHECK_RETURN(_lite_cols(pCtx, pvh, psz_tbl_id, &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_cols, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_col, "name", ppsz));
}

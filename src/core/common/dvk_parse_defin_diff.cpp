// Comparing two schemas, and the top-level members the sync client reads.
#include "common/dvk_parse_defin.h"
#include "common/dvk_parse_defin_priv.h"
#include "sg/sg_context.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

namespace {

// Appends an id to an in/out list; a null out-parameter means the list is not
// wanted, a null list is made on the first id.
void append_id(SG_context* pCtx, SG_varray** ppva, const char* psz_id)
{
    if (!ppva)
        return;
    // The list is made only when there is something to put in it, so a caller's null list stays
    // null when no id qualifies and has to be read as empty. A list that already exists is
    // appended to, which lets several calls collect into one.
    if (!*ppva)
        SG_ERR_CHECK_RETURN(SG_varray__alloc(pCtx, ppva));
    SG_ERR_CHECK_RETURN(SG_varray__append__string__sz(pCtx, *ppva, psz_id));
}

} // namespace

// Ids come out in the schema's own order. A null schema adds nothing and is no error. If a call
// fails midway, the ids already appended stay in the caller's list.
void dvk_schema__list_tbls(SG_context* pCtx, dvk_schema* psk, SG_varray** ppva)
{
    SG_uint32 count = 0;
    if (!psk)
        return;
    SG_ERR_CHECK_RETURN(dvk_schema__count_tbls(pCtx, psk, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_tbl_id(pCtx, psk, i, &psz_id));
        SG_ERR_CHECK_RETURN(append_id(pCtx, ppva, psz_id));
    }
}

// Tables are matched by id in two passes, and a null schema counts as one without tables. With
// tables a and b in psk1 and b and c in psk2, the first pass puts a in ppva_only_in_1 and b in
// ppva_same or ppva_changed, and the second puts c in ppva_only_in_2. Each of the four lists may
// be passed as null when it is not wanted.
void dvk_schema__diff_tbls(SG_context* pCtx, dvk_schema* psk1, dvk_schema* psk2, SG_varray** ppva_only_in_1,
                           SG_varray** ppva_only_in_2, SG_varray** ppva_same, SG_varray** ppva_changed)
{
    SG_uint32 count = 0;
    if (psk1)
    {
        SG_ERR_CHECK_RETURN(dvk_schema__count_tbls(pCtx, psk1, &count));
        for (SG_uint32 i = 0; i < count; i++)
        {
            const char* psz_id = NULL;
            // Stays false when psk2 is null, so every table of psk1 then goes to ppva_only_in_1
            // and the txid calls below are never made with a null psk2.
            SG_bool b_has = SG_FALSE;
            SG_ERR_CHECK_RETURN(dvk_schema__get_nth_tbl_id(pCtx, psk1, i, &psz_id));
            if (psk2)
                SG_ERR_CHECK_RETURN(dvk_schema__has_tbl_id(pCtx, psk2, psz_id, &b_has));
            if (!b_has)
            {
                SG_ERR_CHECK_RETURN(append_id(pCtx, ppva_only_in_1, psz_id));
                continue;
            }
            SG_int64 txid1 = 0;
            SG_int64 txid2 = 0;
            SG_ERR_CHECK_RETURN(dvk_schema__check_tbl_txid(pCtx, psk1, psz_id, &txid1));
            SG_ERR_CHECK_RETURN(dvk_schema__check_tbl_txid(pCtx, psk2, psz_id, &txid2));
            // Only two non-zero, different txids count as a change: 5 against 7 is changed, while
            // 5 against 5 or 0 against 7 goes to ppva_same. A table without a usable txid on one
            // side is therefore not reported as changed.
            if (txid1 != 0 && txid2 != 0 && txid1 != txid2)
                SG_ERR_CHECK_RETURN(append_id(pCtx, ppva_changed, psz_id));
            else
                SG_ERR_CHECK_RETURN(append_id(pCtx, ppva_same, psz_id));
        }
    }
    // Shared tables were already placed by the first pass, so this one only looks for ids that
    // psk1 lacks; adding them here too would list them twice.
    if (psk2)
    {
        SG_ERR_CHECK_RETURN(dvk_schema__count_tbls(pCtx, psk2, &count));
        for (SG_uint32 i = 0; i < count; i++)
        {
            const char* psz_id = NULL;
            SG_bool b_has = SG_FALSE;
            SG_ERR_CHECK_RETURN(dvk_schema__get_nth_tbl_id(pCtx, psk2, i, &psz_id));
            if (psk1)
                SG_ERR_CHECK_RETURN(dvk_schema__has_tbl_id(pCtx, psk1, psz_id, &b_has));
            if (!b_has)
                SG_ERR_CHECK_RETURN(append_id(pCtx, ppva_only_in_2, psz_id));
        }
    }
}

// Unlike the table comparison, both schemas must be given. Columns are matched by id alone, so a
// column present on both sides goes to ppva_both even when its name or type differs.
void dvk_schema__diff_cols(SG_context* pCtx, dvk_schema* psk1, dvk_schema* psk2, const char* psz_tbl_id,
                           SG_varray** ppva_only_in_1, SG_varray** ppva_only_in_2, SG_varray** ppva_both)
{
    SG_uint32 count = 0;
    SG_NULLARGCHECK_RETURN(psk1);
    SG_NULLARGCHECK_RETURN(psk2);
    SG_ERR_CHECK_RETURN(dvk_schema__count_cols(pCtx, psk1, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        SG_bool b_has = SG_FALSE;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_col_id(pCtx, psk1, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK_RETURN(dvk_schema__has_col_id(pCtx, psk2, psz_tbl_id, psz_col_id, &b_has));
        SG_ERR_CHECK_RETURN(append_id(pCtx, b_has ? ppva_both : ppva_only_in_1, psz_col_id));
    }
    // count is reused for the second schema, whose columns are checked only for absence from psk1.
    SG_ERR_CHECK_RETURN(dvk_schema__count_cols(pCtx, psk2, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        SG_bool b_has = SG_FALSE;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_col_id(pCtx, psk2, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK_RETURN(dvk_schema__has_col_id(pCtx, psk1, psz_tbl_id, psz_col_id, &b_has));
        if (!b_has)
            SG_ERR_CHECK_RETURN(append_id(pCtx, ppva_only_in_2, psz_col_id));
    }
}

// The result goes through a local that starts at 0, so *pid is written only after the lookup has
// succeeded and keeps its old value on an error.
void dvk_schema__get_filter_id(SG_context* pCtx, dvk_schema* psk, SG_int64* pid)
{
    SG_int64 id = 0;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(pid);
    SG_ERR_CHECK_RETURN(SG_vhash__check__int64(pCtx, psk->pvh_schema, "filter_id", &id));
    *pid = id;
}

void dvk_schema__set_filter_id(SG_context* pCtx, dvk_schema* psk, SG_int64 id)
{
    SG_NULLARGCHECK_RETURN(psk);
    SG_ERR_CHECK_RETURN(SG_vhash__update__int64(pCtx, psk->pvh_schema, "filter_id", id));
}

// The flag is handed out as a plain 0 or 1 in an SG_uint32 rather than as an SG_bool.
void dvk_schema__get_backend_info__indistinct_unique_nulls(SG_context* pCtx, dvk_schema* psk, SG_uint32* pb)
{
    SG_vhash* pvh_backend = NULL;
    SG_bool b = SG_FALSE;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(pb);
    SG_ERR_CHECK_RETURN(SG_vhash__ensure__vhash(pCtx, psk->pvh_schema, "backend", &pvh_backend));
    SG_ERR_CHECK_RETURN(SG_vhash__check__bool(pCtx, pvh_backend, "indistinct_unique_nulls", &b));
    *pb = b ? 1 : 0;
}

// Counts the entries of the column's "check" array. An unknown table or column is an error raised
// by _dvk_get_col, while a known column without that array gives 0.
void dvk_schema__count_colcon_checks(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, SG_uint32* pcount)
{
    SG_vhash* pvh_col = NULL;
    SG_varray* pva = NULL;
    SG_uint32 count = 0;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__check__varray(pCtx, pvh_col, "check", &pva));
    if (pva)
        SG_ERR_CHECK_RETURN(SG_varray__count(pCtx, pva, &count));
    *pcount = count;
}

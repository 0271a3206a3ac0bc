// Reference ordering of the tables of a schema and the finders of foreign
// keys that point at a table or column, or that a table holds.
#include <cstring>

#include "common/dvk_parse_defin.h"
#include "common/dvk_parse_defin_priv.h"
#include "sg/sg_context.h"
#include "sg/sg_nullhash.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_variant.h"
#include "sg/sg_vhash.h"

namespace {

// A null on either side makes this false, even null against null, so an absent id matches nothing.
// The comparison is case-sensitive, unlike the SG_stricmp tests used for actions.
bool streq(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// An absent action and NO ACTION are treated alike: null and "no action" in any letter case give
// false, while CASCADE or SET DEFAULT gives true.
bool has_action(const char* psz_action) { return psz_action && SG_stricmp(psz_action, "NO ACTION") != 0; }

// Mode 0 selects every foreign key, 1 those with a delete action, any other
// mode none.
bool mode_selects(SG_int32 mode, const char* psz_on_delete)
{
    // In mode 1 a key whose on_delete is absent or NO ACTION drops out. A mode such as 2 or -1
    // makes both halves false, so the listing functions then find nothing.
    return mode == 0 || (mode == 1 && has_action(psz_on_delete));
}

// The i-th column of a table: its id and its object.
void nth_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 i, const char** ppsz_col_id,
             SG_vhash** ppvh_col)
{
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(_dvk_get_tbl_cols(pCtx, pvh_tbl, &pvh_cols));
    // ppsz_col_id may be null: referenced_ids passes NULL when it needs only the column object.
    // Nothing here is allocated, and no caller in this file frees what it gets back.
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__vhash(pCtx, pvh_cols, i, ppsz_col_id, ppvh_col));
}

// The table's "foreignkeys", or null.
void table_fks(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh)
{
    SG_vhash* pvh_tbl = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    // The check form fits here because a table need not have table-level keys. Callers hand the
    // possible null on to count_of, which turns it into 0.
    SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_tbl, "foreignkeys", ppvh));
}

// Null counts as empty. Callers can therefore loop over an optional vhash without a test of their
// own: the bound is 0 and the null pointer is not used.
void count_of(SG_context* pCtx, SG_vhash* pvh, SG_uint32* pcount)
{
    *pcount = 0;
    if (pvh)
        SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh, pcount));
}

// The referenced tables of a table, in order, each once: column foreign keys
// first, then table foreign keys.
void referenced_ids(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_nullhash* pnh)
{
    SG_uint32 count = 0;
    SG_vhash* pvh_fks = NULL;
    SG_ERR_CHECK_RETURN(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_vhash* pvh_col = NULL;
        SG_vhash* pvh_fk = NULL;
        const char* psz_ref = NULL;
        SG_ERR_CHECK_RETURN(nth_col(pCtx, psk, psz_tbl_id, i, NULL, &pvh_col));
        SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_col, "fk", &pvh_fk));
        if (!pvh_fk)
            continue;
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref));
        // This is update rather than add because two keys may point at the same table: keys to a,
        // b and a again leave just a and b in the set.
        SG_ERR_CHECK_RETURN(SG_nullhash__update(pCtx, pnh, psz_ref));
    }
    // From here on count means the table-level keys. count_of overwrites the column count, with 0
    // if there are none.
    SG_ERR_CHECK_RETURN(table_fks(pCtx, psk, psz_tbl_id, &pvh_fks));
    SG_ERR_CHECK_RETURN(count_of(pCtx, pvh_fks, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_vhash* pvh_fk = NULL;
        const char* psz_ref = NULL;
        SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__vhash(pCtx, pvh_fks, i, NULL, &pvh_fk));
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref));
        // This is the same set as above, so a table already entered through a column key is not
        // listed a second time.
        SG_ERR_CHECK_RETURN(SG_nullhash__update(pCtx, pnh, psz_ref));
    }
}

// This only records the error in pCtx and does not leave the calling function, so both call sites
// follow it with goto fail.
void cycle_error(SG_context* pCtx)
{
    SG_context__err(pCtx, SG_ERR_SERVER_MISCONFIGURATION, __FILE__, __LINE__,
                    "Foreign key constraints create a circular dependency among tables.");
}

} // namespace

// Works with levels: a table gets a level one above the highest known level among the other tables
// it references, and the tables are then listed level by level. If c references b and b references
// a, the levels are a 0, b 1, c 2 and the result is a, b, c. On success the caller owns *ppva; on
// error it is left unwritten.
void dvk_schema__sort_by_references(SG_context* pCtx, dvk_schema* psk, SG_varray** ppva)
{
    // Maps a table id to its level. A missing entry means the table is not placed yet, which is
    // not the same as level 0.
    SG_vhash* pvh_levels = NULL;
    SG_varray* pva = NULL;
    SG_nullhash* pnh_refs = NULL;
    SG_uint32 n = 0;
    // Set when a pass gives a table level 0 or raises a level through a reference. Such a pass is
    // followed by another, since a table visited earlier may depend on the new value.
    SG_bool b_changed;

    SG_NULLARGCHECK(ppva);
    SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &n));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_levels));
    do
    {
        b_changed = SG_FALSE;
        for (SG_uint32 t = 0; t < n; t++)
        {
            const char* psz_tbl_id = NULL;
            SG_uint32 count_refs = 0;
            SG_bool b_has_level = SG_FALSE;
            SG_int64 mine = 0;

            SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_tbl_id));
            // Each table needs a fresh set, or references of the previous table would count for
            // this one. If a call below goes wrong, the set is freed at fail.
            SG_ERR_CHECK(SG_nullhash__alloc(pCtx, &pnh_refs));
            SG_ERR_CHECK(referenced_ids(pCtx, psk, psz_tbl_id, pnh_refs));
            SG_ERR_CHECK(SG_nullhash__count(pCtx, pnh_refs, &count_refs));
            SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_levels, psz_tbl_id, &b_has_level));
            // A table that references nothing gets level 0 once. Without the b_has_level test each
            // pass would report a change again and the outer loop would not end.
            if (count_refs == 0)
            {
                if (!b_has_level)
                {
                    SG_ERR_CHECK(SG_vhash__add__int64(pCtx, pvh_levels, psz_tbl_id, 0));
                    b_changed = SG_TRUE;
                }
            }
            else
            {
                // Starting from the level of an earlier pass means that levels rise and are never
                // lowered. A table without a level starts at 0, but that 0 is not stored yet.
                if (b_has_level)
                    SG_ERR_CHECK(SG_vhash__get__int64(pCtx, pvh_levels, psz_tbl_id, &mine));
                for (SG_uint32 r = 0; r < count_refs; r++)
                {
                    const char* psz_ref = NULL;
                    SG_bool b_ref_has = SG_FALSE;
                    SG_int64 level_r = 0;
                    SG_ERR_CHECK(SG_nullhash__get_nth(pCtx, pnh_refs, r, &psz_ref));
                    if (SG_stricmp(psz_ref, psz_tbl_id) == 0)
                    {
                        // A self-reference places the table without counting
                        // as a change.
                        SG_ERR_CHECK(SG_vhash__update__int64(pCtx, pvh_levels, psz_tbl_id, mine));
                        continue;
                    }
                    SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_levels, psz_ref, &b_ref_has));
                    // The referenced table has no level yet, so nothing can be derived from it
                    // now. The reference is looked at again if another pass follows.
                    if (!b_ref_has)
                        continue;
                    SG_ERR_CHECK(SG_vhash__get__int64(pCtx, pvh_levels, psz_ref, &level_r));
                    // mine has to end up above the placed tables it references. With references at
                    // levels 0 and 2 it goes from 0 to 1 to 3, and a further reference at level 1
                    // changes nothing.
                    if (level_r >= mine)
                    {
                        mine = level_r + 1;
                        // In a schema without cycles no level reaches n.
                        if (mine >= (SG_int64)n)
                        {
                            // Around a cycle whose tables have levels, each pass would push the
                            // levels higher, so this bound is what ends the loop. With n = 3 the
                            // highest level allowed is 2, the end of a chain of three tables.
                            cycle_error(pCtx);
                            goto fail;
                        }
                        // Stored at once, so a table that comes later in the same pass already
                        // sees the new level.
                        SG_ERR_CHECK(SG_vhash__update__int64(pCtx, pvh_levels, psz_tbl_id, mine));
                        b_changed = SG_TRUE;
                    }
                }
            }
            SG_ERR_CHECK(SG_nullhash__free(pCtx, pnh_refs));
            // Without this reset the free at fail would run on the same set again if a later call
            // raised an error.
            pnh_refs = NULL;
        }
    } while (b_changed);

    // The second phase moves the tables from pvh_levels to pva, first those of level 0, then level
    // 1 and so on, until pvh_levels is empty.
    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
    for (SG_int64 level = 0;; level++)
    {
        SG_uint32 remaining = 0;
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_levels, &remaining));
        if (remaining == 0)
            break;
        // The loop head has no i++ because removing an entry is taken to move the next one into
        // slot i. With a, b, c at levels 0, 0, 1, the round for level 0 takes a at i = 0, then b
        // at i = 0, and then steps past c.
        for (SG_uint32 i = 0; i < remaining;)
        {
            const char* psz_id = NULL;
            const SG_variant* pv = NULL;
            SG_int64 v = 0;
            SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_levels, i, &psz_id, &pv));
            SG_ERR_CHECK(SG_variant__get__int64(pCtx, pv, &v));
            if (v == level)
            {
                // Append comes before remove because psz_id was read from pvh_levels and may not
                // outlive its entry there.
                SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva, psz_id));
                SG_ERR_CHECK(SG_vhash__remove(pCtx, pvh_levels, psz_id));
                remaining--;
            }
            else
                i++;
        }
        // Levels were kept below n above, so pvh_levels runs empty before this is reached. It only
        // bounds a loop that has no condition of its own.
        if (level > (SG_int64)n)
            break;
    }
    {
        SG_uint32 sorted = 0;
        SG_ERR_CHECK(SG_varray__count(pCtx, pva, &sorted));
        // Tables that never got a level: a cycle, or a reference to a table
        // the schema does not hold.
        if (sorted < n)
        {
            cycle_error(pCtx);
            goto fail;
        }
    }
    *ppva = pva;
    // The caller owns the array now. The code at fail also runs on success and would otherwise
    // free the result.
    pva = NULL;

fail:
    SG_VHASH_NULLFREE(pCtx, pvh_levels);
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
    SG_ERR_IGNORE(SG_nullhash__free(pCtx, pnh_refs));
}

// Follows the path table, "foreignkeys", key id, "cols" and counts the pairs there, one for each
// column of the key. It covers table-level keys only; a key stored in a column's own "fk" is not
// found this way. The count is the upper bound for n in dvk_schema__get_nth_foreignkey_col_ids.
void dvk_schema__count_foreignkey_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_fk_id, SG_uint32* pcount)
{
    SG_vhash* pvh_fks = NULL;
    SG_vhash* pvh_fk = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_vhash* pvh_tbl = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    // Read with the get form and not through table_fks: the caller names a key, so the table is
    // expected to hold "foreignkeys".
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_tbl, "foreignkeys", &pvh_fks));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_fks, psz_fk_id, &pvh_fk));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh_cols, pcount));
}

// Takes the same path as dvk_schema__count_foreignkey_cols and then the n-th pair of "cols", whose
// key is the local column id and whose value is the referenced column id. n starts at 0 and has to
// stay below that count.
void dvk_schema__get_nth_foreignkey_col_ids(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                            const char* psz_fk_id, SG_uint32 n, const char** ppsz_local,
                                            const char** ppsz_ref)
{
    SG_vhash* pvh_fks = NULL;
    SG_vhash* pvh_fk = NULL;
    SG_vhash* pvh_cols = NULL;
    SG_vhash* pvh_tbl = NULL;
    SG_ERR_CHECK_RETURN(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_tbl, "foreignkeys", &pvh_fks));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_fks, psz_fk_id, &pvh_fk));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__sz(pCtx, pvh_cols, n, ppsz_local, ppsz_ref));
}

// Collects the column-level keys as referencing table id, then local column id, then referenced
// column id. If column cust of table orders refers to id, the result holds orders: { cust: id }. A
// null psz_ref_col_id accepts a reference to any column. *ppvh is null when nothing matches;
// otherwise the caller owns it.
void dvk_schema__find_singlecol_references_to(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                              const char* psz_ref_col_id, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_uint32 count_tbls = 0;

    SG_NULLARGCHECK(psz_ref_tbl_id);
    SG_NULLARGCHECK(ppvh);
    SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count_tbls));
    for (SG_uint32 t = 0; t < count_tbls; t++)
    {
        const char* psz_tbl_id = NULL;
        SG_uint32 count_cols = 0;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_tbl_id));
        SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count_cols));
        for (SG_uint32 c = 0; c < count_cols; c++)
        {
            const char* psz_col_id = NULL;
            SG_vhash* pvh_col = NULL;
            SG_vhash* pvh_fk = NULL;
            SG_vhash* pvh_entry = NULL;
            const char* psz_ref_tbl = NULL;
            const char* psz_ref_col = NULL;
            SG_ERR_CHECK(nth_col(pCtx, psk, psz_tbl_id, c, &psz_col_id, &pvh_col));
            SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_col, "fk", &pvh_fk));
            if (!pvh_fk)
                continue;
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl));
            SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "ref_col_id", &psz_ref_col));
            if (!streq(psz_ref_tbl, psz_ref_tbl_id))
                continue;
            // A key without "ref_col_id" leaves psz_ref_col null, so it is accepted only when the
            // caller named no column.
            if (psz_ref_col_id && !streq(psz_ref_col, psz_ref_col_id))
                continue;
            // Allocated at the first match, which is why a search without a match hands back null
            // and not an empty vhash.
            if (!pvh)
                SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
            // Several columns of one table can match, so the entry for the table is created once
            // and then reused.
            SG_ERR_CHECK(SG_vhash__ensure__vhash(pCtx, pvh, psz_tbl_id, &pvh_entry));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, psz_col_id, psz_ref_col));
        }
    }
    *ppvh = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// Collects the table-level keys that point at a table, by key id, each with "tbl" for the table
// that holds it and "cols" for its pairs of local and referenced column ids. Keys are matched by
// table alone; dvk_schema__find_references_to_col narrows them to a column. *ppvh is null when
// there are none.
void dvk_schema__find_multicol_references_to(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                             SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_uint32 count_tbls = 0;

    SG_NULLARGCHECK(psz_ref_tbl_id);
    SG_NULLARGCHECK(ppvh);
    SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count_tbls));
    for (SG_uint32 t = 0; t < count_tbls; t++)
    {
        const char* psz_tbl_id = NULL;
        SG_vhash* pvh_fks = NULL;
        SG_uint32 count_fks = 0;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_tbl_id));
        SG_ERR_CHECK(table_fks(pCtx, psk, psz_tbl_id, &pvh_fks));
        SG_ERR_CHECK(count_of(pCtx, pvh_fks, &count_fks));
        for (SG_uint32 k = 0; k < count_fks; k++)
        {
            const char* psz_fk_id = NULL;
            SG_vhash* pvh_fk = NULL;
            SG_vhash* pvh_cols = NULL;
            SG_vhash* pvh_entry = NULL;
            const char* psz_ref_tbl = NULL;
            SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_fks, k, &psz_fk_id, &pvh_fk));
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl));
            if (!streq(psz_ref_tbl, psz_ref_tbl_id))
                continue;
            SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
            if (!pvh)
                SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
            // The outer key is the foreign key's id, not the table id as in the single-column
            // finder, so two keys of one table stay separate entries.
            SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh, psz_fk_id, &pvh_entry));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "tbl", psz_tbl_id));
            // A copy gives the result its own pairs, so the caller can free it without touching
            // the schema.
            SG_ERR_CHECK(SG_vhash__addcopy__vhash(pCtx, pvh_entry, "cols", pvh_cols));
        }
    }
    *ppvh = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// Merges both finders into the shape of the single-column one: table id, local column id,
// referenced column id. The column id is required here, because the single-column finder would
// take null as any column. A null table id is refused by that finder, which is called first.
void dvk_schema__find_references_to_col(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                        const char* psz_ref_col_id, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_vhash* pvh_multi = NULL;
    SG_uint32 count = 0;

    SG_NULLARGCHECK(psz_ref_col_id);
    SG_NULLARGCHECK(ppvh);
    SG_ERR_CHECK(dvk_schema__find_singlecol_references_to(pCtx, psk, psz_ref_tbl_id, psz_ref_col_id, &pvh));
    SG_ERR_CHECK(dvk_schema__find_multicol_references_to(pCtx, psk, psz_ref_tbl_id, &pvh_multi));
    if (pvh_multi)
    {
        // pvh is null if no column-level key matched. It is created before the columns of the
        // table-level keys are compared, so *ppvh can come back non-null and empty.
        if (!pvh)
            SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_multi, &count));
        for (SG_uint32 i = 0; i < count; i++)
        {
            SG_vhash* pvh_entry = NULL;
            SG_vhash* pvh_cols = NULL;
            const char* psz_tbl = NULL;
            SG_uint32 count_pairs = 0;
            SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_multi, i, NULL, &pvh_entry));
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_entry, "tbl", &psz_tbl));
            SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_entry, "cols", &pvh_cols));
            SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &count_pairs));
            for (SG_uint32 j = 0; j < count_pairs; j++)
            {
                const char* psz_local = NULL;
                const char* psz_ref = NULL;
                SG_vhash* pvh_tbl_entry = NULL;
                SG_ERR_CHECK(SG_vhash__get_nth_pair__sz(pCtx, pvh_cols, j, &psz_local, &psz_ref));
                if (!streq(psz_ref, psz_ref_col_id))
                    continue;
                // Keys of the same table share one entry, whether they came from a column or from
                // the table.
                SG_ERR_CHECK(SG_vhash__ensure__vhash(pCtx, pvh, psz_tbl, &pvh_tbl_entry));
                SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_tbl_entry, psz_local, psz_ref));
                // Each key contributes only the first pair that refers to the wanted column. For x
                // to id and y to other, a search for id adds x and stops there.
                break;
            }
        }
    }
    *ppvh = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
    // pvh_multi is only a working set, so unlike pvh it is still held here on success and has to
    // be freed.
    SG_VHASH_NULLFREE(pCtx, pvh_multi);
}

// Gives 1 at the first key with a delete action other than NO ACTION, looking at column keys first
// and table keys second, and 0 if there is none. When a call fails on the way, *pb is left
// unwritten.
void dvk_schema__does_tbl_have_fk_constraint_with_delete_action(SG_context* pCtx, dvk_schema* psk,
                                                                const char* psz_tbl_id, SG_int32* pb)
{
    SG_uint32 count = 0;
    SG_vhash* pvh_fks = NULL;
    SG_NULLARGCHECK_RETURN(pb);
    SG_ERR_CHECK_RETURN(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_vhash* pvh_col = NULL;
        SG_vhash* pvh_fk = NULL;
        const char* psz_on_delete = NULL;
        SG_ERR_CHECK_RETURN(nth_col(pCtx, psk, psz_tbl_id, i, NULL, &pvh_col));
        SG_ERR_CHECK_RETURN(SG_vhash__check__vhash(pCtx, pvh_col, "fk", &pvh_fk));
        if (!pvh_fk)
            continue;
        // "on_delete" is optional in a column key; has_action treats the null as no action.
        SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_fk, "on_delete", &psz_on_delete));
        if (has_action(psz_on_delete))
        {
            *pb = 1;
            // A plain return is enough because this function allocates nothing.
            return;
        }
    }
    SG_ERR_CHECK_RETURN(table_fks(pCtx, psk, psz_tbl_id, &pvh_fks));
    SG_ERR_CHECK_RETURN(count_of(pCtx, pvh_fks, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_vhash* pvh_fk = NULL;
        const char* psz_ref = NULL;
        const char* psz_on_delete = NULL;
        SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair__vhash(pCtx, pvh_fks, i, NULL, &pvh_fk));
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref));
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_fk, "on_delete", &psz_on_delete));
        if (has_action(psz_on_delete))
        {
            *pb = 1;
            return;
        }
    }
    *pb = 0;
}

namespace {

// The "defvals" of a listed key: in mode 1 for SET DEFAULT, each local
// column's default expression or "NULL"; otherwise empty.
void add_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                SG_varray* pva_defvals)
{
    SG_bool b = SG_FALSE;
    const char* psz_expr = NULL;
    SG_ERR_CHECK_RETURN(dvk_schema__get_colcon_defval(pCtx, psk, psz_tbl_id, psz_col_id, &b, NULL, &psz_expr));
    // Each call appends exactly one element, so "defvals" lines up with "cols-from". For column a
    // with default 5 and column b without one, the list holds 5 and NULL, the latter as the SQL
    // word and not a null pointer.
    SG_ERR_CHECK_RETURN(SG_varray__append__string__sz(pCtx, pva_defvals, b && psz_expr ? psz_expr : "NULL"));
}

// Refusing a null id matters for a column key without "ref_col_id": listing such a key ends in an
// error and not in a "cols-to" that is shorter than "cols-from".
void append_col_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                     SG_varray* pva)
{
    const char* psz_name = NULL;
    SG_NULLARGCHECK_RETURN(psz_col_id);
    SG_ERR_CHECK_RETURN(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_name));
    SG_ERR_CHECK_RETURN(SG_varray__append__string__sz(pCtx, pva, psz_name));
}

} // namespace

// Lists the keys a table holds, column keys first, then table keys. In each entry "tbl" is the id
// of the referenced table, while "cols-from" and "cols-to" hold column names. A null
// psz_ref_tbl_id accepts any referenced table. If no key is selected, *ppva is null and *pcount is
// 0; otherwise the caller owns the array.
void dvk_schema__list_fk_constraints(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_ref_tbl_id, SG_int32 mode, SG_varray** ppva,
                                     SG_uint32* pcount)
{
    SG_varray* pva = NULL;
    SG_vhash* pvh_fks = NULL;
    SG_uint32 count = 0;
    SG_uint32 entries = 0;

    SG_NULLARGCHECK(ppva);
    SG_NULLARGCHECK(pcount);
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        SG_vhash* pvh_col = NULL;
        SG_vhash* pvh_fk = NULL;
        SG_vhash* pvh_entry = NULL;
        SG_varray* pva_list = NULL;
        const char* psz_name = NULL;
        const char* psz_ref_tbl = NULL;
        const char* psz_ref_col = NULL;
        const char* psz_on_delete = NULL;
        SG_ERR_CHECK(nth_col(pCtx, psk, psz_tbl_id, i, &psz_col_id, &pvh_col));
        SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_col, "fk", &pvh_fk));
        if (!pvh_fk)
            continue;
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "on_delete", &psz_on_delete));
        // The filter runs before anything is appended, so a key that is left out leaves no
        // half-filled entry behind.
        if ((psz_ref_tbl_id && !streq(psz_ref_tbl, psz_ref_tbl_id)) || !mode_selects(mode, psz_on_delete))
            continue;
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "name", &psz_name));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "ref_col_id", &psz_ref_col));
        if (!pva)
            SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
        // The entry is created inside pva and has no cleanup of its own: freeing pva at fail
        // covers a partly filled entry as well.
        SG_ERR_CHECK(SG_varray__appendnew__vhash(pCtx, pva, &pvh_entry));
        SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "name", psz_name));
        // "on-delete" is written only for a real action, so its absence in an entry stands for
        // both a missing action and NO ACTION.
        if (has_action(psz_on_delete))
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "on-delete", psz_on_delete));
        SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "tbl", psz_ref_tbl));
        SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "cols-from", &pva_list));
        SG_ERR_CHECK(append_col_name(pCtx, psk, psz_tbl_id, psz_col_id, pva_list));
        // pva_list is pointed at each list of the entry in turn, so each append has to come before
        // the next addnew.
        SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "cols-to", &pva_list));
        SG_ERR_CHECK(append_col_name(pCtx, psk, psz_ref_tbl, psz_ref_col, pva_list));
        SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "defvals", &pva_list));
        if (mode == 1 && psz_on_delete && SG_stricmp(psz_on_delete, "SET DEFAULT") == 0)
            SG_ERR_CHECK(add_defval(pCtx, psk, psz_tbl_id, psz_col_id, pva_list));
        entries++;
    }

    // Table keys continue the same array and the same total. A key over two columns gives one
    // entry with two names in each list.
    SG_ERR_CHECK(table_fks(pCtx, psk, psz_tbl_id, &pvh_fks));
    SG_ERR_CHECK(count_of(pCtx, pvh_fks, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_vhash* pvh_fk = NULL;
        SG_vhash* pvh_cols = NULL;
        SG_vhash* pvh_entry = NULL;
        SG_varray* pva_from = NULL;
        SG_varray* pva_to = NULL;
        SG_varray* pva_defvals = NULL;
        const char* psz_name = NULL;
        const char* psz_ref_tbl = NULL;
        const char* psz_on_delete = NULL;
        SG_uint32 count_pairs = 0;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_fks, i, NULL, &pvh_fk));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "on_delete", &psz_on_delete));
        if ((psz_ref_tbl_id && !streq(psz_ref_tbl, psz_ref_tbl_id)) || !mode_selects(mode, psz_on_delete))
            continue;
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "name", &psz_name));
        SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
        if (!pva)
            SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
        SG_ERR_CHECK(SG_varray__appendnew__vhash(pCtx, pva, &pvh_entry));
        SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "name", psz_name));
        if (has_action(psz_on_delete))
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "on-delete", psz_on_delete));
        SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "tbl", psz_ref_tbl));
        SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "cols-from", &pva_from));
        SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "cols-to", &pva_to));
        SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "defvals", &pva_defvals));
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &count_pairs));
        for (SG_uint32 j = 0; j < count_pairs; j++)
        {
            const char* psz_local = NULL;
            const char* psz_ref = NULL;
            SG_ERR_CHECK(SG_vhash__get_nth_pair__sz(pCtx, pvh_cols, j, &psz_local, &psz_ref));
            // Each pair adds one name to both lists, so position j of "cols-from" refers to
            // position j of "cols-to". The referenced id belongs to psz_ref_tbl and has to be
            // looked up there, not in psz_tbl_id.
            SG_ERR_CHECK(append_col_name(pCtx, psk, psz_tbl_id, psz_local, pva_from));
            SG_ERR_CHECK(append_col_name(pCtx, psk, psz_ref_tbl, psz_ref, pva_to));
            if (mode == 1 && psz_on_delete && SG_stricmp(psz_on_delete, "SET DEFAULT") == 0)
                SG_ERR_CHECK(add_defval(pCtx, psk, psz_tbl_id, psz_local, pva_defvals));
        }
        entries++;
    }
    *ppva = pva;
    *pcount = entries;
    // Cleared after the hand-over, since the free below also runs on success.
    pva = NULL;
fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
}

// The counterpart of dvk_schema__list_fk_constraints: it scans the whole schema for keys that
// point at one table. Here "tbl" is the id of the table that holds the key. Entries have the flag
// "on-up" but neither "on-delete" nor "defvals", although mode still filters by the delete action.
// Without a match *ppva is null and *pcount is 0.
void dvk_schema__find_references_to_tbl(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                        SG_int32 b_include_self, SG_int32 mode, SG_varray** ppva,
                                        SG_uint32* pcount)
{
    SG_varray* pva = NULL;
    SG_uint32 count_tbls = 0;
    SG_uint32 entries = 0;

    SG_NULLARGCHECK(psz_ref_tbl_id);
    SG_NULLARGCHECK(ppva);
    SG_NULLARGCHECK(pcount);
    SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count_tbls));
    for (SG_uint32 t = 0; t < count_tbls; t++)
    {
        const char* psz_tbl_id = NULL;
        SG_uint32 count = 0;
        SG_vhash* pvh_fks = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, t, &psz_tbl_id));
        // Skips the table itself as a holder of keys, which leaves out its self-references. The
        // keys of the other tables are still examined.
        if (!b_include_self && streq(psz_tbl_id, psz_ref_tbl_id))
            continue;
        SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
        for (SG_uint32 i = 0; i < count; i++)
        {
            const char* psz_col_id = NULL;
            SG_vhash* pvh_col = NULL;
            SG_vhash* pvh_fk = NULL;
            SG_vhash* pvh_entry = NULL;
            SG_varray* pva_list = NULL;
            const char* psz_name = NULL;
            const char* psz_ref_tbl = NULL;
            const char* psz_ref_col = NULL;
            const char* psz_on_delete = NULL;
            const char* psz_on_update = NULL;
            SG_ERR_CHECK(nth_col(pCtx, psk, psz_tbl_id, i, &psz_col_id, &pvh_col));
            SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_col, "fk", &pvh_fk));
            if (!pvh_fk)
                continue;
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl));
            SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "on_delete", &psz_on_delete));
            // psz_ref_tbl_id was checked for null at the top, so there is no case for any table
            // here, unlike in dvk_schema__list_fk_constraints.
            if (!streq(psz_ref_tbl, psz_ref_tbl_id) || !mode_selects(mode, psz_on_delete))
                continue;
            SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "name", &psz_name));
            SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "ref_col_id", &psz_ref_col));
            SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "on_update", &psz_on_update));
            if (!pva)
                SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
            SG_ERR_CHECK(SG_varray__appendnew__vhash(pCtx, pva, &pvh_entry));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "name", psz_name));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "tbl", psz_tbl_id));
            // Only a flag and not the action's text: false stands for an absent update action as
            // well as for NO ACTION.
            SG_ERR_CHECK(SG_vhash__add__bool(pCtx, pvh_entry, "on-up", has_action(psz_on_update)));
            SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "cols-from", &pva_list));
            SG_ERR_CHECK(append_col_name(pCtx, psk, psz_tbl_id, psz_col_id, pva_list));
            SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "cols-to", &pva_list));
            SG_ERR_CHECK(append_col_name(pCtx, psk, psz_ref_tbl, psz_ref_col, pva_list));
            entries++;
        }
        SG_ERR_CHECK(table_fks(pCtx, psk, psz_tbl_id, &pvh_fks));
        SG_ERR_CHECK(count_of(pCtx, pvh_fks, &count));
        for (SG_uint32 i = 0; i < count; i++)
        {
            SG_vhash* pvh_fk = NULL;
            SG_vhash* pvh_cols = NULL;
            SG_vhash* pvh_entry = NULL;
            SG_varray* pva_from = NULL;
            SG_varray* pva_to = NULL;
            const char* psz_name = NULL;
            const char* psz_ref_tbl = NULL;
            const char* psz_on_delete = NULL;
            const char* psz_on_update = NULL;
            SG_uint32 count_pairs = 0;
            SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_fks, i, NULL, &pvh_fk));
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl));
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "on_update", &psz_on_update));
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "on_delete", &psz_on_delete));
            if (!streq(psz_ref_tbl, psz_ref_tbl_id) || !mode_selects(mode, psz_on_delete))
                continue;
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "name", &psz_name));
            SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
            if (!pva)
                SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
            SG_ERR_CHECK(SG_varray__appendnew__vhash(pCtx, pva, &pvh_entry));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "name", psz_name));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "tbl", psz_tbl_id));
            SG_ERR_CHECK(SG_vhash__add__bool(pCtx, pvh_entry, "on-up", has_action(psz_on_update)));
            SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "cols-from", &pva_from));
            SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_entry, "cols-to", &pva_to));
            SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &count_pairs));
            for (SG_uint32 j = 0; j < count_pairs; j++)
            {
                const char* psz_local = NULL;
                const char* psz_ref = NULL;
                SG_ERR_CHECK(SG_vhash__get_nth_pair__sz(pCtx, pvh_cols, j, &psz_local, &psz_ref));
                SG_ERR_CHECK(append_col_name(pCtx, psk, psz_tbl_id, psz_local, pva_from));
                SG_ERR_CHECK(append_col_name(pCtx, psk, psz_ref_tbl, psz_ref, pva_to));
            }
            // Counted once for each key and not for each column pair, so *pcount equals the number
            // of elements in the array.
            entries++;
        }
    }
    *ppva = pva;
    *pcount = entries;
    pva = NULL;
fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
}

// Reduces the results of both finders to a set of referencing table ids; a table that references
// itself is part of it. A null psz_ref_tbl_id is refused by the first finder. *ppnh is null when
// nothing refers to the table; otherwise the caller owns the set.
void dvk_schema__find_tbls_with_references_to(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                              SG_nullhash** ppnh)
{
    SG_vhash* pvh_single = NULL;
    SG_vhash* pvh_multi = NULL;
    SG_nullhash* pnh = NULL;
    SG_uint32 count = 0;

    SG_NULLARGCHECK(ppnh);
    SG_ERR_CHECK(dvk_schema__find_singlecol_references_to(pCtx, psk, psz_ref_tbl_id, NULL, &pvh_single));
    SG_ERR_CHECK(dvk_schema__find_multicol_references_to(pCtx, psk, psz_ref_tbl_id, &pvh_multi));
    // If both results are null, pnh stays null, and both loops below have a count of 0 and do not
    // touch it.
    if (pvh_single || pvh_multi)
        SG_ERR_CHECK(SG_nullhash__alloc(pCtx, &pnh));
    SG_ERR_CHECK(count_of(pCtx, pvh_single, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_tbl = NULL;
        // In the single-column result the table id is the key itself. The multi-column result
        // keeps it in the "tbl" field, so it needs a loop of its own.
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_single, i, &psz_tbl, NULL));
        SG_ERR_CHECK(SG_nullhash__update(pCtx, pnh, psz_tbl));
    }
    SG_ERR_CHECK(count_of(pCtx, pvh_multi, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        SG_vhash* pvh_entry = NULL;
        const char* psz_tbl = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_multi, i, NULL, &pvh_entry));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_entry, "tbl", &psz_tbl));
        // The table may already be in the set, through a column key or another of its table keys,
        // hence update and not add.
        SG_ERR_CHECK(SG_nullhash__update(pCtx, pnh, psz_tbl));
    }
    *ppnh = pnh;
    pnh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh_single);
    SG_VHASH_NULLFREE(pCtx, pvh_multi);
    SG_ERR_IGNORE(SG_nullhash__free(pCtx, pnh));
}

// Takes the set from referenced_ids and leaves out the table itself. If nothing else is
// referenced, *ppnh is null and not an empty set, so a table whose only key points at itself gives
// null.
void dvk_schema__list_tbls_referenced_by(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         SG_nullhash** ppnh)
{
    SG_nullhash* pnh_all = NULL;
    SG_nullhash* pnh = NULL;
    SG_uint32 count = 0;

    SG_NULLARGCHECK(ppnh);
    SG_ERR_CHECK(SG_nullhash__alloc(pCtx, &pnh_all));
    SG_ERR_CHECK(referenced_ids(pCtx, psk, psz_tbl_id, pnh_all));
    SG_ERR_CHECK(SG_nullhash__count(pCtx, pnh_all, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_ref = NULL;
        SG_ERR_CHECK(SG_nullhash__get_nth(pCtx, pnh_all, i, &psz_ref));
        if (streq(psz_ref, psz_tbl_id))
            continue;
        if (!pnh)
            SG_ERR_CHECK(SG_nullhash__alloc(pCtx, &pnh));
        // Here add is enough, because pnh_all already holds each id only once.
        SG_ERR_CHECK(SG_nullhash__add(pCtx, pnh, psz_ref));
    }
    *ppnh = pnh;
    pnh = NULL;
fail:
    SG_ERR_IGNORE(SG_nullhash__free(pCtx, pnh_all));
    SG_ERR_IGNORE(SG_nullhash__free(pCtx, pnh));
}

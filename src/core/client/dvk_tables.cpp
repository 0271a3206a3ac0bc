/*
 * Creates a synced table with its z$ companion tables, and rebuilds existing tables for a new
 * schema without losing rows, row versions, indexes or triggers. In a rebuild, index and trigger
 * text is collected first, stage 1 moves the rows into interim tables without the user's
 * constraints, stage 2 copies them into fully defined tables, and the saved text is run last. That
 * order matters because dropping a table drops its indexes and triggers. Columns are matched by
 * id, so a renamed column keeps its values. Errors travel in pCtx, and each fail label is also the
 * normal exit where temporaries are freed.
 */
#include "client/dvk_tables.h"

#include "client/dvk_pkg.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_sql_tokenizer.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstring>

namespace {

// Adds one definition with the comma that parts it from what precedes it. Null or empty text adds
// nothing, so a table without a primary key definition, for example, leaves no stray comma for
// SQLite to refuse.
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
    // Both lists stay in locals until they are complete, so an error leaves the caller's pointers
    // as they were. On success the caller owns both strings and has to free them.
    SG_string* pstr_target = NULL;
    SG_string* pstr_source = NULL;
    SG_uint32 count = 0;
    SG_uint32 n = 0;

    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_target));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_source));
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk_new, psz_tbl_id, &count));
    // One loop feeds both lists, so a position names the same column in each. Say the old schema
    // has id a as qty and id b as note, and the new one has id a as amount and id c as price: only
    // id a is common, the target lists amount and the source lists qty under the alias. The note
    // values stay behind, and price gets what the target table supplies for a column left out of
    // the INSERT.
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
        // n counts the columns written, not the columns looked at. With i in its place, a first
        // column that is new and therefore skipped would leave a comma at the head of both lists.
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
    // Clearing the local completes the handover: success runs through fail as well, and the free
    // there would otherwise leave the caller with a dangling pointer.
    pstr_target = NULL;
    *ppstr_source = pstr_source;
    pstr_source = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr_target);
    SG_STRING_NULLFREE(pCtx, pstr_source);
}

// Draws a fresh name and records it under the key, here a table id. The name also stays in buf,
// which must hold DVK_TID_LEN bytes, so the caller can use it at once without looking it up.
void add_tid(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_vhash* pvh, const char* psz_key,
             char* buf)
{
    SG_ERR_CHECK_RETURN(dvk_tid(pCtx, psql, psdb, buf, DVK_TID_LEN));
    SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, psz_key, buf));
}

// Where a column of the old schema (found by its name, letters compared as
// SQLite compares names) stands in the new one: *pb_changed when the new
// schema dropped it or gave it another name, *ppsz_new its name now (null
// when dropped, or when the old table has no such column).
void column_fate(SG_context* pCtx, dvk_schema* psk_old, dvk_schema* psk_new, const char* psz_tbl_id,
                 const char* psz_name, SG_bool* pb_changed, const char** ppsz_new)
{
    // The search goes from name to column id in the old schema, then from that id to a name in the
    // new one. If id 7 was qty and is now amount, asking for qty gives changed with amount; if id
    // 7 is gone, it gives changed with null. A word that is no column of the table gives unchanged
    // with null.
    SG_uint32 count = 0;
    *pb_changed = SG_FALSE;
    *ppsz_new = NULL;
    SG_ERR_CHECK_RETURN(dvk_schema__count_cols(pCtx, psk_old, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_col = NULL;
        SG_bool b_has = SG_FALSE;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_col_id(pCtx, psk_old, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK_RETURN(dvk_schema__get_col_name(pCtx, psk_old, psz_tbl_id, psz_col_id, &psz_col));
        // The text being examined may spell a column in other letter case than the schema does.
        // The comparison that decides *pb_changed further down is exact, but it sets the two
        // schemas' spellings against each other, so the text's own spelling never counts as a
        // rename.
        if (SG_stricmp(psz_col, psz_name) != 0)
            continue;
        SG_ERR_CHECK_RETURN(dvk_schema__has_col_id(pCtx, psk_new, psz_tbl_id, psz_col_id, &b_has));
        if (b_has)
            SG_ERR_CHECK_RETURN(dvk_schema__get_col_name(pCtx, psk_new, psz_tbl_id, psz_col_id, ppsz_new));
        *pb_changed = !*ppsz_new || strcmp(*ppsz_new, psz_col) != 0;
        return;
    }
}

// The name an identifier token of an SQL text stands for: "x", `x` and [x]
// without their quotes, a doubled quote made single.
void ident_value(SG_context* pCtx, const char* p, int32_t n, SG_string* pstr)
{
    // Callers pass the same string for token after token, so what the last one left has to go
    // first.
    SG_ERR_CHECK_RETURN(SG_string__clear(pCtx, pstr));
    if (n >= 2 && (p[0] == '"' || p[0] == '`' || p[0] == '['))
    {
        // Square brackets have no escape for their closing character, which is why the undoubling
        // below leaves them out.
        const char close = p[0] == '[' ? ']' : p[0];
        for (int32_t i = 1; i < n - 1; i++)
        {
            SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pstr, (const SG_byte*)p + i, 1));
            // The first quote of a pair has just been copied and the second is jumped over. For
            // the six bytes "a""b" the index runs from 1 to 4: a is copied at 1, a quote at 2, 3
            // is skipped and b is copied at 4, which gives a"b. The bound n - 1 keeps the closing
            // quote from being taken for the second half of a pair.
            if (p[i] == close && close != ']' && i + 1 < n - 1 && p[i + 1] == close)
                i++;
        }
        return;
    }
    SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pstr, (const SG_byte*)p, (SG_uint32)n));
}

// Whether the token (n bytes at p, class tk) is the keyword, in any case.
bool is_keyword(const char* p, int32_t n, int tk, const char* psz_word)
{
    // The class is tested first, so a caller may pass a null p together with SG_TK_END, as the
    // loops below do before their first token. The length test keeps a shorter or longer word from
    // matching on its common prefix, such as ONLY for ON.
    return tk == SG_TK_KEYWORD && (size_t)n == strlen(psz_word) && SG_strnicmp(p, psz_word, (size_t)n) == 0;
}

// The token after the one that ends at p, spaces and comments skipped.
int next_token(const char* p)
{
    // This only looks ahead: the caller's position does not move, so its own loop still meets the
    // same token later. At the end of the text the class is SG_TK_END, which also stops the loop.
    int tk = SG_TK_END;
    for (int32_t n = get_token(p, &tk); tk == SG_TK_SPACE; n = get_token(p, &tk))
        p += n;
    return tk;
}

// The name a table stands under now: the temporary name it waits under
// (pvh_temp: table id -> that name, or null), else its name in psk.
void name_now(SG_context* pCtx, SG_vhash* pvh_temp, dvk_schema* psk, const char* psz_tbl_id, const char** ppsz_name)
{
    *ppsz_name = NULL;
    // A table missing from the map leaves the name null and falls through to the schema, so an
    // empty map works like a null one. Stage 1 relies on this when no table waits under a
    // temporary name.
    if (pvh_temp)
        SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_temp, psz_tbl_id, ppsz_name));
    if (!*ppsz_name)
        SG_ERR_CHECK_RETURN(dvk_schema__get_tbl_name(pCtx, psk, psz_tbl_id, ppsz_name));
}

// Temporary name -> the table's name in the new schema, for every table that
// waits under a temporary name (table id -> temporary name). Null without any.
void final_names_of_temp_names(SG_context* pCtx, dvk_schema* psk_new, SG_vhash* pvh_temp, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_uint32 count = 0;
    *ppvh = NULL;
    if (pvh_temp)
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_temp, &count));
    // Having no temporary names is an ordinary result, not an error. *ppvh stays null, and
    // put_back_table_names then copies its text unchanged.
    if (count == 0)
        goto fail;
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_temp = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__sz(pCtx, pvh_temp, i, &psz_id, &psz_temp));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, psz_id, &psz_name));
        SG_ERR_CHECK(SG_vhash__update__string__sz(pCtx, pvh, psz_temp, psz_name));
    }
    *ppvh = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// A copy of an index's or trigger's text in which every temporary table name
// (SQLite wrote them in when those tables were renamed) is the table's final
// name again. The temporary names are drawn at random, so no other name in the
// text can be taken for one.
void put_back_table_names(SG_context* pCtx, const char* psz_sql, SG_vhash* pvh_final, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_string* pstr_name = NULL;
    const char* p = psz_sql;
    int tk = SG_TK_END;

    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_name));
    // p moves on by the length of the old token before the next one is read, so the pieces join
    // without a gap. Spaces, comments and literals are copied byte for byte, and the copy differs
    // from the source only where a name was replaced.
    for (int32_t n = get_token(p, &tk); tk != SG_TK_END; p += n, n = get_token(p, &tk))
    {
        const char* psz_final = NULL;
        // The quotes come off before the lookup, since the map is keyed by bare names while the
        // text may hold them quoted. dvk_sql__append_ident then writes the final name as an
        // identifier again.
        if (tk == SG_TK_ID && pvh_final)
        {
            SG_ERR_CHECK(ident_value(pCtx, p, n, pstr_name));
            SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_final, SG_string__sz(pstr_name), &psz_final));
        }
        if (psz_final)
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr, psz_final));
        else
            SG_ERR_CHECK(SG_string__append__buf_len(pCtx, pstr, (const SG_byte*)p, (SG_uint32)n));
    }
    *ppstr = pstr;
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_name);
}

// An index's text over the columns' new names. Every name after "ON <table>"
// is a column of that table unless it names a function (a parenthesis
// follows), a collation (after COLLATE), a type (after AS) or a table (a dot
// follows). *pb_keep is false when the index reads a column the new schema
// dropped: such an index goes with its column.
void index_over_new_columns(SG_context* pCtx, dvk_schema* psk_old, dvk_schema* psk_new, const char* psz_tbl_id,
                            const char* psz_sql, SG_bool* pb_keep, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_string* pstr_name = NULL;
    const char* p = psz_sql;
    const char* prev = NULL;
    SG_int32 prev_n = 0;
    int tk = SG_TK_END;
    int prev_tk = SG_TK_END;
    int stage = 0; // 0: before ON, 1: the table's name, 2: columns and condition

    *pb_keep = SG_FALSE;
    *ppstr = NULL;
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_name));
    // Take CREATE INDEX i ON t (qty COLLATE NOCASE) WHERE lower(note) > 'a', with qty renamed to
    // amount. i passes in stage 0 and t in stage 1, qty is looked up and replaced, NOCASE is left
    // alone because of the word before it, lower because of the parenthesis after it, and note is
    // looked up and found unchanged.
    for (int32_t n = get_token(p, &tk); tk != SG_TK_END; p += n, n = get_token(p, &tk))
    {
        const char* psz_new = NULL;
        SG_bool b_changed = SG_FALSE;
        // Spaces are copied but neither advance the stage nor become prev, so the tests below
        // compare neighbouring words however far apart they are written.
        if (tk == SG_TK_SPACE)
        {
            SG_ERR_CHECK(SG_string__append__buf_len(pCtx, pstr, (const SG_byte*)p, (SG_uint32)n));
            continue;
        }
        // The table's name gets a stage of its own so that it is copied without a column lookup.
        // Otherwise a table that shares its name with one of its renamed columns would have its
        // name replaced here.
        if (stage == 0 && is_keyword(p, n, tk, "ON"))
            stage = 1;
        else if (stage == 1)
            stage = 2;
        else if (stage == 2 && tk == SG_TK_ID && prev_tk != SG_TK_DOT && !is_keyword(prev, prev_n, prev_tk, "COLLATE")
                 && !is_keyword(prev, prev_n, prev_tk, "AS"))
        {
            const int next = next_token(p + n);
            if (next != SG_TK_LP && next != SG_TK_DOT)
            {
                SG_ERR_CHECK(ident_value(pCtx, p, n, pstr_name));
                SG_ERR_CHECK(column_fate(pCtx, psk_old, psk_new, psz_tbl_id, SG_string__sz(pstr_name), &b_changed, &psz_new));
                // Leaving here is an answer and not an error: *pb_keep and *ppstr still hold the
                // false and null set at the start, and the half-built text is freed under fail.
                if (b_changed && !psz_new)
                    goto fail;
            }
        }
        // When the column kept its name, the token is copied as written, including its quotes and
        // letter case.
        if (b_changed)
            SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr, psz_new));
        else
            SG_ERR_CHECK(SG_string__append__buf_len(pCtx, pstr, (const SG_byte*)p, (SG_uint32)n));
        prev = p;
        prev_n = n;
        prev_tk = tk;
    }
    *pb_keep = SG_TRUE;
    *ppstr = pstr;
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_name);
}

// A trigger's body may name columns of other tables as well, so its text is
// not rewritten: *pb_keep is false when it names (anywhere but as its own
// name) a column of its table that the new schema dropped or renamed, as the
// trigger could not work.
void trigger_over_same_columns(SG_context* pCtx, dvk_schema* psk_old, dvk_schema* psk_new, const char* psz_tbl_id,
                               const char* psz_sql, SG_bool* pb_keep)
{
    SG_string* pstr_name = NULL;
    const char* p = psz_sql;
    const char* prev = NULL;
    int32_t prev_n = 0;
    int tk = SG_TK_END;
    int prev_tk = SG_TK_END;

    *pb_keep = SG_FALSE;
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_name));
    for (int32_t n = get_token(p, &tk); tk != SG_TK_END; p += n, n = get_token(p, &tk))
    {
        const char* psz_new = NULL;
        SG_bool b_changed = SG_FALSE;
        // In CREATE TRIGGER IF NOT EXISTS qty, the name follows EXISTS; without that clause it
        // follows TRIGGER. A trigger that merely bears the name of a changed column is thus kept.
        // This is worked out before prev moves on, while prev is still the word before the current
        // token.
        const bool b_own_name =
            is_keyword(prev, prev_n, prev_tk, "TRIGGER") || is_keyword(prev, prev_n, prev_tk, "EXISTS");
        if (tk == SG_TK_SPACE)
            continue;
        // prev follows each token that is not a space, whatever its class. If it moved only on
        // identifiers, the keywords that b_own_name looks for would never be in it.
        prev = p;
        prev_n = n;
        prev_tk = tk;
        if (tk != SG_TK_ID || b_own_name)
            continue;
        SG_ERR_CHECK(ident_value(pCtx, p, n, pstr_name));
        SG_ERR_CHECK(column_fate(pCtx, psk_old, psk_new, psz_tbl_id, SG_string__sz(pstr_name), &b_changed, &psz_new));
        // As no table is told from another here, a match on a column of a different table counts
        // too: with price renamed in this table, a trigger that reads only some other table's
        // price is also given up.
        if (b_changed)
            goto fail;
    }
    *pb_keep = SG_TRUE;
fail:
    SG_STRING_NULLFREE(pCtx, pstr_name);
}

// Renames the table prefix+from to prefix+to (names escaped for double
// quotes) without carrying the rename into the text of views and triggers,
// and without SQLite checking them: a rebuild moves a table aside and puts
// another in its place under the same name, and whatever named the table must
// go on naming that place, though for a moment nothing is there. (SQLite
// still follows the rename in other tables' foreign keys.)
void rename_in_place(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_prefix,
                     const char* psz_from, const char* psz_to)
{
    SG_ERR_CHECK_RETURN(sg_dbi__exec(pCtx, psql, psdb, "PRAGMA legacy_alter_table=ON"));
    sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"%s%s\" RENAME TO \"%s%s\"", psz_prefix, psz_from, psz_prefix,
                  psz_to);
    SG_ERR_IGNORE(sg_dbi__exec(pCtx, psql, psdb, "PRAGMA legacy_alter_table=OFF"));
    SG_ERR_CHECK_RETURN_CURRENT;
}

} // namespace

// Appends the columns by name alone, each with a leading comma, so something must already stand in
// the column list. Without a declared type SQLite applies no conversion on storing, and without
// constraints any former row fits: old values are kept just as they were.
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

// Appends the full definitions: first the columns, then checks, uniques, foreign keys and the
// primary key. SQL requires table constraints to come after all columns, so the column loop has to
// stay first.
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
    // psz still points to the last definition from the loops above. Cleared, it cannot be appended
    // a second time if the table has no primary key definition and the getter leaves it unset.
    psz = NULL;
    SG_ERR_CHECK_RETURN(dvk_schema__get_pk_defin(pCtx, psk, psz_tbl_id, &psz));
    SG_ERR_CHECK_RETURN(append_defin(pCtx, pstr, psz));
}

// The companion tables are named after the table id and only the last table carries the user's
// name, so renaming a user table leaves the z$ tables' names valid. z_rv links them all: z$rv
// issues it, and the others refer to it directly or through z$rd.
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
    // As INTEGER PRIMARY KEY, z_rv is SQLite's rowid and is assigned by SQLite when an INSERT
    // leaves it out. UNIQUE (rid, txid) allows a row at most one version per transaction.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "CREATE TABLE main.\"z$rv$%s\"   (    z_rv INTEGER PRIMARY KEY,    rid BLOB NOT NULL,"
                               "    txid INTEGER NOT NULL,    UNIQUE (rid, txid)   );",
                               X));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE INDEX main.\"n$rv$txid$%s\" ON \"z$rv$%s\" (txid)", X, X));
    // Each line records a version added, a version removed, or both: an insert can be (6, null), a
    // delete (null, 5) and a replacement (6, 5), while the CHECK refuses (null, null). UNIQUE
    // still admits many nulls, but a version can be added once and removed once. It is also needed
    // because foreign keys point at both columns, and SQLite wants such a parent key to be unique.
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb,
                               "CREATE TABLE main.\"z$rd$%s\"   (     rv_add INTEGER NULL UNIQUE REFERENCES \"z$rv$%s\"(z_rv),"
                               "     rv_del INTEGER NULL UNIQUE REFERENCES \"z$rd$%s\"(rv_add),     txid INTEGER NOT NULL,"
                               "     CHECK ( (rv_add IS NOT NULL) OR (rv_del IS NOT NULL) )   )",
                               X, X, X));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "CREATE INDEX main.\"n$rd$txid$%s\" ON \"z$rd$%s\" (txid)", X, X));

    // An old row belongs to a version that z$rd lists as removed. The reference is deferred, so
    // within a transaction the old values may be stored before the z$rd line; the pair only has to
    // be complete at commit.
    SG_ERR_CHECK(SG_string__alloc__format(
        pCtx, &pstr,
        "CREATE TABLE main.\"z$old$%s\"  (    z_rv INTEGER PRIMARY KEY REFERENCES \"z$rd$%s\" (rv_del) DEFERRABLE INITIALLY DEFERRED",
        X, X));
    SG_ERR_CHECK(append_column_definitions_u(pCtx, pstr, psk, psz_tbl_id));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "  )"));
    SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
    SG_STRING_NULLFREE(pCtx, pstr);

    // Here z_rv is UNIQUE and not the primary key, because the user's own definitions may bring
    // one. It may be null, so a row can exist before it has a version.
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

// Must run before stage 1 moves the tables aside, since each table is looked up under the name it
// holds right now. Only the keys of pvh_rebuild, the table ids, are read. The caller owns the
// result, table id -> array of entries, and gets null when there is nothing to rebuild;
// rebuild_tables__restore_indexes accepts that null.
void rebuild_tables__collect_indexes(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                     dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild,
                                     SG_vhash* pvh_temp, SG_vhash** ppvh_indexes)
{
    SG_vhash* pvh_result = NULL;
    SG_vhash* pvh_final = NULL;
    SG_string* pstr_sql = NULL;
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    SG_uint32 count = 0;

    SG_NULLARGCHECK(ppvh_indexes);
    *ppvh_indexes = NULL;
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_rebuild, &count));
    if (count == 0)
        goto fail;
    SG_ERR_CHECK(final_names_of_temp_names(pCtx, psk_new, pvh_temp, &pvh_final));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_result));
    // Indexes SQLite makes for constraints have no sql and come back with the
    // constraints themselves. What remains is the desktop's own (the engine's
    // triggers are gone by now), and each comes back from its own text, so
    // that a condition, a collation, an order or an expression stays.
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt,
                                 "SELECT type, name, sql FROM main.sqlite_master WHERE type IN ('index', 'trigger')"
                                 " AND sql IS NOT NULL AND tbl_name = ? COLLATE NOCASE"));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_current = NULL;
        SG_varray* pva = NULL;
        SG_bool b_row = SG_FALSE;
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rebuild, i, &psz_id, NULL));
        // The old schema is the right one here, as the new names are not in force yet. A table
        // waiting under a temporary name is listed in sqlite_master under that name, and so are
        // its indexes.
        SG_ERR_CHECK(name_now(pCtx, pvh_temp, psk_old, psz_id, &psz_current));
        SG_ERR_CHECK(sg_dbi_stmt__reset_clear(pCtx, &stmt));
        SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &stmt, 1, psz_current));
        for (;;)
        {
            SG_vhash* pvh_entry = NULL;
            SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &stmt, &b_row));
            if (!b_row)
                break;
            // The array is made with the first row found, so tables without indexes or triggers do
            // not appear in the result at all.
            if (!pva)
                SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_result, psz_id, &pva));
            // The column texts are used while the statement is still on this row: SQLite's
            // pointers to them end with the next step.
            SG_ERR_CHECK(put_back_table_names(pCtx, psql->column_text(stmt.pStmt, 2), pvh_final, &pstr_sql));
            SG_ERR_CHECK(SG_varray__appendnew__vhash(pCtx, pva, &pvh_entry));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "type", psql->column_text(stmt.pStmt, 0)));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "name", psql->column_text(stmt.pStmt, 1)));
            SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_entry, "sql", SG_string__sz(pstr_sql)));
            SG_STRING_NULLFREE(pCtx, pstr_sql);
        }
    }
    // Finalizing here lets an error surface before the result is handed over. The call under fail
    // is for the paths that left earlier.
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));
    *ppvh_indexes = pvh_result;
    pvh_result = NULL;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_VHASH_NULLFREE(pCtx, pvh_result);
    SG_VHASH_NULLFREE(pCtx, pvh_final);
    SG_STRING_NULLFREE(pCtx, pstr_sql);
}

// Stage 1 in its two parts: moving the old tables aside (part 1, which fills
// the two name maps) and everything after it (part 2).
// A table that waits under a temporary name (pvh_temp: table id -> that name)
// is moved aside from there, and its interim table takes that name.
static void stage1_part(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                        sqlite3* psdb, dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild,
                        SG_vhash* pvh_first, SG_vhash* pvh_interim, SG_vhash* pvh_temp, int part)
{
    // Part 1 is called with psk_new and pDetails null, so nothing up to its exit may use them.
    // Further down, T1 is the name the old table was moved to and T2 the name of its interim
    // table. X and psz_name are freed at the end of each round, which leaves fail at most the one
    // still in use.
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
        SG_ERR_CHECK(name_now(pCtx, pvh_temp, psk_old, psz_id, &psz_old_name));
        SG_ERR_CHECK(add_tid(pCtx, psql, psdb, pvh_first, psz_id, buf));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_old_name, &psz_name));
        SG_ERR_CHECK(rename_in_place(pCtx, psql, psdb, "", psz_name, buf));
        // The old-values table can share the drawn name because the z$old$ prefix keeps the two
        // apart. One entry in pvh_first therefore finds both again in part 2.
        SG_ERR_CHECK(rename_in_place(pCtx, psql, psdb, "z$old$", X, buf));
        SG_ERR_CHECK(add_tid(pCtx, psql, psdb, pvh_interim, psz_id, buf));
        SG_NULLFREE(pCtx, X);
        SG_NULLFREE(pCtx, psz_name);
    }

    // Part 1 ends here without an error. The tables' usual names are now free, and the two maps
    // hold all that part 2 needs to find the moved tables.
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
        // Walking the new schema and skipping what is not in the set means a table to rebuild has
        // to exist in the new schema: otherwise it gets no interim table, and step 5 would have
        // nothing to rename.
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
            // Rows copied below do not mention a column that is new, so this default is what
            // existing rows receive. The parentheses let any expression stand there, and a default
            // of null is left out because SQLite supplies it anyway. The columns carry no type, so
            // values arrive unconverted and step 3 has to cast them.
            if (b_def && psz_expr && SG_stricmp(psz_expr, "null") != 0)
                SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " DEFAULT (%s)", psz_expr));
        }
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "  )"));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
        SG_STRING_NULLFREE(pCtx, pstr);
        SG_ERR_CHECK(common_col_lists(pCtx, psk_old, psk_new, psz_id, &pstr_target, &pstr_source));
        // z_rv is copied along with the common columns, so each row stays tied to its version in
        // z$rv and does not look like a new row.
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
            // Only a column whose storage class differs is cast, and none when the new schema
            // names no class. Going from TEXT to INTEGER, '12' becomes 12, 'abc' becomes 0 and
            // null stays null, as SQLite's CAST defines it.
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
        // Old values come over as they stand, without the cast of step 3. A column that is new
        // holds null here, not its default, because this table is made from bare column names.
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
        // If the table waits under a temporary name, the interim table takes over that name and
        // not the final one, which another table may still hold. Otherwise it goes straight to its
        // name in the new schema.
        SG_ERR_CHECK(name_now(pCtx, pvh_temp, psk_new, psz_id, &psz_new_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_new_name, &psz_name));
        SG_ERR_CHECK(rename_in_place(pCtx, psql, psdb, "", T2, psz_name));
        SG_ERR_CHECK(rename_in_place(pCtx, psql, psdb, "z$old$", T2, X));
        // By now the rows are in the interim tables. Dropping the moved table also drops the
        // indexes and triggers attached to it, which is why their text has to be saved beforehand.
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

// Runs part 1 alone and returns the names it drew as one map with the parts first, interim and
// temp. The caller owns that map and has to give the same one to rebuild_tables__stage1_finish, as
// nothing else records where the tables went.
void rebuild_tables__stage1_aside(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                  dvk_schema* psk_old, SG_vhash* pvh_rebuild, SG_vhash* pvh_temp,
                                  SG_vhash** ppvh_names)
{
    SG_vhash* pvh = NULL;
    SG_vhash* pvh_first = NULL;
    SG_vhash* pvh_interim = NULL;
    SG_vhash* pvh_place = NULL;
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh, "first", &pvh_first));
    SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh, "interim", &pvh_interim));
    SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvh, "temp", &pvh_place));
    // The temporary names are put into the result, so the second half works with the same ones and
    // needs no pvh_temp of its own. Without any, the part is there but empty.
    if (pvh_temp)
        SG_ERR_CHECK(SG_vhash__copy_items(pCtx, pvh_temp, pvh_place));
    SG_ERR_CHECK(stage1_part(pCtx, NULL, psql, psdb, psk_old, NULL, pvh_rebuild, pvh_first, pvh_interim, pvh_place, 1));
    *ppvh_names = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// Completes what rebuild_tables__stage1_aside began, with the same pvh_rebuild and the map it
// returned. The map is only read here and still belongs to the caller.
void rebuild_tables__stage1_finish(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb, dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild,
                                   SG_vhash* pvh_names)
{
    SG_vhash* pvh_first = NULL;
    SG_vhash* pvh_interim = NULL;
    SG_vhash* pvh_place = NULL;
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_names, "first", &pvh_first));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_names, "interim", &pvh_interim));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_names, "temp", &pvh_place));
    SG_ERR_CHECK_RETURN(
        stage1_part(pCtx, pDetails, psql, psdb, psk_old, psk_new, pvh_rebuild, pvh_first, pvh_interim, pvh_place, 2));
}

// Both halves in one go, for tables that stand under their schema names: with no temporary names
// given, they are looked up by name in the old schema and come out under the new one.
void rebuild_tables__stage1(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild)
{
    SG_vhash* pvh_names = NULL;
    SG_ERR_CHECK(rebuild_tables__stage1_aside(pCtx, psql, psdb, psk_old, pvh_rebuild, NULL, &pvh_names));
    SG_ERR_CHECK(rebuild_tables__stage1_finish(pCtx, pDetails, psql, psdb, psk_old, psk_new, pvh_rebuild, pvh_names));
fail:
    SG_VHASH_NULLFREE(pCtx, pvh_names);
}

// Expects each table to stand under its new-schema name already, with the new columns, as stage 1
// leaves it when no temporary name is involved; temporary names are not looked at here. All tables
// move aside before the first final one is made.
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
        SG_ERR_CHECK(rename_in_place(pCtx, psql, psdb, "", psz_name, buf));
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
        // The sorted list covers the whole schema, so tables outside the set are passed over. Each
        // table of the set has to be in the list, because the last loop drops the copies of the
        // whole set, whether or not a final table was filled from them.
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
        // From here the user's constraints apply again. The INSERT below fails on a row that
        // breaks one, and the rebuild ends with that error.
        SG_ERR_CHECK(append_column_definitions_f(pCtx, pstr, psk_new, psz_id));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "  )"));
        SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
        SG_STRING_NULLFREE(pCtx, pstr);
        SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated(pCtx, psk_new, psz_id, &pstr_names));
        SG_ERR_CHECK(dvk_schema__get_col_names_comma_separated_and_qualified(pCtx, psk_new, psz_id, "c", &pstr_qualified));
        // Both lists come from the new schema, which also shaped the interim table, so unlike in
        // stage 1 the column names are the same on both sides. Parents are filled before their
        // children, so a foreign key that is checked at once finds its row.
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

// To be called once the final tables are in place: an index made earlier would hang on an interim
// table and vanish when stage 2 drops it. An index or trigger that cannot be kept is passed over
// without an error, while one that SQLite refuses ends the loop with its error.
void rebuild_tables__restore_indexes(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                     dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_indexes)
{
    SG_uint32 count_tbls = 0;
    SG_string* pstr = NULL;

    if (!pvh_indexes)
        goto fail;
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_indexes, &count_tbls));
    for (SG_uint32 t = 0; t < count_tbls; t++)
    {
        const char* psz_id = NULL;
        SG_varray* pva = NULL;
        SG_uint32 count = 0;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__varray(pCtx, pvh_indexes, t, &psz_id, &pva));
        SG_ERR_CHECK(SG_varray__count(pCtx, pva, &count));
        for (SG_uint32 i = 0; i < count; i++)
        {
            SG_vhash* pvh_entry = NULL;
            const char* psz_type = NULL;
            const char* psz_sql = NULL;
            SG_bool b_keep = SG_FALSE;
            SG_ERR_CHECK(SG_varray__get__vhash(pCtx, pva, i, &pvh_entry));
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_entry, "type", &psz_type));
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_entry, "sql", &psz_sql));
            // Only the index branch fills pstr. A trigger leaves it null, and its collected text
            // is then what runs.
            if (strcmp(psz_type, "index") == 0)
                SG_ERR_CHECK(index_over_new_columns(pCtx, psk_old, psk_new, psz_id, psz_sql, &b_keep, &pstr));
            else
                SG_ERR_CHECK(trigger_over_same_columns(pCtx, psk_old, psk_new, psz_id, psz_sql, &b_keep));
            // The text is the desktop's own, run as it stands: no formatting.
            if (b_keep)
                SG_ERR_CHECK(sg_dbi__exec(pCtx, psql, psdb, pstr ? SG_string__sz(pstr) : psz_sql));
            // Has to be null again before the next entry: with an index's text left in it, a
            // trigger that follows would run that text in place of its own.
            SG_STRING_NULLFREE(pCtx, pstr);
        }
    }

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Marks a table, by its name in psk, as replaced whole or not. Without a record this does nothing.
// The name has to be the one the record uses at that time, since all its maps are keyed by user
// table name.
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
        // A mark once set stays set: true followed by false remains true, and false followed by
        // true becomes true.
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

/*
 * Brings the local tables in line with a schema sent by the server or, when none comes, picks the
 * tables an upgrade has to rebuild. Each table that both schemas keep is sorted by what its change
 * needs: nothing, a rename, columns added in place, or a full rebuild. The steps then run in a
 * fixed order: temporary names, rebuilt tables moved aside, drops, creations, the rebuild, final
 * names, new columns. Views are tested before and after, because an unreadable one makes SQLite
 * refuse renames. The rebuild and index sets go back to the caller.
 */
#include "client/dvk_schema_update.h"

#include "client/dvk_housekeeping.h"
#include "client/dvk_pkg.h"
#include "client/dvk_sql.h"
#include "client/dvk_sync_details.h"
#include "client/dvk_tables.h"
#include "client/dvk_triggers.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_nullhash.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cctype>
#include <cstring>

namespace {

// Whether the word occurs in the text, ASCII letters compared without case.
bool contains_nocase(const char* psz, const char* word)
{
    size_t n = strlen(word);
    for (; *psz; psz++)
    {
        size_t i = 0;
        // The test of psz[i] stops the comparison at the end of the text, so a word cut off there
        // does not match. The casts are needed because tolower is undefined for negative char
        // values.
        while (i < n && psz[i] && tolower((unsigned char)psz[i]) == tolower((unsigned char)word[i]))
            i++;
        if (i == n)
            return true;
    }
    return false;
}

// Ids are compared without regard to case, unlike table names and column definitions, which this
// code compares with strcmp.
bool ids_differ(const char* a, const char* b)
{
    return SG_stricmp__null(a, b) != 0;
}

void view_names(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_varray** ppva)
{
    sg_dbi__select_texts(pCtx, psql, psdb, "SELECT name FROM main.sqlite_master WHERE type = 'view'", ppva);
}

// Whether SQLite can read the view: everything it names is there. Preparing
// a statement over it is enough; nothing is read.
void view_works(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_view,
                SG_bool* pb)
{
    // The result of the prepare is read directly and not raised as an error, so an unreadable view
    // gives false and leaves the context clear for the caller to go on.
    SG_string* pstr = NULL;
    sqlite3_stmt* pStmt = NULL;

    *pb = SG_FALSE;
    SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr, "SELECT * FROM main."));
    SG_ERR_CHECK(dvk_sql__append_ident(pCtx, pstr, psz_view));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " LIMIT 0"));
    *pb = psql->prepare_v2(psdb, SG_string__sz(pstr), &pStmt) == SQLITE_OK ? SG_TRUE : SG_FALSE;
    // After a failed prepare the statement is null, which SQLite's finalize accepts.
    psql->finalize(pStmt);
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void drop_view(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb,
               const char* psz_view)
{
    // V holds the name made fit to stand between double quotes, so a view name that itself
    // contains a quote still gives one valid identifier.
    char* V = NULL;
    dvk_sync_details__log(pCtx, pDetails, "View \"%s\" reads what is gone: dropping it.", psz_view);
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_view, &V));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP VIEW main.\"%s\"", V));
fail:
    SG_NULLFREE(pCtx, V);
}

// The table itself is found by its name, its three side tables by the table's id, so a rename
// never has to touch the side tables. There is no IF EXISTS: a missing one of the four is an error
// and stops the update.
void drop_synced_table(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_tbl_id,
                       const char* psz_name)
{
    char* X = NULL;
    char* N = NULL;
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_tbl_id, &X));
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE main.\"%s\"", N));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE main.\"z$old$%s\"", X));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE main.\"z$rd$%s\"", X));
    SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE main.\"z$rv$%s\"", X));
fail:
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, N);
}

// The views of the main database that SQLite can read now, as name -> null.
// A view of the engine's own (the sync-details view of a table) that can no
// longer be read is dropped here: a database left with one by an earlier sync
// could not rename any table again.
void working_views(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb,
                   SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_varray* pva = NULL;
    SG_uint32 count = 0;

    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    // The names are gathered into an array first, so that a view can be dropped inside the loop
    // without a query on sqlite_master being open.
    SG_ERR_CHECK(view_names(pCtx, psql, psdb, &pva));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz = NULL;
        SG_bool b_works = SG_FALSE;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva, i, &psz));
        SG_ERR_CHECK(view_works(pCtx, psql, psdb, psz, &b_works));
        // An unreadable view without the engine's prefix is neither recorded nor dropped. Being
        // absent from the result, it is also passed over by the check after the update.
        if (b_works)
            SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh, psz));
        else if (SG_sz__starts_with(psz, "dravik_sync_"))
            SG_ERR_CHECK(drop_view(pCtx, pDetails, psql, psdb, psz));
    }
    *ppvh = pvh;
    // The caller now owns the set; clearing the pointer keeps the cleanup below, which success
    // runs through too, from freeing it.
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
    SG_VARRAY_NULLFREE(pCtx, pva);
}

// A view that worked before the schema update and no longer does read what
// the server removed (a table, or a column of a rebuilt table): it goes with
// it, as the table's indexes and triggers do. Left in place, it would make
// every later rename of any table fail, in this sync and in every one after.
void drop_views_that_stopped_working(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                     sqlite3* psdb, SG_vhash* pvh_working)
{
    SG_varray* pva = NULL;
    SG_uint32 count = 0;

    SG_ERR_CHECK(view_names(pCtx, psql, psdb, &pva));
    SG_ERR_CHECK(SG_varray__count(pCtx, pva, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz = NULL;
        SG_bool b_worked = SG_FALSE;
        SG_bool b_works = SG_FALSE;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva, i, &psz));
        SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_working, psz, &b_worked));
        // It was unreadable before this update began or was not there then, so its state says
        // nothing about what the update removed.
        if (!b_worked)
            continue;
        SG_ERR_CHECK(view_works(pCtx, psql, psdb, psz, &b_works));
        if (!b_works)
            SG_ERR_CHECK(drop_view(pCtx, pDetails, psql, psdb, psz));
    }
fail:
    SG_VARRAY_NULLFREE(pCtx, pva);
}

// Sorts a common table into the rename set, the new-column set or the rebuild
// set (or none) by what changed between the two schemas.
void classify_common(SG_context* pCtx, dvk_schema* psk_old, dvk_schema* psk_new, const char* X, SG_vhash* pvh_rename,
                     SG_vhash* pvh_newcols, SG_vhash* pvh_rebuild)
{
    const char* psz_old_name = NULL;
    const char* psz_new_name = NULL;
    SG_varray* pva_only_old = NULL;
    SG_varray* pva_only_new = NULL;
    SG_varray* pva_both = NULL;
    SG_uint32 n_old = 0;
    SG_uint32 n_new = 0;
    SG_bool b_rebuild = SG_FALSE;

    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_old, X, &psz_old_name));
    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, X, &psz_new_name));

    // primary key
    SG_ERR_CHECK(dvk_schema__count_pk_cols(pCtx, psk_old, X, &n_old));
    SG_ERR_CHECK(dvk_schema__count_pk_cols(pCtx, psk_new, X, &n_new));
    // Key columns are compared by position. A key (a, b) that becomes (b, a) has the same count of
    // 2 but differs at position 0, so the table is rebuilt.
    b_rebuild = n_old != n_new;
    for (SG_uint32 i = 0; !b_rebuild && i < n_old; i++)
    {
        const char* a = NULL;
        const char* b = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_pk_col(pCtx, psk_old, X, i, &a, NULL));
        SG_ERR_CHECK(dvk_schema__get_nth_pk_col(pCtx, psk_new, X, i, &b, NULL));
        b_rebuild = ids_differ(a, b);
    }
    // unique constraints
    if (!b_rebuild)
    {
        // Unique constraints are paired by position as well, so the same constraints listed in
        // another order count as a change.
        SG_ERR_CHECK(dvk_schema__count_uniques(pCtx, psk_old, X, &n_old));
        SG_ERR_CHECK(dvk_schema__count_uniques(pCtx, psk_new, X, &n_new));
        b_rebuild = n_old != n_new;
        for (SG_uint32 i = 0; !b_rebuild && i < n_old; i++)
        {
            const char* u1 = NULL;
            const char* u2 = NULL;
            SG_uint32 c1 = 0;
            SG_uint32 c2 = 0;
            SG_ERR_CHECK(dvk_schema__get_nth_unique_id(pCtx, psk_old, X, i, &u1));
            SG_ERR_CHECK(dvk_schema__get_nth_unique_id(pCtx, psk_new, X, i, &u2));
            // The assignment is intended: it records the difference and leaves the loop, as
            // comparing the columns of two different constraints would tell nothing.
            if ((b_rebuild = ids_differ(u1, u2)))
                break;
            SG_ERR_CHECK(dvk_schema__count_unique_cols(pCtx, psk_old, X, u1, &c1));
            SG_ERR_CHECK(dvk_schema__count_unique_cols(pCtx, psk_new, X, u2, &c2));
            b_rebuild = c1 != c2;
            for (SG_uint32 j = 0; !b_rebuild && j < c1; j++)
            {
                const char* a = NULL;
                const char* b = NULL;
                SG_ERR_CHECK(dvk_schema__get_nth_unique_col_id(pCtx, psk_old, X, u1, j, &a));
                SG_ERR_CHECK(dvk_schema__get_nth_unique_col_id(pCtx, psk_new, X, u2, j, &b));
                b_rebuild = ids_differ(a, b);
            }
        }
    }
    // table-level foreign keys
    if (!b_rebuild)
    {
        // Besides its id, a foreign key is compared pair by pair: the local column and the column
        // it refers to must both match at each position.
        SG_ERR_CHECK(dvk_schema__count_foreignkeys(pCtx, psk_old, X, &n_old));
        SG_ERR_CHECK(dvk_schema__count_foreignkeys(pCtx, psk_new, X, &n_new));
        b_rebuild = n_old != n_new;
        for (SG_uint32 i = 0; !b_rebuild && i < n_old; i++)
        {
            const char* f1 = NULL;
            const char* f2 = NULL;
            SG_uint32 c1 = 0;
            SG_uint32 c2 = 0;
            SG_ERR_CHECK(dvk_schema__get_nth_foreignkey_id(pCtx, psk_old, X, i, &f1));
            SG_ERR_CHECK(dvk_schema__get_nth_foreignkey_id(pCtx, psk_new, X, i, &f2));
            if ((b_rebuild = ids_differ(f1, f2)))
                break;
            SG_ERR_CHECK(dvk_schema__count_foreignkey_cols(pCtx, psk_old, X, f1, &c1));
            SG_ERR_CHECK(dvk_schema__count_foreignkey_cols(pCtx, psk_new, X, f2, &c2));
            b_rebuild = c1 != c2;
            for (SG_uint32 j = 0; !b_rebuild && j < c1; j++)
            {
                const char* l1 = NULL;
                const char* r1 = NULL;
                const char* l2 = NULL;
                const char* r2 = NULL;
                SG_ERR_CHECK(dvk_schema__get_nth_foreignkey_col_ids(pCtx, psk_old, X, f1, j, &l1, &r1));
                SG_ERR_CHECK(dvk_schema__get_nth_foreignkey_col_ids(pCtx, psk_new, X, f2, j, &l2, &r2));
                b_rebuild = ids_differ(l1, l2) || ids_differ(r1, r2);
            }
        }
    }
    // columns
    if (!b_rebuild)
    {
        // The arrays may come back null when a group is empty, which is why each use below tests
        // the pointer before the count.
        SG_ERR_CHECK(dvk_schema__diff_cols(pCtx, psk_old, psk_new, X, &pva_only_old, &pva_only_new, &pva_both));
        // A column that has gone forces a rebuild; there is no path here that drops a column in
        // place.
        b_rebuild = pva_only_old && SG_varray__count__no_pCtx(pva_only_old) > 0;
        for (SG_uint32 i = 0; !b_rebuild && pva_only_new && i < SG_varray__count__no_pCtx(pva_only_new); i++)
        {
            const char* psz_col = NULL;
            SG_bool b_ok = SG_FALSE;
            SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_only_new, i, &psz_col));
            // One new column that cannot be added in place is enough to send the whole table to
            // the rebuild, together with its other new columns.
            SG_ERR_CHECK(dvk_col_can_be_added_in_place(pCtx, psk_new, X, psz_col, &b_ok));
            b_rebuild = !b_ok;
        }
        for (SG_uint32 i = 0; !b_rebuild && pva_both && i < SG_varray__count__no_pCtx(pva_both); i++)
        {
            const char* psz_col = NULL;
            const char* d1 = NULL;
            const char* d2 = NULL;
            SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_both, i, &psz_col));
            SG_ERR_CHECK(dvk_schema__get_col_defin(pCtx, psk_old, X, psz_col, &d1));
            SG_ERR_CHECK(dvk_schema__get_col_defin(pCtx, psk_new, X, psz_col, &d2));
            // The definition texts are compared byte for byte, with null taken as empty. The text
            // includes the column's name, as its use after ADD COLUMN below shows, so a renamed
            // column leads to a rebuild too.
            b_rebuild = strcmp(d1 ? d1 : "", d2 ? d2 : "") != 0;
        }
    }

    if (b_rebuild)
        SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh_rebuild, X));
    else
    {
        // Compared with case, so a name that changes from "item" to "Item" is a rename as well.
        // The value stored is the new name, but the later steps use the key and read the name from
        // the schema again.
        if (strcmp(psz_old_name, psz_new_name) != 0)
            SG_ERR_CHECK(SG_vhash__update__string__sz(pCtx, pvh_rename, X, psz_new_name));
        if (pva_only_new && SG_varray__count__no_pCtx(pva_only_new) > 0)
        {
            // In new-schema order.
            SG_varray* pva = NULL;
            SG_uint32 count = 0;
            SG_ERR_CHECK(SG_vhash__addnew__varray(pCtx, pvh_newcols, X, &pva));
            // The new schema is walked from its first column and the ones the old schema lacks are
            // picked, so the order does not depend on how diff_cols fills its arrays. ADD COLUMN
            // appends, so this is also the order the columns get in the table.
            SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk_new, X, &count));
            for (SG_uint32 i = 0; i < count; i++)
            {
                const char* psz_col = NULL;
                SG_bool b_old = SG_FALSE;
                SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk_new, X, i, &psz_col));
                SG_ERR_CHECK(dvk_schema__has_col_id(pCtx, psk_old, X, psz_col, &b_old));
                if (!b_old)
                    SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva, psz_col));
            }
        }
    }
fail:
    SG_VARRAY_NULLFREE(pCtx, pva_only_old);
    SG_VARRAY_NULLFREE(pCtx, pva_only_new);
    SG_VARRAY_NULLFREE(pCtx, pva_both);
}

// A table of the server's schema that has no name can be neither created
// nor renamed nor compared with the one stored: such a schema is refused
// whole, before any table changes.
void check_tbl_names(SG_context* pCtx, dvk_schema* psk)
{
    SG_uint32 count = 0;
    SG_ERR_CHECK_RETURN(dvk_schema__count_tbls(pCtx, psk, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK_RETURN(dvk_schema__get_nth_tbl_id(pCtx, psk, i, &psz_id));
        SG_ERR_CHECK_RETURN(dvk_schema__get_tbl_name(pCtx, psk, psz_id, &psz_name));
        if (!psz_name)
            SG_ERR_THROW_FMT_RETURN(SG_ERR_INVALIDARG, "invalid package: table %s of the schema has no name", psz_id);
    }
}

} // namespace

// Answers whether ALTER TABLE ADD COLUMN can bring in the column, which SQLite allows only within
// limits. The answer starts as false, and each test that fails returns with it, so a doubtful
// column costs a rebuild and not a failed statement in the middle of the update.
void dvk_col_can_be_added_in_place(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_bool* pb)
{
    SG_bool b = SG_FALSE;
    SG_bool b_notnull = SG_FALSE;
    SG_bool b_def = SG_FALSE;
    SG_bool b_fk = SG_FALSE;
    const char* psz_expr = NULL;
    SG_uint32 n_checks = 0;
    bool def_is_null = false;

    *pb = SG_FALSE;
    // SQLite refuses to add a column that is a primary key or unique, so both tests come before
    // anything about defaults.
    SG_ERR_CHECK_RETURN(dvk_schema__is_col_id_in_pk(pCtx, psk, psz_tbl_id, psz_col_id, &b));
    if (b)
        return;
    SG_ERR_CHECK_RETURN(dvk_schema__is_col_id_in_unique(pCtx, psk, psz_tbl_id, psz_col_id, &b));
    if (b)
        return;
    SG_ERR_CHECK_RETURN(dvk_schema__count_colcon_checks(pCtx, psk, psz_tbl_id, psz_col_id, &n_checks));
    if (n_checks)
        return;
    SG_ERR_CHECK_RETURN(dvk_schema__get_colcon_notnull(pCtx, psk, psz_tbl_id, psz_col_id, &b_notnull, NULL));
    SG_ERR_CHECK_RETURN(dvk_schema__get_colcon_defval(pCtx, psk, psz_tbl_id, psz_col_id, &b_def, NULL, &psz_expr));
    SG_ERR_CHECK_RETURN(dvk_schema__get_colcon_fk(pCtx, psk, psz_tbl_id, psz_col_id, &b_fk, NULL, NULL, NULL, NULL, NULL));
    // A default reported without its text is treated as no default, which also keeps the
    // comparisons below from being given a null text.
    if (!psz_expr)
        b_def = SG_FALSE;
    def_is_null = b_def && SG_stricmp(psz_expr, "null") == 0;
    // Existing rows need a value when null is not allowed. NOT NULL DEFAULT 0 passes, while NOT
    // NULL alone or with DEFAULT NULL does not. With a foreign key it cannot work at all, since
    // SQLite wants a null default there when foreign keys are enforced.
    if (b_notnull && (b_fk || !b_def || def_is_null))
        return;
    // A foreign key column passes just when its default is written out as null; one with no
    // default at all takes the rebuild as well.
    if (b_fk && !def_is_null)
        return;
    // Existing rows would all get the moment or the bytes of the change, not
    // their own: such defaults need a rebuild. Letter case does not matter to
    // SQL, so it does not matter here.
    if (b_def && (contains_nocase(psz_expr, "datetime") || contains_nocase(psz_expr, "randomblob")))
        return;
    *pb = SG_TRUE;
}

// Applies the change of schema in place. With a new schema the tables are compared with psk_old;
// without one psk_old stands for both sides, and b_upgrade decides whether tables whose foreign
// keys have a delete action are rebuilt. On success *ppvh_rebuild is null if no table was rebuilt,
// and the caller owns whatever the two outputs hold. On failure both stay null, and steps already
// done are not undone here.
void my__update_schema(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                       sqlite3* psdb, dvk_schema* psk_old, const char* psz_new_schema, SG_bool b_upgrade,
                       SG_vhash** ppvh_rebuild, SG_vhash** ppvh_indexes)
{
    dvk_schema* psk_parsed = NULL;
    // Borrowed from either psk_old or psk_parsed. Of the three pointers just psk_parsed is owned
    // and freed here, so psk_old remains the caller's.
    dvk_schema* psk_new = psk_old;
    SG_varray* pva_removed = NULL;
    SG_varray* pva_added = NULL;
    SG_varray* pva_common = NULL;
    SG_varray* pva_recreated = NULL;
    SG_varray* pva_create = NULL;
    SG_vhash* pvh_rename = NULL;
    SG_vhash* pvh_temp = NULL;
    SG_vhash* pvh_newcols = NULL;
    SG_vhash* pvh_rebuild = NULL;
    SG_vhash* pvh_indexes = NULL;
    SG_vhash* pvh_names = NULL;
    SG_vhash* pvh_views = NULL;
    SG_nullhash* pnh_refs = NULL;
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_uint32 count = 0;
    SG_uint32 count_rebuild = 0;
    char* X = NULL;
    char* N = NULL;
    char buf[DVK_TID_LEN];

    SG_NULLARGCHECK(ppvh_rebuild);
    SG_NULLARGCHECK(ppvh_indexes);
    *ppvh_rebuild = NULL;
    *ppvh_indexes = NULL;
    // This has to be the first look at the database: a view tested after a change could no longer
    // be told from one that was broken before. It also clears away the engine's own broken views,
    // which would make the renames below fail.
    SG_ERR_CHECK(working_views(pCtx, pDetails, psql, psdb, &pvh_views));
    SG_ERR_CHECK(drop_all_dravik_triggers(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva_create));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_rename));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_temp));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_newcols));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_rebuild));

    if (psz_new_schema)
    {
        SG_ERR_CHECK(dvk_schema__from_json(pCtx, psz_new_schema, &psk_parsed));
        SG_ERR_CHECK(check_tbl_names(pCtx, psk_parsed));
        psk_new = psk_parsed;
        // Every later step draws on these four groups: removed tables are dropped, added ones
        // created, common ones sorted further, and re-created ones both dropped and created.
        SG_ERR_CHECK(dvk_schema__diff_tbls(pCtx, psk_old, psk_new, &pva_removed, &pva_added, &pva_common, &pva_recreated));
        if (pva_added)
            SG_ERR_CHECK(SG_varray__copy_items(pCtx, pva_added, pva_create));
    }
    else if (psk_old)
        SG_ERR_CHECK(dvk_schema__list_tbls(pCtx, psk_old, &pva_common));

    // Re-created tables are made anew with the added ones (and dropped below,
    // once the renames that need a whole database are done).
    count = pva_recreated ? SG_varray__count__no_pCtx(pva_recreated) : 0;
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_recreated, i, &psz_id));
        SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva_create, psz_id));
    }

    // This count is used again as the bound of the search through pva_common in the next loop, so
    // it must not be reused before that loop is done.
    count = pva_common ? SG_varray__count__no_pCtx(pva_common) : 0;
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_common, i, &psz_id));
        if (psz_new_schema)
            SG_ERR_CHECK(classify_common(pCtx, psk_old, psk_new, psz_id, pvh_rename, pvh_newcols, pvh_rebuild));
        else if (b_upgrade)
        {
            // No schema to compare with, so names and columns stay as they are, and the rebuild
            // set alone is filled.
            SG_int32 b = 0;
            SG_ERR_CHECK(dvk_schema__does_tbl_have_fk_constraint_with_delete_action(pCtx, psk_old, psz_id, &b));
            if (b)
                SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh_rebuild, psz_id));
        }
    }

    // A table that refers to a rebuilt table is rebuilt too (only tables both
    // schemas keep as they are can be rebuilt).
    for (SG_bool b_more = SG_TRUE; b_more;)
    {
        b_more = SG_FALSE;
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_rebuild, &count_rebuild));
        for (SG_uint32 i = 0; i < count_rebuild; i++)
        {
            const char* psz_id = NULL;
            SG_uint32 n = 0;
            SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rebuild, i, &psz_id, NULL));
            SG_ERR_CHECK(dvk_schema__find_tbls_with_references_to(pCtx, psk_old, psz_id, &pnh_refs));
            if (pnh_refs)
                SG_ERR_CHECK(SG_nullhash__count(pCtx, pnh_refs, &n));
            for (SG_uint32 j = 0; j < n; j++)
            {
                const char* T = NULL;
                SG_bool b_in = SG_FALSE;
                SG_bool b_common = SG_FALSE;
                SG_ERR_CHECK(SG_nullhash__get_nth(pCtx, pnh_refs, j, &T));
                SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_rebuild, T, &b_in));
                for (SG_uint32 k = 0; !b_common && k < count; k++)
                {
                    const char* c = NULL;
                    SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_common, k, &c));
                    b_common = SG_stricmp(c, T) == 0;
                }
                if (b_in || !b_common)
                    continue;
                SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh_rebuild, T));
                // The rebuild makes the table from the new schema, new columns included, and its
                // change of name is handled with the rebuild set below. Left in these sets, the
                // table would be renamed and given its columns a second time.
                SG_ERR_CHECK(SG_vhash__remove_if_present(pCtx, pvh_rename, T, NULL));
                SG_ERR_CHECK(SG_vhash__remove_if_present(pCtx, pvh_newcols, T, NULL));
                b_more = SG_TRUE;
            }
            SG_NULLHASH_NULLFREE(pCtx, pnh_refs);
            if (b_more)
                break; // the set changed under the loop: walk it again
        }
    }
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_rebuild, &count_rebuild));

    // Renamed tables wait under temporary names, so names can be swapped; a
    // rebuilt table whose name changes waits the same way and is rebuilt
    // there. These renames reach every view and trigger that names the table,
    // which is why they are done while the database is whole, before anything
    // is dropped or moved aside.
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_rename, &count));
    for (SG_uint32 i = 0; i < count + count_rebuild; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        const char* psz_new_name = NULL;
        // One index runs through both sets: with 2 renames and 3 rebuilds, i = 2 is the first
        // entry of the rebuild set.
        if (i < count)
            SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rename, i, &psz_id, NULL));
        else
            SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_rebuild, i - count, &psz_id, NULL));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_old, psz_id, &psz_name));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, psz_id, &psz_new_name));
        // A rebuilt table that keeps its name needs no temporary one. For the rename set the test
        // is not made, since its tables are there because their names differ.
        if (i >= count && strcmp(psz_name, psz_new_name) == 0)
            continue;
        SG_ERR_CHECK(dvk_tid(pCtx, psql, psdb, buf, sizeof(buf)));
        // pvh_temp maps the table's id to the name it has for now. The index collection and the
        // move aside need it to find the table, and the last round of renames walks it.
        SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh_temp, psz_id, buf));
        SG_ERR_CHECK(dvk_sync_details__follow_rename(pCtx, pDetails, psql, psdb, psz_name, buf, SG_FALSE));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"%s\" RENAME TO \"%s\"", N, buf));
        SG_NULLFREE(pCtx, N);
    }
    if (count_rebuild)
    {
        // The indexes are collected before the tables are moved aside, and pvh_temp is passed
        // because some of the tables no longer have the name that psk_old gives.
        SG_ERR_CHECK(rebuild_tables__collect_indexes(pCtx, psql, psdb, psk_old, psk_new, pvh_rebuild, pvh_temp,
                                                     &pvh_indexes));
        SG_ERR_CHECK(rebuild_tables__stage1_aside(pCtx, psql, psdb, psk_old, pvh_rebuild, pvh_temp, &pvh_names));
    }

    // Re-created tables: gone with their history; the package brings their rows.
    count = pva_recreated ? SG_varray__count__no_pCtx(pva_recreated) : 0;
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_recreated, i, &psz_id));
        // These tables are not common to both schemas, so none was given a temporary name and the
        // old schema's name still finds them.
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_old, psz_id, &psz_name));
        SG_ERR_CHECK(drop_synced_table(pCtx, psql, psdb, psz_id, psz_name));
    }

    // A removed table goes with everything that belongs to it: the stored
    // changes and view of the sync-details option too, whether or not this
    // sync asked for details.
    count = pva_removed ? SG_varray__count__no_pCtx(pva_removed) : 0;
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_removed, i, &psz_id));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_old, psz_id, &psz_name));
        SG_ERR_CHECK(drop_synced_table(pCtx, psql, psdb, psz_id, psz_name));
        // The set is keyed by table name. An entry left behind would stand for a table that is
        // gone, or for another one that takes over the name.
        if (pDetails && pDetails->pvh_capture_tables)
            SG_ERR_CHECK(SG_vhash__remove_if_present(pCtx, pDetails->pvh_capture_tables, psz_name, NULL));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
        // IF EXISTS is needed because these two are there just for tables whose sync details were
        // once stored. The prepared name can be put after the prefix, as both are inside the same
        // quotes.
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP VIEW IF EXISTS main.\"dravik_sync_%s\"", N));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DROP TABLE IF EXISTS main.\"z$zs_%s\"", N));
        SG_NULLFREE(pCtx, N);
    }

    // Creation waits until the drops and the temporary names have freed the old names. A new table
    // may be called "a" in the same sync in which the former "a" is removed or becomes "b".
    count = SG_varray__count__no_pCtx(pva_create);
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva_create, i, &psz_id));
        SG_ERR_CHECK(do_create_tbl(pCtx, psql, psdb, psk_new, psz_id));
        SG_ERR_CHECK(_set_tblid_discard(pCtx, psk_new, pDetails, psz_id, SG_TRUE));
    }

    if (count_rebuild)
        SG_ERR_CHECK(rebuild_tables__stage1_finish(pCtx, pDetails, psql, psdb, psk_old, psk_new, pvh_rebuild, pvh_names));
    // The place matters on both sides. Before the rebuild is finished, a view over a table that is
    // still aside would look broken and be dropped; after this point the final renames begin, and
    // a view that really is broken would make them fail.
    SG_ERR_CHECK(drop_views_that_stopped_working(pCtx, pDetails, psql, psdb, pvh_views));

    // By now each old name is free. If "a" and "b" swap names, both have waited under temporary
    // names, so neither rename meets a name in use.
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_temp, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        const char* T = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__sz(pCtx, pvh_temp, i, &psz_id, &T));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, psz_id, &psz_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
        SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"%s\" RENAME TO \"%s\"", T, N));
        SG_ERR_CHECK(dvk_sync_details__follow_rename(pCtx, pDetails, psql, psdb, T, psz_name, SG_TRUE));
        SG_NULLFREE(pCtx, N);
    }

    // Columns added in place; existing rows hold the default or null until the
    // package's column data comes.
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_newcols, &count));
    // Runs after the final renames because the tables are addressed by their new names. Rebuilt
    // tables are not in this set.
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_id = NULL;
        const char* psz_name = NULL;
        SG_varray* pva = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__varray(pCtx, pvh_newcols, i, &psz_id, &pva));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk_new, psz_id, &psz_name));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_id, &X));
        SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &N));
        for (SG_uint32 j = 0; j < SG_varray__count__no_pCtx(pva); j++)
        {
            const char* psz_col_id = NULL;
            const char* psz_col = NULL;
            const char* psz_defin = NULL;
            SG_bool b_exists = SG_FALSE;
            SG_bool b_row = SG_FALSE;
            char* C = NULL;
            SG_ERR_CHECK(SG_varray__get__sz(pCtx, pva, j, &psz_col_id));
            SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk_new, psz_id, psz_col_id, &psz_col));
            SG_ERR_CHECK(dvk_schema__get_col_defin(pCtx, psk_new, psz_id, psz_col_id, &psz_defin));
            SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "PRAGMA main.table_info(\"%s\")", N));
            // Column 1 of table_info is the column's name. The rows are read to the end even after
            // a match, and each text is compared before the next step, which makes it invalid.
            for (;;)
            {
                const char* psz = NULL;
                SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
                if (!b_row)
                    break;
                psz = psql->column_text(st.pStmt, 1);
                if (psz && strcmp(psz, psz_col) == 0)
                    b_exists = SG_TRUE;
            }
            SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
            // The column is already in the table, and adding it again would be an error. C has not
            // been allocated yet, so nothing is leaked.
            if (b_exists)
                continue;
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"%s\" ADD COLUMN %s", N, psz_defin));
            SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_col, &C));
            // The side table gets the bare column name, without type, default or constraints. The
            // call is not wrapped in a check because C belongs to this loop and the cleanup at the
            // end does not know it: C is freed first, then the error is tested.
            sg_dbi__execf(pCtx, psql, psdb, "ALTER TABLE main.\"z$old$%s\" ADD COLUMN \"%s\"", X, C);
            SG_NULLFREE(pCtx, C);
            SG_ERR_CHECK_CURRENT;
        }
        // Both are allocated anew for the next table, so they are released here; the cleanup at
        // the end covers a jump out of the inner loop.
        SG_NULLFREE(pCtx, X);
        SG_NULLFREE(pCtx, N);
    }

    // The schema is stored after the tables have been changed to match it, so an error in any
    // earlier step leaves the stored text alone. It is the server's text as received, not one
    // written from the parsed form.
    if (psz_new_schema)
    {
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT OR REPLACE INTO main.\"t$v\" (k,v) VALUES (?,?)"));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, tv_schema));
        SG_ERR_CHECK(sg_dbi_stmt__bind_text(pCtx, &st, 2, psz_new_schema));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
    }

    // An empty set is not handed over, so the caller can take a non-null result to mean that
    // tables were rebuilt; the empty one is freed below.
    if (count_rebuild)
    {
        *ppvh_rebuild = pvh_rebuild;
        pvh_rebuild = NULL;
    }
    *ppvh_indexes = pvh_indexes;
    pvh_indexes = NULL;

// Success comes through here as well, which is why the two sets handed over were cleared above.
// Errors of the cleanup itself are ignored, so that they do not replace the one that led here.
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    SG_ERR_IGNORE(dvk_schema__nullfree(pCtx, &psk_parsed));
    SG_VARRAY_NULLFREE(pCtx, pva_removed);
    SG_VARRAY_NULLFREE(pCtx, pva_added);
    SG_VARRAY_NULLFREE(pCtx, pva_common);
    SG_VARRAY_NULLFREE(pCtx, pva_recreated);
    SG_VARRAY_NULLFREE(pCtx, pva_create);
    SG_VHASH_NULLFREE(pCtx, pvh_rename);
    SG_VHASH_NULLFREE(pCtx, pvh_temp);
    SG_VHASH_NULLFREE(pCtx, pvh_newcols);
    SG_VHASH_NULLFREE(pCtx, pvh_rebuild);
    SG_VHASH_NULLFREE(pCtx, pvh_indexes);
    SG_VHASH_NULLFREE(pCtx, pvh_names);
    SG_VHASH_NULLFREE(pCtx, pvh_views);
    SG_NULLHASH_NULLFREE(pCtx, pnh_refs);
    SG_NULLFREE(pCtx, X);
    SG_NULLFREE(pCtx, N);
}

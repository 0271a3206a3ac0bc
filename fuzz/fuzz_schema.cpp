// Schema JSON through every SQL generator of the schema model into SQLite:
// any input either fails cleanly in the model or gives SQL that SQLite either
// refuses or compiles as exactly one statement that does what it says (one
// column per column definition, one table per CREATE TABLE). Names and
// expressions from the schema must never add statements or columns.
#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg.h"
#include "sg/sg_nullhash.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

// Compiles one statement and insists that nothing follows it; runs it when it
// compiles. Returns whether it ran to its end.
bool run_one(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // The byte count takes in the closing NUL. SQLite compiles only the first statement and points
    // tail just past it; a text it refuses is an allowed outcome, reported as false.
    if (sqlite3_prepare_v2(db, sql.c_str(), (int)sql.size() + 1, &st, &tail) != SQLITE_OK)
    {
        sqlite3_finalize(st);
        return false;
    }
    // The *tail test must come before strchr, which also finds the NUL that ends its own list:
    // without it the loop would run on past the end of the text.
    while (tail && *tail && strchr(" \t\r\n", *tail))
        tail++;
    if (tail && *tail)
        abort(); // a generated text held a second statement
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    {
    }
    // A statement stopped by an error is finalized here too; left open, it could hold a lock that
    // makes a later DROP of the probe table fail.
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

int count_of(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    // A query that fails gives -1, which no count(*) returns, so the callers' comparisons see a
    // mismatch instead of a plausible number.
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

// Takes over pstr: the text is copied before the string that holds it is freed, and null gives an
// empty text. Callers use it before looking at the context's error, so a string handed out beside
// an error is freed as well.
std::string take(SG_context* pCtx, SG_string* pstr)
{
    std::string s = pstr ? SG_string__sz(pstr) : "";
    SG_string__free(pCtx, pstr);
    return s;
}

// Builds one CREATE TABLE from the pieces the model gives for tbl and runs it under the name t
// plus n, so tables of one schema don't collide in the shared database. Both ways out leave the
// context without an error, which the caller's loop needs to go on to the next table.
void exercise_table(SG_context* pCtx, dvk_schema* psk, const char* tbl, sqlite3* db, int n)
{
    SG_uint32 cols = 0;
    dvk_schema__count_cols(pCtx, psk, tbl, &cols);
    if (SG_context__has_err(pCtx))
    {
        SG_context__err_reset(pCtx);
        return;
    }
    std::string create = "CREATE TABLE \"t" + std::to_string(n) + "\" (";
    // Goes false once a column has no definition. The text is then short of a column, and may even
    // begin with a comma if column 0 is the one missing, so it is not run.
    bool all = true;
    for (SG_uint32 i = 0; i < cols && i < 64; i++)
    {
        const char* col = nullptr;
        const char* defin = nullptr;
        SG_string* pstr = nullptr;
        dvk_schema__get_nth_col_id(pCtx, psk, tbl, i, &col);
        dvk_schema__get_col_defin(pCtx, psk, tbl, col, &defin);
        if (SG_context__has_err(pCtx) || !defin)
        {
            SG_context__err_reset(pCtx);
            all = false;
        }
        else
        {
            // Alone in a table, a column definition is exactly one column.
            run_one(db, "DROP TABLE IF EXISTS probe");
            // A definition such as "a INTEGER, b TEXT" would compile but count 2 columns, and
            // abort. The count is taken only if the table was made, as a refused definition leaves
            // no probe to look at.
            if (run_one(db, std::string("CREATE TABLE probe (") + defin + ")")
                && count_of(db, "SELECT count(*) FROM pragma_table_info('probe')") != 1)
                abort();
            create += (i ? ", " : "") + std::string(defin);
            // The expression becomes a trigger's body, so run_one's check of the tail covers it:
            // "SELECT 1; END; SELECT 2" would close the trigger early and leave " SELECT 2; END"
            // behind. Dropping probe drops its trigger too, so IF NOT EXISTS doesn't keep the one
            // of an earlier column.
            dvk_schema__get_col_validation_expression(pCtx, psk, tbl, col, &pstr);
            std::string expr = take(pCtx, pstr);
            if (SG_context__has_err(pCtx))
                SG_context__err_reset(pCtx);
            else
                run_one(db, "CREATE TRIGGER IF NOT EXISTS probe_v BEFORE INSERT ON probe BEGIN " + expr + "; END");
        }
        const char* root_tbl = nullptr;
        dvk_schema__find_ipk_root_column(pCtx, psk, tbl, col, &root_tbl, nullptr);
        SG_context__err_reset(pCtx);
    }
    const char* psz = nullptr;
    dvk_schema__get_pk_defin(pCtx, psk, tbl, &psz);
    if (!SG_context__has_err(pCtx) && psz)
        create += std::string(", ") + psz;
    SG_context__err_reset(pCtx);
    SG_uint32 k = 0;
    dvk_schema__count_uniques(pCtx, psk, tbl, &k);
    // An error ends the loop and leaves out the remaining constraints, but all stays true: a
    // missing constraint doesn't change the number of columns checked below. If the count itself
    // failed, the loop doesn't start and the old k is not used.
    for (SG_uint32 i = 0; !SG_context__has_err(pCtx) && i < k; i++)
    {
        const char* id = nullptr;
        dvk_schema__get_nth_unique_id(pCtx, psk, tbl, i, &id);
        dvk_schema__get_unique_defin(pCtx, psk, tbl, id, &psz);
        if (!SG_context__has_err(pCtx))
            create += std::string(", ") + psz;
    }
    SG_context__err_reset(pCtx);
    dvk_schema__count_foreignkeys(pCtx, psk, tbl, &k);
    for (SG_uint32 i = 0; !SG_context__has_err(pCtx) && i < k; i++)
    {
        const char* id = nullptr;
        dvk_schema__get_nth_foreignkey_id(pCtx, psk, tbl, i, &id);
        dvk_schema__get_foreignkey_defin(pCtx, psk, tbl, id, &psz);
        if (!SG_context__has_err(pCtx))
            create += std::string(", ") + psz;
    }
    SG_context__err_reset(pCtx);
    dvk_schema__count_checks(pCtx, psk, tbl, &k);
    for (SG_uint32 i = 0; !SG_context__has_err(pCtx) && i < k; i++)
    {
        const char* id = nullptr;
        dvk_schema__get_nth_check_id(pCtx, psk, tbl, i, &id);
        dvk_schema__get_check_defin(pCtx, psk, tbl, id, &psz);
        if (!SG_context__has_err(pCtx))
            create += std::string(", ") + psz;
    }
    SG_context__err_reset(pCtx);
    create += ")";
    // Above 64 columns the text holds only the first 64, so its column count could not match cols.
    if (all && cols > 0 && cols <= 64)
    {
        // The difference is compared, not the total, because probe and the tables made for earlier
        // n are in the same database.
        int before = count_of(db, "SELECT count(*) FROM sqlite_master WHERE type='table'");
        if (run_one(db, create))
        {
            if (count_of(db, "SELECT count(*) FROM sqlite_master WHERE type='table'") != before + 1)
                abort();
            std::string pragma = "SELECT count(*) FROM pragma_table_info('t" + std::to_string(n) + "')";
            if (count_of(db, pragma.c_str()) != (int)cols)
                abort(); // a definition or constraint added or swallowed columns
        }
    }

    // The lists and finders only have to fail cleanly.
    SG_string* pstr = nullptr;
    dvk_schema__get_col_names_comma_separated(pCtx, psk, tbl, &pstr);
    take(pCtx, pstr);
    SG_context__err_reset(pCtx);
    // take has freed the string but this pointer still holds its address; if the next call failed
    // without setting it, the string would be freed twice. The same goes for pva below.
    pstr = nullptr;
    dvk_schema__get_pk_col_names_comma_separated_and_prefixed(pCtx, psk, tbl, "old_", &pstr);
    take(pCtx, pstr);
    SG_context__err_reset(pCtx);
    SG_varray* pva = nullptr;
    SG_uint32 count = 0;
    dvk_schema__list_fk_constraints(pCtx, psk, tbl, nullptr, 1, &pva, &count);
    SG_varray__free(pCtx, pva);
    SG_context__err_reset(pCtx);
    pva = nullptr;
    dvk_schema__find_references_to_tbl(pCtx, psk, tbl, 1, 0, &pva, &count);
    SG_varray__free(pCtx, pva);
    SG_context__err_reset(pCtx);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 16))
        return 0;
    static SG_context* pCtx = NULL;
    if (!pCtx && SG_context__alloc(&pCtx) != SG_ERR_OK)
        return 0;
    SG_context__err_reset(pCtx);

    std::string json((const char*)data, size); // NUL-terminated copy
    dvk_schema* psk = nullptr;
    // Parsing stops at the first NUL, so input bytes after one play no part.
    dvk_schema__from_json(pCtx, json.c_str(), &psk);
    if (SG_context__has_err(pCtx) || !psk)
    {
        SG_context__err_reset(pCtx);
        return 0;
    }

    // Each input gets an empty database in memory, so no table carries over to the next. SQLite
    // can hand out a handle even when opening fails, hence the close on that path.
    sqlite3* db = nullptr;
    const dvk_sqlite_functions* psql = dvk__get_sqlite_functions();
    if (psql->open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK)
    {
        psql->close(db);
        dvk_schema__nullfree(pCtx, &psk);
        return 0;
    }

    SG_uint32 tbls = 0;
    dvk_schema__count_tbls(pCtx, psk, &tbls);
    SG_nullhash* set = nullptr;
    SG_nullhash__alloc(pCtx, &set);
    // The limit of 32 tables also bounds the set passed on below: for a larger schema it names
    // only the first 32.
    for (SG_uint32 i = 0; !SG_context__has_err(pCtx) && i < tbls && i < 32; i++)
    {
        const char* tbl = nullptr;
        dvk_schema__get_nth_tbl_id(pCtx, psk, i, &tbl);
        if (SG_context__has_err(pCtx))
            break;
        SG_nullhash__update(pCtx, set, tbl);
        exercise_table(pCtx, psk, tbl, db, (int)i);
    }
    SG_context__err_reset(pCtx);

    SG_string* pstr = nullptr;
    dvk_schema__lite(pCtx, psk, set, &pstr);
    take(pCtx, pstr);
    SG_context__err_reset(pCtx);
    SG_nullhash__free(pCtx, set);

    SG_varray* pva = nullptr;
    dvk_schema__sort_by_references(pCtx, psk, &pva);
    SG_varray__free(pCtx, pva);
    SG_context__err_reset(pCtx);

    SG_varray* same = nullptr;
    SG_varray* changed = nullptr;
    // With the same schema on both sides, a list of changed tables that is not null counts as a
    // difference, even if empty.
    dvk_schema__diff_tbls(pCtx, psk, psk, nullptr, nullptr, &same, &changed);
    if (!SG_context__has_err(pCtx) && changed)
        abort(); // a schema never differs from itself
    SG_varray__free(pCtx, same);
    SG_varray__free(pCtx, changed);
    SG_context__err_reset(pCtx);

    pstr = nullptr;
    dvk_schema__to_json(pCtx, psk, &pstr);
    take(pCtx, pstr);
    SG_context__err_reset(pCtx);

    psql->close(db);
    dvk_schema__nullfree(pCtx, &psk);
    return 0;
}

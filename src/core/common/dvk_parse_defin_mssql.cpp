// SQL texts in the dialect of a Microsoft SQL Server host database: casts of
// variable-width binary columns to VARBINARY(MAX) and identity values carried
// as text with the prefix "S:". Nothing in the sync client calls them; names
// are quoted like every other generated identifier.
#include <cstdio>
#include <cstring>

#include "common/dvk_parse_defin.h"
#include "common/dvk_parse_defin_priv.h"
#include "sg/sg_context.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_variant.h"
#include "sg/sg_vhash.h"

namespace {

// Null equals nothing, not even another null, so a missing text never counts as a match.
bool streq(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// A cast type goes into SQL as it stands; only the characters of a type name
// such as "VARBINARY(MAX)" or "varchar(25)" are allowed.
bool is_safe_cast_type(const char* psz)
{
    // An empty type is refused as well, since it would leave "CAST(x AS )" in the statement.
    if (!psz || !*psz)
        return false;
    for (const char* p = psz; *p; p++)
    {
        char c = *p;
        // Parentheses, comma and space are needed for types such as "decimal(10,2)". A quote,
        // semicolon or hyphen ends the test with false, so "int;" fails at its last character.
        // This checks characters only, not whether the type exists.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '('
              || c == ')' || c == ',' || c == ' '))
            return false;
    }
    return true;
}

// The two parts are quoted separately so that the dot stays outside the quotes and still separates
// them: t and a"b become "t"."a""b".
void append_qualified(SG_context* pCtx, SG_string* pstr, const char* psz_qualifier, const char* psz_name)
{
    SG_ERR_CHECK_RETURN(_dvk_append_ident(pCtx, pstr, psz_qualifier));
    SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, "."));
    SG_ERR_CHECK_RETURN(_dvk_append_ident(pCtx, pstr, psz_name));
}

// Whether a column is a "blob" whose "fixed_width" is absent or false.
void is_variable_blob(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id, bool* pb)
{
    SG_vhash* pvh_type = NULL;
    const char* psz_type = NULL;
    SG_bool b_fixed = SG_FALSE;
    SG_ERR_CHECK_RETURN(_dvk_get_col_type_vhash(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_type));
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_type, "name", &psz_type));
    // b_fixed starts as false, which is what makes an absent "fixed_width" count as variable
    // width.
    SG_ERR_CHECK_RETURN(SG_vhash__check__bool(pCtx, pvh_type, "fixed_width", &b_fixed));
    *pb = streq(psz_type, "blob") && !b_fixed;
}

// One side of a join condition or one converted item: mode 1 turns an "S:"
// text back into the number, mode 2 the number into that text.
void append_mode_form(SG_context* pCtx, SG_string* pstr, int mode, const char* psz_qualifier, const char* psz_name)
{
    // Anything other than 1 takes the second branch, so callers test for 1 or 2 before they call.
    if (mode == 1)
    {
        // SUBSTRING counts from 1, so starting at 3 drops the two characters "S:" and 'S:42'
        // becomes 42. For t and id the text is (CAST(SUBSTRING("t"."id",3,25) AS bigint)).
        SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, "(CAST(SUBSTRING("));
        SG_ERR_CHECK_RETURN(append_qualified(pCtx, pstr, psz_qualifier, psz_name));
        SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, ",3,25) AS bigint))"));
    }
    else
    {
        // The number has to be cast to text first: with a number on one side, SQL Server's + would
        // add and try to convert 'S:' to a number. The 25 characters hold any bigint, which needs
        // at most 20 with its sign.
        SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, "('S:' + CAST("));
        SG_ERR_CHECK_RETURN(append_qualified(pCtx, pstr, psz_qualifier, psz_name));
        SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstr, " AS varchar(25)))"));
    }
}

} // namespace

// The type name is a required member of the column, so asking for a column without
// "mssql_col_data_type" is an error. A null ppsz returns quietly, but only after the other
// arguments have been checked.
void dvk_schema__get_mssql_col_type_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, const char** ppsz)
{
    SG_vhash* pvh_col = NULL;
    SG_NULLARGCHECK_RETURN(psk);
    SG_NULLARGCHECK_RETURN(psz_tbl_id);
    SG_NULLARGCHECK_RETURN(psz_col_id);
    if (!ppsz)
        return;
    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_col, "mssql_col_data_type", ppsz));
}

// Case is ignored, so "Geography" matches. Null gives false, which the column list builder below
// relies on when it has not looked up a host type.
SG_bool dvk_schema__is_mssql_spatial_col_type(const char* psz_type)
{
    return psz_type
           && (SG_stricmp(psz_type, "geography") == 0 || SG_stricmp(psz_type, "geometry") == 0
               || SG_stricmp(psz_type, "hierarchyid") == 0);
}

// Only a variable-width blob is wrapped: a column data of that kind, qualified by t, gives
// CAST("t"."data" AS VARBINARY(MAX)), and any other column just "t"."data". The cast carries no
// alias. The caller frees the string.
void dvk_schema__get_converted_col_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                        const char* psz_col_name, const char* psz_qualifier, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    const char* psz_col_id = NULL;
    bool b_cast = false;
    SG_NULLARGCHECK(ppstr);
    SG_ERR_CHECK(dvk_schema__find_col_by_name(pCtx, psk, psz_tbl_id, psz_col_name, &psz_col_id));
    SG_ERR_CHECK(is_variable_blob(pCtx, psk, psz_tbl_id, psz_col_id, &b_cast));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    // The opening and closing parts of the cast depend on the same flag and must stay paired
    // around the name.
    if (b_cast)
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "CAST("));
    SG_ERR_CHECK(append_qualified(pCtx, pstr, psz_qualifier, psz_col_name));
    if (b_cast)
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " AS VARBINARY(MAX))"));
    *ppstr = pstr;
    // The caller owns the string from here; the reset keeps the shared cleanup below from freeing
    // it.
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Joins the converted form of each primary key column with commas, in key order. A table without
// key columns gives an empty string, not null.
void dvk_schema__get_pk_col_names_converted(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                            const char* psz_qualifier, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_string* pstr_one = NULL;
    SG_uint32 count = 0;
    SG_NULLARGCHECK(ppstr);
    SG_ERR_CHECK(dvk_schema__count_pk_cols(pCtx, psk, psz_tbl_id, &count));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_name = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_pk_col(pCtx, psk, psz_tbl_id, i, NULL, &psz_name));
        SG_ERR_CHECK(dvk_schema__get_converted_col_name(pCtx, psk, psz_tbl_id, psz_name, psz_qualifier, &pstr_one));
        if (i)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        SG_ERR_CHECK(SG_string__append__string(pCtx, pstr, pstr_one));
        // Each call above stores a new string in pstr_one, so the last one must be freed first or
        // it would leak.
        SG_STRING_NULLFREE(pCtx, pstr_one);
    }
    *ppstr = pstr;
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    // Matters when appending fails after pstr_one was filled; on success it is already null.
    SG_STRING_NULLFREE(pCtx, pstr_one);
}

// Adds one entry under the column's name, not its id: the cast type as a string, or a null value
// for a column that needs no cast. dvk_schema__get_pvh_col_names_comma_separated_and_qualified
// tells the two apart by the type of the value when b_cast_by_value is set.
void _dvk_schema_add_converted_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                   SG_vhash* pvh)
{
    const char* psz_name = NULL;
    bool b_cast = false;
    SG_ERR_CHECK_RETURN(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_name));
    SG_ERR_CHECK_RETURN(is_variable_blob(pCtx, psk, psz_tbl_id, psz_col_id, &b_cast));
    if (b_cast)
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, psz_name, "VARBINARY(MAX)"));
    else
        SG_ERR_CHECK_RETURN(SG_vhash__add__null(pCtx, pvh, psz_name));
}

// Builds the map of column names to cast types that can be passed on as pvh_names to the column
// list builder. The caller frees it.
void dvk_schema__get_converted_col_names_as_vhash(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                                  SG_int32 b_include_unprepared, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_uint32 count = 0;
    SG_NULLARGCHECK(ppvh);
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK(_dvk_schema_add_converted_col(pCtx, psk, psz_tbl_id, psz_col_id, pvh));
    }
    // Unprepared columns are added after the ordinary ones, so they also come last in a list made
    // from this map. count can be reused because the first loop is done.
    if (b_include_unprepared)
    {
        SG_ERR_CHECK(dvk_schema__count_unprepared_cols(pCtx, psk, psz_tbl_id, &count));
        for (SG_uint32 i = 0; i < count; i++)
        {
            const char* psz_col_id = NULL;
            SG_ERR_CHECK(dvk_schema__get_nth_unprepared_col_id(pCtx, psk, psz_tbl_id, i, &psz_col_id));
            SG_ERR_CHECK(_dvk_schema_add_converted_col(pCtx, psk, psz_tbl_id, psz_col_id, pvh));
        }
    }
    *ppvh = pvh;
    // Hands the map to the caller, so that the cleanup frees it only after a failure.
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// Builds the condition that matches two row sources on the primary key, one equality per key
// column joined by " AND ". With key id, sides L and R, left_mode 1 and right_mode 0, an identity
// column gives (CAST(SUBSTRING("L"."id",3,25) AS bigint))="R"."id". The modes are independent, so
// one side can hold "S:" text while the other holds the number. No key columns give an empty
// string.
void dvk_schema__get_on_pk_col_names(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_left, const char* psz_right, SG_int32 left_mode,
                                     SG_int32 right_mode, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_uint32 count = 0;
    SG_NULLARGCHECK(ppstr);
    SG_ERR_CHECK(dvk_schema__count_pk_cols(pCtx, psk, psz_tbl_id, &count));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_name = NULL;
        const char* psz_root = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_pk_col(pCtx, psk, psz_tbl_id, i, &psz_col_id, &psz_name));
        // The root column is looked up only when a mode asks for it. Otherwise psz_root stays null
        // and both sides are written as plain names.
        if (left_mode || right_mode)
            SG_ERR_CHECK(dvk_schema__find_ipk_root_column(pCtx, psk, psz_tbl_id, psz_col_id, &psz_root, NULL));
        if (i)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " AND "));
        // The mode form applies only to a key column for which a root was found; other key
        // columns, and modes other than 1 and 2, use the plain name.
        if (psz_root && (left_mode == 1 || left_mode == 2))
            SG_ERR_CHECK(append_mode_form(pCtx, pstr, left_mode, psz_left, psz_name));
        else
            SG_ERR_CHECK(append_qualified(pCtx, pstr, psz_left, psz_name));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "="));
        if (psz_root && (right_mode == 1 || right_mode == 2))
            SG_ERR_CHECK(append_mode_form(pCtx, pstr, right_mode, psz_right, psz_name));
        else
            SG_ERR_CHECK(append_qualified(pCtx, pstr, psz_right, psz_name));
    }
    *ppstr = pstr;
    // Ownership moves to the caller before the shared cleanup runs.
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Writes the names of pvh_names as a comma-separated list. For each name the first rule that fits
// decides: the skipped name is left out, an identity column takes its mode form, a string value is
// used as cast type if b_cast_by_value is set, a spatial host type is cast to VARBINARY if
// b_host_type is set, and the rest are plain qualified names.
void dvk_schema__get_pvh_col_names_comma_separated_and_qualified(SG_context* pCtx, SG_int32 mode, dvk_schema* psk,
                                                                 const char* psz_tbl_id, SG_vhash* pvh_names,
                                                                 const char* psz_skip, const char* psz_qualifier,
                                                                 SG_int32 b_cast_by_value, SG_int32 b_host_type,
                                                                 SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_uint32 count = 0;
    SG_uint32 written = 0;
    SG_NULLARGCHECK(pvh_names);
    SG_NULLARGCHECK(ppstr);
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_names, &count));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_name = NULL;
        const SG_variant* pv = NULL;
        const char* psz_col_id = NULL;
        const char* psz_cast = NULL;
        const char* psz_host_type = NULL;
        bool b_found = false;
        // Declared at loop level because psz_cast may point into it until the end of the
        // iteration. The longest text, "VARBINARY(2147483647)", takes 22 bytes with its
        // terminator.
        char buf[32];

        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_names, i, &psz_name, &pv));
        // Comes before the comma logic, so a skipped name leaves no trace in the list.
        if (psz_skip && streq(psz_name, psz_skip))
            continue;
        // Counts names written, not the loop index. With a, b and c and a skipped, testing i would
        // start the list with a comma; this gives "q"."b","q"."c".
        if (written++)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        if (mode != 0)
        {
            SG_ERR_CHECK(dvk_schema__find_col_by_name(pCtx, psk, psz_tbl_id, psz_name, &psz_col_id));
            // Records that the lookup was made, so the host type step below does not repeat it.
            b_found = true;
            if (psz_col_id)
            {
                const char* psz_root = NULL;
                SG_ERR_CHECK(dvk_schema__find_ipk_root_column(pCtx, psk, psz_tbl_id, psz_col_id, &psz_root, NULL));
                // An identity column in mode form is finished here; the continue passes over both
                // kinds of cast, even if the map holds a type for it.
                if (psz_root && (mode == 1 || mode == 2))
                {
                    SG_ERR_CHECK(append_mode_form(pCtx, pstr, mode, psz_qualifier, psz_name));
                    continue;
                }
            }
        }
        if (b_host_type)
        {
            // Needed when mode is 0, since the column id has not been looked up by then.
            if (!b_found)
                SG_ERR_CHECK(dvk_schema__find_col_by_name(pCtx, psk, psz_tbl_id, psz_name, &psz_col_id));
            SG_ERR_CHECK(dvk_schema__get_mssql_col_type_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_host_type));
        }
        // A type given in the map wins over the one derived from the host type. Null values, as
        // the map builder above stores for columns without a cast, fall through to the spatial
        // test.
        if (b_cast_by_value && pv && pv->type == SG_VARTYPE_SZ)
            SG_ERR_CHECK(SG_variant__get__sz(pCtx, pv, &psz_cast));
        else if (dvk_schema__is_mssql_spatial_col_type(psz_host_type))
        {
            SG_bool b_present = SG_FALSE;
            SG_bool b_fixed = SG_FALSE;
            SG_int32 width = -1;
            SG_ERR_CHECK(dvk_schema__get_col_type__fixed_width(pCtx, psk, psz_tbl_id, psz_col_id, &b_present, &b_fixed));
            // The default for a spatial column, kept unless a positive width is found below.
            psz_cast = "VARBINARY(MAX)";
            if (b_present)
            {
                SG_ERR_CHECK(dvk_schema__get_col_type__width(pCtx, psk, psz_tbl_id, psz_col_id, &width));
                // A width of 16 gives VARBINARY(16); 0 or the starting -1 keeps VARBINARY(MAX).
                if (width > 0)
                {
                    snprintf(buf, sizeof(buf), "VARBINARY(%d)", (int)width);
                    psz_cast = buf;
                }
            }
        }
        // The type is inserted below without quoting, so it has to be checked before it reaches
        // the text. A refused type fails the whole call, and the partly built list is freed at
        // fail.
        if (psz_cast && !is_safe_cast_type(psz_cast))
            SG_ERR_THROW_FMT(SG_ERR_INVALIDARG, "invalid cast type: %s", psz_cast);
        if (psz_cast)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "CAST("));
        SG_ERR_CHECK(append_qualified(pCtx, pstr, psz_qualifier, psz_name));
        if (psz_cast)
            SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " AS %s)", psz_cast));
    }
    *ppstr = pstr;
    // From here the caller must free the list; the cleanup then sees null.
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

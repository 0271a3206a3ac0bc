// SQL texts generated from the schema model: column definitions, validation
// expressions, table constraints, column lists and the identity-root search.
// Later steps compare these texts to decide whether a table must be rebuilt,
// so they are byte-exact: change them only together with their tests.
#include <cstring>

#include "common/dvk_parse_defin.h"
#include "common/dvk_parse_defin_priv.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_sql_tokenizer.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

namespace {

// Null equals nothing, not even null, so an absent type name falls through the chains of type
// tests below. The match is case-sensitive: "Text" is not taken for "text".
bool streq(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// Abstract type names go into the comment line and the messages of the
// validation expression; a name made of anything else could end the comment
// or the string literal, so it is refused.
bool is_safe_type_name(const char* psz)
{
    if (!psz)
        return false;
    for (const char* p = psz; *p; p++)
    {
        char c = *p;
        // The slash is in the set because of names such as loose/int. The ranges are compared
        // directly, so the answer does not depend on the locale, as it could with isalnum.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '/'))
            return false;
    }
    return true;
}

// The model refers to columns by id, the SQL by name. Renaming a column therefore changes each
// text that mentions it, even though the ids stay the same.
void append_col_name_by_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                           SG_string* pstr)
{
    const char* psz_name = NULL;
    SG_ERR_CHECK_RETURN(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_name));
    SG_ERR_CHECK_RETURN(_dvk_append_ident(pCtx, pstr, psz_name));
}

} // namespace

// ---------------------------------------------------------------- column definition

void dvk_schema__get_col_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                               const char** ppsz_defin)
{
    // The clauses are appended in a fixed order, and since the texts are compared byte for byte,
    // moving a clause would make an unchanged column look different. For a text column that is not
    // null and has the default 'x', the name and type are followed by COLLATE BINARY NOT NULL
    // DEFAULT 'x'.
    SG_string* pstr = NULL;
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh_type = NULL;
    SG_vhash* pvh_notnull = NULL;
    SG_vhash* pvh_defval = NULL;
    SG_vhash* pvh_fk = NULL;
    SG_varray* pva_checks = NULL;
    const char* psz_name = NULL;
    const char* psz_type = NULL;
    const char* psz_pooled = NULL;
    SG_bool b_in_pk = SG_FALSE;
    SG_bool b_ipk = SG_FALSE;

    SG_NULLARGCHECK(ppsz_defin);
    SG_ERR_CHECK(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_col, "name", &psz_name));
    SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_col, "type", &pvh_type));
    SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_type, "name", &psz_type));

    // 1. name and declared type
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_name));
    SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " %s", dvk_abstract_type_to_sqlite_decl(psz_type)));

    // 2. collation of text columns
    if (streq(psz_type, "text"))
    {
        SG_bool b_nocase = SG_FALSE;
        SG_bool b_fixed = SG_FALSE;
        SG_ERR_CHECK(SG_vhash__check__bool(pCtx, pvh_type, "nocase", &b_nocase));
        SG_ERR_CHECK(SG_vhash__check__bool(pCtx, pvh_type, "fixed_width", &b_fixed));
        // "nocase" wins when both flags are set, and a text column with neither still gets an
        // explicit collation. RTRIM ignores trailing spaces in comparisons, so 'ab' equals 'ab  ',
        // which suits fixed-width values.
        SG_ERR_CHECK(SG_string__append__sz(
            pCtx, pstr, b_nocase ? " COLLATE NOCASE" : (b_fixed ? " COLLATE RTRIM" : " COLLATE BINARY")));
    }

    // 3. not null: declared, or implied by a primary key that is not the
    //    identity column
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_col, "notnull", &pvh_notnull));
    SG_ERR_CHECK(dvk_schema__is_col_id_in_pk(pCtx, psk, psz_tbl_id, psz_col_id, &b_in_pk));
    SG_ERR_CHECK(dvk_schema__get_col_is_integer_primary_key(pCtx, psk, psz_tbl_id, psz_col_id, &b_ipk, NULL));
    // In an ordinary SQLite table a primary key column accepts NULL unless it is the INTEGER
    // PRIMARY KEY, so for other key columns NOT NULL has to be spelled out.
    if (pvh_notnull || (b_in_pk && !b_ipk))
    {
        const char* psz_cname = NULL;
        // Only a declared not null can carry a constraint name. One that is merely implied by the
        // primary key is written without a CONSTRAINT part.
        if (pvh_notnull)
            SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_notnull, "name", &psz_cname));
        if (psz_cname)
        {
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " CONSTRAINT "));
            SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_cname));
        }
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " NOT NULL"));
    }

    // 4. default
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_col, "defval", &pvh_defval));
    if (pvh_defval)
    {
        const char* psz_cname = NULL;
        const char* psz_expr = NULL;
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_defval, "expr", &psz_expr));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_defval, "name", &psz_cname));
        // The expression goes into the SQL as it stands, so it is checked before it is appended.
        // If the check fails, the function leaves through fail and *ppsz_defin stays unwritten.
        SG_ERR_CHECK(_dvk_check_expression(pCtx, psz_expr, SG_SQL_EXPR__DEFAULT));
        if (psz_cname)
        {
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " CONSTRAINT "));
            SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_cname));
        }
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " DEFAULT %s", psz_expr));
    }

    // 5. column foreign key
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_col, "fk", &pvh_fk));
    if (pvh_fk)
    {
        const char* psz_cname = NULL;
        const char* psz_ref_tbl_id = NULL;
        const char* psz_ref_col_id = NULL;
        const char* psz_ref_tbl_name = NULL;
        const char* psz_on_delete = NULL;
        const char* psz_on_update = NULL;
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "name", &psz_cname));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl_id));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "ref_col_id", &psz_ref_col_id));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "on_delete", &psz_on_delete));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "on_update", &psz_on_update));
        if (psz_cname)
        {
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " CONSTRAINT "));
            SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_cname));
        }
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_ref_tbl_id, &psz_ref_tbl_name));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " REFERENCES "));
        SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_ref_tbl_name));
        // Without a referenced column the clause names only the table, and SQLite then refers to
        // that table's primary key.
        if (psz_ref_col_id)
        {
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " ("));
            SG_ERR_CHECK(append_col_name_by_id(pCtx, psk, psz_ref_tbl_id, psz_ref_col_id, pstr));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ")"));
        }
        if (psz_on_delete)
        {
            // Only an action of the known set is written, even inside the
            // comment: any other text could close the comment early.
            SG_ERR_CHECK(_dvk_check_action(pCtx, psz_on_delete));
            if (SG_stricmp(psz_on_delete, "NO ACTION") == 0)
                SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " ON DELETE %s", psz_on_delete));
            else
                SG_ERR_CHECK(
                    SG_string__append__format(pCtx, pstr, " /* (see trigger) ON DELETE %s */", psz_on_delete));
        }
        if (psz_on_update)
        {
            // Unlike the delete action, the update action is always live SQL here, so SQLite
            // carries it out itself.
            SG_ERR_CHECK(_dvk_check_action(pCtx, psz_on_update));
            SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " ON UPDATE %s", psz_on_update));
        }
        // Violations are checked at commit and not after each statement, so within a transaction a
        // row may be written before the row it refers to.
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " DEFERRABLE INITIALLY DEFERRED"));
    }

    // 6. column checks
    SG_ERR_CHECK(SG_vhash__check__varray(pCtx, pvh_col, "check", &pva_checks));
    if (pva_checks)
    {
        SG_uint32 count = 0;
        SG_ERR_CHECK(SG_varray__count(pCtx, pva_checks, &count));
        // Checks are written in array order, so the same checks in another order give a different
        // text.
        for (SG_uint32 i = 0; i < count; i++)
        {
            SG_vhash* pvh_check = NULL;
            const char* psz_cname = NULL;
            const char* psz_expr = NULL;
            SG_ERR_CHECK(SG_varray__get__vhash(pCtx, pva_checks, i, &pvh_check));
            SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_check, "expr", &psz_expr));
            SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_check, "name", &psz_cname));
            // The text written is CHECK followed by the expression, with no parentheses added, so
            // the expression has to bring its own, as in (a > 0). dvk_schema__get_check_defin does
            // it the other way round.
            SG_ERR_CHECK(_dvk_check_expression(pCtx, psz_expr, SG_SQL_EXPR__PARENTHESIZED));
            if (psz_cname)
            {
                SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " CONSTRAINT "));
                SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_cname));
            }
            SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " CHECK %s", psz_expr));
        }
    }

    // The caller gets the string that _dvk_pool hands back. The buffer of pstr could not be
    // returned, because it is freed just below.
    SG_ERR_CHECK(_dvk_pool(pCtx, psk, SG_string__sz(pstr), &psz_pooled));
    *ppsz_defin = psz_pooled;

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// ---------------------------------------------------------------- validation expression

void dvk_schema__get_validation_expression(SG_context* pCtx, const char* psz_type, SG_int32 width,
                                           SG_int32 precision, const char* psz_col_name, SG_string** ppstr)
{
    // Builds a SELECT CASE for a trigger, where NEW is the row being written and RAISE is allowed.
    // SQLite takes the first WHEN that is true, so the order matters: null first, then the storage
    // class, then the range or format, then ELSE 1. An arm that finds a bad value aborts the write
    // with a message that names the column.
    SG_string* pstr = NULL;
    SG_string* pstr_x = NULL; // NEW."name"
    SG_string* pstr_c = NULL; // the name as it goes inside a string literal
    const char* X;
    const char* C;
    const char* T = psz_type;
    const char* psz_decl;
    const char* S;

    SG_NULLARGCHECK(psz_type);
    SG_NULLARGCHECK(psz_col_name);
    SG_NULLARGCHECK(ppstr);
    if (!is_safe_type_name(psz_type))
        SG_ERR_THROW_FMT(SG_ERR_INVALIDARG, "invalid abstract type name: %s", psz_type);

    SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr_x, "NEW."));
    SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr_x, psz_col_name));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr_c));
    SG_ERR_CHECK(_dvk_append_sql_string_content(pCtx, pstr_c, psz_col_name));
    // X and C point into the buffers of pstr_x and pstr_c, so neither string may be changed or
    // freed before the last append.
    X = SG_string__sz(pstr_x);
    C = SG_string__sz(pstr_c);
    psz_decl = dvk_abstract_type_to_sqlite_decl(T);
    // SQLite's typeof() answers 'integer' and never 'int', so that declared name has to be mapped
    // before it is compared with typeof(). The other declared names are used unchanged.
    S = strcmp(psz_decl, "int") == 0 ? "integer" : psz_decl;

    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    // The abstract type goes into the first line, so two types give different texts even where
    // their arms are the same, as with loose/int and loose/text.
    SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "-- %s\nSELECT CASE\n", T));
    // Null has to pass first: typeof() of a null is 'null', which the next arm would refuse.
    // Whether null is allowed at all is left to the NOT NULL of the column definition.
    SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "WHEN (%s IS NULL) THEN 1\n", X));

    // identity and the loose types accept any storage class. They match nothing in the chain
    // further down either, so their whole expression is the null arm followed by ELSE 1.
    if (!(streq(T, "identity") || streq(T, "loose/int") || streq(T, "loose/real") || streq(T, "loose/text")
          || streq(T, "loose/blob")))
    {
        // A real column also takes an integer if its cast to real compares equal, so 3 passes as
        // 3.0. Text or a blob is refused, as typeof() gives neither 'real' nor 'integer'.
        if (strcmp(S, "real") == 0)
            SG_ERR_CHECK(SG_string__append__format(
                pCtx, pstr,
                "WHEN ( (typeof(%s)!='real') AND ( (typeof(%s)!='integer') OR (%s!=CAST(%s AS real)) ) ) THEN "
                "RAISE(ABORT, '[%s] constraint violation: type mismatch: %s(%s)')\n",
                X, X, X, X, C, T, S));
        else
            SG_ERR_CHECK(SG_string__append__format(
                pCtx, pstr,
                "WHEN (typeof(%s)!='%s') THEN RAISE(ABORT, '[%s] constraint violation: type mismatch: %s(%s)')\n",
                X, S, C, T, S));
    }

    // Each type gets the arms of its own, and the limits themselves are allowed: uint8 takes 0 and
    // 255 but not 256, sint16 takes -32768 but not -32769, and uint1 takes only 0 and 1. money4
    // shares the range of sint32. A type that is not named in the chain, such as sint64, gets no
    // test beyond its storage class.
    if (streq(T, "uint8"))
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN ( (%s < 0) OR (%s > 255) ) THEN RAISE(ABORT, '[%s] constraint violation: out of range: %s')\n", X, X,
            C, T));
    else if (streq(T, "sint16"))
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN ( (%s < %d) OR (%s > %d) ) THEN RAISE(ABORT, '[%s] constraint violation: out of range: %s')\n", X,
            -32768, X, 32767, C, T));
    else if (streq(T, "sint32") || streq(T, "money4"))
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN ( (%s < %d) OR (%s > %d) ) THEN RAISE(ABORT, '[%s] constraint violation: out of range: %s')\n", X,
            (int)INT32_MIN, X, (int)INT32_MAX, C, T));
    else if (streq(T, "uint1"))
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN ( (%s < 0) OR (%s > 1) ) THEN RAISE(ABORT, '[%s] constraint violation: out of range: %s')\n", X, X,
            C, T));
    else if (streq(T, "text") || streq(T, "blob"))
    {
        // A width of 0 or the default -1 means no limit, and no arm is written. SQLite's length()
        // counts characters in text and bytes in a blob, so width is measured in the same unit.
        if (width > 0)
            SG_ERR_CHECK(SG_string__append__format(
                pCtx, pstr,
                "WHEN ( length(%s) > %d ) THEN RAISE(ABORT, '[%s] constraint violation: width exceeded: %d')\n", X,
                (int)width, C, (int)width));
    }
    else if (streq(T, "guid"))
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN ( length(%s) != 16 ) THEN RAISE(ABORT, '[%s] constraint violation: must be 16 bytes "
            "(uniqueidentifier)')\n",
            X, C));
    // date() and strftime() give NULL for text that is no date or time at all
    // ('2024-13-01', 'ab:cd:ef'); a comparison with NULL would let such a
    // value through, so the NULL is compared as the empty text.
    // SQLite's date() hands a day past its month's end ('2023-02-29') back as
    // it was written; only a trip through the Julian day rolls it on into the
    // next month, so the day is compared after that trip.
    else if (streq(T, "date"))
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN ( (length(%s)!=10) OR (coalesce(date(julianday(%s)), '') != %s) OR (date(%s) < "
            "date(\"0001-01-01\") ) ) THEN "
            "RAISE(ABORT, '[%s] constraint violation: invalid date (YYYY-MM-DD)')\n",
            X, X, X, X, C));
    else if (streq(T, "time"))
    {
        // The shortest value allowed is hh:mm:ss with 8 characters. The length arms come first, so
        // the substr() tests after them look at positions that exist.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr, "WHEN (length(%s)<8) THEN RAISE(ABORT, '[%s] constraint violation: invalid time')\n", X, C));
        // 16 characters are hh:mm:ss, a point and seven decimals. From this arm to the end of the
        // time arms no line break is written; that is valid SQL, and adding one would change the
        // compared text.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr, "WHEN (length(%s)>16) THEN RAISE(ABORT, '[%s] constraint violation: invalid time')", X, C));
        // substr() counts from 1, so in 12:34:56 the colons are at positions 3 and 6.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr, "WHEN (substr(%s,3,1)!=':') THEN RAISE(ABORT, '[%s] constraint violation: invalid time')", X,
            C));
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr, "WHEN (substr(%s,6,1)!=':') THEN RAISE(ABORT, '[%s] constraint violation: invalid time')", X,
            C));
        // The cast turns text that is no number into 0, so 'ab:34:56' is not stopped here but by
        // the strftime() arm at the end.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN (cast(substr(%s,1,2) as integer)>23) THEN RAISE(ABORT, '[%s] constraint violation: invalid time')",
            X, C));
        // The minutes are characters 4 and 5, so 12:60:00 is stopped here.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN (cast(substr(%s,4,2) as integer)>59) THEN RAISE(ABORT, '[%s] constraint violation: invalid time')",
            X, C));
        // The seconds are characters 7 and 8. 60 is refused too, so a leap second does not pass.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN (cast(substr(%s,7,2) as integer)>59) THEN RAISE(ABORT, '[%s] constraint violation: invalid time')",
            X, C));
        // strftime() gives hh:mm:ss.sss, 12 characters, which are cut to the length of the value:
        // 12:34:56 is compared with the first 8 characters of 12:34:56.000. For the longer
        // 12:34:56.1234567 the value is cut to 12 characters, and both sides are 12:34:56.123. The
        // doubled percent signs come out single in the SQL.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN (coalesce(substr(strftime('%%H:%%M:%%f', %s),1,length(%s)), '') != substr(%s,1,12)) THEN "
            "RAISE(ABORT, '[%s] "
            "constraint violation: invalid time')",
            X, X, X, C));
    }
    else if (streq(T, "datetime"))
    {
        // The forms below are joined by OR and give 1 if one of them fits and 0 if none does; 0
        // raises the error. 'not-a-date' has 10 characters, but strftime() gives NULL for it,
        // coalesce() makes that '', and the comparison fails, while the other forms ask for
        // another length.
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "WHEN (CAST( ("));
        // rtrim() is applied to the length and to the compared value, so a date padded with spaces
        // still counts as 10 characters.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr, "((length(rtrim(%s)) = 10) AND (coalesce(strftime('%%Y-%%m-%%d', %s), '') = rtrim(%s)))", X,
            X, X));
        // 16 characters are the date, hour and minute, as in 2024-01-02 03:04. The variant with T
        // needs an arm of its own, because strftime() writes the separator it is given and the
        // comparison is on the exact text.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "OR ((length(rtrim(%s)) = 16) AND (coalesce(strftime('%%Y-%%m-%%d %%H:%%M', %s), '') = rtrim(%s)))", X, X,
            X));
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "OR ((length(rtrim(%s)) = 16) AND (coalesce(strftime('%%Y-%%m-%%dT%%H:%%M', %s), '') = rtrim(%s)))", X, X,
            X));
        // 19 characters add the seconds, as in 2024-01-02 03:04:05.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "OR ((length(rtrim(%s)) = 19) AND (coalesce(strftime('%%Y-%%m-%%d %%H:%%M:%%S', %s), '') = rtrim(%s)))",
            X, X, X));
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "OR ((length(rtrim(%s)) = 19) AND (coalesce(strftime('%%Y-%%m-%%dT%%H:%%M:%%S', %s), '') = rtrim(%s)))",
            X, X, X));
        // 23 characters: %f writes the seconds with three decimals, as in 03:04:05.678, so the
        // value must have exactly three digits after the point.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "OR ((length(rtrim(%s)) = 23) AND (coalesce(strftime('%%Y-%%m-%%d %%H:%%M:%%f', %s), '') = rtrim(%s)))",
            X, X, X));
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "OR ((length(rtrim(%s)) = 23) AND (coalesce(strftime('%%Y-%%m-%%dT%%H:%%M:%%f', %s), '') = rtrim(%s)))",
            X, X, X));
        // strftime() cannot write four to seven decimals, so for 24 to 27 characters only the
        // first 19 are compared. 2024-01-02 03:04:05.1234567 is matched by its part 2024-01-02
        // 03:04:05.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "OR ((length(rtrim(%s)) > 23) AND (length(rtrim(%s)) <= 27) AND (coalesce(strftime('%%Y-%%m-%%d "
            "%%H:%%M:%%S', %s), '') = substr(rtrim(%s),1,19)))",
            X, X, X, X));
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "OR ((length(rtrim(%s)) > 23) AND (length(rtrim(%s)) <= 27) AND "
            "(coalesce(strftime('%%Y-%%m-%%dT%%H:%%M:%%S', %s), '') = substr(rtrim(%s),1,19)))",
            X, X, X, X));
        // Closes the group and the CAST that the first append of this branch opened, so a further
        // accepted form has to be added before this line.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr, ") AS integer) = 0) THEN RAISE(ABORT, '[%s] constraint violation: invalid datetime')", C));
        // strftime() renders a day past its month's end and the hour 24 as
        // written, so the forms above take '2023-02-29 10:00' and
        // '2024-12-31 24:00:00', which the server refuses: the date part must
        // survive a trip through the Julian day and the hour must be below 24.
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN ( (coalesce(date(julianday(substr(%s,1,10))), '') != substr(%s,1,10)) OR "
            "((length(rtrim(%s)) > 10) AND (cast(substr(%s,12,2) as integer) > 23)) ) THEN RAISE(ABORT, '[%s] "
            "constraint violation: invalid datetime')",
            X, X, X, X, C));
    }
    else if (streq(T, "decimal"))
        SG_ERR_CHECK(SG_string__append__format(
            pCtx, pstr,
            "WHEN ( (length(CAST (abs(%s) AS TEXT)) > %d) ) THEN RAISE(ABORT, '[%s] constraint violation: precision "
            "exceeded (%d)')\n",
            X, (int)precision, C, (int)precision));

    // A value that no arm has stopped ends up here. The CASE gives 1 for it, as it does for null,
    // and only RAISE keeps a row from being written.
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "ELSE 1\nEND"));
    *ppstr = pstr;
    // The caller owns the string now; clearing pstr keeps the cleanup below from freeing it.
    pstr = NULL;

fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_x);
    SG_STRING_NULLFREE(pCtx, pstr_c);
}

// Reads the type, its limits and the column name from the schema and leaves the text to
// dvk_schema__get_validation_expression. The result is not pooled, unlike the column definition:
// the caller receives a string of its own.
void dvk_schema__get_col_validation_expression(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                               const char* psz_col_id, SG_string** ppstr)
{
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh_type = NULL;
    const char* psz_type = NULL;
    const char* psz_name = NULL;
    // -1 means that the value does not apply. Width is read only for text and blob, precision only
    // for decimal, and the called function looks at each of them for just those types.
    SG_int32 width = -1;
    SG_int32 precision = -1;

    SG_ERR_CHECK_RETURN(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK_RETURN(SG_vhash__check__sz(pCtx, pvh_col, "name", &psz_name));
    SG_ERR_CHECK_RETURN(SG_vhash__get__vhash(pCtx, pvh_col, "type", &pvh_type));
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_type, "name", &psz_type));
    if (streq(psz_type, "text") || streq(psz_type, "blob"))
        SG_ERR_CHECK_RETURN(SG_vhash__get__int32(pCtx, pvh_type, "width", &width));
    else if (streq(psz_type, "decimal"))
        SG_ERR_CHECK_RETURN(SG_vhash__get__int32(pCtx, pvh_type, "precision", &precision));
    // The called function refuses a null column name, so an absent name is passed on as an empty
    // text.
    SG_ERR_CHECK_RETURN(
        dvk_schema__get_validation_expression(pCtx, psz_type, width, precision, psz_name ? psz_name : "", ppstr));
}

// ---------------------------------------------------------------- table constraints

void dvk_schema__get_unique_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                  const char* psz_unique_id, const char** ppsz)
{
    // Gives a text such as UNIQUE ("a","b"). The columns keep the order in which the schema lists
    // them, so the same columns in another order give a different text. The name of the constraint
    // is not part of it.
    SG_string* pstr = NULL;
    SG_uint32 count = 0;
    const char* psz_pooled = NULL;

    SG_ERR_CHECK(dvk_schema__count_unique_cols(pCtx, psk, psz_tbl_id, psz_unique_id, &count));
    SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr, "UNIQUE ("));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_unique_col_id(pCtx, psk, psz_tbl_id, psz_unique_id, i, &psz_col_id));
        if (i)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        SG_ERR_CHECK(append_col_name_by_id(pCtx, psk, psz_tbl_id, psz_col_id, pstr));
    }
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ")"));
    SG_ERR_CHECK(_dvk_pool(pCtx, psk, SG_string__sz(pstr), &psz_pooled));
    *ppsz = psz_pooled;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void dvk_schema__get_foreignkey_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_fk_id, const char** ppsz)
{
    // Builds FOREIGN KEY ("x","y") REFERENCES "t" ("a","b"), the update action and the deferral
    // for a table-level key. "on_delete" is not read here, so a different delete action leaves
    // this text the same, whereas a column key shows it in its definition.
    SG_string* pstr = NULL;
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_fks = NULL;
    SG_vhash* pvh_fk = NULL;
    SG_vhash* pvh_cols = NULL;
    const char* psz_ref_tbl_id = NULL;
    const char* psz_ref_tbl_name = NULL;
    const char* psz_on_update = NULL;
    const char* psz_pooled = NULL;
    SG_uint32 count = 0;

    SG_ERR_CHECK(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_tbl, "foreignkeys", &pvh_fks));
    SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_fks, psz_fk_id, &pvh_fk));
    SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl_id));
    SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_fk, "cols", &pvh_cols));
    SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "on_update", &psz_on_update));
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &count));

    SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr, "FOREIGN KEY ("));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_local = NULL;
        // In "cols" the key of a pair is the local column id and the value the referenced one.
        // This loop needs only the keys, the second loop only the values.
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_cols, i, &psz_local, NULL));
        if (i)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        SG_ERR_CHECK(append_col_name_by_id(pCtx, psk, psz_tbl_id, psz_local, pstr));
    }
    SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_ref_tbl_id, &psz_ref_tbl_name));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ") REFERENCES "));
    SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_ref_tbl_name));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " ("));
    // Runs over the pairs in the same order as the first loop. SQL matches the two column lists by
    // position, so a different order here would connect the wrong columns.
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_ref_col = NULL;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__sz(pCtx, pvh_cols, i, NULL, &psz_ref_col));
        if (i)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        // These ids belong to the referenced table, so their names are looked up there and not in
        // psz_tbl_id.
        SG_ERR_CHECK(append_col_name_by_id(pCtx, psk, psz_ref_tbl_id, psz_ref_col, pstr));
    }
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ")"));
    if (psz_on_update)
    {
        // The action is written without quoting, so it has to pass the check first; on failure no
        // text is returned.
        SG_ERR_CHECK(_dvk_check_action(pCtx, psz_on_update));
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, " ON UPDATE %s", psz_on_update));
    }
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, " DEFERRABLE INITIALLY DEFERRED"));
    SG_ERR_CHECK(_dvk_pool(pCtx, psk, SG_string__sz(pstr), &psz_pooled));
    *ppsz = psz_pooled;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void dvk_schema__get_check_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                 const char* psz_check_id, const char** ppsz)
{
    // Builds the text of one table-level check, found by its id under the table's "check" vhash.
    // In a column, "check" is an array without ids and is handled in dvk_schema__get_col_defin.
    SG_string* pstr = NULL;
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_checks = NULL;
    SG_vhash* pvh_check = NULL;
    const char* psz_expr = NULL;
    const char* psz_pooled = NULL;

    SG_ERR_CHECK(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_tbl, "check", &pvh_checks));
    SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_checks, psz_check_id, &pvh_check));
    SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_check, "expr", &psz_expr));
    // The format on the next line adds the parentheses, so the expression is checked as one that
    // stands inside them: a > 0 becomes CHECK (a > 0).
    SG_ERR_CHECK(_dvk_check_expression(pCtx, psz_expr, SG_SQL_EXPR__ENCLOSED));
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr, "CHECK (%s)", psz_expr));
    SG_ERR_CHECK(_dvk_pool(pCtx, psk, SG_string__sz(pstr), &psz_pooled));
    *ppsz = psz_pooled;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Gives PRIMARY KEY ("a","b") in the stored column order. A table without "pk", or whose "pk" has
// no "cols", gives null in *ppsz without an error, so the caller has to test for it.
void dvk_schema__get_pk_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char** ppsz)
{
    SG_string* pstr = NULL;
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_pk = NULL;
    SG_vhash* pvh_cols = NULL;
    const char* psz_pooled = NULL;
    SG_uint32 count = 0;

    SG_ERR_CHECK(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_tbl, "pk", &pvh_pk));
    if (pvh_pk)
        SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_pk, "cols", &pvh_cols));
    if (!pvh_cols)
    {
        *ppsz = NULL;
        // The label is the normal way out as well. pstr is still null at this point, and no error
        // has been set.
        goto fail;
    }
    SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_cols, &count));
    SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pstr, "PRIMARY KEY ("));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        // In the "cols" of a primary key the column ids are the keys, so the value is not asked
        // for.
        SG_ERR_CHECK(SG_vhash__get_nth_pair(pCtx, pvh_cols, i, &psz_col_id, NULL));
        if (i)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        SG_ERR_CHECK(append_col_name_by_id(pCtx, psk, psz_tbl_id, psz_col_id, pstr));
    }
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ")"));
    SG_ERR_CHECK(_dvk_pool(pCtx, psk, SG_string__sz(pstr), &psz_pooled));
    *ppsz = psz_pooled;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// ---------------------------------------------------------------- column lists

namespace {

// Tells all_cols_list which columns to take and how to write them. Only LIST_WITHOUT_PK leaves
// columns out, and only LIST_IDS writes ids in place of names.
enum list_kind
{
    LIST_NAMES,
    LIST_IDS,
    // The one kind that uses psz_qualifier; callers pass NULL for the others.
    LIST_QUALIFIED,
    LIST_WITHOUT_PK,
};

// The common body of the lists over all columns. Columns come in schema order, separated by a
// comma without a space. When there is no column to write, the result is an empty string and not
// null. The caller owns it.
void all_cols_list(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, list_kind kind,
                   const char* psz_qualifier, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_uint32 count = 0;
    SG_uint32 written = 0;

    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, psz_tbl_id, i, &psz_col_id));
        if (kind == LIST_WITHOUT_PK)
        {
            SG_bool b_in_pk = SG_FALSE;
            SG_ERR_CHECK(dvk_schema__is_col_id_in_pk(pCtx, psk, psz_tbl_id, psz_col_id, &b_in_pk));
            if (b_in_pk)
                continue;
        }
        // Counts the columns written, not those visited. For a key column id followed by a and b,
        // LIST_WITHOUT_PK skips id; a test of i would then put a comma in front of "a".
        if (written++)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        if (kind == LIST_IDS)
        {
            // An id is written as an identifier too, in the same way as a name, and needs no name
            // lookup.
            SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_col_id));
            continue;
        }
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_name));
        if (kind == LIST_QUALIFIED)
        {
            // Qualifier and name are two identifiers, each appended on its own, which gives
            // "t"."a" and not "t.a".
            SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_qualifier));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "."));
        }
        SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_name));
    }
    *ppstr = pstr;
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

// Tells pk_cols_list how to write the key columns. PK_PREFIXED takes psz_extra as the start of the
// name and PK_QUALIFIED as an identifier in front of it; the other two get NULL.
enum pk_list_kind
{
    PK_PLAIN,
    PK_PREFIXED,
    PK_QUALIFIED,
    PK_NO_FIXED_WIDTH,
};

// Works like all_cols_list, but runs over the primary key columns in the order of the key. If no
// column is left to write, the result is an empty string. The caller owns it.
void pk_cols_list(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, pk_list_kind kind,
                  const char* psz_extra, SG_string** ppstr)
{
    SG_string* pstr = NULL;
    SG_string* pstr_name = NULL;
    SG_uint32 count = 0;
    SG_uint32 written = 0;

    SG_ERR_CHECK(dvk_schema__count_pk_cols(pCtx, psk, psz_tbl_id, &count));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pstr));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_pk_col(pCtx, psk, psz_tbl_id, i, &psz_col_id, &psz_name));
        if (kind == PK_NO_FIXED_WIDTH)
        {
            SG_bool b_text = SG_FALSE;
            SG_bool b_fixed = SG_FALSE;
            SG_int64 width = 0;
            SG_ERR_CHECK(dvk_schema__get_textwidth(pCtx, psk, psz_tbl_id, psz_col_id, NULL, &b_text, &b_fixed,
                                                   &width));
            // Both flags have to be set, so only fixed-width text columns are left out; a key
            // column that is not text stays in the list.
            if (b_text && b_fixed)
                continue;
        }
        if (written++)
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, ","));
        if (kind == PK_QUALIFIED)
        {
            SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_extra));
            SG_ERR_CHECK(SG_string__append__sz(pCtx, pstr, "."));
        }
        if (kind == PK_PREFIXED)
        {
            // The prefix and the name form one identifier.
            SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_name, "%s%s", psz_extra, psz_name ? psz_name : ""));
            SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, SG_string__sz(pstr_name)));
            // Released in each round, since the next column allocates it anew. The variable is
            // declared outside the loop so that fail can free it if the append goes wrong.
            SG_STRING_NULLFREE(pCtx, pstr_name);
        }
        else
            SG_ERR_CHECK(_dvk_append_ident(pCtx, pstr, psz_name));
    }
    *ppstr = pstr;
    pstr = NULL;
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
    SG_STRING_NULLFREE(pCtx, pstr_name);
}

} // namespace

// The names are resolved from the ids on each call, so after a rename a new call gives the new
// names.
void dvk_schema__get_col_names_comma_separated(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                               SG_string** ppstr)
{
    SG_ERR_CHECK_RETURN(all_cols_list(pCtx, psk, psz_tbl_id, LIST_NAMES, NULL, ppstr));
}

// Runs over the same columns in the same order as the list of names, so the two lists match by
// position.
void dvk_schema__get_col_ids_comma_separated(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                             SG_string** ppstr)
{
    SG_ERR_CHECK_RETURN(all_cols_list(pCtx, psk, psz_tbl_id, LIST_IDS, NULL, ppstr));
}

void dvk_schema__get_col_names_comma_separated_and_qualified(SG_context* pCtx, dvk_schema* psk,
                                                             const char* psz_tbl_id, const char* psz_qualifier,
                                                             SG_string** ppstr)
{
    // Tested here because all_cols_list does not look at the qualifier itself and gets NULL for
    // its other kinds.
    SG_NULLARGCHECK_RETURN(psz_qualifier);
    SG_ERR_CHECK_RETURN(all_cols_list(pCtx, psk, psz_tbl_id, LIST_QUALIFIED, psz_qualifier, ppstr));
}

// If all columns belong to the primary key, the list is empty, so a caller that puts it into a
// statement has to allow for that.
void dvk_schema__get_col_names_comma_separated_without_pk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                                          SG_string** ppstr)
{
    SG_ERR_CHECK_RETURN(all_cols_list(pCtx, psk, psz_tbl_id, LIST_WITHOUT_PK, NULL, ppstr));
}

// The order is that of the key, which may differ from the order of the columns in the table.
void dvk_schema__get_pk_col_names_comma_separated(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                                  SG_string** ppstr)
{
    SG_ERR_CHECK_RETURN(pk_cols_list(pCtx, psk, psz_tbl_id, PK_PLAIN, NULL, ppstr));
}

// With the prefix old_ and the key column id the result is "old_id", a single identifier. The
// qualified variant with old gives "old"."id".
void dvk_schema__get_pk_col_names_comma_separated_and_prefixed(SG_context* pCtx, dvk_schema* psk,
                                                               const char* psz_tbl_id, const char* psz_prefix,
                                                               SG_string** ppstr)
{
    SG_NULLARGCHECK_RETURN(psz_prefix);
    SG_ERR_CHECK_RETURN(pk_cols_list(pCtx, psk, psz_tbl_id, PK_PREFIXED, psz_prefix, ppstr));
}

void dvk_schema__get_pk_col_names_comma_separated_and_qualified(SG_context* pCtx, dvk_schema* psk,
                                                                const char* psz_tbl_id, const char* psz_qualifier,
                                                                SG_string** ppstr)
{
    // pk_cols_list takes NULL for kinds that need no extra text, so the missing qualifier has to
    // be caught here.
    SG_NULLARGCHECK_RETURN(psz_qualifier);
    SG_ERR_CHECK_RETURN(pk_cols_list(pCtx, psk, psz_tbl_id, PK_QUALIFIED, psz_qualifier, ppstr));
}

// The result can be empty although the table has a primary key, namely when all its key columns
// are fixed-width text.
void dvk_schema__get_pk_col_names_comma_separated__no_fixed_width_cols(SG_context* pCtx, dvk_schema* psk,
                                                                       const char* psz_tbl_id, SG_string** ppstr)
{
    SG_ERR_CHECK_RETURN(pk_cols_list(pCtx, psk, psz_tbl_id, PK_NO_FIXED_WIDTH, NULL, ppstr));
}

// Maps each column name to its id, for a caller that starts from a name. Names are entered with
// add, so the function counts on them being distinct within the table. The caller owns the result.
void dvk_schema__get_col_names_as_vhash(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_uint32 count = 0;
    SG_ERR_CHECK(dvk_schema__count_cols(pCtx, psk, psz_tbl_id, &count));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_col_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_col_id(pCtx, psk, psz_tbl_id, i, &psz_col_id));
        SG_ERR_CHECK(dvk_schema__get_col_name(pCtx, psk, psz_tbl_id, psz_col_id, &psz_name));
        SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh, psz_name, psz_col_id));
    }
    *ppvh = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// The vhash serves as a set: the table names are the keys and the values are null. A schema
// without tables gives an empty vhash, not null. The caller owns it.
void dvk_schema__get_tbl_names_vhash(SG_context* pCtx, dvk_schema* psk, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_uint32 count = 0;
    SG_ERR_CHECK(dvk_schema__count_tbls(pCtx, psk, &count));
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    for (SG_uint32 i = 0; i < count; i++)
    {
        const char* psz_tbl_id = NULL;
        const char* psz_name = NULL;
        SG_ERR_CHECK(dvk_schema__get_nth_tbl_id(pCtx, psk, i, &psz_tbl_id));
        SG_ERR_CHECK(dvk_schema__get_tbl_name(pCtx, psk, psz_tbl_id, &psz_name));
        SG_ERR_CHECK(SG_vhash__update__null(pCtx, pvh, psz_name));
    }
    *ppvh = pvh;
    pvh = NULL;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// ---------------------------------------------------------------- identity root

namespace {

// These are the integer types through which find_root follows a foreign key. identity is not among
// them because it ends the search with a result, and for a type outside the list, such as text or
// uint1, the search ends without one.
bool is_root_candidate_type(const char* psz_type)
{
    return streq(psz_type, "sint64") || streq(psz_type, "sint32") || streq(psz_type, "sint16")
           || streq(psz_type, "uint8");
}

// One step of the search. pvh_visited holds the integer columns already on the
// way (lower-cased "table\x01column"), so a cycle of references ends with no
// root instead of running forever.
void find_root(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
               SG_vhash* pvh_visited, const char** ppsz_root_tbl, const char** ppsz_root_col)
{
    // Searches depth first: the column's own foreign key, then the table's keys that contain the
    // column, in stored order. The first path that reaches an identity column decides. If order_id
    // of table item is sint32 and refers to id of table orders, which is identity, the result is
    // orders and id. Finding no root is not an error.
    const char* psz_type = NULL;
    SG_vhash* pvh_col = NULL;
    SG_vhash* pvh_fk = NULL;
    SG_vhash* pvh_tbl = NULL;
    SG_vhash* pvh_fks = NULL;
    SG_string* pstr_key = NULL;
    SG_bool b_seen = SG_FALSE;
    SG_uint32 count_fks = 0;

    *ppsz_root_tbl = NULL;
    *ppsz_root_col = NULL;
    // Both results were cleared before the first call that can fail, so each way out without a
    // root leaves null. This also lets the recursion below write through the same pointers.
    SG_ERR_CHECK(dvk_schema__get_col_type(pCtx, psk, psz_tbl_id, psz_col_id, &psz_type, NULL));
    // The result is the pair of pointers passed in, not a copy. If the starting column is itself
    // an identity column, the caller gets back its own strings, so the result must not be used
    // after they are gone.
    if (streq(psz_type, "identity"))
    {
        *ppsz_root_tbl = psz_tbl_id;
        *ppsz_root_col = psz_col_id;
        goto fail;
    }
    if (!is_root_candidate_type(psz_type))
        goto fail;

    // The separator keeps the two ids apart: without it, table ab with column c and table a with
    // column bc would give the same key.
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr_key, "%s\x01%s", psz_tbl_id, psz_col_id));
    // Only ASCII letters are changed, in place. The length stays the same, so the string object
    // remains consistent.
    for (char* p = (char*)SG_string__sz(pstr_key); *p; p++)
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p - 'A' + 'a');
    SG_ERR_CHECK(SG_vhash__has(pCtx, pvh_visited, SG_string__sz(pstr_key), &b_seen));
    // Entries are not removed on the way back, so a column reached by a second path is not
    // searched again. Its first visit is either still under way, which is a cycle, or ended
    // without a root.
    if (b_seen)
        goto fail;
    // This has to come before the recursion. If a.x refers to b.y and b.y to a.x, the third step
    // finds a.x here and stops.
    SG_ERR_CHECK(SG_vhash__add__null(pCtx, pvh_visited, SG_string__sz(pstr_key)));

    SG_ERR_CHECK(_dvk_get_col(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_col));
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_col, "fk", &pvh_fk));
    if (pvh_fk)
    {
        const char* psz_ref_tbl = NULL;
        const char* psz_ref_col = NULL;
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "ref_tbl_id", &psz_ref_tbl));
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvh_fk, "ref_col_id", &psz_ref_col));
        SG_ERR_CHECK(find_root(pCtx, psk, psz_ref_tbl, psz_ref_col, pvh_visited, ppsz_root_tbl, ppsz_root_col));
        // A root found through the column's own key ends the search. Without one, the table-level
        // keys still get their turn.
        if (*ppsz_root_tbl)
            goto fail;
    }

    SG_ERR_CHECK(_dvk_get_tbl(pCtx, psk, psz_tbl_id, &pvh_tbl));
    SG_ERR_CHECK(SG_vhash__check__vhash(pCtx, pvh_tbl, "foreignkeys", &pvh_fks));
    if (pvh_fks)
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_fks, &count_fks));
    // count_fks is 0 when the table has no "foreignkeys", so the loop does not touch the null
    // pointer.
    for (SG_uint32 i = 0; i < count_fks; i++)
    {
        SG_vhash* pvh_key = NULL;
        SG_vhash* pvh_pairs = NULL;
        const char* psz_ref_tbl = NULL;
        SG_uint32 count_pairs = 0;
        SG_ERR_CHECK(SG_vhash__get_nth_pair__vhash(pCtx, pvh_fks, i, NULL, &pvh_key));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvh_key, "ref_tbl_id", &psz_ref_tbl));
        SG_ERR_CHECK(SG_vhash__get__vhash(pCtx, pvh_key, "cols", &pvh_pairs));
        SG_ERR_CHECK(SG_vhash__count(pCtx, pvh_pairs, &count_pairs));
        for (SG_uint32 j = 0; j < count_pairs; j++)
        {
            const char* psz_local = NULL;
            const char* psz_ref_col = NULL;
            SG_ERR_CHECK(SG_vhash__get_nth_pair__sz(pCtx, pvh_pairs, j, &psz_local, &psz_ref_col));
            // Only a pair that starts at this column is followed. For a key from (x, y) to (a, b)
            // and the column y, the search goes on at b and ignores x.
            if (!streq(psz_local, psz_col_id))
                continue;
            SG_ERR_CHECK(
                find_root(pCtx, psk, psz_ref_tbl, psz_ref_col, pvh_visited, ppsz_root_tbl, ppsz_root_col));
            // A path that ends without a root is no reason to stop: the remaining pairs and keys
            // are tried as well.
            if (*ppsz_root_tbl)
                goto fail;
        }
    }

fail:
    SG_STRING_NULLFREE(pCtx, pstr_key);
}

} // namespace

// Starts a search with an empty set of visited columns, which serves this call only. When there is
// no root, the results are null and no error is set.
void dvk_schema__find_ipk_root_column(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_col_id, const char** ppsz_root_tbl_id,
                                      const char** ppsz_root_col_id)
{
    SG_vhash* pvh_visited = NULL;
    const char* psz_root_tbl = NULL;
    const char* psz_root_col = NULL;

    SG_NULLARGCHECK(ppsz_root_tbl_id);
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh_visited));
    // The search writes to local variables, so an error on the way leaves the caller's pointers as
    // they were.
    SG_ERR_CHECK(find_root(pCtx, psk, psz_tbl_id, psz_col_id, pvh_visited, &psz_root_tbl, &psz_root_col));
    *ppsz_root_tbl_id = psz_root_tbl;
    // The column id is optional for the caller, while a null ppsz_root_tbl_id is refused at the
    // top.
    if (ppsz_root_col_id)
        *ppsz_root_col_id = psz_root_col;
fail:
    SG_VHASH_NULLFREE(pCtx, pvh_visited);
}

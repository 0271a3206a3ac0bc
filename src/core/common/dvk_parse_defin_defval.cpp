// Translation of a host database's column defaults (SQL Server forms such as
// ((0)), (N'abc'), (getutcdate()), (0x0A0B)) into SQLite default expressions,
// and the check of a constant against an abstract type in a scratch database.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "common/dvk_parse_defin.h"
#include "common/dvk_parse_defin_priv.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_sql_tokenizer.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_vhash.h"

namespace {

bool streq(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// The next token that is not white space or a comment.
const char* next_token(const char* p, int* ptk, int32_t* plen)
{
    for (;;)
    {
        int32_t n = get_token(p, ptk);
        if (*ptk != SG_TK_SPACE)
        {
            *plen = n;
            return p;
        }
        p += n;
    }
}

// Step 1: the one constant of a host default, or none (start null).
void find_literal(const char* psz, const char** pp_start, int32_t* plen)
{
    const char* p = psz;
    const char* lit = NULL;
    int32_t lit_len = 0;
    int depth = 0;
    *pp_start = NULL;
    *plen = 0;
    for (;;)
    {
        int tk = SG_TK_END;
        int32_t n = 0;
        p = next_token(p, &tk, &n);
        if (tk == SG_TK_END)
            break;
        if (tk == SG_TK_RP)
        {
            if (--depth < 0)
                return;
            p += n;
            continue;
        }
        if (lit)
            return; // anything but ")" after the literal
        if (tk == SG_TK_LP)
        {
            depth++;
            p += n;
            continue;
        }
        if (tk == SG_TK_ID && n == 1 && p[0] == 'N')
        {
            int tk2 = SG_TK_END;
            int32_t n2 = 0;
            const char* q = next_token(p + n, &tk2, &n2);
            if (tk2 != SG_TK_STRING)
                return;
            lit = q;
            lit_len = n2;
            p = q + n2;
            continue;
        }
        if (tk == SG_TK_MINUS)
        {
            int tk2 = SG_TK_END;
            int32_t n2 = 0;
            const char* q = next_token(p + n, &tk2, &n2);
            if (tk2 != SG_TK_INTEGER && tk2 != SG_TK_FLOAT)
                return;
            lit = p;
            lit_len = (int32_t)(q + n2 - p);
            p = q + n2;
            continue;
        }
        if (tk == SG_TK_STRING || tk == SG_TK_INTEGER || tk == SG_TK_FLOAT || tk == SG_TK_BLOB || tk == SG_TK_NULL)
        {
            lit = p;
            lit_len = n;
            p += n;
            continue;
        }
        return;
    }
    if (depth == 0 && lit)
    {
        *pp_start = lit;
        *plen = lit_len;
    }
}

// Step 4: the hexadecimal constant 0x... of a host default as an SQLite blob
// literal, or null.
void hex_constant(SG_context* pCtx, const char* psz, char** ppsz)
{
    const char* p = psz;
    const char* hex = NULL;
    int32_t hex_len = 0;
    int depth = 0;
    *ppsz = NULL;
    for (;;)
    {
        int tk = SG_TK_END;
        int32_t n = 0;
        p = next_token(p, &tk, &n);
        if (tk == SG_TK_END)
            break;
        if (tk == SG_TK_RP)
        {
            if (--depth < 0)
                return;
        }
        else if (tk == SG_TK_LP && !hex)
            depth++;
        else if (tk == SG_TK_ILLEGAL && !hex && n >= 4 && (n % 2) == 0 && p[0] == '0' && p[1] == 'x')
        {
            for (int32_t i = 2; i < n; i++)
            {
                char c = p[i];
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
                    return;
            }
            hex = p;
            hex_len = n;
        }
        else
            return;
        p += n;
    }
    if (depth != 0 || !hex)
        return;
    SG_ERR_CHECK_RETURN(SG_alloc_sprintf(pCtx, ppsz, "x'%.*s'", (int)(hex_len - 2), hex + 2));
}

void dup_range(SG_context* pCtx, const char* p, int32_t len, char** ppsz)
{
    SG_ERR_CHECK_RETURN(SG_alloc_sprintf(pCtx, ppsz, "%.*s", (int)len, p));
}

void open_scratch(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3** ppdb)
{
    sqlite3* psdb = NULL;
    int rc = psql->open_v2(":memory:", &psdb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (rc != SQLITE_OK)
    {
        psql->close(psdb);
        SG_ERR_THROW_FMT_RETURN(SG_ERR_SQLITE(rc), "%s", psql->errstr(rc));
    }
    *ppdb = psdb;
}

// Step 7: a bit default written as 'True' or 'False'.
void bit_from_text(SG_context* pCtx, const char* psz_literal, const char** ppsz_bit)
{
    const dvk_sqlite_functions* psql = dvk__get_sqlite_functions();
    sqlite3* psdb = NULL;
    sqlite3_stmt* pStmt = NULL;
    SG_string* pstr = NULL;
    *ppsz_bit = NULL;
    SG_ERR_CHECK(open_scratch(pCtx, psql, &psdb));
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstr, "SELECT typeof(%s), (%s)\n", psz_literal, psz_literal));
    if (psql->prepare_v2(psdb, SG_string__sz(pstr), &pStmt) == SQLITE_OK && psql->step(pStmt) == SQLITE_ROW)
    {
        const char* psz_type = psql->column_text(pStmt, 0);
        const char* psz_value = psql->column_text(pStmt, 1);
        if (streq(psz_type, "text") && psz_value)
        {
            if (SG_stricmp(psz_value, "True") == 0)
                *ppsz_bit = "1";
            else if (SG_stricmp(psz_value, "False") == 0)
                *ppsz_bit = "0";
        }
    }
fail:
    if (pStmt)
        psql->finalize(pStmt);
    if (psdb)
        psql->close(psdb);
    SG_STRING_NULLFREE(pCtx, pstr);
}

struct type_range
{
    const char* psz_type;
    SG_int64 lo;
    SG_int64 hi;
};

const type_range k_int_ranges[] = {
    {"uint8", 0, 255},
    {"sint16", -32768, 32767},
    {"sint32", INT32_MIN, INT32_MAX},
    {"sint64", INT64_MIN, INT64_MAX},
    {"loose/int", INT64_MIN, INT64_MAX},
};

} // namespace

void sqlite_fun__exec(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql)
{
    sqlite3_stmt* pStmt = NULL;
    int rc;
    SG_NULLARGCHECK(psql);
    SG_NULLARGCHECK(psz_sql);
    rc = psql->prepare_v2(psdb, psz_sql, &pStmt);
    if (rc == SQLITE_OK)
    {
        while ((rc = psql->step(pStmt)) == SQLITE_ROW)
        {
        }
        if (rc == SQLITE_DONE)
        {
            rc = psql->finalize(pStmt);
            pStmt = NULL;
        }
    }
    if (rc != SQLITE_OK)
        SG_ERR_THROW_FMT(SG_ERR_SQLITE(rc), "%s: %s", psql->errstr(rc), psql->errmsg(psdb));
fail:
    if (pStmt)
        psql->finalize(pStmt);
}

void sqlite_fun__execf(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_format, ...)
{
    SG_string* pstr = NULL;
    va_list ap;
    va_start(ap, psz_format);
    SG_string__alloc__vformat(pCtx, &pstr, psz_format, ap);
    va_end(ap);
    SG_ERR_CHECK_CURRENT;
    SG_ERR_CHECK(sqlite_fun__exec(pCtx, psql, psdb, SG_string__sz(pstr)));
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void is_valid_constant(SG_context* pCtx, const char* psz_type, const char* psz_constant, SG_int32* pflag)
{
    const dvk_sqlite_functions* psql = dvk__get_sqlite_functions();
    sqlite3* psdb = NULL;
    SG_string* pstr_expr = NULL;

    SG_NULLARGCHECK(psz_type);
    SG_NULLARGCHECK(pflag);
    // The constant goes into an INSERT as it stands, so it must be one literal.
    SG_ERR_CHECK(_dvk_check_expression(pCtx, psz_constant, SG_SQL_EXPR__DEFAULT));
    SG_ERR_CHECK(open_scratch(pCtx, psql, &psdb));
    SG_ERR_CHECK(sqlite_fun__exec(pCtx, psql, psdb, "BEGIN TRANSACTION"));
    SG_ERR_CHECK(sqlite_fun__execf(pCtx, psql, psdb, "CREATE TABLE foo (v %s);",
                                   dvk_abstract_type_to_sqlite_decl(psz_type)));
    SG_ERR_CHECK(dvk_schema__get_validation_expression(pCtx, psz_type, -1, -1, "v", &pstr_expr));
    SG_ERR_CHECK(sqlite_fun__execf(pCtx, psql, psdb, "CREATE TRIGGER bar BEFORE INSERT ON foo\nBEGIN\n\n%s;\nEND",
                                   SG_string__sz(pstr_expr)));
    SG_ERR_CHECK(sqlite_fun__execf(pCtx, psql, psdb, "INSERT OR IGNORE INTO foo (v) VALUES (%s);", psz_constant));
    *pflag = psql->changes(psdb) == 1;
fail:
    if (psdb)
    {
        SG_ERR_IGNORE(sqlite_fun__exec(pCtx, psql, psdb, "ROLLBACK TRANSACTION"));
        psql->close(psdb);
    }
    SG_STRING_NULLFREE(pCtx, pstr_expr);
}

void int_default_valid(SG_context* pCtx, const char* psz_constant, const char* psz_type, SG_int64 lo, SG_int64 hi,
                       SG_int32* pflag)
{
    char* end = NULL;
    long long v;
    SG_NULLARGCHECK_RETURN(psz_constant);
    SG_NULLARGCHECK_RETURN(pflag);
    errno = 0;
    v = strtoll(psz_constant, &end, 10);
    if (end != psz_constant && *end == 0 && errno == 0)
    {
        *pflag = (v >= lo && v <= hi);
        return;
    }
    SG_ERR_CHECK_RETURN(is_valid_constant(pCtx, psz_type, psz_constant, pflag));
}

void dvk_convert_decimal_constant_to_scaled_integer(SG_context* pCtx, const char* psz, SG_uint8 scale,
                                                    SG_int64* pv)
{
    char digits[32];
    SG_int32 exponent = scale;
    SG_uint32 n = 0;
    const char* point = NULL;
    SG_int64 v = 0;

    SG_NULLARGCHECK_RETURN(psz);
    SG_NULLARGCHECK_RETURN(pv);
    point = strchr(psz, '.');
    if (point)
    {
        SG_int32 after = (SG_int32)strlen(point + 1);
        if (strchr(point + 1, '.') || after > scale)
            SG_ERR_THROW_FMT_RETURN(SG_ERR_UNSPECIFIED, "problem with decimal string for scale=%d: %s", (int)scale,
                                    psz);
        exponent = scale - after;
    }
    for (const char* p = psz; *p; p++)
    {
        if (*p == '.')
            continue;
        if (n >= 31)
            SG_ERR_THROW_FMT_RETURN(SG_ERR_UNSPECIFIED, "problem with decimal string for scale=%d: %s", (int)scale,
                                    psz);
        digits[n++] = *p;
    }
    digits[n] = 0;
    SG_ERR_CHECK_RETURN(SG_int64__parse__strict(pCtx, &v, digits));
    // A scaled value outside the 64-bit range is refused rather than wrapped.
    for (SG_int32 i = 0; i < exponent; i++)
    {
        if (v > INT64_MAX / 10 || v < INT64_MIN / 10)
            SG_ERR_THROW_FMT_RETURN(SG_ERR_INTEGER_OVERFLOW, "problem with decimal string for scale=%d: %s",
                                    (int)scale, psz);
        v *= 10;
    }
    *pv = v;
}

void parse_mssql_defval_func_no_args(SG_context* pCtx, const char* psz, char** ppsz_name)
{
    const char* p = psz;
    const char* name = NULL;
    int32_t name_len = 0;
    int depth = 0;
    SG_NULLARGCHECK_RETURN(psz);
    SG_NULLARGCHECK_RETURN(ppsz_name);
    for (;;)
    {
        int tk = SG_TK_END;
        int32_t n = 0;
        p = next_token(p, &tk, &n);
        if (tk == SG_TK_END)
            break;
        if (tk == SG_TK_LP)
            depth++;
        else if (tk == SG_TK_RP)
        {
            if (--depth < 0)
                return;
        }
        else if (tk == SG_TK_ID && !name)
        {
            int tk2 = SG_TK_END, tk3 = SG_TK_END;
            int32_t n2 = 0, n3 = 0;
            const char* q = next_token(p + n, &tk2, &n2);
            if (tk2 != SG_TK_LP)
                return;
            const char* r = next_token(q + n2, &tk3, &n3);
            if (tk3 != SG_TK_RP)
                return;
            name = p;
            name_len = n;
            p = r + n3;
            continue;
        }
        else
            return;
        p += n;
    }
    if (depth != 0 || !name)
        return;
    SG_ERR_CHECK_RETURN(dup_range(pCtx, name, name_len, ppsz_name));
}

void dvk_fix_mssql_defval(SG_context* pCtx, const char* psz_type, SG_int32 scale, const char* psz_defval,
                          char** ppsz_result)
{
    const char* lit = NULL;
    int32_t lit_len = 0;
    char* psz_lit = NULL;
    char* psz_func = NULL;
    char* psz_result = NULL;

    SG_NULLARGCHECK(psz_type);
    SG_NULLARGCHECK(psz_defval);
    SG_NULLARGCHECK(ppsz_result);
    find_literal(psz_defval, &lit, &lit_len);
    if (lit)
        SG_ERR_CHECK(dup_range(pCtx, lit, lit_len, &psz_lit));

    if (psz_lit && SG_stricmp(psz_lit, "NULL") == 0)
    {
        psz_result = psz_lit;
        psz_lit = NULL;
    }
    else if (streq(psz_type, "money8") || streq(psz_type, "money4") || streq(psz_type, "decimal"))
    {
        if (psz_lit)
        {
            SG_int64 v = 0;
            SG_int32 s = streq(psz_type, "decimal") ? scale : 4;
            if (s < 0 || s > 255)
                SG_ERR_THROW_FMT(SG_ERR_UNSPECIFIED, "problem with decimal string for scale=%d: %s", (int)s, psz_lit);
            SG_ERR_CHECK(dvk_convert_decimal_constant_to_scaled_integer(pCtx, psz_lit, (SG_uint8)s, &v));
            SG_ERR_CHECK(SG_alloc_sprintf(pCtx, &psz_result, "%lld", (long long)v));
        }
    }
    else if (streq(psz_type, "identity"))
    {
    }
    else if (streq(psz_type, "guid"))
    {
        if (!psz_lit)
        {
            SG_ERR_CHECK(parse_mssql_defval_func_no_args(pCtx, psz_defval, &psz_func));
            if (psz_func && SG_stricmp(psz_func, "NEWID") == 0)
                SG_ERR_CHECK(SG_strdup(pCtx, "(randomblob(16))", &psz_result));
        }
    }
    else if (streq(psz_type, "date") || streq(psz_type, "datetime") || streq(psz_type, "time"))
    {
        if (psz_lit)
        {
            SG_int32 ok = 0;
            SG_ERR_CHECK(is_valid_constant(pCtx, psz_type, psz_lit, &ok));
            if (ok)
            {
                psz_result = psz_lit;
                psz_lit = NULL;
            }
        }
        else
        {
            SG_ERR_CHECK(parse_mssql_defval_func_no_args(pCtx, psz_defval, &psz_func));
            if (psz_func && (SG_stricmp(psz_func, "GETUTCDATE") == 0 || SG_stricmp(psz_func, "SYSUTCDATETIME") == 0))
                SG_ERR_CHECK(SG_strdup(pCtx,
                                       streq(psz_type, "date")       ? "(date('now'))"
                                       : streq(psz_type, "datetime") ? "(datetime('now'))"
                                                                     : "(time('now'))",
                                       &psz_result));
        }
    }
    else if (streq(psz_type, "uint1"))
    {
        if (psz_lit)
        {
            SG_int32 ok = 0;
            int_default_valid(pCtx, psz_lit, psz_type, 0, 1, &ok);
            if (SG_context__has_err(pCtx))
            {
                const char* psz_bit = NULL;
                SG_context__push_level(pCtx);
                bit_from_text(pCtx, psz_lit, &psz_bit);
                SG_context__pop_level(pCtx);
                if (!psz_bit)
                    SG_ERR_CHECK_CURRENT;
                SG_context__err_reset(pCtx);
                SG_ERR_CHECK(SG_strdup(pCtx, psz_bit, &psz_result));
            }
            else if (ok)
            {
                psz_result = psz_lit;
                psz_lit = NULL;
            }
        }
    }
    else if (streq(psz_type, "real8") || streq(psz_type, "real4") || streq(psz_type, "loose/real"))
    {
        if (psz_lit)
        {
            SG_int32 ok = 0;
            SG_ERR_CHECK(is_valid_constant(pCtx, psz_type, psz_lit, &ok));
            if (ok)
            {
                psz_result = psz_lit;
                psz_lit = NULL;
            }
        }
    }
    else if (streq(psz_type, "blob") || streq(psz_type, "loose/blob"))
    {
        if (!psz_lit)
            SG_ERR_CHECK(hex_constant(pCtx, psz_defval, &psz_result));
    }
    else
    {
        bool handled = false;
        for (const auto& r : k_int_ranges)
        {
            if (!streq(psz_type, r.psz_type))
                continue;
            handled = true;
            if (psz_lit)
            {
                SG_int32 ok = 0;
                SG_ERR_CHECK(int_default_valid(pCtx, psz_lit, psz_type, r.lo, r.hi, &ok));
                if (ok)
                {
                    psz_result = psz_lit;
                    psz_lit = NULL;
                }
            }
        }
        if (!handled && psz_lit) // text, loose/text and every other type
        {
            psz_result = psz_lit;
            psz_lit = NULL;
        }
    }
    *ppsz_result = psz_result;
    psz_result = NULL;

fail:
    SG_NULLFREE(pCtx, psz_lit);
    SG_NULLFREE(pCtx, psz_func);
    SG_NULLFREE(pCtx, psz_result);
}

void dvk_schema__fix_mssql_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                  const char* psz_defval, char** ppsz_result)
{
    SG_vhash* pvh_type = NULL;
    const char* psz_type = NULL;
    SG_int32 scale = 0;
    SG_ERR_CHECK_RETURN(_dvk_get_col_type_vhash(pCtx, psk, psz_tbl_id, psz_col_id, &pvh_type));
    SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh_type, "name", &psz_type));
    if (streq(psz_type, "money8") || streq(psz_type, "money4"))
        scale = 4;
    else if (streq(psz_type, "decimal"))
        SG_ERR_CHECK_RETURN(SG_vhash__get__int32(pCtx, pvh_type, "scale", &scale));
    SG_ERR_CHECK_RETURN(dvk_fix_mssql_defval(pCtx, psz_type, scale, psz_defval, ppsz_result));
}

SG_int32 dvk_is_defval_legit(const char* psz_defval, SG_int32 type_number, SG_int32 scale)
{
    static const struct
    {
        SG_int32 number;
        const char* psz_type;
    } k_types[] = {
        {36, "guid"},    {40, "date"},    {41, "time"},    {42, "datetime"}, {58, "datetime"}, {61, "datetime"},
        {48, "uint8"},   {52, "sint16"},  {56, "sint32"},  {59, "real4"},    {60, "money8"},   {62, "real8"},
        {104, "uint1"},  {106, "decimal"}, {108, "decimal"}, {122, "money4"}, {127, "sint64"}, {165, "blob"},
        {173, "blob"},   {240, "blob"},   {167, "text"},   {175, "text"},    {231, "text"},    {239, "text"},
    };
    const char* psz_type = NULL;
    SG_context* pCtx = NULL;
    char* psz_result = NULL;
    SG_int32 legit = 0;

    for (const auto& t : k_types)
        if (t.number == type_number)
            psz_type = t.psz_type;
    if (!psz_type || !psz_defval)
        return 0;
    if (SG_context__alloc(&pCtx) != SG_ERR_OK || !pCtx)
        return 0;
    dvk_fix_mssql_defval(pCtx, psz_type, scale, psz_defval, &psz_result);
    legit = !SG_context__has_err(pCtx) && psz_result != NULL;
    _sg_free(pCtx, psz_result);
    SG_context__free(pCtx);
    return legit;
}

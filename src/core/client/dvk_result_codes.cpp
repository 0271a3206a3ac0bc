/*
 * Turns the library error held in a context into the plain number callers get, and such a number
 * back into a name. One table serves both directions: a library code is looked up to find its
 * result, and a result is looked up to find its name. Codes written by a server are parsed
 * separately and are not checked against the table.
 */
#include "client/dvk_result_codes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_error.h"
#include "sg/sg_string.h"

namespace {

struct result_row
{
    SG_uint32 lib_code; // 0: returned directly, never mapped from a library code
    SG_int32 result;
    const char* name;
};

const result_row k_results[] = {
    {0, 200, "unknown_error"},
    {73, 456, "network_connection_failed"},
    {401, 712, "authentication_failed"},
    {403, 968, "permission_denied"},
    {400, 1224, "http_400"},
    {406, 1480, "http_406"},
    {500, 1736, "http_500"},
    {404, 1992, "http_404"},
    {502, 2248, "http_502"},
    {600, 2504, "http_error"},
    {83, 2760, "constraint_violation"},
    {80, 3016, "unique_constraint_violation"},
    {81, 3272, "check_constraint_violation"},
    {82, 3528, "foreign_key_constraint_violation"},
    {72, 3784, "package_rejected"},
    {306, 4040, "wrong_dbfile"},
    {307, 4296, "server_rollback_detected"},
    {309, 4552, "dbfile_not_found"},
    {90, 4808, "too_many_deadlocks"},
    {311, 5320, "client_corruption_detected"},
    {312, 5576, "server_misconfiguration"},
    {71, 5832, "purged_data_referenced"},
    {0, 7880, "invalid_argument"},
    {63, 13000, "invalid_dbfile_name"},
    {0, 13256, "invalid_auth_scheme_string"},
    {7, 13512, "unsupported"},
    {64, 13768, "different_credentials"},
    {251, 14024, "operation_cancelled"},
};

} // namespace

SG_int32 get_dravik_error_code_from_sg_context(SG_context* pCtx, char** ppsz_details)
{
    SG_error err = SG_ERR_OK;

    if (ppsz_details)
        *ppsz_details = NULL;
    if (!SG_context__has_err(pCtx))
        return DRAVIK_OK;

    if (ppsz_details)
    {
        // The report has to be built before the reset below, since it is made from the error the
        // context still holds.
        SG_string* pstr = NULL;
        if (SG_IS_OK(SG_context__err_to_string_v2(pCtx, dvk__describe_sqlite_functions(), SG_TRUE, &pstr)) && pstr)
        {
            // A copy the caller frees with dravik_free; no memory leaves it null.
            *ppsz_details = strdup(SG_string__sz(pstr));
        }
        SG_string__free__no_ctx(pstr);
    }

    SG_context__get_err(pCtx, &err);
    SG_context__err_reset(pCtx);

    // SQLite's codes pass through unmapped; its own out-of-memory code is 7 as well, so both kinds
    // of memory failure look the same to the caller.
    if (SG_ERR_DOMAIN(err) == SG_ERR_DOMAIN_SQLITE)
        return (SG_int32)SG_ERR_CODE(err);
    if (err == SG_ERR_MALLOCFAILED)
        return DRAVIK_OUT_OF_MEMORY;
    if (SG_ERR_DOMAIN(err) == SG_ERR_DOMAIN_SGLIB)
    {
        // SG_ERR_SGLIB(401) gives 712, for instance. A library code without a row falls out of the
        // loop and becomes 200.
        for (const result_row& row : k_results)
            if (row.lib_code != 0 && row.lib_code == SG_ERR_CODE(err))
                return row.result;
    }
    return 200;
}

SG_int32 dvk_parse_server_code(const char* psz)
{
    if (!psz)
        return 0;
    while (*psz == ' ')
        psz++;
    bool neg = *psz == '-';
    if (*psz == '+' || *psz == '-')
        psz++;
    SG_int64 v = 0;
    for (; *psz >= '0' && *psz <= '9'; psz++)
    {
        v = v * 10 + (*psz - '0');
        // One past the maximum is let through because -2147483648 needs that magnitude. Leaving at
        // once also keeps a long run of digits from overflowing the 64-bit value.
        if (v > (SG_int64)INT32_MAX + 1)
            return 0;
    }
    if (neg)
        v = -v;
    // A positive 2147483648 gets through the loop and becomes 0 here, while its negative fits and
    // is returned.
    return v > INT32_MAX ? 0 : (SG_int32)v;
}

const char* dravik_errstr(SG_int32 code)
{
    for (const result_row& row : k_results)
        if (row.result == code)
            return row.name;
    return "unknown_error";
}

void dravik_free(void* p)
{
    free(p);
}

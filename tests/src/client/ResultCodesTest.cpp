/*
 * Puts library errors into the context that SgTest provides and checks the public code, its name
 * and the detail text that come out. Conversion also clears the context, which lets one test run a
 * whole table of errors through it in turn. Detail text passes to the caller, who releases it with
 * dravik_free. The second test looks up names directly and covers conversion when there is no
 * error.
 */
#include "SgTest.h"

#include "client/dvk_result_codes.h"

#include <string>

namespace {

class ResultCodes : public SgTest {};

TEST_F(ResultCodes, LibraryCodesMapToNamedResults)
{
    // The named codes lie 256 apart with a low byte of 200: 456 is 256 + 200 and 712 is 2 * 256 +
    // 200. SQLite errors keep their own number, and unlisted library, errno and zlib errors fall
    // back to plain 200.
    struct Row {
        SG_error raised;
        SG_int32 code;
        const char* name;
    } rows[] = {
        {SG_ERR_SGLIB(73), 456, "network_connection_failed"},
        {SG_ERR_SGLIB(401), 712, "authentication_failed"},
        {SG_ERR_SGLIB(403), 968, "permission_denied"},
        {SG_ERR_SGLIB(400), 1224, "http_400"},
        {SG_ERR_SGLIB(406), 1480, "http_406"},
        {SG_ERR_SGLIB(500), 1736, "http_500"},
        {SG_ERR_SGLIB(404), 1992, "http_404"},
        {SG_ERR_SGLIB(502), 2248, "http_502"},
        {SG_ERR_SGLIB(600), 2504, "http_error"},
        {SG_ERR_SGLIB(83), 2760, "constraint_violation"},
        {SG_ERR_SGLIB(80), 3016, "unique_constraint_violation"},
        {SG_ERR_SGLIB(81), 3272, "check_constraint_violation"},
        {SG_ERR_SGLIB(82), 3528, "foreign_key_constraint_violation"},
        {SG_ERR_SGLIB(72), 3784, "package_rejected"},
        {SG_ERR_SGLIB(306), 4040, "wrong_dbfile"},
        {SG_ERR_SGLIB(307), 4296, "server_rollback_detected"},
        {SG_ERR_SGLIB(309), 4552, "dbfile_not_found"},
        {SG_ERR_SGLIB(90), 4808, "too_many_deadlocks"},
        {SG_ERR_SGLIB(311), 5320, "client_corruption_detected"},
        {SG_ERR_SGLIB(312), 5576, "server_misconfiguration"},
        {SG_ERR_SGLIB(71), 5832, "purged_data_referenced"},
        {SG_ERR_SGLIB(63), 13000, "invalid_dbfile_name"},
        {SG_ERR_SGLIB(7), 13512, "unsupported"},
        {SG_ERR_SGLIB(64), 13768, "different_credentials"},
        {SG_ERR_SGLIB(251), 14024, "operation_cancelled"},
        // no name of their own
        {SG_ERR_SGLIB(5), 7, "unknown_error"},
        {SG_ERR_SQLITE(19), 19, "unknown_error"},
        {SG_ERR_SQLITE(2067), 2067, "unknown_error"},
        {SG_ERR_SQLITE(5), 5, "unknown_error"},
        // anything else
        {SG_ERR_SGLIB(2), 200, "unknown_error"},
        {SG_ERR_SGLIB(405), 200, "unknown_error"},
        {SG_ERR_ERRNO(2), 200, "unknown_error"},
        {SG_ERR_ZLIB(-3), 200, "unknown_error"},
    };
    for (const Row& r : rows) {
        SG_context__err__generic(pCtx, r.raised, __FILE__, __LINE__);
        char* details = nullptr;
        SG_int32 code = get_dravik_error_code_from_sg_context(pCtx, &details);
        EXPECT_EQ(code, r.code) << std::hex << r.raised;
        EXPECT_STREQ(dravik_errstr(code), r.name) << code;
        // Details are handed out even for an error raised without a text of its own.
        EXPECT_NE(details, nullptr);
        EXPECT_FALSE(SG_context__has_err(pCtx)) << "the error is cleared";
        dravik_free(details);
    }
}

TEST_F(ResultCodes, DirectCodesNamesAndSuccess)
{
    EXPECT_STREQ(dravik_errstr(7880), "invalid_argument");
    EXPECT_STREQ(dravik_errstr(13256), "invalid_auth_scheme_string");
    EXPECT_STREQ(dravik_errstr(200), "unknown_error");
    // 199 and 201 are neighbours of a known code, and 5832 + 256 = 6088 fits the pattern but has
    // no name.
    for (SG_int32 other : {0, 7, 201, 199, -1, 5832 + 256})
        EXPECT_STREQ(dravik_errstr(other), "unknown_error") << other;

    // Starts non-null to show that a conversion without an error sets it to null. The literal is
    // overwritten and not freed.
    char* details = (char*)"untouched";
    EXPECT_EQ(get_dravik_error_code_from_sg_context(pCtx, &details), 0);
    EXPECT_EQ(details, nullptr);
    EXPECT_EQ(get_dravik_error_code_from_sg_context(pCtx, nullptr), 0);

    // The details carry the raised text and also a line about the native SQLite library.
    SG_context__err(pCtx, SG_ERR_SGLIB(251), __FILE__, __LINE__, "stopped by the user");
    EXPECT_EQ(get_dravik_error_code_from_sg_context(pCtx, &details), 14024);
    ASSERT_NE(details, nullptr);
    EXPECT_NE(std::string(details).find("stopped by the user"), std::string::npos);
    EXPECT_NE(std::string(details).find("Native SQLite "), std::string::npos) << details;
    dravik_free(details);
    // Null has to be accepted, since that is what details holds after a success.
    dravik_free(nullptr);
}

} // namespace

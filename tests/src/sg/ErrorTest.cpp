/*
 * Checks how error codes become text, first as a bare message and then as a full report built from
 * a context. The message tests call SG_error__get_message straight on a local buffer and need no
 * context. The report tests go through the fixture's pCtx: they put an error or description into
 * it, then read the rendered string back through one helper that also frees it. Expected texts are
 * compared whole, so a change in punctuation, version tag or line ending fails a row.
 */
#include "SgTest.h"

#include <cerrno>
#include <cstring>

namespace {

// The name becomes the suffix of the generated test's name, so it must be unique in the table and
// hold only letters and digits.
struct MessageRow {
    const char* name;
    SG_error err;
    bool detailed;
    const char* expected;
};

class ErrorMessage : public ::testing::TestWithParam<MessageRow> {};

TEST_P(ErrorMessage, Text)
{
    const MessageRow& row = GetParam();
    char buf[SG_ERROR_BUFFER_SIZE];
    // Filled with a non-zero byte so that the rows expecting "" pass only if the call itself
    // writes the terminator.
    memset(buf, 'x', sizeof(buf));
    SG_error__get_message(row.err, row.detailed, buf, sizeof(buf));
    EXPECT_STREQ(buf, row.expected);
}

// An error value carries its domain above the low 32 bits and its code below. A zero code gives
// empty text whatever the domain, as SG_ERR_MAKE(64, 0) shows. The last row sets bit 48 on sglib
// error 20 and still expects "sglib", so bits above 47 must not reach the domain.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorMessage,
    ::testing::Values(
        MessageRow{"NoErrorSglib", SG_ERR_SGLIB(0), true, ""},
        MessageRow{"NoErrorSqlite", SG_ERR_SQLITE(0), true, ""},
        MessageRow{"NoErrorHighBitsOnly", SG_ERR_MAKE(64, 0), false, ""},
        MessageRow{"CancelledDetailed", SG_ERR_CANCELLED, true, "Error 251 (sglib): The operation was cancelled"},
        MessageRow{"CancelledPlain", SG_ERR_CANCELLED, false, "Error: The operation was cancelled"},
        MessageRow{"NoTextDetailed", SG_ERR_SGLIB(7), true, "Error 7 (sglib)"},
        MessageRow{"NoTextPlain", SG_ERR_SGLIB(7), false, "Error 7 (sglib)"},
        MessageRow{"DateTwoLines", SG_ERR_DATE_PARSING_ERROR, false,
                   "Error: The date could not be parsed.  Please provide either \"YYYY-MM-DD HH:MM:SS\"\n"
                   "or \"YYYY-MM-DD\""},
        MessageRow{"SqliteExtended", SG_ERR_SQLITE(2067), true, "Error 2067 (sqlite)"},
        MessageRow{"ZlibNegative", SG_ERR_ZLIB(-3), true, "Error -3 (zlib)"},
        MessageRow{"UnknownDomainPrintsAsZlib", SG_ERR_MAKE(2, 5), false, "Error 5 (zlib)"},
        MessageRow{"DomainReadFromBits32To47", SG_ERR_SGLIB(20) | ((SG_uint64)1 << 48), true,
                   "Error 20 (sglib): Buffer too small"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorMessageSystem, SystemTextWithoutTrailingPunctuationOrNumber)
{
    char buf[SG_ERROR_BUFFER_SIZE];
    SG_error__get_message(SG_ERR_ERRNO(ENOENT), true, buf, sizeof(buf));
    // The system's wording differs between platforms, so the expectation is computed from strerror
    // and trimmed at the end.
    std::string expected = strerror(ENOENT);
    while (!expected.empty() && strchr(".\n\r ", expected.back()))
        expected.pop_back();
    EXPECT_EQ(std::string(buf), expected);
    // ENOENT is 2, so a "2" in the text would mean the number had been printed even though
    // detailed is true.
    EXPECT_EQ(std::string(buf).find("2"), std::string::npos);
}

TEST(ErrorMessageSystem, SmallBufferIsCutAndNullBufferIgnored)
{
    char buf[10];
    SG_error__get_message(SG_ERR_CANCELLED, false, buf, sizeof(buf));
    // Ten bytes hold nine characters and the terminator.
    EXPECT_STREQ(buf, "Error: Th");
    SG_error__get_message(SG_ERR_CANCELLED, false, nullptr, 10);
    SG_error__get_message(SG_ERR_CANCELLED, false, buf, 0);
    // The zero-length call must leave the earlier text in place.
    EXPECT_STREQ(buf, "Error: Th");
}

class ErrorReport : public SgTest {
protected:
    // Returns "<null>" when the call succeeds but hands back no string, which keeps that case
    // apart from an empty report. The text is copied before the SG_string is freed.
    std::string report(bool detailed, const char* detail = nullptr)
    {
        SG_string* s = nullptr;
        SG_error e = SG_context__err_to_string_v2(pCtx, detail, detailed, &s);
        EXPECT_EQ(e, SG_ERR_OK);
        if (!s)
            return "<null>";
        std::string out = SG_string__sz(s);
        SG_string__free(pCtx, s);
        return out;
    }
};

TEST_F(ErrorReport, ReportTextTable)
{
    struct Row {
        const char* name;
        SG_error err;
        const char* description;
        bool detailed;
        const char* detail;
        const char* expected;
    };
    // A description starting with a carriage return replaces the whole error line; detailed still
    // appends the stack trace.
    const Row rows[] = {
        {"fresh detailed", SG_ERR_OK, "", true, nullptr, ""},
        {"fresh plain", SG_ERR_OK, "", false, nullptr, ""},
        {"cancel detailed", SG_ERR_CANCELLED, "", true, nullptr,
         "Error 251 (sglib): The operation was cancelled[3.1.0.3780].\n\tsrc/core/x.cpp:5\n"},
        {"cancel plain", SG_ERR_CANCELLED, "", false, nullptr, "Error: The operation was cancelled[3.1.0.3780]."},
        {"with description", SG_ERR_NOT_FOUND, "table t missing", false, nullptr,
         "Error: The requested object could not be found[3.1.0.3780]: table t missing"},
        {"with detail text", SG_ERR_SQLITE(5), "busy", false, "Native SQLite 3.40.1",
         "Error 5 (sqlite)[DSS 3.1.0.3780 + Native SQLite 3.40.1]: busy"},
        {"carriage return description", SG_ERR_CANCELLED, "\rWhat the user sees", false, nullptr,
         "What the user sees"},
        {"carriage return description detailed", SG_ERR_CANCELLED, "\rWhat the user sees", true, nullptr,
         "What the user sees\n\tsrc/core/x.cpp:5\n"},
        {"description without error", SG_ERR_OK, "just a note", true, nullptr, "just a note\n"},
        {"description without error, carriage return", SG_ERR_OK, "\rnote", false, nullptr, "note"},
    };
    for (const Row& row : rows) {
        // All rows share one context, so the previous row's error and description must go first.
        SG_context__err_reset(pCtx);
        if (SG_IS_ERROR(row.err))
            SG_context__err__generic(pCtx, row.err, "/home/x/src/core/x.cpp", 5);
        SG_context__err_set_description(pCtx, "%s", row.description);
        EXPECT_EQ(report(row.detailed, row.detail), row.expected) << row.name;
    }
}

TEST_F(ErrorReport, ReportLeavesTheContextAsItWas)
{
    SG_context__err(pCtx, SG_ERR_EOF, "src/a.cpp", 3, "d");
    // Copied, so that the later comparison is with the earlier text and not with a pointer into
    // the context.
    std::string traceBefore = SG_context__get_stack_trace(pCtx);
    report(true);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_EOF));
    EXPECT_EQ(description(), "d");
    EXPECT_EQ(std::string(SG_context__get_stack_trace(pCtx)), traceBefore);
}

TEST_F(ErrorReport, NestedLevelGivesNullAndNullOutIsInvalid)
{
    // A fresh context reports "" at its outer level, so the null here comes from the pushed level
    // alone.
    SG_context__push_level(pCtx);
    EXPECT_EQ(report(true), "<null>");
    SG_context__pop_level(pCtx);
    EXPECT_EQ(SG_context__err_to_string(pCtx, true, nullptr), SG_ERR_INVALIDARG);
}

TEST_F(ErrorReport, AssertReleaseRaisesAssertWithText)
{
    SG_assert__release(pCtx, "count > 0", "src/a.cpp", 12);
    EXPECT_TRUE(SG_context__err_equals(pCtx, SG_ERR_ASSERT));
    EXPECT_EQ(report(false), "Error: Assert failed[3.1.0.3780]: count > 0");
}

} // namespace

/*
 * Checks the string helpers: bounded copying and formatting, comparison, number conversion,
 * searching, quoting, trimming and UTF-8 repair. Most of them report failure through the context
 * pCtx instead of a return value, so a test makes a call, then looks at the output and at the
 * context's error. Where err() or description() is read and more calls follow,
 * SG_context__err_reset comes in between. The integer parsers share one table, whose rows IntParse
 * sends to the parser they name.
 */
#include "SgTest.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Adds nothing to SgTest; it only gives these tests a common name along with pCtx and the error
// helpers.
class StrUtils : public SgTest {};

// A text that does not fit is cut to the buffer size less one, terminated, and still reported as
// an error: "abcde" into 4 bytes leaves "abc".
TEST_F(StrUtils, CopiesCutWithCode20AndFillTheRest)
{
    char buf[4];
    // Filling with 'x' first makes a missing terminator or an unwritten tail visible.
    memset(buf, 'x', sizeof(buf));
    SG_strcpy(pCtx, buf, sizeof(buf), "abcde");
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    EXPECT_STREQ(buf, "abc");

    char big[8];
    memset(big, 'x', sizeof(big));
    SG_strcpy(pCtx, big, sizeof(big), "ab");
    EXPECT_NO_SG_ERR();
    // Both strings are built with an explicit length of 8, because a plain C string comparison
    // would stop at the first NUL and not see the tail.
    EXPECT_EQ(std::string(big, 8), std::string("ab\0\0\0\0\0\0", 8)) << "the rest is zero-filled";

    // With length 0 not even the NUL fits, so this is a bad argument and not a cut. The two
    // messages differ only in the blanks around >=, and are compared letter for letter.
    SG_strcpy(pCtx, buf, 0, "a");
    EXPECT_EQ(err(), SG_ERR_INVALIDARG);
    EXPECT_EQ(description(), "lenDest is invalid: lenDest>=1 is false.");
    SG_context__err_reset(pCtx);
    SG_strncpy(pCtx, buf, 0, "a", 1);
    EXPECT_EQ(description(), "lenDest is invalid: lenDest >= 1 is false.");
    SG_context__err_reset(pCtx);

    // The count limits what is copied, so taking 2 of 6 characters is no error. With a count of 5
    // the result needs 6 bytes, and the 4-byte buffer cuts it.
    SG_strncpy(pCtx, buf, sizeof(buf), "abcdef", 2);
    EXPECT_NO_SG_ERR();
    EXPECT_STREQ(buf, "ab");
    SG_strncpy(pCtx, buf, sizeof(buf), "abcdef", 5);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(StrUtils, StrcatAppendsAndRefusesAnUnterminatedBuffer)
{
    char buf[8] = "ab";
    SG_strcat(pCtx, buf, sizeof(buf), "cd");
    EXPECT_NO_SG_ERR();
    EXPECT_STREQ(buf, "abcd");
    // "abcd" and "efgh" need 9 bytes with the NUL; 7 characters stay in the 8-byte buffer.
    SG_strcat(pCtx, buf, sizeof(buf), "efgh");
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    EXPECT_STREQ(buf, "abcdefg");

    // A buffer with no NUL inside its length: refused, never read beyond.
    char raw[4] = {'w', 'x', 'y', 'z'};
    SG_strcat(pCtx, raw, sizeof(raw), "q");
    EXPECT_EQ(err(), SG_ERR_INVALIDARG);
    // rfind with position 0 tests for a prefix only, so the wording after it is free to change.
    EXPECT_EQ(description().rfind("bufDest is invalid: ", 0), 0u) << description();
    EXPECT_EQ(std::string(raw, 4), "wxyz");
}

// "123" and its NUL fill the 4 bytes exactly. One digit more is an error that leaves the buffer
// empty, where SG_strcpy would keep the cut text. SG_sprintf_truncate keeps the cut text and
// reports nothing.
TEST_F(StrUtils, SprintfFitsExactlyOrFailsEmpty)
{
    char buf[4];
    SG_sprintf(pCtx, buf, sizeof(buf), "%d", 123);
    EXPECT_NO_SG_ERR();
    EXPECT_STREQ(buf, "123");
    SG_sprintf(pCtx, buf, sizeof(buf), "%d", 1234);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    EXPECT_STREQ(buf, "");
    SG_sprintf_truncate(pCtx, buf, sizeof(buf), "%d", 12345);
    EXPECT_NO_SG_ERR();
    EXPECT_STREQ(buf, "123");
    SG_sprintf(pCtx, buf, 0, "x");
    EXPECT_EQ(description(), "lenBuf is invalid: lenBuf>0 is false.");
}

// SG_mprintf takes no context and returns a block that the caller frees with _sg_free. All 202
// characters must come back.
TEST_F(StrUtils, MprintfReturnsLongTextWhole)
{
    std::string longText(200, 'q');
    char* p = SG_mprintf("<%s>", longText.c_str());
    // ASSERT, because building a std::string from null is undefined.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), "<" + longText + ">");
    _sg_free(pCtx, p);
    p = SG_mprintf("%d", 7);
    EXPECT_STREQ(p, "7");
    _sg_free(pCtx, p);
}

// Only the sign of a result is checked, never its size. In the __null variants a null string sorts
// before any other, even before "".
TEST_F(StrUtils, Comparisons)
{
    EXPECT_EQ(SG_stricmp("HeLLo", "hello"), 0);
    EXPECT_LT(SG_stricmp("abc", "ABD"), 0);
    EXPECT_GT(SG_stricmp("abcd", "ABC"), 0);
    EXPECT_EQ(SG_strnicmp("abcX", "ABCy", 3), 0);
    // The fourth bytes, x and y, differ and the length covers them, yet the result is 0. It
    // therefore cannot stand in for a byte comparison of binary data.
    EXPECT_EQ(SG_memicmp("ab\0x", "AB\0y", 4), 0) << "stops at a NUL";
    EXPECT_LT(SG_strcmp__null(nullptr, ""), 0);
    EXPECT_EQ(SG_strcmp__null(nullptr, nullptr), 0);
    EXPECT_GT(SG_stricmp__null("a", nullptr), 0);
    EXPECT_TRUE(SG_sz__starts_with("prefix-rest", "prefix"));
    EXPECT_TRUE(SG_sz__starts_with("x", ""));
    EXPECT_FALSE(SG_sz__starts_with(nullptr, "x"));
    EXPECT_FALSE(SG_sz__starts_with("pre", "prefix"));
}

TEST_F(StrUtils, AsciiScansAndSubstrings)
{
    SG_int32 idx = 0;
    EXPECT_TRUE(SG_ascii__is_valid(""));
    EXPECT_FALSE(SG_ascii__is_valid("caf\xc3\xa9"));
    EXPECT_FALSE(SG_ascii__is_valid(nullptr));

    SG_ascii__find__char(pCtx, "a=b", '=', &idx);
    EXPECT_EQ(idx, 1);
    // Searching for NUL gives -1, not the position of the terminator.
    SG_ascii__find__char(pCtx, "abc", 0, &idx);
    EXPECT_EQ(idx, -1);
    SG_ascii__find__char(pCtx, "a=\xc3\xa9", '=', &idx);
    EXPECT_NO_SG_ERR() << "bytes after the match are not examined";
    // The check for ASCII goes along with the search, so a foreign byte before the match is an
    // error, while one after it goes unnoticed.
    SG_ascii__find__char(pCtx, "\xc3\xa9=", '=', &idx);
    EXPECT_EQ(description(), "sz is invalid: it contains non-ASCII characters.");
    SG_context__err_reset(pCtx);
    // This byte is negative only where plain char is signed, as on x86; the expected message
    // depends on that.
    SG_ascii__find__char(pCtx, "abc", (char)0x80, &idx);
    EXPECT_EQ(description(), "c is invalid: c>=0 is false.");
    SG_context__err_reset(pCtx);

    char* p = nullptr;
    SG_ascii__substring(pCtx, "hello world", 6, 3, &p);
    EXPECT_STREQ(p, "wor");
    _sg_free(pCtx, p);
    SG_ascii__substring__to_end(pCtx, "hello", 2, &p);
    EXPECT_STREQ(p, "llo");
    _sg_free(pCtx, p);
    // A start past the end gives an allocated empty string, not null, so it has to be freed like
    // the others.
    SG_ascii__substring__to_end(pCtx, "hello", 9, &p);
    EXPECT_STREQ(p, "");
    _sg_free(pCtx, p);
    EXPECT_NO_SG_ERR();
}

// No context is needed, so this is a plain TEST. The longest decimal results have 20 characters,
// so SG_INT64_SZ_BUFLEN must be at least 21. The hex form pads to 16 lower-case digits.
TEST(StrUtilsIntToText, Forms)
{
    char buf[SG_INT64_SZ_BUFLEN];
    EXPECT_STREQ(SG_int64_to_sz(INT64_MIN, buf), "-9223372036854775808");
    EXPECT_STREQ(SG_int64_to_sz(0, buf), "0");
    EXPECT_STREQ(SG_int64_to_sz(-42, buf), "-42");
    EXPECT_STREQ(SG_uint64_to_sz(UINT64_MAX, buf), "18446744073709551615");
    EXPECT_EQ(SG_int64_to_sz(1, nullptr), nullptr);
    SG_uint64_to_sz__hex(255, buf);
    EXPECT_STREQ(buf, "00000000000000ff");
    SG_uint64_to_sz__hex(0xDEADBEEF01234567ull, buf);
    EXPECT_STREQ(buf, "deadbeef01234567");
}

// One row: which parser, the input, and either the value or the error with its description.
struct ParseRow {
    // Selects the branch in the Row test; a name without a branch there fails the row.
    const char* parser;
    // May be null, except for "i32buf", whose branch calls strlen on it.
    const char* input;
    SG_error err;
    // Held as a signed number, so a "u64" row above INT64_MAX is written as its wrapped value:
    // 18446744073709551615 appears as -1.
    long long value;          // when err is OK
    const char* description;  // when err is not OK; nullptr = don't care
};

// Names a row by its parser and input, so a failing row reads as such in test listings.
void PrintTo(const ParseRow& row, std::ostream* os)
{
    *os << row.parser << " \"" << (row.input ? row.input : "(null)") << "\"";
}

class IntParse : public SgTest, public ::testing::WithParamInterface<ParseRow> {};

// Runs one row: the chosen parser writes to a zeroed variable of its own type, which is then
// widened to long long so that all rows share one comparison.
TEST_P(IntParse, Row)
{
    const ParseRow& row = GetParam();
    std::string parser = row.parser;
    long long got = 0;
    if (parser == "u64") {
        SG_uint64 v = 0;
        SG_uint64__parse__strict(pCtx, &v, row.input);
        got = (long long)v;
    } else if (parser == "i64") {
        SG_int64 v = 0;
        SG_int64__parse__strict(pCtx, &v, row.input);
        got = v;
    } else if (parser == "i32") {
        SG_int32 v = 0;
        SG_int32__parse__strict(pCtx, &v, row.input);
        got = v;
    } else if (parser == "i32buf") {
        SG_int32 v = 0;
        // The length excludes the NUL, so the parser is told about the digits and nothing more.
        SG_int32__parse__strict__buf_len(pCtx, &v, row.input, (SG_uint32)strlen(row.input));
        got = v;
    } else if (parser == "u32") {
        SG_uint32 v = 0;
        SG_uint32__parse__strict(pCtx, &v, row.input);
        got = v;
    } else if (parser == "lenient64") {
        SG_int64 v = 0;
        SG_int64__parse(pCtx, &v, row.input);
        got = v;
    } else if (parser == "lenientU32") {
        SG_uint32 v = 0;
        SG_uint32__parse(pCtx, &v, row.input);
        got = v;
    } else {
        FAIL() << "unknown parser " << parser;
    }
    EXPECT_EQ(err(), row.err) << row.parser << " \"" << (row.input ? row.input : "(null)") << "\"";
    // The value counts only on success. After a failure the description is compared instead: null
    // in the row skips that, but "" demands an empty description.
    if (row.err == SG_ERR_OK) {
        EXPECT_EQ(got, row.value);
    } else if (row.description) {
        EXPECT_EQ(description(), row.description);
    }
}

// Bad syntax wins over overflow: "99999999999x" is a parse error for "i32". The "u32" parser
// reports a number that is too large as a parse error, not as an overflow. "lenient64" skips
// leading spaces but not a tab, stops at the first foreign character, and wraps:
// 18446744073709551617 is 2^64 + 1 and gives 1. "lenientU32" allows spaces on both sides and "-0",
// but refuses values out of range.
INSTANTIATE_TEST_SUITE_P(
    Table, IntParse,
    ::testing::Values(
        ParseRow{"u64", "0", SG_ERR_OK, 0, nullptr},
        ParseRow{"u64", "18446744073709551615", SG_ERR_OK, -1, nullptr},
        ParseRow{"u64", "", SG_ERR_INT_PARSE, 0, ""},
        ParseRow{"u64", nullptr, SG_ERR_INT_PARSE, 0, ""},
        ParseRow{"u64", "-1", SG_ERR_INT_PARSE, 0, ""},
        ParseRow{"u64", "12 ", SG_ERR_INT_PARSE, 0, ""},
        ParseRow{"i64", "-9223372036854775808", SG_ERR_OK, INT64_MIN, nullptr},
        ParseRow{"i64", "9223372036854775807", SG_ERR_OK, INT64_MAX, nullptr},
        ParseRow{"i64", "-", SG_ERR_INT_PARSE, 0, ""},
        ParseRow{"i64", "+5", SG_ERR_INT_PARSE, 0, "+5"},
        ParseRow{"i64", "12a", SG_ERR_INT_PARSE, 0, "12a"},
        // Past the 64-bit range the value is refused, not wrapped round to another one.
        ParseRow{"i64", "9223372036854775808", SG_ERR_INTEGER_OVERFLOW, 0, "9223372036854775808"},
        ParseRow{"i64", "-9223372036854775809", SG_ERR_INTEGER_OVERFLOW, 0, "-9223372036854775809"},
        ParseRow{"i64", "18446744073709551617", SG_ERR_INTEGER_OVERFLOW, 0, "18446744073709551617"},
        ParseRow{"u64", "18446744073709551616", SG_ERR_INTEGER_OVERFLOW, 0, "18446744073709551616"},
        ParseRow{"i32", "2147483647", SG_ERR_OK, INT32_MAX, nullptr},
        ParseRow{"i32", "-2147483648", SG_ERR_OK, INT32_MIN, nullptr},
        ParseRow{"i32", "-0", SG_ERR_OK, 0, nullptr},
        ParseRow{"i32", "2147483648", SG_ERR_INTEGER_OVERFLOW, 0, "2147483648"},
        ParseRow{"i32", "-2147483649", SG_ERR_INTEGER_OVERFLOW, 0, nullptr},
        ParseRow{"i32", "4294967296", SG_ERR_INTEGER_OVERFLOW, 0, nullptr},
        ParseRow{"i32", "99999999999999999999999", SG_ERR_INTEGER_OVERFLOW, 0, nullptr},
        ParseRow{"i32", "-", SG_ERR_INT_PARSE, 0, ""},
        ParseRow{"i32", "1x", SG_ERR_INT_PARSE, 0, "1x"},
        ParseRow{"i32", "99999999999x", SG_ERR_INT_PARSE, 0, "99999999999x"},
        ParseRow{"i32buf", "-17", SG_ERR_OK, -17, nullptr},
        ParseRow{"i32buf", "-2147483648", SG_ERR_OK, INT32_MIN, nullptr},
        ParseRow{"i32buf", "4294967296", SG_ERR_INTEGER_OVERFLOW, 0, nullptr},
        ParseRow{"i32buf", "2147483648", SG_ERR_INTEGER_OVERFLOW, 0, nullptr},
        ParseRow{"i32buf", "", SG_ERR_INT_PARSE, 0, nullptr},
        ParseRow{"i32buf", "-", SG_ERR_INT_PARSE, 0, nullptr},
        ParseRow{"i32buf", "1.5", SG_ERR_INT_PARSE, 0, nullptr},
        ParseRow{"u32", "4294967295", SG_ERR_OK, 4294967295LL, nullptr},
        ParseRow{"u32", "4294967296", SG_ERR_INT_PARSE, 0, nullptr},
        ParseRow{"u32", "18446744073709551616", SG_ERR_INT_PARSE, 0, nullptr},
        ParseRow{"u32", "-1", SG_ERR_INT_PARSE, 0, nullptr},
        ParseRow{"lenient64", "  -12x", SG_ERR_OK, -12, nullptr},
        ParseRow{"lenient64", "+7", SG_ERR_OK, 7, nullptr},
        ParseRow{"lenient64", "abc", SG_ERR_OK, 0, nullptr},
        ParseRow{"lenient64", "\t5", SG_ERR_OK, 0, nullptr},
        ParseRow{"lenient64", "18446744073709551617", SG_ERR_OK, 1, nullptr},
        ParseRow{"lenientU32", "-1", SG_ERR_INT_PARSE, 0, nullptr},
        ParseRow{"lenientU32", "-0", SG_ERR_OK, 0, nullptr},
        ParseRow{"lenientU32", " 4294967295 ", SG_ERR_OK, 4294967295LL, nullptr},
        ParseRow{"lenientU32", "4294967296", SG_ERR_INT_PARSE, 0, nullptr},
        // 2^64 + 5: a value past the 64-bit range must not wrap round to 5.
        ParseRow{"lenientU32", "18446744073709551621", SG_ERR_INT_PARSE, 0, nullptr},
        ParseRow{"lenientU32", "-18446744073709551616", SG_ERR_INT_PARSE, 0, nullptr}));

TEST_F(StrUtils, Int32BufLenReadsOnlyItsLength)
{
    const char text[] = {'1', '2', '3', '4'};  // no terminator at all
    SG_int32 v = 0;
    // Two of the four digits give 12; reading one more would give 123.
    SG_int32__parse__strict__buf_len(pCtx, &v, text, 2);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(v, 12);
    // No digit follows the sign, and the '1' behind the NUL must not be picked up even though the
    // length covers it.
    const char withNul[] = {'-', '\0', '1'};
    SG_int32__parse__strict__buf_len(pCtx, &v, withNul, 3);
    EXPECT_EQ(takeErr(), SG_ERR_INT_PARSE);
    const char* end = nullptr;
    SG_int64 w = 0;
    // Leading blanks are skipped, and end points at the first character not used, from where a
    // caller can go on parsing.
    SG_int64__parse__stop_on_nondigit(pCtx, "  42;rest", &w, &end);
    EXPECT_EQ(w, 42);
    EXPECT_STREQ(end, ";rest");
}

// Both lengths are passed explicitly. "abcabcabd" has two partial matches, at 0 and 3, before the
// real one at 6, so a failed match must not skip too far.
TEST_F(StrUtils, FindInBuf)
{
    struct Row {
        const char* hay;
        const char* needle;
        long at;  // -1: not found
    } rows[] = {
        {"hello world", "world", 6},  // ends exactly at the end
        {"hello world", "hello", 0},
        {"abcabcabd", "abd", 6},
        {"abc", "abcd", -1},          // needle longer than haystack
        {"aaaa", "", -1},             // empty needle finds nothing
        {"xyz", "q", -1},
    };
    for (const Row& r : rows) {
        // A non-null start value proves that "not found" is written as null and not merely left
        // alone.
        const SG_byte* found = (const SG_byte*)"sentinel";
        SG_findInBuf(pCtx, (const SG_byte*)r.hay, (SG_uint32)strlen(r.hay), (const SG_byte*)r.needle,
                     (SG_uint32)strlen(r.needle), &found);
        EXPECT_NO_SG_ERR();
        // A hit is a pointer into the haystack itself, not into a copy, so it is compared by
        // address.
        if (r.at < 0)
            EXPECT_EQ(found, nullptr) << r.hay << " / " << r.needle;
        else
            EXPECT_EQ(found, (const SG_byte*)r.hay + r.at) << r.hay << " / " << r.needle;
    }
}

// Only the doubling is done; no surrounding quotes are added. The result is a new block for the
// caller to free.
TEST_F(StrUtils, SqlQuotingDoublesQuotesOrReturnsNull)
{
    char* p = (char*)"untouched";
    SG_sz__escape_sql_string(pCtx, "it's", &p);
    EXPECT_STREQ(p, "it''s");
    _sg_free(pCtx, p);
    // Null without an error means that nothing needed doubling, so a caller has to go on with its
    // own input.
    SG_sz__escape_sql_string(pCtx, "plain", &p);
    EXPECT_EQ(p, nullptr);
    SG_sz__escape_sql_identifier(pCtx, "a\"b\"", &p);
    EXPECT_STREQ(p, "a\"\"b\"\"");
    _sg_free(pCtx, p);
    SG_sz__escape_sql_identifier(pCtx, "", &p);
    EXPECT_EQ(p, nullptr);
    EXPECT_NO_SG_ERR();
}

TEST_F(StrUtils, WhitespaceAndTrim)
{
    SG_bool all = SG_FALSE;
    SG_sz__is_all_whitespace(pCtx, " \t\r\n", &all);
    EXPECT_TRUE(all);
    // A vertical tab does not count as whitespace here, although the C function isspace accepts
    // it.
    SG_sz__is_all_whitespace(pCtx, " \v", &all);
    EXPECT_FALSE(all);
    // The empty text has no character that could fail the check, so the answer is true.
    SG_sz__is_all_whitespace(pCtx, "", &all);
    EXPECT_TRUE(all);

    SG_uint32 len = 99;
    char* p = (char*)"untouched";
    // When nothing is left the result is null with length 0, not an empty string. The start values
    // show that both outputs are written.
    SG_sz__trim(pCtx, " \t ", &len, &p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(len, 0u);
    // Blanks inside the text stay, so the length is 3.
    SG_sz__trim(pCtx, "\n a b \r", &len, &p);
    EXPECT_STREQ(p, "a b");
    EXPECT_EQ(len, 3u);
    _sg_free(pCtx, p);
    EXPECT_NO_SG_ERR();
}

// The path is kept from its "src" directory on, with either kind of separator. In the rows without
// one, a leading "../" is dropped and a bare name stays as it is. The results are not freed.
TEST(StrUtilsPath, TrimFrontOfSourceFilePath)
{
    EXPECT_STREQ(SG_sz__trim_front_of_source_file_path("/home/me/proj/src/core/sg/x.cpp"), "src/core/sg/x.cpp");
    EXPECT_STREQ(SG_sz__trim_front_of_source_file_path("C:\\p\\src\\x.c"), "src\\x.c");
    EXPECT_STREQ(SG_sz__trim_front_of_source_file_path("../lib/x.cpp"), "lib/x.cpp");
    EXPECT_STREQ(SG_sz__trim_front_of_source_file_path("x.cpp"), "x.cpp");
}

// Each bad byte becomes one '?', so the length never changes and the repair can be done in place.
// The last two rows are a lead byte beyond the Unicode range and an overlong form.
TEST_F(StrUtils, Utf8ValidateAndFix)
{
    struct Row {
        const char* in;
        bool valid;
        const char* fixed;
    } rows[] = {
        {"", true, ""},
        {"plain", true, "plain"},
        {"caf\xc3\xa9", true, "caf\xc3\xa9"},
        {"\xed\xa0\x80", true, "\xed\xa0\x80"},  // encoded surrogate passes
        {"\xc3x", false, "?x"},                   // lead byte then ASCII: only the lead changes
        {"a\x80z", false, "a?z"},                 // stray continuation byte
        {"\xe2\x82", false, "??"},                // cut short by the end
        {"\xf5\x80\x80\x80", false, "????"},
        {"\xc1\xbf", false, "??"},
    };
    for (const Row& r : rows) {
        SG_utf8__validate__sz(pCtx, r.in);
        EXPECT_EQ(takeErr(), r.valid ? SG_ERR_OK : SG_ERR_UTF8INVALID) << r.in;
        // The repair writes into its argument, and r.in is a string literal, so it works on a
        // copy.
        std::string copy = r.in;
        SG_utf8__fix__sz(pCtx, copy.data());
        EXPECT_EQ(copy, r.fixed);
    }
}

// The list owns its array and each string in it, so SG_stringlist__free needs the count to release
// both.
TEST_F(StrUtils, StringListFreeAndStrdup)
{
    char** list = nullptr;
    SG_allocN(pCtx, 3, list);
    for (int i = 0; i < 3; i++)
        SG_strdup(pCtx, "piece", &list[i]);
    EXPECT_NO_SG_ERR();
    SG_stringlist__free(pCtx, list, 3);  // the leak checker verifies it freed everything
    // With a null list the count of 5 must not be used to reach for elements.
    SG_stringlist__free(pCtx, nullptr, 5);
    char* p = nullptr;
    // The two variants treat null differently: this one reports an error, while SG_strdup_no_ctx
    // just returns null.
    SG_strdup(pCtx, nullptr, &p);
    EXPECT_EQ(description(), "szSrc is null");
    EXPECT_EQ(SG_strdup_no_ctx(nullptr), nullptr);
}

} // namespace

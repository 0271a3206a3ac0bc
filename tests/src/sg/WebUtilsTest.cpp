// HTML escaping, query strings, and the ODBC database attribute.
#include "SgTest.h"

#include "sg/sg_vhash.h"
#include "sg/sg_web_utils.h"

#include <string>

namespace {

// Each test gets its own output string in s. The base set-up runs first because the allocation
// already passes pCtx, and TearDown goes the other way round: s is freed while pCtx can still be
// used.
class WebUtils : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        SG_string__alloc(pCtx, &s);
    }
    void TearDown() override
    {
        SG_string__free(pCtx, s);
        SgTest::TearDown();
    }
    SG_string* s = nullptr;
};

TEST_F(WebUtils, HtmlEncodeEscapesFourCharacters)
{
    SG_string* raw = nullptr;
    SG_string__alloc__sz(pCtx, &raw, "a<b & \"c\" it's>");
    SG_htmlencode(pCtx, raw, s);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(SG_string__sz(s), "a&lt;b &amp; &quot;c&quot; it's&gt;");
    SG_string__free(pCtx, raw);
}

TEST_F(WebUtils, DecodeStopsAtABrokenEscape)
{
    struct Row {
        const char* in;
        const char* out;
    };
    // Decoding ends at the first % without two hex digits after it and keeps what came before, so
    // "50%2" gives "50". A plus sign becomes a space, and hex digits count in either case: %4a is
    // J. In the last row the bytes after the % are above 0x7F.
    const Row rows[] = {
        {"50%25", "50%"}, {"50%2", "50"}, {"50%zz", "50"}, {"a+b%41%4a", "a bAJ"}, {"x%\xc3\xa9", "x"},
    };
    for (const Row& r : rows) {
        _decodeString(pCtx, r.in, s);
        EXPECT_STREQ(SG_string__sz(s), r.out) << r.in;
    }
    ASSERT_NO_SG_ERR();
}

TEST_F(WebUtils, QueryStringBecomesPairsInOrder)
{
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc(pCtx, &pvh);
    // The gap between the two ampersands adds no pair, and a name without = gets an empty value.
    SG_querystring_to_vhash(pCtx, "a=1&b=x+y&c=%41%42&&d", pvh);
    ASSERT_NO_SG_ERR();
    SG_vhash__to_json(pCtx, pvh, s);
    EXPECT_STREQ(SG_string__sz(s), "{\"a\":\"1\",\"b\":\"x y\",\"c\":\"AB\",\"d\":\"\"}");
    SG_vhash__clear(pCtx, pvh);
    // The second a fails the call and is named in the description, while the first pair stays in
    // the hash.
    SG_querystring_to_vhash(pCtx, "a=1&a=2", pvh);
    EXPECT_EQ(err(), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(description(), "a");
    SG_context__err_reset(pCtx);
    EXPECT_EQ(pvh->count, 1u) << "pairs before the failure stay";

    std::string many;
    // 300 pairs go in, but the hash takes 256 of them and the call still reports no error.
    for (int i = 0; i < 300; i++)
        many += "p" + std::to_string(i) + "=" + std::to_string(i) + "&";
    SG_vhash__clear(pCtx, pvh);
    SG_querystring_to_vhash(pCtx, many.c_str(), pvh);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(pvh->count, 256u);
    SG_vhash__free(pCtx, pvh);
}

TEST_F(WebUtils, StrictIntegerQuotesTheInputEscaped)
{
    SG_int32 v = 0;
    SG_int32__parse__strict__htmlesacpe(pCtx, &v, "-42");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(v, -42);
    SG_int32__parse__strict__htmlesacpe(pCtx, &v, "1<script>");
    EXPECT_EQ(err(), SG_ERR_INT_PARSE);
    EXPECT_EQ(description(), "1&lt;script&gt;");
}

TEST_F(WebUtils, OdbcDatabaseAttribute)
{
    struct Row {
        const char* before;
        const char* name;
        const char* after;
    };
    // An existing attribute is found in any letter case and replaced where it stands. Its value
    // may be braced, so the semicolon in {o;ld} does not end it. Without one, the attribute is
    // appended behind a semicolon, even if the string already ends in one. A closing brace in the
    // name is doubled: we}ird becomes {we}}ird}.
    const Row rows[] = {
        {"Driver=X;DATABASE=old;Uid=u", "sales", "Driver=X;Database={sales};Uid=u"},
        {"Driver=X;Database={o;ld};Uid=u", "sales", "Driver=X;Database={sales};Uid=u"},
        {"Driver=X", "sales", "Driver=X;Database={sales};"},
        {"Driver=X;", "sales", "Driver=X;;Database={sales};"},
        {"", "sales", ";Database={sales};"},
        {"database=a", "b", "Database={b};"},
        {"Driver=X;Database=old", "", "Driver=X;Database=old"},
        {"Driver=X", "we}ird", "Driver=X;Database={we}}ird};"},
    };
    for (const Row& r : rows) {
        SG_string__set__sz(pCtx, s, r.before);
        sg_set_odbc_database(pCtx, r.name, s);
        EXPECT_STREQ(SG_string__sz(s), r.after) << r.before << " / " << r.name;
    }
    ASSERT_NO_SG_ERR();
}

} // namespace

// What the helper writes as JSON and reads back (its stored state, the
// server's schema and replies) keeps every text and number as it was, and a
// document it cannot read whole is refused whole.
#include "SgTest.h"

#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <string>

namespace {

class JsonTexts : public SgTest {
protected:
    void TearDown() override
    {
        SG_vhash__free(pCtx, pvh);
        SG_varray__free(pCtx, pva);
        SgTest::TearDown();
    }
    // The map {"t": text} written compact and read again; the text read back.
    std::string roundTrip(const std::string& text)
    {
        SG_vhash* src = nullptr;
        SG_string* json = nullptr;
        SG_vhash__alloc(pCtx, &src);
        SG_vhash__add__string__sz(pCtx, src, "t", text.c_str());
        SG_string__alloc(pCtx, &json);
        SG_vhash__to_json(pCtx, src, json);
        SG_vhash__free(pCtx, pvh);
        pvh = nullptr;
        SG_vhash__alloc__from_json__sz(pCtx, &pvh, SG_string__sz(json));
        const char* back = nullptr;
        SG_vhash__get__sz(pCtx, pvh, "t", &back);
        SG_string__free(pCtx, json);
        SG_vhash__free(pCtx, src);
        return back ? back : "<none>";
    }
    SG_error parseMap(const std::string& doc)
    {
        SG_vhash__free(pCtx, pvh);
        pvh = nullptr;
        SG_vhash__alloc__from_json__sz(pCtx, &pvh, doc.c_str());
        return takeErr();
    }
    SG_error parseArray(const std::string& doc)
    {
        SG_varray__free(pCtx, pva);
        pva = nullptr;
        SG_varray__alloc__from_json__sz(pCtx, &pva, doc.c_str());
        return takeErr();
    }

    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
};

std::string allControlBytes()
{
    std::string s;
    for (char c = 1; c < 32; c++)
        s += c;
    return s;
}

TEST_F(JsonTexts, EveryTextComesBackByteForByte)
{
    const std::string smiley = "\xf0\x9f\x98\x80";
    // A four-byte character over the end of the parser's first buffer.
    const std::string across = std::string(3497, 'a') + smiley + std::string(100, 'b');
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"J1 CR LF and a lone CR", "one\r\ntwo\rthree"},
        {"J1 every control byte", allControlBytes()},
        {"J1 quote, backslash, slash", "say \"hi\" \\ or / not"},
        {"J1 markup and leading marks", "&<b>=+-@"},
        {"J1 U+2028, no-break space, DEL", "a\xe2\x80\xa8" "b\xc2\xa0" "c\x7f"},
        {"J1 non-BMP and right-to-left", smiley + "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
        {"J2 3,499 bytes", std::string(3499, 'x')},
        {"J2 3,500 bytes", std::string(3500, 'x')},
        {"J2 3,501 bytes", std::string(3501, 'x')},
        {"J2 non-BMP across the first buffer", across},
        {"J2 20,000 bytes", std::string(20000, 'z')},
        {"J2 10,000 line feeds", std::string(10000, '\n')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(roundTrip(row.text), row.text);
        EXPECT_NO_SG_ERR();
        SG_context__err_reset(pCtx);
    }
}

// J3: escapes written by another program become the characters they name.
TEST_F(JsonTexts, UnicodeEscapesBecomeTheirCharacters)
{
    ASSERT_EQ(parseMap(R"({"a":"x\u00e9y","b":"\ud83d\ude00","c":"\u2028","\u00e9":1})"), SG_ERR_OK);
    const char* v = nullptr;
    SG_vhash__get__sz(pCtx, pvh, "a", &v);
    EXPECT_STREQ(v, "x\xc3\xa9y");
    SG_vhash__get__sz(pCtx, pvh, "b", &v);
    EXPECT_STREQ(v, "\xf0\x9f\x98\x80");
    SG_vhash__get__sz(pCtx, pvh, "c", &v);
    EXPECT_STREQ(v, "\xe2\x80\xa8");
    SG_bool has = 0;
    SG_vhash__has(pCtx, pvh, "\xc3\xa9", &has);
    EXPECT_TRUE(has);
    EXPECT_NO_SG_ERR();
}

// J4: a key of 256 bytes ending in a four-byte character is kept whole; one
// byte more is refused rather than cut inside that character.
TEST_F(JsonTexts, KeysUpToTheLimitAreKeptWhole)
{
    const std::string smiley = "\xf0\x9f\x98\x80";
    const std::string longest = std::string(252, 'a') + smiley;
    ASSERT_EQ(parseMap("{\"" + longest + "\":1}"), SG_ERR_OK);
    const char* key = nullptr;
    const SG_variant* value = nullptr;
    SG_vhash__get_nth_pair(pCtx, pvh, 0, &key, &value);
    EXPECT_EQ(std::string(key ? key : ""), longest);

    EXPECT_EQ(parseMap("{\"" + std::string(253, 'a') + smiley + "\":1}"), SG_ERR_SGLIB(20));
    EXPECT_EQ(pvh, nullptr);
}

// J6: a number that does not fit 64 bits is not read as another number.
TEST_F(JsonTexts, IntegersPast64BitsAreRefused)
{
    const char* const docs[] = {
        "[18446744073709551617]",  // 2^64 + 1, would wrap to 1
        "[9223372036854775808]",   // 2^63, would wrap to the most negative
        "[-9223372036854775809]",  // would wrap to the most positive
        "{\"gen\":99999999999999999999}",
    };
    for (const char* doc : docs) {
        SCOPED_TRACE(doc);
        const SG_error e = doc[0] == '[' ? parseArray(doc) : parseMap(doc);
        EXPECT_EQ(e, SG_ERR_SGLIB(45));
        EXPECT_EQ(pva, nullptr);
        EXPECT_EQ(pvh, nullptr);
    }
    // Integers past 32 bits travel as quoted text; one past 64 bits is no number.
    ASSERT_EQ(parseMap(R"({"n":"18446744073709551617","m":"-9223372036854775809"})"), SG_ERR_OK);
    for (const char* key : {"n", "m"}) {
        SG_int64 v = 7;
        SG_vhash__get__int64(pCtx, pvh, key, &v);
        EXPECT_EQ(takeErr(), SG_ERR_SGLIB(48)) << key;
        EXPECT_EQ(v, 7) << key;
    }
    // The limits themselves still read exactly.
    ASSERT_EQ(parseArray("[9223372036854775807,-9223372036854775808]"), SG_ERR_OK);
    SG_int64 hi = 0, lo = 0;
    SG_varray__get__int64(pCtx, pva, 0, &hi);
    SG_varray__get__int64(pCtx, pva, 1, &lo);
    EXPECT_EQ(hi, INT64_MAX);
    EXPECT_EQ(lo, INT64_MIN);
}

// J7: a document that is cut, doubled or followed by more is refused whole.
TEST_F(JsonTexts, DocumentsNotWholeAreRefusedWhole)
{
    const struct {
        const char* doc;
        SG_error expected;
    } rows[] = {
        {R"({"a":"x)", SG_ERR_SGLIB(1)},
        {R"({"a":1)", SG_ERR_SGLIB(1)},
        {R"({"a":1}})", SG_ERR_SGLIB(45)},
        {R"({"a":1} {"b":2})", SG_ERR_SGLIB(45)},
        {R"({"a":1} x)", SG_ERR_SGLIB(45)},
        {"{\"a\":\"x\ty\"}", SG_ERR_SGLIB(45)},
        {R"({"a":1,"a":2})", SG_ERR_SGLIB(46)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.doc);
        EXPECT_EQ(parseMap(row.doc), row.expected);
        EXPECT_EQ(pvh, nullptr);
    }
}

} // namespace

// JSON as a server, a peer or a damaged file can hand it to the helper:
// every escape, surrogates alone and in pairs, deep nesting, odd and huge
// numbers, repeated keys, bytes after the value, text cut at every point,
// bytes that are not UTF-8; and what the writer writes reading back as the
// same values. Every expected value is written out by hand.
#include "SgTest.h"

#include "sg/sg_jsonparser.h"
#include "sg/sg_jsonwriter.h"
#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class JsonFromOutside : public SgTest {
protected:
    // Parses the bytes (length given, so NUL and high bytes go in as they are);
    // the error is taken and the context left clean.
    SG_error parse(const std::string& text, SG_vhash** ppvh, SG_varray** ppva, bool fix = false)
    {
        *ppvh = nullptr;
        *ppva = nullptr;
        if (fix)
            SG_veither__parse_json__buflen__utf8_fix(pCtx, text.data(), (SG_uint32)text.size(), ppvh, ppva);
        else
            SG_veither__parse_json__buflen(pCtx, text.data(), (SG_uint32)text.size(), ppvh, ppva);
        return takeErr();
    }
    SG_error parseOnly(const std::string& text)
    {
        SG_vhash* pvh = nullptr;
        SG_varray* pva = nullptr;
        SG_error e = parse(text, &pvh, &pva);
        if (e == SG_ERR_OK)
            EXPECT_TRUE(pvh || pva) << "success without a value for " << text;
        SG_VHASH_NULLFREE(pCtx, pvh);
        SG_VARRAY_NULLFREE(pCtx, pva);
        return e;
    }
    // The one string element of a one-element array.
    std::string onlyString(const std::string& text, bool fix = false)
    {
        SG_vhash* pvh = nullptr;
        SG_varray* pva = nullptr;
        SG_error e = parse(text, &pvh, &pva, fix);
        EXPECT_EQ(e, SG_ERR_OK) << text;
        std::string out = "<none>";
        if (pva) {
            const char* psz = nullptr;
            SG_varray__get__sz(pCtx, pva, 0, &psz);
            EXPECT_NO_SG_ERR();
            if (psz)
                out = psz;
        }
        SG_VHASH_NULLFREE(pCtx, pvh);
        SG_VARRAY_NULLFREE(pCtx, pva);
        return out;
    }
    std::string toJson(const SG_vhash* pvh)
    {
        SG_string* s = nullptr;
        SG_string__alloc(pCtx, &s);
        SG_vhash__to_json(pCtx, pvh, s);
        EXPECT_NO_SG_ERR();
        std::string out = SG_string__sz(s);
        SG_STRING_NULLFREE(pCtx, s);
        return out;
    }
};

// J1, J2: escapes, surrogate pairs and surrogates on their own.
TEST_F(JsonFromOutside, EscapesDecodeToTheirBytesAndLoneSurrogatesAreRefused)
{
    struct Good {
        const char* json;
        std::string bytes;
    } good[] = {
        {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},
        {R"(["\uD83D\uDE00"])", "\xF0\x9F\x98\x80"},
        {R"(["a\u00e9b"])", "a\xC3\xA9" "b"},
        {R"(["\u00E9"])", "\xC3\xA9"},
        {R"(["\u20ac"])", "\xE2\x82\xAC"},
        {R"(["\udbff\udfff"])", "\xF4\x8F\xBF\xBF"},
        {R"(["\"\\\/\b\f\n\r\t"])", "\"\\/\x08\x0C\x0A\x0D\x09"},
        {R"(["\u0041\ud83d\ude00\u0042"])", "A\xF0\x9F\x98\x80" "B"},
    };
    for (const auto& g : good)
        EXPECT_EQ(onlyString(g.json), g.bytes) << g.json;

    const char* bad[] = {
        R"(["\ud83d"])",        // high surrogate then the closing quote
        R"(["\ude00"])",        // low surrogate alone
        R"(["\ud83d\u0041"])",  // high surrogate then an ordinary unit
        R"(["\ud83dx"])",       // high surrogate then a plain letter
        R"(["\ud83d\ud83d"])",  // two high surrogates
        R"(["\x"])", R"(["\u12"])", R"(["\u12g4"])", R"(["\U00e9"])",
    };
    for (const char* b : bad)
        EXPECT_EQ(parseOnly(b), SG_ERR_JSONPARSER_SYNTAX) << b;
}

// J3: nesting at the limit, past it and far past it.
TEST_F(JsonFromOutside, NestingStopsAt127OpenContainersWithoutCrashing)
{
    EXPECT_EQ(parseOnly(std::string(127, '[') + std::string(127, ']')), SG_ERR_OK);
    EXPECT_EQ(parseOnly(std::string(128, '[') + std::string(128, ']')), SG_ERR_JSONPARSER_SYNTAX);
    EXPECT_EQ(parseOnly(std::string(100000, '[')), SG_ERR_JSONPARSER_SYNTAX);

    std::string objects;
    for (int i = 0; i < 127; ++i)
        objects += i == 126 ? "{" : "{\"a\":";
    objects += std::string(127, '}');
    EXPECT_EQ(parseOnly(objects), SG_ERR_OK);
}

// J4: numbers at the 64-bit edges and forms the grammar refuses.
TEST_F(JsonFromOutside, NumbersAtTheEdgesReadExactlyAndMalformedOnesAreRefused)
{
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse("[-0, 9223372036854775807, -9223372036854775808, 1.5e3, 1E+2, 25e-1, -0.5]", &pvh, &pva),
              SG_ERR_OK);
    ASSERT_NE(pva, nullptr);
    SG_int64 i = 1;
    SG_varray__get__int64(pCtx, pva, 0, &i);
    EXPECT_EQ(i, 0);
    SG_varray__get__int64(pCtx, pva, 1, &i);
    EXPECT_EQ(i, INT64_MAX);
    SG_varray__get__int64(pCtx, pva, 2, &i);
    EXPECT_EQ(i, INT64_MIN);
    EXPECT_NO_SG_ERR();
    const double doubles[] = {1500.0, 100.0, 2.5, -0.5};
    for (int k = 0; k < 4; ++k) {
        double d = 0;
        SG_varray__get__double(pCtx, pva, 3 + k, &d);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(d, doubles[k]) << k;
    }
    SG_VARRAY_NULLFREE(pCtx, pva);

    const char* bad[] = {"[01]", "[-01]", "[0e5]", "[-]", "[1e]", "[1e+]", "[.5]", "[+1]", "[--1]", "[1.5.2]",
                         "[0x10]", "[NaN]", "[Infinity]", "[-Infinity]", "[1 2]"};
    for (const char* b : bad)
        EXPECT_EQ(parseOnly(b), SG_ERR_JSONPARSER_SYNTAX) << b;
}

// J5: a number past the range of a double reads as infinity (the nearest
// double); writing it back is refused, so no text "inf" ever goes out.
TEST_F(JsonFromOutside, NumbersPastTheRangeOfADoubleNeverGoOutAsInvalidJson)
{
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(R"({"rate":1e400,"low":-1.5e309})", &pvh, &pva), SG_ERR_OK);
    SG_string* s = nullptr;
    SG_string__alloc(pCtx, &s);
    SG_vhash__to_json(pCtx, pvh, s);
    EXPECT_EQ(takeErr(), SG_ERR_JSON_WRONG_TYPE_FOR_SERIALIZE);
    EXPECT_EQ(std::string(SG_string__sz(s)).find("inf"), std::string::npos) << SG_string__sz(s);
    SG_string__free(pCtx, s);
    SG_VHASH_NULLFREE(pCtx, pvh);

    // The largest double and a tiny one read as themselves.
    ASSERT_EQ(parse("[1.7976931348623157e308, 1e-300]", &pvh, &pva), SG_ERR_OK);
    double d = 0;
    SG_varray__get__double(pCtx, pva, 0, &d);
    EXPECT_EQ(d, 1.7976931348623157e308);
    SG_varray__get__double(pCtx, pva, 1, &d);
    EXPECT_DOUBLE_EQ(d, 1e-300);
    EXPECT_NO_SG_ERR();
    SG_VARRAY_NULLFREE(pCtx, pva);
}

// J7: repeated keys and the key length limit.
TEST_F(JsonFromOutside, RepeatedKeysAndOverlongKeysAreRefused)
{
    EXPECT_EQ(parseOnly(R"({"a":1,"a":2})"), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(parseOnly(R"({"a":{"b":1,"b":1}})"), SG_ERR_VHASH_DUPLICATEKEY);
    // Keys differing in case are two keys.
    EXPECT_EQ(parseOnly(R"({"a":1,"A":2})"), SG_ERR_OK);
    EXPECT_EQ(parseOnly("{\"" + std::string(256, 'k') + "\":1}"), SG_ERR_OK);
    EXPECT_EQ(parseOnly("{\"" + std::string(257, 'k') + "\":1}"), SG_ERR_BUFFERTOOSMALL);
    // 254 letters and a two-byte escape make 256 bytes; one letter more, 257.
    EXPECT_EQ(parseOnly("{\"" + std::string(254, 'k') + "\\u00e9\":1}"), SG_ERR_OK);
    EXPECT_EQ(parseOnly("{\"" + std::string(255, 'k') + "\\u00e9\":1}"), SG_ERR_BUFFERTOOSMALL);
    // A character beyond the BMP at the cut: 252 + 4 bytes fit, 253 + 4 do not.
    EXPECT_EQ(parseOnly("{\"" + std::string(252, 'k') + "\xF0\x9F\x98\x80\":1}"), SG_ERR_OK);
    EXPECT_EQ(parseOnly("{\"" + std::string(253, 'k') + "\\ud83d\\ude00\":1}"), SG_ERR_BUFFERTOOSMALL);
}

// J8, J11: bytes after the value, leniencies and the refusals beside them.
TEST_F(JsonFromOutside, TrailingBytesAndStrayPunctuation)
{
    struct Row {
        std::string json;
        SG_error expected;
    } rows[] = {
        {"{} x", SG_ERR_JSONPARSER_SYNTAX},
        {"{}{}", SG_ERR_JSONPARSER_SYNTAX},
        {"[1]]", SG_ERR_JSONPARSER_SYNTAX},
        {R"({"a":1}})", SG_ERR_JSONPARSER_SYNTAX},
        {"[1],", SG_ERR_JSONPARSER_SYNTAX},
        {"[1]  \r\n\t", SG_ERR_OK},
        {std::string("[1]\0garbage", 11), SG_ERR_OK},
        {"[,]", SG_ERR_JSONPARSER_SYNTAX},
        {"[1,,2]", SG_ERR_JSONPARSER_SYNTAX},
        {R"({"a" 1})", SG_ERR_JSONPARSER_SYNTAX},
        {R"({"a":1])", SG_ERR_JSONPARSER_SYNTAX},
        {"[1}", SG_ERR_JSONPARSER_SYNTAX},
        {R"({1:2})", SG_ERR_JSONPARSER_SYNTAX},
        {"['a']", SG_ERR_JSONPARSER_SYNTAX},
        {"[tru]", SG_ERR_JSONPARSER_SYNTAX},
        {"[nulll]", SG_ERR_JSONPARSER_SYNTAX},
        {"\"top\"", SG_ERR_JSONPARSER_SYNTAX},
        {"5", SG_ERR_JSONPARSER_SYNTAX},
        {"   ", SG_ERR_UNSPECIFIED},
    };
    for (const auto& r : rows)
        EXPECT_EQ(parseOnly(r.json), r.expected) << r.json;

    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse("[1/*x*/,2,]", &pvh, &pva), SG_ERR_OK);
    EXPECT_EQ(SG_varray__count__no_pCtx(pva), 2u);
    SG_VARRAY_NULLFREE(pCtx, pva);
    ASSERT_EQ(parse(R"({"a":1,})", &pvh, &pva), SG_ERR_OK);
    EXPECT_EQ(toJson(pvh), R"({"a":1})");
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// J9: a document cut at every byte is never taken for a whole one.
TEST_F(JsonFromOutside, DocumentCutAtEveryPointIsRefused)
{
    const std::string doc = R"({"k":[1,-2.5e1,"\u00e9\ud83d\ude00",true,null,{}],"z":false})";
    for (size_t cut = 1; cut < doc.size(); ++cut) {
        SG_error e = parseOnly(doc.substr(0, cut));
        EXPECT_TRUE(e == SG_ERR_UNSPECIFIED || e == SG_ERR_JSONPARSER_SYNTAX)
            << "cut at " << cut << ": " << doc.substr(0, cut) << " gave " << SG_ERR_CODE(e);
    }
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(doc, &pvh, &pva), SG_ERR_OK);
    ASSERT_NE(pvh, nullptr);
    // Read back through the compact writer: the same values, in order.
    EXPECT_EQ(toJson(pvh), "{\"k\":[1,-25.000000,\"\xC3\xA9\xF0\x9F\x98\x80\",true,null,{}],\"z\":false}");
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// J10: bytes that are not UTF-8 and raw control bytes.
TEST_F(JsonFromOutside, ForeignBytesAndRawControlBytes)
{
    EXPECT_EQ(onlyString("[\"a\xE9" "b\"]"), "a\xE9" "b");
    EXPECT_EQ(onlyString("[\"a\xE9" "b\"]", true), "a?b");
    EXPECT_EQ(onlyString("[\"\xF0\x9F\x98\x80\"]", true), "\xF0\x9F\x98\x80");
    for (const char* b : {"[\"a\x01\"]", "[\"a\tb\"]", "[\"a\nb\"]", "[\"a\rb\"]", "[1,\x01 2]", "[1/*\x02*/]"})
        EXPECT_EQ(parseOnly(b), SG_ERR_JSONPARSER_SYNTAX) << (int)b[3];
}

// W1: every byte a text can hold goes out escaped and comes back the same.
TEST_F(JsonFromOutside, WrittenTextsReadBackAsTheSameBytes)
{
    const std::string text = "\x01\x08\x0c\t\n\r\"\\/\xC3\xA9\xF0\x9F\x98\x80\x1f" "end";
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc(pCtx, &pvh);
    SG_vhash__add__string__sz(pCtx, pvh, "t", text.c_str());
    std::string json = toJson(pvh);
    EXPECT_EQ(json, "{\"t\":\"\\u0001\\u0008\\u000c\\t\\n\\r\\\"\\\\/\xC3\xA9\xF0\x9F\x98\x80\\u001fend\"}");
    SG_VHASH_NULLFREE(pCtx, pvh);

    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(json, &pvh, &pva), SG_ERR_OK);
    const char* back = nullptr;
    SG_vhash__get__sz(pCtx, pvh, "t", &back);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string(back ? back : ""), text);
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// W2, W3: integers past 32 bits go out quoted and read back as numbers;
// doubles in six decimals; the buffer limits of the double forms.
TEST_F(JsonFromOutside, WrittenNumbersReadBackAsTheSameValues)
{
    const struct {
        const char* key;
        SG_int64 value;
    } ints[] = {{"a", 2147483647}, {"b", 2147483648LL}, {"c", -2147483647 - 1}, {"d", -2147483649LL},
                {"e", INT64_MIN},  {"f", INT64_MAX}};
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc(pCtx, &pvh);
    for (const auto& r : ints)
        SG_vhash__add__int64(pCtx, pvh, r.key, r.value);
    SG_vhash__add__double(pCtx, pvh, "x", 1.5);
    SG_vhash__add__double(pCtx, pvh, "y", -0.0);
    std::string json = toJson(pvh);
    EXPECT_EQ(json, R"({"a":2147483647,"b":"2147483648","c":-2147483648,"d":"-2147483649",)"
                    R"("e":"-9223372036854775808","f":"9223372036854775807","x":1.500000,"y":-0.000000})");
    SG_VHASH_NULLFREE(pCtx, pvh);

    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(json, &pvh, &pva), SG_ERR_OK);
    for (const auto& r : ints) {
        SG_int64 v = 0;
        SG_vhash__get__int64(pCtx, pvh, r.key, &v);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(v, r.value) << r.key;
    }
    double x = 0;
    SG_vhash__get__double(pCtx, pvh, "x", &x);
    EXPECT_EQ(x, 1.5);
    SG_VHASH_NULLFREE(pCtx, pvh);

    // 1e60 needs 67 characters: too many for the pair form, not for the element form.
    SG_string* s = nullptr;
    SG_string__alloc(pCtx, &s);
    SG_jsonwriter* w = nullptr;
    SG_jsonwriter__alloc(pCtx, &w, s);
    SG_jsonwriter__write_start_object(pCtx, w);
    SG_jsonwriter__write_pair__double(pCtx, w, "big", 1e60);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    SG_jsonwriter__free(pCtx, w);
    SG_string__free(pCtx, s);
    SG_string__alloc(pCtx, &s);
    SG_jsonwriter__alloc(pCtx, &w, s);
    SG_jsonwriter__write_start_array(pCtx, w);
    SG_jsonwriter__write_element__double(pCtx, w, 1e60);
    SG_jsonwriter__write_end_array(pCtx, w);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string(SG_string__sz(s)), "[999999999999999949387135297074018866963645011013410073083904.000000]");
    SG_jsonwriter__free(pCtx, w);
    SG_string__free(pCtx, s);
}

// W4: the pretty form of the Part's own example, to the byte.
TEST_F(JsonFromOutside, PrettyFormOfAnObjectWithAnArray)
{
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(R"({"a":1,"b":[1,2]})", &pvh, &pva), SG_ERR_OK);
    SG_string* s = nullptr;
    SG_string__alloc(pCtx, &s);
    SG_vhash__to_json__pretty_print_NOT_for_storage(pCtx, pvh, s);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(std::string(SG_string__sz(s)), "{\n\t\"a\" : 1,\n\t\"b\" : \n\t[\n\t\t1,\n\t\t2\n\t]\n}\n");
    SG_string__free(pCtx, s);
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// Added after reading: texts whose escapes fall on the edge of the parser's
// 3,500-byte inline buffer, where it moves to the heap, decode whole.
TEST_F(JsonFromOutside, EscapesAtTheEdgeOfTheParseBufferDecodeWhole)
{
    const struct {
        const char* escape;
        std::string bytes;
    } escapes[] = {{"\\u00e9", "\xC3\xA9"}, {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"}, {"\\n", "\n"}, {"\\\\", "\\"}};
    for (const auto& e : escapes) {
        for (size_t lead = 3488; lead <= 3504; ++lead) {
            std::string json = "[\"" + std::string(lead, 'x') + e.escape + "yz\"]";
            EXPECT_EQ(onlyString(json), std::string(lead, 'x') + e.bytes + "yz") << e.escape << " after " << lead;
        }
        for (size_t lead = 7000; lead <= 7004; ++lead) {
            std::string json = "[\"" + std::string(lead, 'x') + e.escape + "\"]";
            EXPECT_EQ(onlyString(json), std::string(lead, 'x') + e.bytes) << e.escape << " after " << lead;
        }
    }
    // A number's digits across the same edge are refused or read, never cut.
    std::string digits = "[" + std::string(3600, '1') + "]";
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    EXPECT_EQ(parse(digits, &pvh, &pva), SG_ERR_JSONPARSER_SYNTAX);
    std::string fraction = "[1." + std::string(3600, '0') + "5]";
    ASSERT_EQ(parse(fraction, &pvh, &pva), SG_ERR_OK);
    double d = 0;
    SG_varray__get__double(pCtx, pva, 0, &d);
    EXPECT_EQ(d, 1.0);
    SG_VARRAY_NULLFREE(pCtx, pva);
}

// Added after reading: integers that travel as quoted text (beyond 32 bits)
// read back only when the whole text is the number.
TEST_F(JsonFromOutside, QuotedIntegersReadBackOnlyWhenWhole)
{
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(R"({"min":"-9223372036854775808","max":"9223372036854775807","umax":"18446744073709551615",)"
                    R"("over":"9223372036854775808","uover":"18446744073709551616","neg":"-1","sp":" 42",)"
                    R"("tail":"42 ","hex":"0x10","plus":"+5","empty":"","frac":"4.0"})",
                    &pvh, &pva),
              SG_ERR_OK);
    SG_int64 i = 0;
    SG_vhash__get__int64(pCtx, pvh, "min", &i);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(i, INT64_MIN);
    SG_vhash__get__int64(pCtx, pvh, "max", &i);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(i, INT64_MAX);
    SG_uint64 u = 0;
    SG_vhash__get__uint64(pCtx, pvh, "umax", &u);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(u, UINT64_MAX);
    for (const char* k : {"over", "uover", "sp", "tail", "hex", "empty", "frac"}) {
        i = 7;
        SG_vhash__get__int64(pCtx, pvh, k, &i);
        EXPECT_NE(takeErr(), SG_ERR_OK) << k << " read as " << i;
    }
    for (const char* k : {"uover", "neg", "sp", "hex", "empty"}) {
        u = 7;
        SG_vhash__get__uint64(pCtx, pvh, k, &u);
        EXPECT_NE(takeErr(), SG_ERR_OK) << k << " read as " << u;
    }
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// Added after reading: keys holding quotes, backslashes, control bytes and
// characters beyond the BMP are written escaped and read back as the same keys.
TEST_F(JsonFromOutside, KeysNeedingEscapesReadBackAsTheSameKeys)
{
    const char* keys[] = {"a\"b", "c\\d", "tab\there", "line\nend", "\x01", "/", "\xF0\x9F\x98\x80", ""};
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc(pCtx, &pvh);
    int i = 0;
    for (const char* k : keys)
        SG_vhash__add__int64(pCtx, pvh, k, i++);
    ASSERT_NO_SG_ERR();
    std::string json = toJson(pvh);
    EXPECT_EQ(json, "{\"a\\\"b\":0,\"c\\\\d\":1,\"tab\\there\":2,\"line\\nend\":3,\"\\u0001\":4,\"/\":5,"
                    "\"\xF0\x9F\x98\x80\":6,\"\":7}");
    SG_VHASH_NULLFREE(pCtx, pvh);
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(json, &pvh, &pva), SG_ERR_OK);
    for (SG_uint32 n = 0; n < 8; ++n) {
        const char* k = nullptr;
        const SG_variant* v = nullptr;
        SG_vhash__get_nth_pair(pCtx, pvh, n, &k, &v);
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(std::string(k), keys[n]) << n;
        SG_int64 x = -1;
        SG_vhash__get__int64(pCtx, pvh, keys[n], &x);
        EXPECT_EQ(x, (SG_int64)n);
    }
    EXPECT_NO_SG_ERR();
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// Added after reading: the event parser fed one byte at a time, as a stream
// hands it, reports what it reports for the whole text.
struct Events {
    std::vector<std::string> seen;
};
void recordEvent(SG_context*, void* pUser, int type, const SG_jsonparser_value* v)
{
    std::string e = std::to_string(type);
    if (v && (type == SG_JSONPARSER_TYPE_STRING || type == SG_JSONPARSER_TYPE_KEY))
        e += ":" + std::string(v->psz, v->len);
    else if (v && type == SG_JSONPARSER_TYPE_INTEGER)
        e += ":" + std::to_string(v->val_int64);
    else if (v && type == SG_JSONPARSER_TYPE_FLOAT)
        e += ":" + std::to_string(v->val_double);
    static_cast<Events*>(pUser)->seen.push_back(e);
}

TEST_F(JsonFromOutside, ByteAtATimeGivesTheSameEventsAsTheWholeText)
{
    const std::string doc = R"({"k\u00e9y":[1,-2.5e1,"\ud83d\ude00\n",true,null,{}] /* c */,"z":false})";
    auto run = [&](size_t step) {
        Events ev;
        SG_jsonparser* jp = nullptr;
        SG_jsonparser__alloc(pCtx, &jp, recordEvent, &ev);
        for (size_t i = 0; i < doc.size(); i += step)
            SG_jsonparser__chars(pCtx, jp, doc.data() + i, (SG_uint32)std::min(step, doc.size() - i));
        SG_jsonparser__done(pCtx, jp);
        EXPECT_NO_SG_ERR() << "step " << step;
        SG_jsonparser__free(pCtx, jp);
        return ev.seen;
    };
    const std::vector<std::string> whole = run(doc.size());
    const std::vector<std::string> expected = {
        "3", "11:k\xC3\xA9y", "1", "5:1", "6:-25.000000", "10:\xF0\x9F\x98\x80\n", "8", "7", "3", "4", "2",
        "11:z", "9", "4"};
    EXPECT_EQ(whole, expected);
    for (size_t step : {1u, 2u, 3u, 5u, 7u})
        EXPECT_EQ(run(step), expected) << "step " << step;
}

} // namespace

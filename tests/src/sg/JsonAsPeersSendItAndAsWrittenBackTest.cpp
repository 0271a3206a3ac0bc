// JSON as a sync server, a peer or a damaged stored text hands it to the
// helper (escapes, surrogates, raw bytes, numbers at and past their limits,
// depth, repeated and long keys, bytes after the value, text cut anywhere),
// and JSON as the helper writes it back out, which must read back as the
// same values. Expected values are written out by hand.
#include "SgTest.h"

#include "sg/sg_jsonparser.h"
#include "sg/sg_jsonwriter.h"
#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <rapidcheck/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Wraps the parser and the writer so that a test states just a text and its expected outcome.
// parse, toJson and written take the error out of pCtx, so an expected refusal does not disturb
// the next call.
class JsonAtItsEdges : public SgTest {
protected:
    // Parses exactly the bytes given; the error is taken, the context left clean.
    SG_error parse(const std::string& text, SG_vhash** ppvh, SG_varray** ppva, bool fix = false)
    {
        *ppvh = nullptr;
        *ppva = nullptr;
        // Both entry points take the same arguments. The repairing one replaces bytes that are not
        // valid UTF-8 in values, so \xE9 between two letters reads as '?'.
        if (fix)
            SG_veither__parse_json__buflen__utf8_fix(pCtx, text.data(), (SG_uint32)text.size(), ppvh, ppva);
        else
            SG_veither__parse_json__buflen(pCtx, text.data(), (SG_uint32)text.size(), ppvh, ppva);
        SG_error e = takeErr();
        // A parser that fails halfway has to free what it built and leave both outputs null, as
        // the callers here have nothing to free after a refusal.
        if (e != SG_ERR_OK) {
            EXPECT_EQ(*ppvh, nullptr) << "a refused text still handed out a map";
            EXPECT_EQ(*ppva, nullptr) << "a refused text still handed out an array";
        } else {
            // Comparing the two null tests with != is an exclusive or: a top object gives a map, a
            // top array gives an array, and neither both nor none is accepted.
            EXPECT_TRUE((*ppvh == nullptr) != (*ppva == nullptr)) << "exactly one of map and array";
        }
        return e;
    }
    // For texts where only the verdict matters. Whatever was built is released here; at least one
    // of the two pointers is null on each call.
    SG_error parseOnly(const std::string& text)
    {
        SG_vhash* pvh = nullptr;
        SG_varray* pva = nullptr;
        SG_error e = parse(text, &pvh, &pva);
        SG_VHASH_NULLFREE(pCtx, pvh);
        SG_VARRAY_NULLFREE(pCtx, pva);
        return e;
    }
    // The first element of the top array, as its variant's type and value.
    struct First {
        // Starts out empty. If the text is refused, or its top value is an object, type stays 0
        // and only e tells what happened.
        SG_error e = SG_ERR_OK;
        SG_uint16 type = 0;
        std::string text;
        SG_int64 i = 0;
        double d = 0;
    };
    // Copies the first element out before the containers are freed, because the text inside the
    // variant belongs to the array.
    First first(const std::string& text, bool fix = false)
    {
        First f;
        SG_vhash* pvh = nullptr;
        SG_varray* pva = nullptr;
        f.e = parse(text, &pvh, &pva, fix);
        if (pva) {
            const SG_variant* pv = nullptr;
            SG_varray__get__variant(pCtx, pva, 0, &pv);
            EXPECT_NO_SG_ERR();
            if (pv) {
                // The type says which member of value is filled, so just the matching one is read.
                f.type = pv->type;
                if (pv->type == SG_VARTYPE_SZ)
                    f.text = pv->value.psz;
                if (pv->type == SG_VARTYPE_INT64)
                    f.i = pv->value.val_int64;
                if (pv->type == SG_VARTYPE_DOUBLE)
                    f.d = pv->value.val_double;
            }
        }
        SG_VHASH_NULLFREE(pCtx, pvh);
        SG_VARRAY_NULLFREE(pCtx, pva);
        return f;
    }
    // With pe the caller judges the error; without it, an error fails the test. Text written
    // before a failure is still returned, which lets a test look for fragments of a refused value.
    std::string toJson(const SG_vhash* pvh, SG_error* pe = nullptr)
    {
        SG_string* s = nullptr;
        SG_string__alloc(pCtx, &s);
        SG_vhash__to_json(pCtx, pvh, s);
        SG_error e = takeErr();
        if (pe)
            *pe = e;
        else
            EXPECT_EQ(e, SG_ERR_OK);
        // Copied before the string that owns these bytes is freed.
        std::string out = SG_string__sz(s);
        SG_STRING_NULLFREE(pCtx, s);
        return out;
    }
    // Runs one writer call on a fresh compact writer and gives the text.
    template <class F>
    std::string written(F&& f, SG_error* pe)
    {
        // The string is created first because the writer is made on top of it, and it is freed
        // last for the same reason.
        SG_string* s = nullptr;
        SG_string__alloc(pCtx, &s);
        SG_jsonwriter* w = nullptr;
        SG_jsonwriter__alloc(pCtx, &w, s);
        EXPECT_NO_SG_ERR();
        // The callable may stop in the middle of an object or array when a refusal is expected;
        // the error it leaves in pCtx is picked up by the next statement.
        f(w);
        *pe = takeErr();
        std::string out = SG_string__sz(s);
        SG_JSONWRITER_NULLFREE(pCtx, w);
        SG_STRING_NULLFREE(pCtx, s);
        return out;
    }
};

// J01: every escape decodes to its byte; \u escapes at each UTF-8 length
// boundary. \u0000 is refused: the NUL would cut the text short for every
// later use, and the header of the parser documents the refusal.
TEST_F(JsonAtItsEdges, J01_EveryEscapeDecodesToItsBytes)
{
    // The raw literals keep the backslashes, so the parser sees the escapes themselves and not the
    // characters they name.
    struct Row {
        const char* json;
        std::string bytes;
    } rows[] = {
        {R"(["\"\\\/\b\f\n\r\t"])", "\x22\x5C\x2F\x08\x0C\x0A\x0D\x09"},
        {R"(["\u007f\u0080\u07FF\u0800\uffff"])", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {R"(["a\u0041b"])", "aAb"},
        {R"(["\u0001\u001F"])", "\x01\x1F"},
    };
    for (const auto& r : rows) {
        First f = first(r.json);
        EXPECT_EQ(f.e, SG_ERR_OK) << r.json;
        EXPECT_EQ(f.text, r.bytes) << r.json;
    }
    // The escape is refused, not a NUL byte in the input: the raw literal holds six ordinary
    // characters here.
    EXPECT_EQ(parseOnly(R"({"a":"x\u0000y"})"), SG_ERR_JSONPARSER_SYNTAX);
    // An unknown letter, too few hex digits, a digit that is not hex, a capital U, and the escaped
    // apostrophe that C has but JSON lacks.
    for (const char* bad : {R"(["\x"])", R"(["\u12"])", R"(["\u12G4"])", R"(["\U0041"])", R"(["\'"])"})
        EXPECT_EQ(parseOnly(bad), SG_ERR_JSONPARSER_SYNTAX) << bad;
}

// J02, J03: surrogate pairs make one four-byte sequence; anything else
// around a surrogate is refused.
TEST_F(JsonAtItsEdges, J02_J03_SurrogatesOnlyInWholePairs)
{
    // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = U+1F600, in UTF-8 F0 9F 98 80. D800 with
    // DC00 and DBFF with DFFF are the lowest and highest pairs, U+10000 and U+10FFFF.
    struct Row {
        const char* json;
        std::string bytes;
    } pairs[] = {
        {R"(["\uD83D\uDE00"])", "\xF0\x9F\x98\x80"},
        {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},
        {R"(["\uDBFF\uDFFF"])", "\xF4\x8F\xBF\xBF"},
        {R"(["\uD800\uDC00"])", "\xF0\x90\x80\x80"},
        {R"(["x\uD83D\uDE00\uD83D\uDE00y"])", "x\xF0\x9F\x98\x80\xF0\x9F\x98\x80y"},
    };
    for (const auto& r : pairs) {
        First f = first(r.json);
        EXPECT_EQ(f.e, SG_ERR_OK) << r.json;
        EXPECT_EQ(f.text, r.bytes) << r.json;
    }
    // Covers a low half alone, a high half followed by the closing quote, a plain letter, another
    // escape or a second high half, the halves in the wrong order, and a broken pair in a key.
    for (const char* bad : {R"(["\uDE00"])", R"(["\uD83D"])", R"(["\uD83Dx"])", R"(["\uD83D\u0041"])",
                            R"(["\uD83D\uD83D"])", R"(["\uD83D\n"])", R"(["a\uD83D"])", R"(["\uDE00\uD83D"])",
                            R"({"\uD83D":1})"})
        EXPECT_EQ(parseOnly(bad), SG_ERR_JSONPARSER_SYNTAX) << bad;
}

// J05: raw control bytes are refused wherever they stand; bytes of 128 and
// more go into strings unchanged (the repairing form marks them in values,
// not in keys); such a byte after the top value is refused.
TEST_F(JsonAtItsEdges, J05_RawBytesInAndAfterStrings)
{
    // Tab, line feed and carriage return are allowed between tokens but not raw inside a string.
    // The byte is printed as a number because the character itself would not show.
    for (std::string ctl : {"\x01", "\x1F", "\x09", "\x0A", "\x0D"})
        EXPECT_EQ(parseOnly("[\"a" + ctl + "b\"]"), SG_ERR_JSONPARSER_SYNTAX) << (int)ctl[0];
    // Among these are C0 80, an overlong form, and ED A0 80, an encoded surrogate. Neither is
    // valid UTF-8, yet the plain parser passes both on as they are.
    for (std::string keep : {"\x7F", "\xE9", "\xFF", "\xC0\x80", "\xED\xA0\x80"}) {
        First f = first("[\"a" + keep + "b\"]");
        EXPECT_EQ(f.e, SG_ERR_OK);
        EXPECT_EQ(f.text, "a" + keep + "b");
    }
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse("{\"k\xE9\":\"v\xE9w\"}", &pvh, &pva, true), SG_ERR_OK);
    const char* key = nullptr;
    const char* val = nullptr;
    // Fetches key and value of the same pair, so one document shows the difference: the byte E9
    // stays in the key and becomes '?' in the value.
    SG_vhash__get_nth_pair__sz(pCtx, pvh, 0, &key, &val);
    EXPECT_NO_SG_ERR();
    EXPECT_STREQ(key, "k\xE9");
    EXPECT_STREQ(val, "v?w");
    SG_VHASH_NULLFREE(pCtx, pvh);
    // EF BB BF, the UTF-8 byte order mark, gets no special treatment after the value.
    for (std::string tail : {"\x80", "\xFF", "\xEF\xBB\xBF"})
        EXPECT_EQ(parseOnly("{\"a\":1}" + tail), SG_ERR_JSONPARSER_SYNTAX);
}

// J06: integers are read exactly, to both ends of 64 bits, and not through a
// double; fractions and exponents give doubles, -0.0 keeping its sign.
TEST_F(JsonAtItsEdges, J06_NumbersReadAsWritten)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; it would come back as
    // 9007199254740992. Getting it exactly shows that integers do not pass through a double. "-0"
    // without a fraction is the integer 0.
    struct Int {
        const char* json;
        SG_int64 v;
    } ints[] = {
        {"[9223372036854775807]", INT64_MAX},
        {"[-9223372036854775808]", INT64_MIN},
        {"[9007199254740993]", 9007199254740993LL},
        {"[-9007199254740993]", -9007199254740993LL},
        {"[-0]", 0},
        {"[0]", 0},
        {"[4294967296]", 4294967296LL},
    };
    for (const auto& r : ints) {
        First f = first(r.json);
        EXPECT_EQ(f.e, SG_ERR_OK) << r.json;
        EXPECT_EQ(f.type, SG_VARTYPE_INT64) << r.json;
        EXPECT_EQ(f.i, r.v) << r.json;
    }
    // A point or an exponent alone is enough to make a double, even for whole numbers such as 1E2.
    // This parser also accepts a point without digits after it, as in "1." and "1.e5".
    struct Dbl {
        const char* json;
        double v;
    } dbls[] = {
        {"[1E2]", 100.0}, {"[1.]", 1.0}, {"[1.e5]", 100000.0}, {"[2.5e-1]", 0.25},
        {"[0.5E+1]", 5.0}, {"[-2.5e1]", -25.0}, {"[1e308]", 1e308},
    };
    for (const auto& r : dbls) {
        First f = first(r.json);
        EXPECT_EQ(f.e, SG_ERR_OK) << r.json;
        EXPECT_EQ(f.type, SG_VARTYPE_DOUBLE) << r.json;
        EXPECT_EQ(f.d, r.v) << r.json;
    }
    // -0.0 compares equal to 0.0, so only signbit can show that the sign was kept.
    First z = first("[-0.0]");
    EXPECT_EQ(z.type, SG_VARTYPE_DOUBLE);
    EXPECT_EQ(z.d, 0.0);
    EXPECT_TRUE(std::signbit(z.d));
}

// J08: malformed numbers.
TEST_F(JsonAtItsEdges, J08_MalformedNumbersAreRefused)
{
    // Leading zeros, missing digits, a second sign, point or exponent, and notations JSON lacks. A
    // digit is needed before the point, so ".5" is refused although "1." is read. An exponent
    // straight after a lone zero, "0e5", is refused as well.
    for (const char* bad : {"[01]", "[00]", "[-01]", "[0e5]", "[-]", "[+1]", "[.5]", "[1.5e]", "[1e+]", "[1.2.3]",
                            "[1e5.0]", "[--1]", "[1e5e5]", "[1-2]", "[0x10]", "[Infinity]", "[NaN]", "[-e1]"})
        EXPECT_EQ(parseOnly(bad), SG_ERR_JSONPARSER_SYNTAX) << bad;
}

// J09: a number past the range of a double is refused, or else taken as a
// value that the writer puts back out as JSON this parser reads again.
TEST_F(JsonAtItsEdges, J09_NumbersPastADoubleNeverComeBackAsBrokenText)
{
    // These exceed the largest double, about 1.8e308, in either direction. Both outcomes pass, a
    // refusal or a value that can be written again, but a text with a bare "inf" in it does not.
    for (const char* big : {R"({"a":1e400})", R"({"a":-1e400})", R"({"a":1e99999})"}) {
        SG_vhash* pvh = nullptr;
        SG_varray* pva = nullptr;
        // After a refusal both outputs are null, so there is nothing to free before going on.
        if (parse(big, &pvh, &pva) != SG_ERR_OK)
            continue;
        SG_error e = SG_ERR_OK;
        std::string out = toJson(pvh, &e);
        if (e == SG_ERR_OK) {
            EXPECT_EQ(out.find("inf"), std::string::npos) << big << " came back as " << out;
            EXPECT_EQ(parseOnly(out), SG_ERR_OK) << big << " came back as " << out;
        }
        SG_VHASH_NULLFREE(pCtx, pvh);
    }
}

// Builds depth openings, the inner text and as many closings: nested(2, "[", "1", "]") is "[[1]]".
std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

// J10: at most 127 containers open at once, arrays or objects; a text of
// 100,000 opening brackets is refused at once.
TEST_F(JsonAtItsEdges, J10_DepthStopsAt127)
{
    EXPECT_EQ(parseOnly(nested(127, "[", "1", "]")), SG_ERR_OK);
    EXPECT_EQ(parseOnly(nested(128, "[", "1", "]")), SG_ERR_JSONPARSER_SYNTAX);
    // The inner container counts too: 126 objects around "[1]" make the 127 allowed, and 127
    // objects around "{}" make 128.
    EXPECT_EQ(parseOnly(nested(126, "{\"a\":", "[1]", "}")), SG_ERR_OK);
    EXPECT_EQ(parseOnly(nested(127, "{\"a\":", "{}", "}")), SG_ERR_JSONPARSER_SYNTAX);
    // Nothing is closed here, and a text that merely ends too early gives SG_ERR_UNSPECIFIED. The
    // syntax error therefore shows that the limit stopped the parser before the end of the text.
    EXPECT_EQ(parseOnly(std::string(100000, '[')), SG_ERR_JSONPARSER_SYNTAX);
    EXPECT_EQ(parseOnly(nested(50000, "{\"a\":[", "", "]}")), SG_ERR_JSONPARSER_SYNTAX);
}

// J11: a key repeated at any level is refused; keys differing in case are two
// keys; keys are kept up to 256 bytes, counted in bytes.
TEST_F(JsonAtItsEdges, J11_RepeatedAndLongKeys)
{
    EXPECT_EQ(parseOnly(R"({"a":1,"a":2})"), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(parseOnly(R"({"x":{"a":1,"a":{}}})"), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(parseOnly(R"([{"a":1},{"b":1,"b":1}])"), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(parseOnly(R"({"\u0061":1,"a":2})"), SG_ERR_VHASH_DUPLICATEKEY);
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(R"({"a":1,"A":2})", &pvh, &pva), SG_ERR_OK);
    SG_uint32 n = 0;
    SG_vhash__count(pCtx, pvh, &n);
    EXPECT_EQ(n, 2u);
    SG_VHASH_NULLFREE(pCtx, pvh);

    // The accented letter has 2 bytes and the emoji 4, so 254 + 2 and 252 + 4 just reach 256,
    // while 255 + 4 = 259 is too long although it is only 256 characters.
    struct Row {
        std::string key;
        SG_error e;
    } rows[] = {
        {std::string(256, 'k'), SG_ERR_OK},
        {std::string(257, 'k'), SG_ERR_BUFFERTOOSMALL},
        {std::string(254, 'k') + "\xC3\xA9", SG_ERR_OK},
        {std::string(255, 'k') + "\xF0\x9F\x98\x80", SG_ERR_BUFFERTOOSMALL},
        {std::string(252, 'k') + "\xF0\x9F\x98\x80", SG_ERR_OK},
    };
    for (const auto& r : rows) {
        std::string text = "{\"" + r.key + "\":1}";
        ASSERT_EQ(parse(text, &pvh, &pva), r.e) << r.key.size();
        if (pvh) {
            SG_int64 v = 0;
            // Looking the value up by the whole key shows that a key of the full 256 bytes was
            // stored uncut.
            SG_vhash__get__int64(pCtx, pvh, r.key.c_str(), &v);
            EXPECT_NO_SG_ERR();
            EXPECT_EQ(v, 1);
        }
        SG_VHASH_NULLFREE(pCtx, pvh);
    }
}

// J12: bytes after the top value, brackets of the wrong kind, a NUL, comments.
TEST_F(JsonAtItsEdges, J12_TrailingBytesWrongClosersAndComments)
{
    using namespace std::string_literals;
    // A wrong byte gives the syntax error, while a text that ends before its value is complete
    // gives SG_ERR_UNSPECIFIED. A NUL acts as such an end: after a finished "{}" it is accepted
    // and what follows is ignored, but inside "[1" the array is still open. An unclosed comment
    // counts as an early end too, even after a complete value.
    struct Row {
        // A std::string with the s suffix, because a plain literal would lose all that follows the
        // embedded NUL.
        std::string json;
        SG_error e;
    } rows[] = {
        {"{} x", SG_ERR_JSONPARSER_SYNTAX},
        {"{}{}", SG_ERR_JSONPARSER_SYNTAX},
        {"[1]]", SG_ERR_JSONPARSER_SYNTAX},
        {R"({"a":1}})", SG_ERR_JSONPARSER_SYNTAX},
        {"[1]}", SG_ERR_JSONPARSER_SYNTAX},
        {R"({"a":1])", SG_ERR_JSONPARSER_SYNTAX},
        {"[1,2}", SG_ERR_JSONPARSER_SYNTAX},
        {"{}[]", SG_ERR_JSONPARSER_SYNTAX},
        {"{},", SG_ERR_JSONPARSER_SYNTAX},
        {"{}  \n\t\r", SG_ERR_OK},
        {"{}\0garbage"s, SG_ERR_OK},
        {"[1\0]"s, SG_ERR_UNSPECIFIED},
        {"[1/*c*/,2]", SG_ERR_OK},
        {"/**/{}", SG_ERR_OK},
        {"{}/*x*/", SG_ERR_OK},
        {"[1/*", SG_ERR_UNSPECIFIED},
        {"{}/*x", SG_ERR_UNSPECIFIED},
        {"[tru/**/e]", SG_ERR_JSONPARSER_SYNTAX},
        {"[1//x\n]", SG_ERR_JSONPARSER_SYNTAX},
        {"   ", SG_ERR_UNSPECIFIED},
        {"5", SG_ERR_JSONPARSER_SYNTAX},
        {R"("x")", SG_ERR_JSONPARSER_SYNTAX},
        {"null", SG_ERR_JSONPARSER_SYNTAX},
        {"[,]", SG_ERR_JSONPARSER_SYNTAX},
        {"[1,,2]", SG_ERR_JSONPARSER_SYNTAX},
        {R"({,"a":1})", SG_ERR_JSONPARSER_SYNTAX},
        {R"({"a"})", SG_ERR_JSONPARSER_SYNTAX},
        {R"({"a":})", SG_ERR_JSONPARSER_SYNTAX},
        {R"({1:2})", SG_ERR_JSONPARSER_SYNTAX},
    };
    for (const auto& r : rows)
        EXPECT_EQ(parseOnly(r.json), r.e) << r.json;
    // An empty text is turned down as a bad argument, unlike the blanks above, which are read to
    // their end.
    EXPECT_EQ(parseOnly(""), SG_ERR_INVALIDARG);

    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    // Reads the array with the comment once more to see that it holds two elements and that the
    // comment left nothing behind.
    ASSERT_EQ(parse("[1/*c*/,2]", &pvh, &pva), SG_ERR_OK);
    SG_uint32 n = 0;
    SG_varray__count(pCtx, pva, &n);
    EXPECT_EQ(n, 2u);
    SG_VARRAY_NULLFREE(pCtx, pva);
}

// J13: a document holding every kind of token, cut at every length, is never
// taken as a value; whole, it reads as written.
TEST_F(JsonAtItsEdges, J13_ADocumentCutAnywhereIsRefused)
{
    // Holds an integer, a double, both booleans, null, escapes in a text and nested containers, so
    // cuts fall inside each kind of token.
    const std::string whole = R"({"a":[1,-2.5e1,true,false,null,"x\u00e9\"y"],"b":{}})";
    // Starts at 1, since the empty text has a different error, and stops before the full length.
    // Each shorter piece leaves the top object open, hence the same code for all of them.
    for (size_t n = 1; n < whole.size(); ++n) {
        SG_error e = parseOnly(whole.substr(0, n));
        EXPECT_EQ(e, SG_ERR_UNSPECIFIED) << "cut at " << n << ": " << whole.substr(0, n);
    }
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    ASSERT_EQ(parse(whole, &pvh, &pva), SG_ERR_OK);
    // Points into the map and is released with it, so it must not be freed by itself; the same
    // goes for b below.
    SG_varray* a = nullptr;
    SG_vhash__get__varray(pCtx, pvh, "a", &a);
    ASSERT_NO_SG_ERR();
    SG_uint32 n = 0;
    SG_varray__count(pCtx, a, &n);
    EXPECT_EQ(n, 6u);
    const char* s = nullptr;
    SG_varray__get__sz(pCtx, a, 5, &s);
    EXPECT_STREQ(s, "x\xC3\xA9\"y");
    double d = 0;
    SG_varray__get__double(pCtx, a, 1, &d);
    EXPECT_EQ(d, -25.0);
    SG_vhash* b = nullptr;
    SG_vhash__get__vhash(pCtx, pvh, "b", &b);
    EXPECT_NO_SG_ERR();
    // n still holds 6 from the array, so reading 0 shows that the call wrote its answer.
    SG_vhash__count(pCtx, b, &n);
    EXPECT_EQ(n, 0u);
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// W01: the writer's escapes, byte by byte.
TEST_F(JsonAtItsEdges, W01_TextIsEscapedOnlyWhereJsonNeedsIt)
{
    struct Row {
        std::string text;
        std::string json;
    } rows[] = {
        {"\x01\x08\x0C\x1F\"\\/\t\n\r\x7F\xE9", "\"\\u0001\\u0008\\u000c\\u001f\\\"\\\\/\\t\\n\\r\x7F\xE9\""},
        {"plain /* not a comment */", "\"plain /* not a comment */\""},
        {"", "\"\""},
        {"\xF0\x9F\x98\x80\xE2\x80\xA8", "\"\xF0\x9F\x98\x80\xE2\x80\xA8\""},
    };
    for (const auto& r : rows) {
        SG_string* s = nullptr;
        SG_sz__to_json(pCtx, r.text.c_str(), &s);
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(std::string(SG_string__sz(s)), r.json);
        SG_STRING_NULLFREE(pCtx, s);
    }
}

// W02, W03: integers through variants and the int64 pair, doubles in the
// "%f" form and the two buffer sizes.
TEST_F(JsonAtItsEdges, W02_W03_NumbersAsWritten)
{
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc(pCtx, &pvh);
    // The values on both sides of the 32-bit limits and the two ends of 64 bits. Map values within
    // 32 bits are written bare; those beyond, such as 2147483648, are written as quoted decimal
    // text.
    const SG_int64 ints[] = {2147483647LL, 2147483648LL, -2147483648LL, -2147483649LL, INT64_MIN, INT64_MAX};
    for (size_t i = 0; i < std::size(ints); ++i)
        SG_vhash__add__int64(pCtx, pvh, std::string(1, (char)('a' + i)).c_str(), ints[i]);
    ASSERT_NO_SG_ERR();
    const std::string text = toJson(pvh);
    EXPECT_EQ(text, R"({"a":2147483647,"b":"2147483648","c":-2147483648,"d":"-2147483649",)"
                    R"("e":"-9223372036854775808","f":"9223372036854775807"})");
    SG_VHASH_NULLFREE(pCtx, pvh);
    SG_vhash__alloc__from_json__sz(pCtx, &pvh, text.c_str());
    ASSERT_NO_SG_ERR();
    // The quoted numbers were read back as texts, and SG_vhash__get__int64 still has to return the
    // original number for each of them.
    for (size_t i = 0; i < std::size(ints); ++i) {
        SG_int64 v = 0;
        SG_vhash__get__int64(pCtx, pvh, std::string(1, (char)('a' + i)).c_str(), &v);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(v, ints[i]);
    }
    SG_VHASH_NULLFREE(pCtx, pvh);

    // Powers of two are exact in a double, so their digits are known in full. 2^182 has 55 digits,
    // 62 characters with ".000000", and fits the pair form; 2^183 has one more and is refused
    // there, while the element form still takes it.
    const std::string p182 = "6129982163463555433433388108601236734474956488734408704";
    const std::string p183 = "12259964326927110866866776217202473468949912977468817408";
    struct Row {
        const char* name;
        // Each call receives a fresh writer. The call expected to fail leaves its object open,
        // because the error is already set at that point.
        std::function<void(SG_jsonwriter*)> call;
        SG_error e;
        std::string json;
    } rows[] = {
        {"int64 pair past 32 bits",
         [&](SG_jsonwriter* w) {
             SG_jsonwriter__write_start_object(pCtx, w);
             // Written bare, unlike the same number held in a map, which is quoted.
             SG_jsonwriter__write_pair__int64(pCtx, w, "a", 2147483648LL);
             SG_jsonwriter__write_end_object(pCtx, w);
         },
         SG_ERR_OK, R"({"a":2147483648})"},
        {"1.5 and -0.0",
         [&](SG_jsonwriter* w) {
             SG_jsonwriter__write_start_array(pCtx, w);
             SG_jsonwriter__write_element__double(pCtx, w, 1.5);
             SG_jsonwriter__write_element__double(pCtx, w, -0.0);
             SG_jsonwriter__write_end_array(pCtx, w);
         },
         SG_ERR_OK, "[1.500000,-0.000000]"},
        {"2^182 fits the pair form",
         [&](SG_jsonwriter* w) {
             SG_jsonwriter__write_start_object(pCtx, w);
             SG_jsonwriter__write_pair__double(pCtx, w, "a", std::ldexp(1.0, 182));
             SG_jsonwriter__write_end_object(pCtx, w);
         },
         SG_ERR_OK, "{\"a\":" + p182 + ".000000}"},
        {"2^183 is too long for the pair form",
         [&](SG_jsonwriter* w) {
             SG_jsonwriter__write_start_object(pCtx, w);
             SG_jsonwriter__write_pair__double(pCtx, w, "a", std::ldexp(1.0, 183));
         },
         SG_ERR_BUFFERTOOSMALL, "{"},
        {"2^183 fits the element form",
         [&](SG_jsonwriter* w) {
             SG_jsonwriter__write_start_array(pCtx, w);
             SG_jsonwriter__write_element__double(pCtx, w, std::ldexp(1.0, 183));
             SG_jsonwriter__write_end_array(pCtx, w);
         },
         SG_ERR_OK, "[" + p183 + ".000000]"},
    };
    // When a refusal is expected, only the beginning of the output is compared: rfind with
    // position 0 asks whether out starts with r.json.
    for (const auto& r : rows) {
        SG_error e = SG_ERR_OK;
        std::string out = written(r.call, &e);
        EXPECT_EQ(e, r.e) << r.name;
        if (r.e == SG_ERR_OK)
            EXPECT_EQ(out, r.json) << r.name;
        else
            EXPECT_EQ(out.rfind(r.json, 0), 0u) << r.name << ": " << out;
    }
}

// W04: infinities and NaN have no JSON spelling; every form refuses them and
// writes nothing of them.
TEST_F(JsonAtItsEdges, W04_NonFiniteDoublesAreRefused)
{
    for (double v : {INFINITY, -INFINITY, NAN}) {
        SG_error e1 = SG_ERR_OK, e2 = SG_ERR_OK, e3 = SG_ERR_OK;
        std::string a = written(
            [&](SG_jsonwriter* w) {
                SG_jsonwriter__write_start_object(pCtx, w);
                // The object is not ended, and the array below is not either, as the refused value
                // has already set the error that is wanted.
                SG_jsonwriter__write_pair__double(pCtx, w, "a", v);
            },
            &e1);
        std::string b = written(
            [&](SG_jsonwriter* w) {
                SG_jsonwriter__write_start_array(pCtx, w);
                SG_jsonwriter__write_element__double(pCtx, w, v);
            },
            &e2);
        // The map accepts the value without complaint, so in this third case the refusal has to
        // come from writing it out.
        SG_vhash* pvh = nullptr;
        SG_vhash__alloc(pCtx, &pvh);
        SG_vhash__add__double(pCtx, pvh, "a", v);
        ASSERT_NO_SG_ERR();
        std::string c = toJson(pvh, &e3);
        SG_VHASH_NULLFREE(pCtx, pvh);
        for (auto [e, out] : {std::pair{e1, a}, std::pair{e2, b}, std::pair{e3, c}}) {
            EXPECT_NE(e, SG_ERR_OK) << v << " written as " << out;
            // printf spells these values "inf", "-inf" and "nan". The key "a" contains none of
            // them, so a match can come only from the value.
            EXPECT_EQ(out.find("inf"), std::string::npos) << out;
            EXPECT_EQ(out.find("nan"), std::string::npos) << out;
        }
    }
}

// W05: a map of any keys and values, written and read back, has the same
// pairs in the same order: texts byte for byte, integers as the same numbers.
struct Node {
    int kind = 0;  // 0 null, 1 bool, 2 int, 3 text, 4 map, 5 array, 6 double
    bool b = false;
    SG_int64 i = 0;
    double d = 0;
    std::string s;
    // Runs in parallel with kids: keys[k] names kids[k]. For each array element drawNode adds an
    // empty string.
    std::vector<std::string> keys;  // empty in arrays
    std::vector<Node> kids;
};

// Any bytes but NUL, up to the given length.
std::string drawBytes(size_t maxLen)
{
    // The upper bound is exclusive, so codes run from 1 to 255. A NUL would end the text early in
    // the calls that take C strings. The bytes need not form valid UTF-8.
    const auto codes = *rc::gen::container<std::vector<int>>(rc::gen::inRange(1, 256));
    std::string s;
    for (int c : codes)
        if (s.size() < maxLen)
            s.push_back((char)(unsigned char)c);
    return s;
}

// Draws a random value of at most depth nested containers. When depth has run out, a drawn map or
// array is turned into a text, which is what ends the recursion.
Node drawNode(int depth)
{
    Node n;
    n.kind = *rc::gen::element(0, 1, 2, 3, 6, 4, 5);
    if (depth <= 0 && (n.kind == 4 || n.kind == 5))
        n.kind = 3;
    switch (n.kind) {
    case 6:
        // Any finite double short enough to write: the writer refuses texts
        // longer than its buffer, which is a refusal and not a changed value.
        n.d = *rc::gen::oneOf(
            rc::gen::suchThat(rc::gen::arbitrary<double>(), [](double d) { return std::isfinite(d) && std::fabs(d) < 1e200; }),
            rc::gen::element(0.0, -0.0, 0.1, 1e-7, -1e-7, 5e-324, 2.2250738585072014e-308, 1e22, 9007199254740993.0,
                             123456.7890123, 1e199, -1.5));
        break;
    case 1: n.b = *rc::gen::arbitrary<bool>(); break;
    case 2:
        // Arbitrary numbers rarely hit the 32-bit limits, where the written form changes from bare
        // to quoted, so those are mixed in by hand.
        n.i = *rc::gen::oneOf(rc::gen::arbitrary<SG_int64>(),
                              rc::gen::element<SG_int64>(INT64_MIN, INT64_MAX, 2147483647LL, 2147483648LL,
                                                         -2147483648LL, -2147483649LL, 0));
        break;
    case 3: n.s = drawBytes(300); break;
    case 4:
    case 5: {
        // Again without the upper bound: at most 29 pairs in a map and 4 elements in an array.
        const int count = *rc::gen::inRange(0, n.kind == 4 ? 30 : 5);
        std::set<std::string> seen;
        for (int k = 0; k < count; ++k) {
            std::string key = n.kind == 4 ? drawBytes(256) : "";
            // The parser refuses repeated keys, so a key drawn twice is dropped. Arrays skip this
            // test, as all their keys are empty.
            if (n.kind == 4 && !seen.insert(key).second)
                continue;
            n.keys.push_back(key);
            n.kids.push_back(drawNode(depth - 1));
        }
        break;
    }
    default: break;
    }
    return n;
}

// Stores a node in a map under key, or appends it to an array. Exactly one of pvh and pva must be
// set, and for an array the key is not used.
void putNode(SG_context* c, SG_vhash* pvh, SG_varray* pva, const std::string& key, const Node& n)
{
    SG_vhash* sub = nullptr;
    SG_varray* suba = nullptr;
    switch (n.kind) {
    case 0: pvh ? SG_vhash__add__null(c, pvh, key.c_str()) : SG_varray__append__null(c, pva); break;
    case 1: pvh ? SG_vhash__add__bool(c, pvh, key.c_str(), n.b) : SG_varray__append__bool(c, pva, n.b); break;
    case 2: pvh ? SG_vhash__add__int64(c, pvh, key.c_str(), n.i) : SG_varray__append__int64(c, pva, n.i); break;
    case 6: pvh ? SG_vhash__add__double(c, pvh, key.c_str(), n.d) : SG_varray__append__double(c, pva, n.d); break;
    case 3:
        pvh ? SG_vhash__add__string__sz(c, pvh, key.c_str(), n.s.c_str())
            : SG_varray__append__string__sz(c, pva, n.s.c_str());
        break;
    case 4:
        // The inner container is filled first and then passed by address to its parent, which
        // takes it over; it is not freed here.
        SG_vhash__alloc(c, &sub);
        for (size_t k = 0; k < n.kids.size(); ++k)
            putNode(c, sub, nullptr, n.keys[k], n.kids[k]);
        pvh ? SG_vhash__add__vhash(c, pvh, key.c_str(), &sub) : SG_varray__append__vhash(c, pva, &sub);
        break;
    case 5:
        SG_varray__alloc(c, &suba);
        for (const auto& kid : n.kids)
            putNode(c, nullptr, suba, "", kid);
        pvh ? SG_vhash__add__varray(c, pvh, key.c_str(), &suba) : SG_varray__append__varray(c, pva, &suba);
        break;
    }
}

// Whether the variant read back holds the node; an integer may come back as
// its quoted decimal text, which reads as the same number.
bool sameAs(SG_context* c, const SG_variant* pv, const Node& n, std::string* why);

// Compares pair by pair in position, not by looking keys up, so a change of order counts as a
// difference. On failure why names the first one found.
bool sameMap(SG_context* c, const SG_vhash* pvh, const Node& n, std::string* why)
{
    SG_uint32 count = 0;
    SG_vhash__count(c, pvh, &count);
    // Checked first, so that the loop cannot index past the end of keys and kids.
    if (count != n.kids.size()) {
        *why = "pair count " + std::to_string(count) + " for " + std::to_string(n.kids.size());
        return false;
    }
    for (SG_uint32 k = 0; k < count; ++k) {
        const char* key = nullptr;
        const SG_variant* pv = nullptr;
        SG_vhash__get_nth_pair(c, pvh, k, &key, &pv);
        if (!key || n.keys[k] != key) {
            *why = "key " + std::to_string(k) + " differs";
            return false;
        }
        if (!sameAs(c, pv, n.kids[k], why))
            return false;
    }
    return true;
}

// Works together with sameMap: that one calls this for each value, and this one calls it back for
// nested maps.
bool sameAs(SG_context* c, const SG_variant* pv, const Node& n, std::string* why)
{
    if (!pv) {
        *why = "missing value";
        return false;
    }
    switch (n.kind) {
    // The part after || runs only on a mismatch; its comma expression stores the reason and then
    // yields false.
    case 0: return pv->type == SG_VARTYPE_NULL || (*why = "not null", false);
    case 1: return (pv->type == SG_VARTYPE_BOOL && (pv->value.val_bool != 0) == n.b) || (*why = "bool", false);
    case 2: {
        SG_int64 v = 0;
        // Accepts a real integer as well as quoted decimal text. The error is read and cleared at
        // once, so a value that is not a number fails this node alone and leaves no error for
        // later calls.
        SG_variant__get__int64(c, pv, &v);
        SG_error e = SG_ERR_OK;
        SG_context__get_err(c, &e);
        SG_context__err_reset(c);
        if (e != SG_ERR_OK || v != n.i) {
            *why = "integer " + std::to_string(n.i) + " came back as " + std::to_string(v);
            return false;
        }
        return true;
    }
    case 3:
        return (pv->type == SG_VARTYPE_SZ && n.s == pv->value.psz) || (*why = "text differs", false);
    case 6:
        // 0.0 and -0.0 compare equal, so the sign needs its own test. NaN, which differs from
        // itself, is not drawn.
        if (pv->type != SG_VARTYPE_DOUBLE || pv->value.val_double != n.d ||
            std::signbit(pv->value.val_double) != std::signbit(n.d)) {
            char buf[64];
            // 17 significant digits are enough to tell any two doubles apart.
            snprintf(buf, sizeof buf, "double %.17g came back as ", n.d);
            *why = buf + (pv->type == SG_VARTYPE_DOUBLE ? std::to_string(pv->value.val_double) : "another type");
            return false;
        }
        return true;
    case 4:
        if (pv->type != SG_VARTYPE_VHASH) {
            *why = "not a map";
            return false;
        }
        return sameMap(c, pv->value.pvh, n, why);
    case 5: {
        if (pv->type != SG_VARTYPE_VARRAY) {
            *why = "not an array";
            return false;
        }
        SG_uint32 count = 0;
        SG_varray__count(c, pv->value.pva, &count);
        // The counts must agree before elements are compared by index, or kids could be read past
        // its end.
        if (count != n.kids.size()) {
            *why = "element count";
            return false;
        }
        for (SG_uint32 k = 0; k < count; ++k) {
            const SG_variant* e = nullptr;
            SG_varray__get__variant(c, pv->value.pva, k, &e);
            if (!sameAs(c, e, n.kids[k], why))
                return false;
        }
        return true;
    }
    }
    return false;
}

RC_GTEST_PROP(JsonWrittenBack, W05_AnyMapReadsBackAsTheSamePairsInOrder, ())
{
    // The top value is a map of up to 39 pairs built here; with a depth of 2 below it, at most
    // three containers are nested, far from the parser's limit.
    Node top;
    top.kind = 4;
    const int count = *rc::gen::inRange(0, 40);
    std::set<std::string> seen;
    for (int k = 0; k < count; ++k) {
        std::string key = drawBytes(256);
        if (seen.insert(key).second) {
            top.keys.push_back(key);
            top.kids.push_back(drawNode(2));
        }
    }
    // A property has no fixture here, so each run makes and frees its own context.
    SG_context* c = nullptr;
    SG_context__alloc(&c);
    SG_vhash* map = nullptr;
    SG_vhash__alloc(c, &map);
    for (size_t k = 0; k < top.kids.size(); ++k)
        putNode(c, map, nullptr, top.keys[k], top.kids[k]);
    SG_string* json = nullptr;
    SG_string__alloc(c, &json);
    SG_vhash__to_json(c, map, json);
    SG_error e = SG_ERR_OK;
    SG_context__get_err(c, &e);
    RC_ASSERT(e == SG_ERR_OK);
    SG_vhash* back = nullptr;
    // The length comes from the string itself, so the parser gets exactly the bytes that were
    // written.
    SG_vhash__alloc__from_json__buflen(c, &back, SG_string__sz(json), SG_string__length_in_bytes(json));
    SG_context__get_err(c, &e);
    std::string why;
    // The maps are compared only if the parse succeeded, as there is no map to look into
    // otherwise.
    const bool same = e == SG_ERR_OK && sameMap(c, back, top, &why);
    // Kept for the failure message, because the string is freed before the verdict.
    const std::string text = SG_string__sz(json);
    SG_vhash__free(c, back);
    SG_vhash__free(c, map);
    SG_string__free(c, json);
    SG_context__free(c);
    // A failed assertion throws, so the verdict is given only after everything has been freed.
    RC_ASSERT(e == SG_ERR_OK);
    if (!same)
        RC_FAIL(why + " in " + text);
}

// J15 (added after reading the parser): a document written by hand in every
// way JSON allows (escapes of any character, surrogate pairs, either case of
// hex, "\/", blanks and comments between tokens, trailing commas, exponents
// in either case) reads as the values it spells; written back by the writer
// it reads as the same values again.

// Length of the well-formed UTF-8 sequence at s[i] (Unicode's table of
// well-formed byte sequences), or 0.
size_t wellFormedAt(const std::string& s, size_t i, char32_t* cp)
{
    // Reads as 0 beyond the end. 0 is not a continuation byte, so a sequence cut off by the end of
    // the text is found ill-formed without a separate length check.
    auto u = [&](size_t k) { return k < s.size() ? (unsigned)(unsigned char)s[k] : 0u; };
    const unsigned b0 = u(i);
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return u(k) >= lo && u(k) <= hi; };
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms. C3 A9, for example,
    // gives (0x03 << 6) | 0x29 = 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(i + 1)) {
        *cp = ((b0 & 0x1F) << 6) | (u(i + 1) & 0x3F);
        return 2;
    }
    // Narrows the second byte: after E0 it must be at least A0, or the form would be overlong, and
    // after ED at most 9F, or it would encode a surrogate.
    unsigned lo = 0x80, hi = 0xBF;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(i + 1, lo, hi) && cont(i + 2)) {
        *cp = ((b0 & 0x0F) << 12) | ((u(i + 1) & 0x3F) << 6) | (u(i + 2) & 0x3F);
        return 3;
    }
    // After F0 the second byte must be at least 90, again against overlong forms; after F4 at most
    // 8F, which keeps the result within U+10FFFF.
    lo = 0x80, hi = 0xBF;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
    if (b0 >= 0xF0 && b0 <= 0xF4 && cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3)) {
        *cp = ((b0 & 0x07) << 18) | ((u(i + 1) & 0x3F) << 12) | ((u(i + 2) & 0x3F) << 6) | (u(i + 3) & 0x3F);
        return 4;
    }
    // Zero means that the byte at i starts no valid sequence; the caller then copies it as a
    // single raw byte.
    return 0;
}

std::string hex4(unsigned v, bool upper)
{
    char buf[8];
    snprintf(buf, sizeof buf, upper ? "%04X" : "%04x", v);
    return buf;
}

// Blanks and comments between tokens. Every comment comes after a blank: a
// comment may not follow an exponent directly.
std::string blank()
{
    static const char* const forms[] = {"", " ", "\t", "\r\n", " /* c */ ", "\n/**/\n", " /*/*/ ", "  /* \"x\" */"};
    return forms[*rc::gen::inRange<size_t>(0, std::size(forms))];
}

// Spells bytes as a JSON string, choosing at random among the allowed ways for each character.
// Decoding the result must give back the same bytes.
std::string spellText(const std::string& bytes)
{
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char b = (unsigned char)bytes[i];
        const bool upper = *rc::gen::arbitrary<bool>();
        char32_t cp = 0;
        const size_t n = wellFormedAt(bytes, i, &cp);
        const int way = *rc::gen::inRange(0, 3);
        if (b == '"')
            out += way == 0 ? "\\u0022" : "\\\"";
        else if (b == '\\')
            out += way == 0 ? "\\u005" + std::string(upper ? "C" : "c") : "\\\\";
        else if (b == '/')
            out += way == 0 ? "\\/" : way == 1 ? "\\u002F" : "/";
        else if (b < 0x20) {
            const char* shortForm = b == 8 ? "\\b" : b == 9 ? "\\t" : b == 10 ? "\\n" : b == 12 ? "\\f" : b == 13 ? "\\r" : nullptr;
            out += shortForm && way ? std::string(shortForm) : "\\u" + hex4(b, upper);
        } else if (n && way == 0) {
            // A code point from 0x10000 up needs two halves: U+1F600 less 0x10000 is 0xF600, which
            // gives D800 + 0x3D = D83D and DC00 + 0x200 = DE00. The halves use opposite cases of
            // hex. A single escape cannot be half a pair, because wellFormedAt rejects encoded
            // surrogates.
            if (cp < 0x10000)
                out += "\\u" + hex4(cp, upper);
            else
                out += "\\u" + hex4(0xD800 + ((cp - 0x10000) >> 10), upper) + "\\u" +
                       hex4(0xDC00 + ((cp - 0x10000) & 0x3FF), !upper);
        } else {
            out.append(bytes, i, n ? n : 1);
        }
        // Moves by the same amount that was consumed above, so the two must stay in step.
        i += n ? n : 1;
    }
    return out + "\"";
}

std::string spell(const Node& n)
{
    switch (n.kind) {
    case 0: return "null";
    case 1: return n.b ? "true" : "false";
    // "-0" also reads as the integer 0, so it is mixed in as a second spelling.
    case 2: return n.i == 0 && *rc::gen::arbitrary<bool>() ? "-0" : std::to_string(n.i);
    case 3: return spellText(n.s);
    case 6: {
        char buf[64];
        // 17 significant digits read back as exactly the same double.
        snprintf(buf, sizeof buf, "%.17g", n.d);
        std::string t = buf;
        // 2.0 prints as "2", which would be read as an integer. Adding ".0" keeps it a double; a
        // text with a point or an exponent needs nothing.
        if (t.find_first_of(".e") == std::string::npos)
            t += ".0";
        if (*rc::gen::arbitrary<bool>())
            for (char& c : t)
                if (c == 'e')
                    c = 'E';
        return t;
    }
    default: {
        const bool map = n.kind == 4;
        std::string out = map ? "{" : "[";
        for (size_t k = 0; k < n.kids.size(); ++k) {
            if (k)
                out += ",";
            out += blank();
            if (map)
                out += spellText(n.keys[k]) + blank() + ":" + blank();
            out += spell(n.kids[k]);
            out += blank();
        }
        // About one container in four gets a trailing comma, which this parser accepts. An empty
        // one must not, as "[,]" is refused.
        if (!n.kids.empty() && *rc::gen::inRange(0, 4) == 0)
            out += ",";
        return out + (map ? "}" : "]");
    }
    }
}

RC_GTEST_PROP(JsonWrittenBack, J15_EverySpellingReadsAsItsValues, ())
{
    // Up to 11 pairs, with values nested up to three containers deep below the top map.
    Node top;
    top.kind = 4;
    const int count = *rc::gen::inRange(0, 12);
    std::set<std::string> seen;
    for (int k = 0; k < count; ++k) {
        std::string key = drawBytes(256);
        if (seen.insert(key).second) {
            top.keys.push_back(key);
            top.kids.push_back(drawNode(3));
        }
    }
    // Blanks and comments are put around the top value too, since they are allowed there as well.
    const std::string text = blank() + spell(top) + blank();
    SG_context* c = nullptr;
    SG_context__alloc(&c);
    SG_vhash* map = nullptr;
    SG_vhash__alloc__from_json__buflen(c, &map, text.data(), (SG_uint32)text.size());
    SG_error e = SG_ERR_OK;
    SG_context__get_err(c, &e);
    std::string why;
    bool same = e == SG_ERR_OK && sameMap(c, map, top, &why);
    SG_vhash* back = nullptr;
    // Stays empty if the first reading fails, and the message at the end then leaves out the part
    // about writing back.
    std::string written;
    // The second half runs only on a map that read correctly, so that a fault in the parser is not
    // reported as one of the writer.
    if (same) {
        SG_string* json = nullptr;
        SG_string__alloc(c, &json);
        SG_vhash__to_json(c, map, json);
        written = SG_string__sz(json);
        // A C string is enough here: NULs are not drawn, so the text contains none before its end.
        SG_vhash__alloc__from_json__sz(c, &back, written.c_str());
        SG_context__get_err(c, &e);
        same = e == SG_ERR_OK && sameMap(c, back, top, &why);
        SG_string__free(c, json);
    }
    // Still null when the first reading failed.
    SG_vhash__free(c, back);
    SG_vhash__free(c, map);
    SG_context__free(c);
    // Reported last, because RC_FAIL throws and would skip the frees.
    if (!same)
        RC_FAIL("error " + std::to_string(SG_ERR_CODE(e)) + " " + why + " reading " + text +
                (written.empty() ? "" : " written back as " + written));
}

// W05 (the map's order): pairs keep the order they came in through JSON and
// after a removal, and the text written is the text read.
TEST_F(JsonAtItsEdges, W05_PairsKeepTheirOrderThroughJson)
{
    // The keys are neither sorted nor equal when case is ignored, so sorting or folding them would
    // change the text.
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &pvh, R"({"b":1,"a":2,"B":3})");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(toJson(pvh), R"({"b":1,"a":2,"B":3})");
    SG_VHASH_NULLFREE(pCtx, pvh);

    std::string text = "{";
    // Builds {"k0":0,"k1":1,...} without blanks and with small numbers, just as the writer spells
    // them, so the output can be compared with the input as a whole.
    for (int k = 0; k < 100; ++k)
        text += (k ? ",\"" : "\"") + std::string("k") + std::to_string(k) + "\":" + std::to_string(k);
    text += "}";
    SG_vhash__alloc__from_json__sz(pCtx, &pvh, text.c_str());
    ASSERT_NO_SG_ERR();
    for (int k = 0; k < 100; ++k) {
        // Neither an index nor the -1 that means "not found", so an output left unwritten is
        // noticed.
        SG_int32 at = -2;
        SG_vhash__indexof(pCtx, pvh, ("k" + std::to_string(k)).c_str(), &at);
        EXPECT_EQ(at, k);
    }
    EXPECT_EQ(toJson(pvh), text);
    SG_vhash__remove(pCtx, pvh, "k50");
    ASSERT_NO_SG_ERR();
    SG_int32 at = -2;
    // Removing k50 closes the gap: k51 moves from 51 to 50, and the pairs behind it keep their
    // order.
    SG_vhash__indexof(pCtx, pvh, "k51", &at);
    EXPECT_EQ(at, 50);
    SG_vhash__indexof(pCtx, pvh, "k50", &at);
    EXPECT_EQ(at, -1);
    SG_int64 v = 0;
    // The last key moved as well and must still be found with its own value.
    SG_vhash__get__int64(pCtx, pvh, "k99", &v);
    EXPECT_EQ(v, 99);
    SG_VHASH_NULLFREE(pCtx, pvh);
}

}  // namespace

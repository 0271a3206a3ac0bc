// JSON parsing and writing: round trips over a table of documents, the exact
// output bytes of the writer, and the error of every malformed input.
#include "SgTest.h"

#include "sg/sg_jsonparser.h"
#include "sg/sg_jsonwriter.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
// Set only where the library's header is found. Without it the tests that need the oracle drop out
// and the others still build.
#define HAVE_JSON_ORACLE 1
#endif

namespace {

// The fixture owns the tree of the latest parse. After a success one of pvh and pva is set, by the
// kind of the top value, and the tests choose their path by testing pvh. A pointer into the tree
// is good only until the next parse() call.
class Json : public SgTest {
protected:
    void TearDown() override
    {
        SG_vhash__free(pCtx, pvh);
        SG_varray__free(pCtx, pva);
        SgTest::TearDown();
    }

    // Parses text (length given, so embedded NULs reach the parser).
    SG_error parse(const std::string& text)
    {
        // The tree of the previous call goes first, so a test can parse many documents in a row
        // without freeing anything itself.
        SG_vhash__free(pCtx, pvh);
        SG_varray__free(pCtx, pva);
        // The members must not keep freed pointers. If the parse fails and leaves them alone, the
        // next call or TearDown would free the same tree twice.
        pvh = nullptr;
        pva = nullptr;
        SG_veither__parse_json__buflen(pCtx, text.data(), (SG_uint32)text.size(), &pvh, &pva);
        return takeErr();
    }

    // Writes the tree that parse() left, so it needs a successful parse before it. With pvh null
    // it takes the array path without looking at pva.
    std::string compact()
    {
        SG_string* s = nullptr;
        SG_string__alloc(pCtx, &s);
        if (pvh)
            SG_vhash__to_json(pCtx, pvh, s);
        else
            SG_varray__to_json(pCtx, pva, s);
        // The text is copied because the SG_string that holds it is freed before the return.
        std::string out = SG_string__sz(s);
        SG_string__free(pCtx, s);
        return out;
    }

    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
};

// Trees are equal when every value matches, except that an integer beyond 32
// bits may come back as its decimal text: that is how the writer sends it, and
// the integer getters read such a text as the number.
bool sameTree(SG_context* pCtx, const SG_variant* a, const SG_variant* b);

// Pairs are compared by position, so the order of keys counts: {"a":1,"b":2} and {"b":2,"a":1} are
// different here. A round trip therefore has to keep the order as well as the values.
bool sameMap(SG_context* pCtx, const SG_vhash* a, const SG_vhash* b)
{
    // Equal counts come first because the loop uses one index for both maps.
    if (a->count != b->count)
        return false;
    for (SG_uint32 i = 0; i < a->count; i++) {
        const char* key = nullptr;
        const char* keyB = nullptr;
        const SG_variant* va = nullptr;
        const SG_variant* vb = nullptr;
        SG_vhash__get_nth_pair(pCtx, a, i, &key, &va);
        SG_vhash__get_nth_pair(pCtx, b, i, &keyB, &vb);
        if (strcmp(key, keyB) != 0 || !sameTree(pCtx, va, vb))
            return false;
    }
    return true;
}

bool sameArray(SG_context* pCtx, const SG_varray* a, const SG_varray* b)
{
    if (a->count != b->count)
        return false;
    for (SG_uint32 i = 0; i < a->count; i++)
        if (!sameTree(pCtx, a->aItems[i], b->aItems[i]))
            return false;
    return true;
}

// The two sides are not interchangeable: a is the tree read first and b the one read back from
// written text. Only an integer in a may meet a string in b.
bool sameTree(SG_context* pCtx, const SG_variant* a, const SG_variant* b)
{
    if (a->type == SG_VARTYPE_INT64 && b->type == SG_VARTYPE_SZ) {
        SG_int64 v = 0;
        SG_variant__get__int64(pCtx, b, &v);
        // The range test keeps the exception narrow. 2147483648 against "2147483648" is equal, but
        // 5 against "5" is not, since a number that fits in 32 bits has to come back as a number.
        bool ok = !SG_context__has_err(pCtx) && v == a->value.val_int64 &&
                  (v < INT32_MIN || v > INT32_MAX);
        // A text that is no number leaves an error in the context. That only means "not equal"
        // here, and it must not leak into the calls that follow.
        SG_context__err_reset(pCtx);
        return ok;
    }
    if (a->type != b->type)
        return false;
    switch (a->type) {
    case SG_VARTYPE_VHASH: return sameMap(pCtx, a->value.pvh, b->value.pvh);
    case SG_VARTYPE_VARRAY: return sameArray(pCtx, a->value.pva, b->value.pva);
    default: {
        // Starting from false makes a comparison that fails count as unequal.
        SG_bool eq = SG_FALSE;
        SG_variant__equal(pCtx, a, b, &eq);
        return eq;
    }
    }
}

struct RoundTripRow {
    const char* name;
    const char* doc;
};

// These rows feed two tests. Each document needs an object or array at the top, because the tests
// wrap the root as one of these, and it must be strict JSON, because the oracle parses the same
// text. Lenient forms such as comments or trailing commas belong in the test for accepted edges.
const RoundTripRow kRoundTrips[] = {
    {"empty object", "{}"},
    {"empty array", "[]"},
    {"nesting", "{\"a\":{\"b\":[1,[2,[3,{\"c\":null}]],{}]},\"d\":[[],[[]]]}"},
    {"every kind", "[null,true,false,0,-1,\"s\",1.5,{\"k\":\"v\"},[]]"},
    {"escapes", "[\"q\\\"b\\\\s\\/n\\nr\\rt\\tb\\bf\\f\"]"},
    {"control bytes", "[\"\\u0001\\u001f\\u0008\\u000c\"]"},
    {"unicode escapes", "{\"\\u00e9t\\u00e9\":\"\\u20ac \\ud83d\\ude00 \\uffff\"}"},
    {"raw utf-8", "{\"cl\xc3\xa9\":\"\xe2\x82\xac \xf0\x9f\x98\x80\"}"},
    {"int32 edges", "[2147483647,-2147483648,2147483648,-2147483649]"},
    {"int64 edges", "[9223372036854775807,-9223372036854775808,4294967296,-4294967296]"},
    {"doubles", "[0.1,-0.5,1e-7,1.5e200,-2.5E-300,123456.789,1e22]"},
    {"whitespace", " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } } \n"},
    {"long string", "[\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"]"},
    {"many keys", "{\"k1\":1,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,\"k6\":6,\"k7\":7,\"k8\":8,\"k9\":9,\"k10\":10}"},
};

TEST_F(Json, ParseWriteParseGivesTheSameTree)
{
    for (const RoundTripRow& row : kRoundTrips) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(parse(row.doc), SG_ERR_OK) << description();
        // The first tree is taken out of the fixture, otherwise the second parse() would free it
        // before the comparison. From here on this test has to free it, which it does at the end
        // of each row.
        SG_vhash* firstMap = pvh;
        SG_varray* firstArray = pva;
        pvh = nullptr;
        pva = nullptr;
        std::string text1;
        {
            SG_string* s = nullptr;
            SG_string__alloc(pCtx, &s);
            if (firstMap)
                SG_vhash__to_json(pCtx, firstMap, s);
            else
                SG_varray__to_json(pCtx, firstArray, s);
            ASSERT_NO_SG_ERR();
            text1 = SG_string__sz(s);
            SG_string__free(pCtx, s);
        }
        ASSERT_EQ(parse(text1), SG_ERR_OK) << text1;
        // Stack variants wrap the two roots so that sameTree can take either kind. They only
        // borrow the pointers. If the root changed its kind, the types differ and the comparison
        // fails.
        SG_variant a {}, b {};
        a.type = firstMap ? SG_VARTYPE_VHASH : SG_VARTYPE_VARRAY;
        b.type = pvh ? SG_VARTYPE_VHASH : SG_VARTYPE_VARRAY;
        if (firstMap) a.value.pvh = firstMap; else a.value.pva = firstArray;
        if (pvh) b.value.pvh = pvh; else b.value.pva = pva;
        EXPECT_TRUE(sameTree(pCtx, &a, &b)) << row.doc << " -> " << text1;
        // This writes the second tree. An integer such as 2147483648 has become a string in it,
        // yet both trees are written as "2147483648" in quotes, so the text no longer changes.
        EXPECT_EQ(compact(), text1) << "the compact form is a fixed point";
#ifdef HAVE_JSON_ORACLE
        // Reading the text back with our own parser would not show a mistake that writer and
        // parser share, so a second parser judges it too.
        EXPECT_TRUE(nlohmann::json::accept(text1)) << "written text is valid JSON: " << text1;
#endif
        SG_vhash__free(pCtx, firstMap);
        SG_varray__free(pCtx, firstArray);
    }
}

#ifdef HAVE_JSON_ORACLE
// Our tree as the oracle's value, integers and doubles as they are.
nlohmann::json toOracle(const SG_variant* v)
{
    // Recursion builds the oracle's value from the bottom up. Any type without a case of its own
    // is handled as an array.
    switch (v->type) {
    case SG_VARTYPE_NULL: return nullptr;
    case SG_VARTYPE_BOOL: return v->value.val_bool != 0;
    case SG_VARTYPE_INT64: return v->value.val_int64;
    case SG_VARTYPE_DOUBLE: return v->value.val_double;
    case SG_VARTYPE_SZ: return std::string(v->value.psz);
    case SG_VARTYPE_VHASH: {
        // The oracle's object sorts its keys, so comparisons made through this function ignore key
        // order. sameMap is the one that checks it.
        nlohmann::json o = nlohmann::json::object();
        for (SG_uint32 i = 0; i < v->value.pvh->count; i++)
            o[v->value.pvh->aPairs[i].pszKey] = toOracle(v->value.pvh->aPairs[i].pv);
        return o;
    }
    default: {
        nlohmann::json a = nlohmann::json::array();
        for (SG_uint32 i = 0; i < v->value.pva->count; i++)
            a.push_back(toOracle(v->value.pva->aItems[i]));
        return a;
    }
    }
}

TEST_F(Json, ParserAgreesWithAWellKeptLibrary)
{
    for (const RoundTripRow& row : kRoundTrips) {
        // The whole "int64 edges" row is skipped, its smaller numbers included. The round trip
        // test still covers them.
        if (strstr(row.doc, "-9223372036854775808") || strstr(row.doc, "9223372036854775807"))
            continue; // the oracle keeps these as unsigned; see Int64LimitsReadExactly
        SCOPED_TRACE(row.name);
        ASSERT_EQ(parse(row.doc), SG_ERR_OK);
        SG_variant top {};
        top.type = pvh ? SG_VARTYPE_VHASH : SG_VARTYPE_VARRAY;
        if (pvh) top.value.pvh = pvh; else top.value.pva = pva;
        // The oracle compares signed and unsigned integers by value, so a 1 it stored as unsigned
        // equals our signed 1.
        EXPECT_EQ(toOracle(&top), nlohmann::json::parse(row.doc));
    }
}

// Random documents written by the oracle must read back as the oracle's values.
nlohmann::json randomValue(uint32_t& x, int depth)
{
    // An xorshift step. The state must never start at zero, since zero stays zero. x is a
    // reference, so nested calls carry on the same sequence instead of repeating it.
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    // Each piece is a complete UTF-8 sequence, so any chain of them is valid text; the oracle
    // throws when it has to dump broken UTF-8. NUL is left out because the parser refuses it even
    // when escaped.
    static const char* const pieces[] = {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\"", "\\", "/",
                                         "\t", "\n", "\x01", "\x1f", " ", "key", "\x7f"};
    // Below depth 4 only the five scalar cases remain, which ends the recursion. Containers can
    // occur at depths 0 to 4, so with the outer root a document has at most 6 levels, far under
    // the parser's limit of 127.
    switch (next() % (depth > 4 ? 5 : 7)) {
    case 0: return nullptr;
    case 1: return (next() & 1) != 0;
    // The shift by 0 to 63 bits spreads the values over all magnitudes, from full 64-bit numbers
    // down to single digits, with both signs.
    case 2: return (int64_t)(((uint64_t)next() << 32) | next()) >> (next() % 64);
    // A 32-bit integer times a power of two from -100 to 99 is finite and exact as a double, for
    // example 3 with exponent -1 gives 1.5. The later comparison can therefore ask for equality
    // without a tolerance.
    case 3: return std::ldexp((double)(int32_t)next(), (int)(next() % 200) - 100);
    case 4: {
        std::string s;
        for (uint32_t n = next() % 6; n > 0; n--)
            s += pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
        return s;
    }
    case 5: {
        nlohmann::json a = nlohmann::json::array();
        for (uint32_t n = next() % 5; n > 0; n--)
            a.push_back(randomValue(x, depth + 1));
        return a;
    }
    default: {
        nlohmann::json o = nlohmann::json::object();
        // A key drawn twice overwrites its earlier value. The document thus never repeats a key,
        // which the parser would refuse.
        for (uint32_t n = next() % 5; n > 0; n--)
            o["k" + std::to_string(next() % 100) + pieces[next() % 4]] = randomValue(x, depth + 1);
        return o;
    }
    }
}

TEST_F(Json, RandomDocumentsReadAsTheOracleWroteThem)
{
    // The seed is fixed, so a failing document turns up again on the next run, and it is not zero,
    // which the generator needs.
    uint32_t x = 2463534242u;
    for (int i = 0; i < 300; i++) {
        // Odd rounds have an array at the top and even rounds an object, as the parser accepts no
        // scalar there. array() is spelled out because a bare brace list of two-element arrays
        // that start with strings would be taken for an object.
        nlohmann::json doc = (i & 1) ? nlohmann::json::array({randomValue(x, 0), randomValue(x, 0)})
                                     : nlohmann::json::object({{"a", randomValue(x, 0)}, {"b", randomValue(x, 0)}});
        std::string text = doc.dump();
        ASSERT_EQ(parse(text), SG_ERR_OK) << text << "\n" << description();
        SG_variant top {};
        top.type = pvh ? SG_VARTYPE_VHASH : SG_VARTYPE_VARRAY;
        if (pvh) top.value.pvh = pvh; else top.value.pva = pva;
        ASSERT_EQ(toOracle(&top), doc) << text;
    }
}

#endif

TEST_F(Json, Int64LimitsReadExactly)
{
    // Both limits need integer arithmetic. Passing through a double would round
    // 9223372036854775807 up to 9223372036854775808, and the digits of the minimum without their
    // sign do not fit a signed 64-bit number.
    ASSERT_EQ(parse("[9223372036854775807,-9223372036854775808]"), SG_ERR_OK);
    EXPECT_EQ(pva->aItems[0]->value.val_int64, std::numeric_limits<SG_int64>::max());
    EXPECT_EQ(pva->aItems[1]->value.val_int64, std::numeric_limits<SG_int64>::min());
}

struct MalformedRow {
    const char* name;
    // A std::string rather than a char pointer, so that a row can hold a NUL and can be built with
    // repeat counts.
    std::string text;
    SG_error expected;
};

TEST_F(Json, MalformedInputsEachGiveTheirError)
{
    // The table follows a pattern: a byte that cannot stand where it is gives the syntax error,
    // while a text that ends too early gives SG_ERR_UNSPECIFIED. The NUL row is of the second
    // kind, because the parser takes the NUL as the end and the array is still open.
    const SG_error SYNTAX = SG_ERR_JSONPARSER_SYNTAX;
    const MalformedRow rows[] = {
        {"number at the top", "5", SYNTAX},
        {"string at the top", "\"s\"", SYNTAX},
        {"spaces only", "   ", SG_ERR_UNSPECIFIED},
        {"unclosed object", "{", SG_ERR_UNSPECIFIED},
        {"unclosed array", "[1,2", SG_ERR_UNSPECIFIED},
        {"unclosed comment", "[1]/* x", SG_ERR_UNSPECIFIED},
        {"cut by a NUL", std::string("[1,\0 2]", 7), SG_ERR_UNSPECIFIED},
        {"two top values", "{}{}", SYNTAX},
        {"128 nested arrays", std::string(128, '[') + std::string(128, ']'), SYNTAX},
        {"exponent after zero", "[0e5]", SYNTAX},
        {"leading zero", "[01]", SYNTAX},
        {"lone minus", "[-]", SYNTAX},
        {"plus sign", "[+1]", SYNTAX},
        {"bare point", "[.5]", SYNTAX},
        {"empty exponent", "[1e]", SYNTAX},
        {"lone low surrogate", "[\"\\udc00\"]", SYNTAX},
        {"high surrogate then quote", "[\"\\ud83d\"]", SYNTAX},
        {"high surrogate then letter", "[\"\\ud83d\\u0041\"]", SYNTAX},
        {"escaped NUL", "[\"a\\u0000b\"]", SYNTAX},
        {"bad escape", "[\"\\x\"]", SYNTAX},
        {"short hex escape", "[\"\\u12\"]", SYNTAX},
        {"raw tab in string", "[\"a\tb\"]", SYNTAX},
        {"raw line feed in string", "[\"a\nb\"]", SYNTAX},
        {"control byte", "[1,\x01 2]", SYNTAX},
        {"tru then comment", "[tru/**/e]", SYNTAX},
        {"bad literal", "[nul]", SYNTAX},
        {"object closed by bracket", "{\"a\":1]", SYNTAX},
        {"array closed by brace", "[1}", SYNTAX},
        {"missing colon", "{\"a\" 1}", SYNTAX},
        {"missing value", "{\"a\":}", SYNTAX},
        {"key not a string", "{a:1}", SYNTAX},
        {"double comma", "[1,,2]", SYNTAX},
        {"leading comma", "[,1]", SYNTAX},
        {"single quotes", "['a']", SYNTAX},
        {"comment after exponent", "[1e5/**/]", SYNTAX},
        {"repeated key", "{\"a\":1,\"a\":2}", SG_ERR_VHASH_DUPLICATEKEY},
        {"key of 257 bytes", "{\"" + std::string(257, 'k') + "\":1}", SG_ERR_BUFFERTOOSMALL},
    };
    for (const MalformedRow& row : rows) {
        EXPECT_EQ(parse(row.text), row.expected) << row.name;
        // A failed parse must hand out no partial tree, whichever error it gives and however much
        // it had read by then.
        EXPECT_EQ(pvh, nullptr) << row.name;
        EXPECT_EQ(pva, nullptr) << row.name;
    }
    // The buffer holds a valid document but the length is 0, so it is the length that decides.
    SG_veither__parse_json__buflen(pCtx, "{}", 0, &pvh, &pva);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << "an empty text";
}

TEST_F(Json, LeniencesAndEdgesThatAreAccepted)
{
    // One trailing comma is accepted and adds no element. Two commas in a row or a leading comma
    // are errors in the table above.
    ASSERT_EQ(parse("[1,]"), SG_ERR_OK);
    EXPECT_EQ(pva->count, 1u);
    ASSERT_EQ(parse("{\"a\":1,}"), SG_ERR_OK);
    EXPECT_EQ(pvh->count, 1u);
    ASSERT_EQ(parse("[1.]"), SG_ERR_OK);
    // The point alone makes the number a double, even with no digits after it.
    EXPECT_EQ(pva->aItems[0]->type, SG_VARTYPE_DOUBLE);
    EXPECT_EQ(pva->aItems[0]->value.val_double, 1.0);
    ASSERT_EQ(parse("[1.e5, 2.5E+2]"), SG_ERR_OK);
    EXPECT_EQ(pva->aItems[0]->value.val_double, 1e5);
    EXPECT_EQ(pva->aItems[1]->value.val_double, 250.0);
    // A comment may touch the integer 2 here and the 1.5 below, but directly after an exponent it
    // is refused, as the malformed table shows.
    ASSERT_EQ(parse("/* c */[1,/* between */2/**/]/* after */"), SG_ERR_OK);
    EXPECT_EQ(compact(), "[1,2]");
    ASSERT_EQ(parse("{/*a*/\"k\"/*b*/:/*c*/1.5/*d*/,/*e*/\"l\":{/**/}/*f*/}"), SG_ERR_OK);
    EXPECT_EQ(compact(), "{\"k\":1.500000,\"l\":{}}");
    ASSERT_EQ(parse(std::string(127, '[') + std::string(127, ']')), SG_ERR_OK) << "127 levels";
    EXPECT_EQ(parse("[12345678901234567890]"), SG_ERR_JSONPARSER_SYNTAX) << "20 digits are no 64-bit number";
    ASSERT_EQ(parse(std::string("[1]\0garbage", 11)), SG_ERR_OK) << "a NUL after a complete value ends the text";
    // The byte e9 opens a three-byte UTF-8 sequence and z cannot continue it. This entry point
    // does not check for that; the repairing variant does.
    ASSERT_EQ(parse("[\"a\xe9z\"]"), SG_ERR_OK);
    EXPECT_STREQ(pva->aItems[0]->value.psz, "a\xe9z") << "bytes above 127 are kept unchanged";
    ASSERT_EQ(parse("{\"" + std::string(256, 'k') + "\":1}"), SG_ERR_OK) << "a key of 256 bytes";

    const struct {
        const char* name;
        const char* escaped;
        const char* utf8;
    } unicode[] = {
        {"two bytes", "a\\u00e9b", "a\xc3\xa9" "b"},
        {"last unit before the surrogates", "\\ud7ff", "\xed\x9f\xbf"},
        {"first surrogate pair is U+10000", "\\ud800\\udc00", "\xf0\x90\x80\x80"},
        {"a pair inside the range", "\\ud83d\\ude00", "\xf0\x9f\x98\x80"},
        {"last surrogate pair is U+10FFFF", "\\udbff\\udfff", "\xf4\x8f\xbf\xbf"},
        {"first unit after the surrogates", "\\ue000", "\xee\x80\x80"},
    };
    for (const auto& row : unicode) {
        ASSERT_EQ(parse(std::string("[\"") + row.escaped + "\"]"), SG_ERR_OK) << row.name;
        EXPECT_STREQ(pva->aItems[0]->value.psz, row.utf8) << row.name;
    }
}

TEST_F(Json, RepairingVariantFixesValuesButNotKeys)
{
    const char* text = "{\"k\xe9\":\"a\xe9z\",\"l\":[\"\xc3(\"]}";
    SG_veither__parse_json__buflen__utf8_fix(pCtx, text, (SG_uint32)strlen(text), &pvh, &pva);
    ASSERT_NO_SG_ERR();
    const char* v = nullptr;
    // The lookup uses the raw byte, so it succeeds only if the key was left as it came.
    SG_vhash__get__sz(pCtx, pvh, "k\xe9", &v);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(v, "a?z");
    SG_varray* l = nullptr;
    SG_vhash__get__varray(pCtx, pvh, "l", &l);
    // c3 needs a continuation byte and "(" is not one. Only c3 is replaced, and the "(" after it
    // survives.
    EXPECT_STREQ(l->aItems[0]->value.psz, "?(");
}

TEST_F(Json, WrongKindOfDocumentIsRefused)
{
    SG_vhash* map = nullptr;
    SG_varray* arr = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &map, "[1]");
    EXPECT_EQ(takeErr(), SG_ERR_JSON_WRONG_TYPE);
    // The parse itself succeeds and only the kind is wrong, so the caller must get no tree that it
    // would have to free.
    EXPECT_EQ(map, nullptr);
    SG_varray__alloc__from_json__sz(pCtx, &arr, "{\"a\":1}");
    EXPECT_EQ(takeErr(), SG_ERR_JSON_WRONG_TYPE);
    EXPECT_EQ(arr, nullptr);
    SG_varray__alloc__from_json__sz(pCtx, &arr, "[]");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(arr->count, 0u);
    SG_varray__free(pCtx, arr);
}

// ---- the writer ----

class JsonWriter : public SgTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the allocation below needs pCtx.
        SgTest::SetUp();
        SG_string__alloc(pCtx, &out);
    }
    void TearDown() override
    {
        // The writer was given the string as its target, so it is released before the string.
        SG_jsonwriter__free(pCtx, w);
        SG_string__free(pCtx, out);
        SgTest::TearDown();
    }
    std::string text() const { return SG_string__sz(out); }

    SG_string* out = nullptr;
    // Stays null in tests that write whole trees. A writer takes one top value only, so a test
    // with several documents frees it and allocates a new one for each.
    SG_jsonwriter* w = nullptr;
};

TEST_F(JsonWriter, CompactAndPrettyLayout)
{
    SG_vhash* map = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &map, "{\"a\":1,\"b\":[1,2]}");
    ASSERT_NO_SG_ERR();
    SG_vhash__to_json(pCtx, map, out);
    EXPECT_EQ(text(), "{\"a\":1,\"b\":[1,2]}");
    // Emptied so that text() holds just the next document.
    SG_string__clear(pCtx, out);
    SG_vhash__to_json__pretty_print_NOT_for_storage(pCtx, map, out);
    EXPECT_EQ(text(), "{\n\t\"a\" : 1,\n\t\"b\" : \n\t[\n\t\t1,\n\t\t2\n\t]\n}\n");
    SG_vhash__free(pCtx, map);

    SG_varray* arr = nullptr;
    SG_varray__alloc__from_json__sz(pCtx, &arr, "[[1]]");
    SG_string__clear(pCtx, out);
    SG_varray__to_json__pretty_print_NOT_for_storage(pCtx, arr, out);
    EXPECT_EQ(text(), "[\n\t[\n\t\t1\n\t]\n]") << "no final newline after an outer array";
    SG_varray__free(pCtx, arr);
    ASSERT_NO_SG_ERR();
}

TEST_F(JsonWriter, StructureErrorsWriteNothing)
{
    // The calls below run on one writer without a restart. Each refused call must leave both the
    // output and the nesting as they were, or the accepted calls between them would fail or write
    // something else.
    SG_jsonwriter__alloc(pCtx, &w, out);
    SG_jsonwriter__write_start_object(pCtx, w);
    SG_jsonwriter__write_end_array(pCtx, w);
    EXPECT_EQ(takeErr(), SG_ERR_JSON_NOT_WELLFORMED);
    SG_jsonwriter__write_element__int64(pCtx, w, 1);
    EXPECT_EQ(takeErr(), SG_ERR_JSON_NOT_WELLFORMED) << "an element inside an object";
    SG_jsonwriter__write_pair__int64(pCtx, w, "a", 1);
    // Inside an object a value needs a key, which this call has no way to give.
    SG_jsonwriter__write_start_array(pCtx, w);
    EXPECT_EQ(takeErr(), SG_ERR_JSON_NOT_WELLFORMED) << "a bare array inside an object";
    SG_jsonwriter__write_pair__string__sz(pCtx, w, "b", "x");
    SG_jsonwriter__write_end_object(pCtx, w);
    SG_jsonwriter__write_end_object(pCtx, w);
    EXPECT_EQ(takeErr(), SG_ERR_JSON_NOT_WELLFORMED) << "closing with nothing open";
    EXPECT_EQ(text(), "{\"a\":1,\"b\":\"x\"}");
}

TEST_F(JsonWriter, ValuesAreWrittenExactly)
{
    struct Row {
        const char* name;
        double value;
        const char* expected;
    };
    // Six decimals are used where they give the value back. 1e-7 would turn into 0.000000 and
    // 0.1234567 into 0.123457, so these two take another form. Negative zero keeps its sign.
    const Row doubles[] = {
        {"one and a half", 1.5, "1.500000"},
        {"negative zero", -0.0, "-0.000000"},
        {"a tenth", 0.1, "0.100000"},
        {"large integral", 1e20, "100000000000000000000.000000"},
        {"tiny stays readable", 1e-7, "1e-07"},
        {"more than six digits", 0.1234567, "0.1234567"},
    };
    for (const Row& r : doubles) {
        SG_jsonwriter__free(pCtx, w);
        SG_string__clear(pCtx, out);
        SG_jsonwriter__alloc(pCtx, &w, out);
        SG_jsonwriter__write_start_array(pCtx, w);
        SG_jsonwriter__write_element__double(pCtx, w, r.value);
        SG_jsonwriter__write_end_array(pCtx, w);
        ASSERT_NO_SG_ERR() << r.name;
        EXPECT_EQ(text(), std::string("[") + r.expected + "]") << r.name;
    }

    SG_jsonwriter__free(pCtx, w);
    SG_string__clear(pCtx, out);
    SG_jsonwriter__alloc(pCtx, &w, out);
    SG_jsonwriter__write_start_object(pCtx, w);
    // In fixed notation 1e60 has at least 60 integer digits, and ".000000" adds 7 more, which is
    // past the 62 characters.
    SG_jsonwriter__write_pair__double(pCtx, w, "big", 1e60);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL) << "the pair form holds 62 characters";
    SG_jsonwriter__write_pair__double(pCtx, w, "inf", std::numeric_limits<double>::infinity());
    EXPECT_EQ(takeErr(), SG_ERR_JSON_WRONG_TYPE_FOR_SERIALIZE);
    SG_jsonwriter__write_pair__double(pCtx, w, "nan", std::nan(""));
    EXPECT_EQ(takeErr(), SG_ERR_JSON_WRONG_TYPE_FOR_SERIALIZE);
    // The writer itself puts a large integer out as a bare number. The quoted form comes in only
    // when a variant is written.
    SG_jsonwriter__write_pair__int64(pCtx, w, "i", 2147483648);
    SG_jsonwriter__write_pair__string__sz(pCtx, w, "s", "t\tq\"\x01/");
    SG_jsonwriter__write_end_object(pCtx, w);
    ASSERT_NO_SG_ERR();
    // The missing comma before "i" shows that a refused pair does not count as the first member
    // either.
    EXPECT_EQ(text(), "{\"i\":2147483648,\"s\":\"t\\tq\\\"\\u0001/\"}") << "no trace of the refused pairs";

    SG_jsonwriter__write_start_array(pCtx, w);
    EXPECT_EQ(takeErr(), SG_ERR_JSON_NOT_WELLFORMED) << "a second top value";
    SG_jsonwriter__free(pCtx, w);
    SG_string__clear(pCtx, out);
    SG_jsonwriter__alloc(pCtx, &w, out);
    SG_jsonwriter__write_start_array(pCtx, w);
    SG_jsonwriter__write_element__double(pCtx, w, 1e60);
    SG_jsonwriter__write_end_array(pCtx, w);
    ASSERT_NO_SG_ERR();
    const std::string t = text();
    ASSERT_GT(t.size(), 9u);
    EXPECT_EQ(t.substr(t.size() - 8), ".000000]") << "the element form writes every integer digit";
    EXPECT_EQ(t.find('e'), std::string::npos) << t;
    // 1e60 has no exact double, so its digits are not a one followed by zeros. The text is judged
    // by reading it back with the brackets cut off.
    EXPECT_EQ(std::stod(t.substr(1, t.size() - 2)), 1e60);
}

// Each character that needs escaping, alone in its string: no other
// character may be what switches escaping on.
TEST_F(JsonWriter, EachSpecialCharacterIsEscapedOnItsOwn)
{
    // Literals such as "a\x01" "b" are split because b is a hex digit and would otherwise become
    // part of the escape.
    const struct {
        const char* name;
        const char* value;
        const char* expected;
    } rows[] = {
        {"backslash", "C:\\new", "\"C:\\\\new\""},
        {"quote", "say \"hi", "\"say \\\"hi\""},
        {"tab", "a\tb", "\"a\\tb\""},
        {"line feed", "a\nb", "\"a\\nb\""},
        {"carriage return", "a\rb", "\"a\\rb\""},
        {"first control byte", "a\x01" "b", "\"a\\u0001b\""},
        {"last control byte", "a\x1f" "b", "\"a\\u001fb\""},
        {"space and above stay as they are", " /\x7f\xc3\xa9", "\" /\x7f\xc3\xa9\""},
    };
    for (const auto& row : rows) {
        SG_jsonwriter__free(pCtx, w);
        SG_string__clear(pCtx, out);
        SG_jsonwriter__alloc(pCtx, &w, out);
        SG_jsonwriter__write_start_array(pCtx, w);
        SG_jsonwriter__write_element__string__sz(pCtx, w, row.value);
        SG_jsonwriter__write_end_array(pCtx, w);
        ASSERT_NO_SG_ERR() << row.name;
        EXPECT_EQ(text(), std::string("[") + row.expected + "]") << row.name;
    }
}

TEST_F(JsonWriter, VariantIntegersBeyond32BitsTravelAsText)
{
    SG_varray* arr = nullptr;
    SG_varray__alloc(pCtx, &arr);
    // The first two values lie on either side of the upper 32-bit limit: 2147483647 stays a number
    // and the next one is sent as text. The third is one below the lower limit.
    SG_varray__append__int64(pCtx, arr, 2147483647);
    SG_varray__append__int64(pCtx, arr, 2147483648LL);
    SG_varray__append__int64(pCtx, arr, -2147483649LL);
    SG_varray__append__double(pCtx, arr, std::numeric_limits<double>::infinity());
    SG_varray__to_json(pCtx, arr, out);
    EXPECT_EQ(takeErr(), SG_ERR_JSON_WRONG_TYPE_FOR_SERIALIZE) << "infinity never becomes invalid JSON";
    SG_varray__remove(pCtx, arr, 3);
    // The failed attempt may have written the elements before the infinity, so the output starts
    // afresh.
    SG_string__clear(pCtx, out);
    SG_varray__to_json(pCtx, arr, out);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(text(), "[2147483647,\"2147483648\",\"-2147483649\"]");
    SG_int64 v = 0;
    SG_varray* back = nullptr;
    SG_varray__alloc__from_json__string(pCtx, &back, out);
    // The element is a string in the tree that was read back, and the getter turns it into the
    // number. sameTree depends on the same conversion.
    SG_varray__get__int64(pCtx, back, 1, &v);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(v, 2147483648LL);
    SG_varray__free(pCtx, back);
    SG_varray__free(pCtx, arr);
}

// Switches LC_NUMERIC to a region with a decimal comma: an installed one, or
// one compiled into a scratch folder from the system's locale sources.
bool switchToCommaLocale(std::string* pScratch)
{
    // A successful setlocale call has already switched the locale, so nothing more is needed after
    // it.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") || setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        return true;
    // A writable array, because mkdtemp replaces the X characters in place. The caller gets the
    // path before the build starts, so it can remove the folder even if the build fails.
    char tmpl[] = "/tmp/bwsync-locale-XXXXXX";
    if (!mkdtemp(tmpl))
        return false;
    *pScratch = tmpl;
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + *pScratch + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (system(cmd.c_str()) != 0)
        return false;
    // The C library looks for locales under LOCPATH by name. The variable must be set before
    // setlocale, and the compiled folder has to bear the name asked for.
    setenv("LOCPATH", pScratch->c_str(), 1);
    return setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST_F(JsonWriter, NumberTextsDoNotDependOnTheLocale)
{
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied, since a later setlocale call may overwrite the string it returned.
    std::string saved = old ? old : "C";
    std::string scratch;
    bool switched = switchToCommaLocale(&scratch);
    char probe[32];
    // snprintf follows the locale, so this text shows later which decimal sign was really in
    // force.
    snprintf(probe, sizeof(probe), "%.2f", 2.25);
    SG_jsonwriter__alloc(pCtx, &w, out);
    SG_jsonwriter__write_start_array(pCtx, w);
    SG_jsonwriter__write_element__double(pCtx, w, 2.25);
    SG_jsonwriter__write_element__double(pCtx, w, 1e-9);
    SG_jsonwriter__write_end_array(pCtx, w);
    SG_varray* back = nullptr;
    // Parsed while the switched locale is still active, so reading is tested as well as writing.
    SG_varray__alloc__from_json__sz(pCtx, &back, "[2.25, 1e999, -1.5e-999]");
    // Locale, environment and scratch folder are put back before the first assertion. A failing
    // ASSERT leaves the function at once and would carry the comma locale into other tests.
    setlocale(LC_NUMERIC, saved.c_str());
    unsetenv("LOCPATH");
    if (!scratch.empty())
        (void)system(("rm -rf '" + scratch + "'").c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(text(), "[2.250000,1e-09]");
    EXPECT_EQ(back->aItems[0]->value.val_double, 2.25);
    // 1e999 is too large for a double and becomes infinity. -1.5e-999 is too small and becomes
    // negative zero, which equals 0.0, so its sign is checked separately.
    EXPECT_TRUE(std::isinf(back->aItems[1]->value.val_double));
    EXPECT_EQ(back->aItems[2]->value.val_double, 0.0);
    EXPECT_TRUE(std::signbit(back->aItems[2]->value.val_double));
    SG_varray__free(pCtx, back);
    // The skip comes after the checks, so these still count under the ordinary locale. Only the
    // probe needs the comma.
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma could be installed or built";
    EXPECT_STREQ(probe, "2,25") << "the comma locale was really in force";
}

} // namespace

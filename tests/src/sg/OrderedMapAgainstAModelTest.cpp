// The ordered hash map against a plain list of pairs: any run of adds,
// updates, removals and sorts keeps the pairs, their order and their values,
// and its JSON text reads back as the same map. Keys include case twins, the
// empty key and characters beyond the BMP, as a server's keys can.
#include "SgTest.h"

#include "sg/sg_jsonparser.h"
#include "sg/sg_string.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Ctx {
    Ctx() { SG_context__alloc(&p); }
    ~Ctx() { SG_context__free(p); }
    SG_error take()
    {
        SG_error e = SG_ERR_OK;
        SG_context__get_err(p, &e);
        SG_context__err_reset(p);
        return e;
    }
    SG_context* p = nullptr;
};

using Model = std::vector<std::pair<std::string, SG_int64>>;

void expectSame(Ctx& c, const SG_vhash* pvh, const Model& model)
{
    SG_uint32 count = 0;
    SG_vhash__count(c.p, pvh, &count);
    RC_ASSERT(count == model.size());
    for (SG_uint32 i = 0; i < count; ++i) {
        const char* key = nullptr;
        const SG_variant* v = nullptr;
        SG_vhash__get_nth_pair(c.p, pvh, i, &key, &v);
        RC_ASSERT(c.take() == SG_ERR_OK);
        RC_ASSERT(std::string(key) == model[i].first);
        SG_int64 x = 0;
        SG_vhash__get__int64(c.p, pvh, model[i].first.c_str(), &x);
        RC_ASSERT(c.take() == SG_ERR_OK);
        RC_ASSERT(x == model[i].second);
        SG_int32 at = -1;
        SG_vhash__indexof(c.p, pvh, model[i].first.c_str(), &at);
        RC_ASSERT(at == (SG_int32)i);
    }
}

RC_GTEST_PROP(OrderedMapAgainstAModel, AnyRunOfChangesKeepsPairsOrderAndValues, ())
{
    const std::vector<std::string> keys = {"", "a", "A", "ab", "aB", "b", "design", "Design", "\xF0\x9F\x98\x80",
                                           "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11",
                                           "k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19", "k20", "k21",
                                           "k22", "k23", "k24", "k25", "k26"};
    Ctx c;
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc(c.p, &pvh);
    Model model;
    const int steps = *rc::gen::inRange(1, 120);
    for (int s = 0; s < steps; ++s) {
        const std::string key = *rc::gen::elementOf(keys);
        const SG_int64 value = *rc::gen::arbitrary<SG_int64>();
        auto it = std::find_if(model.begin(), model.end(), [&](const auto& p) { return p.first == key; });
        switch (*rc::gen::inRange(0, 4)) {
        case 0: // add
            SG_vhash__add__int64(c.p, pvh, key.c_str(), value);
            if (it == model.end()) {
                RC_ASSERT(c.take() == SG_ERR_OK);
                model.emplace_back(key, value);
            } else {
                RC_ASSERT(c.take() == SG_ERR_VHASH_DUPLICATEKEY);
            }
            break;
        case 1: // update
            SG_vhash__update__int64(c.p, pvh, key.c_str(), value);
            RC_ASSERT(c.take() == SG_ERR_OK);
            if (it == model.end())
                model.emplace_back(key, value);
            else
                it->second = value;
            break;
        case 2: { // remove
            SG_bool was = SG_FALSE;
            SG_vhash__remove_if_present(c.p, pvh, key.c_str(), &was);
            RC_ASSERT(c.take() == SG_ERR_OK);
            RC_ASSERT((bool)was == (it != model.end()));
            if (it != model.end())
                model.erase(it);
            break;
        }
        default: // sort by key bytes
            SG_vhash__sort(c.p, pvh, SG_FALSE, SG_vhash_sort_callback__increasing);
            RC_ASSERT(c.take() == SG_ERR_OK);
            std::sort(model.begin(), model.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            break;
        }
        expectSame(c, pvh, model);
        // A key never added is absent.
        SG_bool has = SG_TRUE;
        SG_vhash__has(c.p, pvh, "never", &has);
        RC_ASSERT(!has);
    }

    SG_string* json = nullptr;
    SG_string__alloc(c.p, &json);
    SG_vhash__to_json(c.p, pvh, json);
    RC_ASSERT(c.take() == SG_ERR_OK);
    SG_vhash* back = nullptr;
    SG_vhash__alloc__from_json__sz(c.p, &back, SG_string__sz(json));
    RC_ASSERT(c.take() == SG_ERR_OK);
    expectSame(c, back, model);
    SG_vhash__free(c.p, back);
    SG_string__free(c.p, json);
    SG_vhash__free(c.p, pvh);
}

// UTF-8 as the helper's repair defines it: a lead byte 194-223, 224-239 or
// 240-244 followed by one, two or three bytes 128-191. (Overlong three- and
// four-byte forms, encoded surrogates and values past U+10FFFF pass it.)
bool repairedForm(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        size_t n = b < 0x80 ? 0 : b >= 194 && b <= 223 ? 1 : b >= 224 && b <= 239 ? 2 : b >= 240 && b <= 244 ? 3 : 9;
        if (n == 9 || i + n >= s.size() + (n == 0 ? 1 : 0))
            return false;
        for (size_t k = 1; k <= n; ++k) {
            unsigned char c = (unsigned char)s[i + k];
            if (c < 0x80 || c > 0xBF)
                return false;
        }
        i += n + 1;
    }
    return true;
}

// Added after reading: a string value of any bytes read through the
// repairing parser comes out in that form, and one already in it unchanged.
RC_GTEST_PROP(OrderedMapAgainstAModel, RepairedStringValuesAreWellFormedUtf8, ())
{
    const auto piece = rc::gen::oneOf(
        rc::gen::element<std::string>("a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
                                      "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80",
                                      "\x80", "\xBF", "\xFE", "\xFF", "\xC3", "\xE2\x82", "\xF0\x9F\x98"),
        rc::gen::map(rc::gen::inRange<int>(0x80, 0x100), [](int b) { return std::string(1, (char)b); }));
    const auto pieces = *rc::gen::container<std::vector<std::string>>(piece);
    std::string text;
    for (const auto& p : pieces)
        text += p;
    std::string json = "[\"" + text + "\"]";
    if (text.empty())
        json = "[\"\"]";
    Ctx c;
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    SG_veither__parse_json__buflen__utf8_fix(c.p, json.data(), (SG_uint32)json.size(), &pvh, &pva);
    RC_ASSERT(c.take() == SG_ERR_OK);
    const char* out = nullptr;
    SG_varray__get__sz(c.p, pva, 0, &out);
    const SG_error e = c.take();
    const std::string repaired = out ? out : "<none>";
    SG_varray__free(c.p, pva);
    RC_ASSERT(e == SG_ERR_OK);
    RC_ASSERT(repaired.size() == text.size());
    RC_ASSERT(repairedForm(repaired));
    if (repairedForm(text))
        RC_ASSERT(repaired == text);
}

// Added after reading: any finite double whose six-decimal text fits a
// map's writer reads back from the map's JSON as the same double, and an
// integer of any size as the same integer.
RC_GTEST_PROP(OrderedMapAgainstAModel, NumbersReadBackFromTheMapsJsonUnchanged, (SG_int64 i))
{
    const double d = *rc::gen::suchThat(rc::gen::arbitrary<double>(),
                                        [](double x) { return std::isfinite(x) && std::fabs(x) < 1e40; });
    Ctx c;
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc(c.p, &pvh);
    SG_vhash__add__int64(c.p, pvh, "i", i);
    SG_vhash__add__double(c.p, pvh, "d", d);
    SG_string* json = nullptr;
    SG_string__alloc(c.p, &json);
    SG_vhash__to_json(c.p, pvh, json);
    const SG_error written = c.take();
    SG_vhash* back = nullptr;
    if (written == SG_ERR_OK)
        SG_vhash__alloc__from_json__sz(c.p, &back, SG_string__sz(json));
    const SG_error read = c.take();
    SG_int64 i2 = 0;
    double d2 = 0;
    if (back) {
        SG_vhash__get__int64(c.p, back, "i", &i2);
        SG_vhash__get__double(c.p, back, "d", &d2);
    }
    const SG_error got = c.take();
    const std::string text = SG_string__sz(json);
    SG_VHASH_NULLFREE(c.p, back);
    SG_string__free(c.p, json);
    SG_vhash__free(c.p, pvh);
    RC_ASSERT(written == SG_ERR_OK);
    RC_ASSERT(read == SG_ERR_OK);
    RC_ASSERT(got == SG_ERR_OK);
    RC_ASSERT(i2 == i);
    RC_ASSERT(d2 == d);
    RC_ASSERT(std::signbit(d2) == std::signbit(d));
}

class OrderedMapReads : public SgTest {};

// Numbers read from a server's JSON through the ranged readers: a value
// outside the range is refused, never cut to fit.
TEST_F(OrderedMapReads, RangedReadersRefuseValuesOutsideTheirRange)
{
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &pvh,
                                   R"({"i32max":2147483647,"i32over":"2147483648","i32min":-2147483648,)"
                                   R"("i32under":"-2147483649","u32max":"4294967295","u32over":"4294967296",)"
                                   R"("neg":-1,"flag":true,"text":"12a","dbl":1.5})");
    ASSERT_NO_SG_ERR();
    const struct {
        const char* key;
        SG_error i32, u32;
        SG_int64 value;
    } rows[] = {
        {"i32max", SG_ERR_OK, SG_ERR_OK, 2147483647},
        {"i32over", SG_ERR_INTEGER_OVERFLOW, SG_ERR_OK, 2147483648LL},
        {"i32min", SG_ERR_OK, SG_ERR_INTEGER_OVERFLOW, -2147483648LL},
        {"i32under", SG_ERR_INTEGER_OVERFLOW, SG_ERR_INTEGER_OVERFLOW, -2147483649LL},
        {"u32max", SG_ERR_INTEGER_OVERFLOW, SG_ERR_OK, 4294967295LL},
        {"u32over", SG_ERR_INTEGER_OVERFLOW, SG_ERR_INTEGER_OVERFLOW, 4294967296LL},
        {"neg", SG_ERR_OK, SG_ERR_INTEGER_OVERFLOW, -1},
    };
    for (const auto& r : rows) {
        SG_int32 i32 = 7;
        SG_vhash__get__int32(pCtx, pvh, r.key, &i32);
        EXPECT_EQ(takeErr(), r.i32) << r.key;
        if (r.i32 == SG_ERR_OK)
            EXPECT_EQ(i32, r.value) << r.key;
        SG_uint32 u32 = 7;
        SG_vhash__get__uint32(pCtx, pvh, r.key, &u32);
        EXPECT_EQ(takeErr(), r.u32) << r.key;
        if (r.u32 == SG_ERR_OK)
            EXPECT_EQ((SG_int64)u32, r.value) << r.key;
        SG_uint64 u64 = 7;
        SG_vhash__check__uint64(pCtx, pvh, r.key, &u64);
        SG_error e = takeErr();
        // A negative value is refused; the quoted ones may be refused by the
        // int read of the check form, but never read as another number.
        if (r.value < 0)
            EXPECT_EQ(e, SG_ERR_INTEGER_OVERFLOW) << r.key;
        else if (e == SG_ERR_OK)
            EXPECT_EQ((SG_int64)u64, r.value) << r.key;
    }
    for (const char* k : {"flag", "text", "dbl"}) {
        SG_int64 v = 7;
        SG_vhash__get__int64(pCtx, pvh, k, &v);
        EXPECT_NE(takeErr(), SG_ERR_OK) << k;
        EXPECT_EQ(v, 7) << k;
    }
    SG_VHASH_NULLFREE(pCtx, pvh);
}

// A sort by a field that one value lacks reports it and loses no pair.
TEST_F(OrderedMapReads, SortByAMissingFieldReportsItAndKeepsEveryPair)
{
    SG_vhash* pvh = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &pvh, R"({"x":{"n":1},"y":{"n":3},"z":{"m":2},"w":{"n":2}})");
    ASSERT_NO_SG_ERR();
    SG_vhash__sort__vhash_field_int__desc(pCtx, pvh, "n");
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_KEYNOTFOUND);
    SG_uint32 count = 0;
    SG_vhash__count(pCtx, pvh, &count);
    EXPECT_EQ(count, 4u);
    for (const char* k : {"x", "y", "z", "w"}) {
        SG_vhash* inner = nullptr;
        SG_vhash__get__vhash(pCtx, pvh, k, &inner);
        EXPECT_NO_SG_ERR() << k;
        EXPECT_NE(inner, nullptr) << k;
    }
    SG_VHASH_NULLFREE(pCtx, pvh);

    SG_vhash__alloc__from_json__sz(pCtx, &pvh, R"({"x":{"n":1},"y":{"n":3},"w":{"n":2}})");
    SG_vhash__sort__vhash_field_int__desc(pCtx, pvh, "n");
    ASSERT_NO_SG_ERR();
    SG_string* s = nullptr;
    SG_string__alloc(pCtx, &s);
    SG_vhash__to_json(pCtx, pvh, s);
    EXPECT_EQ(std::string(SG_string__sz(s)), R"({"y":{"n":3},"w":{"n":2},"x":{"n":1}})");
    SG_string__free(pCtx, s);
    SG_VHASH_NULLFREE(pCtx, pvh);
}

} // namespace

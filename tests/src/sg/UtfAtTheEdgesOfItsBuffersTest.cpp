// UTF-8/16/32 conversions of what arrives from outside: overlong forms, lone
// continuation bytes, encoded surrogates, values past U+10FFFF, characters cut
// by the end of the source, and targets sized exactly for what they receive.
// Every expected unit is worked out by hand.
#include "sg/sg_utf_convert.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstdint>
#include <vector>

namespace {

template <class S, class T>
struct Out {
    ConversionResult result;
    std::vector<T> units;  // what was written
    size_t consumed;       // source units taken
};

template <class S, class T, class F>
Out<S, T> run(F fn, const std::vector<S>& in, size_t room, ConversionFlags flags, size_t srcLen = SIZE_MAX)
{
    // The target is larger than the room given; units past the room must stay 0x5A.
    std::vector<T> out(room + 4, (T)0x5A);
    const S* src = in.data();
    T* dst = out.data();
    const size_t len = srcLen == SIZE_MAX ? in.size() : srcLen;
    ConversionResult r = fn(&src, in.data() + len, &dst, out.data() + room, flags);
    for (size_t k = room; k < room + 4; ++k)
        EXPECT_EQ(out[k], (T)0x5A) << "wrote past the target's end";
    out.resize(dst - out.data());
    return {r, out, (size_t)(src - in.data())};
}

using B = std::vector<UTF8>;
using W = std::vector<UTF16>;
using D = std::vector<UTF32>;

// U01: every illegal UTF-8 form stops both readers at its first byte with
// nothing written, in either mode; the legality test agrees.
TEST(UtfAtTheEdges, U01_IllegalUtf8StopsAtItsFirstByte)
{
    const B bad[] = {
        {0xC0, 0x80},                   // overlong NUL
        {0xC1, 0xBF},                   // overlong 7F
        {0xE0, 0x80, 0x80},             // overlong three-byte
        {0xE0, 0x9F, 0xBF},             // overlong 07FF
        {0xED, 0xA0, 0x80},             // encoded high surrogate
        {0xED, 0xBF, 0xBF},             // encoded low surrogate
        {0xF0, 0x80, 0x80, 0x80},       // overlong four-byte
        {0xF0, 0x8F, 0xBF, 0xBF},       // overlong FFFF
        {0xF4, 0x90, 0x80, 0x80},       // U+110000
        {0xF5, 0x80, 0x80, 0x80},       // lead past F4
        {0xF8, 0x88, 0x80, 0x80, 0x80}, // five-byte form
        {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
        {0xFE, 0x80, 0x80, 0x80, 0x80, 0x80},
        {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80},
        {0x80},                         // lone continuation
        {0xBF, 0x41},
        {0xE2, 0x41, 0x42},             // continuation that is not one
        {0xC3, 0xC3},
        {0xF0, 0x9F, 0x98, 0x41},
    };
    for (ConversionFlags flags : {strictConversion, lenientConversion}) {
        for (const B& in : bad) {
            auto to16 = run<UTF8, UTF16>(ConvertUTF8toUTF16, in, 8, flags);
            EXPECT_EQ(to16.result, sourceIllegal) << "lead " << (int)in[0] << " len " << in.size();
            EXPECT_EQ(to16.consumed, 0u);
            EXPECT_TRUE(to16.units.empty());
            auto to32 = run<UTF8, UTF32>(ConvertUTF8toUTF32, in, 8, flags);
            EXPECT_EQ(to32.result, sourceIllegal) << "lead " << (int)in[0] << " len " << in.size();
            EXPECT_EQ(to32.consumed, 0u);
            EXPECT_TRUE(to32.units.empty());
            EXPECT_FALSE(isLegalUTF8Sequence(in.data(), in.data() + in.size())) << "lead " << (int)in[0];
        }
    }
    // After good text the cursor stops at the bad byte, the good part written.
    auto mid = run<UTF8, UTF16>(ConvertUTF8toUTF16, B{0x41, 0xC3, 0xA9, 0xC0, 0x80, 0x42}, 8, strictConversion);
    EXPECT_EQ(mid.result, sourceIllegal);
    EXPECT_EQ(mid.consumed, 3u);
    EXPECT_EQ(mid.units, (W{0x0041, 0x00E9}));
}

// U01 (legal edges): the first and last value of each length decode.
TEST(UtfAtTheEdges, U01_LegalEdgesOfEachLength)
{
    struct Row {
        B in;
        W u16;
        UTF32 u32;
    } rows[] = {
        {{0x00}, {0x0000}, 0x0},
        {{0x7F}, {0x007F}, 0x7F},
        {{0xC2, 0x80}, {0x0080}, 0x80},
        {{0xDF, 0xBF}, {0x07FF}, 0x7FF},
        {{0xE0, 0xA0, 0x80}, {0x0800}, 0x800},
        {{0xED, 0x9F, 0xBF}, {0xD7FF}, 0xD7FF},
        {{0xEE, 0x80, 0x80}, {0xE000}, 0xE000},
        {{0xEF, 0xBF, 0xBF}, {0xFFFF}, 0xFFFF},
        {{0xF0, 0x90, 0x80, 0x80}, {0xD800, 0xDC00}, 0x10000},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}, 0x10FFFF},
    };
    for (const auto& r : rows) {
        auto a = run<UTF8, UTF16>(ConvertUTF8toUTF16, r.in, 2, strictConversion);
        EXPECT_EQ(a.result, conversionOK) << (int)r.in[0];
        EXPECT_EQ(a.units, r.u16) << (int)r.in[0];
        EXPECT_EQ(a.consumed, r.in.size());
        auto b = run<UTF8, UTF32>(ConvertUTF8toUTF32, r.in, 1, strictConversion);
        EXPECT_EQ(b.result, conversionOK);
        EXPECT_EQ(b.units, D{r.u32});
        EXPECT_TRUE(isLegalUTF8Sequence(r.in.data(), r.in.data() + r.in.size()));
        // And back to UTF-8 from each of the two forms.
        auto c = run<UTF16, UTF8>(ConvertUTF16toUTF8, r.u16, r.in.size(), strictConversion);
        EXPECT_EQ(c.result, conversionOK);
        EXPECT_EQ(c.units, r.in);
        auto d = run<UTF32, UTF8>(ConvertUTF32toUTF8, D{r.u32}, r.in.size(), strictConversion);
        EXPECT_EQ(d.result, conversionOK);
        EXPECT_EQ(d.units, r.in);
    }
}

// U03: a character cut by the source's end is "source exhausted"; the bytes
// that lie beyond the end in memory are never taken.
TEST(UtfAtTheEdges, U03_ACharacterCutByTheEndIsNotCompletedFromBeyondIt)
{
    struct Row {
        B bytes;  // whole in memory
        size_t end;
        size_t before;  // units of good text before the cut
    } rows[] = {
        {{0xE2, 0x82, 0xAC}, 2, 0},
        {{0xE2, 0x82, 0xAC}, 1, 0},
        {{0xF0, 0x9F, 0x98, 0x80}, 3, 0},
        {{0xF0, 0x9F, 0x98, 0x80}, 1, 0},
        {{0x41, 0xC3, 0xA9}, 2, 1},
    };
    for (const auto& r : rows) {
        for (ConversionFlags flags : {strictConversion, lenientConversion}) {
            auto a = run<UTF8, UTF16>(ConvertUTF8toUTF16, r.bytes, 8, flags, r.end);
            EXPECT_EQ(a.result, sourceExhausted) << (int)r.bytes[0] << " cut at " << r.end;
            EXPECT_EQ(a.consumed, r.before);
            EXPECT_EQ(a.units.size(), r.before);
            auto b = run<UTF8, UTF32>(ConvertUTF8toUTF32, r.bytes, 8, flags, r.end);
            EXPECT_EQ(b.result, sourceExhausted) << (int)r.bytes[0] << " cut at " << r.end;
            EXPECT_EQ(b.consumed, r.before);
        }
        EXPECT_FALSE(isLegalUTF8Sequence(r.bytes.data() + r.before, r.bytes.data() + r.end));
        EXPECT_TRUE(isLegalUTF8Sequence(r.bytes.data() + r.before, r.bytes.data() + r.bytes.size()));
    }
}

// U04: a target with exactly the room for a character takes it; one unit less
// takes nothing of it and leaves the source cursor at it.
TEST(UtfAtTheEdges, U04_TargetsSizedExactly)
{
    auto a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0x20AC}, 3, strictConversion);
    EXPECT_EQ(a.result, conversionOK);
    EXPECT_EQ(a.units, (B{0xE2, 0x82, 0xAC}));
    a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0x20AC}, 2, strictConversion);
    EXPECT_EQ(a.result, targetExhausted);
    EXPECT_TRUE(a.units.empty());
    EXPECT_EQ(a.consumed, 0u);
    a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0x0041, 0xD83D, 0xDE00}, 4, strictConversion);
    EXPECT_EQ(a.result, targetExhausted);
    EXPECT_EQ(a.units, B{0x41});
    EXPECT_EQ(a.consumed, 1u);
    a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0x0041, 0xD83D, 0xDE00}, 5, strictConversion);
    EXPECT_EQ(a.result, conversionOK);
    EXPECT_EQ(a.units, (B{0x41, 0xF0, 0x9F, 0x98, 0x80}));

    auto b = run<UTF8, UTF16>(ConvertUTF8toUTF16, B{0xF0, 0x9F, 0x98, 0x80}, 2, strictConversion);
    EXPECT_EQ(b.result, conversionOK);
    EXPECT_EQ(b.units, (W{0xD83D, 0xDE00}));
    b = run<UTF8, UTF16>(ConvertUTF8toUTF16, B{0xF0, 0x9F, 0x98, 0x80}, 1, strictConversion);
    EXPECT_EQ(b.result, targetExhausted);
    EXPECT_TRUE(b.units.empty());
    EXPECT_EQ(b.consumed, 0u);
    b = run<UTF8, UTF16>(ConvertUTF8toUTF16, B{0x41, 0x42}, 1, strictConversion);
    EXPECT_EQ(b.result, targetExhausted);
    EXPECT_EQ(b.units, W{0x41});
    EXPECT_EQ(b.consumed, 1u);

    auto c = run<UTF32, UTF8>(ConvertUTF32toUTF8, D{0x1F600}, 4, strictConversion);
    EXPECT_EQ(c.result, conversionOK);
    EXPECT_EQ(c.units, (B{0xF0, 0x9F, 0x98, 0x80}));
    c = run<UTF32, UTF8>(ConvertUTF32toUTF8, D{0x1F600}, 3, strictConversion);
    EXPECT_EQ(c.result, targetExhausted);
    EXPECT_TRUE(c.units.empty());
    EXPECT_EQ(c.consumed, 0u);
    c = run<UTF32, UTF8>(ConvertUTF32toUTF8, D{0x110000}, 2, strictConversion);
    EXPECT_EQ(c.result, targetExhausted) << "the replacement takes three bytes";
    EXPECT_TRUE(c.units.empty());

    auto d = run<UTF32, UTF16>(ConvertUTF32toUTF16, D{0x1F600}, 1, strictConversion);
    EXPECT_EQ(d.result, targetExhausted);
    EXPECT_TRUE(d.units.empty());
    EXPECT_EQ(d.consumed, 0u);
    d = run<UTF32, UTF16>(ConvertUTF32toUTF16, D{0x1F600}, 2, strictConversion);
    EXPECT_EQ(d.result, conversionOK);
    EXPECT_EQ(d.units, (W{0xD83D, 0xDE00}));

    auto e = run<UTF16, UTF32>(ConvertUTF16toUTF32, W{0xD83D, 0xDE00}, 1, strictConversion);
    EXPECT_EQ(e.result, conversionOK);
    EXPECT_EQ(e.units, D{0x1F600});
    e = run<UTF16, UTF32>(ConvertUTF16toUTF32, W{0xD83D, 0xDE00}, 0, strictConversion);
    EXPECT_EQ(e.result, targetExhausted);
    EXPECT_EQ(e.consumed, 0u);
}

// U05, U06: surrogates alone, and values past U+10FFFF, in both modes.
TEST(UtfAtTheEdges, U05_U06_LoneSurrogatesAndValuesPastTheLast)
{
    auto a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0xD83D, 0x0041}, 8, strictConversion);
    EXPECT_EQ(a.result, sourceIllegal);
    EXPECT_EQ(a.consumed, 0u);
    EXPECT_TRUE(a.units.empty());
    a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0xD83D, 0x0041}, 8, lenientConversion);
    EXPECT_EQ(a.result, conversionOK);
    EXPECT_EQ(a.units, (B{0xED, 0xA0, 0xBD, 0x41}));
    a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0xDE00}, 8, strictConversion);
    EXPECT_EQ(a.result, sourceIllegal);
    a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0xDE00}, 8, lenientConversion);
    EXPECT_EQ(a.units, (B{0xED, 0xB8, 0x80}));
    for (ConversionFlags flags : {strictConversion, lenientConversion}) {
        a = run<UTF16, UTF8>(ConvertUTF16toUTF8, W{0x0041, 0xD83D}, 8, flags);
        EXPECT_EQ(a.result, sourceExhausted);
        EXPECT_EQ(a.consumed, 1u);
        EXPECT_EQ(a.units, B{0x41});
    }
    auto b = run<UTF16, UTF32>(ConvertUTF16toUTF32, W{0xD83D, 0x0041}, 8, lenientConversion);
    EXPECT_EQ(b.result, conversionOK);
    EXPECT_EQ(b.units, (D{0xD83D, 0x41}));
    b = run<UTF16, UTF32>(ConvertUTF16toUTF32, W{0xD83D, 0x0041}, 8, strictConversion);
    EXPECT_EQ(b.result, sourceIllegal);
    EXPECT_EQ(b.consumed, 0u);

    for (ConversionFlags flags : {strictConversion, lenientConversion}) {
        auto c = run<UTF32, UTF8>(ConvertUTF32toUTF8, D{0x41, 0x110000, 0x42}, 8, flags);
        EXPECT_EQ(c.result, sourceIllegal);
        EXPECT_EQ(c.units, (B{0x41, 0xEF, 0xBF, 0xBD, 0x42}));
        EXPECT_EQ(c.consumed, 3u);
        c = run<UTF32, UTF8>(ConvertUTF32toUTF8, D{0xFFFFFFFF, 0x80000000}, 8, flags);
        EXPECT_EQ(c.result, sourceIllegal);
        EXPECT_EQ(c.units, (B{0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}));
    }
    auto d = run<UTF32, UTF16>(ConvertUTF32toUTF16, D{0x41, 0x110000, 0x42}, 8, strictConversion);
    EXPECT_EQ(d.result, sourceIllegal);
    EXPECT_EQ(d.units, (W{0x0041, 0x0042}));
    d = run<UTF32, UTF16>(ConvertUTF32toUTF16, D{0x41, 0xFFFFFFFF, 0x42}, 8, strictConversion);
    EXPECT_EQ(d.result, sourceIllegal);
    EXPECT_EQ(d.units, (W{0x0041, 0x0042}));
    d = run<UTF32, UTF16>(ConvertUTF32toUTF16, D{0x41, 0xDC00, 0x42}, 8, strictConversion);
    EXPECT_EQ(d.result, sourceIllegal);
    EXPECT_EQ(d.units, W{0x0041});
    EXPECT_EQ(d.consumed, 1u);
    d = run<UTF32, UTF16>(ConvertUTF32toUTF16, D{0x41, 0xDC00, 0x110000}, 8, lenientConversion);
    EXPECT_EQ(d.units, (W{0x0041, 0xFFFD, 0xFFFD}));
    auto e = run<UTF32, UTF8>(ConvertUTF32toUTF8, D{0x41, 0xD800}, 8, strictConversion);
    EXPECT_EQ(e.result, sourceIllegal);
    EXPECT_EQ(e.consumed, 1u);
    EXPECT_EQ(e.units, B{0x41});
}

// U07 (added after reading the converters): for any bytes, both UTF-8
// readers take exactly the well-formed prefix that Unicode's table of
// well-formed sequences allows, give its code points, and stop where it ends
// with "illegal" or, for a sequence cut by the end, "exhausted". The model is
// the table itself, written independently of the converters.
struct Model {
    std::vector<UTF32> cps;
    size_t good = 0;  // bytes of the well-formed prefix
    ConversionResult stop = conversionOK;
};

Model modelOf(const B& in)
{
    Model m;
    size_t i = 0;
    while (i < in.size()) {
        const unsigned b0 = in[i];
        size_t len = b0 < 0x80 ? 1 : (b0 >= 0xC2 && b0 <= 0xDF) ? 2 : (b0 >= 0xE0 && b0 <= 0xEF) ? 3
                                  : (b0 >= 0xF0 && b0 <= 0xF4) ? 4 : 0;
        unsigned lo = 0x80, hi = 0xBF;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
        bool ok = len != 0;
        size_t k = 1;
        for (; ok && k < len && i + k < in.size(); ++k) {
            const unsigned c = in[i + k];
            ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
        }
        if (!ok) {
            m.stop = sourceIllegal;
            break;
        }
        if (i + len > in.size()) {
            m.stop = sourceExhausted;
            break;
        }
        UTF32 cp = len == 1 ? b0 : b0 & (0x7F >> len);
        for (size_t j = 1; j < len; ++j)
            cp = (cp << 6) | (in[i + j] & 0x3F);
        m.cps.push_back(cp);
        i += len;
    }
    m.good = i;
    return m;
}

RC_GTEST_PROP(UtfAsTheTableHasIt, U07_AnyBytesReadAsTheWellFormedPrefix, ())
{
    // Bytes drawn mostly from the interesting leads and continuations.
    const auto in = *rc::gen::container<B>(rc::gen::oneOf(
        rc::gen::arbitrary<UTF8>(), rc::gen::inRange<UTF8>(0x80, 0xC0),
        rc::gen::element<UTF8>(0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0x9F, 0xA0, 0x8F, 0x90, 0x41)));
    const Model m = modelOf(in);
    // The model may stop on an illegal byte that comes after a cut it did not
    // reach: a reader that checks the announced length first reports
    // "exhausted" there, which the Part allows for sequences running past the end.
    auto r32 = run<UTF8, UTF32>(ConvertUTF8toUTF32, in, in.size() + 1, strictConversion);
    RC_ASSERT(r32.consumed == m.good);
    RC_ASSERT(r32.units == m.cps);
    if (m.stop == conversionOK)
        RC_ASSERT(r32.result == conversionOK);
    else
        RC_ASSERT(r32.result == sourceIllegal || r32.result == sourceExhausted);
    if (m.stop == sourceExhausted)
        RC_ASSERT(r32.result == sourceExhausted);

    auto r16 = run<UTF8, UTF16>(ConvertUTF8toUTF16, in, 2 * in.size() + 2, strictConversion);
    RC_ASSERT(r16.consumed == m.good);
    RC_ASSERT(r16.result == r32.result);
    // The UTF-16 form of the good prefix goes back to the same bytes.
    auto back = run<UTF16, UTF8>(ConvertUTF16toUTF8, r16.units, 4 * r16.units.size() + 1, strictConversion);
    RC_ASSERT(back.result == conversionOK);
    RC_ASSERT(back.units == B(in.begin(), in.begin() + m.good));
    auto back32 = run<UTF32, UTF8>(ConvertUTF32toUTF8, r32.units, 4 * r32.units.size() + 1, strictConversion);
    RC_ASSERT(back32.units == B(in.begin(), in.begin() + m.good));
}

}  // namespace

// Conversions between UTF-8, UTF-16 and UTF-32.
#include "sg/sg_utf_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What one from16 call leaves behind. bytes holds just what the converter wrote, and consumed
// counts UTF-16 units, not characters, so a surrogate pair adds 2.
struct U16to8 {
    ConversionResult result;
    std::vector<UTF8> bytes;
    size_t consumed;
};

// The converter moves both cursors through the pointers it is given, so the two counts come from
// how far src and dst travelled. room sets the target's end in bytes, which lets a row run out of
// space on purpose.
U16to8 from16(std::vector<UTF16> in, ConversionFlags flags, size_t room = 16)
{
    std::vector<UTF8> out(room);
    const UTF16* src = in.data();
    UTF8* dst = out.data();
    ConversionResult r = ConvertUTF16toUTF8(&src, in.data() + in.size(), &dst, out.data() + room, flags);
    // Drops the zero filler past dst; with it left in, no row that underfills the room could match
    // its expected bytes.
    out.resize(dst - out.data());
    return {r, out, (size_t)(src - in.data())};
}

TEST(UtfConvert, Utf16ToUtf8Table)
{
    struct Row {
        const char* name;
        std::vector<UTF16> in;
        ConversionFlags flags;
        size_t room;
        ConversionResult result;
        std::vector<UTF8> bytes;
        size_t consumed;
    };
    // The pair decodes as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in UTF-8. In the
    // last row 0x41 takes one of the four bytes of room, and the three left cannot hold the pair,
    // so the cursor stays at unit 1. Lenient mode encodes a lone 0xD83D as if it were a character:
    // bits 1101, 100000, 111101 give ED A0 BD.
    const Row rows[] = {
        {"e acute", {0x00E9}, strictConversion, 16, conversionOK, {0xC3, 0xA9}, 1},
        {"ascii", {0x41}, strictConversion, 16, conversionOK, {0x41}, 1},
        {"pair", {0xD83D, 0xDE00}, strictConversion, 16, conversionOK, {0xF0, 0x9F, 0x98, 0x80}, 2},
        {"lone high at the end", {0x41, 0xD83D}, strictConversion, 16, sourceExhausted, {0x41}, 1},
        {"high then letter, strict", {0xD83D, 0x41}, strictConversion, 16, sourceIllegal, {}, 0},
        {"high then letter, lenient", {0xD83D, 0x41}, lenientConversion, 16, conversionOK, {0xED, 0xA0, 0xBD, 0x41}, 2},
        {"lone low, strict", {0xDC00}, strictConversion, 16, sourceIllegal, {}, 0},
        {"euro without room", {0x20AC}, strictConversion, 2, targetExhausted, {}, 0},
        {"pair without room", {0x41, 0xD83D, 0xDE00}, strictConversion, 4, targetExhausted, {0x41}, 1},
    };
    for (const Row& r : rows) {
        U16to8 got = from16(r.in, r.flags, r.room);
        EXPECT_EQ(got.result, r.result) << r.name;
        EXPECT_EQ(got.bytes, r.bytes) << r.name;
        EXPECT_EQ(got.consumed, r.consumed) << r.name;
    }
}

TEST(UtfConvert, LegalUtf8Sequences)
{
    struct Row {
        std::vector<UTF8> bytes;
        bool legal;
    };
    // The overlong and out-of-range rows have proper continuation bytes and fail on their value:
    // C1 81 would spell 0x41 in two bytes, and F4 90 80 80 would give 0x110000. In the fuzzed rows
    // 0x04 lies under the upper limits that apply after 0xED (0x9F) and 0xF4 (0x8F), so only a
    // lower bound of 0x80 refuses it.
    const Row rows[] = {
        {{0x41}, true},
        {{0xC3, 0xA9}, true},
        {{0xE0, 0x80, 0x80}, false},       // overlong
        {{0xED, 0xA0, 0x80}, false},       // encoded surrogate
        {{0xF4, 0x90, 0x80, 0x80}, false}, // above U+10FFFF
        {{0xF0, 0x9F, 0x98, 0x80}, true},
        {{0xC3}, false},                   // cut short
        {{0x80}, false},                   // continuation byte
        {{0xC1, 0x81}, false},             // overlong two-byte form
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
        // Found by fuzzing: a second byte below 0x80 after the leads 0xED and
        // 0xF4 passed, and decoded to a wrong value.
        {{0xED, 0x04, 0x80}, false},
        {{0xF4, 0x04, 0x80, 0x80}, false},
        {{0xE0, 0x04, 0x80}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(isLegalUTF8Sequence(r.bytes.data(), r.bytes.data() + r.bytes.size()), r.legal)
            << "first byte " << (int)r.bytes[0];
}

TEST(UtfConvert, FuzzFindingsAreRefused)
{
    struct Row {
        const char* name;
        std::vector<UTF8> in;
    };
    const Row rows[] = {
        {"continuation below 0x80 after 0xED", {0x26, 0xED, 0x04, 0x80, 0xED, 0x5B, 0xA0, 0x00}},
    };
    for (const Row& r : rows) {
        // 32 units are more than the eight source bytes can produce, so a full target cannot be
        // the reason for stopping.
        std::vector<UTF16> out(32);
        const UTF8* s = r.in.data();
        UTF16* d = out.data();
        EXPECT_EQ(ConvertUTF8toUTF16(&s, r.in.data() + r.in.size(), &d, out.data() + out.size(), strictConversion),
                  sourceIllegal) << r.name;
        // The 1 is tied to the row: a single good byte, 0x26, comes before the bad sequence. A new
        // row needs the same layout, or its own expected offset.
        EXPECT_EQ(s, r.in.data() + 1) << r.name << ": stops at the illegal sequence";
    }
}

TEST(UtfConvert, RoundTripsThroughAllThreeForms)
{
    // Includes the last one-unit value, 0xFFFF, the first that needs a pair, 0x10000, and the last
    // code point of all.
    const std::vector<UTF32> chars = {0x41, 0xE9, 0x20AC, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    std::vector<UTF8> u8(64);
    const UTF32* s32 = chars.data();
    UTF8* d8 = u8.data();
    // An ASSERT, since the later steps read what this one wrote.
    ASSERT_EQ(ConvertUTF32toUTF8(&s32, chars.data() + chars.size(), &d8, u8.data() + u8.size(), strictConversion), conversionOK);
    u8.resize(d8 - u8.data());
    EXPECT_EQ(u8.size(), 1u + 2 + 3 + 3 + 4 + 4 + 4);

    std::vector<UTF16> u16(32);
    const UTF8* s8 = u8.data();
    UTF16* d16 = u16.data();
    ASSERT_EQ(ConvertUTF8toUTF16(&s8, u8.data() + u8.size(), &d16, u16.data() + u16.size(), strictConversion), conversionOK);
    // Without the trim the unused zeros would be converted too, as U+0000 characters, and would
    // overfill back.
    u16.resize(d16 - u16.data());
    // Four characters up to 0xFFFF take one unit each and three above it take two: 4 + 6 = 10.
    EXPECT_EQ(u16.size(), 10u);

    std::vector<UTF32> back(16);
    const UTF16* s16 = u16.data();
    UTF32* d32 = back.data();
    ASSERT_EQ(ConvertUTF16toUTF32(&s16, u16.data() + u16.size(), &d32, back.data() + back.size(), strictConversion), conversionOK);
    back.resize(d32 - back.data());
    EXPECT_EQ(back, chars);

    std::vector<UTF32> back8(16);
    // The UTF-16 conversion left s8 at the end of u8; without this rewind the last conversion
    // would have no input.
    s8 = u8.data();
    d32 = back8.data();
    ASSERT_EQ(ConvertUTF8toUTF32(&s8, u8.data() + u8.size(), &d32, back8.data() + back8.size(), strictConversion), conversionOK);
    back8.resize(d32 - back8.data());
    EXPECT_EQ(back8, chars);
}

// The two writers treat 0x110000 differently. Strict UTF-16 leaves it out and reports
// sourceIllegal, lenient UTF-16 writes U+FFFD and reports success, and UTF-8 writes the
// replacement yet reports sourceIllegal even in lenient mode.
TEST(UtfConvert, Utf32OutOfRangeValues)
{
    const UTF32 in[] = {0x41, 0x110000, 0x42};
    UTF16 out16[8];
    const UTF32* s = in;
    UTF16* d = out16;
    EXPECT_EQ(ConvertUTF32toUTF16(&s, in + 3, &d, out16 + 8, strictConversion), sourceIllegal);
    ASSERT_EQ(d - out16, 2) << "strict skips the value and goes on";
    EXPECT_EQ(out16[1], 0x42);
    s = in;
    d = out16;
    EXPECT_EQ(ConvertUTF32toUTF16(&s, in + 3, &d, out16 + 8, lenientConversion), conversionOK);
    EXPECT_EQ(out16[1], 0xFFFD);

    UTF8 out8[16];
    s = in;
    UTF8* d8 = out8;
    EXPECT_EQ(ConvertUTF32toUTF8(&s, in + 3, &d8, out8 + 16, lenientConversion), sourceIllegal);
    // One byte for 0x41, three for the replacement EF BF BD and one for 0x42.
    ASSERT_EQ(d8 - out8, 5);
    EXPECT_EQ(out8[1], 0xEF);
    EXPECT_EQ(out8[3], 0xBD);

    const UTF32 sur[] = {0xD800};
    s = sur;
    d8 = out8;
    EXPECT_EQ(ConvertUTF32toUTF8(&s, sur + 1, &d8, out8 + 16, strictConversion), sourceIllegal);
    // A surrogate halts the strict writer with the cursor still on it, whereas 0x110000 is passed
    // over and the text after it is converted.
    EXPECT_EQ(s, sur);
}

} // namespace

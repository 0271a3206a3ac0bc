/*
 * Checks the conversions between numbers, byte buffers, 128-bit values and hex text. Formatters
 * write into the caller's buffer; parsers report bad input through pCtx, so each refusal is read
 * and cleared before the next call. Texts that are shorter than their stated length are passed as
 * exact heap copies, which makes reading too far visible to the address sanitizer.
 */
#include "SgTest.h"

#include "sg/sg_hex.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

class HexTest : public SgTest {};

// A heap copy of exactly strlen + 1 bytes, so that the address sanitizer
// catches any read past the terminating NUL.
std::unique_ptr<char[]> exact(const char* text)
{
    size_t n = strlen(text) + 1;
    std::unique_ptr<char[]> p(new char[n]);
    memcpy(p.get(), text, n);
    return p;
}

// Sixteen different bytes, 00 to 0f, so that a swapped or dropped byte shows up in the text.
SG_int128 counting()
{
    SG_int128 v;
    for (int i = 0; i < 16; i++)
        v.v[i] = (SG_byte)i;
    return v;
}

TEST_F(HexTest, FormatTable)
{
    char buf[40];
    SG_hex__format_uint8(buf, 0xA5);
    EXPECT_STREQ(buf, "a5");
    // 2591 = 10 * 256 + 31, which is 0a1f: the width is fixed and the leading zero stays.
    SG_hex__format_uint16(buf, 2591);
    EXPECT_STREQ(buf, "0a1f");
    SG_hex__format_uint32(buf, 255);
    EXPECT_STREQ(buf, "000000ff");
    SG_hex__format_uint64(buf, 0x0123456789ABCDEFull);
    EXPECT_STREQ(buf, "0123456789abcdef");
    const SG_byte bytes[] = {0x00, 0x7f, 0xff};
    SG_hex__format_buf(buf, bytes, 3);
    EXPECT_STREQ(buf, "007fff");
    // Zero bytes must still write the NUL, since buf holds "007fff" from the call before.
    SG_hex__format_buf(buf, bytes, 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(HexTest, ParseTable)
{
    struct Row {
        const char* name;
        const char* text;
        // The length the caller claims, which may differ from the real length of text. With "ff"
        // and 8 the parser meets the NUL as its third digit and must refuse it there instead of
        // reading on.
        SG_uint32 len;
        int width;  // 32 or 64
        SG_error err;
        SG_uint64 value;
        const char* description;
    } rows[] = {
        {"u32 upper case", "000000FF", 8, 32, SG_ERR_OK, 255, nullptr},
        {"u32 wrong length", "000000FF", 7, 32, SG_ERR_INVALIDARG, 0, "lenIn is invalid: lenIn == 8 is false."},
        {"u32 bad digit", "0000g0FF", 8, 32, SG_ERR_INVALIDARG, 0, "c is invalid: (0) is false."},
        {"u32 short text", "ff", 8, 32, SG_ERR_INVALIDARG, 0, "c is invalid: (0) is false."},
        {"u32 empty", "", 8, 32, SG_ERR_INVALIDARG, 0, "*szIn is null"},
        {"u64", "DEADbeef00000001", 16, 64, SG_ERR_OK, 0xdeadbeef00000001ull, nullptr},
        {"u64 wrong length", "00", 2, 64, SG_ERR_INVALIDARG, 0, "lenIn is invalid: lenIn == 16 is false."},
        {"u64 short text", "0123456789", 16, 64, SG_ERR_INVALIDARG, 0, "c is invalid: (0) is false."},
    };
    for (const Row& r : rows) {
        auto text = exact(r.text);
        SG_uint64 got = 0;
        // The parsers write to outputs of different widths, so the 32-bit result goes through its
        // own variable before the common comparison.
        if (r.width == 32) {
            SG_uint32 v = 0;
            SG_hex__parse_hex_uint32(pCtx, text.get(), r.len, &v);
            got = v;
        } else {
            SG_hex__parse_hex_uint64(pCtx, text.get(), r.len, &got);
        }
        EXPECT_EQ(err(), r.err) << r.name;
        if (r.err == SG_ERR_OK) {
            EXPECT_EQ(got, r.value) << r.name;
        } else {
            EXPECT_EQ(description(), r.description) << r.name;
        }
        SG_context__err_reset(pCtx);
    }
}

TEST_F(HexTest, ParseStringsAndSingleDigits)
{
    SG_byte out[4] = {0};
    SG_uint32 count = 0;
    // Two digits make one byte, so four digits fill 2 of the 4 bytes in out, and count reports the
    // 2.
    SG_hex__parse_hex_string(pCtx, "0aFF", 4, out, sizeof(out), &count);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(out[0], 0x0a);
    EXPECT_EQ(out[1], 0xff);
    SG_hex__parse_hex_string(pCtx, "0g", 2, out, sizeof(out), &count);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    SG_hex__parse_hex_string(pCtx, "abc", 3, out, sizeof(out), &count);
    EXPECT_EQ(description(), "lenIn is invalid: (lenIn % 2) == 0 is false.");
    SG_context__err_reset(pCtx);
    // Ten digits need 5 bytes and out has 4, so the call is refused for lack of room.
    SG_hex__parse_hex_string(pCtx, "0011223344", 10, out, sizeof(out), &count);
    EXPECT_EQ(description(), "lenByteBuf is invalid: kLimit <= lenByteBuf is false.");
    SG_context__err_reset(pCtx);
    auto shortText = exact("ab");
    SG_hex__parse_hex_string(pCtx, shortText.get(), 8, out, sizeof(out), &count);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << "a text shorter than its length stops at the NUL";

    SG_hex__validate_hex_string(pCtx, "abc", 3);
    EXPECT_EQ(description(), "lenIn is invalid: (lenIn % 2) == 0 is false.");
    SG_context__err_reset(pCtx);
    SG_hex__validate_hex_string(pCtx, "zz", 2);
    EXPECT_EQ(description(), "*szIn is invalid: (0) is false.");
    SG_context__err_reset(pCtx);

    SG_byte b = 0;
    SG_hex__parse_one_hex_char(pCtx, 'F', &b);
    EXPECT_EQ(b, 15);
    SG_hex__parse_one_hex_char(pCtx, 'x', &b);
    EXPECT_EQ(description(), "c is invalid: (0) is false.");
    SG_context__err_reset(pCtx);
    // The second digit is missing, so the NUL takes its place and is refused as a bad digit.
    auto oneChar = exact("a");
    SG_hex__parse_hex_byte(pCtx, oneChar.get(), &b);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    SG_hex__parse_hex_uint8(pCtx, "7e", &b);
    EXPECT_EQ(b, 0x7e);
    EXPECT_NO_SG_ERR();
}

TEST_F(HexTest, Int128RoundTrips)
{
    // The longest text written here is the dashed form: 32 digits, 4 dashes and the NUL, 37 bytes.
    char buf[SG_INT128_UUID_BUFLEN];
    SG_int128__format_as_hex(counting(), buf);
    EXPECT_STREQ(buf, "000102030405060708090a0b0c0d0e0f");
    SG_int128 back;
    SG_int128__parse_hex(pCtx, buf, &back);
    EXPECT_TRUE(SG_int128__equal(back, counting()));

    // Only zero is shortened, to "0"; another value keeps all 32 digits.
    SG_int128__format_as_hex_special_zero(_int128_zero, buf);
    EXPECT_STREQ(buf, "0");
    SG_int128__format_as_hex_special_zero(counting(), buf);
    EXPECT_EQ(strlen(buf), 32u);

    // The first three groups are written with their bytes reversed, so 00 01 02 03 becomes
    // 03020100 and 04 05 becomes 0504. The last eight bytes keep their order. The parser must undo
    // exactly this, and it accepts upper-case digits too.
    SG_int128__format_with_idiotic_microsoft_ordering(counting(), buf);
    EXPECT_STREQ(buf, "03020100-0504-0706-0809-0a0b0c0d0e0f");
    SG_int128__parse_idiotic_microsoft_formatted_uuid(pCtx, "03020100-0504-0706-0809-0A0B0C0D0E0F", &back);
    EXPECT_TRUE(SG_int128__equal(back, counting()));
    EXPECT_NO_SG_ERR();

    SG_int128 z;
    SG_int128__zero(&z);
    EXPECT_TRUE(SG_int128__is_zero(z));
    EXPECT_FALSE(SG_int128__is_zero(counting()));
}

TEST_F(HexTest, Int128ParsersStopAtTheEndOfShortTexts)
{
    // The last text has 31 digits, one too few, so the shortage shows only at the very last byte.
    const char* shortTexts[] = {"", "0001", "000102030405060708090a0b0c0d0e0"};
    for (const char* t : shortTexts) {
        auto text = exact(t);
        // Filled with a known value beforehand, so that a parser storing bytes before it finds the
        // fault would be noticed.
        SG_int128 v = counting();
        SG_int128__parse_hex(pCtx, text.get(), &v);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << t;
        EXPECT_TRUE(SG_int128__equal(v, counting())) << "out value untouched";
    }
    // Cut before anything, after the first group, after the first dash and one digit before the
    // end.
    const char* shortUuids[] = {"", "03020100", "03020100-", "03020100-0504-0706-0809-0a0b0c0d0e0"};
    for (const char* t : shortUuids) {
        auto text = exact(t);
        SG_int128 v;
        SG_int128__parse_idiotic_microsoft_formatted_uuid(pCtx, text.get(), &v);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << t;
    }
}

// Adds one in place from the right, carrying over f. The text does not grow, so "ff" wraps to
// "00". Only digits that change are rewritten, in lower case: "FE" becomes "Ff".
TEST_F(HexTest, AddOne)
{
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {{"0ff", "100"}, {"ff", "00"}, {"a9", "aa"}, {"0", "1"}, {"", ""}, {"FE", "Ff"}};
    for (const Row& r : rows) {
        std::string s = r.in;
        SG_hex__add_one(pCtx, s.data());
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(s, r.out) << r.in;
    }
    // The last digit f turns into 0 and carries into 'x', which is refused only then.
    std::string bad = "xf";
    SG_hex__add_one(pCtx, bad.data());
    EXPECT_EQ(err(), SG_ERR_INVALIDARG);
    EXPECT_EQ(bad, "x0") << "digits already changed stay changed";
}

} // namespace

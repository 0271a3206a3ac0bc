/*
 * Turns hexadecimal text into bytes and integers and back. The parsers rest on sg_hex_value, which
 * rates one character, and report a bad digit through the context; the formatters take their
 * digits from s_hex and write into a buffer the caller has made large enough. The 128-bit values
 * are plain byte arrays, and their UUID form differs from the plain one in its separators and in
 * the byte order given by s_uuid_order.
 */
#include "sg/sg_hex.h"

#include "sg/sg_context.h"

#include <cstring>

// The extern declaration in the header gives this constant external linkage, which a C++ const at
// this level would otherwise lack.
const SG_int128 _int128_zero = {{0}};

static const char s_hex[] = "0123456789abcdef";

// -1 for a character that is not a hex digit (the NUL included).
static int sg_hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

#define SG_HEX_BAD_DIGIT_RETURN() SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "c is invalid: (0) is false.")

void SG_hex__parse_one_hex_char(SG_context* pCtx, char c, SG_byte* pValue)
{
    int v = sg_hex_value(c);
    if (v < 0)
        SG_HEX_BAD_DIGIT_RETURN();
    if (pValue)
        *pValue = (SG_byte)v;
}

// Reads p[1] only after p[0] turned out to be a digit, so a text that ends
// early is never read beyond its NUL.
static SG_bool sg_hex_pair(const char* p, SG_byte* pByte)
{
    int hi = sg_hex_value(p[0]);
    if (hi < 0)
        return SG_FALSE;
    // With "4a", hi is 4 and lo is 10, which makes 4 * 16 + 10 = 74.
    int lo = sg_hex_value(p[1]);
    if (lo < 0)
        return SG_FALSE;
    *pByte = (SG_byte)((hi << 4) | lo);
    return SG_TRUE;
}

void SG_hex__parse_hex_byte(SG_context* pCtx, const char* p, SG_byte* pByte)
{
    SG_byte b = 0;
    SG_NULLARGCHECK_RETURN(p);
    if (!sg_hex_pair(p, &b))
        SG_HEX_BAD_DIGIT_RETURN();
    if (pByte)
        *pByte = b;
}

void SG_hex__parse_hex_uint8(SG_context* pCtx, const char* p, SG_uint8* pValue)
{
    SG_ERR_CHECK_RETURN(SG_hex__parse_hex_byte(pCtx, p, pValue));
}

// Shifts in one digit at a time: "0000012c" runs through 1 and 18 to 300. nDigits may be at most
// 16, or the first digits would leave the 64 bits. *pValue is written after the last digit, so a
// bad one leaves it alone.
static void sg_hex__parse_fixed(SG_context* pCtx, const char* szIn, SG_uint32 nDigits, SG_uint64* pValue)
{
    SG_uint64 v = 0;
    for (SG_uint32 i = 0; i < nDigits; i++) {
        int d = sg_hex_value(szIn[i]);
        if (d < 0)
            SG_HEX_BAD_DIGIT_RETURN();
        v = (v << 4) | (SG_uint64)d;
    }
    *pValue = v;
}

// lenIn must be 8 but is not compared with the real length of the text: characters after the
// eighth are not looked at. An empty text is refused by the check on its first character.
void SG_hex__parse_hex_uint32(SG_context* pCtx, const char* szIn, SG_uint32 lenIn, SG_uint32* pValue)
{
    SG_uint64 v = 0;
    SG_NULLARGCHECK_RETURN(szIn);
    SG_NULLARGCHECK_RETURN(*szIn);
    SG_ARGCHECK_RETURN(lenIn == 8, lenIn);
    SG_NULLARGCHECK_RETURN(pValue);
    SG_ERR_CHECK_RETURN(sg_hex__parse_fixed(pCtx, szIn, 8, &v));
    *pValue = (SG_uint32)v;
}

void SG_hex__parse_hex_uint64(SG_context* pCtx, const char* szIn, SG_uint32 lenIn, SG_uint64* pValue)
{
    SG_uint64 v = 0;
    SG_NULLARGCHECK_RETURN(szIn);
    SG_NULLARGCHECK_RETURN(*szIn);
    SG_ARGCHECK_RETURN(lenIn == 16, lenIn);
    SG_NULLARGCHECK_RETURN(pValue);
    SG_ERR_CHECK_RETURN(sg_hex__parse_fixed(pCtx, szIn, 16, &v));
    *pValue = v;
}

// Writes straight into pByteBuf, so the pairs ahead of a bad one are already stored when the error
// is raised, while *pCount is set only on success. "00ff10" with lenIn 6 gives the bytes 0, 255,
// 16 and a count of 3.
void SG_hex__parse_hex_string(SG_context* pCtx, const char* szIn, SG_uint32 lenIn, SG_byte* pByteBuf,
                              SG_uint32 lenByteBuf, SG_uint32* pCount)
{
    SG_NULLARGCHECK_RETURN(szIn);
    SG_NULLARGCHECK_RETURN(pByteBuf);
    SG_ARGCHECK_RETURN((lenIn % 2) == 0, lenIn);
    const SG_uint32 kLimit = lenIn / 2;
    SG_ARGCHECK_RETURN(kLimit <= lenByteBuf, lenByteBuf);
    for (SG_uint32 i = 0; i < kLimit; i++)
        if (!sg_hex_pair(szIn + 2 * i, &pByteBuf[i]))
            SG_HEX_BAD_DIGIT_RETURN();
    if (pCount)
        *pCount = kLimit;
}

void SG_hex__validate_hex_string(SG_context* pCtx, const char* szIn, SG_uint32 lenIn)
{
    SG_NULLARGCHECK_RETURN(szIn);
    SG_ARGCHECK_RETURN((lenIn % 2) == 0, lenIn);
    for (SG_uint32 i = 0; i < lenIn; i++)
        if (sg_hex_value(szIn[i]) < 0)
            SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "*szIn is invalid: (0) is false.");
}

void SG_int128__parse_hex(SG_context* pCtx, const char* sz, SG_int128* pValue)
{
    // Filled locally first, so a bad digit leaves *pValue unchanged.
    SG_int128 v;
    SG_NULLARGCHECK_RETURN(sz);
    SG_NULLARGCHECK_RETURN(pValue);
    for (int i = 0; i < 16; i++)
        if (!sg_hex_pair(sz + 2 * i, &v.v[i]))
            SG_HEX_BAD_DIGIT_RETURN();
    *pValue = v;
}

// Byte order of the UUID form: the text's pairs, in order, are these bytes.
static const int s_uuid_order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// The separators come before pairs 4, 6, 8 and 10. "33221100-5544-7766-8899-aabbccddeeff" is
// stored as the bytes 00 11 22 33 and so on up to ff, since the first three groups are read back
// to front.
void SG_int128__parse_idiotic_microsoft_formatted_uuid(SG_context* pCtx, const char* sz, SG_int128* pValue)
{
    SG_int128 v;
    SG_NULLARGCHECK_RETURN(sz);
    SG_NULLARGCHECK_RETURN(pValue);
    const char* p = sz;
    for (int i = 0; i < 16; i++) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            // The separator is skipped unexamined, but only if the text goes on.
            if (*p == 0)
                SG_HEX_BAD_DIGIT_RETURN();
            p++;
        }
        if (!sg_hex_pair(p, &v.v[s_uuid_order[i]]))
            SG_HEX_BAD_DIGIT_RETURN();
        p += 2;
    }
    *pValue = v;
}

static void sg_hex__format_bits(char* pBuf, SG_uint64 v, int nDigits)
{
    // Digits are taken from the low end, so the buffer fills from right to left: 300 in four
    // digits is "012c".
    for (int i = nDigits - 1; i >= 0; i--) {
        pBuf[i] = s_hex[v & 15];
        v >>= 4;
    }
    pBuf[nDigits] = 0;
}

void SG_hex__format_uint8(char* pBuf, SG_uint8 v)
{
    sg_hex__format_bits(pBuf, v, 2);
}

void SG_hex__format_uint16(char* pBuf, SG_uint16 v)
{
    sg_hex__format_bits(pBuf, v, 4);
}

void SG_hex__format_uint32(char* pBuf, SG_uint32 v)
{
    sg_hex__format_bits(pBuf, v, 8);
}

void SG_hex__format_uint64(char* pBuf, SG_uint64 v)
{
    sg_hex__format_bits(pBuf, v, 16);
}

void SG_hex__format_buf(char* pBuf, const SG_byte* pBytes, SG_uint32 count)
{
    for (SG_uint32 i = 0; i < count; i++) {
        pBuf[2 * i] = s_hex[pBytes[i] >> 4];
        pBuf[2 * i + 1] = s_hex[pBytes[i] & 15];
    }
    pBuf[2 * (size_t)count] = 0;
}

void SG_int128__format_as_hex(SG_int128 value, char* pBuf)
{
    SG_hex__format_buf(pBuf, value.v, 16);
}

void SG_int128__format_as_hex_special_zero(SG_int128 value, char* pBuf)
{
    if (SG_int128__is_zero(value)) {
        pBuf[0] = '0';
        pBuf[1] = 0;
        return;
    }
    SG_int128__format_as_hex(value, pBuf);
}

void SG_int128__format_with_idiotic_microsoft_ordering(SG_int128 value, char* pBuf)
{
    char* p = pBuf;
    for (int i = 0; i < 16; i++) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *p++ = '-';
        SG_byte b = value.v[s_uuid_order[i]];
        *p++ = s_hex[b >> 4];
        *p++ = s_hex[b & 15];
    }
    *p = 0;
}

// Works from the last digit: an "f" becomes "0" and carries on to the left, the first other digit
// is raised and ends the loop. "09ff" becomes "0a00". The length does not change, and an empty
// text stays empty.
void SG_hex__add_one(SG_context* pCtx, char* p)
{
    SG_NULLARGCHECK_RETURN(p);
    for (size_t i = strlen(p); i > 0; i--) {
        int d = sg_hex_value(p[i - 1]);
        if (d < 0)
            SG_HEX_BAD_DIGIT_RETURN();
        if (d == 15) {
            p[i - 1] = '0';
            continue;
        }
        p[i - 1] = s_hex[d + 1];
        return;
    }
}

SG_bool SG_int128__equal(SG_int128 a, SG_int128 b)
{
    return memcmp(a.v, b.v, 16) == 0;
}

SG_bool SG_int128__is_zero(SG_int128 v)
{
    return SG_int128__equal(v, _int128_zero);
}

void SG_int128__zero(SG_int128* pValue)
{
    if (pValue)
        *pValue = _int128_zero;
}

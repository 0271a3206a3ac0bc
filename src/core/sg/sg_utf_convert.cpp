// Unicode encoding form conversions, written from the definitions of the
// Unicode standard (chapter 3, "Unicode Encoding Forms").
#include "sg/sg_utf_convert.h"

namespace
{

const UTF32 kReplacementChar = 0x0000FFFD;
const UTF32 kMaxBmp = 0x0000FFFF;
const UTF32 kMaxLegalUtf32 = 0x0010FFFF;
const UTF32 kSurHighStart = 0xD800;
const UTF32 kSurHighEnd = 0xDBFF;
const UTF32 kSurLowStart = 0xDC00;
const UTF32 kSurLowEnd = 0xDFFF;
const int kHalfShift = 10;
const UTF32 kHalfBase = 0x0010000;
const UTF32 kHalfMask = 0x3FF;

// Number of bytes that follow a UTF-8 lead byte.
const unsigned char trailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Subtracted after accumulating a sequence of 1 to 6 bytes six bits at a time:
// it removes the marker bits of the lead and the continuation bytes at once.
const UTF32 offsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                  0x03C82080UL, 0xFA082080UL, 0x82082080UL};

// Marker bits of a lead byte by the sequence length.
const UTF8 firstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool isLegalUTF8(const UTF8* source, int length)
{
    UTF8 a;
    const UTF8* srcptr = source + length;
    switch (length)
    {
    default:
        return false;
    case 4:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        [[fallthrough]];
    case 3:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        [[fallthrough]];
    case 2:
        // Every continuation byte is 0x80-0xBF, also after the leads whose
        // second byte has a narrower range (0xED 0x04 0x80 is not legal).
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        switch (*source)
        {
        case 0xE0:
            if (a < 0xA0)
                return false;
            break;
        case 0xED:
            if (a > 0x9F)
                return false;
            break;
        case 0xF0:
            if (a < 0x90)
                return false;
            break;
        case 0xF4:
            if (a > 0x8F)
                return false;
            break;
        default:
            break;
        }
        [[fallthrough]];
    case 1:
        if (*source >= 0x80 && *source < 0xC2)
            return false;
    }
    if (*source > 0xF4)
        return false;
    return true;
}

// Decodes one legal sequence of extraBytes + 1 bytes.
UTF32 decodeUTF8(const UTF8* p, int extraBytes)
{
    UTF32 ch = 0;
    for (int i = 0; i <= extraBytes; ++i)
    {
        ch += p[i];
        if (i < extraBytes)
            ch <<= 6;
    }
    return ch - offsetsFromUTF8[extraBytes];
}

// Bytes needed to write ch; values above U+10FFFF have been replaced already.
int utf8Length(UTF32 ch)
{
    if (ch < 0x80)
        return 1;
    if (ch < 0x800)
        return 2;
    if (ch < 0x10000)
        return 3;
    if (ch <= kMaxLegalUtf32)
        return 4;
    return 3;
}

void writeUTF8(UTF8* target, UTF32 ch, int bytesToWrite)
{
    const UTF32 byteMask = 0xBF;
    const UTF32 byteMark = 0x80;
    UTF8* p = target + bytesToWrite;
    switch (bytesToWrite)
    {
    case 4:
        *--p = (UTF8)((ch | byteMark) & byteMask);
        ch >>= 6;
        [[fallthrough]];
    case 3:
        *--p = (UTF8)((ch | byteMark) & byteMask);
        ch >>= 6;
        [[fallthrough]];
    case 2:
        *--p = (UTF8)((ch | byteMark) & byteMask);
        ch >>= 6;
        [[fallthrough]];
    case 1:
        *--p = (UTF8)(ch | firstByteMark[bytesToWrite]);
    }
}

} // namespace

bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd)
{
    if (source >= sourceEnd)
        return false;
    int length = trailingBytesForUTF8[*source] + 1;
    if (sourceEnd - source < length)
        return false;
    return isLegalUTF8(source, length);
}

// Reads one code point from UTF-16 at *source, joining a surrogate pair.
// On failure *source is left where it was.
static ConversionResult readUTF16(const UTF16** source, const UTF16* sourceEnd, ConversionFlags flags, UTF32* ch)
{
    const UTF16* p = *source;
    UTF32 c = *p++;
    if (c >= kSurHighStart && c <= kSurHighEnd)
    {
        if (p >= sourceEnd)
            return sourceExhausted;
        UTF32 c2 = *p;
        if (c2 >= kSurLowStart && c2 <= kSurLowEnd)
        {
            c = ((c - kSurHighStart) << kHalfShift) + (c2 - kSurLowStart) + kHalfBase;
            ++p;
        }
        else if (flags == strictConversion)
            return sourceIllegal;
    }
    else if (flags == strictConversion && c >= kSurLowStart && c <= kSurLowEnd)
        return sourceIllegal;
    *source = p;
    *ch = c;
    return conversionOK;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd)
    {
        const UTF16* oldSource = source;
        UTF32 ch = 0;
        result = readUTF16(&source, sourceEnd, flags, &ch);
        if (result != conversionOK)
            break;
        int bytesToWrite = utf8Length(ch);
        if (targetEnd - target < bytesToWrite)
        {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        writeUTF8(target, ch, bytesToWrite);
        target += bytesToWrite;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF32* target = *targetStart;
    while (source < sourceEnd)
    {
        const UTF16* oldSource = source;
        UTF32 ch = 0;
        result = readUTF16(&source, sourceEnd, flags, &ch);
        if (result != conversionOK)
            break;
        if (target >= targetEnd)
        {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        *target++ = ch;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags /*flags*/)
{
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd)
    {
        int extraBytesToRead = trailingBytesForUTF8[*source];
        if (sourceEnd - source < extraBytesToRead + 1)
        {
            result = sourceExhausted;
            break;
        }
        if (!isLegalUTF8(source, extraBytesToRead + 1))
        {
            result = sourceIllegal;
            break;
        }
        UTF32 ch = decodeUTF8(source, extraBytesToRead);
        if (ch <= kMaxBmp)
        {
            if (target >= targetEnd)
            {
                result = targetExhausted;
                break;
            }
            *target++ = (UTF16)ch;
        }
        else
        {
            if (targetEnd - target < 2)
            {
                result = targetExhausted;
                break;
            }
            ch -= kHalfBase;
            *target++ = (UTF16)((ch >> kHalfShift) + kSurHighStart);
            *target++ = (UTF16)((ch & kHalfMask) + kSurLowStart);
        }
        source += extraBytesToRead + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags /*flags*/)
{
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF32* target = *targetStart;
    while (source < sourceEnd)
    {
        int extraBytesToRead = trailingBytesForUTF8[*source];
        if (sourceEnd - source < extraBytesToRead + 1)
        {
            result = sourceExhausted;
            break;
        }
        if (!isLegalUTF8(source, extraBytesToRead + 1))
        {
            result = sourceIllegal;
            break;
        }
        if (target >= targetEnd)
        {
            result = targetExhausted;
            break;
        }
        *target++ = decodeUTF8(source, extraBytesToRead);
        source += extraBytesToRead + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF32* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd)
    {
        if (target >= targetEnd)
        {
            result = targetExhausted;
            break;
        }
        UTF32 ch = *source++;
        if (ch <= kMaxBmp)
        {
            if (ch >= kSurHighStart && ch <= kSurLowEnd)
            {
                if (flags == strictConversion)
                {
                    --source;
                    result = sourceIllegal;
                    break;
                }
                *target++ = (UTF16)kReplacementChar;
            }
            else
            {
                *target++ = (UTF16)ch;
            }
        }
        else if (ch > kMaxLegalUtf32)
        {
            // Strict: skipped and reported, conversion goes on.
            if (flags == strictConversion)
                result = sourceIllegal;
            else
                *target++ = (UTF16)kReplacementChar;
        }
        else
        {
            if (targetEnd - target < 2)
            {
                --source;
                result = targetExhausted;
                break;
            }
            ch -= kHalfBase;
            *target++ = (UTF16)((ch >> kHalfShift) + kSurHighStart);
            *target++ = (UTF16)((ch & kHalfMask) + kSurLowStart);
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF32* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd)
    {
        UTF32 ch = *source++;
        if (flags == strictConversion && ch >= kSurHighStart && ch <= kSurLowEnd)
        {
            --source;
            result = sourceIllegal;
            break;
        }
        ConversionResult thisResult = conversionOK;
        if (ch > kMaxLegalUtf32)
        {
            ch = kReplacementChar;
            thisResult = sourceIllegal;
        }
        int bytesToWrite = utf8Length(ch);
        if (targetEnd - target < bytesToWrite)
        {
            --source;
            result = targetExhausted;
            break;
        }
        writeUTF8(target, ch, bytesToWrite);
        target += bytesToWrite;
        if (thisResult != conversionOK)
            result = thisResult;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// Conversions between UTF-8, UTF-16 and UTF-32 over caller-supplied ranges.
//
// Every conversion advances both cursors past what it converted. When it stops
// early the source cursor points at the first unit of the character that was
// not converted and the target cursor just past the last unit written.
#pragma once

#include <cstdint>

typedef uint32_t UTF32;
typedef uint16_t UTF16;
typedef uint8_t UTF8;

typedef enum
{
    conversionOK = 0,    // everything converted
    sourceExhausted = 1, // the source ends inside a character
    targetExhausted = 2, // the next character does not fit the target
    sourceIllegal = 3    // the source holds an illegal sequence
} ConversionResult;

typedef enum
{
    strictConversion = 0,
    lenientConversion = 1
} ConversionFlags;

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);

// Whether the UTF-8 sequence at source, of the length its lead byte announces,
// lies before sourceEnd and is legal (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd);

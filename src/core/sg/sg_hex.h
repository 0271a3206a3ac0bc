// Hexadecimal text <-> bytes and integers, and 128-bit values (opaque 16-byte
// stamps stored as 32 hex digits). Output is lower case; parsers accept both
// cases and never read past the terminating NUL of a text that is shorter
// than they expect: the NUL is a bad digit. No state; any thread.
//
// Caller buffers hold the digits and a NUL: 3, 5, 9, 17 bytes for 8-, 16-,
// 32-, 64-bit values, 2n+1 for n bytes, 33 for a 128-bit value, 37 for the UUID form.
#pragma once

#include "sg/sg_defines.h"

typedef struct _sg_int128 {
    SG_byte v[16];
} SG_int128;

extern const SG_int128 _int128_zero;

#define SG_INT128_HEX_BUFLEN 33
#define SG_INT128_UUID_BUFLEN 37

// ---- parsing (code 2 on any failure) ----
void SG_hex__parse_one_hex_char(SG_context* pCtx, char c, SG_byte* pValue);
// Two digits at p, the first the high half.
void SG_hex__parse_hex_byte(SG_context* pCtx, const char* p, SG_byte* pByte);
void SG_hex__parse_hex_uint8(SG_context* pCtx, const char* p, SG_uint8* pValue);
// Exactly 8 / 16 digits, most significant first.
void SG_hex__parse_hex_uint32(SG_context* pCtx, const char* szIn, SG_uint32 lenIn, SG_uint32* pValue);
void SG_hex__parse_hex_uint64(SG_context* pCtx, const char* szIn, SG_uint32 lenIn, SG_uint64* pValue);
// lenIn digits into lenIn/2 bytes; *pCount = lenIn/2 (pCount may be NULL).
void SG_hex__parse_hex_string(SG_context* pCtx, const char* szIn, SG_uint32 lenIn, SG_byte* pByteBuf,
                              SG_uint32 lenByteBuf, SG_uint32* pCount);
void SG_hex__validate_hex_string(SG_context* pCtx, const char* szIn, SG_uint32 lenIn);
// 32 digits, byte 0 first.
void SG_int128__parse_hex(SG_context* pCtx, const char* sz, SG_int128* pValue);
// The UUID form written by SG_int128__format_with_idiotic_microsoft_ordering.
void SG_int128__parse_idiotic_microsoft_formatted_uuid(SG_context* pCtx, const char* sz, SG_int128* pValue);

// ---- formatting (cannot fail) ----
void SG_hex__format_uint8(char* pBuf, SG_uint8 v);
void SG_hex__format_uint16(char* pBuf, SG_uint16 v);
void SG_hex__format_uint32(char* pBuf, SG_uint32 v);
void SG_hex__format_uint64(char* pBuf, SG_uint64 v);
void SG_hex__format_buf(char* pBuf, const SG_byte* pBytes, SG_uint32 count);
void SG_int128__format_as_hex(SG_int128 value, char* pBuf);
// "0" for zero, else as SG_int128__format_as_hex.
void SG_int128__format_as_hex_special_zero(SG_int128 value, char* pBuf);
// Microsoft GUID text: b3b2b1b0-b5b4-b7b6-b8b9-b10..b15.
void SG_int128__format_with_idiotic_microsoft_ordering(SG_int128 value, char* pBuf);

// ---- other ----
// Adds one to a NUL-terminated hex number in place; all f's wrap to all 0's.
void SG_hex__add_one(SG_context* pCtx, char* p);
SG_bool SG_int128__equal(SG_int128 a, SG_int128 b);
SG_bool SG_int128__is_zero(SG_int128 v);
void SG_int128__zero(SG_int128* pValue);

// Small operations on NUL-terminated byte strings (UTF-8 or ASCII): copies and
// bounded formatting, heap formatting, comparisons, ASCII scans, integer <->
// text, quoting for SQL, trimming, substring search and UTF-8 checks.
// "Character" means byte. Caller buffers always receive a NUL terminator.
// Strings these functions allocate are freed with _sg_free.
//
// Integer parsing computes on unsigned numbers, so where a parser "wraps" it
// does so by definition, never through signed overflow.
#pragma once

#include "sg/sg_defines.h"

#include <cstdarg>

// ---- copies and formatting ----
void SG_strdup(SG_context* pCtx, const char* szSrc, char** pszCopy);
char* SG_strdup_no_ctx(const char* szSrc);
// Copies at most lenDest-1 bytes, zero-fills the rest; code 20 when cut (the cut copy stays).
void SG_strcpy(SG_context* pCtx, char* szDest, SG_uint32 lenDest, const char* szSrc);
void SG_strncpy(SG_context* pCtx, char* szDest, SG_uint32 lenDest, const char* szSrc, SG_uint32 lenSrc);
// Appends into the rest of the buffer (code 20 when cut). A buffer that holds
// no NUL within lenDest bytes is refused with code 2 and left unchanged.
void SG_strcat(SG_context* pCtx, char* bufDest, SG_uint32 lenDest, const char* szSrc);
// Code 20 (and an empty buffer) when the output does not fit.
void SG_sprintf(SG_context* pCtx, char* pBuf, SG_uint32 lenBuf, const char* szFormat, ...)
    __attribute__((format(printf, 4, 5)));
// Cuts output that does not fit, without an error.
void SG_sprintf_truncate(SG_context* pCtx, char* pBuf, SG_uint32 lenBuf, const char* szFormat, ...)
    __attribute__((format(printf, 4, 5)));
void SG_vsprintf_truncate(SG_context* pCtx, char* pBuf, SG_uint32 lenBuf, const char* szFormat, va_list ap);
// New heap string, or NULL when formatting fails or memory runs out.
char* SG_mprintf(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
char* SG_vmprintf(const char* szFormat, va_list ap);

// ---- comparisons (negative, zero, positive) ----
int SG_stricmp(const char* a, const char* b);
int SG_strnicmp(const char* a, const char* b, size_t n);
int SG_memicmp(const char* a, const char* b, size_t n);
int SG_strcmp__null(const char* a, const char* b);
int SG_stricmp__null(const char* a, const char* b);
SG_bool SG_sz__starts_with(const char* psz, const char* szPrefix);

// ---- ASCII ----
SG_bool SG_ascii__is_valid(const char* sz);
// *pIndex: index of the first c, or -1 at the end of the string.
void SG_ascii__find__char(SG_context* pCtx, const char* sz, char c, SG_int32* pIndex);
void SG_ascii__substring(SG_context* pCtx, const char* szSrc, SG_uint32 start, SG_uint32 len, char** pszCopy);
void SG_ascii__substring__to_end(SG_context* pCtx, const char* szSrc, SG_uint32 start, char** pszCopy);

// ---- integers to text ----
#define SG_INT64_SZ_BUFLEN 21
#define SG_UINT64_HEX_SZ_BUFLEN 17
char* SG_int64_to_sz(SG_int64 value, char* buf);
char* SG_uint64_to_sz(SG_uint64 value, char* buf);
void SG_uint64_to_sz__hex(SG_uint64 value, char* buf);

// ---- text to integers, strict (code 137 "Invalid integer string") ----
void SG_uint64__parse__strict(SG_context* pCtx, SG_uint64* pValue, const char* psz);
void SG_int64__parse__strict(SG_context* pCtx, SG_int64* pValue, const char* psz);
// Values outside the signed 32-bit range are code 104 "Integer overflow".
void SG_int32__parse__strict(SG_context* pCtx, SG_int32* pValue, const char* psz);
void SG_int32__parse__strict__buf_len(SG_context* pCtx, SG_int32* pResult, const char* p, SG_uint32 len);
void SG_uint32__parse__strict(SG_context* pCtx, SG_uint32* pValue, const char* psz);

// ---- text to integers, lenient: leading spaces, one sign, digits up to the first other byte ----
void SG_int64__parse__stop_on_nondigit(SG_context* pCtx, const char* psz, SG_int64* pValue, const char** ppszEnd);
void SG_int64__parse(SG_context* pCtx, SG_int64* pValue, const char* psz);
// Code 137 for a negative number or one beyond unsigned 32 bits, however long.
void SG_uint32__parse(SG_context* pCtx, SG_uint32* pValue, const char* psz);

// ---- lists, search, quoting, trimming, UTF-8 ----
void SG_stringlist__free(SG_context* pCtx, char** list, SG_uint32 count);
// Boyer-Moore-Horspool; *pFound is the first occurrence or NULL.
void SG_findInBuf(SG_context* pCtx, const SG_byte* pHaystack, SG_uint32 lenHaystack,
                  const SG_byte* pNeedle, SG_uint32 lenNeedle, const SG_byte** pFound);
// New copy with every double (single) quote doubled; NULL when nothing needed
// escaping, so that the caller uses psz itself. No enclosing quotes are added.
void SG_sz__escape_sql_identifier(SG_context* pCtx, const char* psz, char** ppszEscaped);
void SG_sz__escape_sql_string(SG_context* pCtx, const char* psz, char** ppszEscaped);
void SG_sz__is_all_whitespace(SG_context* pCtx, const char* psz, SG_bool* pbAllWhitespace);
void SG_sz__trim(SG_context* pCtx, const char* psz, SG_uint32* pLen, char** ppszTrimmed);
const char* SG_sz__trim_front_of_source_file_path(const char* psz);
void SG_utf8__validate__sz(SG_context* pCtx, const char* p);
void SG_utf8__fix__sz(SG_context* pCtx, char* p);

// SG_string: a growable byte string that is always NUL-terminated. SQL, URLs,
// JSON text, paths, log lines and error reports are built in it.
//
// Every operation that can fail takes the context first and leaves its
// out-parameters untouched on failure. A string belongs to one thread at a
// time. Pointers from SG_string__sz are valid only until the next change.
// The content may hold any bytes; operations taking C strings stop at a NUL.
#pragma once

#include "sg/sg_defines.h"

#include <cstdarg>

#define SG_STRING_DEFAULT_RESERVE 256
#define SG_STRING_MIN_CHUNK 1024
#define SG_STRING_SPARE 4            // room kept for the NUL and three spare bytes
#define SG_STRING_DOUBLING_LIMIT 4194304u

typedef struct _sg_string {
    SG_uint32 m_uiSizeInUse;   // length, not counting the NUL
    SG_uint32 m_uiAllocated;   // size of m_pBuf
    SG_uint32 m_uiChunkSize;   // growth granule, at least 1024
    SG_byte* m_pBuf;
} SG_string;

// Is pThis a usable string (record and buffer present, NUL at the length)?
SG_bool _sg_string__validate(const SG_string* pThis);

// ---- life cycle ----
void SG_string__alloc(SG_context* pCtx, SG_string** ppNew);
void SG_string__alloc__reserve(SG_context* pCtx, SG_string** ppNew, SG_uint32 size);
void SG_string__alloc__sz(SG_context* pCtx, SG_string** ppNew, const char* sz);
void SG_string__alloc__buf_len(SG_context* pCtx, SG_string** ppNew, const SG_byte* pBuf, SG_uint32 len);
void SG_string__alloc__copy(SG_context* pCtx, SG_string** ppNew, const SG_string* pString);
void SG_string__alloc__format(SG_context* pCtx, SG_string** ppNew, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
void SG_string__alloc__vformat(SG_context* pCtx, SG_string** ppNew, const char* szFormat, va_list ap);
// Takes over a NUL-terminated heap buffer whose text is len bytes; sets *ppszAdopt to NULL.
void SG_string__alloc__adopt_buf(SG_context* pCtx, SG_string** ppNew, char** ppszAdopt, SG_uint32 len);
SG_error SG_string__alloc__reserve__err(SG_string** ppNew, SG_uint32 size);
void SG_string__free(SG_context* pCtx, SG_string* pThis);
void SG_string__free__no_ctx(SG_string* pThis);
// Formats into a new plain heap buffer that the caller frees with _sg_free.
void SG_alloc_sprintf(SG_context* pCtx, char** ppsz, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
// Hands the buffer (and its length) to the caller, frees the record, *ppThis = NULL.
void SG_string__sizzle(SG_context* pCtx, SG_string** ppThis, SG_byte** ppsz, SG_uint32* pLen);
// Replaces the buffer by a caller's heap buffer of len bytes whose last byte is NUL.
void SG_string__adopt_buffer(SG_context* pCtx, SG_string* pThis, char* pBuf, SG_uint32 len);

// ---- set (replace the whole content) ----
void SG_string__set__sz(SG_context* pCtx, SG_string* pThis, const char* sz);
void SG_string__set__buf_len(SG_context* pCtx, SG_string* pThis, const SG_byte* pBuf, SG_uint32 len);
void SG_string__set__string(SG_context* pCtx, SG_string* pThis, const SG_string* pString);
void SG_string__sprintf(SG_context* pCtx, SG_string* pThis, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
void SG_string__vsprintf(SG_context* pCtx, SG_string* pThis, const char* szFormat, va_list ap);

// ---- append ----
void SG_string__append__sz(SG_context* pCtx, SG_string* pThis, const char* sz);
void SG_string__append__buf_len(SG_context* pCtx, SG_string* pThis, const SG_byte* pBuf, SG_uint32 len);
void SG_string__append__string(SG_context* pCtx, SG_string* pThis, const SG_string* pString);
void SG_string__append__format(SG_context* pCtx, SG_string* pThis, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
void SG_string__append__vformat(SG_context* pCtx, SG_string* pThis, const char* szFormat, va_list ap);
// Code 20 instead of growing.
void SG_string__append__sz__no_grow(SG_context* pCtx, SG_string* pThis, const char* sz);
// Appends sz with the reserved bytes of query values written as %xx.
void SG_string__append_url_encoded__sz(SG_context* pCtx, SG_string* pThis, const char* sz);

// ---- insert at a byte offset from 0 to the length ----
void SG_string__insert__sz(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset, const char* sz);
void SG_string__insert__buf_len(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset,
                                const SG_byte* pBuf, SG_uint32 len);
void SG_string__insert__string(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset,
                               const SG_string* pString);
void SG_string__insert__format(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset,
                               const char* szFormat, ...) __attribute__((format(printf, 4, 5)));

// ---- remove, replace, clear, growth ----
void SG_string__remove(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset, SG_uint32 len);
void SG_string__replace_bytes(SG_context* pCtx, SG_string* pThis,
                              const SG_byte* pBytesToFind, SG_uint32 lenBytesToFind,
                              const SG_byte* pBytesToReplaceWith, SG_uint32 lenBytesToReplaceWith,
                              SG_uint32 count, SG_bool bAdvance, SG_uint32* pnrReplaced);
void SG_string__replace_sz(SG_context* pCtx, SG_string* pThis, const char* szToFind,
                           const char* szReplaceWith, SG_uint32 count, SG_bool bAdvance,
                           SG_uint32* pnrReplaced);
void SG_string__clear(SG_context* pCtx, SG_string* pThis);
SG_error SG_string__clear__err(SG_string* pThis);
void SG_string__make_space(SG_context* pCtx, SG_string* pThis, SG_uint32 len);
void SG_string__setChunkSize(SG_string* pThis, SG_uint32 size);

// ---- reading ----
const char* SG_string__sz(const SG_string* pThis);
SG_uint32 SG_string__length_in_bytes(const SG_string* pThis);
SG_uint32 SG_string__bytes_allocated(const SG_string* pThis);
SG_uint32 SG_string__bytes_avail_before_grow(const SG_string* pThis);
void SG_string__get_byte_l(SG_context* pCtx, const SG_string* pThis, SG_uint32 ndx, SG_byte* pbyteReturned);
void SG_string__get_byte_r(SG_context* pCtx, const SG_string* pThis, SG_uint32 ndx, SG_byte* pbyteReturned);

// Searches from start_offset; *pIndex is counted from the beginning, or
// SG_STRING_NOT_FOUND. A start at or past the length gives SG_STRING_NOT_FOUND,
// or code 25 when bErrorIfOutOfRange.
#define SG_STRING_NOT_FOUND ((SG_uint32)-1)
void SG_string__find__sz(SG_context* pCtx, const SG_string* sThis, SG_uint32 start_offset,
                         SG_bool bErrorIfOutOfRange, const char* szValue, SG_uint32* pIndex);
void SG_string__find__string(SG_context* pCtx, const SG_string* sThis, SG_uint32 start_offset,
                             SG_bool bErrorIfOutOfRange, const SG_string* sValue, SG_uint32* pIndex);
void SG_string__find__char(SG_context* pCtx, const SG_string* sThis, SG_uint32 start_offset,
                           SG_bool bErrorIfOutOfRange, char cValue, SG_uint32* pIndex);
void SG_string__find_any__char(SG_context* pCtx, const SG_string* sThis, SG_uint32 start_offset,
                               SG_bool bErrorIfOutOfRange, const char* szValues, SG_uint32* pIndex,
                               char* pcFound);
void SG_string__contains_whitespace(SG_context* pCtx, const SG_string* pThis, SG_bool* pbFound);
// Splits at one separator byte into at most maxSubstrings heap pieces. Without
// pCount the array ends with a NULL slot. Free each piece and the array with _sg_free.
void SG_string__split__sz_asciichar(SG_context* pCtx, const char* sz, char chSeparator,
                                    SG_uint32 maxSubstrings, char*** pppResults, SG_uint32* pCount);
void SG_string__split__asciichar(SG_context* pCtx, const SG_string* pThis, char chSeparator,
                                 SG_uint32 maxSubstrings, char*** pppResults, SG_uint32* pCount);
SG_bool SG_string__does_buf_overlap_string(const SG_string* pThis, const void* pBuf, SG_uint32 len);

// Miscellaneous operations of the helper's library: a boolean parser, range
// tests between integer and floating types, a millisecond sleep, a sort with a
// context-aware comparison, the end-of-program report of a context, and the
// zlib-format compression wrappers.
#pragma once

#include "sg/sg_defines.h"

struct _sg_file;

// True for "true", "t", "yes", "y", "on", "1" in any ASCII case; false otherwise (NULL too).
SG_bool SG_parse_bool(const char* sz);

SG_bool SG_int64__fits_in_double(SG_int64 v);
SG_bool SG_int64__fits_in_int32(SG_int64 v);
SG_bool SG_int64__fits_in_uint32(SG_int64 v);
SG_bool SG_int64__fits_in_uint64(SG_int64 v);
SG_bool SG_uint64__fits_in_int32(SG_uint64 v);
SG_bool SG_uint64__fits_in_uint32(SG_uint64 v);
// Integral values inside the signed 64-bit range; NaN and 2^63 give false.
SG_bool SG_double__fits_in_int64(double d);

// Sleeps the calling thread; a signal does not cut the sleep short.
void SG_sleep_ms(SG_int32 ms);

// A comparison cannot stop the sort: an error it raises stays in the context,
// which the caller tests after the sort.
typedef int (*SG_qsort_compare_function)(SG_context* pCtx, const void* pA, const void* pB, void* pUserData);
void SG_qsort(SG_context* pCtx, void* pBase, size_t count, size_t elementSize,
              SG_qsort_compare_function pfnCompare, void* pUserData);

// Reports the context's error (detailed, with the stack trace) on standard
// error, frees the context and returns -1; without an error just frees it and returns 0.
int SG_end_of_main(SG_context* pCtx);

// ---- compression in the zlib format (RFC 1950), default level ----
// The output file must not exist yet (it is created with 0644); a partly
// written output stays on disk for the caller to remove. zlib failures are
// errors of domain 64 carrying zlib's return code.
void SG_zlib__deflate__file(SG_context* pCtx, const char* szSrc, const char* szDest);

// Decompression never writes more than a limit: output beyond it fails with
// code 16 ("A fixed limit has been exceeded"), so that a hostile or broken
// stream cannot fill the disk. The plain forms use the default limit; the
// __limited forms take their own (0 means the default).
#define SG_ZLIB_INFLATE_DEFAULT_LIMIT ((SG_uint64)1 << 30)  // 1 GiB
void SG_zlib__inflate__file(SG_context* pCtx, const char* szSrc, const char* szDest);
void SG_zlib__inflate__file__limited(SG_context* pCtx, const char* szSrc, const char* szDest,
                                     SG_uint64 maxOutput);
// Decompresses the next lenSrc bytes of an open file into a new file. A stream
// that needs more than lenSrc bytes is code 29; one that ends in an earlier
// 16 KiB piece than the last is code 6.
void SG_zlib__inflate__file__already_open(SG_context* pCtx, struct _sg_file* pFileSrc, SG_uint64 lenSrc,
                                          const char* szDest);
void SG_zlib__inflate__file__already_open__limited(SG_context* pCtx, struct _sg_file* pFileSrc,
                                                   SG_uint64 lenSrc, const char* szDest, SG_uint64 maxOutput);
// Compresses into a new heap buffer (free with _sg_free); *pLenOut is the number of bytes produced.
void SG_zlib__deflate__memory(SG_context* pCtx, const SG_byte* pSrc, SG_uint32 lenSrc, SG_byte** ppOut,
                              SG_uint32* pLenOut);
// Decompresses a complete stream into a caller's buffer that must hold all of
// it (zlib's buffer error otherwise); the buffer size is the output limit.
void SG_zlib__inflate__memory(SG_context* pCtx, const SG_byte* pSrc, SG_uint32 lenSrc, SG_byte* pDest,
                              SG_uint32 lenDest);

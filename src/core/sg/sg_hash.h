// Message digests. One algorithm is built in: SHA-1 (FIPS 180-1), so every
// digest is 40 lower-case hexadecimal digits.
//
// Unlike the rest of the library these functions take no error context: each
// returns an error value (SG_ERR_OK, SG_ERR_INVALIDARG or SG_ERR_MALLOCFAILED).
// A handle belongs to one thread at a time.
#pragma once

#include "sg/sg_defines.h"

#include <nettle/sha1.h>

// The SHA-1 state. The compression runs in nettle, which uses the processor's
// SHA instructions where it has them.
typedef struct _sg_sha1_ctx {
    struct sha1_ctx nettle;
} sg_sha1_ctx;

typedef struct _SGHASH_alg {
    const char* pszName;
    SG_uint32 ctxSize;
    SG_uint32 hexLength;
    void (*pfnInit)(void* pState);
    void (*pfnUpdate)(void* pState, const SG_byte* pBytes, SG_uint32 len);
    void (*pfnFinal)(void* pState, char* pszHex);  // writes hexLength digits and a NUL
} SGHASH_alg;

extern const SGHASH_alg SGHASH_alg__sha1;

void sg__sha1_init(void* pState);
void sg__sha1_update(void* pState, const SG_byte* pBytes, SG_uint32 len);
void sg__sha1_final(void* pState, char* pszHex);

typedef struct _SGHASH_handle SGHASH_handle;

#define SGHASH_SHA1_HEX_LENGTH 40

SG_error SGHASH_get_hash_length(SG_uint32* pLength);
// Must be ended with SGHASH_final or SGHASH_abort, which free it.
SG_error SGHASH_init(SGHASH_handle** ppHandle);
SG_error SGHASH_update(SGHASH_handle* pHandle, const SG_byte* pBytes, SG_uint32 len);
// Writes the digits and a NUL into a buffer of at least 41 bytes. The handle is
// freed and *ppHandle cleared whenever there was a handle, even on failure.
SG_error SGHASH_final(SGHASH_handle** ppHandle, char* pBuf, SG_uint32 lenBuf);
void SGHASH_abort(SGHASH_handle** ppHandle);

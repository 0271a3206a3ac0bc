/*
 * Computes SHA-1 through a table of function pointers that SGHASH_init stores in the handle, so
 * the later calls do not name the algorithm. A digest takes SGHASH_init, then SGHASH_update for
 * each piece of data, then SGHASH_final, or SGHASH_abort to drop it. The handle is one heap block,
 * and both ending calls free it and clear the caller's pointer.
 */
#include "sg/sg_hash.h"

#include <cstddef>
#include <cstdlib>

void sg__sha1_init(void* pState)
{
    sha1_init(&((sg_sha1_ctx*)pState)->nettle);
}

void sg__sha1_update(void* pState, const SG_byte* pBytes, SG_uint32 len)
{
    // A zero length is skipped because SGHASH_update lets pBytes be null in that case.
    if (len)
        sha1_update(&((sg_sha1_ctx*)pState)->nettle, len, pBytes);
}

void sg__sha1_final(void* pState, char* pszHex)
{
    static const char hex[] = "0123456789abcdef";
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&((sg_sha1_ctx*)pState)->nettle, sizeof(digest), digest);
    // Each byte gives two digits, high half first: 0xa9 becomes "a9".
    for (size_t i = 0; i < sizeof(digest); i++) {
        pszHex[2 * i] = hex[digest[i] >> 4];
        pszHex[2 * i + 1] = hex[digest[i] & 15];
    }
    pszHex[2 * sizeof(digest)] = 0;
}

const SGHASH_alg SGHASH_alg__sha1 = {
    "SHA1/160", (SG_uint32)sizeof(sg_sha1_ctx), SGHASH_SHA1_HEX_LENGTH,
    sg__sha1_init, sg__sha1_update, sg__sha1_final,
};

// One heap block: the descriptor pointer, then the algorithm's state.
struct _SGHASH_handle {
    const SGHASH_alg* pAlg;
    // Declared with one byte, but it stretches over ctxSize bytes of the same block; the alignment
    // makes it fit for the algorithm's own state type.
    alignas(std::max_align_t) unsigned char state[1];
};

static void* sghash__state(SGHASH_handle* h)
{
    return h->state;
}

SG_error SGHASH_get_hash_length(SG_uint32* pLength)
{
    if (!pLength)
        return SG_ERR_INVALIDARG;
    *pLength = SGHASH_alg__sha1.hexLength;
    return SG_ERR_OK;
}

SG_error SGHASH_init(SGHASH_handle** ppHandle)
{
    if (!ppHandle)
        return SG_ERR_INVALIDARG;
    const SGHASH_alg* pAlg = &SGHASH_alg__sha1;
    SGHASH_handle* h = (SGHASH_handle*)calloc(1, offsetof(SGHASH_handle, state) + pAlg->ctxSize);
    if (!h)
        return SG_ERR_MALLOCFAILED;
    h->pAlg = pAlg;
    pAlg->pfnInit(sghash__state(h));
    *ppHandle = h;
    return SG_ERR_OK;
}

SG_error SGHASH_update(SGHASH_handle* pHandle, const SG_byte* pBytes, SG_uint32 len)
{
    if (!pHandle || (len > 0 && !pBytes))
        return SG_ERR_INVALIDARG;
    pHandle->pAlg->pfnUpdate(sghash__state(pHandle), pBytes, len);
    return SG_ERR_OK;
}

SG_error SGHASH_final(SGHASH_handle** ppHandle, char* pBuf, SG_uint32 lenBuf)
{
    if (!ppHandle || !*ppHandle)
        return SG_ERR_INVALIDARG;
    SGHASH_handle* h = *ppHandle;
    SG_error err = SG_ERR_OK;
    // The extra one is for the NUL: with 40 digits, a buffer of 40 is refused and one of 41
    // accepted.
    if (!pBuf || lenBuf < h->pAlg->hexLength + 1)
        err = SG_ERR_INVALIDARG;
    else
        h->pAlg->pfnFinal(sghash__state(h), pBuf);
    free(h);
    *ppHandle = NULL;
    return err;
}

void SGHASH_abort(SGHASH_handle** ppHandle)
{
    if (!ppHandle || !*ppHandle)
        return;
    free(*ppHandle);
    *ppHandle = NULL;
}

/*
 * Hands out byte pieces from a chain of chunks, newest first, where pCurrent is the one chunk
 * being filled. The add functions measure their input and pass through sg_strpool__get_space,
 * which bumps the position or puts a new chunk in front. Pieces are released only together, when
 * SG_strpool__free walks the chain from pCurrent to the oldest chunk.
 */
#include "sg/sg_strpool.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"

#include <cstring>

void sg_strsubpool__alloc(SG_context* pCtx, SG_uint32 space, sg_strsubpool* pNext, sg_strsubpool** ppNew)
{
    // The buffer is the last step that can fail, so the failure path has only the record to
    // release, and ppNew is written only on success.
    sg_strsubpool* p = NULL;
    SG_NULLARGCHECK(ppNew);
    SG_ERR_CHECK(SG_alloc1(pCtx, p));
    SG_ERR_CHECK(_sg_alloc(pCtx, 1, space, &p->pBuf));
    p->space = space;
    p->used = 0;
    p->pNext = pNext;
    *ppNew = p;
    return;
fail:
    if (p)
        _sg_free__no_ctx(p);
}

void sg_strsubpool__free(SG_context* pCtx, sg_strsubpool* pSub)
{
    while (pSub) {
        // The link has to be read before the record that holds it is freed.
        sg_strsubpool* pNext = pSub->pNext;
        _sg_free(pCtx, pSub->pBuf);
        _sg_free(pCtx, pSub);
        pSub = pNext;
    }
}

void SG_strpool__alloc(SG_context* pCtx, SG_strpool** ppNew, SG_uint32 subpoolSpace)
{
    SG_strpool* p = NULL;
    SG_NULLARGCHECK(ppNew);
    SG_ERR_CHECK(SG_alloc1(pCtx, p));
    p->subpoolSpace = subpoolSpace;
    SG_ERR_CHECK(sg_strsubpool__alloc(pCtx, subpoolSpace, NULL, &p->pCurrent));
    p->countSubpools = 1;
    *ppNew = p;
    return;
fail:
    _sg_free__no_ctx(p);
}

void SG_strpool__free(SG_context* pCtx, SG_strpool* pPool)
{
    if (!pPool)
        return;
    sg_strsubpool__free(pCtx, pPool->pCurrent);
    _sg_free(pCtx, pPool);
}

void sg_strpool__get_space(SG_context* pCtx, SG_strpool* pPool, SG_uint32 len, SG_byte** ppOut)
{
    SG_NULLARGCHECK_RETURN(pPool);
    SG_NULLARGCHECK_RETURN(ppOut);
    // Keeps the rounding below from wrapping to a tiny size.
    if (len > UINT32_MAX - 3)
        SG_ERR_THROW_RETURN(SG_ERR_LIMIT_EXCEEDED);
    // Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8, 0 stays 0. A zero-length piece uses no
    // room, so the next piece can get the same address.
    SG_uint32 rounded = (len + 3u) & ~3u;
    if (pPool->totalBytes > UINT32_MAX - rounded)
        SG_ERR_THROW_RETURN(SG_ERR_LIMIT_EXCEEDED);

    sg_strsubpool* pSub = pPool->pCurrent;
    // The sum is made in 64 bits because used + rounded could wrap in 32.
    if ((SG_uint64)pSub->used + rounded > pSub->space) {
        sg_strsubpool* pNew = NULL;
        // A piece larger than subpoolSpace gets a chunk of exactly its own size. The room left in
        // the previous chunk is not used again, since only pCurrent is tried.
        SG_uint32 space = rounded > pPool->subpoolSpace ? rounded : pPool->subpoolSpace;
        SG_ERR_CHECK_RETURN(sg_strsubpool__alloc(pCtx, space, pSub, &pNew));
        pPool->pCurrent = pNew;
        pPool->countSubpools++;
        pSub = pNew;
    }
    *ppOut = pSub->pBuf + pSub->used;
    pSub->used += rounded;
    pPool->totalBytes += rounded;
    pPool->countItems++;
}

void SG_strpool__add__buflen__sz(SG_context* pCtx, SG_strpool* pPool, const char* sz, SG_uint32 len,
                                 const char** ppOut)
{
    SG_byte* p = NULL;
    SG_NULLARGCHECK_RETURN(sz);
    SG_NULLARGCHECK_RETURN(ppOut);
    // With a nonzero len at most len bytes are read, so sz needs no terminator then. For "abc"
    // with len 2, n is 2 and 3 bytes are requested, which take up 4.
    size_t n = len ? strnlen(sz, len) : strlen(sz);
    // Leaves room for the terminator: n + 1 must still fit in 32 bits.
    if (n >= UINT32_MAX)
        SG_ERR_THROW_RETURN(SG_ERR_LIMIT_EXCEEDED);
    SG_ERR_CHECK_RETURN(sg_strpool__get_space(pCtx, pPool, (SG_uint32)(n + 1), &p));
    memcpy(p, sz, n);
    p[n] = 0;
    *ppOut = (const char*)p;
}

void SG_strpool__add__sz(SG_context* pCtx, SG_strpool* pPool, const char* sz, const char** ppOut)
{
    SG_ERR_CHECK_RETURN(SG_strpool__add__buflen__sz(pCtx, pPool, sz, 0, ppOut));
}

void SG_strpool__add__buflen__binary(SG_context* pCtx, SG_strpool* pPool, const SG_byte* pBytes,
                                     SG_uint32 len, SG_byte** ppOut)
{
    SG_byte* p = NULL;
    SG_NULLARGCHECK_RETURN(ppOut);
    SG_ERR_CHECK_RETURN(sg_strpool__get_space(pCtx, pPool, len, &p));
    if (pBytes && len)
        memcpy(p, pBytes, len);
    *ppOut = p;
}

void SG_strpool__add__len(SG_context* pCtx, SG_strpool* pPool, SG_uint32 len, char** ppOut)
{
    SG_byte* p = NULL;
    SG_NULLARGCHECK_RETURN(ppOut);
    SG_ERR_CHECK_RETURN(sg_strpool__get_space(pCtx, pPool, len, &p));
    *ppOut = (char*)p;
}

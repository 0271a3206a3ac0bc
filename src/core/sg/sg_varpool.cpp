/*
 * Hands out variant slots from a linked list of equal-sized blocks, newest first. Slots are taken
 * in order from the head block, and a full head gets a new block put in front of it, so slot
 * addresses stay valid until the whole pool is freed.
 */
#include "sg/sg_varpool.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"

// Both allocations must succeed before *ppNew is written, so a failure leaves the caller's list as
// it was.
static void sg_variantsubpool__alloc(SG_context* pCtx, SG_uint32 capacity, sg_variantsubpool* pNext,
                                     sg_variantsubpool** ppNew)
{
    sg_variantsubpool* pSub = NULL;

    SG_ERR_CHECK(SG_alloc1(pCtx, pSub));
    SG_ERR_CHECK(SG_allocN(pCtx, capacity, pSub->p_items));
    pSub->capacity = capacity;
    pSub->count_used = 0;
    pSub->p_next = pNext;
    *ppNew = pSub;
    return;

fail:
    if (pSub)
        _sg_free(pCtx, pSub->p_items);
    _sg_free(pCtx, pSub);
}

void SG_varpool__alloc(SG_context* pCtx, SG_varpool** ppResult, SG_uint32 subpool_size)
{
    SG_varpool* pPool = NULL;

    SG_NULLARGCHECK(ppResult);
    if (subpool_size == 0)
        subpool_size = 1;

    SG_ERR_CHECK(SG_alloc1(pCtx, pPool));
    pPool->subpool_size = subpool_size;
    SG_ERR_CHECK(sg_variantsubpool__alloc(pCtx, subpool_size, NULL, &pPool->p_head));
    pPool->count_subpools = 1;
    pPool->count_items = 0;
    *ppResult = pPool;
    return;

fail:
    _sg_free(pCtx, pPool);
}

void SG_varpool__add(SG_context* pCtx, SG_varpool* pPool, SG_variant** ppResult)
{
    sg_variantsubpool* pSub = NULL;

    SG_NULLARGCHECK(pPool);
    SG_NULLARGCHECK(ppResult);

    // With blocks of 4 slots, the fifth add puts a second block at the head; the full one stays
    // reachable through p_next.
    if (pPool->p_head->count_used + 1 > pPool->p_head->capacity)
    {
        SG_ERR_CHECK(sg_variantsubpool__alloc(pCtx, pPool->subpool_size, pPool->p_head, &pSub));
        pPool->p_head = pSub;
        pPool->count_subpools++;
    }
    *ppResult = &pPool->p_head->p_items[pPool->p_head->count_used++];
    pPool->count_items++;

fail:
    return;
}

void SG_varpool__free(SG_context* pCtx, SG_varpool* pPool)
{
    if (!pPool)
        return;
    sg_variantsubpool* pSub = pPool->p_head;
    while (pSub)
    {
        // Read the link before the block that holds it is freed.
        sg_variantsubpool* pNext = pSub->p_next;
        _sg_free(pCtx, pSub->p_items);
        _sg_free(pCtx, pSub);
        pSub = pNext;
    }
    _sg_free(pCtx, pPool);
}

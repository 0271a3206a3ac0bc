// SG_varpool: fixed-size blocks of variant slots for maps and arrays.
// Slots never move and are not returned one by one; freeing the pool frees
// every block at once (but not what the variants point to).
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_variant.h"

typedef struct _sg_variantsubpool sg_variantsubpool;

typedef struct _SG_varpool
{
    SG_uint32 subpool_size;   // slots per block, at least 1
    SG_uint32 count_subpools; // number of blocks
    SG_uint32 count_items;    // slots handed out so far
    sg_variantsubpool* p_head; // the newest block
} SG_varpool;

struct _sg_variantsubpool
{
    SG_uint32 count_used;
    SG_uint32 capacity;
    SG_variant* p_items;
    sg_variantsubpool* p_next; // the next older block
};

// A pool with one empty block of subpool_size slots (0 counts as 1).
void SG_varpool__alloc(SG_context* pCtx, SG_varpool** ppResult, SG_uint32 subpool_size);
// The next free slot, all zero bytes; code 5 leaves the pool unchanged.
void SG_varpool__add(SG_context* pCtx, SG_varpool* pPool, SG_variant** ppResult);
// NULL accepted.
void SG_varpool__free(SG_context* pCtx, SG_varpool* pPool);

#define SG_VARPOOL_NULLFREE(pCtx_, p)                                        \
    do {                                                                     \
        SG_varpool__free((pCtx_), (p));                                      \
        (p) = NULL;                                                          \
    } while (0)

// Allocation wrappers: all heap memory of the helper's library is taken and
// given back through these. Sizes and counts are unsigned 32-bit.
//
// Out-pointer parameters are typed `void*` so that the address of any pointer
// can be passed (`char* p; _sg_alloc(pCtx, 1, n, &p);`); the new block's
// address is written there only on success.
#pragma once

#include "sg/sg_defines.h"

// Uninitialised block; code 5 when memory runs out.
void _sg_malloc(SG_context* pCtx, SG_uint32 size, void* ppNew);
// Zero-filled block of count*size bytes; code 2 "ppNew is null"; code 5.
void _sg_alloc(SG_context* pCtx, SG_uint32 count, SG_uint32 size, void* ppNew);
// Zero-filled block or NULL, without a context.
void* _sg_calloc(SG_uint32 count, SG_uint32 size);
// As _sg_alloc without a context: returns the error value.
SG_error _sg_alloc_err(SG_uint32 count, SG_uint32 size, void* ppNew);
// Free; NULL accepted; never fails.
void _sg_free(SG_context* pCtx, void* p);
void _sg_free__no_ctx(void* p);

// One zero-filled object of the pointee's type: SG_alloc1(pCtx, pThing).
#define SG_alloc1(pCtx_, p) _sg_alloc((pCtx_), 1, (SG_uint32)sizeof(*(p)), &(p))
#define SG_allocN(pCtx_, n, p) _sg_alloc((pCtx_), (SG_uint32)(n), (SG_uint32)sizeof(*(p)), &(p))

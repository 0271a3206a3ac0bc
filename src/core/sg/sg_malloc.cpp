/*
 * Wraps the C heap so that failures come back as error values or through the context. The
 * zero-filled path runs from _sg_alloc through _sg_alloc_err to _sg_calloc, and both throwing and
 * non-throwing callers get their block there. The new address is stored only after the allocation
 * has succeeded, so a failure leaves the caller's pointer as it was.
 */
#include "sg/sg_malloc.h"

#include "sg/sg_context.h"

#include <cstdlib>
#include <cstring>

static void sg_malloc__store(void* ppNew, void* p)
{
    // ppNew is the address of some T*; all object pointers share one representation.
    memcpy(ppNew, &p, sizeof(p));
}

void _sg_malloc(SG_context* pCtx, SG_uint32 size, void* ppNew)
{
    void* p = NULL;
    SG_NULLARGCHECK_RETURN(ppNew);
    // A size of 0 still asks for one byte, because malloc(0) may return NULL and that would be
    // taken for running out of memory.
    p = malloc(size ? size : 1);
    if (!p)
        SG_ERR_THROW_RETURN(SG_ERR_MALLOCFAILED);
    sg_malloc__store(ppNew, p);
}

void _sg_alloc(SG_context* pCtx, SG_uint32 count, SG_uint32 size, void* ppNew)
{
    SG_error err;
    SG_NULLARGCHECK_RETURN(ppNew);
    err = _sg_alloc_err(count, size, ppNew);
    if (SG_IS_ERROR(err))
        SG_ERR_THROW_RETURN(err);
}

void* _sg_calloc(SG_uint32 count, SG_uint32 size)
{
    // calloc checks count*size for overflow itself.
    if (count == 0 || size == 0)
        return calloc(1, 1);
    return calloc(count, size);
}

SG_error _sg_alloc_err(SG_uint32 count, SG_uint32 size, void* ppNew)
{
    if (!ppNew)
        return SG_ERR_INVALIDARG;
    void* p = _sg_calloc(count, size);
    if (!p)
        return SG_ERR_MALLOCFAILED;
    sg_malloc__store(ppNew, p);
    return SG_ERR_OK;
}

void _sg_free(SG_context*, void* p)
{
    free(p);
}

void _sg_free__no_ctx(void* p)
{
    free(p);
}

#include "sg/sg_stable_sort.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"

#include <cstring>

// Merges the sorted runs [lo, mid) and [mid, hi) of src into dst. Taking the
// left element unless the right one is strictly smaller keeps the sort stable;
// every step consumes exactly one element, whatever the comparison answers.
static void sg_stable_sort__merge(SG_context* pCtx, const SG_byte* src, SG_byte* dst, SG_uint32 size,
                                  SG_uint32 lo, SG_uint32 mid, SG_uint32 hi,
                                  SG_stable_sort_compare_fn* pfnCompare, void* pVoidData)
{
    SG_uint32 i = lo;
    SG_uint32 j = mid;
    SG_uint32 k = lo;
    while (i < mid && j < hi)
    {
        const SG_byte* pLeft = src + (size_t)i * size;
        const SG_byte* pRight = src + (size_t)j * size;
        int c = pfnCompare(pCtx, pLeft, pRight, pVoidData);
        if (c > 0)
        {
            memcpy(dst + (size_t)k * size, pRight, size);
            ++j;
        }
        else
        {
            memcpy(dst + (size_t)k * size, pLeft, size);
            ++i;
        }
        ++k;
    }
    if (i < mid)
        memcpy(dst + (size_t)k * size, src + (size_t)i * size, (size_t)(mid - i) * size);
    else if (j < hi)
        memcpy(dst + (size_t)k * size, src + (size_t)j * size, (size_t)(hi - j) * size);
}

void SG_stable_sort(SG_context* pCtx, void* base, SG_uint32 count, SG_uint32 size,
                    SG_stable_sort_compare_fn* pfnCompare, void* pVoidData)
{
    SG_byte* pTemp = NULL;
    SG_byte* src = (SG_byte*)base;
    SG_byte* dst = NULL;

    SG_NULLARGCHECK(pfnCompare);
    if (count < 2 || size == 0)
        return;
    SG_NULLARGCHECK(base);

    SG_ERR_CHECK(_sg_alloc(pCtx, count, size, &pTemp));
    dst = pTemp;

    // The comparison reports its errors in the context; the merge goes on
    // regardless, and the caller tests the context afterwards.
    for (SG_uint32 width = 1; width < count; width = (width > count / 2) ? count : width * 2)
    {
        SG_uint32 lo = 0;
        while (lo < count)
        {
            SG_uint32 mid = (count - lo > width) ? lo + width : count;
            SG_uint32 hi = (count - mid > width) ? mid + width : count;
            if (mid >= hi)
                memcpy(dst + (size_t)lo * size, src + (size_t)lo * size, (size_t)(hi - lo) * size);
            else
                sg_stable_sort__merge(pCtx, src, dst, size, lo, mid, hi, pfnCompare, pVoidData);
            lo = hi;
        }
        SG_byte* t = src;
        src = dst;
        dst = t;
    }
    if (src != (SG_byte*)base)
        memcpy(base, src, (size_t)count * size);

fail:
    _sg_free(pCtx, pTemp);
}

// A stable merge sort with a context-aware comparison, for the sorts of maps
// and arrays. Equal elements keep their order. The comparison need not be a
// strict weak order (a double comparison with NaN is not): the sort then
// yields some permutation of the elements, never reads or writes outside
// them, and always ends.
#pragma once

#include "sg/sg_defines.h"

typedef int (SG_stable_sort_compare_fn)(SG_context* pCtx, const void* p1, const void* p2, void* pVoidData);

// Sorts count elements of size bytes at base. An error raised by the
// comparison stays in the context and the sort runs to its end, so the
// comparison should give 0 at once while the context holds an error (keeping
// the first error's description). Memory for the merge buffer may fail with
// code 5, leaving the elements as they were.
void SG_stable_sort(SG_context* pCtx, void* base, SG_uint32 count, SG_uint32 size,
                    SG_stable_sort_compare_fn* pfnCompare, void* pVoidData);

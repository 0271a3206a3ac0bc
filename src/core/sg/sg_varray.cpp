/*
 * Keeps an ordered list as an array of pointers to variants, which are slots of a pool that nested
 * containers may share. Every append goes through one internal helper that grows the pointer array
 * and adds a zeroed variant, which the caller then gives a type and value. Deep copies dispatch on
 * the type and recurse into maps and arrays, filling the target's own pools. Searches wrap the
 * wanted value in a temporary variant and compare element by element. Freeing visits the elements
 * before the pools, because the walk still reads variants that live there.
 */
#include "sg/sg_varray.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_stable_sort.h"
#include "sg/sg_strpool.h"
#include "sg/sg_varpool.h"
#include "sg/sg_vhash.h"

#include <cstring>

#define SG_VARRAY_DEFAULT_SPACE 16
// Starting size for arrays made inside another array. Copying 100 elements into one doubles it
// five times: 4, 8, 16, 32, 64, 128.
#define SG_VARRAY_NESTED_SPACE 4

// Frees the map or array a variant holds and forgets it; other types own nothing.
static void sg_varray__free_contents(SG_context* pCtx, SG_variant* pv)
{
    // A string needs no work here: its text lies in the string pool and goes when that pool is
    // freed.
    if (pv->type == SG_VARTYPE_VHASH)
    {
        SG_vhash__free(pCtx, pv->value.pvh);
        pv->value.pvh = NULL;
    }
    else if (pv->type == SG_VARTYPE_VARRAY)
    {
        SG_varray__free(pCtx, pv->value.pva);
        pv->value.pva = NULL;
    }
}

// Builds the array step by step and sets each own flag only after the pool it stands for was
// created. On failure SG_varray__free can therefore take a half-built array: it skips a missing
// slot array and leaves borrowed pools alone. The count and flags are not set to 0 here, so this
// relies on SG_alloc1 returning zeroed memory.
void SG_varray__alloc__params(SG_context* pCtx, SG_varray** ppResult, SG_uint32 initial_space,
                              SG_strpool* pStrPool, SG_varpool* pVarPool)
{
    SG_varray* pva = NULL;

    SG_NULLARGCHECK(ppResult);
    if (initial_space == 0)
        initial_space = SG_VARRAY_DEFAULT_SPACE;

    SG_ERR_CHECK(SG_alloc1(pCtx, pva));
    pva->space = initial_space;
    SG_ERR_CHECK(SG_allocN(pCtx, pva->space, pva->aItems));
    if (pStrPool)
        pva->pStrPool = pStrPool;
    else
    {
        // The string pool is sized at ten per slot, so the default 16 slots ask for 160.
        SG_ERR_CHECK(SG_strpool__alloc(pCtx, &pva->pStrPool, initial_space * 10));
        pva->bOwnStrPool = 1;
    }
    if (pVarPool)
        pva->pVarPool = pVarPool;
    else
    {
        SG_ERR_CHECK(SG_varpool__alloc(pCtx, &pva->pVarPool, initial_space));
        pva->bOwnVarPool = 1;
    }
    *ppResult = pva;
    return;

fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
}

void SG_varray__alloc(SG_context* pCtx, SG_varray** ppResult)
{
    SG_ERR_CHECK_RETURN(SG_varray__alloc__params(pCtx, ppResult, SG_VARRAY_DEFAULT_SPACE, NULL, NULL));
}

// Borrows both pools of pvaShared without taking ownership. The new array must be freed before the
// container that owns the pools, since freeing it still reads its variants.
void SG_varray__alloc__shared(SG_context* pCtx, SG_varray** ppResult, SG_uint32 initial_space, SG_varray* pvaShared)
{
    SG_NULLARGCHECK_RETURN(pvaShared);
    SG_ERR_CHECK_RETURN(SG_varray__alloc__params(pCtx, ppResult, initial_space, pvaShared->pStrPool, pvaShared->pVarPool));
}

// The copy gets pools of its own, so it does not depend on the lifetime of pBase. An error halfway
// frees the partial copy and leaves *ppNew untouched.
void SG_varray__alloc__copy(SG_context* pCtx, SG_varray** ppNew, const SG_varray* pBase)
{
    SG_varray* pva = NULL;

    SG_NULLARGCHECK(ppNew);
    SG_NULLARGCHECK(pBase);
    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
    SG_ERR_CHECK(SG_varray__copy_items(pCtx, pBase, pva));
    *ppNew = pva;
    return;

fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
}

// Makes this array responsible for pools it has borrowed so far. Just one container may carry the
// own flag for a given pool, because each flag that is set leads to a free of that pool; the
// former owner's flags are not changed here.
void SG_varray__steal_the_pools(SG_context* pCtx, SG_varray* pva)
{
    SG_NULLARGCHECK_RETURN(pva);
    pva->bOwnStrPool = 1;
    pva->bOwnVarPool = 1;
}

void SG_varray__free(SG_context* pCtx, SG_varray* pva)
{
    if (!pva)
        return;
    if (pva->aItems)
    {
        // Nested containers may borrow the pools released below, so they have to go first.
        for (SG_uint32 i = 0; i < pva->count; i++)
            SG_ERR_IGNORE(sg_varray__free_contents(pCtx, pva->aItems[i]));
    }
    _sg_free(pCtx, pva->aItems);
    if (pva->bOwnStrPool)
        SG_ERR_IGNORE(SG_strpool__free(pCtx, pva->pStrPool));
    if (pva->bOwnVarPool)
        SG_ERR_IGNORE(SG_varpool__free(pCtx, pva->pVarPool));
    _sg_free(pCtx, pva);
}

// Empties the array for reuse but keeps the pointer array and the pools. The variants used so far
// are not given back; later appends take new ones, so repeated filling and clearing goes on using
// up pool slots.
void SG_varray__clear(SG_context* pCtx, SG_varray* pva)
{
    SG_NULLARGCHECK_RETURN(pva);
    for (SG_uint32 i = pva->count; i > 0; i--)
        SG_ERR_IGNORE(sg_varray__free_contents(pCtx, pva->aItems[i - 1]));
    pva->count = 0;
}

// Takes a fresh variant for the next slot, doubling the slot array when full.
static void sg_varray__append(SG_context* pCtx, SG_varray* pva, SG_variant** ppv)
{
    SG_variant** aNew = NULL;
    SG_variant* pv = NULL;

    SG_NULLARGCHECK(pva);
    if (pva->count + 1 > pva->space)
    {
        // Above this limit doubling would overflow 32 bits: 0x80000000 * 2 wraps to 0.
        if (pva->space > 0x7fffffffu)
            SG_ERR_THROW(SG_ERR_LIMIT_EXCEEDED);
        SG_uint32 newSpace = pva->space ? pva->space * 2 : SG_VARRAY_DEFAULT_SPACE;
        SG_ERR_CHECK(SG_allocN(pCtx, newSpace, aNew));
        if (pva->count)
            memcpy(aNew, pva->aItems, pva->count * sizeof(SG_variant*));
        // The old pointer array is released only after its entries were copied. Just the pointers
        // move; the variants keep their addresses, so variant pointers held by callers survive the
        // growth.
        _sg_free(pCtx, pva->aItems);
        pva->aItems = aNew;
        pva->space = newSpace;
        aNew = NULL;
    }
    // The count goes up only once the variant exists. If this call fails, the array may have more
    // space but holds the same elements. A new variant has type 0, which is no valid type code, so
    // the caller must set the type at once.
    SG_ERR_CHECK(SG_varpool__add(pCtx, pva->pVarPool, &pv));
    pva->aItems[pva->count++] = pv;
    *ppv = pv;

fail:
    return;
}

// Length 0 tells the buflen form to take the whole zero-terminated text, so a caller of that form
// cannot use 0 to append an empty piece of a longer text.
void SG_varray__append__string__sz(SG_context* pCtx, SG_varray* pva, const char* putf8Value)
{
    SG_ERR_CHECK_RETURN(SG_varray__append__string__buflen(pCtx, pva, putf8Value, 0));
}

void SG_varray__append__string__buflen(SG_context* pCtx, SG_varray* pva, const char* putf8Value, SG_uint32 len)
{
    const char* pszCopy = NULL;
    SG_variant* pv = NULL;

    SG_NULLARGCHECK_RETURN(pva);
    SG_NULLARGCHECK_RETURN(putf8Value);
    // The text is stored before the element is added. In the other order, a failure to store it
    // would leave an element without a type in the array. If the append fails instead, the stored
    // text merely stays in the pool until that is freed.
    SG_ERR_CHECK_RETURN(SG_strpool__add__buflen__sz(pCtx, pva->pStrPool, putf8Value, len, &pszCopy));
    SG_ERR_CHECK_RETURN(sg_varray__append(pCtx, pva, &pv));
    pv->type = SG_VARTYPE_SZ;
    pv->value.psz = pszCopy;
}

void SG_varray__append__int64(SG_context* pCtx, SG_varray* pva, SG_int64 val)
{
    SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_varray__append(pCtx, pva, &pv));
    pv->type = SG_VARTYPE_INT64;
    pv->value.val_int64 = val;
}

void SG_varray__append__double(SG_context* pCtx, SG_varray* pva, double val)
{
    SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_varray__append(pCtx, pva, &pv));
    pv->type = SG_VARTYPE_DOUBLE;
    pv->value.val_double = val;
}

void SG_varray__append__bool(SG_context* pCtx, SG_varray* pva, SG_bool val)
{
    SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_varray__append(pCtx, pva, &pv));
    pv->type = SG_VARTYPE_BOOL;
    pv->value.val_bool = val ? 1 : 0;
}

void SG_varray__append__null(SG_context* pCtx, SG_varray* pva)
{
    SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_varray__append(pCtx, pva, &pv));
    pv->type = SG_VARTYPE_NULL;
}

// Ownership passes as soon as both pointer checks are met: the caller's pointer is cleared before
// the append, and on failure the map is freed here. The caller must not free it in either case,
// even when pva is NULL.
void SG_varray__append__vhash(SG_context* pCtx, SG_varray* pva, SG_vhash** ppvh)
{
    SG_variant* pv = NULL;
    SG_vhash* pvh = NULL;

    SG_NULLARGCHECK_RETURN(ppvh);
    SG_NULLARGCHECK_RETURN(*ppvh);
    pvh = *ppvh;
    *ppvh = NULL;
    SG_ERR_CHECK(sg_varray__append(pCtx, pva, &pv));
    pv->type = SG_VARTYPE_VHASH;
    pv->value.pvh = pvh;
    return;

fail:
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvh));
}

// Follows the same ownership rule as the map form: after the checks the child belongs to this
// call, which either stores or frees it.
void SG_varray__append__varray(SG_context* pCtx, SG_varray* pva, SG_varray** ppva)
{
    SG_variant* pv = NULL;
    SG_varray* pvaChild = NULL;

    SG_NULLARGCHECK_RETURN(ppva);
    SG_NULLARGCHECK_RETURN(*ppva);
    pvaChild = *ppva;
    *ppva = NULL;
    SG_ERR_CHECK(sg_varray__append(pCtx, pva, &pv));
    pv->type = SG_VARTYPE_VARRAY;
    pv->value.pva = pvaChild;
    return;

fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pvaChild));
}

void SG_varray__appendnew__vhash(SG_context* pCtx, SG_varray* pva, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_vhash* pvhRef = NULL;

    SG_NULLARGCHECK(pva);
    SG_ERR_CHECK(SG_vhash__alloc__params(pCtx, &pvh, 0, pva->pStrPool, pva->pVarPool));
    // The append sets pvh to NULL, so a second pointer is kept to hand back. A failed append has
    // already freed the map, which is why the fail label has nothing to release.
    pvhRef = pvh;
    SG_ERR_CHECK(SG_varray__append__vhash(pCtx, pva, &pvh));
    if (ppvh)
        *ppvh = pvhRef;

fail:
    return;
}

void SG_varray__appendnew__varray(SG_context* pCtx, SG_varray* pva, SG_varray** ppva)
{
    SG_varray* pvaNew = NULL;
    SG_varray* pvaRef = NULL;

    SG_NULLARGCHECK(pva);
    SG_ERR_CHECK(SG_varray__alloc__params(pCtx, &pvaNew, SG_VARRAY_NESTED_SPACE, pva->pStrPool, pva->pVarPool));
    // Kept because the append clears pvaNew; the caller gets a borrowed pointer, since pva owns
    // the child.
    pvaRef = pvaNew;
    SG_ERR_CHECK(SG_varray__append__varray(pCtx, pva, &pvaNew));
    if (ppva)
        *ppva = pvaRef;

fail:
    return;
}

// Appends a deep copy: texts go into this array's string pool, and maps and arrays are rebuilt as
// new children, so nothing points back into the source. A type outside the seven codes raises an
// error and appends nothing.
void SG_varray__appendcopy__variant(SG_context* pCtx, SG_varray* pva, const SG_variant* pv)
{
    SG_NULLARGCHECK_RETURN(pva);
    SG_NULLARGCHECK_RETURN(pv);
    switch (pv->type)
    {
    case SG_VARTYPE_NULL:
        SG_ERR_CHECK_RETURN(SG_varray__append__null(pCtx, pva));
        break;
    case SG_VARTYPE_INT64:
        SG_ERR_CHECK_RETURN(SG_varray__append__int64(pCtx, pva, pv->value.val_int64));
        break;
    case SG_VARTYPE_DOUBLE:
        SG_ERR_CHECK_RETURN(SG_varray__append__double(pCtx, pva, pv->value.val_double));
        break;
    case SG_VARTYPE_BOOL:
        SG_ERR_CHECK_RETURN(SG_varray__append__bool(pCtx, pva, pv->value.val_bool != 0));
        break;
    case SG_VARTYPE_SZ:
        SG_ERR_CHECK_RETURN(SG_varray__append__string__sz(pCtx, pva, pv->value.psz));
        break;
    case SG_VARTYPE_VHASH:
        SG_ERR_CHECK_RETURN(SG_varray__appendcopy__vhash(pCtx, pva, pv->value.pvh, NULL));
        break;
    case SG_VARTYPE_VARRAY:
        SG_ERR_CHECK_RETURN(SG_varray__appendcopy__varray(pCtx, pva, pv->value.pva, NULL));
        break;
    default:
        SG_ERR_THROW_FMT_RETURN(SG_ERR_INVALIDARG, "Variant has unknown type: %d", (int)pv->type);
    }
}

// The new map is attached first and filled afterwards. If copying fails, pva keeps the partly
// filled map as its last element and frees it later; *ppvhNew is then not written.
void SG_varray__appendcopy__vhash(SG_context* pCtx, SG_varray* pva, const SG_vhash* pvhSource, SG_vhash** ppvhNew)
{
    SG_vhash* pvh = NULL;
    SG_NULLARGCHECK_RETURN(pvhSource);
    SG_ERR_CHECK_RETURN(SG_varray__appendnew__vhash(pCtx, pva, &pvh));
    SG_ERR_CHECK_RETURN(SG_vhash__copy_items(pCtx, pvhSource, pvh));
    if (ppvhNew)
        *ppvhNew = pvh;
}

// Attaches the empty child before filling it, so an error midway leaves a partial child owned by
// pva.
void SG_varray__appendcopy__varray(SG_context* pCtx, SG_varray* pva, const SG_varray* pvaSource, SG_varray** ppvaNew)
{
    SG_varray* pvaNew = NULL;
    SG_NULLARGCHECK_RETURN(pvaSource);
    SG_ERR_CHECK_RETURN(SG_varray__appendnew__varray(pCtx, pva, &pvaNew));
    SG_ERR_CHECK_RETURN(SG_varray__copy_items(pCtx, pvaSource, pvaNew));
    if (ppvaNew)
        *ppvaNew = pvaNew;
}

void SG_varray__copy_items(SG_context* pCtx, const SG_varray* pva_from, SG_varray* pva_to)
{
    SG_NULLARGCHECK_RETURN(pva_from);
    // The count is passed by value, so copying an array of plain values onto itself doubles it,
    // [1,2] to [1,2,1,2], instead of chasing its own growing end.
    SG_ERR_CHECK_RETURN(SG_varray__copy_slice(pCtx, pva_from, pva_to, 0, pva_from->count));
}

// Appends deep copies of count elements starting at first. A count of 0 is accepted with any
// first, as it returns before the range check. When one copy fails, the elements already appended
// stay in pva_to.
void SG_varray__copy_slice(SG_context* pCtx, const SG_varray* pva_from, SG_varray* pva_to, SG_uint32 first, SG_uint32 count)
{
    SG_NULLARGCHECK_RETURN(pva_from);
    SG_NULLARGCHECK_RETURN(pva_to);
    if (count == 0)
        return;
    // Comparing with the remainder avoids overflow in first + count. For 5 elements, first 3 and
    // count 2 fit, while first 4 and count 2 raise, since only 1 is left.
    if (first > pva_from->count || count > pva_from->count - first)
        SG_ERR_THROW_RETURN(SG_ERR_INDEXOUTOFRANGE);
    // The slot array is read again on each round because an append to the same array may have
    // replaced it.
    for (SG_uint32 i = 0; i < count; i++)
        SG_ERR_CHECK_RETURN(SG_varray__appendcopy__variant(pCtx, pva_to, pva_from->aItems[first + i]));
}

void SG_varray__count(SG_context* pCtx, const SG_varray* pva, SG_uint32* piResult)
{
    SG_NULLARGCHECK_RETURN(pva);
    SG_NULLARGCHECK_RETURN(piResult);
    *piResult = pva->count;
}

// For callers without a context; a NULL array counts as empty.
SG_uint32 SG_varray__count__no_pCtx(const SG_varray* pva)
{
    return pva ? pva->count : 0;
}

// Hands out the element's own variant, not a copy. It stays owned by the pool, and a later
// SG_varray__remove at or before this index can change what it holds.
void SG_varray__get__variant(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, const SG_variant** ppResult)
{
    SG_NULLARGCHECK_RETURN(ppResult);
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    *ppResult = pva->aItems[ndx];
}

void SG_varray__get__sz(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, const char** ppResult)
{
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_ERR_CHECK_RETURN(SG_variant__get__sz(pCtx, pva->aItems[ndx], ppResult));
}

// The variant's getter does the type check, so a string element "12" is read as 12 as well, while
// a double raises.
void SG_varray__get__int64(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_int64* pResult)
{
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_ERR_CHECK_RETURN(SG_variant__get__int64(pCtx, pva->aItems[ndx], pResult));
}

void SG_varray__get__double(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, double* pResult)
{
    SG_NULLARGCHECK_RETURN(pva);
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_ERR_CHECK_RETURN(SG_variant__get__double(pCtx, pva->aItems[ndx], pResult));
}

void SG_varray__get__bool(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_bool* pResult)
{
    SG_NULLARGCHECK_RETURN(pva);
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_ERR_CHECK_RETURN(SG_variant__get__bool(pCtx, pva->aItems[ndx], pResult));
}

void SG_varray__get__varray(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_varray** pResult)
{
    SG_NULLARGCHECK_RETURN(pva);
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_ERR_CHECK_RETURN(SG_variant__get__varray(pCtx, pva->aItems[ndx], pResult));
}

void SG_varray__get__vhash(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_vhash** pResult)
{
    SG_NULLARGCHECK_RETURN(pva);
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_ERR_CHECK_RETURN(SG_variant__get__vhash(pCtx, pva->aItems[ndx], pResult));
}

void SG_varray__typeof(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_uint16* pResult)
{
    SG_NULLARGCHECK_RETURN(pResult);
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    *pResult = pva->aItems[ndx]->type;
}

// Changes the element in place and never converts: a string "5" can be read through
// SG_varray__get__int64 but raises here.
void SG_varray__update__int64(SG_context* pCtx, SG_varray* pva, SG_uint32 ndx, SG_int64 val)
{
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_variant* pv = pva->aItems[ndx];
    if (pv->type != SG_VARTYPE_INT64)
        SG_ERR_THROW_RETURN(SG_ERR_VARIANT_INVALIDTYPE);
    pv->value.val_int64 = val;
}

void SG_varray__update__bool(SG_context* pCtx, SG_varray* pva, SG_uint32 ndx, SG_bool val, SG_bool* pbOldValue)
{
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_variant* pv = pva->aItems[ndx];
    if (pv->type != SG_VARTYPE_BOOL)
        SG_ERR_THROW_RETURN(SG_ERR_VARIANT_INVALIDTYPE);
    // The old value has to be saved before it is overwritten; it is not written when the index or
    // type check raises.
    if (pbOldValue)
        *pbOldValue = pv->value.val_bool != 0;
    pv->value.val_bool = val ? 1 : 0;
}

// Removes by shifting contents rather than pointers. Removing index 1 from [a,b,c,d] frees b,
// copies c and d down one variant and gives [a,c,d]. A variant pointer taken earlier for index 1
// now shows c.
void SG_varray__remove(SG_context* pCtx, SG_varray* pva, SG_uint32 ndx)
{
    SG_NULLARGCHECK_RETURN(pva);
    if (ndx >= pva->count)
        SG_ERR_THROW_RETURN(SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    SG_ERR_IGNORE(sg_varray__free_contents(pCtx, pva->aItems[ndx]));
    // The variants stay in their slots; the contents move down by one.
    for (SG_uint32 i = ndx; i + 1 < pva->count; i++)
    {
        pva->aItems[i]->type = pva->aItems[i + 1]->type;
        pva->aItems[i]->value = pva->aItems[i + 1]->value;
    }
    pva->count--;
    // The last variant keeps stale contents beyond the count; the next append
    // takes a fresh variant for that slot, so nothing is freed twice.
}

void SG_varray__reverse(SG_context* pCtx, SG_varray* pva)
{
    SG_NULLARGCHECK_RETURN(pva);
    // Also keeps count - 1 from wrapping to a huge index when the array is empty.
    if (pva->count < 2)
        return;
    // Swaps pointers from both ends inward; with 5 elements 0 and 4, then 1 and 3 trade places and
    // 2 stays. Unlike removal, this leaves each variant's contents alone, so held variant pointers
    // still show the same values.
    for (SG_uint32 i = 0, j = pva->count - 1; i < j; i++, j--)
    {
        SG_variant* t = pva->aItems[i];
        pva->aItems[i] = pva->aItems[j];
        pva->aItems[j] = t;
    }
}

// Reorders the pointers, not the variants, which is why the comparison receives the address of a
// slot and must dereference twice to reach the value. A NULL comparison raises even for an array
// too short to need sorting.
void SG_varray__sort(SG_context* pCtx, SG_varray* pva, SG_varray_compare_fn* pfnCompare, void* pVoidCallbackData)
{
    SG_NULLARGCHECK_RETURN(pva);
    if (!pfnCompare)
        SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "pfnCompare is invalid: (pfnCompare!=NULL) is false.");
    if (pva->count < 2)
        return;
    SG_ERR_CHECK_RETURN(SG_stable_sort(pCtx, pva->aItems, pva->count, (SG_uint32)sizeof(SG_variant*),
                                       pfnCompare, pVoidCallbackData));
}

// Linear search for the first equal element. Either output may be NULL, but not both. Without a
// match the index is set to the count, for example 3 for an array of 3, so test it against the
// count before using it.
void SG_varray__find(SG_context* pCtx, const SG_varray* pva, const SG_variant* pv, SG_bool* pbFound, SG_uint32* piIndex)
{
    SG_bool bEqual = SG_FALSE;
    SG_uint32 i = 0;

    SG_NULLARGCHECK_RETURN(pva);
    SG_NULLARGCHECK_RETURN(pv);
    if (!pbFound && !piIndex)
        SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "pContains | pIndex is invalid: pContains != NULL || pIndex != NULL is false.");
    for (i = 0; i < pva->count; i++)
    {
        SG_ERR_CHECK_RETURN(SG_variant__equal(pCtx, pva->aItems[i], pv, &bEqual));
        if (bEqual)
            break;
    }
    if (pbFound)
        *pbFound = bEqual;
    if (piIndex)
        *piIndex = i;
}

void SG_varray__find__null(SG_context* pCtx, const SG_varray* pva, SG_bool* pbFound, SG_uint32* piIndex)
{
    SG_variant v;
    memset(&v, 0, sizeof(v));
    v.type = SG_VARTYPE_NULL;
    SG_ERR_CHECK_RETURN(SG_varray__find(pCtx, pva, &v, pbFound, piIndex));
}

void SG_varray__find__bool(SG_context* pCtx, const SG_varray* pva, SG_bool val, SG_bool* pbFound, SG_uint32* piIndex)
{
    SG_variant v;
    memset(&v, 0, sizeof(v));
    v.type = SG_VARTYPE_BOOL;
    v.value.val_bool = val ? 1 : 0;
    SG_ERR_CHECK_RETURN(SG_varray__find(pCtx, pva, &v, pbFound, piIndex));
}

// Equality demands the same type, so searching for 1 matches neither the double 1.0 nor the string
// "1".
void SG_varray__find__int64(SG_context* pCtx, const SG_varray* pva, SG_int64 val, SG_bool* pbFound, SG_uint32* piIndex)
{
    SG_variant v;
    memset(&v, 0, sizeof(v));
    v.type = SG_VARTYPE_INT64;
    v.value.val_int64 = val;
    SG_ERR_CHECK_RETURN(SG_varray__find(pCtx, pva, &v, pbFound, piIndex));
}

// Searching for NaN finds nothing, because the temporary variant built here is never the same
// variant as an element.
void SG_varray__find__double(SG_context* pCtx, const SG_varray* pva, double val, SG_bool* pbFound, SG_uint32* piIndex)
{
    SG_variant v;
    memset(&v, 0, sizeof(v));
    v.type = SG_VARTYPE_DOUBLE;
    v.value.val_double = val;
    SG_ERR_CHECK_RETURN(SG_varray__find(pCtx, pva, &v, pbFound, piIndex));
}

// The temporary variant only borrows psz for the search, so no copy is made and nothing needs
// freeing.
void SG_varray__find__sz(SG_context* pCtx, const SG_varray* pva, const char* psz, SG_bool* pbFound, SG_uint32* piIndex)
{
    SG_variant v;
    SG_NULLARGCHECK_RETURN(psz);
    memset(&v, 0, sizeof(v));
    v.type = SG_VARTYPE_SZ;
    v.value.psz = psz;
    SG_ERR_CHECK_RETURN(SG_varray__find(pCtx, pva, &v, pbFound, piIndex));
}

// Matches by deep comparison, so an array with equal contents is found even when it is a different
// object.
void SG_varray__find__varray(SG_context* pCtx, const SG_varray* pva, SG_varray* pvaValue, SG_bool* pbFound, SG_uint32* piIndex)
{
    SG_variant v;
    SG_NULLARGCHECK_RETURN(pvaValue);
    memset(&v, 0, sizeof(v));
    v.type = SG_VARTYPE_VARRAY;
    v.value.pva = pvaValue;
    SG_ERR_CHECK_RETURN(SG_varray__find(pCtx, pva, &v, pbFound, piIndex));
}

void SG_varray__find__vhash(SG_context* pCtx, const SG_varray* pva, SG_vhash* pvhValue, SG_bool* pbFound, SG_uint32* piIndex)
{
    SG_variant v;
    SG_NULLARGCHECK_RETURN(pvhValue);
    memset(&v, 0, sizeof(v));
    v.type = SG_VARTYPE_VHASH;
    v.value.pvh = pvhValue;
    SG_ERR_CHECK_RETURN(SG_varray__find(pCtx, pva, &v, pbFound, piIndex));
}

// Order matters: [1,2] and [2,1] differ. The same pointer on both sides is equal without a look at
// the elements, and this also covers two NULL arrays.
void SG_varray__equal(SG_context* pCtx, const SG_varray* pva1, const SG_varray* pva2, SG_bool* pbEqual)
{
    SG_bool b = SG_TRUE;

    SG_NULLARGCHECK_RETURN(pbEqual);
    if (pva1 != pva2)
    {
        if (pva1->count != pva2->count)
            b = SG_FALSE;
        // Testing b first skips the loop when the counts differ, so the shorter array is never
        // read past its end, and stops it at the first difference.
        for (SG_uint32 i = 0; b && i < pva1->count; i++)
            SG_ERR_CHECK_RETURN(SG_variant__equal(pCtx, pva1->aItems[i], pva2->aItems[i], &b));
    }
    *pbEqual = b;
}

void SG_varray__foreach(SG_context* pCtx, const SG_varray* pva, SG_varray_foreach_callback* cb, void* pVoidData)
{
    SG_NULLARGCHECK_RETURN(pva);
    SG_NULLARGCHECK_RETURN(cb);
    // The first error from the callback ends the walk. The count is read on each round, so the
    // callback must take care when it changes the array.
    for (SG_uint32 i = 0; i < pva->count; i++)
        SG_ERR_CHECK_RETURN(cb(pCtx, pVoidData, pva, i, pva->aItems[i]));
}

// Builds a map from each element's text to its index; an element that is not a string raises, and
// the partial map is freed. bUpdate decides how a repeated text is handled: with it a later index
// replaces the earlier one, so ["a","b","a"] gives a = 2 and b = 1. Without it the repeat goes to
// SG_vhash__add__int64.
static void sg_varray__to_vhash_with_indexes(SG_context* pCtx, const SG_varray* pva, SG_vhash** ppvh, SG_bool bUpdate)
{
    SG_vhash* pvh = NULL;
    const char* psz = NULL;

    SG_NULLARGCHECK(pva);
    SG_NULLARGCHECK(ppvh);
    // No pools are passed in, so the map does not borrow those of the array.
    SG_ERR_CHECK(SG_vhash__alloc__params(pCtx, &pvh, pva->count, NULL, NULL));
    for (SG_uint32 i = 0; i < pva->count; i++)
    {
        SG_ERR_CHECK(SG_variant__get__sz(pCtx, pva->aItems[i], &psz));
        if (bUpdate)
            SG_ERR_CHECK(SG_vhash__update__int64(pCtx, pvh, psz, (SG_int64)i));
        else
            SG_ERR_CHECK(SG_vhash__add__int64(pCtx, pvh, psz, (SG_int64)i));
    }
    *ppvh = pvh;
    return;

fail:
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvh));
}

void SG_varray__to_vhash_with_indexes(SG_context* pCtx, const SG_varray* pva, SG_vhash** ppvh)
{
    SG_ERR_CHECK_RETURN(sg_varray__to_vhash_with_indexes(pCtx, pva, ppvh, SG_FALSE));
}

void SG_varray__to_vhash_with_indexes__update(SG_context* pCtx, const SG_varray* pva, SG_vhash** ppvh)
{
    SG_ERR_CHECK_RETURN(sg_varray__to_vhash_with_indexes(pCtx, pva, ppvh, SG_TRUE));
}

// Collects the value under one key from each map, in order: [{"id":1},{"id":2}] with "id" gives
// [1,2]. The values are deep copies in an array with its own pools, so the result can outlive the
// source. An element that is not a map raises, and the partial result is freed.
void SG_vaofvh__flatten(SG_context* pCtx, const SG_varray* pva, const char* pszKey, SG_varray** ppvaResult)
{
    SG_varray* pvaNew = NULL;
    SG_vhash* pvh = NULL;
    const SG_variant* pv = NULL;

    SG_NULLARGCHECK(pva);
    SG_NULLARGCHECK(pszKey);
    SG_NULLARGCHECK(ppvaResult);
    SG_ERR_CHECK(SG_varray__alloc__params(pCtx, &pvaNew, pva->count, NULL, NULL));
    for (SG_uint32 i = 0; i < pva->count; i++)
    {
        SG_ERR_CHECK(SG_variant__get__vhash(pCtx, pva->aItems[i], &pvh));
        SG_ERR_CHECK(SG_vhash__get__variant(pCtx, pvh, pszKey, &pv));
        SG_ERR_CHECK(SG_varray__appendcopy__variant(pCtx, pvaNew, pv));
    }
    *ppvaResult = pvaNew;
    return;

fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pvaNew));
}

// With a NULL key this reads the value of the map's sole pair, so {"name":"x"} gives "x" without
// knowing the key. The text returned is not a copy and must not be freed by the caller.
void SG_vaofvh__get__sz(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, const char* pszKey, const char** ppsz)
{
    SG_vhash* pvh = NULL;
    const SG_variant* pv = NULL;
    SG_uint32 count = 0;

    SG_NULLARGCHECK_RETURN(pva);
    SG_NULLARGCHECK_RETURN(ppsz);
    SG_ERR_CHECK_RETURN(SG_varray__get__vhash(pCtx, pva, ndx, &pvh));
    if (pszKey)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh, pszKey, ppsz));
        return;
    }
    SG_ERR_CHECK_RETURN(SG_vhash__count(pCtx, pvh, &count));
    // Without a key the choice must be unambiguous, so a map that is empty or has several pairs
    // raises.
    if (count != 1)
        SG_ERR_THROW_RETURN(SG_ERR_INVALIDARG);
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh, 0, NULL, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__sz(pCtx, pv, ppsz));
}

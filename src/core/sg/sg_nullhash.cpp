/*
 * Keeps a set of strings in a dense array in insertion order and finds them through bucket chains
 * whose links point into that same array. An add copies the string into the pool, looks the copy
 * up and, if it is new, appends an item and links it; a removal closes the gap in the array.
 * Moving items makes the links stale, so growth and removal both rebuild the chains. Small sets
 * use the arrays inside the struct, larger ones use the heap.
 */
#include "sg/sg_nullhash.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstring>

#define SG_NULLHASH_CHUNK 1600

static SG_uint32 sg_nullhash__hashlittle(const char* p, size_t len)
{
    return sg_vhash__hashlittle(p, len, 0);
}

// Links an entry into its chain in key order; an equal string is code 46.
static void sg_hashbucket__add__hashitem(SG_context* pCtx, sg_nullhashitem** ppHead, sg_nullhashitem* pItem)
{
    // ppLink addresses the link to patch, so inserting at the head, in the middle or at the end is
    // the same step.
    sg_nullhashitem** ppLink = ppHead;
    while (*ppLink)
    {
        int c = strcmp(pItem->pszKey, (*ppLink)->pszKey);
        if (c == 0)
            SG_ERR_THROW2_RETURN(SG_ERR_VHASH_DUPLICATEKEY, pItem->pszKey);
        if (c < 0)
            break;
        ppLink = &(*ppLink)->pNext;
    }
    pItem->pNext = *ppLink;
    *ppLink = pItem;
}

// Rebuilds the chains from the item array, using the stored hashes so that no string is hashed
// again. space, mask and both arrays must already agree. The keys are distinct, so the duplicate
// error is not expected here.
static void sg_nullhash__rehash__same_buckets(SG_context* pCtx, SG_nullhash* pnh)
{
    memset(pnh->aBuckets, 0, sizeof(sg_nullhashitem*) * pnh->space);
    for (SG_uint32 i = 0; i < pnh->count; i++)
    {
        pnh->aItems[i].pNext = NULL;
        SG_ERR_CHECK_RETURN(sg_hashbucket__add__hashitem(pCtx, &pnh->aBuckets[pnh->aItems[i].hash & pnh->mask], &pnh->aItems[i]));
    }
}

// Quadruples the capacity: 8, 32, 128 and so on. It stays a power of two, which lets hash & mask
// select a bucket.
static void sg_nullhash__grow(SG_context* pCtx, SG_nullhash* pnh)
{
    sg_nullhashitem* aNewItems = NULL;
    sg_nullhashitem** aNewBuckets = NULL;
    SG_uint32 newSpace = 0;

    // The largest space let through, 0x3fffffff, gives 0xfffffffc; one more would wrap the 32-bit
    // product to 0.
    if (pnh->space > 0x3fffffffu)
        SG_ERR_THROW(SG_ERR_LIMIT_EXCEEDED);
    newSpace = pnh->space * 4;
    // Both allocations come before the old arrays are touched, so a failure leaves the set as it
    // was.
    SG_ERR_CHECK(SG_allocN(pCtx, newSpace, aNewItems));
    SG_ERR_CHECK(SG_allocN(pCtx, newSpace, aNewBuckets));
    memcpy(aNewItems, pnh->aItems, sizeof(sg_nullhashitem) * pnh->count);
    // The inline arrays are part of the struct and must not be freed on their own.
    if (pnh->aItems != pnh->aInlineItems)
        _sg_free(pCtx, pnh->aItems);
    if (pnh->aBuckets != pnh->aInlineBuckets)
        _sg_free(pCtx, pnh->aBuckets);
    pnh->aItems = aNewItems;
    pnh->aBuckets = aNewBuckets;
    pnh->space = newSpace;
    pnh->mask = newSpace - 1;
    // The set owns the new arrays by now, so an error has to return directly; going to fail would
    // free arrays still in use.
    SG_ERR_CHECK_RETURN(sg_nullhash__rehash__same_buckets(pCtx, pnh));
    return;

fail:
    _sg_free(pCtx, aNewItems);
    _sg_free(pCtx, aNewBuckets);
}

static sg_nullhashitem* sg_nullhash__find(const SG_nullhash* pnh, const char* psz, size_t len)
{
    if (pnh->count == 0)
        return NULL;
    SG_uint32 hash = sg_nullhash__hashlittle(psz, len);
    for (sg_nullhashitem* p = pnh->aBuckets[hash & pnh->mask]; p; p = p->pNext)
    {
        int c = strcmp(psz, p->pszKey);
        if (c == 0)
            return p;
        // Chains are sorted by strcmp, so once psz sorts before an entry it cannot follow later.
        if (c < 0)
            break;
    }
    return NULL;
}

void SG_nullhash__alloc(SG_context* pCtx, SG_nullhash** ppResult)
{
    SG_nullhash* pnh = NULL;

    SG_NULLARGCHECK(ppResult);
    SG_ERR_CHECK(SG_alloc1(pCtx, pnh));
    pnh->space = SG_NULLHASH_INLINE_SLOTS;
    pnh->mask = pnh->space - 1;
    // These pointers lead into the struct itself, so an SG_nullhash must not be copied by value.
    pnh->aItems = pnh->aInlineItems;
    pnh->aBuckets = pnh->aInlineBuckets;
    SG_ERR_CHECK(SG_strpool__alloc(pCtx, &pnh->pStrPool, SG_NULLHASH_CHUNK));
    *ppResult = pnh;
    return;

fail:
    _sg_free(pCtx, pnh);
}

void SG_nullhash__free(SG_context* pCtx, SG_nullhash* pnh)
{
    if (!pnh)
        return;
    if (pnh->aItems != pnh->aInlineItems)
        _sg_free(pCtx, pnh->aItems);
    if (pnh->aBuckets != pnh->aInlineBuckets)
        _sg_free(pCtx, pnh->aBuckets);
    SG_ERR_IGNORE(SG_strpool__free(pCtx, pnh->pStrPool));
    _sg_free(pCtx, pnh);
}

void SG_nullhash__count(SG_context* pCtx, const SG_nullhash* pvh, SG_uint32* piResult)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(piResult);
    *piResult = pvh->count;
}

// Adds len bytes as a string. With bRefuseDuplicate a present string is
// code 46; otherwise *pbWasPresent says whether it was there.
static void sg_nullhash__add(SG_context* pCtx, SG_nullhash* pnh, const char* p, SG_uint32 len,
                             SG_bool bRefuseDuplicate, SG_bool* pbWasPresent)
{
    const char* pszCopy = NULL;

    SG_NULLARGCHECK_RETURN(pnh);
    SG_NULLARGCHECK_RETURN(p);
    // Keeps the array at most three quarters full: 8 slots hold 6 strings, and the seventh add
    // grows to 32. This runs before the lookup, so adding a string already present can grow the
    // set too. It must also precede taking pItem, as growth moves the items.
    if (pnh->count + 1 > pnh->space * 3 / 4)
        SG_ERR_CHECK_RETURN(sg_nullhash__grow(pCtx, pnh));
    // The copy comes first: a buflen text is not NUL-terminated.
    if (len)
        SG_ERR_CHECK_RETURN(SG_strpool__add__buflen__sz(pCtx, pnh->pStrPool, p, len, &pszCopy));
    else
        SG_ERR_CHECK_RETURN(SG_strpool__add__sz(pCtx, pnh->pStrPool, p, &pszCopy));
    // The key is what strlen sees in the copy, so it ends at the first NUL even for a text given
    // with a length.
    size_t n = strlen(pszCopy);
    sg_nullhashitem* pOld = sg_nullhash__find(pnh, pszCopy, n);
    if (pOld)
    {
        if (bRefuseDuplicate)
            SG_ERR_THROW2_RETURN(SG_ERR_VHASH_DUPLICATEKEY, pszCopy);
        if (pbWasPresent)
            *pbWasPresent = SG_TRUE;
        // The unused copy stays in the pool; nothing here gives it back before the set is freed.
        return;
    }
    sg_nullhashitem* pItem = &pnh->aItems[pnh->count];
    pItem->pszKey = pszCopy;
    pItem->hash = sg_nullhash__hashlittle(pszCopy, n);
    pItem->pNext = NULL;
    SG_ERR_CHECK_RETURN(sg_hashbucket__add__hashitem(pCtx, &pnh->aBuckets[pItem->hash & pnh->mask], pItem));
    // Counted only after linking succeeds, so a failed add leaves the slot outside the set.
    pnh->count++;
    if (pbWasPresent)
        *pbWasPresent = SG_FALSE;
}

void SG_nullhash__add(SG_context* pCtx, SG_nullhash* pnh, const char* psz)
{
    SG_ERR_CHECK_RETURN(sg_nullhash__add(pCtx, pnh, psz, 0, SG_TRUE, NULL));
}

void SG_nullhash__add__buflen(SG_context* pCtx, SG_nullhash* pnh, const char* pBytes, SG_uint32 len)
{
    SG_NULLARGCHECK_RETURN(pBytes);
    // The internal add takes length 0 to mean NUL-terminated and would read on from pBytes, so an
    // empty text is passed as a literal.
    if (len == 0)
    {
        SG_ERR_CHECK_RETURN(sg_nullhash__add(pCtx, pnh, "", 0, SG_TRUE, NULL));
        return;
    }
    SG_ERR_CHECK_RETURN(sg_nullhash__add(pCtx, pnh, pBytes, len, SG_TRUE, NULL));
}

void SG_nullhash__update(SG_context* pCtx, SG_nullhash* pnh, const char* psz)
{
    SG_bool b = SG_FALSE;
    SG_ERR_CHECK_RETURN(sg_nullhash__add(pCtx, pnh, psz, 0, SG_FALSE, &b));
}

void SG_nullhash__add_if_not_present(SG_context* pCtx, SG_nullhash* pnh, const char* psz, SG_bool* pbWasPresent)
{
    SG_bool b = SG_FALSE;
    SG_ERR_CHECK_RETURN(sg_nullhash__add(pCtx, pnh, psz, 0, SG_FALSE, &b));
    if (pbWasPresent)
        *pbWasPresent = b;
}

void SG_nullhash__has(SG_context* pCtx, const SG_nullhash* pnh, const char* psz, SG_bool* pbResult)
{
    SG_UNUSED_PARAM(pCtx);
    *pbResult = sg_nullhash__find(pnh, psz, strlen(psz)) != NULL;
}

// Yields the set's own copy rather than psz; the pool owns it, so the caller must not free it.
void SG_nullhash__key(SG_context* pCtx, const SG_nullhash* pnh, const char* psz, const char** ppszKey)
{
    SG_UNUSED_PARAM(pCtx);
    sg_nullhashitem* p = sg_nullhash__find(pnh, psz, strlen(psz));
    *ppszKey = p ? p->pszKey : NULL;
}

void SG_nullhash__indexof(SG_context* pCtx, const SG_nullhash* pnh, const char* psz, SG_uint32* pResult)
{
    SG_UNUSED_PARAM(pCtx);
    sg_nullhashitem* p = sg_nullhash__find(pnh, psz, strlen(psz));
    *pResult = p ? (SG_uint32)(p - pnh->aItems) : (SG_uint32)-1;
}

void SG_nullhash__remove_if_present(SG_context* pCtx, SG_nullhash* pnh, const char* psz, SG_bool* pbRemoved)
{
    sg_nullhashitem* p = sg_nullhash__find(pnh, psz, strlen(psz));
    if (!p)
    {
        if (pbRemoved)
            *pbRemoved = SG_FALSE;
        return;
    }
    SG_uint32 ndx = (SG_uint32)(p - pnh->aItems);
    // Removing index 1 of 4 moves 4 - 1 - 1 = 2 items down, so later strings lose one from their
    // index. From here p no longer refers to the removed string.
    if (ndx + 1 < pnh->count)
        memmove(&pnh->aItems[ndx], &pnh->aItems[ndx + 1], sizeof(sg_nullhashitem) * (pnh->count - ndx - 1));
    pnh->count--;
    SG_ERR_CHECK_RETURN(sg_nullhash__rehash__same_buckets(pCtx, pnh));
    if (pbRemoved)
        *pbRemoved = SG_TRUE;
}

void SG_nullhash__remove(SG_context* pCtx, SG_nullhash* pnh, const char* psz)
{
    SG_bool b = SG_FALSE;
    SG_ERR_CHECK_RETURN(SG_nullhash__remove_if_present(pCtx, pnh, psz, &b));
    if (!b)
        SG_ERR_THROW_RETURN(SG_ERR_VHASH_KEYNOTFOUND);
}

void SG_nullhash__get_nth(SG_context* pCtx, const SG_nullhash* pvh, SG_uint32 n, const char** ppsz)
{
    SG_NULLARGCHECK_RETURN(pvh);
    if (n >= pvh->count)
        SG_ERR_THROW_RETURN(SG_ERR_ARGUMENT_OUT_OF_RANGE);
    // With a null ppsz the call only checks the range.
    if (ppsz)
        *ppsz = pvh->aItems[n].pszKey;
}

void SG_nullhash__get_keys(SG_context* pCtx, const SG_nullhash* pnh, SG_varray** ppResult)
{
    SG_varray* pva = NULL;

    SG_NULLARGCHECK(pnh);
    SG_NULLARGCHECK(ppResult);
    SG_ERR_CHECK(SG_varray__alloc__params(pCtx, &pva, pnh->count, NULL, NULL));
    for (SG_uint32 i = 0; i < pnh->count; i++)
        SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva, pnh->aItems[i].pszKey));
    *ppResult = pva;
    return;

// *ppResult is set only once the array is complete; a partly filled one is freed here.
fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
}

/*
 * Keeps string keys with typed values in an array in insertion order and indexes it by hash: a
 * bucket heads a chain of array entries, linked through pNext and sorted by key. Adding takes a
 * variant from the variant pool, fills it and links a new entry at the array's end; key texts go
 * into the string pool, and nested containers can share both pools with their parent. Buckets and
 * links point into the array, so moving entries by growth, removal or sorting must be followed by
 * rebuilding the chains. A map owns the nested maps and arrays it holds.
 */
#include "sg/sg_vhash.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_strpool.h"
#include "sg/sg_varpool.h"
#include "sg/sg_varray.h"

#include <cstdarg>
#include <cstring>

// String pool chunk for a map created without a guess; with a guess it is SG_VHASH_CHUNK_PER_PAIR
// for each expected pair, so 10 pairs give 2000.
#define SG_VHASH_DEFAULT_CHUNK 1600

#define SG_VHASH_CHUNK_PER_PAIR 200

// ---------------------------------------------------------------------------
// The hash: Bob Jenkins' lookup3 hashlittle with initial value 0, fed byte by
// byte in little-endian order so that the result is the same everywhere.
// ---------------------------------------------------------------------------

#define SG_HASH_ROT(x, k) (((x) << (k)) | ((x) >> (32 - (k))))

// Scrambles the three words between full 12-byte blocks. The arguments are assigned to and
// evaluated repeatedly, so they must be plain SG_uint32 variables; the rotations rely on unsigned
// 32-bit wrapping.
#define SG_HASH_MIX(a, b, c)                                                 \
    do {                                                                     \
        a -= c; a ^= SG_HASH_ROT(c, 4);  c += b;                             \
        b -= a; b ^= SG_HASH_ROT(a, 6);  a += c;                             \
        c -= b; c ^= SG_HASH_ROT(b, 8);  b += a;                             \
        a -= c; a ^= SG_HASH_ROT(c, 16); c += b;                             \
        b -= a; b ^= SG_HASH_ROT(a, 19); a += c;                             \
        c -= b; c ^= SG_HASH_ROT(b, 4);  b += a;                             \
    } while (0)

// Last scrambling, after which c is the hash. It makes the low bits depend on all the input, which
// matters because buckets are chosen by masking off the high ones.
#define SG_HASH_FINAL(a, b, c)                                               \
    do {                                                                     \
        c ^= b; c -= SG_HASH_ROT(b, 14);                                     \
        a ^= c; a -= SG_HASH_ROT(c, 11);                                     \
        b ^= a; b -= SG_HASH_ROT(a, 25);                                     \
        c ^= b; c -= SG_HASH_ROT(b, 16);                                     \
        a ^= c; a -= SG_HASH_ROT(c, 4);                                      \
        b ^= a; b -= SG_HASH_ROT(a, 14);                                     \
        c ^= b; c -= SG_HASH_ROT(b, 24);                                     \
    } while (0)

// Assembles the words from single bytes, so neither the alignment of key nor the byte order of the
// machine affects the result.
SG_uint32 sg_vhash__hashlittle(const void* key, size_t length, SG_uint32 initval)
{
    SG_uint32 a, b, c;
    const SG_byte* k = (const SG_byte*)key;

    a = b = c = 0xdeadbeef + (SG_uint32)length + initval;
    // The test is > 12 and not >= 12, so the last 1 to 12 bytes are left for the switch and
    // SG_HASH_FINAL. A key of 12 bytes skips the loop; one of 13 takes one round and leaves 1
    // byte.
    while (length > 12)
    {
        a += k[0] + ((SG_uint32)k[1] << 8) + ((SG_uint32)k[2] << 16) + ((SG_uint32)k[3] << 24);
        b += k[4] + ((SG_uint32)k[5] << 8) + ((SG_uint32)k[6] << 16) + ((SG_uint32)k[7] << 24);
        c += k[8] + ((SG_uint32)k[9] << 8) + ((SG_uint32)k[10] << 16) + ((SG_uint32)k[11] << 24);
        SG_HASH_MIX(a, b, c);
        length -= 12;
        k += 12;
    }
    // Each case adds its byte and falls through to the lower ones. With 5 bytes left, k[4] goes
    // into b and k[3] to k[0] into a.
    switch (length)
    {
    case 12: c += (SG_uint32)k[11] << 24; [[fallthrough]];
    case 11: c += (SG_uint32)k[10] << 16; [[fallthrough]];
    case 10: c += (SG_uint32)k[9] << 8; [[fallthrough]];
    case 9: c += k[8]; [[fallthrough]];
    case 8: b += (SG_uint32)k[7] << 24; [[fallthrough]];
    case 7: b += (SG_uint32)k[6] << 16; [[fallthrough]];
    case 6: b += (SG_uint32)k[5] << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += (SG_uint32)k[3] << 24; [[fallthrough]];
    case 3: a += (SG_uint32)k[2] << 16; [[fallthrough]];
    case 2: a += (SG_uint32)k[1] << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    // Only an empty key gets here, as the loop leaves at least one byte of any other. It returns
    // the start value without the final scrambling.
    case 0: return c;
    }
    SG_HASH_FINAL(a, b, c);
    return c;
}

static SG_uint32 sg_vhash__hash_key(const char* psz)
{
    return sg_vhash__hashlittle(psz, strlen(psz), 0);
}

// ---------------------------------------------------------------------------
// Table maintenance
// ---------------------------------------------------------------------------

// Links an entry into its bucket's chain, which is kept sorted by key. An equal
// key is code 46 with the key as the description.
static void sg_hashbucket__add__hashitem(SG_context* pCtx, sg_hashitem** ppHead, sg_hashitem* pItem)
{
    // Walks by the address of the link rather than by the item, so that inserting at the head and
    // in the middle are the same assignment. Adding "b" to the chain "a", "c" stops at the pNext
    // of "a".
    sg_hashitem** ppLink = ppHead;
    while (*ppLink)
    {
        int c = strcmp(pItem->pszKey, (*ppLink)->pszKey);
        if (c == 0)
            SG_ERR_THROW2_RETURN(SG_ERR_VHASH_DUPLICATEKEY, pItem->pszKey);
        // The first larger key marks the place. sg_vhash__find depends on this order to give up
        // early.
        if (c < 0)
            break;
        ppLink = &(*ppLink)->pNext;
    }
    pItem->pNext = *ppLink;
    *ppLink = pItem;
}

// Empties every bucket and links all pairs again in index order, by their
// stored hashes (keys are unique, so this cannot fail).
static void sg_vhash__rehash__same_buckets(SG_context* pCtx, SG_vhash* pvh)
{
    // Needed whenever entries have changed their address or index, since buckets and pNext then
    // point to the wrong places. The cost grows with the whole map, not with the number of entries
    // moved.
    memset(pvh->aBuckets, 0, sizeof(sg_hashitem*) * pvh->space);
    for (SG_uint32 i = 0; i < pvh->count; i++)
    {
        sg_hashitem* pItem = &pvh->aPairs[i];
        pItem->pNext = NULL;
        SG_ERR_CHECK_RETURN(sg_hashbucket__add__hashitem(pCtx, &pvh->aBuckets[pItem->hash & pvh->mask], pItem));
    }
}

static void sg_vhash__grow(SG_context* pCtx, SG_vhash* pvh)
{
    // Quadruples the table and moves the pairs over. Pointers to entries obtained earlier become
    // invalid, while the variants stay where they are, because the entries merely point to them.
    sg_hashitem* aNewPairs = NULL;
    sg_hashitem** aNewBuckets = NULL;
    SG_uint32 newSpace = 0;

    // Larger values would overflow 32 bits when multiplied by 4.
    if (pvh->space > 0x3fffffffu)
        SG_ERR_THROW(SG_ERR_LIMIT_EXCEEDED);
    newSpace = pvh->space * 4;
    // Take both arrays before changing anything, so a failure leaves the map whole.
    SG_ERR_CHECK(SG_allocN(pCtx, newSpace, aNewPairs));
    SG_ERR_CHECK(SG_allocN(pCtx, newSpace, aNewBuckets));
    // The copied pNext fields still point into the old array; the rebuild below replaces them.
    memcpy(aNewPairs, pvh->aPairs, sizeof(sg_hashitem) * pvh->count);
    // The inline arrays are part of the map object and must not be passed to _sg_free.
    if (pvh->aPairs != pvh->aInlinePairs)
        _sg_free(pCtx, pvh->aPairs);
    if (pvh->aBuckets != pvh->aInlineBuckets)
        _sg_free(pCtx, pvh->aBuckets);
    pvh->aPairs = aNewPairs;
    pvh->aBuckets = aNewBuckets;
    pvh->space = newSpace;
    // Works as a mask because the space is a power of two and stays one when multiplied by 4: 8
    // slots with mask 7 become 32 with mask 31.
    pvh->mask = newSpace - 1;
    // Returns instead of jumping to fail: the new arrays already belong to the map, and fail would
    // free them under it.
    SG_ERR_CHECK_RETURN(sg_vhash__rehash__same_buckets(pCtx, pvh));
    return;

fail:
    _sg_free(pCtx, aNewPairs);
    _sg_free(pCtx, aNewBuckets);
}

// Returns a pointer into aPairs, good until the next change to the map's entries, or NULL. Expects
// a non-null map, and a non-null key unless the map is empty.
static sg_hashitem* sg_vhash__find(const SG_vhash* pvh, const char* psz_key)
{
    if (pvh->count == 0)
        return NULL;
    SG_uint32 hash = sg_vhash__hash_key(psz_key);
    for (sg_hashitem* p = pvh->aBuckets[hash & pvh->mask]; p; p = p->pNext)
    {
        int c = strcmp(psz_key, p->pszKey);
        if (c == 0)
            return p;
        // The chain is sorted, so once the wanted key is smaller than the entry's it cannot
        // follow.
        if (c < 0)
            break;
    }
    return NULL;
}

// Frees the nested map or array of a variant and clears its pointer.
static void sg_vhash_variant__freecontents(SG_context* pCtx, SG_variant* pv)
{
    // Strings are not freed here, as their text belongs to the string pool. The type is left as it
    // was, so a caller that keeps the variant has to set a new one.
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

// Inserts a pair whose variant the caller has prepared.
static void sg_vhash__add(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_variant* pv)
{
    // On success the entry refers to pv itself, so it must come from this map's variant pool. On
    // failure count is unchanged, and a nested container in pv is still the caller's to free.
    const char* pszKeyCopy = NULL;
    sg_hashitem* pItem = NULL;

    SG_NULLARGCHECK_RETURN(psz_key);
    // The inline slots fill up completely before the map takes arrays of its
    // own: chains of a few pairs cost nothing, and most objects of a document
    // (rows of a handful of members) then need no allocation beyond the map
    // itself. Allocated tables keep the lower load.
    SG_uint32 limit = pvh->aPairs == pvh->aInlinePairs ? pvh->space : pvh->space * 3 / 4;
    // Growth comes before the bucket is chosen, because it changes the mask and the arrays. An
    // allocated table of 8 slots has a limit of 6, so the seventh pair first takes it to 32.
    if (pvh->count + 1 > limit)
        SG_ERR_CHECK_RETURN(sg_vhash__grow(pCtx, pvh));

    SG_uint32 hash = sg_vhash__hash_key(psz_key);
    // Refuse a present key before anything is copied into the pools.
    for (sg_hashitem* p = pvh->aBuckets[hash & pvh->mask]; p; p = p->pNext)
    {
        int c = strcmp(psz_key, p->pszKey);
        if (c == 0)
            SG_ERR_THROW2_RETURN(SG_ERR_VHASH_DUPLICATEKEY, psz_key);
        if (c < 0)
            break;
    }
    // The entry keeps the pool's text and not the caller's pointer, so the caller's buffer may go
    // away afterwards.
    SG_ERR_CHECK_RETURN(SG_strpool__add__sz(pCtx, pvh->pStrPool, psz_key, &pszKeyCopy));
    pItem = &pvh->aPairs[pvh->count];
    pItem->pszKey = pszKeyCopy;
    // Stored so that rebuilding the chains needs no second pass over the key text.
    pItem->hash = hash;
    pItem->pv = pv;
    pItem->pNext = NULL;
    SG_ERR_CHECK_RETURN(sg_hashbucket__add__hashitem(pCtx, &pvh->aBuckets[hash & pvh->mask], pItem));
    // Counted last, so a failure in any step above leaves the slot unused and the next add fills
    // it again.
    pvh->count++;
}

// A fresh variant from the pool for a value about to be added.
static void sg_vhash__new_variant(SG_context* pCtx, SG_vhash* pvh, SG_variant** ppv)
{
    // The map is checked here because its pool is read in the next line; several of the add
    // functions rely on this check instead of making their own.
    SG_NULLARGCHECK_RETURN(pvh);
    SG_ERR_CHECK_RETURN(SG_varpool__add(pCtx, pvh->pVarPool, ppv));
}

// Size rule for a guess: at least 8 slots, 2^(floor(log2 g)+1); above 2^18 the
// table starts at 2^16 and grows as it fills.
static SG_uint32 sg_vhash__calc_bits_for_guess(SG_uint32 guess)
{
    // Counts the binary digits of the guess: 7 gives 3 bits and 8 slots, 8 gives 4 bits and 16
    // slots. The guess is no promise of room: 15 also gives 16 slots, whose load limit of 12 makes
    // the thirteenth pair grow the table.
    SG_uint32 bits = 0;
    while (guess)
    {
        bits++;
        guess >>= 1;
    }
    if (bits < 3)
        bits = 3;
    // 262143 still gets 18 bits and 262144 slots; from 262144 on the count would be 19 and drops
    // to 16, that is 65536 slots.
    if (bits > 18)
        bits = 16;
    return bits;
}

// ---------------------------------------------------------------------------
// Creation and life cycle
// ---------------------------------------------------------------------------

void SG_vhash__alloc__params(SG_context* pCtx, SG_vhash** ppResult, SG_uint32 guess,
                             SG_strpool* pStrPool, SG_varpool* pVarPool)
{
    // Builds an empty map. Pools passed in are borrowed and must outlive the map, while missing
    // ones are created and owned. *ppResult is written only when everything has succeeded.
    SG_vhash* pvh = NULL;

    SG_NULLARGCHECK(ppResult);
    SG_ERR_CHECK(SG_alloc1(pCtx, pvh));
    // A guess of 0 selects the arrays inside the map object, so no table has to be allocated until
    // they are full.
    if (guess == 0)
    {
        pvh->space = SG_VHASH_INLINE_SLOTS;
        pvh->aPairs = pvh->aInlinePairs;
        pvh->aBuckets = pvh->aInlineBuckets;
    }
    else
    {
        pvh->space = (SG_uint32)1 << sg_vhash__calc_bits_for_guess(guess);
        SG_ERR_CHECK(SG_allocN(pCtx, pvh->space, pvh->aPairs));
        SG_ERR_CHECK(SG_allocN(pCtx, pvh->space, pvh->aBuckets));
    }
    // Requires the space to be a power of two, which also binds SG_VHASH_INLINE_SLOTS.
    pvh->mask = pvh->space - 1;

    if (pStrPool)
        pvh->pStrPool = pStrPool;
    else
    {
        SG_ERR_CHECK(SG_strpool__alloc(pCtx, &pvh->pStrPool,
                                       guess ? guess * SG_VHASH_CHUNK_PER_PAIR : SG_VHASH_DEFAULT_CHUNK));
        // Set only after the pool exists, and left unset for a borrowed one, so SG_vhash__free
        // touches no pool that is not the map's own.
        pvh->bOwnStrPool = 1;
    }
    if (pVarPool)
        pvh->pVarPool = pVarPool;
    else
    {
        SG_ERR_CHECK(SG_varpool__alloc(pCtx, &pvh->pVarPool, guess ? guess : SG_VHASH_INLINE_SLOTS));
        pvh->bOwnVarPool = 1;
    }
    *ppResult = pvh;
    return;

fail:
    // SG_vhash__free copes with a half-built map: without pairs or owned pools it skips those
    // parts.
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvh));
}

void SG_vhash__alloc(SG_context* pCtx, SG_vhash** ppResult)
{
    SG_ERR_CHECK_RETURN(SG_vhash__alloc__params(pCtx, ppResult, 0, NULL, NULL));
}

// Borrows both pools of pvhShared without taking them over, so pvhShared has to live longer than
// the new map. With a null pvhShared the new map gets pools of its own.
void SG_vhash__alloc__shared(SG_context* pCtx, SG_vhash** ppResult, SG_uint32 guess, SG_vhash* pvhShared)
{
    SG_ERR_CHECK_RETURN(SG_vhash__alloc__params(pCtx, ppResult, guess,
                                                pvhShared ? pvhShared->pStrPool : NULL,
                                                pvhShared ? pvhShared->pVarPool : NULL));
}

void SG_vhash__alloc__copy(SG_context* pCtx, SG_vhash** ppNew, const SG_vhash* pvhSource)
{
    SG_vhash* pvh = NULL;

    SG_NULLARGCHECK(ppNew);
    SG_NULLARGCHECK(pvhSource);
    // The copy gets its own pools, so it does not depend on the source's lifetime. The source's
    // count serves as the guess, and an empty source therefore yields an inline map.
    SG_ERR_CHECK(SG_vhash__alloc__params(pCtx, &pvh, pvhSource->count, NULL, NULL));
    SG_ERR_CHECK(SG_vhash__copy_items(pCtx, pvhSource, pvh));
    *ppNew = pvh;
    return;

fail:
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvh));
}

void SG_vhash__free(SG_context* pCtx, SG_vhash* pvh)
{
    if (!pvh)
        return;
    // aPairs can be null if its allocation failed during creation.
    if (pvh->aPairs)
    {
        // Nested containers go first, while the variants pointing to them still exist in the pool
        // and while any pools the children borrow are still alive.
        for (SG_uint32 i = 0; i < pvh->count; i++)
            SG_ERR_IGNORE(sg_vhash_variant__freecontents(pCtx, pvh->aPairs[i].pv));
    }
    if (pvh->aPairs != pvh->aInlinePairs)
        _sg_free(pCtx, pvh->aPairs);
    if (pvh->aBuckets != pvh->aInlineBuckets)
        _sg_free(pCtx, pvh->aBuckets);
    // Pools come after all their users. Children made by the addnew functions do not own the
    // pools, so these are freed once, by the owning map.
    if (pvh->bOwnStrPool)
        SG_ERR_IGNORE(SG_strpool__free(pCtx, pvh->pStrPool));
    if (pvh->bOwnVarPool)
        SG_ERR_IGNORE(SG_varpool__free(pCtx, pvh->pVarPool));
    _sg_free(pCtx, pvh);
}

// Makes this map free its pools at the end of its life. No other map's flag is changed, so the
// caller must see to it that the former owner does not free them as well.
void SG_vhash__steal_the_pools(SG_context* pCtx, SG_vhash* pvh)
{
    SG_NULLARGCHECK_RETURN(pvh);
    pvh->bOwnStrPool = 1;
    pvh->bOwnVarPool = 1;
}

void SG_vhash__count(SG_context* pCtx, const SG_vhash* pvh, SG_uint32* piResult)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(piResult);
    *piResult = pvh->count;
}

// ---------------------------------------------------------------------------
// Adding
// ---------------------------------------------------------------------------

void SG_vhash__add__null(SG_context* pCtx, SG_vhash* pvh, const char* psz_key)
{
    SG_variant* pv = NULL;
    // Checked before the variant is taken, so a null key uses nothing from the pool.
    SG_NULLARGCHECK_RETURN(psz_key);
    SG_ERR_CHECK_RETURN(sg_vhash__new_variant(pCtx, pvh, &pv));
    pv->type = SG_VARTYPE_NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__add(pCtx, pvh, psz_key, pv));
}

void SG_vhash__add__int64(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_int64 val)
{
    SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(psz_key);
    SG_ERR_CHECK_RETURN(sg_vhash__new_variant(pCtx, pvh, &pv));
    pv->type = SG_VARTYPE_INT64;
    pv->value.val_int64 = val;
    SG_ERR_CHECK_RETURN(sg_vhash__add(pCtx, pvh, psz_key, pv));
}

void SG_vhash__add__double(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, double val)
{
    SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(psz_key);
    SG_ERR_CHECK_RETURN(sg_vhash__new_variant(pCtx, pvh, &pv));
    pv->type = SG_VARTYPE_DOUBLE;
    pv->value.val_double = val;
    SG_ERR_CHECK_RETURN(sg_vhash__add(pCtx, pvh, psz_key, pv));
}

void SG_vhash__add__bool(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_bool val)
{
    SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(psz_key);
    SG_ERR_CHECK_RETURN(sg_vhash__new_variant(pCtx, pvh, &pv));
    pv->type = SG_VARTYPE_BOOL;
    // Any nonzero input is stored as 1, so stored booleans do not differ by the caller's notion of
    // true.
    pv->value.val_bool = val ? 1 : 0;
    SG_ERR_CHECK_RETURN(sg_vhash__add(pCtx, pvh, psz_key, pv));
}

void SG_vhash__add__string__buflen(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz_value, SG_uint32 len)
{
    SG_variant* pv = NULL;
    const char* pszCopy = NULL;
    // Needed here because pStrPool is read before sg_vhash__new_variant makes its own check.
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_key);
    SG_NULLARGCHECK_RETURN(psz_value);
    // The value is copied before the key is tested, so a duplicate key still leaves the copied
    // text in the pool.
    SG_ERR_CHECK_RETURN(SG_strpool__add__buflen__sz(pCtx, pvh->pStrPool, psz_value, len, &pszCopy));
    SG_ERR_CHECK_RETURN(sg_vhash__new_variant(pCtx, pvh, &pv));
    pv->type = SG_VARTYPE_SZ;
    pv->value.psz = pszCopy;
    SG_ERR_CHECK_RETURN(sg_vhash__add(pCtx, pvh, psz_key, pv));
}

void SG_vhash__add__string__sz(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz_value)
{
    // The length 0 stands for the whole terminated string. A caller of the buflen form therefore
    // cannot use 0 to ask for an empty value.
    SG_ERR_CHECK_RETURN(SG_vhash__add__string__buflen(pCtx, pvh, psz_key, psz_value, 0));
}

// Takes ownership of *ppvh_val. Once that pointer has been found non-null it is cleared, and from
// then on the nested map is either stored or freed, so the caller must not free it on failure.
void SG_vhash__add__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppvh_val)
{
    SG_variant* pv = NULL;
    SG_vhash* pvhVal = NULL;

    SG_NULLARGCHECK(ppvh_val);
    SG_NULLARGCHECK(*ppvh_val);
    pvhVal = *ppvh_val;
    *ppvh_val = NULL;
    // Comes after the transfer on purpose: a null key then goes through fail, which frees the
    // nested map as any other failure does.
    SG_NULLARGCHECK(psz_key);
    SG_ERR_CHECK(sg_vhash__new_variant(pCtx, pvh, &pv));
    pv->type = SG_VARTYPE_VHASH;
    pv->value.pvh = pvhVal;
    SG_ERR_CHECK(sg_vhash__add(pCtx, pvh, psz_key, pv));
    return;

fail:
    // The caller's pointer is already cleared; the map is ours to free.
    if (pv)
        pv->value.pvh = NULL;
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvhVal));
}

// Same ownership rule as for a nested map: the caller's pointer is cleared, and on failure the
// array is freed here.
void SG_vhash__add__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_varray** ppva_val)
{
    SG_variant* pv = NULL;
    SG_varray* pvaVal = NULL;

    SG_NULLARGCHECK(ppva_val);
    SG_NULLARGCHECK(*ppva_val);
    pvaVal = *ppva_val;
    *ppva_val = NULL;
    SG_NULLARGCHECK(psz_key);
    SG_ERR_CHECK(sg_vhash__new_variant(pCtx, pvh, &pv));
    pv->type = SG_VARTYPE_VARRAY;
    pv->value.pva = pvaVal;
    SG_ERR_CHECK(sg_vhash__add(pCtx, pvh, psz_key, pv));
    return;

// The variant remains in the pool without belonging to a pair, so its pointer is cleared before
// the array is freed.
fail:
    if (pv)
        pv->value.pva = NULL;
    SG_ERR_IGNORE(SG_varray__free(pCtx, pvaVal));
}

// Creates a nested map that uses the parent's pools. The pointer handed back is borrowed: the
// parent owns the child and frees it when the pair is removed, replaced or cleared.
void SG_vhash__addnew__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppvh_new)
{
    SG_vhash* pvhNew = NULL;
    SG_vhash* pvhRef = NULL;

    SG_NULLARGCHECK_RETURN(pvh);
    SG_ERR_CHECK_RETURN(SG_vhash__alloc__params(pCtx, &pvhNew, 0, pvh->pStrPool, pvh->pVarPool));
    // Remembered separately, because SG_vhash__add__vhash clears pvhNew. When the add fails it has
    // freed the child already, so nothing is left to clean up here.
    pvhRef = pvhNew;
    SG_ERR_CHECK_RETURN(SG_vhash__add__vhash(pCtx, pvh, psz_key, &pvhNew));
    if (ppvh_new)
        *ppvh_new = pvhRef;
}

void SG_vhash__addnew__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_varray** ppva_new)
{
    SG_varray* pvaNew = NULL;
    SG_varray* pvaRef = NULL;

    SG_NULLARGCHECK_RETURN(pvh);
    // Starts with a guess of 4 and borrows the parent's pools; from there on the array follows the
    // same rules as a nested map.
    SG_ERR_CHECK_RETURN(SG_varray__alloc__params(pCtx, &pvaNew, 4, pvh->pStrPool, pvh->pVarPool));
    pvaRef = pvaNew;
    SG_ERR_CHECK_RETURN(SG_vhash__add__varray(pCtx, pvh, psz_key, &pvaNew));
    if (ppva_new)
        *ppva_new = pvaRef;
}

// ---------------------------------------------------------------------------
// Updating
// ---------------------------------------------------------------------------

// The present pair's variant with its old nested container freed, or NULL
// when the key is absent.
static void sg_vhash__prepare_update(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_variant** ppv)
{
    // Callers get the existing variant to overwrite, so an updated pair keeps its index and its
    // key text. They must set type and value at once, because an old container type is left with a
    // null pointer.
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_key);
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    if (!pItem)
    {
        *ppv = NULL;
        return;
    }
    SG_ERR_IGNORE(sg_vhash_variant__freecontents(pCtx, pItem->pv));
    *ppv = pItem->pv;
}

// Works as an upsert, like the other update functions: an absent key is added at the end, a
// present one is changed in place and may change its type.
void SG_vhash__update__null(SG_context* pCtx, SG_vhash* pvh, const char* psz_key)
{
    SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__prepare_update(pCtx, pvh, psz_key, &pv));
    if (!pv)
        SG_ERR_CHECK_RETURN(SG_vhash__add__null(pCtx, pvh, psz_key));
    else
        pv->type = SG_VARTYPE_NULL;
}

void SG_vhash__update__int64(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_int64 val)
{
    SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__prepare_update(pCtx, pvh, psz_key, &pv));
    if (!pv)
        SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, psz_key, val));
    else
    {
        pv->type = SG_VARTYPE_INT64;
        pv->value.val_int64 = val;
    }
}

void SG_vhash__update__double(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, double val)
{
    SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__prepare_update(pCtx, pvh, psz_key, &pv));
    if (!pv)
        SG_ERR_CHECK_RETURN(SG_vhash__add__double(pCtx, pvh, psz_key, val));
    else
    {
        pv->type = SG_VARTYPE_DOUBLE;
        pv->value.val_double = val;
    }
}

void SG_vhash__update__bool(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_bool val)
{
    SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__prepare_update(pCtx, pvh, psz_key, &pv));
    if (!pv)
        SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, psz_key, val));
    else
    {
        pv->type = SG_VARTYPE_BOOL;
        pv->value.val_bool = val ? 1 : 0;
    }
}

void SG_vhash__update__string__buflen(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz_value, SG_uint32 len)
{
    SG_variant* pv = NULL;
    const char* pszCopy = NULL;

    // A null text stores a null value instead of failing, unlike the add form, which refuses it.
    if (!psz_value)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__update__null(pCtx, pvh, psz_key));
        return;
    }
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_key);
    // Looks the pair up directly instead of calling sg_vhash__prepare_update, which would free the
    // old contents before the new text is copied.
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    if (!pItem)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__buflen(pCtx, pvh, psz_key, psz_value, len));
        return;
    }
    // Copy first: the new text may be the old value itself.
    SG_ERR_CHECK_RETURN(SG_strpool__add__buflen__sz(pCtx, pvh->pStrPool, psz_value, len, &pszCopy));
    pv = pItem->pv;
    SG_ERR_IGNORE(sg_vhash_variant__freecontents(pCtx, pv));
    pv->type = SG_VARTYPE_SZ;
    pv->value.psz = pszCopy;
}

void SG_vhash__update__string__sz(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz_value)
{
    SG_ERR_CHECK_RETURN(SG_vhash__update__string__buflen(pCtx, pvh, psz_key, psz_value, 0));
}

void SG_vhash__update__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppvh_val)
{
    SG_variant* pv = NULL;

    // A missing map is stored as a null value, so an existing entry is overwritten rather than
    // left alone.
    if (!ppvh_val || !*ppvh_val)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__update__null(pCtx, pvh, psz_key));
        return;
    }
    // If one of these checks fails, *ppvh_val has not been touched and still belongs to the
    // caller; this differs from the add form, which consumes it on a null key.
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_key);
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    if (!pItem)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__add__vhash(pCtx, pvh, psz_key, ppvh_val));
        return;
    }
    pv = pItem->pv;
    // Replacing a map by a map nested inside it must not free the new value.
    SG_vhash* pvhNew = *ppvh_val;
    *ppvh_val = NULL;
    SG_variant old = *pv;
    pv->type = SG_VARTYPE_VHASH;
    pv->value.pvh = pvhNew;
    SG_ERR_IGNORE(sg_vhash_variant__freecontents(pCtx, &old));
}

void SG_vhash__update__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_varray** ppva_val)
{
    SG_variant* pv = NULL;

    // As with maps, no array means that a null value is stored.
    if (!ppva_val || !*ppva_val)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__update__null(pCtx, pvh, psz_key));
        return;
    }
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_key);
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    if (!pItem)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__add__varray(pCtx, pvh, psz_key, ppva_val));
        return;
    }
    pv = pItem->pv;
    SG_varray* pvaNew = *ppva_val;
    *ppva_val = NULL;
    SG_variant old = *pv;
    pv->type = SG_VARTYPE_VARRAY;
    pv->value.pva = pvaNew;
    SG_ERR_IGNORE(sg_vhash_variant__freecontents(pCtx, &old));
}

// Puts a new empty map under the key, replacing whatever was there. It shares the parent's pools,
// and the pointer returned is borrowed from the parent.
void SG_vhash__updatenew__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppvh_new)
{
    SG_vhash* pvhNew = NULL;
    SG_vhash* pvhRef = NULL;

    SG_NULLARGCHECK_RETURN(pvh);
    SG_ERR_CHECK_RETURN(SG_vhash__alloc__params(pCtx, &pvhNew, 0, pvh->pStrPool, pvh->pVarPool));
    pvhRef = pvhNew;
    SG_ERR_CHECK(SG_vhash__update__vhash(pCtx, pvh, psz_key, &pvhNew));
    if (ppvh_new)
        *ppvh_new = pvhRef;
    return;

fail:
    // pvhNew is null if the update took the map over, and still set if the update refused its
    // arguments first; freeing it suits both cases.
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvhNew));
}

// Counts up without a separate first step: an absent key starts at the addend, so adding 5 twice
// to a new key gives 10.
void SG_vhash__addtoval__int64(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_int64 addend)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_key);
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    if (!pItem)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, psz_key, addend));
        return;
    }
    // A present value of another type is refused and stays unchanged; even a double is not
    // converted.
    if (pItem->pv->type != SG_VARTYPE_INT64)
        SG_ERR_THROW_RETURN(SG_ERR_VARIANT_INVALIDTYPE);
    // Wraps like the rest of the library's integer arithmetic, without UB.
    pItem->pv->value.val_int64 = (SG_int64)((SG_uint64)pItem->pv->value.val_int64 + (SG_uint64)addend);
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

// The variant under the key; code 47 with the key when absent and bRequired.
static void sg_vhash__lookup(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool bRequired,
                             const SG_variant** ppv)
{
    // Common base of the get functions, which pass bRequired as true, and the check functions,
    // which treat absence as a normal result and receive NULL.
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_key);
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    if (!pItem)
    {
        if (bRequired)
            SG_ERR_THROW2_RETURN(SG_ERR_VHASH_KEYNOTFOUND, psz_key);
        *ppv = NULL;
        return;
    }
    *ppv = pItem->pv;
}

// The variant belongs to the map and is not a copy, so a later update of the key shows through the
// returned pointer.
void SG_vhash__get__variant(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const SG_variant** pResult)
{
    const SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    *pResult = pv;
}

void SG_vhash__check__variant(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const SG_variant** pResult)
{
    const SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    *pResult = pv;
}

void SG_vhash__get__sz(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const char** pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__sz(pCtx, pv, pResult));
}

// Absence gives NULL without an error. The pointer alone cannot tell a missing key from a stored
// null; SG_vhash__has or SG_vhash__check__null can.
void SG_vhash__check__sz(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const char** pResult)
{
    const SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (!pv)
    {
        *pResult = NULL;
        return;
    }
    SG_ERR_CHECK_RETURN(SG_variant__get__sz(pCtx, pv, pResult));
}

void SG_vhash__get__int64(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int64* pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__int64(pCtx, pv, pResult));
}

// An absent key leaves *pResult as it was, so the caller should set a default beforehand. The
// check forms for pointers write NULL instead.
void SG_vhash__check__int64(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int64* pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (pv)
        SG_ERR_CHECK_RETURN(SG_variant__get__int64(pCtx, pv, pResult));
}

// Reads 64 bits first and narrows only after the range test, so 2147483648 is an overflow error
// and not a negative number.
void SG_vhash__get__int32(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int32* pResult)
{
    SG_int64 v = 0;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(SG_vhash__get__int64(pCtx, pvh, psz_key, &v));
    if (!SG_int64__fits_in_int32(v))
        SG_ERR_THROW_RETURN(SG_ERR_INTEGER_OVERFLOW);
    *pResult = (SG_int32)v;
}

// Leaves *pResult alone both when the key is absent and when the value does not fit, so a default
// set by the caller survives.
void SG_vhash__check__int32(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int32* pResult)
{
    const SG_variant* pv = NULL;
    SG_int64 v = 0;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (!pv)
        return;
    SG_ERR_CHECK_RETURN(SG_variant__get__int64(pCtx, pv, &v));
    if (!SG_int64__fits_in_int32(v))
        SG_ERR_THROW_RETURN(SG_ERR_INTEGER_OVERFLOW);
    *pResult = (SG_int32)v;
}

// The range test refuses negative values too: -1 is an error and does not turn into 4294967295.
void SG_vhash__get__uint32(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_uint32* pResult)
{
    SG_int64 v = 0;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(SG_vhash__get__int64(pCtx, pvh, psz_key, &v));
    if (!SG_int64__fits_in_uint32(v))
        SG_ERR_THROW_RETURN(SG_ERR_INTEGER_OVERFLOW);
    *pResult = (SG_uint32)v;
}

void SG_vhash__get__uint64(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_uint64* pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__uint64(pCtx, pv, pResult));
}

void SG_vhash__check__uint64(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_uint64* pResult)
{
    const SG_variant* pv = NULL;
    SG_int64 v = 0;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (!pv)
        return;
    SG_ERR_CHECK_RETURN(SG_variant__get__int64(pCtx, pv, &v));
    // The value was read as signed, so a negative one is refused here before the cast could make
    // it a huge number.
    if (v < 0)
        SG_ERR_THROW_RETURN(SG_ERR_INTEGER_OVERFLOW);
    *pResult = (SG_uint64)v;
}

void SG_vhash__get__int64_or_double(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int64* pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__int64_or_double(pCtx, pv, pResult));
}

void SG_vhash__get__double(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, double* pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__double(pCtx, pv, pResult));
}

void SG_vhash__get__bool(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool* pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__bool(pCtx, pv, pResult));
}

void SG_vhash__check__bool(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool* pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (pv)
        SG_ERR_CHECK_RETURN(SG_variant__get__bool(pCtx, pv, pResult));
}

void SG_vhash__get__vhash(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_vhash** pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__vhash(pCtx, pv, pResult));
}

// Writes NULL for an absent key, so callers can test the pointer. The nested map found stays the
// property of pvh and must not be freed by the caller.
void SG_vhash__check__vhash(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_vhash** pResult)
{
    const SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (!pv)
    {
        *pResult = NULL;
        return;
    }
    SG_ERR_CHECK_RETURN(SG_variant__get__vhash(pCtx, pv, pResult));
}

void SG_vhash__get__varray(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_varray** pResult)
{
    const SG_variant* pv = NULL;
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_TRUE, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__varray(pCtx, pv, pResult));
}

void SG_vhash__check__varray(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_varray** pResult)
{
    const SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (!pv)
    {
        *pResult = NULL;
        return;
    }
    SG_ERR_CHECK_RETURN(SG_variant__get__varray(pCtx, pv, pResult));
}

void SG_vhash__check__null(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool* pbIsNull)
{
    const SG_variant* pv = NULL;
    // The answer is written only for a present key; for an absent one *pbIsNull keeps the caller's
    // value, which thus decides how absence is read.
    SG_NULLARGCHECK_RETURN(pbIsNull);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (pv)
        *pbIsNull = pv->type == SG_VARTYPE_NULL;
}

void SG_vhash__has(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool* pbResult)
{
    // This and the next two functions test no argument and report nothing through the context; the
    // map and the result pointer must be valid.
    SG_UNUSED_PARAM(pCtx);
    *pbResult = sg_vhash__find(pvh, psz_key) != NULL;
}

// Gives the map's own copy of the key, which lives as long as the string pool, in place of the
// caller's possibly short-lived text.
void SG_vhash__key(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const char** ppsz_key)
{
    SG_UNUSED_PARAM(pCtx);
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    *ppsz_key = pItem ? pItem->pszKey : NULL;
}

void SG_vhash__indexof(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int32* pResult)
{
    SG_UNUSED_PARAM(pCtx);
    // Subtracting the start of the array gives the index, with -1 for an absent key. It is the
    // same number that SG_vhash__get_nth_pair takes, and it changes when an earlier pair is
    // removed or the map is reordered.
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    *pResult = pItem ? (SG_int32)(pItem - pvh->aPairs) : -1;
}

void SG_vhash__typeof(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_uint16* pResult)
{
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    // The result is set to 0 before the error is raised, so it is defined even for a caller that
    // goes on after the failure.
    if (!pItem)
    {
        *pResult = 0;
        SG_ERR_THROW2_RETURN(SG_ERR_VHASH_KEYNOTFOUND, psz_key);
    }
    *pResult = pItem->pv->type;
}

// Returns the nested map under the key and creates an empty one if the key is absent. A present
// value goes through the typed getter and is not replaced. Either way pvh keeps the ownership.
void SG_vhash__ensure__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppResult)
{
    const SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(ppResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (pv)
        SG_ERR_CHECK_RETURN(SG_variant__get__vhash(pCtx, pv, ppResult));
    else
        SG_ERR_CHECK_RETURN(SG_vhash__addnew__vhash(pCtx, pvh, psz_key, ppResult));
}

void SG_vhash__ensure__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_varray** ppResult)
{
    const SG_variant* pv = NULL;
    SG_NULLARGCHECK_RETURN(ppResult);
    SG_ERR_CHECK_RETURN(sg_vhash__lookup(pCtx, pvh, psz_key, SG_FALSE, &pv));
    if (pv)
        SG_ERR_CHECK_RETURN(SG_variant__get__varray(pCtx, pv, ppResult));
    else
        SG_ERR_CHECK_RETURN(SG_vhash__addnew__varray(pCtx, pvh, psz_key, ppResult));
}

// ---------------------------------------------------------------------------
// Positional access
// ---------------------------------------------------------------------------

void SG_vhash__get_nth_pair(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, const SG_variant** ppResult)
{
    // Index order is insertion order as long as the map has not been reordered. Indexes run from 0
    // to count - 1, so an empty map refuses all of them. Either output pointer may be null.
    SG_NULLARGCHECK_RETURN(pvh);
    if (n >= pvh->count)
        SG_ERR_THROW_RETURN(SG_ERR_ARGUMENT_OUT_OF_RANGE);
    if (ppsz_key)
        *ppsz_key = pvh->aPairs[n].pszKey;
    if (ppResult)
        *ppResult = pvh->aPairs[n].pv;
}

void SG_vhash__get_nth_pair__sz(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, const char** ppsz_value)
{
    const char* pszKey = NULL;
    const SG_variant* pv = NULL;
    const char* psz = NULL;
    // Both steps write to locals first, so a bad index or a failing conversion leaves the caller's
    // key and value untouched. The other typed forms below work the same way.
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh, n, &pszKey, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__sz(pCtx, pv, &psz));
    if (ppsz_key)
        *ppsz_key = pszKey;
    if (ppsz_value)
        *ppsz_value = psz;
}

void SG_vhash__get_nth_pair__int32(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, SG_int32* pResult)
{
    const char* pszKey = NULL;
    const SG_variant* pv = NULL;
    SG_int64 v = 0;
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh, n, &pszKey, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__int64(pCtx, pv, &v));
    // Tested even when pResult is null, so a call that asks just for the key can still fail on a
    // value that does not fit.
    if (!SG_int64__fits_in_int32(v))
        SG_ERR_THROW_RETURN(SG_ERR_INTEGER_OVERFLOW);
    if (ppsz_key)
        *ppsz_key = pszKey;
    if (pResult)
        *pResult = (SG_int32)v;
}

void SG_vhash__get_nth_pair__uint64(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, SG_uint64* pResult)
{
    const char* pszKey = NULL;
    const SG_variant* pv = NULL;
    SG_uint64 v = 0;
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh, n, &pszKey, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__uint64(pCtx, pv, &v));
    if (ppsz_key)
        *ppsz_key = pszKey;
    if (pResult)
        *pResult = v;
}

void SG_vhash__get_nth_pair__vhash(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, SG_vhash** ppResult)
{
    const char* pszKey = NULL;
    const SG_variant* pv = NULL;
    SG_vhash* pvhValue = NULL;
    // The key text and the nested map are borrowed from pvh and remain its property.
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh, n, &pszKey, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__vhash(pCtx, pv, &pvhValue));
    if (ppsz_key)
        *ppsz_key = pszKey;
    if (ppResult)
        *ppResult = pvhValue;
}

void SG_vhash__get_nth_pair__varray(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, SG_varray** ppResult)
{
    const char* pszKey = NULL;
    const SG_variant* pv = NULL;
    SG_varray* pvaValue = NULL;
    SG_ERR_CHECK_RETURN(SG_vhash__get_nth_pair(pCtx, pvh, n, &pszKey, &pv));
    SG_ERR_CHECK_RETURN(SG_variant__get__varray(pCtx, pv, &pvaValue));
    if (ppsz_key)
        *ppsz_key = pszKey;
    if (ppResult)
        *ppResult = pvaValue;
}

// ---------------------------------------------------------------------------
// Removing
// ---------------------------------------------------------------------------

void SG_vhash__remove_if_present(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_bool* pbRemoved)
{
    // Closes the gap so that the remaining pairs keep their order, at a cost that grows with the
    // map. The removed key text and variant stay in the pools until these are freed.
    sg_hashitem* pItem = sg_vhash__find(pvh, psz_key);
    if (!pItem)
    {
        if (pbRemoved)
            *pbRemoved = SG_FALSE;
        return;
    }
    // Taken before anything moves, because pItem points into the array that is about to shift.
    SG_uint32 ndx = (SG_uint32)(pItem - pvh->aPairs);
    SG_ERR_IGNORE(sg_vhash_variant__freecontents(pCtx, pItem->pv));
    // Skipped for the last pair, which has nothing behind it. Removing index 1 of 5 moves 5 - 1 -
    // 1 = 3 entries.
    if (ndx + 1 < pvh->count)
        memmove(&pvh->aPairs[ndx], &pvh->aPairs[ndx + 1], sizeof(sg_hashitem) * (pvh->count - ndx - 1));
    pvh->count--;
    // The moved entries have new addresses, and some chain still leads to the removed one, so all
    // links are built again with the reduced count.
    SG_ERR_CHECK_RETURN(sg_vhash__rehash__same_buckets(pCtx, pvh));
    if (pbRemoved)
        *pbRemoved = SG_TRUE;
}

// The strict form: a missing key is an error here, with the key as its description.
void SG_vhash__remove(SG_context* pCtx, SG_vhash* pvh, const char* psz_key)
{
    SG_bool bRemoved = SG_FALSE;
    SG_ERR_CHECK_RETURN(SG_vhash__remove_if_present(pCtx, pvh, psz_key, &bRemoved));
    if (!bRemoved)
        SG_ERR_THROW2_RETURN(SG_ERR_VHASH_KEYNOTFOUND, psz_key);
}

// Empties the map but keeps its current table size and its pools, so refilling it needs no growth
// up to the same number of pairs. Pool memory is not given back.
void SG_vhash__clear(SG_context* pCtx, SG_vhash* pvh)
{
    SG_NULLARGCHECK_RETURN(pvh);
    for (SG_uint32 i = pvh->count; i > 0; i--)
        SG_ERR_IGNORE(sg_vhash_variant__freecontents(pCtx, pvh->aPairs[i - 1].pv));
    pvh->count = 0;
    // Without this the chains would still lead to the old entries, and the next add would compare
    // against them.
    memset(pvh->aBuckets, 0, sizeof(sg_hashitem*) * pvh->space);
}

// ---------------------------------------------------------------------------
// Copies and comparison
// ---------------------------------------------------------------------------

void SG_vhash__addcopy__variant(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const SG_variant* pv)
{
    // Copies by value and recurses into nested maps, so the copy shares no container with the
    // source. It goes through the add functions, hence a key already in pvh is an error and not an
    // overwrite.
    SG_NULLARGCHECK_RETURN(pv);
    switch (pv->type)
    {
    case SG_VARTYPE_NULL:
        SG_ERR_CHECK_RETURN(SG_vhash__add__null(pCtx, pvh, psz_key));
        break;
    case SG_VARTYPE_INT64:
        SG_ERR_CHECK_RETURN(SG_vhash__add__int64(pCtx, pvh, psz_key, pv->value.val_int64));
        break;
    case SG_VARTYPE_DOUBLE:
        SG_ERR_CHECK_RETURN(SG_vhash__add__double(pCtx, pvh, psz_key, pv->value.val_double));
        break;
    case SG_VARTYPE_BOOL:
        SG_ERR_CHECK_RETURN(SG_vhash__add__bool(pCtx, pvh, psz_key, pv->value.val_bool != 0));
        break;
    case SG_VARTYPE_SZ:
        SG_ERR_CHECK_RETURN(SG_vhash__add__string__sz(pCtx, pvh, psz_key, pv->value.psz));
        break;
    case SG_VARTYPE_VHASH:
        SG_ERR_CHECK_RETURN(SG_vhash__addcopy__vhash(pCtx, pvh, psz_key, pv->value.pvh));
        break;
    case SG_VARTYPE_VARRAY:
        SG_ERR_CHECK_RETURN(SG_vhash__addcopy__varray(pCtx, pvh, psz_key, pv->value.pva));
        break;
    default:
        // Reports the number of an unlisted type instead of storing a value that no reader could
        // interpret.
        SG_ERR_THROW_FMT_RETURN(SG_ERR_INVALIDARG, "Variant has unknown type: %d", (int)pv->type);
    }
}

void SG_vhash__copy_items(SG_context* pCtx, const SG_vhash* pvh_from, SG_vhash* pvh_to)
{
    SG_NULLARGCHECK_RETURN(pvh_from);
    SG_NULLARGCHECK_RETURN(pvh_to);
    // Goes by index, so the order of the pairs is carried over. It stops at the first failure, and
    // the pairs copied before it remain in the destination.
    for (SG_uint32 i = 0; i < pvh_from->count; i++)
        SG_ERR_CHECK_RETURN(SG_vhash__addcopy__variant(pCtx, pvh_to, pvh_from->aPairs[i].pszKey, pvh_from->aPairs[i].pv));
}

void SG_vhash__addcopy__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const SG_vhash* pvhSource)
{
    SG_vhash* pvhNew = NULL;
    SG_NULLARGCHECK_RETURN(pvhSource);
    // The child is attached before it is filled, so it uses the destination's pools and already
    // has an owner if copying fails. A partly filled child then stays under the key.
    SG_ERR_CHECK_RETURN(SG_vhash__addnew__vhash(pCtx, pvh, psz_key, &pvhNew));
    SG_ERR_CHECK_RETURN(SG_vhash__copy_items(pCtx, pvhSource, pvhNew));
}

void SG_vhash__addcopy__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const SG_varray* pvaSource)
{
    SG_varray* pvaNew = NULL;
    SG_NULLARGCHECK_RETURN(pvaSource);
    SG_ERR_CHECK_RETURN(SG_vhash__addnew__varray(pCtx, pvh, psz_key, &pvaNew));
    SG_ERR_CHECK_RETURN(SG_varray__copy_items(pCtx, pvaSource, pvaNew));
}

// The keys follow as const char* arguments and must end with a null pointer of that type, since
// the loop has no other way to find the end.
void SG_vhash__copy_some_items(SG_context* pCtx, const SG_vhash* pvh_from, SG_vhash* pvh_to, ...)
{
    va_list ap;
    const char* psz_key = NULL;

    SG_NULLARGCHECK_RETURN(pvh_from);
    SG_NULLARGCHECK_RETURN(pvh_to);
    va_start(ap, pvh_to);
    while ((psz_key = va_arg(ap, const char*)) != NULL)
    {
        sg_hashitem* pItem = sg_vhash__find(pvh_from, psz_key);
        // Keys missing from the source are skipped without an error, so the caller may list
        // optional ones.
        if (!pItem)
            continue;
        // The error is handled by hand instead of with a checking macro, because such a macro
        // would return past va_end.
        SG_vhash__addcopy__variant(pCtx, pvh_to, psz_key, pItem->pv);
        if (SG_context__has_err(pCtx))
        {
            SG_context__err_stackframe_add(pCtx, __FILE__, __LINE__);
            break;
        }
    }
    va_end(ap);
}

// Compares contents and ignores the order of the pairs. A map equals itself without any
// comparison, and *pbResult is not written when comparing two values fails.
void SG_vhash__equal(SG_context* pCtx, const SG_vhash* pv1, const SG_vhash* pv2, SG_bool* pbResult)
{
    SG_bool b = SG_TRUE;

    SG_NULLARGCHECK_RETURN(pv1);
    SG_NULLARGCHECK_RETURN(pv2);
    SG_NULLARGCHECK_RETURN(pbResult);
    if (pv1 != pv2)
    {
        // Keys are unique in a map, so equal counts together with each key of pv1 being found in
        // pv2 rule out extra keys in pv2.
        if (pv1->count != pv2->count)
            b = SG_FALSE;
        for (SG_uint32 i = 0; b && i < pv1->count; i++)
        {
            sg_hashitem* pOther = sg_vhash__find(pv2, pv1->aPairs[i].pszKey);
            if (!pOther)
                b = SG_FALSE;
            else
                SG_ERR_CHECK_RETURN(SG_variant__equal(pCtx, pv1->aPairs[i].pv, pOther->pv, &b));
        }
    }
    *pbResult = b;
}

// Used by the sorting and JSON parts of the map (sg_vhash_utils.cpp).
void sg_vhash__rehash_after_reorder(SG_context* pCtx, SG_vhash* pvh)
{
    // To be called after entries of aPairs have been rearranged and before the next lookup. The
    // stored hashes travel with their entries, so only the buckets and links have to be renewed.
    SG_ERR_CHECK_RETURN(sg_vhash__rehash__same_buckets(pCtx, pvh));
}

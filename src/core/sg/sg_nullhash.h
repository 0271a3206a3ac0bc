// SG_nullhash: a set of NUL-terminated strings that remembers insertion
// order; the keys of an ordered hash map without values. Same hash, sorted
// bucket chains and growth as SG_vhash. The set owns its string pool.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_strpool.h"

typedef struct _SG_varray SG_varray;

typedef struct _sg_nullhashitem sg_nullhashitem;
struct _sg_nullhashitem
{
    const char* pszKey;
    SG_uint32 hash;
    sg_nullhashitem* pNext;
};

#define SG_NULLHASH_INLINE_SLOTS 8

typedef struct _SG_nullhash
{
    SG_uint32 count;
    SG_strpool* pStrPool;
    SG_uint32 space;
    sg_nullhashitem* aItems;
    sg_nullhashitem** aBuckets;
    SG_uint32 mask;
    sg_nullhashitem* aInlineBuckets[SG_NULLHASH_INLINE_SLOTS];
    sg_nullhashitem aInlineItems[SG_NULLHASH_INLINE_SLOTS];
} SG_nullhash;

void SG_nullhash__alloc(SG_context* pCtx, SG_nullhash** ppResult);
void SG_nullhash__free(SG_context* pCtx, SG_nullhash* pnh);
void SG_nullhash__count(SG_context* pCtx, const SG_nullhash* pvh, SG_uint32* piResult);
// A present string is code 46 with the string as the description.
void SG_nullhash__add(SG_context* pCtx, SG_nullhash* pnh, const char* psz);
void SG_nullhash__add__buflen(SG_context* pCtx, SG_nullhash* pnh, const char* pBytes, SG_uint32 len);
// Adds unless present; never an error for a present string.
void SG_nullhash__update(SG_context* pCtx, SG_nullhash* pnh, const char* psz);
// *pbWasPresent 1: present and nothing added; 0: added.
void SG_nullhash__add_if_not_present(SG_context* pCtx, SG_nullhash* pnh, const char* psz, SG_bool* pbWasPresent);
void SG_nullhash__has(SG_context* pCtx, const SG_nullhash* pnh, const char* psz, SG_bool* pbResult);
void SG_nullhash__key(SG_context* pCtx, const SG_nullhash* pnh, const char* psz, const char** ppszKey);
// Position in insertion order, or (SG_uint32)-1 when absent.
void SG_nullhash__indexof(SG_context* pCtx, const SG_nullhash* pnh, const char* psz, SG_uint32* pResult);
void SG_nullhash__remove_if_present(SG_context* pCtx, SG_nullhash* pnh, const char* psz, SG_bool* pbRemoved);
// An absent string is code 47 without a description.
void SG_nullhash__remove(SG_context* pCtx, SG_nullhash* pnh, const char* psz);
// An index at or past the count is code 55.
void SG_nullhash__get_nth(SG_context* pCtx, const SG_nullhash* pvh, SG_uint32 n, const char** ppsz);
// A new array of the strings in insertion order; the caller frees it.
void SG_nullhash__get_keys(SG_context* pCtx, const SG_nullhash* pnh, SG_varray** ppResult);

#define SG_NULLHASH_NULLFREE(pCtx_, p)                                       \
    do {                                                                     \
        SG_nullhash__free((pCtx_), (p));                                     \
        (p) = NULL;                                                          \
    } while (0)

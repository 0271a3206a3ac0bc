// SG_vhash: map from NUL-terminated string keys to variants that keeps its
// pairs in insertion order; the in-memory form of a JSON object.
//
// Keys are unique and compare as bytes. Lookups go through a hash table whose
// bucket chains are sorted by key. The map owns every nested map and array held
// in its values; keys and strings live in the string pool, values in the
// variant pool. A top-level map owns both pools, nested containers created
// through it share them. Pointers handed out by readers stay owned by the map
// and are valid until the pair is removed or its value replaced.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_variant.h"

#include "sg/sg_strpool.h"
typedef struct _SG_varpool SG_varpool;
#include "sg/sg_string.h"
typedef struct _SG_jsonwriter SG_jsonwriter;

typedef struct _sg_hashitem sg_hashitem;
struct _sg_hashitem
{
    const char* pszKey;
    SG_uint32 hash;
    SG_variant* pv;
    sg_hashitem* pNext; // next entry of the same bucket's chain
};

#define SG_VHASH_INLINE_SLOTS 8

struct _SG_vhash
{
    SG_uint32 count;
    SG_strpool* pStrPool;
    SG_int32 bOwnStrPool;
    SG_varpool* pVarPool;
    SG_int32 bOwnVarPool;
    SG_uint32 space; // pair slots = buckets; a power of two
    sg_hashitem* aPairs;
    sg_hashitem** aBuckets;
    SG_uint32 mask;
    sg_hashitem* aInlineBuckets[SG_VHASH_INLINE_SLOTS];
    sg_hashitem aInlinePairs[SG_VHASH_INLINE_SLOTS];
};

// ---- creation and life cycle ----
void SG_vhash__alloc(SG_context* pCtx, SG_vhash** ppResult);
void SG_vhash__alloc__params(SG_context* pCtx, SG_vhash** ppResult, SG_uint32 guess,
                             SG_strpool* pStrPool, SG_varpool* pVarPool);
void SG_vhash__alloc__shared(SG_context* pCtx, SG_vhash** ppResult, SG_uint32 guess, SG_vhash* pvhShared);
void SG_vhash__alloc__copy(SG_context* pCtx, SG_vhash** ppNew, const SG_vhash* pvhSource);
void SG_vhash__free(SG_context* pCtx, SG_vhash* pvh);
void SG_vhash__steal_the_pools(SG_context* pCtx, SG_vhash* pvh);
void SG_vhash__count(SG_context* pCtx, const SG_vhash* pvh, SG_uint32* piResult);

// ---- adding: a present key is code 46 with the key as description ----
void SG_vhash__add__null(SG_context* pCtx, SG_vhash* pvh, const char* psz_key);
void SG_vhash__add__int64(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_int64 val);
void SG_vhash__add__double(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, double val);
void SG_vhash__add__bool(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_bool val);
void SG_vhash__add__string__buflen(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz_value, SG_uint32 len);
void SG_vhash__add__string__sz(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz_value);
// Take over the container and set the caller's pointer to NULL (even when the
// add then fails, in which case the container is freed).
void SG_vhash__add__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppvh_val);
void SG_vhash__add__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_varray** ppva_val);
void SG_vhash__addnew__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppvh_new);
void SG_vhash__addnew__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_varray** ppva_new);

// ---- updating: adds when absent, otherwise overwrites in place ----
void SG_vhash__update__null(SG_context* pCtx, SG_vhash* pvh, const char* psz_key);
void SG_vhash__update__int64(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_int64 val);
void SG_vhash__update__double(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, double val);
void SG_vhash__update__bool(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_bool val);
void SG_vhash__update__string__buflen(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz_value, SG_uint32 len);
void SG_vhash__update__string__sz(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const char* psz_value);
void SG_vhash__update__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppvh_val);
void SG_vhash__update__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_varray** ppva_val);
void SG_vhash__updatenew__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppvh_new);
void SG_vhash__addtoval__int64(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_int64 addend);

// ---- reading by key: get raises 47 when absent, check does not ----
void SG_vhash__get__sz(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const char** pResult);
void SG_vhash__check__sz(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const char** pResult);
void SG_vhash__get__int64(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int64* pResult);
void SG_vhash__check__int64(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int64* pResult);
void SG_vhash__get__int32(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int32* pResult);
void SG_vhash__check__int32(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int32* pResult);
void SG_vhash__get__uint32(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_uint32* pResult);
void SG_vhash__get__uint64(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_uint64* pResult);
void SG_vhash__check__uint64(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_uint64* pResult);
void SG_vhash__get__int64_or_double(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int64* pResult);
void SG_vhash__get__double(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, double* pResult);
void SG_vhash__get__bool(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool* pResult);
void SG_vhash__check__bool(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool* pResult);
void SG_vhash__get__vhash(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_vhash** pResult);
void SG_vhash__check__vhash(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_vhash** pResult);
void SG_vhash__get__varray(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_varray** pResult);
void SG_vhash__check__varray(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_varray** pResult);
void SG_vhash__check__null(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool* pbIsNull);
void SG_vhash__get__variant(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const SG_variant** pResult);
void SG_vhash__check__variant(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const SG_variant** pResult);

void SG_vhash__has(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_bool* pbResult);
void SG_vhash__key(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, const char** ppsz_key);
void SG_vhash__indexof(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_int32* pResult);
void SG_vhash__typeof(SG_context* pCtx, const SG_vhash* pvh, const char* psz_key, SG_uint16* pResult);
void SG_vhash__ensure__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_vhash** ppResult);
void SG_vhash__ensure__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_varray** ppResult);

// ---- positional access: an index at or past the count is code 55 ----
void SG_vhash__get_nth_pair(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, const SG_variant** ppResult);
void SG_vhash__get_nth_pair__sz(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, const char** ppsz_value);
void SG_vhash__get_nth_pair__int32(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, SG_int32* pResult);
void SG_vhash__get_nth_pair__uint64(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, SG_uint64* pResult);
void SG_vhash__get_nth_pair__vhash(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, SG_vhash** ppResult);
void SG_vhash__get_nth_pair__varray(SG_context* pCtx, const SG_vhash* pvh, SG_uint32 n, const char** ppsz_key, SG_varray** ppResult);

// ---- removing ----
void SG_vhash__remove_if_present(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, SG_bool* pbRemoved);
void SG_vhash__remove(SG_context* pCtx, SG_vhash* pvh, const char* psz_key);
void SG_vhash__clear(SG_context* pCtx, SG_vhash* pvh);

// ---- copies and comparison ----
void SG_vhash__addcopy__variant(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const SG_variant* pv);
void SG_vhash__copy_items(SG_context* pCtx, const SG_vhash* pvh_from, SG_vhash* pvh_to);
void SG_vhash__addcopy__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const SG_vhash* pvhSource);
void SG_vhash__addcopy__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_key, const SG_varray* pvaSource);
// Copies each listed key present in the source; the list ends with NULL.
void SG_vhash__copy_some_items(SG_context* pCtx, const SG_vhash* pvh_from, SG_vhash* pvh_to, ...);
// Same keys with equal values; the order of the pairs does not matter.
void SG_vhash__equal(SG_context* pCtx, const SG_vhash* pv1, const SG_vhash* pv2, SG_bool* pbResult);

// ---- keys, iteration, sorting ----
typedef void (SG_vhash_foreach_callback)(SG_context* pCtx, void* pVoidData, const SG_vhash* pvh,
                                         const char* psz_key, const SG_variant* pv);
// Compare functions receive two pair entries (const sg_hashitem*).
typedef int (SG_vhash_compare_fn)(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData);

void SG_vhash__get_keys(SG_context* pCtx, const SG_vhash* pvh, SG_varray** ppResult);
void SG_vhash__foreach(SG_context* pCtx, const SG_vhash* pvh, SG_vhash_foreach_callback* cb, void* pVoidData);
void sg_vhash__write_json_callback(SG_context* pCtx, void* pVoidData, const SG_vhash* pvh, const char* psz_key, const SG_variant* pv);
// Stable sort of the pairs; with bRecursive every nested map is sorted too.
void SG_vhash__sort(SG_context* pCtx, SG_vhash* pvh, SG_bool bRecursive, SG_vhash_compare_fn* pfnCompare);
int SG_vhash_sort_callback__increasing(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData);
int SG_vhash_sort_callback__decreasing(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData);
int SG_vhash_sort_callback__increasing_insensitive(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData);
int SG_vhash_sort_callback__vhash_field_int_asc(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData);
int SG_vhash_sort_callback__vhash_field_int_desc(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData);
int SG_vhash_sort_callback__vhash_field_sz_asc(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData);
// Every value must be a map holding the field; the first error met is reported
// after the sort.
void SG_vhash__sort__vhash_field_int__asc(SG_context* pCtx, SG_vhash* pvh, const char* psz_field);
void SG_vhash__sort__vhash_field_int__desc(SG_context* pCtx, SG_vhash* pvh, const char* psz_field);
void SG_vhash__sort__vhash_field_sz__asc(SG_context* pCtx, SG_vhash* pvh, const char* psz_field);

// ---- nested maps ----
// Walks through the listed keys (NULL-terminated). A missing key gives found 0
// and NULL when pbFound is given, code 62 otherwise.
void SG_vhash__path__get__vhash(SG_context* pCtx, const SG_vhash* pvh, SG_vhash** ppvhResult, SG_bool* pbFound, ...);
void SG_vhash__slashpath__walk(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, SG_bool bCreate,
                               SG_vhash** ppvhLeafParent, const char** ppszLeafName);
// NULL (no error) when a map on the way or the leaf is missing.
void SG_vhash__slashpath__get__variant(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, const SG_variant** ppv);
void SG_vhash__slashpath__update__string__sz(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, const char* psz_val);
void SG_vhash__slashpath__update__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, SG_varray** ppva);
void SG_vhash__slashpath__update__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, SG_vhash** ppvh);

// ---- JSON ----
// Code 248 when the text holds an array.
void SG_vhash__alloc__from_json__buflen(SG_context* pCtx, SG_vhash** ppvh, const char* pszJson, SG_uint32 len);
void SG_vhash__alloc__from_json__buflen__utf8_fix(SG_context* pCtx, SG_vhash** ppvh, const char* pszJson, SG_uint32 len);
void SG_vhash__alloc__from_json__sz(SG_context* pCtx, SG_vhash** ppvh, const char* pszJson);
void SG_vhash__alloc__from_json__string(SG_context* pCtx, SG_vhash** ppvh, const SG_string* pJson);
void SG_vhash__write_json(SG_context* pCtx, const SG_vhash* pvh, SG_jsonwriter* pjson);
// Appends the compact JSON text to pStr.
void SG_vhash__to_json(SG_context* pCtx, const SG_vhash* pvh, SG_string* pStr);
// Indented text for logs and display only; never stored or sent.
void SG_vhash__to_json__pretty_print_NOT_for_storage(SG_context* pCtx, const SG_vhash* pvh, SG_string* pStr);

// ---- internal, shared by the map's source files and the string set ----
// lookup3 hashlittle over length bytes, fed byte by byte (little-endian order).
SG_uint32 sg_vhash__hashlittle(const void* key, size_t length, SG_uint32 initval);
// Rebuilds every bucket chain after the pairs array was reordered.
void sg_vhash__rehash_after_reorder(SG_context* pCtx, SG_vhash* pvh);

#define SG_VHASH_NULLFREE(pCtx_, p)                                          \
    do {                                                                     \
        SG_vhash__free((pCtx_), (p));                                        \
        (p) = NULL;                                                          \
    } while (0)

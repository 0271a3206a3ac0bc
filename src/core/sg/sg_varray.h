// SG_varray: an ordered, growable array of variants; the in-memory form of a
// JSON array and the list type of the sync engine.
//
// Ownership: the array owns every nested map and array held in its elements.
// String elements are copies in the string pool, element variants come from the
// variant pool. A top-level array owns both pools; nested containers created
// through it share them, so freeing the top node frees the whole document.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_variant.h"

#include "sg/sg_strpool.h"
typedef struct _SG_varpool SG_varpool;

struct _SG_varray
{
    SG_strpool* pStrPool;
    SG_int32 bOwnStrPool;
    SG_varpool* pVarPool;
    SG_int32 bOwnVarPool;
    SG_variant** aItems;
    SG_uint32 space;
    SG_uint32 count;
};

// Comparison for SG_varray__sort: receives pointers to two element slots (each
// an SG_variant*), returns negative, 0 or positive. An error it raises stays in
// the context and is reported after the sort.
typedef int (SG_varray_compare_fn)(SG_context* pCtx, const void* pVoid_ppv1, const void* pVoid_ppv2, void* pVoidData);
typedef void (SG_varray_foreach_callback)(SG_context* pCtx, void* pVoidData, const SG_varray* pva,
                                          SG_uint32 ndx, const SG_variant* pv);

// ---- creation and life cycle ----
// 0 slots means 16; a NULL pool is created and owned, a given one shared.
void SG_varray__alloc__params(SG_context* pCtx, SG_varray** ppResult, SG_uint32 initial_space,
                              SG_strpool* pStrPool, SG_varpool* pVarPool);
void SG_varray__alloc(SG_context* pCtx, SG_varray** ppResult);
void SG_varray__alloc__shared(SG_context* pCtx, SG_varray** ppResult, SG_uint32 initial_space, SG_varray* pvaShared);
void SG_varray__alloc__copy(SG_context* pCtx, SG_varray** ppNew, const SG_varray* pBase);
void SG_varray__steal_the_pools(SG_context* pCtx, SG_varray* pva);
void SG_varray__free(SG_context* pCtx, SG_varray* pva);
void SG_varray__clear(SG_context* pCtx, SG_varray* pva);

// ---- appending ----
void SG_varray__append__string__sz(SG_context* pCtx, SG_varray* pva, const char* putf8Value);
void SG_varray__append__string__buflen(SG_context* pCtx, SG_varray* pva, const char* putf8Value, SG_uint32 len);
void SG_varray__append__int64(SG_context* pCtx, SG_varray* pva, SG_int64 val);
void SG_varray__append__double(SG_context* pCtx, SG_varray* pva, double val);
void SG_varray__append__bool(SG_context* pCtx, SG_varray* pva, SG_bool val);
void SG_varray__append__null(SG_context* pCtx, SG_varray* pva);
// Take over the caller's container and set the caller's pointer to NULL.
void SG_varray__append__vhash(SG_context* pCtx, SG_varray* pva, SG_vhash** ppvh);
void SG_varray__append__varray(SG_context* pCtx, SG_varray* pva, SG_varray** ppva);
// New empty containers sharing this array's pools; the array owns them.
void SG_varray__appendnew__vhash(SG_context* pCtx, SG_varray* pva, SG_vhash** ppvh);
void SG_varray__appendnew__varray(SG_context* pCtx, SG_varray* pva, SG_varray** ppva);
void SG_varray__appendcopy__variant(SG_context* pCtx, SG_varray* pva, const SG_variant* pv);
void SG_varray__appendcopy__vhash(SG_context* pCtx, SG_varray* pva, const SG_vhash* pvhSource, SG_vhash** ppvhNew);
void SG_varray__appendcopy__varray(SG_context* pCtx, SG_varray* pva, const SG_varray* pvaSource, SG_varray** ppvaNew);
void SG_varray__copy_items(SG_context* pCtx, const SG_varray* pva_from, SG_varray* pva_to);
void SG_varray__copy_slice(SG_context* pCtx, const SG_varray* pva_from, SG_varray* pva_to, SG_uint32 first, SG_uint32 count);

// ---- reading and changing ----
void SG_varray__count(SG_context* pCtx, const SG_varray* pva, SG_uint32* piResult);
SG_uint32 SG_varray__count__no_pCtx(const SG_varray* pva);
void SG_varray__get__variant(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, const SG_variant** ppResult);
void SG_varray__get__sz(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, const char** ppResult);
void SG_varray__get__int64(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_int64* pResult);
void SG_varray__get__double(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, double* pResult);
void SG_varray__get__bool(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_bool* pResult);
void SG_varray__get__varray(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_varray** pResult);
void SG_varray__get__vhash(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_vhash** pResult);
void SG_varray__typeof(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, SG_uint16* pResult);
void SG_varray__update__int64(SG_context* pCtx, SG_varray* pva, SG_uint32 ndx, SG_int64 val);
void SG_varray__update__bool(SG_context* pCtx, SG_varray* pva, SG_uint32 ndx, SG_bool val, SG_bool* pbOldValue);
void SG_varray__remove(SG_context* pCtx, SG_varray* pva, SG_uint32 ndx);
void SG_varray__reverse(SG_context* pCtx, SG_varray* pva);
// Stable: elements that compare equal keep their order, and a comparison that
// is not a strict weak order (NaN) gives some order without harm.
void SG_varray__sort(SG_context* pCtx, SG_varray* pva, SG_varray_compare_fn* pfnCompare, void* pVoidCallbackData);
void SG_varray__find(SG_context* pCtx, const SG_varray* pva, const SG_variant* pv, SG_bool* pbFound, SG_uint32* piIndex);
void SG_varray__find__null(SG_context* pCtx, const SG_varray* pva, SG_bool* pbFound, SG_uint32* piIndex);
void SG_varray__find__bool(SG_context* pCtx, const SG_varray* pva, SG_bool val, SG_bool* pbFound, SG_uint32* piIndex);
void SG_varray__find__int64(SG_context* pCtx, const SG_varray* pva, SG_int64 val, SG_bool* pbFound, SG_uint32* piIndex);
void SG_varray__find__double(SG_context* pCtx, const SG_varray* pva, double val, SG_bool* pbFound, SG_uint32* piIndex);
void SG_varray__find__sz(SG_context* pCtx, const SG_varray* pva, const char* psz, SG_bool* pbFound, SG_uint32* piIndex);
void SG_varray__find__varray(SG_context* pCtx, const SG_varray* pva, SG_varray* pvaValue, SG_bool* pbFound, SG_uint32* piIndex);
void SG_varray__find__vhash(SG_context* pCtx, const SG_varray* pva, SG_vhash* pvhValue, SG_bool* pbFound, SG_uint32* piIndex);
void SG_varray__equal(SG_context* pCtx, const SG_varray* pva1, const SG_varray* pva2, SG_bool* pbEqual);
void SG_varray__foreach(SG_context* pCtx, const SG_varray* pva, SG_varray_foreach_callback* cb, void* pVoidData);
void SG_varray__to_vhash_with_indexes(SG_context* pCtx, const SG_varray* pva, SG_vhash** ppvh);
void SG_varray__to_vhash_with_indexes__update(SG_context* pCtx, const SG_varray* pva, SG_vhash** ppvh);

// ---- arrays of maps ----
void SG_vaofvh__flatten(SG_context* pCtx, const SG_varray* pva, const char* pszKey, SG_varray** ppvaResult);
void SG_vaofvh__get__sz(SG_context* pCtx, const SG_varray* pva, SG_uint32 ndx, const char* pszKey, const char** ppsz);

// ---- JSON (the parser and writer live in sg_jsonparser / sg_jsonwriter) ----
#include "sg/sg_string.h"
typedef struct _SG_jsonwriter SG_jsonwriter;
// Code 248 when the text holds an object.
void SG_varray__alloc__from_json__sz(SG_context* pCtx, SG_varray** ppva, const char* pszJson);
void SG_varray__alloc__from_json__buflen(SG_context* pCtx, SG_varray** ppva, const char* pszJson, SG_uint32 len);
void SG_varray__alloc__from_json__string(SG_context* pCtx, SG_varray** ppva, const SG_string* pJson);
void SG_varray__write_json(SG_context* pCtx, const SG_varray* pva, SG_jsonwriter* pjson);
void sg_varray__write_json_callback(SG_context* pCtx, void* pVoidData, const SG_varray* pva, SG_uint32 ndx, const SG_variant* pv);
// Appends the compact JSON text to pStr.
void SG_varray__to_json(SG_context* pCtx, const SG_varray* pva, SG_string* pStr);
// Indented text for logs and display only; never stored or sent.
void SG_varray__to_json__pretty_print_NOT_for_storage(SG_context* pCtx, const SG_varray* pva, SG_string* pStr);

#define SG_VARRAY_NULLFREE(pCtx_, p)                                         \
    do {                                                                     \
        SG_varray__free((pCtx_), (p));                                       \
        (p) = NULL;                                                          \
    } while (0)

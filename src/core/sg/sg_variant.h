// SG_variant: the tagged value held by ordered hash maps (SG_vhash) and
// variant arrays (SG_varray), the in-memory form of a JSON value.
//
// Variants inside a map or an array are slots of that container's variant pool;
// their texts live in the container's string pool and their nested maps and
// arrays belong to the container. A variant made by SG_variant__copy is a heap
// object of its own that owns what it points to; free it with SG_variant__free.
#pragma once

#include "sg/sg_defines.h"

typedef struct _SG_vhash SG_vhash;
typedef struct _SG_varray SG_varray;

// Type codes; each is one bit.
#define SG_VARTYPE_NULL ((SG_uint16)1)
#define SG_VARTYPE_INT64 ((SG_uint16)2)
#define SG_VARTYPE_DOUBLE ((SG_uint16)4)
#define SG_VARTYPE_BOOL ((SG_uint16)8)
#define SG_VARTYPE_SZ ((SG_uint16)16)
#define SG_VARTYPE_VHASH ((SG_uint16)32)
#define SG_VARTYPE_VARRAY ((SG_uint16)64)

typedef struct _SG_variant
{
    union
    {
        SG_int64 val_int64;
        double val_double;
        SG_int32 val_bool; // 0 or 1
        const char* psz;
        SG_vhash* pvh;
        SG_varray* pva;
    } value;
    SG_uint16 type;
} SG_variant;

// "null", "int", "double", "bool", "string", "object", "array", or "unknown".
const char* sg_variant__type_name(SG_uint16 type);

// Typed getters: each reads the value into the out parameter or raises code 48.
// __sz, __vhash and __varray hand out the variant's own pointer, not a copy.
void SG_variant__get__sz(SG_context* pCtx, const SG_variant* pv, const char** pputf8Value);
// An int, or a string whose whole text is a strict signed 64-bit integer.
void SG_variant__get__int64(SG_context* pCtx, const SG_variant* pv, SG_int64* pResult);
// A non-negative int, or a string whose whole text is a strict unsigned integer.
void SG_variant__get__uint64(SG_context* pCtx, const SG_variant* pv, SG_uint64* pResult);
// An int, or a double without fraction inside the signed 64-bit range.
void SG_variant__get__int64_or_double(SG_context* pCtx, const SG_variant* pv, SG_int64* pResult);
void SG_variant__get__bool(SG_context* pCtx, const SG_variant* pv, SG_bool* pResult);
void SG_variant__get__double(SG_context* pCtx, const SG_variant* pv, double* pResult);
void SG_variant__get__vhash(SG_context* pCtx, const SG_variant* pv, SG_vhash** pResult);
void SG_variant__get__varray(SG_context* pCtx, const SG_variant* pv, SG_varray** pResult);

// Same type and equal value; an int never equals a double; maps and arrays
// compare deeply; a NaN equals nothing but the very same variant.
void SG_variant__equal(SG_context* pCtx, const SG_variant* pv1, const SG_variant* pv2, SG_bool* pbEqual);
// Both of one type among int, double and string.
void SG_variant__can_be_sorted(SG_context* pCtx, const SG_variant* pv1, const SG_variant* pv2, SG_bool* pbCanBeSorted);
// Negative, 0 or positive; code 48 unless both are ints, doubles or strings of
// the same type. A NaN compares below everything, in both orders.
void SG_variant__compare(SG_context* pCtx, const SG_variant* pv1, const SG_variant* pv2, int* piResult);
// Sort callback over arrays of variant pointers (for SG_varray__sort): the
// result of SG_variant__compare, 0 when that raised (the error stays).
int SG_variant_sort_callback__increasing(SG_context* pCtx, const void* pVoid_ppv1, const void* pVoid_ppv2, void* pVoidData);

// A new heap variant holding a deep copy of the source.
void SG_variant__copy(SG_context* pCtx, const SG_variant* pSource, SG_variant** ppDest);
// Frees a variant made by SG_variant__copy with what it owns; NULL accepted.
void SG_variant__free(SG_context* pCtx, SG_variant* pv);

#define SG_VARIANT_NULLFREE(pCtx_, p)                                        \
    do {                                                                     \
        SG_variant__free((pCtx_), (p));                                      \
        (p) = NULL;                                                          \
    } while (0)

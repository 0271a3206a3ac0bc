#include "sg/sg_variant.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstring>

const char* sg_variant__type_name(SG_uint16 type)
{
    switch (type)
    {
    case SG_VARTYPE_NULL:
        return "null";
    case SG_VARTYPE_INT64:
        return "int";
    case SG_VARTYPE_DOUBLE:
        return "double";
    case SG_VARTYPE_BOOL:
        return "bool";
    case SG_VARTYPE_SZ:
        return "string";
    case SG_VARTYPE_VHASH:
        return "object";
    case SG_VARTYPE_VARRAY:
        return "array";
    default:
        return "unknown";
    }
}

void SG_variant__get__sz(SG_context* pCtx, const SG_variant* pv, const char** pputf8Value)
{
    SG_NULLARGCHECK_RETURN(pv);
    SG_NULLARGCHECK_RETURN(pputf8Value);
    if (pv->type != SG_VARTYPE_SZ)
        SG_ERR_THROW2_RETURN(SG_ERR_VARIANT_INVALIDTYPE, sg_variant__type_name(pv->type));
    *pputf8Value = pv->value.psz;
}

void SG_variant__get__int64(SG_context* pCtx, const SG_variant* pv, SG_int64* pResult)
{
    SG_int64 val = 0;

    SG_NULLARGCHECK_RETURN(pv);
    SG_NULLARGCHECK_RETURN(pResult);
    if (pv->type == SG_VARTYPE_INT64)
    {
        *pResult = pv->value.val_int64;
        return;
    }
    if (pv->type == SG_VARTYPE_SZ)
    {
        // Large integers travel as strings in JSON; read them back as numbers.
        SG_context__push_level(pCtx);
        SG_int64__parse__strict(pCtx, &val, pv->value.psz);
        SG_bool bParsed = !SG_context__has_err(pCtx);
        SG_context__pop_level(pCtx);
        if (bParsed)
        {
            *pResult = val;
            return;
        }
    }
    SG_ERR_THROW2_RETURN(SG_ERR_VARIANT_INVALIDTYPE, sg_variant__type_name(pv->type));
}

void SG_variant__get__uint64(SG_context* pCtx, const SG_variant* pv, SG_uint64* pResult)
{
    SG_uint64 val = 0;

    SG_NULLARGCHECK_RETURN(pv);
    SG_NULLARGCHECK_RETURN(pResult);
    if (pv->type == SG_VARTYPE_INT64 && pv->value.val_int64 >= 0)
    {
        *pResult = (SG_uint64)pv->value.val_int64;
        return;
    }
    if (pv->type == SG_VARTYPE_SZ)
    {
        SG_context__push_level(pCtx);
        SG_uint64__parse__strict(pCtx, &val, pv->value.psz);
        SG_bool bParsed = !SG_context__has_err(pCtx);
        SG_context__pop_level(pCtx);
        if (bParsed)
        {
            *pResult = val;
            return;
        }
    }
    SG_ERR_THROW_RETURN(SG_ERR_VARIANT_INVALIDTYPE);
}

void SG_variant__get__int64_or_double(SG_context* pCtx, const SG_variant* pv, SG_int64* pResult)
{
    SG_NULLARGCHECK_RETURN(pv);
    SG_NULLARGCHECK_RETURN(pResult);
    if (pv->type == SG_VARTYPE_INT64)
    {
        *pResult = pv->value.val_int64;
        return;
    }
    if (pv->type == SG_VARTYPE_DOUBLE && SG_double__fits_in_int64(pv->value.val_double))
    {
        *pResult = (SG_int64)pv->value.val_double;
        return;
    }
    SG_ERR_THROW_RETURN(SG_ERR_VARIANT_INVALIDTYPE);
}

void SG_variant__get__bool(SG_context* pCtx, const SG_variant* pv, SG_bool* pResult)
{
    SG_NULLARGCHECK_RETURN(pv);
    SG_NULLARGCHECK_RETURN(pResult);
    if (pv->type != SG_VARTYPE_BOOL)
        SG_ERR_THROW2_RETURN(SG_ERR_VARIANT_INVALIDTYPE, sg_variant__type_name(pv->type));
    *pResult = pv->value.val_bool != 0;
}

void SG_variant__get__double(SG_context* pCtx, const SG_variant* pv, double* pResult)
{
    SG_NULLARGCHECK_RETURN(pv);
    SG_NULLARGCHECK_RETURN(pResult);
    if (pv->type != SG_VARTYPE_DOUBLE)
        SG_ERR_THROW2_RETURN(SG_ERR_VARIANT_INVALIDTYPE, sg_variant__type_name(pv->type));
    *pResult = pv->value.val_double;
}

void SG_variant__get__vhash(SG_context* pCtx, const SG_variant* pv, SG_vhash** pResult)
{
    SG_NULLARGCHECK_RETURN(pv);
    SG_NULLARGCHECK_RETURN(pResult);
    if (pv->type != SG_VARTYPE_VHASH)
        SG_ERR_THROW2_RETURN(SG_ERR_VARIANT_INVALIDTYPE, sg_variant__type_name(pv->type));
    *pResult = pv->value.pvh;
}

void SG_variant__get__varray(SG_context* pCtx, const SG_variant* pv, SG_varray** pResult)
{
    SG_NULLARGCHECK_RETURN(pv);
    SG_NULLARGCHECK_RETURN(pResult);
    if (pv->type != SG_VARTYPE_VARRAY)
        SG_ERR_THROW2_RETURN(SG_ERR_VARIANT_INVALIDTYPE, sg_variant__type_name(pv->type));
    *pResult = pv->value.pva;
}

void SG_variant__equal(SG_context* pCtx, const SG_variant* pv1, const SG_variant* pv2, SG_bool* pbEqual)
{
    SG_bool b = SG_FALSE;

    SG_NULLARGCHECK_RETURN(pv1);
    SG_NULLARGCHECK_RETURN(pv2);
    SG_NULLARGCHECK_RETURN(pbEqual);

    if (pv1 == pv2)
    {
        *pbEqual = SG_TRUE;
        return;
    }
    if (pv1->type != pv2->type)
    {
        *pbEqual = SG_FALSE;
        return;
    }
    switch (pv1->type)
    {
    case SG_VARTYPE_NULL:
        b = SG_TRUE;
        break;
    case SG_VARTYPE_INT64:
        b = pv1->value.val_int64 == pv2->value.val_int64;
        break;
    case SG_VARTYPE_DOUBLE:
        b = pv1->value.val_double == pv2->value.val_double;
        break;
    case SG_VARTYPE_BOOL:
        b = pv1->value.val_bool == pv2->value.val_bool;
        break;
    case SG_VARTYPE_SZ:
        b = strcmp(pv1->value.psz, pv2->value.psz) == 0;
        break;
    case SG_VARTYPE_VHASH:
        SG_ERR_CHECK_RETURN(SG_vhash__equal(pCtx, pv1->value.pvh, pv2->value.pvh, &b));
        break;
    case SG_VARTYPE_VARRAY:
        SG_ERR_CHECK_RETURN(SG_varray__equal(pCtx, pv1->value.pva, pv2->value.pva, &b));
        break;
    default:
        SG_ERR_THROW_RETURN(SG_ERR_INVALIDARG);
    }
    *pbEqual = b;
}

void SG_variant__can_be_sorted(SG_context* pCtx, const SG_variant* pv1, const SG_variant* pv2, SG_bool* pbCanBeSorted)
{
    SG_NULLARGCHECK_RETURN(pv1);
    SG_NULLARGCHECK_RETURN(pv2);
    SG_NULLARGCHECK_RETURN(pbCanBeSorted);
    *pbCanBeSorted = pv1->type == pv2->type &&
                     (pv1->type == SG_VARTYPE_INT64 || pv1->type == SG_VARTYPE_DOUBLE || pv1->type == SG_VARTYPE_SZ);
}

void SG_variant__compare(SG_context* pCtx, const SG_variant* pv1, const SG_variant* pv2, int* piResult)
{
    SG_NULLARGCHECK_RETURN(pv1);
    SG_NULLARGCHECK_RETURN(pv2);
    SG_NULLARGCHECK_RETURN(piResult);

    if (pv1 == pv2)
    {
        *piResult = 0;
        return;
    }
    if (pv1->type != pv2->type)
        SG_ERR_THROW_RETURN(SG_ERR_VARIANT_INVALIDTYPE);
    switch (pv1->type)
    {
    case SG_VARTYPE_INT64:
        *piResult = pv1->value.val_int64 > pv2->value.val_int64 ? 1
                    : pv1->value.val_int64 < pv2->value.val_int64 ? -1
                                                                    : 0;
        return;
    case SG_VARTYPE_DOUBLE:
        // Not a strict weak order once a NaN is involved (it sorts below
        // everything in both orders); the sorts of this library tolerate that.
        if (pv1->value.val_double == pv2->value.val_double)
            *piResult = 0;
        else if (pv1->value.val_double > pv2->value.val_double)
            *piResult = 1;
        else
            *piResult = -1;
        return;
    case SG_VARTYPE_SZ:
        *piResult = strcmp(pv1->value.psz, pv2->value.psz);
        return;
    default:
        SG_ERR_THROW_RETURN(SG_ERR_VARIANT_INVALIDTYPE);
    }
}

int SG_variant_sort_callback__increasing(SG_context* pCtx, const void* pVoid_ppv1, const void* pVoid_ppv2, void* pVoidData)
{
    SG_UNUSED_PARAM(pVoidData);
    const SG_variant* pv1 = *(const SG_variant* const*)pVoid_ppv1;
    const SG_variant* pv2 = *(const SG_variant* const*)pVoid_ppv2;
    int result = 0;
    SG_variant__compare(pCtx, pv1, pv2, &result);
    if (SG_context__has_err(pCtx))
        return 0;
    return result;
}

void SG_variant__copy(SG_context* pCtx, const SG_variant* pSource, SG_variant** ppDest)
{
    SG_variant* pv = NULL;
    char* psz = NULL;

    SG_NULLARGCHECK(pSource);
    SG_NULLARGCHECK(ppDest);

    SG_ERR_CHECK(SG_alloc1(pCtx, pv));
    pv->type = pSource->type;
    switch (pSource->type)
    {
    case SG_VARTYPE_INT64:
        pv->value.val_int64 = pSource->value.val_int64;
        break;
    case SG_VARTYPE_DOUBLE:
        pv->value.val_double = pSource->value.val_double;
        break;
    case SG_VARTYPE_BOOL:
        pv->value.val_bool = pSource->value.val_bool;
        break;
    case SG_VARTYPE_SZ:
        SG_ERR_CHECK(SG_strdup(pCtx, pSource->value.psz, &psz));
        pv->value.psz = psz;
        psz = NULL;
        break;
    case SG_VARTYPE_VHASH:
        SG_ERR_CHECK(SG_vhash__alloc__copy(pCtx, &pv->value.pvh, pSource->value.pvh));
        break;
    case SG_VARTYPE_VARRAY:
        SG_ERR_CHECK(SG_varray__alloc__copy(pCtx, &pv->value.pva, pSource->value.pva));
        break;
    default:
        break;
    }
    *ppDest = pv;
    return;

fail:
    _sg_free(pCtx, psz);
    _sg_free(pCtx, pv);
}

void SG_variant__free(SG_context* pCtx, SG_variant* pv)
{
    if (!pv)
        return;
    switch (pv->type)
    {
    case SG_VARTYPE_SZ:
        SG_ERR_IGNORE(_sg_free(pCtx, (void*)pv->value.psz));
        break;
    case SG_VARTYPE_VHASH:
        SG_ERR_IGNORE(SG_vhash__free(pCtx, pv->value.pvh));
        break;
    case SG_VARTYPE_VARRAY:
        SG_ERR_IGNORE(SG_varray__free(pCtx, pv->value.pva));
        break;
    default:
        break;
    }
    _sg_free(pCtx, pv);
}

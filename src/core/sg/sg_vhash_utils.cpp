// Operations on whole maps: keys, iteration, sorting, nested paths, JSON.
#include "sg/sg_vhash.h"

#include "sg/sg_context.h"
#include "sg/sg_jsonparser.h"
#include "sg/sg_jsonwriter.h"
#include "sg/sg_malloc.h"
#include "sg/sg_stable_sort.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"

#include <cstdarg>
#include <cstring>

// Collects the keys in pair order into a new array that the caller must free. The result is handed
// over only once every key is in it; on an error the partly filled array is freed and *ppResult is
// left untouched.
void SG_vhash__get_keys(SG_context* pCtx, const SG_vhash* pvh, SG_varray** ppResult)
{
    SG_varray* pva = NULL;

    SG_NULLARGCHECK(pvh);
    SG_NULLARGCHECK(ppResult);
    SG_ERR_CHECK(SG_varray__alloc__params(pCtx, &pva, pvh->count, NULL, NULL));
    for (SG_uint32 i = 0; i < pvh->count; i++)
        SG_ERR_CHECK(SG_varray__append__string__sz(pCtx, pva, pvh->aPairs[i].pszKey));
    *ppResult = pva;
    // Success must leave here: the cleanup below would free the array the caller has just
    // received.
    return;

fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
}

// Visits the pairs from slot 0 upwards and stops at the first error cb raises, which goes on to
// the caller. The count and the pairs array are read afresh on each round, so a callback that adds
// or removes pairs changes what the later rounds see.
void SG_vhash__foreach(SG_context* pCtx, const SG_vhash* pvh, SG_vhash_foreach_callback* cb, void* pVoidData)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(cb);
    for (SG_uint32 i = 0; i < pvh->count; i++)
        SG_ERR_CHECK_RETURN(cb(pCtx, pVoidData, pvh, pvh->aPairs[i].pszKey, pvh->aPairs[i].pv));
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

int SG_vhash_sort_callback__increasing(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData)
{
    SG_UNUSED_PARAM(pCtx);
    SG_UNUSED_PARAM(pVoidData);
    // strcmp compares bytes as unsigned values, so "B" (66) sorts before "a" (97) and non-ASCII
    // UTF-8 text after all ASCII.
    return strcmp(((const sg_hashitem*)pVoid1)->pszKey, ((const sg_hashitem*)pVoid2)->pszKey);
}

int SG_vhash_sort_callback__decreasing(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData)
{
    SG_UNUSED_PARAM(pCtx);
    SG_UNUSED_PARAM(pVoidData);
    // Compared the other way round rather than negated: -INT_MIN would overflow.
    return strcmp(((const sg_hashitem*)pVoid2)->pszKey, ((const sg_hashitem*)pVoid1)->pszKey);
}

int SG_vhash_sort_callback__increasing_insensitive(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData)
{
    SG_UNUSED_PARAM(pCtx);
    SG_UNUSED_PARAM(pVoidData);
    // Keys that differ only in ASCII case compare as equal here, and the stable sort then keeps
    // their earlier relative order.
    return SG_stricmp(((const sg_hashitem*)pVoid1)->pszKey, ((const sg_hashitem*)pVoid2)->pszKey);
}

// Reads the named field of the maps that two pairs hold. Once the context
// holds an error every later comparison answers 0 at once, so the first error
// and its description are the ones reported after the sort.
static void sg_vhash__sort_fields(SG_context* pCtx, const void* pVoid1, const void* pVoid2, const char* pszField,
                                  SG_bool bInt, SG_int64* pi1, SG_int64* pi2, const char** ppsz1, const char** ppsz2)
{
    SG_vhash* pvh1 = NULL;
    SG_vhash* pvh2 = NULL;
    SG_ERR_CHECK_RETURN(SG_variant__get__vhash(pCtx, ((const sg_hashitem*)pVoid1)->pv, &pvh1));
    SG_ERR_CHECK_RETURN(SG_variant__get__vhash(pCtx, ((const sg_hashitem*)pVoid2)->pv, &pvh2));
    // Only the output pair selected by bInt is written, so callers may pass NULL for the other two
    // pointers.
    if (bInt)
    {
        SG_ERR_CHECK_RETURN(SG_vhash__get__int64(pCtx, pvh1, pszField, pi1));
        SG_ERR_CHECK_RETURN(SG_vhash__get__int64(pCtx, pvh2, pszField, pi2));
    }
    else
    {
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh1, pszField, ppsz1));
        SG_ERR_CHECK_RETURN(SG_vhash__get__sz(pCtx, pvh2, pszField, ppsz2));
    }
}

// Here pVoidData must be the field name. SG_vhash__sort passes NULL in its place, so the three
// field callbacks need a caller that supplies the name, as the SG_vhash__sort__vhash_field
// functions do.
int SG_vhash_sort_callback__vhash_field_int_asc(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData)
{
    SG_int64 i1 = 0, i2 = 0;
    if (SG_context__has_err(pCtx))
        return 0;
    sg_vhash__sort_fields(pCtx, pVoid1, pVoid2, (const char*)pVoidData, SG_TRUE, &i1, &i2, NULL, NULL);
    // After a failed read i1 or i2 may still hold its initial 0, which must not be taken for a
    // field value.
    if (SG_context__has_err(pCtx))
        return 0;
    // Compared instead of subtracted, since the difference of two 64-bit values can overflow and
    // need not fit in an int. Fields 3 and 7 give -1.
    return i1 < i2 ? -1 : i1 > i2 ? 1 : 0;
}

int SG_vhash_sort_callback__vhash_field_int_desc(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData)
{
    SG_int64 i1 = 0, i2 = 0;
    if (SG_context__has_err(pCtx))
        return 0;
    sg_vhash__sort_fields(pCtx, pVoid1, pVoid2, (const char*)pVoidData, SG_TRUE, &i1, &i2, NULL, NULL);
    if (SG_context__has_err(pCtx))
        return 0;
    // The ascending test with its signs swapped: fields 3 and 7 give 1, so 7 goes first. Equal
    // fields still give 0 and stay in their earlier order.
    return i1 < i2 ? 1 : i1 > i2 ? -1 : 0;
}

int SG_vhash_sort_callback__vhash_field_sz_asc(SG_context* pCtx, const void* pVoid1, const void* pVoid2, void* pVoidData)
{
    const char* psz1 = NULL;
    const char* psz2 = NULL;
    if (SG_context__has_err(pCtx))
        return 0;
    sg_vhash__sort_fields(pCtx, pVoid1, pVoid2, (const char*)pVoidData, SG_FALSE, NULL, NULL, &psz1, &psz2);
    // This check has to come before strcmp, because a failed read can leave psz1 or psz2 NULL.
    if (SG_context__has_err(pCtx))
        return 0;
    return strcmp(psz1, psz2);
}

static void sg_vhash__sort_pairs(SG_context* pCtx, SG_vhash* pvh, SG_vhash_compare_fn* pfnCompare, void* pVoidData)
{
    // With fewer than two pairs no comparison runs, so a single value without the requested field
    // raises no error.
    if (pvh->count >= 2)
    {
        // Called without an error check on purpose: an early return would skip the rebuild of the
        // chains. An error from a comparison waits in the context until the check after the
        // rebuild.
        SG_stable_sort(pCtx, pvh->aPairs, pvh->count, (SG_uint32)sizeof(sg_hashitem), pfnCompare, pVoidData);
        // The chains point into the pairs array: rebuild them whatever the
        // comparison reported, so the map stays consistent.
        SG_ERR_IGNORE(sg_vhash__rehash_after_reorder(pCtx, pvh));
        SG_ERR_CHECK_RETURN_CURRENT;
    }
}

// Sorts this map first and then, if asked, the maps found directly among its values, each level
// adding one recursive call. Maps inside arrays are not visited and keep their order. If a nested
// sort fails, the levels already sorted stay sorted.
void SG_vhash__sort(SG_context* pCtx, SG_vhash* pvh, SG_bool bRecursive, SG_vhash_compare_fn* pfnCompare)
{
    SG_NULLARGCHECK_RETURN(pvh);
    if (!pfnCompare)
        SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "pfnCompare is invalid: (pfnCompare!=NULL) is false.");
    SG_ERR_CHECK_RETURN(sg_vhash__sort_pairs(pCtx, pvh, pfnCompare, NULL));
    if (bRecursive)
    {
        for (SG_uint32 i = 0; i < pvh->count; i++)
        {
            // Sorting reorders the entries but not the variants they point to, so the nested map
            // can be sorted in place through its pointer.
            if (pvh->aPairs[i].pv->type == SG_VARTYPE_VHASH)
                SG_ERR_CHECK_RETURN(SG_vhash__sort(pCtx, pvh->aPairs[i].pv->value.pvh, SG_TRUE, pfnCompare));
        }
    }
}

void SG_vhash__sort__vhash_field_int__asc(SG_context* pCtx, SG_vhash* pvh, const char* psz_field)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_field);
    // The cast drops const only to fit the void* parameter; the callback turns it back into a
    // const string. The field name has to stay valid just for the duration of the sort.
    SG_ERR_CHECK_RETURN(sg_vhash__sort_pairs(pCtx, pvh, SG_vhash_sort_callback__vhash_field_int_asc, (void*)psz_field));
}

void SG_vhash__sort__vhash_field_int__desc(SG_context* pCtx, SG_vhash* pvh, const char* psz_field)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_field);
    SG_ERR_CHECK_RETURN(sg_vhash__sort_pairs(pCtx, pvh, SG_vhash_sort_callback__vhash_field_int_desc, (void*)psz_field));
}

void SG_vhash__sort__vhash_field_sz__asc(SG_context* pCtx, SG_vhash* pvh, const char* psz_field)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(psz_field);
    SG_ERR_CHECK_RETURN(sg_vhash__sort_pairs(pCtx, pvh, SG_vhash_sort_callback__vhash_field_sz_asc, (void*)psz_field));
}

// ---------------------------------------------------------------------------
// Nested maps
// ---------------------------------------------------------------------------

void SG_vhash__path__get__vhash(SG_context* pCtx, const SG_vhash* pvh, SG_vhash** ppvhResult, SG_bool* pbFound, ...)
{
    va_list ap;
    const char* psz_key = NULL;
    const SG_variant* pv = NULL;
    // The cast lets the walk hand out a modifiable map although pvh is const. With no keys listed
    // the result is pvh itself.
    SG_vhash* pvhCur = (SG_vhash*)pvh;
    SG_bool bFound = SG_TRUE;

    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(ppvhResult);
    va_start(ap, pbFound);
    // Each round looks one key up in the map reached so far. For the keys "a", "b", NULL, pvhCur
    // moves from pvh to the map under "a" and then to the map under "b". Without the closing NULL,
    // va_arg would read past the arguments.
    while ((psz_key = va_arg(ap, const char*)) != NULL)
    {
        SG_vhash__check__variant(pCtx, pvhCur, psz_key, &pv);
        // Errors leave the loop with break instead of returning, because va_end must run after
        // va_start on every way out.
        if (SG_context__has_err(pCtx))
            break;
        if (!pv)
        {
            bFound = SG_FALSE;
            break;
        }
        // An error raised by this conversion reaches the caller even when pbFound is given; found
        // 0 is reported only for an absent key.
        SG_variant__get__vhash(pCtx, pv, &pvhCur);
        if (SG_context__has_err(pCtx))
            break;
    }
    va_end(ap);
    SG_ERR_CHECK_RETURN_CURRENT;

    if (!bFound)
    {
        // Without pbFound the caller has no other way to learn of the missing key, so it becomes
        // an error and *ppvhResult is not written.
        if (!pbFound)
            SG_ERR_THROW_RETURN(SG_ERR_NOT_FOUND);
        *pbFound = SG_FALSE;
        *ppvhResult = NULL;
        return;
    }
    if (pbFound)
        *pbFound = SG_TRUE;
    *ppvhResult = pvhCur;
}

void SG_vhash__slashpath__walk(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, SG_bool bCreate,
                               SG_vhash** ppvhLeafParent, const char** ppszLeafName)
{
    // The walk writes terminators into the path, so it works on a private copy and leaves the
    // caller's string unchanged.
    char* pszCopy = NULL;
    SG_vhash* pvhCur = NULL;
    const SG_variant* pv = NULL;
    const char* pszLeaf = NULL;
    size_t len = 0;
    char* p = NULL;

    SG_NULLARGCHECK(pvh);
    SG_NULLARGCHECK(psz_path);
    // Rejecting the empty path first keeps psz_path[len - 1] below from indexing in front of the
    // string.
    if (!*psz_path)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "*psz_path is null");
    len = strlen(psz_path);
    if (psz_path[0] == '/')
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "psz_path is invalid: '/' != psz_path[0] is false.");
    if (psz_path[len - 1] == '/')
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "psz_path is invalid: '/' != psz_path[len-1] is false.");
    SG_NULLARGCHECK(ppvhLeafParent);
    SG_NULLARGCHECK(ppszLeafName);

    // The leaf name points into the caller's psz_path, not into the copy, so it outlives this call
    // but only as long as that path does.
    pszLeaf = strrchr(psz_path, '/');
    pszLeaf = pszLeaf ? pszLeaf + 1 : psz_path;

    // Walk every segment but the last, skipping empty ones (a//b is a/b).
    SG_ERR_CHECK(SG_strdup(pCtx, psz_path, &pszCopy));
    // Cuts the leaf off the copy: "a/b/c" leaves "a/b/" with leaf "c". A path without a slash
    // leaves an empty copy, so the loop does not run and the parent is pvh itself.
    pszCopy[pszLeaf - psz_path] = 0;
    pvhCur = pvh;
    p = pszCopy;
    // Ends at the end of the copy or once a map is missing. For "a//b/" the segments are "a", an
    // empty one that is skipped, and "b"; after the last slash p stands on the terminator.
    while (pvhCur && *p)
    {
        char* pSlash = strchr(p, '/');
        if (pSlash)
            *pSlash = 0;
        if (*p)
        {
            SG_ERR_CHECK(SG_vhash__check__variant(pCtx, pvhCur, p, &pv));
            // A present value must convert to a map, and it is not replaced even with bCreate. An
            // absent one is created with bCreate; otherwise pvhCur becomes NULL, which reports a
            // missing parent without an error. Maps created before a later failure stay in place.
            if (pv)
                SG_ERR_CHECK(SG_variant__get__vhash(pCtx, pv, &pvhCur));
            else if (bCreate)
                SG_ERR_CHECK(SG_vhash__addnew__vhash(pCtx, pvhCur, p, &pvhCur));
            else
                pvhCur = NULL;
        }
        if (!pSlash)
            break;
        p = pSlash + 1;
    }
    *ppvhLeafParent = pvhCur;
    *ppszLeafName = pszLeaf;

// Success falls through to here as well. Neither output points into the copy, so it can be freed
// on both paths.
fail:
    _sg_free(pCtx, pszCopy);
}

void SG_vhash__slashpath__get__variant(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, const SG_variant** ppv)
{
    SG_vhash* pvhParent = NULL;
    const char* pszLeaf = NULL;
    // Stays NULL when the parent map or the leaf is missing, which is how absence reaches the
    // caller.
    const SG_variant* pv = NULL;

    SG_NULLARGCHECK_RETURN(ppv);
    SG_ERR_CHECK_RETURN(SG_vhash__slashpath__walk(pCtx, pvh, psz_path, SG_FALSE, &pvhParent, &pszLeaf));
    if (pvhParent)
        SG_ERR_CHECK_RETURN(SG_vhash__check__variant(pCtx, pvhParent, pszLeaf, &pv));
    *ppv = pv;
}

void SG_vhash__slashpath__update__string__sz(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, const char* psz_val)
{
    SG_vhash* pvhParent = NULL;
    const char* pszLeaf = NULL;

    // Checked before the walk, so a NULL value does not leave newly created maps behind.
    SG_NULLARGCHECK_RETURN(psz_val);
    // With SG_TRUE a walk that succeeds has created the missing maps, so the parent needs no NULL
    // test here.
    SG_ERR_CHECK_RETURN(SG_vhash__slashpath__walk(pCtx, pvh, psz_path, SG_TRUE, &pvhParent, &pszLeaf));
    SG_ERR_CHECK_RETURN(SG_vhash__update__string__sz(pCtx, pvhParent, pszLeaf, psz_val));
}

void SG_vhash__slashpath__update__varray(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, SG_varray** ppva)
{
    SG_vhash* pvhParent = NULL;
    const char* pszLeaf = NULL;

    SG_NULLARGCHECK_RETURN(ppva);
    SG_NULLARGCHECK_RETURN(*ppva);
    // If the walk fails, *ppva has not been touched and the array still belongs to the caller.
    // Only the update below receives the caller's pointer.
    SG_ERR_CHECK_RETURN(SG_vhash__slashpath__walk(pCtx, pvh, psz_path, SG_TRUE, &pvhParent, &pszLeaf));
    SG_ERR_CHECK_RETURN(SG_vhash__update__varray(pCtx, pvhParent, pszLeaf, ppva));
}

void SG_vhash__slashpath__update__vhash(SG_context* pCtx, SG_vhash* pvh, const char* psz_path, SG_vhash** ppvh)
{
    SG_vhash* pvhParent = NULL;
    const char* pszLeaf = NULL;

    SG_NULLARGCHECK_RETURN(ppvh);
    SG_NULLARGCHECK_RETURN(*ppvh);
    // As with arrays, a failed walk leaves *ppvh with the caller, though maps created on the way
    // remain in pvh.
    SG_ERR_CHECK_RETURN(SG_vhash__slashpath__walk(pCtx, pvh, psz_path, SG_TRUE, &pvhParent, &pszLeaf));
    SG_ERR_CHECK_RETURN(SG_vhash__update__vhash(pCtx, pvhParent, pszLeaf, ppvh));
}

// ---------------------------------------------------------------------------
// JSON
// ---------------------------------------------------------------------------

static void sg_vhash__from_json(SG_context* pCtx, SG_vhash** ppvh, const char* pszJson, SG_uint32 len, SG_bool bFix)
{
    SG_vhash* pvh = NULL;
    SG_varray* pva = NULL;

    SG_NULLARGCHECK(ppvh);
    if (bFix)
        SG_ERR_CHECK(SG_veither__parse_json__buflen__utf8_fix(pCtx, pszJson, len, &pvh, &pva));
    else
        SG_ERR_CHECK(SG_veither__parse_json__buflen(pCtx, pszJson, len, &pvh, &pva));
    // The parser reports its result through one of two pointers. No map means that the text held
    // another kind of container, which is freed below together with the error.
    if (!pvh)
        SG_ERR_THROW(SG_ERR_JSON_WRONG_TYPE);
    *ppvh = pvh;
    // Ownership has moved to the caller. Clearing the local pointer keeps the shared cleanup from
    // freeing the returned map; on failure *ppvh is never written.
    pvh = NULL;

fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvh));
}

void SG_vhash__alloc__from_json__buflen(SG_context* pCtx, SG_vhash** ppvh, const char* pszJson, SG_uint32 len)
{
    SG_ERR_CHECK_RETURN(sg_vhash__from_json(pCtx, ppvh, pszJson, len, SG_FALSE));
}

void SG_vhash__alloc__from_json__buflen__utf8_fix(SG_context* pCtx, SG_vhash** ppvh, const char* pszJson, SG_uint32 len)
{
    SG_ERR_CHECK_RETURN(sg_vhash__from_json(pCtx, ppvh, pszJson, len, SG_TRUE));
}

void SG_vhash__alloc__from_json__sz(SG_context* pCtx, SG_vhash** ppvh, const char* pszJson)
{
    SG_NULLARGCHECK_RETURN(pszJson);
    SG_ERR_CHECK_RETURN(sg_vhash__from_json(pCtx, ppvh, pszJson, (SG_uint32)strlen(pszJson), SG_FALSE));
}

void SG_vhash__alloc__from_json__string(SG_context* pCtx, SG_vhash** ppvh, const SG_string* pJson)
{
    SG_NULLARGCHECK_RETURN(pJson);
    // The length is passed in bytes, not characters, as the parser's buflen interface expects.
    SG_ERR_CHECK_RETURN(sg_vhash__from_json(pCtx, ppvh, SG_string__sz(pJson), SG_string__length_in_bytes(pJson), SG_FALSE));
}

// Adapter between the iteration and the JSON writer: pVoidData must be the SG_jsonwriter that
// SG_vhash__write_json passes to SG_vhash__foreach.
void sg_vhash__write_json_callback(SG_context* pCtx, void* pVoidData, const SG_vhash* pvh, const char* psz_key, const SG_variant* pv)
{
    SG_UNUSED_PARAM(pvh);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_pair__variant(pCtx, (SG_jsonwriter*)pVoidData, psz_key, pv));
}

// Members are written in pair order, so sorting the map beforehand changes the text. An error in
// between returns before the end of the object is written.
void SG_vhash__write_json(SG_context* pCtx, const SG_vhash* pvh, SG_jsonwriter* pjson)
{
    SG_NULLARGCHECK_RETURN(pvh);
    SG_NULLARGCHECK_RETURN(pjson);
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_start_object(pCtx, pjson));
    SG_ERR_CHECK_RETURN(SG_vhash__foreach(pCtx, pvh, sg_vhash__write_json_callback, pjson));
    SG_ERR_CHECK_RETURN(SG_jsonwriter__write_end_object(pCtx, pjson));
}

// Runs a temporary writer over pStr. The writer is freed on success and failure alike, while pStr
// stays with the caller and is not reset to its earlier content on an error.
static void sg_vhash__to_json(SG_context* pCtx, const SG_vhash* pvh, SG_string* pStr, SG_bool bPretty)
{
    SG_jsonwriter* pjson = NULL;

    SG_NULLARGCHECK(pvh);
    SG_NULLARGCHECK(pStr);
    if (bPretty)
        SG_ERR_CHECK(SG_jsonwriter__alloc__pretty_print_NOT_for_storage(pCtx, &pjson, pStr));
    else
        SG_ERR_CHECK(SG_jsonwriter__alloc(pCtx, &pjson, pStr));
    SG_ERR_CHECK(SG_vhash__write_json(pCtx, pvh, pjson));

fail:
    SG_ERR_IGNORE(SG_jsonwriter__free(pCtx, pjson));
}

void SG_vhash__to_json(SG_context* pCtx, const SG_vhash* pvh, SG_string* pStr)
{
    SG_ERR_CHECK_RETURN(sg_vhash__to_json(pCtx, pvh, pStr, SG_FALSE));
}

void SG_vhash__to_json__pretty_print_NOT_for_storage(SG_context* pCtx, const SG_vhash* pvh, SG_string* pStr)
{
    SG_ERR_CHECK_RETURN(sg_vhash__to_json(pCtx, pvh, pStr, SG_TRUE));
}

/*
 * Checks, converts and formats small texts and digests through free functions that keep no
 * changing state of their own. Failures are recorded in the SG_context: a failing check either
 * returns at once or jumps to a fail label, which the success path also runs through to release
 * the locals. Results are built in locals and reach the caller's pointer only when complete. The
 * URL functions form a chain: url_query_string cuts out the text, parse_query_string splits it
 * into items through add_decoded, and build_query_string_hash turns the items into a lookup by
 * name.
 */
#include "common/dvk_utils.h"

#include "sg/sg_context.h"
#include "sg/sg_file.h"
#include "sg/sg_hash.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"
#include "sg/sg_web_utils.h"

#include <cstring>

void sg_e__validate_dbfile_name(SG_context* pCtx, const char* pszName)
{
    SG_string* pRaw = NULL;
    SG_string* pEncoded = NULL;

    if (!pszName)
        SG_ERR_THROW(SG_ERR_INVALIDARG);
    if (!*pszName)
        SG_ERR_THROW2(DVK_ERR_INVALID_DBFILE_NAME, "name of a dbfile cannot be an empty string");
    // Plain range comparisons keep the test independent of the locale. The stricter rule for the
    // first character stands apart because the loop below also accepts digits and underscores, so
    // "1db" fails here while "db1" passes.
    if (pszName[0] < 'a' || pszName[0] > 'z')
        SG_ERR_THROW2(DVK_ERR_INVALID_DBFILE_NAME, "name of a dbfile must begin with a lower case letter");
    for (const char* p = pszName; *p; p++)
    {
        // Bytes of a multi-byte character fall outside these ranges whether char is signed or not,
        // so a non-ASCII letter is refused. The first bad byte ends the function, so the two
        // strings are allocated at most once.
        if ((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_')
            continue;
        // The name comes from the caller: quote it only HTML-escaped.
        SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pRaw, pszName));
        SG_ERR_CHECK(SG_string__alloc(pCtx, &pEncoded));
        SG_ERR_CHECK(SG_htmlencode(pCtx, pRaw, pEncoded));
        SG_ERR_THROW_FMT(DVK_ERR_INVALID_DBFILE_NAME,
                         "name of a dbfile may contain only lower case letters, numbers, or an underscore: %s",
                         SG_string__sz(pEncoded));
    }

fail:
    SG_ERR_IGNORE(SG_string__free(pCtx, pRaw));
    SG_ERR_IGNORE(SG_string__free(pCtx, pEncoded));
}

void sg_e__normalize_auth_scheme_string(SG_context* pCtx, const char* pszScheme, char** ppszCanonical)
{
    SG_vhash* pvh = NULL;
    SG_string* pStr = NULL;
    SG_byte* pBuf = NULL;

    SG_NULLARGCHECK(pszScheme);
    SG_NULLARGCHECK(ppszCanonical);
    SG_ERR_CHECK(SG_vhash__alloc__from_json__sz(pCtx, &pvh, pszScheme));
    // Sorting makes the text independent of the order in which the members were written:
    // {"b":1,"a":2} and {"a":2,"b":1} both become {"a":2,"b":1}.
    SG_ERR_CHECK(SG_vhash__sort(pCtx, pvh, SG_TRUE, SG_vhash_sort_callback__increasing));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pStr));
    SG_ERR_CHECK(SG_vhash__to_json(pCtx, pvh, pStr));
    // Takes the text buffer out of the string, so that freeing pStr below does not free what the
    // caller receives. This is the last call that can fail, which is why pBuf needs no cleanup at
    // the label.
    SG_ERR_CHECK(SG_string__sizzle(pCtx, &pStr, &pBuf, NULL));
    *ppszCanonical = (char*)pBuf;

fail:
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvh));
    SG_ERR_IGNORE(SG_string__free(pCtx, pStr));
}

SG_bool is_special_column_name(const char* pszName)
{
    static const char* const kNames[] = {"z_rid", "z_txid", "z_rv", "z_gen_del", "z_gen_add"};
    if (!pszName)
        return SG_FALSE;
    // The comparison is exact and case-sensitive, so "Z_RID" counts as an ordinary column name.
    for (const char* n : kNames)
        if (strcmp(pszName, n) == 0)
            return SG_TRUE;
    return SG_FALSE;
}

#define DVK_SHA1_BLOCK 4096

void sg_e__sha1_file(SG_context* pCtx, const char* pszPath, char* pszHex)
{
    SG_file* pFile = NULL;
    SGHASH_handle* h = NULL;
    SG_byte buf[DVK_SHA1_BLOCK];
    // The digest is built here and copied out at the very end, so the caller's buffer stays
    // untouched when a step fails.
    char hex[DVK_SHA1_HEX_BUFFER];
    SG_error err = SG_ERR_OK;

    if (!pszPath)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "path is null");
    SG_NULLARGCHECK(pszHex);
    SG_ERR_CHECK(SG_file__open(pCtx, pszPath, SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &pFile));
    err = SGHASH_init(&h);
    if (SG_IS_ERROR(err))
        SG_ERR_THROW(err);
    // Read to the end of the file, however long it is.
    for (;;)
    {
        SG_uint32 got = 0;
        SG_file__read(pCtx, pFile, DVK_SHA1_BLOCK, buf, &got);
        // The file layer reports the end of the file as an error. It has to be cleared before
        // leaving the loop, or a complete read would be returned to the caller as a failure.
        if (SG_context__err_equals(pCtx, SG_ERR_EOF))
        {
            SG_context__err_reset(pCtx);
            break;
        }
        SG_ERR_CHECK_CURRENT;
        // Only the bytes just read are hashed, since the last block is usually shorter: a file of
        // 5000 bytes can arrive as 4096 and then 904.
        err = SGHASH_update(h, buf, got);
        if (SG_IS_ERROR(err))
            SG_ERR_THROW(err);
    }
    err = SGHASH_final(&h, hex, sizeof(hex));
    if (SG_IS_ERROR(err))
        SG_ERR_THROW(err);
    SG_ERR_CHECK(SG_file__close(pCtx, &pFile));
    memcpy(pszHex, hex, DVK_SHA1_HEX_BUFFER);

fail:
    SGHASH_abort(&h);
    SG_ERR_IGNORE(SG_file__close(pCtx, &pFile));
}

void sg_e__sha1_buf(SG_context* pCtx, const SG_byte* pBuf, SG_uint32 len, char* pszHex)
{
    SGHASH_handle* h = NULL;
    char hex[DVK_SHA1_HEX_BUFFER];
    SG_error err = SG_ERR_OK;

    // A null buffer is refused even when len is 0. A valid pointer with length 0 gives the digest
    // of empty input.
    if (!pBuf)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "buf is null");
    SG_NULLARGCHECK(pszHex);
    err = SGHASH_init(&h);
    if (SG_IS_ERROR(err))
        SG_ERR_THROW(err);
    err = SGHASH_update(h, pBuf, len);
    if (SG_IS_ERROR(err))
        SG_ERR_THROW(err);
    err = SGHASH_final(&h, hex, sizeof(hex));
    if (SG_IS_ERROR(err))
        SG_ERR_THROW(err);
    memcpy(pszHex, hex, DVK_SHA1_HEX_BUFFER);

fail:
    SGHASH_abort(&h);
}

void dvk_db__get_placeholders_n(SG_context* pCtx, SG_int32 count, SG_string** ppstr)
{
    SG_string* pStr = NULL;

    SG_NULLARGCHECK(ppstr);
    SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pStr, "?"));
    // The first "?" is already there, so the loop starts at 1: a count of 3 appends twice and
    // gives "?,?,?". A negative count gives a single "?", as 0 does.
    for (SG_int32 i = 1; i < count; i++)
        SG_ERR_CHECK(SG_string__append__buf_len(pCtx, pStr, (const SG_byte*)",?", 2));
    *ppstr = pStr;
    pStr = NULL;

fail:
    SG_ERR_IGNORE(SG_string__free(pCtx, pStr));
}

void dvk_db__get_placeholders_string(SG_context* pCtx, const char* pszList, SG_string** ppstr)
{
    // Items are one more than commas, so "a,b,c" counts 3 and an empty text still counts 1.
    SG_int32 count = 1;
    SG_NULLARGCHECK_RETURN(pszList);
    for (const char* p = pszList; *p; p++)
        if (*p == ',')
            count++;
    SG_ERR_CHECK_RETURN(dvk_db__get_placeholders_n(pCtx, count, ppstr));
}

void url_query_string(SG_context* pCtx, const char* pszUrl, char** ppszQuery)
{
    char* psz = NULL;

    SG_NULLARGCHECK_RETURN(pszUrl);
    SG_NULLARGCHECK_RETURN(ppszQuery);
    // The copy keeps the "?" itself: "/a?x=1" gives "?x=1". parse_query_string skips that leading
    // mark, so the result can be passed straight on, but a NULL result must be kept from it
    // because it rejects null.
    const char* q = strchr(pszUrl, '?');
    if (q)
        SG_ERR_CHECK_RETURN(SG_strdup(pCtx, q, &psz));
    *ppszQuery = psz;
}

void url_path(SG_context* pCtx, const char* pszUrl, char** ppszPath)
{
    char* psz = NULL;

    SG_NULLARGCHECK_RETURN(pszUrl);
    SG_NULLARGCHECK_RETURN(ppszPath);
    if (pszUrl[0] != '/')
        SG_ERR_THROW_FMT_RETURN(SG_ERR_UNSPECIFIED, "invalid URL: %s", pszUrl);
    const char* q = strchr(pszUrl, '?');
    // For "/a?x=1" the length is 2 and the result "/a"; without a "?" the whole URL is copied. The
    // extra byte allocated below holds the terminator.
    SG_uint32 len = (SG_uint32)(q ? q - pszUrl : strlen(pszUrl));
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, len + 1, &psz));
    memcpy(psz, pszUrl, len);
    psz[len] = 0;
    *ppszPath = psz;
}

// Returns the digit's value, 0 to 15, for either letter case. The -1 for other characters lets
// add_decoded test both digits before it combines them.
static int dvk__hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void add_decoded(SG_context* pCtx, SG_vhash* pvh, const char* pszKey, const char* pStart, const char* pEnd)
{
    SG_string* pStr = NULL;

    SG_NULLARGCHECK(pvh);
    SG_NULLARGCHECK(pszKey);
    SG_NULLARGCHECK(pStart);
    SG_NULLARGCHECK(pEnd);
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pStr));
    for (const char* p = pStart; p < pEnd; p++)
    {
        SG_byte b = (SG_byte)*p;
        if (*p == '+')
            b = ' ';
        else if (*p == '%' && pEnd - p >= 3 && dvk__hex_digit(p[1]) >= 0 && dvk__hex_digit(p[2]) >= 0)
        {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. The three-character test above keeps the
            // lookahead inside the range, so an incomplete "%4" or a malformed "%zz" is copied
            // literally. Skipping 2 here plus the loop's own step passes the whole escape.
            b = (SG_byte)(dvk__hex_digit(p[1]) * 16 + dvk__hex_digit(p[2]));
            p += 2;
        }
        SG_ERR_CHECK(SG_string__append__buf_len(pCtx, pStr, &b, 1));
    }
    SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh, pszKey, SG_string__sz(pStr)));

fail:
    SG_ERR_IGNORE(SG_string__free(pCtx, pStr));
}

void parse_query_string(SG_context* pCtx, const char* pszQuery, SG_varray** ppva)
{
    SG_varray* pva = NULL;
    SG_vhash* pvhItem = NULL;
    // Declared before the first check because C++ does not allow a goto to jump over an
    // initialized variable in the same scope.
    const char* p = NULL;

    SG_NULLARGCHECK(pszQuery);
    SG_NULLARGCHECK(ppva);
    SG_ERR_CHECK(SG_varray__alloc(pCtx, &pva));
    p = pszQuery;
    if (*p == '?')
        p++;
    while (*p)
    {
        // "?a=1&b&c=" gives three items: a with value "1", b without "v", and c with an empty
        // value. An empty name stops the parse, as in "a&&b" or "=1", but a single trailing "&" is
        // accepted because the loop then finds the end of the text.
        const char* nameEnd = p + strcspn(p, "&=");
        if (nameEnd == p)
            SG_ERR_THROW_FMT(SG_ERR_UNSPECIFIED, "invalid URL query string: %s", p);
        // The new item belongs to the array; pvhItem only borrows it, so freeing pva is enough
        // after a failure.
        SG_ERR_CHECK(SG_varray__appendnew__vhash(pCtx, pva, &pvhItem));
        SG_ERR_CHECK(add_decoded(pCtx, pvhItem, "n", p, nameEnd));
        p = nameEnd;
        if (*p == '=')
        {
            const char* valueStart = p + 1;
            // The value runs to the next "&" and may contain further "=" signs: "a=b=c" has the
            // value "b=c".
            const char* valueEnd = valueStart + strcspn(valueStart, "&");
            SG_ERR_CHECK(add_decoded(pCtx, pvhItem, "v", valueStart, valueEnd));
            p = valueEnd;
        }
        if (*p == '&')
            p++;
    }
    *ppva = pva;
    pva = NULL;

fail:
    SG_ERR_IGNORE(SG_varray__free(pCtx, pva));
}

void build_query_string_hash(SG_context* pCtx, const SG_varray* pvaItems, SG_vhash** ppvh)
{
    SG_vhash* pvh = NULL;
    SG_vhash* pvhItem = NULL;
    const char* pszName = NULL;
    const char* pszValue = NULL;

    SG_NULLARGCHECK(pvaItems);
    SG_NULLARGCHECK(ppvh);
    SG_ERR_CHECK(SG_vhash__alloc(pCtx, &pvh));
    for (SG_uint32 i = 0; i < pvaItems->count; i++)
    {
        SG_ERR_CHECK(SG_varray__get__vhash(pCtx, pvaItems, i, &pvhItem));
        SG_ERR_CHECK(SG_vhash__get__sz(pCtx, pvhItem, "n", &pszName));
        // Check, unlike the get used for "n", accepts a missing member. pszValue is then null and
        // an empty text is stored, so the hash no longer distinguishes "b" from "b=".
        SG_ERR_CHECK(SG_vhash__check__sz(pCtx, pvhItem, "v", &pszValue));
        SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh, pszName, pszValue ? pszValue : ""));
    }
    *ppvh = pvh;
    pvh = NULL;

fail:
    SG_ERR_IGNORE(SG_vhash__free(pCtx, pvh));
}

void dvk_error__prepend(SG_context* pCtx, const char* pszText)
{
    const char* pszOld = NULL;
    char* pszCopy = NULL;

    if (!pszText || !SG_context__has_err(pCtx))
        return;
    SG_context__err_get_description(pCtx, &pszOld);
    // The old text lives in the context's own buffer: copy it before the
    // description is rewritten from it. Work in a nested level, so that a
    // failure here never touches the recorded error.
    if (pszOld && *pszOld)
    {
        SG_context__push_level(pCtx);
        SG_strdup(pCtx, pszOld, &pszCopy);
        SG_context__pop_level(pCtx);
    }
    if (pszCopy)
        SG_context__err_set_description(pCtx, "%s:\n%s", pszText, pszCopy);
    else
        SG_context__err_set_description(pCtx, "%s", pszText);
    _sg_free__no_ctx(pszCopy);
}

void dvk_error__add_details(SG_context* pCtx, const char* pszTableId, const char* pszVerb, const char* pszTableName)
{
    char* pszSentence = NULL;

    if (!pszTableId || !SG_context__has_err(pCtx))
        return;
    if (!pszVerb)
        pszVerb = "operating on";
    SG_context__push_level(pCtx);
    // With verb "reading" and ID 7, the name Orders gives: Error while reading "Orders" (ID 7). A
    // name that already starts with a quote or bracket is not quoted again, and without a name
    // only the ID is given.
    if (!pszTableName || !*pszTableName)
        SG_alloc_sprintf(pCtx, &pszSentence, "Error while %s table with ID=%s", pszVerb, pszTableId);
    else if (pszTableName[0] == '"' || pszTableName[0] == '[')
        SG_alloc_sprintf(pCtx, &pszSentence, "Error while %s %s (ID %s)", pszVerb, pszTableName, pszTableId);
    else
        SG_alloc_sprintf(pCtx, &pszSentence, "Error while %s \"%s\" (ID %s)", pszVerb, pszTableName, pszTableId);
    // The level must be popped before dvk_error__prepend runs, because that function looks for the
    // recorded error at the current level.
    SG_context__pop_level(pCtx);
    if (pszSentence)
        dvk_error__prepend(pCtx, pszSentence);
    _sg_free__no_ctx(pszSentence);
}

SG_bool is_valid_pkg_version(SG_uint32 version)
{
    return version >= 2 && version <= 6;
}

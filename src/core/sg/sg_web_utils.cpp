/*
 * Converts text at the edges of a web application: HTML escaping, URL decoding, query strings,
 * strict integers and ODBC connection strings. Query strings are split first and decoded
 * afterwards, piece by piece, into a map. The integer parser uses the HTML escaper to quote
 * rejected input in its error. The functions share no state; results go into objects the caller
 * supplies, and temporaries are released at a common exit label.
 */
#include "sg/sg_web_utils.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_vhash.h"

#include <cstring>

#define SG_QUERYSTRING_MAX_PARAMS 256

void SG_htmlencode(SG_context* pCtx, const SG_string* pRaw, SG_string* pEncoded)
{
    SG_NULLARGCHECK_RETURN(pRaw);
    SG_NULLARGCHECK_RETURN(pEncoded);
    // The output is cleared before the input is read, so pRaw and pEncoded must be two different
    // strings.
    SG_ERR_CHECK_RETURN(SG_string__clear(pCtx, pEncoded));
    const char* p = SG_string__sz(pRaw);
    // Start of the text not yet copied. Plain characters are appended as whole runs: for "a<b" the
    // "<" flushes "a" and appends "&lt;", and the "b" is appended after the loop.
    const char* run = p;
    for (; *p; p++)
    {
        const char* entity = NULL;
        switch (*p)
        {
        case '"': entity = "&quot;"; break;
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        // Inside the switch, continue applies to the for loop, so a plain character skips the
        // flush below and just lengthens the run.
        default: continue;
        }
        if (p > run)
            SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pEncoded, (const SG_byte*)run, (SG_uint32)(p - run)));
        SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pEncoded, entity));
        run = p + 1;
    }
    if (p > run)
        SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pEncoded, (const SG_byte*)run, (SG_uint32)(p - run)));
}

static int sg_web__hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes form-style URL text into pOut, replacing its content; a NULL input gives an empty
// string. Output is appended byte by byte, so a UTF-8 character spread over several escapes comes
// together again.
void _decodeString(SG_context* pCtx, const char* psz, SG_string* pOut)
{
    SG_NULLARGCHECK_RETURN(pOut);
    SG_ERR_CHECK_RETURN(SG_string__clear(pCtx, pOut));
    if (!psz)
        return;
    for (const char* p = psz; *p; p++)
    {
        SG_byte b = (SG_byte)*p;
        if (*p == '+')
            b = ' ';
        else if (*p == '%')
        {
            int hi = sg_web__hex_digit(p[1]);
            // The second digit is read only if the first is valid. With "%" at the end of the text
            // p[1] is the terminator, and p[2] would lie beyond it.
            int lo = hi < 0 ? -1 : sg_web__hex_digit(p[2]);
            if (hi < 0 || lo < 0)
                return; // what was decoded so far is the result
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Skipping two digits here and one
            // character in the loop header passes the whole escape.
            b = (SG_byte)(hi * 16 + lo);
            p += 2;
        }
        SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pOut, &b, 1));
    }
}

void SG_querystring_to_vhash(SG_context* pCtx, const char* pszParams, SG_vhash* pvh)
{
    char** aParts = NULL;
    SG_uint32 countParts = 0;
    char** aPieces = NULL;
    SG_uint32 countPieces = 0;
    SG_string* pName = NULL;
    SG_string* pValue = NULL;

    SG_NULLARGCHECK(pszParams);
    SG_NULLARGCHECK(pvh);
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pName));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pValue));
    // Splitting comes before decoding so that escaped separators stay data: "a=1%262" is one pair
    // with the value "1&2".
    SG_ERR_CHECK(SG_string__split__sz_asciichar(pCtx, pszParams, '&', SG_QUERYSTRING_MAX_PARAMS, &aParts, &countParts));
    for (SG_uint32 i = 0; i < countParts; i++)
    {
        // Skips the empty parts that a doubled, leading or trailing "&" produces.
        if (!aParts[i][0])
            continue;
        SG_ERR_CHECK(SG_string__split__sz_asciichar(pCtx, aParts[i], '=', 2, &aPieces, &countPieces));
        SG_ERR_CHECK(_decodeString(pCtx, aPieces[0], pName));
        // A name without "=" is stored with an empty value.
        SG_ERR_CHECK(_decodeString(pCtx, countPieces > 1 ? aPieces[1] : "", pValue));
        // Uses add, not update, so a repeated name raises the duplicate-key error; pairs added
        // before it remain in pvh.
        SG_ERR_CHECK(SG_vhash__add__string__sz(pCtx, pvh, SG_string__sz(pName), SG_string__sz(pValue)));
        SG_ERR_IGNORE(SG_stringlist__free(pCtx, aPieces, countPieces));
        // Reset after the free, so that an error in the next round does not make the cleanup free
        // this list again.
        aPieces = NULL;
        countPieces = 0;
    }

fail:
    SG_ERR_IGNORE(SG_stringlist__free(pCtx, aPieces, countPieces));
    SG_ERR_IGNORE(SG_stringlist__free(pCtx, aParts, countParts));
    SG_ERR_IGNORE(SG_string__free(pCtx, pName));
    SG_ERR_IGNORE(SG_string__free(pCtx, pValue));
}

void SG_int32__parse__strict__htmlesacpe(SG_context* pCtx, SG_int32* pValue, const char* psz)
{
    SG_error err = SG_ERR_OK;
    SG_int32 v = 0;
    SG_string* pRaw = NULL;
    SG_string* pEncoded = NULL;

    // The parse runs on its own context level, so its error can be read into err and dropped; the
    // errors thrown below are raised afresh in the caller's level.
    SG_context__push_level(pCtx);
    SG_int32__parse__strict(pCtx, &v, psz);
    SG_context__get_err(pCtx, &err);
    SG_context__pop_level(pCtx);
    if (SG_IS_OK(err))
    {
        *pValue = v;
        return;
    }
    // Only a parse failure with text to quote gets the escaped description; other errors are
    // passed on by code alone.
    if (err != SG_ERR_INT_PARSE || !psz)
        SG_ERR_THROW(err);
    // The input may come from a request: quote it only HTML-escaped.
    SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pRaw, psz));
    SG_ERR_CHECK(SG_string__alloc(pCtx, &pEncoded));
    SG_ERR_CHECK(SG_htmlencode(pCtx, pRaw, pEncoded));
    SG_ERR_THROW2(SG_ERR_INT_PARSE, SG_string__sz(pEncoded));

fail:
    SG_ERR_IGNORE(SG_string__free(pCtx, pRaw));
    SG_ERR_IGNORE(SG_string__free(pCtx, pEncoded));
}

void sg_set_odbc_database(SG_context* pCtx, const char* pszDatabase, SG_string* pConnection)
{
    static const char kAttr[] = "database=";
    const size_t lenAttr = sizeof(kAttr) - 1;
    // The new text is built apart because pszOld, pAttr and pRest point into pConnection. It is
    // replaced only in the last step, so an earlier failure leaves it unchanged.
    SG_string* pNew = NULL;
    const char* pszOld = NULL;
    const char* pAttr = NULL;
    const char* pRest = NULL;

    SG_NULLARGCHECK(pConnection);
    if (!pszDatabase || !*pszDatabase)
        return;
    pszOld = SG_string__sz(pConnection);

    // Candidates: the start, then the character behind each ";" found from a
    // failed candidate's second character on.
    for (const char* p = pszOld; *p;)
    {
        if (SG_strnicmp(p, kAttr, lenAttr) == 0)
        {
            pAttr = p;
            break;
        }
        const char* semi = strchr(p + 1, ';');
        if (!semi)
            break;
        p = semi + 1;
    }

    SG_ERR_CHECK(SG_string__alloc(pCtx, &pNew));
    if (pAttr)
    {
        const char* pValue = pAttr + lenAttr;
        if (*pValue == '{')
        {
            const char* close = strchr(pValue, '}');
            pRest = close ? close + 1 : pValue + strlen(pValue);
        }
        else
        {
            const char* semi = strchr(pValue, ';');
            pRest = semi ? semi : pValue + strlen(pValue);
        }
        // The old separator is dropped because the new attribute brings its own.
        // "Driver=X;Database=old;Uid=u" with "new" becomes "Driver=X;Database={new};Uid=u".
        if (*pRest == ';')
            pRest++;
        SG_ERR_CHECK(SG_string__append__buf_len(pCtx, pNew, (const SG_byte*)pszOld, (SG_uint32)(pAttr - pszOld)));
    }
    else
    {
        SG_ERR_CHECK(SG_string__append__format(pCtx, pNew, "%s;", pszOld));
        pRest = "";
    }
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pNew, "Database={"));
    for (const char* q = pszDatabase; *q; q++)
    {
        SG_ERR_CHECK(SG_string__append__buf_len(pCtx, pNew, (const SG_byte*)q, 1));
        // A closing brace ends a braced ODBC value, so one inside the name is doubled: "a}b" is
        // written as "{a}}b}".
        if (*q == '}')
            SG_ERR_CHECK(SG_string__append__buf_len(pCtx, pNew, (const SG_byte*)q, 1));
    }
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pNew, "};"));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pNew, pRest));
    SG_ERR_CHECK(SG_string__set__string(pCtx, pConnection, pNew));

fail:
    SG_ERR_IGNORE(SG_string__free(pCtx, pNew));
}

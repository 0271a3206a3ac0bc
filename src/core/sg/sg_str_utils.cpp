/*
 * Copies, formats, compares, converts, quotes and searches byte strings, keeping no state between
 * calls. Functions that take a context report failure through it, so a caller tests the context
 * before using an output; the comparisons and the heap formatters have no context and answer
 * through their return value alone. Most public functions are thin layers over a few static
 * helpers: the signed strict parsers share one digit scanner that takes a separate limit for each
 * sign, the substring and trim functions share one clamped copy, and the two SQL escapers differ
 * only in the quote they double.
 */
#include "sg/sg_str_utils.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- copies and formatting ----

void SG_strdup(SG_context* pCtx, const char* szSrc, char** pszCopy)
{
    char* p = NULL;
    SG_NULLARGCHECK_RETURN(szSrc);
    SG_NULLARGCHECK_RETURN(pszCopy);
    size_t len = strlen(szSrc);
    // The allocator takes a 32-bit size, so a length whose len + 1 would not fit is refused here;
    // otherwise the cast below could turn it into a small number and the memcpy would run past the
    // block.
    if (len >= UINT32_MAX)
        SG_ERR_THROW_RETURN(SG_ERR_LIMIT_EXCEEDED);
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, (SG_uint32)(len + 1), &p));
    memcpy(p, szSrc, len + 1);
    *pszCopy = p;
}

char* SG_strdup_no_ctx(const char* szSrc)
{
    // NULL comes back both for a NULL source and when memory runs out, so a caller that must tell
    // them apart checks szSrc itself.
    return szSrc ? strdup(szSrc) : NULL;
}

// Copies n bytes and zero-fills the rest of the buffer (lenDest >= 1).
static void sg_copy_and_fill(char* szDest, SG_uint32 lenDest, const char* szSrc, size_t n)
{
    // Callers pass n <= lenDest - 1, so the fill below writes at least one zero byte, and that
    // byte is the terminator.
    memcpy(szDest, szSrc, n);
    memset(szDest + n, 0, lenDest - n);
}

void SG_strcpy(SG_context* pCtx, char* szDest, SG_uint32 lenDest, const char* szSrc)
{
    SG_NULLARGCHECK_RETURN(szDest);
    SG_ARGCHECK_RETURN(lenDest>=1, lenDest);
    SG_NULLARGCHECK_RETURN(szSrc);
    // The scan stops at lenDest bytes, so a long source is not read to its end just to learn that
    // it does not fit. With lenDest 4, "abc" gives 3 and fits, while "abcd" gives 4 and is cut to
    // "abc" with an error.
    size_t lenSrc = strnlen(szSrc, lenDest);
    if (lenSrc >= lenDest) {
        sg_copy_and_fill(szDest, lenDest, szSrc, lenDest - 1);
        SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
    }
    sg_copy_and_fill(szDest, lenDest, szSrc, lenSrc);
}

void SG_strncpy(SG_context* pCtx, char* szDest, SG_uint32 lenDest, const char* szSrc, SG_uint32 lenSrc)
{
    SG_NULLARGCHECK_RETURN(szDest);
    SG_ARGCHECK_RETURN(lenDest >= 1, lenDest);
    SG_NULLARGCHECK_RETURN(szSrc);
    // At most lenSrc bytes are looked at, so the source needs no NUL when it holds at least lenSrc
    // bytes.
    size_t n = strnlen(szSrc, lenSrc);
    if (n >= lenDest) {
        sg_copy_and_fill(szDest, lenDest, szSrc, lenDest - 1);
        if (n > (size_t)lenDest - 1)
            SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
        return;
    }
    sg_copy_and_fill(szDest, lenDest, szSrc, n);
}

void SG_strcat(SG_context* pCtx, char* bufDest, SG_uint32 lenDest, const char* szSrc)
{
    SG_NULLARGCHECK_RETURN(bufDest);
    SG_NULLARGCHECK_RETURN(szSrc);
    // Never look past lenDest for the end of the text already there.
    size_t lenCur = strnlen(bufDest, lenDest);
    // This also guarantees that the space left, lenDest - lenCur, is at least 1, which SG_strcpy
    // requires. Text that already fills the buffer up to its NUL leaves exactly 1, so only an
    // empty string can then be appended without an error.
    SG_ARGCHECK_RETURN((strnlen(bufDest, lenDest) < lenDest), bufDest);
    SG_ERR_CHECK_RETURN(SG_strcpy(pCtx, bufDest + lenCur, (SG_uint32)(lenDest - lenCur), szSrc));
}

void SG_sprintf(SG_context* pCtx, char* pBuf, SG_uint32 lenBuf, const char* szFormat, ...)
{
    va_list ap;
    int n;
    SG_NULLARGCHECK_RETURN(pBuf);
    SG_ARGCHECK_RETURN(lenBuf>0, lenBuf);
    // Emptied before the format is checked, so a NULL format still leaves a valid empty string. It
    // also means pBuf cannot serve as one of the arguments: its old text is gone before formatting
    // starts.
    pBuf[0] = 0;
    SG_NULLARGCHECK_RETURN(szFormat);
    va_start(ap, szFormat);
    // Cleared so that a value left by an earlier call is not taken for the cause of this failure.
    // If vsnprintf fails without setting errno, EINVAL stands in, so the error raised is never
    // built from 0.
    errno = 0;
    n = vsnprintf(pBuf, lenBuf, szFormat, ap);
    va_end(ap);
    if (n < 0) {
        int e = errno ? errno : EINVAL;
        pBuf[0] = 0;
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(e));
    }
    // vsnprintf returns the length without the NUL, so n equal to lenBuf is already too long: 8
    // characters need a buffer of 9.
    if ((SG_uint32)n >= lenBuf) {
        pBuf[0] = 0;
        SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
    }
}

void SG_vsprintf_truncate(SG_context* pCtx, char* pBuf, SG_uint32 lenBuf, const char* szFormat, va_list ap)
{
    SG_NULLARGCHECK_RETURN(pBuf);
    SG_ARGCHECK_RETURN(lenBuf>0, lenBuf);
    SG_NULLARGCHECK_RETURN(szFormat);
    errno = 0;
    // Only a negative result is an error. When the output is too long, vsnprintf has already cut
    // it to lenBuf - 1 bytes and terminated it.
    if (vsnprintf(pBuf, lenBuf, szFormat, ap) < 0) {
        int e = errno ? errno : EINVAL;
        pBuf[0] = 0;
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(e));
    }
}

void SG_sprintf_truncate(SG_context* pCtx, char* pBuf, SG_uint32 lenBuf, const char* szFormat, ...)
{
    va_list ap;
    va_start(ap, szFormat);
    SG_vsprintf_truncate(pCtx, pBuf, lenBuf, szFormat, ap);
    va_end(ap);
    // The context is tested only after va_end, because returning on an error straight from the
    // call above would skip it.
    SG_ERR_CHECK_RETURN_CURRENT;
}

// Formats into a 64-byte block first and, if that is too small, again into one of the exact size.
// The list ap itself is not consumed here; ending it remains the caller's job.
char* SG_vmprintf(const char* szFormat, va_list ap)
{
    if (!szFormat)
        return NULL;
    size_t size = 64;
    char* p = (char*)malloc(size);
    if (!p)
        return NULL;
    va_list aq;
    // vsnprintf uses up the list it is given, so each pass works on its own copy and ap stays
    // usable for the second.
    va_copy(aq, ap);
    int n = vsnprintf(p, size, szFormat, aq);
    va_end(aq);
    if (n < 0) {
        free(p);
        return NULL;
    }
    // An output of 63 characters still fits with its NUL; one of 100 gives n = 100 and a second
    // block of 101 bytes. The first block is freed rather than grown, since the whole text is
    // formatted again.
    if ((size_t)n >= size) {
        free(p);
        size = (size_t)n + 1;
        p = (char*)malloc(size);
        if (!p)
            return NULL;
        va_copy(aq, ap);
        n = vsnprintf(p, size, szFormat, aq);
        va_end(aq);
        // The second pass can differ from the first if a string argument changed in between; a
        // result that no longer fits gives NULL rather than a cut text.
        if (n < 0 || (size_t)n >= size) {
            free(p);
            return NULL;
        }
    }
    return p;
}

char* SG_mprintf(const char* szFormat, ...)
{
    va_list ap;
    va_start(ap, szFormat);
    char* p = SG_vmprintf(szFormat, ap);
    va_end(ap);
    return p;
}

// ---- comparisons ----

static inline int sg_lower(unsigned char c)
{
    // Folds only the letters A to Z, whatever the locale, so bytes of UTF-8 sequences compare by
    // their plain value.
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Compares the lower-case forms, which affects order as well as equality: '_' (95) sorts before
// "A", folded to 97, although strcmp puts it after. Neither argument may be NULL.
int SG_stricmp(const char* a, const char* b)
{
    const unsigned char* pa = (const unsigned char*)a;
    const unsigned char* pb = (const unsigned char*)b;
    for (;; pa++, pb++) {
        int d = sg_lower(*pa) - sg_lower(*pb);
        // When the difference is 0 and *pa is the NUL, both strings ended together, so they are
        // equal. If only one ended, the difference is already non-zero.
        if (d != 0 || *pa == 0)
            return d;
    }
}

// With n = 0 the answer is 0 and neither pointer is read.
int SG_strnicmp(const char* a, const char* b, size_t n)
{
    const unsigned char* pa = (const unsigned char*)a;
    const unsigned char* pb = (const unsigned char*)b;
    for (size_t i = 0; i < n; i++) {
        int d = sg_lower(pa[i]) - sg_lower(pb[i]);
        if (d != 0 || pa[i] == 0)
            return d;
    }
    return 0;
}

// Shares the string comparison, so it stops with 0 at a NUL found at the same place in both
// buffers; bytes after it are not compared.
int SG_memicmp(const char* a, const char* b, size_t n)
{
    return SG_strnicmp(a, b, n);
}

// NULL sorts before every string, the empty one included, and two NULLs are equal: NULL against ""
// gives 0 - 1 = -1.
int SG_strcmp__null(const char* a, const char* b)
{
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    return strcmp(a, b);
}

int SG_stricmp__null(const char* a, const char* b)
{
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    return SG_stricmp(a, b);
}

// An empty prefix matches every string that is not NULL, while a NULL on either side never
// matches.
SG_bool SG_sz__starts_with(const char* psz, const char* szPrefix)
{
    if (!psz || !szPrefix)
        return SG_FALSE;
    return strncmp(psz, szPrefix, strlen(szPrefix)) == 0;
}

// ---- ASCII ----

SG_bool SG_ascii__is_valid(const char* sz)
{
    if (!sz)
        return SG_FALSE;
    for (const unsigned char* p = (const unsigned char*)sz; *p; p++)
        if (*p & 0x80)
            return SG_FALSE;
    return SG_TRUE;
}

void SG_ascii__find__char(SG_context* pCtx, const char* sz, char c, SG_int32* pIndex)
{
    SG_NULLARGCHECK_RETURN(sz);
    // Where char is signed, this refuses bytes with the high bit set. A c of 0 is accepted but
    // gives -1, because the scan ends at the NUL before comparing it.
    SG_ARGCHECK_RETURN(c>=0, c);
    SG_NULLARGCHECK_RETURN(pIndex);
    for (SG_int32 i = 0; sz[i]; i++) {
        // Tested byte by byte as the scan goes, so a non-ASCII byte is reported only when it comes
        // before the first match. On that error *pIndex is left unwritten.
        if ((unsigned char)sz[i] & 0x80)
            SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "sz is invalid: it contains non-ASCII characters.");
        if (sz[i] == c) {
            *pIndex = i;
            return;
        }
    }
    *pIndex = -1;
}

static void sg_substring(SG_context* pCtx, const char* szSrc, SG_uint32 start, size_t len, char** pszCopy)
{
    char* p = NULL;
    // Clamp to the text, so that a caller's mistake cannot read past its end.
    size_t lenSrc = strlen(szSrc);
    // A start past the end gives an empty string, not an error. This clamp must come first, since
    // the subtraction below is unsigned and would wrap if start were still larger than lenSrc.
    if (start > lenSrc)
        start = (SG_uint32)lenSrc;
    // Compared by subtraction because start + len could overflow when len is the largest size_t.
    // For "abcdef" with start 4 and len 10, len becomes 2 and the copy is "ef".
    if (len > lenSrc - start)
        len = lenSrc - start;
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, (SG_uint32)(len + 1), &p));
    memcpy(p, szSrc + start, len);
    p[len] = 0;
    *pszCopy = p;
}

void SG_ascii__substring(SG_context* pCtx, const char* szSrc, SG_uint32 start, SG_uint32 len, char** pszCopy)
{
    SG_NULLARGCHECK_RETURN(szSrc);
    SG_NULLARGCHECK_RETURN(pszCopy);
    SG_ERR_CHECK_RETURN(sg_substring(pCtx, szSrc, start, len, pszCopy));
}

void SG_ascii__substring__to_end(SG_context* pCtx, const char* szSrc, SG_uint32 start, char** pszCopy)
{
    SG_NULLARGCHECK_RETURN(szSrc);
    SG_NULLARGCHECK_RETURN(pszCopy);
    // The largest size_t is cut down to whatever follows start, which is how "to the end" is
    // expressed to the shared helper.
    SG_ERR_CHECK_RETURN(sg_substring(pCtx, szSrc, start, (size_t)-1, pszCopy));
}

// ---- integers to text ----

static char* sg_u64_to_sz(SG_uint64 v, char* buf, SG_bool bNegative)
{
    // The longest values are 20 digits, or a minus sign with 19 digits; with the NUL both need 21
    // bytes, so the caller's buf must hold SG_INT64_SZ_BUFLEN bytes too.
    char tmp[SG_INT64_SZ_BUFLEN];
    int n = 0;
    // Digits come out lowest first and are reversed below: 305 is collected as 5, 0, 3. The loop
    // runs at least once, so that 0 becomes "0" and not an empty string.
    do {
        tmp[n++] = (char)('0' + (v % 10));
        v /= 10;
    } while (v);
    char* p = buf;
    if (bNegative)
        *p++ = '-';
    while (n)
        *p++ = tmp[--n];
    *p = 0;
    return buf;
}

char* SG_int64_to_sz(SG_int64 value, char* buf)
{
    if (!buf)
        return NULL;
    // Negate on the unsigned value: the most negative number has no positive twin.
    SG_uint64 mag = value < 0 ? (SG_uint64)0 - (SG_uint64)value : (SG_uint64)value;
    return sg_u64_to_sz(mag, buf, value < 0);
}

char* SG_uint64_to_sz(SG_uint64 value, char* buf)
{
    if (!buf)
        return NULL;
    return sg_u64_to_sz(value, buf, SG_FALSE);
}

// Writes exactly 16 lower-case digits with leading zeros and no prefix, filling from the right:
// 255 becomes "00000000000000ff". The buffer must hold 17 bytes.
void SG_uint64_to_sz__hex(SG_uint64 value, char* buf)
{
    static const char hex[] = "0123456789abcdef";
    if (!buf)
        return;
    for (int i = 15; i >= 0; i--) {
        buf[i] = hex[value & 15];
        value >>= 4;
    }
    buf[16] = 0;
}

// ---- text to integers, strict ----

static inline SG_bool sg_is_digit(char c)
{
    return c >= '0' && c <= '9';
}

void SG_uint64__parse__strict(SG_context* pCtx, SG_uint64* pValue, const char* psz)
{
    SG_uint64 v = 0;
    SG_bool bOverflow = SG_FALSE;
    SG_NULLARGCHECK_RETURN(pValue);
    if (!psz || !*psz)
        SG_ERR_THROW_RETURN(SG_ERR_INT_PARSE);
    // The scan continues after an overflow, so a later non-digit still makes the text malformed
    // rather than merely too large. *pValue is written only on success.
    for (const char* p = psz; *p; p++) {
        if (!sg_is_digit(*p))
            SG_ERR_THROW_RETURN(SG_ERR_INT_PARSE);
        const SG_uint64 d = (SG_uint64)(*p - '0');
        // Tests whether v * 10 + d would pass the maximum without computing it. At v =
        // 1844674407370955161 a digit 5 still fits and gives 18446744073709551615, while a digit 6
        // sets the flag.
        if (v > (UINT64_MAX - d) / 10)
            bOverflow = SG_TRUE;
        else
            v = v * 10 + d;
    }
    // A number past the range is refused rather than read as another one.
    if (bOverflow)
        SG_ERR_THROW2_RETURN(SG_ERR_INTEGER_OVERFLOW, psz);
    *pValue = v;
}

// Reads "-"? digits+ from p (len bytes) into a magnitude. *pbOverflow is set
// when the magnitude passed `limit` at some digit (the scan goes on so that a
// bad byte later still counts as bad). Returns the error to raise, or OK.
static SG_error sg_parse_signed(const char* p, size_t len, SG_uint64 limitPos, SG_uint64 limitNeg,
                                SG_bool* pbNegative, SG_uint64* pMag, SG_bool* pbOverflow,
                                SG_bool* pbBadByte)
{
    size_t i = 0;
    SG_uint64 mag = 0;
    *pbOverflow = SG_FALSE;
    *pbBadByte = SG_FALSE;
    *pbNegative = SG_FALSE;
    if (len > 0 && p[0] == '-') {
        *pbNegative = SG_TRUE;
        i = 1;
    }
    // Empty input and a lone "-" end here with *pbBadByte still false and *pMag unwritten, so
    // callers must look at the returned error as well as at the flags.
    if (i >= len || p[i] == 0)
        return SG_ERR_INT_PARSE;
    SG_uint64 limit = *pbNegative ? limitNeg : limitPos;
    for (; i < len; i++) {
        if (!sg_is_digit(p[i])) {
            *pbBadByte = SG_TRUE;
            return SG_ERR_INT_PARSE;
        }
        SG_uint64 d = (SG_uint64)(p[i] - '0');
        if (!*pbOverflow) {
            // With limit 2147483647 and mag 214748364, a digit 7 passes because (limit - 7) / 10
            // is 214748364, but for 8 the quotient is 214748363 and the number overflows. The
            // negative limit is one higher, so "-2147483648" is accepted.
            if (mag > (limit - d) / 10)
                *pbOverflow = SG_TRUE;
            else
                mag = mag * 10 + d;
        }
    }
    *pMag = mag;
    return *pbOverflow ? SG_ERR_INTEGER_OVERFLOW : SG_ERR_OK;
}

// The strict signed forms: "-"? digits+, nothing else, within the limits
// (a number past them is refused rather than wrapped round to another one:
// a server's 2^64 + 1 is not 1).
static void sg_parse_signed__strict(SG_context* pCtx, const char* psz, SG_uint64 limitPos, SG_uint64 limitNeg,
                                    SG_bool* pbNegative, SG_uint64* pMag)
{
    SG_bool bOverflow, bBad;
    if (!psz || !*psz)
        SG_ERR_THROW_RETURN(SG_ERR_INT_PARSE);
    SG_error err = sg_parse_signed(psz, strlen(psz), limitPos, limitNeg, pbNegative, pMag, &bOverflow, &bBad);
    // The bad byte is tested first so that the error can carry the text. The last check below
    // catches a lone "-", which sets neither flag.
    if (bBad)
        SG_ERR_THROW2_RETURN(SG_ERR_INT_PARSE, psz);
    if (err == SG_ERR_INTEGER_OVERFLOW)
        SG_ERR_THROW2_RETURN(SG_ERR_INTEGER_OVERFLOW, psz);
    if (SG_IS_ERROR(err))
        SG_ERR_THROW_RETURN(err);
}

void SG_int64__parse__strict(SG_context* pCtx, SG_int64* pValue, const char* psz)
{
    SG_bool bNeg = SG_FALSE;
    SG_uint64 mag = 0;
    SG_NULLARGCHECK_RETURN(pValue);
    // The negative limit is 2^63, one more than INT64_MAX. Negating on the unsigned value turns
    // that magnitude into the smallest 64-bit number without signed overflow.
    SG_ERR_CHECK_RETURN(sg_parse_signed__strict(pCtx, psz, (SG_uint64)INT64_MAX, (SG_uint64)1 << 63, &bNeg, &mag));
    *pValue = (SG_int64)(bNeg ? (SG_uint64)0 - mag : mag);
}

void SG_int32__parse__strict(SG_context* pCtx, SG_int32* pValue, const char* psz)
{
    SG_bool bNeg = SG_FALSE;
    SG_uint64 mag = 0;
    SG_NULLARGCHECK_RETURN(pValue);
    SG_ERR_CHECK_RETURN(sg_parse_signed__strict(pCtx, psz, 2147483647u, 2147483648u, &bNeg, &mag));
    *pValue = (SG_int32)(bNeg ? (SG_uint32)0 - (SG_uint32)mag : (SG_uint32)mag);
}

// Reads at most len bytes, so p needs no terminator; a NUL within the length is refused like any
// other non-digit.
void SG_int32__parse__strict__buf_len(SG_context* pCtx, SG_int32* pResult, const char* p, SG_uint32 len)
{
    SG_bool bNeg, bOverflow, bBad;
    SG_uint64 mag = 0;
    SG_NULLARGCHECK_RETURN(pResult);
    SG_NULLARGCHECK_RETURN(p);
    if (len == 0)
        SG_ERR_THROW_RETURN(SG_ERR_INT_PARSE);
    // The errors below carry no text, unlike those of the NUL-terminated form, since p may not end
    // in a NUL.
    SG_error err = sg_parse_signed(p, len, 2147483647u, 2147483648u, &bNeg, &mag, &bOverflow, &bBad);
    if (SG_IS_ERROR(err))
        SG_ERR_THROW_RETURN(err);
    *pResult = (SG_int32)(bNeg ? (SG_uint32)0 - (SG_uint32)mag : (SG_uint32)mag);
}

void SG_uint32__parse__strict(SG_context* pCtx, SG_uint32* pValue, const char* psz)
{
    SG_uint64 v = 0;
    SG_NULLARGCHECK_RETURN(pValue);
    if (!psz || !*psz)
        SG_ERR_THROW_RETURN(SG_ERR_INT_PARSE);
    for (const char* p = psz; *p; p++) {
        if (!sg_is_digit(*p))
            SG_ERR_THROW_RETURN(SG_ERR_INT_PARSE);
        // Stop counting once past the range, so that a huge number cannot wrap back into it.
        if (v <= UINT32_MAX)
            v = v * 10 + (SG_uint64)(*p - '0');
    }
    // A number past the range raises the same parse error as a bad byte, not the overflow error
    // the other strict parsers use. Because v stops growing once past UINT32_MAX, it stays below
    // 2^36 and cannot wrap.
    if (v > UINT32_MAX)
        SG_ERR_THROW_RETURN(SG_ERR_INT_PARSE);
    *pValue = (SG_uint32)v;
}

// ---- text to integers, lenient ----

void SG_int64__parse__stop_on_nondigit(SG_context* pCtx, const char* psz, SG_int64* pValue, const char** ppszEnd)
{
    SG_uint64 v = 0;
    SG_bool bNeg = SG_FALSE;
    SG_NULLARGCHECK_RETURN(psz);
    SG_NULLARGCHECK_RETURN(pValue);
    const char* p = psz;
    // Only the space character is skipped; a tab or newline ends the number before it begins.
    while (*p == ' ')
        p++;
    if (*p == '+' || *p == '-') {
        bNeg = (*p == '-');
        p++;
    }
    // No digits at all is not an error: the value is 0. For "  -12abc" the value is -12 and
    // *ppszEnd points at "abc"; a caller that needs to know whether digits were present must look
    // at the text itself.
    while (sg_is_digit(*p)) {
        v = v * 10 + (SG_uint64)(*p - '0');  // wraps, by definition
        p++;
    }
    if (bNeg)
        v = (SG_uint64)0 - v;
    *pValue = (SG_int64)v;
    if (ppszEnd)
        *ppszEnd = p;
}

void SG_int64__parse(SG_context* pCtx, SG_int64* pValue, const char* psz)
{
    SG_ERR_CHECK_RETURN(SG_int64__parse__stop_on_nondigit(pCtx, psz, pValue, NULL));
}

void SG_uint32__parse(SG_context* pCtx, SG_uint32* pValue, const char* psz)
{
    SG_uint64 mag = 0;
    SG_bool bNeg = SG_FALSE;
    SG_NULLARGCHECK_RETURN(psz);
    SG_NULLARGCHECK_RETURN(pValue);
    const char* p = psz;
    while (*p == ' ')
        p++;
    if (*p == '+' || *p == '-') {
        bNeg = (*p == '-');
        p++;
    }
    // The same reading as the 64-bit form, except that counting stops once the
    // value is past the range: a number of twenty digits must not wrap round
    // the 64-bit range and come back as a small one.
    for (; sg_is_digit(*p); p++) {
        if (mag <= UINT32_MAX)
            mag = mag * 10 + (SG_uint64)(*p - '0');
    }
    // "-0" is accepted as 0, while any other negative number is refused. Text without digits
    // leaves mag at 0 and succeeds.
    if (mag > UINT32_MAX || (bNeg && mag != 0))
        SG_ERR_THROW_RETURN(SG_ERR_INT_PARSE);
    *pValue = (SG_uint32)mag;
}

// ---- lists, search, quoting, trimming ----

void SG_stringlist__free(SG_context* pCtx, char** list, SG_uint32 count)
{
    if (!list || count == 0)
        return;
    // The entries go before the array because their pointers are stored in it. Errors from freeing
    // are ignored, so one failure does not keep the remaining entries from being freed.
    for (SG_uint32 i = 0; i < count; i++)
        SG_ERR_IGNORE(_sg_free(pCtx, list[i]));
    SG_ERR_IGNORE(_sg_free(pCtx, list));
}

void SG_findInBuf(SG_context* pCtx, const SG_byte* pHaystack, SG_uint32 lenHaystack,
                  const SG_byte* pNeedle, SG_uint32 lenNeedle, const SG_byte** pFound)
{
    SG_uint32 shift[256];
    SG_NULLARGCHECK_RETURN(pFound);
    *pFound = NULL;
    SG_NULLARGCHECK_RETURN(pHaystack);
    SG_NULLARGCHECK_RETURN(pNeedle);
    // An empty needle is not found anywhere, and a needle longer than the haystack cannot be. The
    // second test also keeps the table and the scan from starting on a window that does not exist.
    if (lenNeedle == 0 || lenNeedle > lenHaystack)
        return;
    for (int i = 0; i < 256; i++)
        shift[i] = lenNeedle;
    // Each byte gets its distance from its last occurrence to the needle's end; for "abcab" that
    // is a = 1, b = 3, c = 2 and 5 for the rest. The final byte is left out: it would get a shift
    // of 0 and the scan would stop moving forward.
    for (SG_uint32 i = 0; i + 1 < lenNeedle; i++)
        shift[pNeedle[i]] = lenNeedle - 1 - i;

    const SG_uint32 last = lenNeedle - 1;
    SG_uint32 pos = 0;
    // No shift exceeds lenNeedle, and a shift is taken only while that many bytes remain, so pos
    // never passes lenHaystack and this subtraction cannot wrap.
    while (lenHaystack - pos >= lenNeedle) {
        SG_byte c = pHaystack[pos + last];
        if (c == pNeedle[last]) {
            SG_uint32 i = last;
            while (i > 0 && pHaystack[pos + i - 1] == pNeedle[i - 1])
                i--;
            if (i == 0) {
                *pFound = pHaystack + pos;
                return;
            }
        }
        // The window moves by the shift of its last byte whether or not that byte matched. Looking
        // for "abc" in "xxabc", the first window ends in 'a', whose shift is 2, and the next
        // window is the match.
        pos += shift[c];
    }
}

static void sg_escape_quote(SG_context* pCtx, const char* psz, char q, char** ppszEscaped)
{
    char* p = NULL;
    size_t count = 0;
    SG_NULLARGCHECK_RETURN(ppszEscaped);
    *ppszEscaped = NULL;
    // A NULL or empty text gives NULL without an error, like a text without quotes. A failed
    // allocation leaves NULL as well, so only the context tells the cases apart.
    if (!psz || !*psz)
        return;
    for (const char* s = psz; *s; s++)
        if (*s == q)
            count++;
    if (count == 0)
        return;
    // Each quote adds one byte: "it's" with a single quote as q needs 5 bytes and the NUL. The
    // limit below keeps len + 1 within 32 bits for the allocator.
    size_t len = strlen(psz) + count;
    if (len >= UINT32_MAX)
        SG_ERR_THROW_RETURN(SG_ERR_LIMIT_EXCEEDED);
    SG_ERR_CHECK_RETURN(_sg_malloc(pCtx, (SG_uint32)(len + 1), &p));
    char* d = p;
    for (const char* s = psz; *s; s++) {
        *d++ = *s;
        if (*s == q)
            *d++ = q;
    }
    *d = 0;
    *ppszEscaped = p;
}

void SG_sz__escape_sql_identifier(SG_context* pCtx, const char* psz, char** ppszEscaped)
{
    SG_ERR_CHECK_RETURN(sg_escape_quote(pCtx, psz, '"', ppszEscaped));
}

void SG_sz__escape_sql_string(SG_context* pCtx, const char* psz, char** ppszEscaped)
{
    SG_ERR_CHECK_RETURN(sg_escape_quote(pCtx, psz, '\'', ppszEscaped));
}

static inline SG_bool sg_is_ws(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

void SG_sz__is_all_whitespace(SG_context* pCtx, const char* psz, SG_bool* pbAllWhitespace)
{
    SG_NULLARGCHECK_RETURN(psz);
    SG_NULLARGCHECK_RETURN(pbAllWhitespace);
    // An empty string has no byte to fail the test and so counts as all whitespace.
    for (const char* p = psz; *p; p++) {
        if (!sg_is_ws(*p)) {
            *pbAllWhitespace = SG_FALSE;
            return;
        }
    }
    *pbAllWhitespace = SG_TRUE;
}

void SG_sz__trim(SG_context* pCtx, const char* psz, SG_uint32* pLen, char** ppszTrimmed)
{
    SG_NULLARGCHECK_RETURN(ppszTrimmed);
    if (pLen)
        *pLen = 0;
    *ppszTrimmed = NULL;
    if (!psz)
        return;
    const char* b = psz;
    while (sg_is_ws(*b))
        b++;
    // Text that is NULL, empty or all whitespace gives a NULL result and length 0 without an
    // error, so callers must be ready for NULL even on success.
    if (!*b)
        return;
    const char* e = b + strlen(b);
    while (e > b && sg_is_ws(e[-1]))
        e--;
    char* p = NULL;
    // The length is reported only after the copy succeeds, so on failure *pLen stays 0 and matches
    // the NULL result.
    SG_ERR_CHECK_RETURN(sg_substring(pCtx, b, 0, (size_t)(e - b), &p));
    *ppszTrimmed = p;
    if (pLen)
        *pLen = (SG_uint32)(e - b);
}

// Returns a pointer into psz and allocates nothing, so the result lives only as long as psz does.
// "/a/src/core/x.cpp" becomes "src/core/x.cpp"; without such a directory, leading dots and slashes
// are dropped, so "../x.cpp" becomes "x.cpp".
const char* SG_sz__trim_front_of_source_file_path(const char* psz)
{
    if (!psz)
        return psz;
    const char* p = strstr(psz, "/src/");
    if (p)
        return p + 1;
    p = strstr(psz, "\\src\\");
    if (p)
        return p + 1;
    while (*psz == '.' || *psz == '/' || *psz == '\\')
        psz++;
    return psz;
}

// ---- UTF-8 ----

// Length of the well-formed sequence at p, or 0 when p does not begin one.
static int sg_utf8_seq_len(const unsigned char* p)
{
    unsigned char c = p[0];
    int more;
    if (c < 0x80)
        return 1;
    // 192 and 193 could only begin an overlong form of an ASCII character, and lead bytes above
    // 244 would encode values past U+10FFFF. These, and a stray continuation byte, give 0.
    if (c >= 194 && c <= 223)
        more = 1;
    else if (c >= 224 && c <= 239)
        more = 2;
    else if (c >= 240 && c <= 244)
        more = 3;
    else
        return 0;
    // Each continuation byte is tested before the next is read, so a sequence
    // cut short by the terminating NUL never reads past it.
    for (int i = 1; i <= more; i++)
        if (p[i] < 128 || p[i] > 191)
            return 0;
    return more + 1;
}

void SG_utf8__validate__sz(SG_context* pCtx, const char* p)
{
    SG_NULLARGCHECK_RETURN(p);
    const unsigned char* s = (const unsigned char*)p;
    while (*s) {
        int n = sg_utf8_seq_len(s);
        if (n == 0)
            SG_ERR_THROW_RETURN(SG_ERR_UTF8INVALID);
        // The n bytes were all checked and none of them is the NUL, so the step cannot jump over
        // the terminator.
        s += n;
    }
}

void SG_utf8__fix__sz(SG_context* pCtx, char* p)
{
    SG_NULLARGCHECK_RETURN(p);
    unsigned char* s = (unsigned char*)p;
    while (*s) {
        int n = sg_utf8_seq_len(s);
        if (n == 0) {
            *s = '?';
            n = 1;
        }
        s += n;
    }
}

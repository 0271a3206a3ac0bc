/*
 * Implements a growable byte string that stores its length and also keeps a NUL behind the last
 * byte, so it can hold zero bytes and still be handed out as a C string. Set, append and insert
 * end in _insert__buf_len_grow, which checks offset and overlap, has _sg_string__grow find room,
 * then shifts and copies. Formatting prints into a string's own buffer, and the append and insert
 * forms go through a temporary string. Errors travel in pCtx, or as a returned SG_error in the
 * __err functions. Growth can move the buffer, which makes pointers from SG_string__sz stale.
 */
#include "sg/sg_string.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define SG_STRING_VALIDATE_RETURN(p) SG_ARGCHECK_RETURN((_sg_string__validate(p)), p)
#define SG_STRING_VALIDATE(p) SG_ARGCHECK((_sg_string__validate(p)), p)

// Reads the byte just behind the text, so code that changes m_uiSizeInUse has to store a 0 there;
// otherwise the next call that validates the string fails with an argument error.
SG_bool _sg_string__validate(const SG_string* pThis)
{
    return pThis && pThis->m_pBuf && pThis->m_pBuf[pThis->m_uiSizeInUse] == 0;
}

SG_bool SG_string__does_buf_overlap_string(const SG_string* pThis, const void* pBuf, SG_uint32 len)
{
    if (!pThis || !pThis->m_pBuf || !pBuf || len == 0)
        return SG_FALSE;
    // Both ranges are half-open: buffers that only touch, such as 100 to 110 and 110 to 120, do
    // not overlap. The string's side covers the whole allocation, not just the bytes in use.
    // Integers are compared because ordering pointers into different objects is not defined by the
    // language.
    uintptr_t a0 = (uintptr_t)pBuf, a1 = a0 + len;
    uintptr_t b0 = (uintptr_t)pThis->m_pBuf, b1 = b0 + pThis->m_uiAllocated;
    return a0 < b1 && b0 < a1;
}

// Makes room for len more bytes (plus the NUL and spare bytes). The string is
// unchanged when memory runs out: the new buffer is filled before the old goes.
static void _sg_string__grow(SG_context* pCtx, SG_string* pThis, SG_uint32 len)
{
    SG_byte* pNew = NULL;
    SG_STRING_VALIDATE_RETURN(pThis);

    // Summed in 64 bits, so a large len shows up as a large need instead of wrapping to a small
    // one that seems to fit.
    SG_uint64 need = (SG_uint64)pThis->m_uiSizeInUse + len + SG_STRING_SPARE;
    if (need <= pThis->m_uiAllocated)
        return;
    if (need > UINT32_MAX)
        SG_ERR_THROW2_RETURN(SG_ERR_LIMIT_EXCEEDED, "a string cannot grow beyond 4 GiB");

    // The new size is the larger of two candidates: need rounded up to whole chunks, and a step
    // from the present size. With a chunk of 1024 and a need of 1500, (1500 + 1023) / 1024 is 2,
    // so byChunk is 2048.
    SG_uint64 chunk = pThis->m_uiChunkSize ? pThis->m_uiChunkSize : SG_STRING_MIN_CHUNK;
    SG_uint64 byChunk = ((need + chunk - 1) / chunk) * chunk;
    // Doubling keeps the number of copies low when many small appends follow each other; above the
    // limit a fixed step keeps a big string from reserving as much again.
    SG_uint64 bySteps = (pThis->m_uiAllocated <= SG_STRING_DOUBLING_LIMIT)
                            ? (SG_uint64)pThis->m_uiAllocated * 2
                            : (SG_uint64)pThis->m_uiAllocated + SG_STRING_DOUBLING_LIMIT;
    SG_uint64 newSize = byChunk > bySteps ? byChunk : bySteps;
    // The cap still leaves enough room, because need itself was checked against UINT32_MAX above.
    if (newSize > UINT32_MAX)
        newSize = UINT32_MAX;

    SG_ERR_CHECK_RETURN(_sg_alloc(pCtx, 1, (SG_uint32)newSize, &pNew));
    // Copies the text without its NUL. The terminator therefore relies on _sg_alloc giving zeroed
    // memory until a caller stores its own.
    memcpy(pNew, pThis->m_pBuf, pThis->m_uiSizeInUse);
    free(pThis->m_pBuf);
    pThis->m_pBuf = pNew;
    pThis->m_uiAllocated = (SG_uint32)newSize;
}

// The common step of set, append and insert.
static void _insert__buf_len_grow(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset,
                                  const SG_byte* pBuf, SG_uint32 len, SG_bool bAllowGrow)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    // An offset equal to the length is valid and means append. It is checked before the empty
    // case, so a bad offset is reported even when there is nothing to insert.
    SG_ARGCHECK_RETURN((byte_offset <= pThis->m_uiSizeInUse), byte_offset);
    if (len == 0)
        return;
    SG_NULLARGCHECK_RETURN(pBuf);
    // A source inside this string cannot be used: growth frees the old buffer and the shift below
    // moves its bytes before they are copied.
    if (SG_string__does_buf_overlap_string(pThis, pBuf, len))
        SG_ERR_THROW_RETURN(SG_ERR_OVERLAPPINGBUFFERS);

    // Room is settled before a byte moves, so a refused or failed insert leaves the text as it
    // was.
    if (bAllowGrow) {
        SG_ERR_CHECK_RETURN(_sg_string__grow(pCtx, pThis, len));
    } else if ((SG_uint64)pThis->m_uiSizeInUse + len + SG_STRING_SPARE > pThis->m_uiAllocated) {
        SG_ERR_THROW_RETURN(SG_ERR_BUFFERTOOSMALL);
    }

    // Opens a gap at byte_offset. Inserting "cd" at 2 into "abef" moves the 2 bytes "ef" to offset
    // 4, then "cd" fills offsets 2 and 3. The ranges can overlap, hence memmove.
    memmove(pThis->m_pBuf + byte_offset + len, pThis->m_pBuf + byte_offset,
            pThis->m_uiSizeInUse - byte_offset);
    memcpy(pThis->m_pBuf + byte_offset, pBuf, len);
    pThis->m_uiSizeInUse += len;
    pThis->m_pBuf[pThis->m_uiSizeInUse] = 0;
}

// Keeps the allocation for reuse. The buffer must exist, which the callers make sure of by
// validating first.
static void _sg_string__empty(SG_string* pThis)
{
    pThis->m_uiSizeInUse = 0;
    pThis->m_pBuf[0] = 0;
}

// ---- life cycle ----

SG_error SG_string__alloc__reserve__err(SG_string** ppNew, SG_uint32 size)
{
    SG_string* p = NULL;
    SG_error err;
    if (!ppNew)
        return SG_ERR_INVALIDARG;
    err = _sg_alloc_err(1, sizeof(SG_string), &p);
    if (SG_IS_ERROR(err))
        return err;
    // At least one byte is needed even for size 0, to hold the terminator. No NUL is stored here,
    // so the new string is valid only because _sg_alloc_err is relied on for zeroed memory.
    err = _sg_alloc_err(1, size ? size : 1, &p->m_pBuf);
    if (SG_IS_ERROR(err)) {
        free(p);
        return err;
    }
    p->m_uiAllocated = size ? size : 1;
    p->m_uiChunkSize = SG_STRING_MIN_CHUNK;
    p->m_uiSizeInUse = 0;
    *ppNew = p;
    return SG_ERR_OK;
}

void SG_string__alloc__reserve(SG_context* pCtx, SG_string** ppNew, SG_uint32 size)
{
    SG_error err;
    SG_NULLARGCHECK_RETURN(ppNew);
    // Size 0 means the default reserve here, whereas the __err function turns it into a single
    // byte.
    err = SG_string__alloc__reserve__err(ppNew, size ? size : SG_STRING_DEFAULT_RESERVE);
    if (SG_IS_ERROR(err))
        SG_ERR_THROW_RETURN(err);
}

void SG_string__alloc(SG_context* pCtx, SG_string** ppNew)
{
    SG_ERR_CHECK_RETURN(SG_string__alloc__reserve(pCtx, ppNew, SG_STRING_DEFAULT_RESERVE));
}

void SG_string__alloc__buf_len(SG_context* pCtx, SG_string** ppNew, const SG_byte* pBuf, SG_uint32 len)
{
    SG_string* p = NULL;
    SG_uint64 want = (SG_uint64)len + SG_STRING_SPARE;
    SG_NULLARGCHECK(ppNew);
    if (want > UINT32_MAX)
        SG_ERR_THROW2(SG_ERR_LIMIT_EXCEEDED, "a string cannot grow beyond 4 GiB");
    // Reserves for len plus the spare bytes up front, so the append that follows does not have to
    // grow. Passing 0 selects the default reserve, which is large enough whenever want does not
    // exceed it.
    SG_ERR_CHECK(SG_string__alloc__reserve(pCtx, &p, want > SG_STRING_DEFAULT_RESERVE ? (SG_uint32)want : 0));
    SG_ERR_CHECK(SG_string__append__buf_len(pCtx, p, pBuf, len));
    *ppNew = p;
    return;
// Only the error path comes here; the caller's pointer has not been written, and the half-built
// string is dropped.
fail:
    SG_string__free__no_ctx(p);
}

void SG_string__alloc__sz(SG_context* pCtx, SG_string** ppNew, const char* sz)
{
    // A NULL sz gives an empty string. The length is kept as size_t and compared with the maximum
    // before it is narrowed to 32 bits.
    size_t len = sz ? strlen(sz) : 0;
    SG_NULLARGCHECK_RETURN(ppNew);
    if (len > UINT32_MAX - SG_STRING_SPARE)
        SG_ERR_THROW2_RETURN(SG_ERR_LIMIT_EXCEEDED, "a string cannot grow beyond 4 GiB");
    SG_ERR_CHECK_RETURN(SG_string__alloc__buf_len(pCtx, ppNew, (const SG_byte*)sz, (SG_uint32)len));
}

void SG_string__alloc__copy(SG_context* pCtx, SG_string** ppNew, const SG_string* pString)
{
    SG_ARGCHECK_RETURN((_sg_string__validate(pString)), pString);
    SG_ERR_CHECK_RETURN(SG_string__alloc__buf_len(pCtx, ppNew, pString->m_pBuf, pString->m_uiSizeInUse));
}

void SG_string__alloc__vformat(SG_context* pCtx, SG_string** ppNew, const char* szFormat, va_list ap)
{
    SG_string* p = NULL;
    SG_NULLARGCHECK(ppNew);
    SG_ERR_CHECK(SG_string__alloc(pCtx, &p));
    SG_ERR_CHECK(SG_string__vsprintf(pCtx, p, szFormat, ap));
    *ppNew = p;
    return;
fail:
    SG_string__free__no_ctx(p);
}

void SG_string__alloc__format(SG_context* pCtx, SG_string** ppNew, const char* szFormat, ...)
{
    va_list ap;
    va_start(ap, szFormat);
    SG_string__alloc__vformat(pCtx, ppNew, szFormat, ap);
    va_end(ap);
    // The error check waits until after va_end, because returning earlier would leave the argument
    // list open.
    SG_ERR_CHECK_RETURN_CURRENT;
}

void SG_string__alloc__adopt_buf(SG_context* pCtx, SG_string** ppNew, char** ppszAdopt, SG_uint32 len)
{
    SG_string* p = NULL;
    SG_NULLARGCHECK(ppNew);
    SG_NULLARGCHECK(ppszAdopt);
    SG_NULLARGCHECK(*ppszAdopt);
    if (len == 0)
        SG_ERR_THROW2(SG_ERR_INVALIDARG, "\"len\" is invalid: len is false.");
    SG_ERR_CHECK(SG_alloc1(pCtx, p));
    p->m_pBuf = (SG_byte*)*ppszAdopt;
    // Here len is the text length without the terminator, and the byte at index len has to be 0
    // for the string to validate. The block must come from malloc or a compatible allocator, as it
    // is later released with free.
    p->m_uiSizeInUse = len;
    p->m_uiAllocated = len;
    p->m_uiChunkSize = SG_STRING_MIN_CHUNK;
    *ppszAdopt = NULL;
    *ppNew = p;
    return;
// Nothing needs undoing: the struct is the only allocation, and on failure the buffer still
// belongs to the caller, whose pointer is unchanged.
fail:
    return;
}

void SG_string__free(SG_context*, SG_string* pThis)
{
    SG_string__free__no_ctx(pThis);
}

// Needs no context, so cleanup paths can call it while an error is pending in pCtx. It accepts
// NULL, which those paths rely on when the string was never made.
void SG_string__free__no_ctx(SG_string* pThis)
{
    if (!pThis)
        return;
    free(pThis->m_pBuf);
    free(pThis);
}

void SG_alloc_sprintf(SG_context* pCtx, char** ppsz, const char* szFormat, ...)
{
    SG_string* p = NULL;
    va_list ap;
    SG_NULLARGCHECK(ppsz);
    va_start(ap, szFormat);
    SG_string__alloc__vformat(pCtx, &p, szFormat, ap);
    va_end(ap);
    SG_ERR_CHECK_CURRENT;
    // Turns the temporary string into a plain C string without a copy. The caller then owns the
    // text and releases it; p is NULL afterwards.
    SG_ERR_CHECK(SG_string__sizzle(pCtx, &p, (SG_byte**)ppsz, NULL));
    return;
fail:
    SG_string__free__no_ctx(p);
}

// Hands the buffer to the caller and frees only the struct around it. The string pointer is
// cleared, so a later free of it does nothing. pLen is optional and excludes the NUL.
void SG_string__sizzle(SG_context* pCtx, SG_string** ppThis, SG_byte** ppsz, SG_uint32* pLen)
{
    SG_NULLARGCHECK_RETURN(ppThis);
    SG_NULLARGCHECK_RETURN(*ppThis);
    SG_NULLARGCHECK_RETURN(ppsz);
    *ppsz = (*ppThis)->m_pBuf;
    if (pLen)
        *pLen = (*ppThis)->m_uiSizeInUse;
    free(*ppThis);
    *ppThis = NULL;
}

void SG_string__adopt_buffer(SG_context* pCtx, SG_string* pThis, char* pBuf, SG_uint32 len)
{
    SG_NULLARGCHECK_RETURN(pThis);
    SG_NULLARGCHECK_RETURN(pBuf);
    // Here len counts the terminator, unlike in SG_string__alloc__adopt_buf: for "hello" pass 6,
    // which sets m_uiSizeInUse to 5. Zero is refused because len - 1 would wrap.
    SG_ARGCHECK_RETURN((len > 0), len);
    // The old text is released without being validated, and from here on the string owns pBuf.
    free(pThis->m_pBuf);
    pThis->m_pBuf = (SG_byte*)pBuf;
    pThis->m_uiAllocated = len;
    pThis->m_uiSizeInUse = len - 1;
}

// ---- set ----

void SG_string__set__buf_len(SG_context* pCtx, SG_string* pThis, const SG_byte* pBuf, SG_uint32 len)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    // Has to come before the string is emptied, since emptying would already overwrite the first
    // byte of a source lying in the same buffer.
    if (SG_string__does_buf_overlap_string(pThis, pBuf, len))
        SG_ERR_THROW_RETURN(SG_ERR_OVERLAPPINGBUFFERS);
    _sg_string__empty(pThis);
    SG_ERR_CHECK_RETURN(_insert__buf_len_grow(pCtx, pThis, 0, pBuf, len, SG_TRUE));
}

void SG_string__set__sz(SG_context* pCtx, SG_string* pThis, const char* sz)
{
    SG_uint32 len = 0;
    SG_STRING_VALIDATE_RETURN(pThis);
    if (sz)
        len = (SG_uint32)strlen(sz);
    SG_ERR_CHECK_RETURN(SG_string__set__buf_len(pCtx, pThis, (const SG_byte*)sz, len));
}

void SG_string__set__string(SG_context* pCtx, SG_string* pThis, const SG_string* pString)
{
    // Setting a string to itself changes nothing. Without this case the overlap check in
    // SG_string__set__buf_len would refuse it.
    if (pThis == pString) {
        SG_STRING_VALIDATE_RETURN(pThis);
        return;
    }
    SG_ARGCHECK_RETURN((_sg_string__validate(pString)), pString);
    SG_ERR_CHECK_RETURN(SG_string__set__buf_len(pCtx, pThis, pString->m_pBuf, pString->m_uiSizeInUse));
}

// Replaces the text with the formatted output, printing straight into the buffer and growing it
// when the output does not fit. A NULL or empty format leaves an empty string.
void SG_string__vsprintf(SG_context* pCtx, SG_string* pThis, const char* szFormat, va_list ap)
{
    SG_NULLARGCHECK_RETURN(pThis);
    SG_STRING_VALIDATE_RETURN(pThis);
    _sg_string__empty(pThis);
    if (!szFormat || !*szFormat)
        return;
    if (pThis->m_uiAllocated == 0)
        SG_ERR_CHECK_RETURN(_sg_string__grow(pCtx, pThis, pThis->m_uiChunkSize));

    for (;;) {
        va_list aq;
        // vsnprintf uses up the list it is given, and a second pass may be needed after growing,
        // so each pass works on a fresh copy.
        va_copy(aq, ap);
        int n = vsnprintf((char*)pThis->m_pBuf, pThis->m_uiAllocated, szFormat, aq);
        va_end(aq);
        if (n < 0) {
            // EINVAL stands in when errno is 0, so the thrown error never carries the code for
            // success.
            int e = errno ? errno : EINVAL;
            _sg_string__empty(pThis);
            SG_ERR_THROW_RETURN(SG_ERR_ERRNO(e));
        }
        // vsnprintf returns the full text length without the NUL, so n must be strictly smaller.
        // With 8 bytes allocated, "12345678" gives 8: its last character was cut off and another
        // pass is needed.
        if ((SG_uint32)n < pThis->m_uiAllocated) {
            pThis->m_uiSizeInUse = (SG_uint32)n;
            return;
        }
        // The cut-off output has no NUL at offset 0, where m_uiSizeInUse still points, so
        // _sg_string__grow would reject the string. Emptying it repairs that, and growing by n
        // then makes the next pass fit.
        _sg_string__empty(pThis);
        SG_ERR_CHECK_RETURN(_sg_string__grow(pCtx, pThis, (SG_uint32)n));
    }
}

void SG_string__sprintf(SG_context* pCtx, SG_string* pThis, const char* szFormat, ...)
{
    va_list ap;
    va_start(ap, szFormat);
    SG_string__vsprintf(pCtx, pThis, szFormat, ap);
    va_end(ap);
    SG_ERR_CHECK_RETURN_CURRENT;
}

// ---- append ----

void SG_string__append__buf_len(SG_context* pCtx, SG_string* pThis, const SG_byte* pBuf, SG_uint32 len)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    // Append is an insert at the end, where the shift moves no bytes.
    SG_ERR_CHECK_RETURN(_insert__buf_len_grow(pCtx, pThis, pThis->m_uiSizeInUse, pBuf, len, SG_TRUE));
}

void SG_string__append__sz(SG_context* pCtx, SG_string* pThis, const char* sz)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    if (!sz || !*sz)
        return;
    SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pThis, (const SG_byte*)sz, (SG_uint32)strlen(sz)));
}

void SG_string__append__string(SG_context* pCtx, SG_string* pThis, const SG_string* pString)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    SG_ARGCHECK_RETURN((_sg_string__validate(pString)), pString);
    // Refused even when the string is empty, a case the overlap check further down would let pass
    // because of its zero length.
    if (pThis == pString)
        SG_ERR_THROW_RETURN(SG_ERR_OVERLAPPINGBUFFERS);
    SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pThis, pString->m_pBuf, pString->m_uiSizeInUse));
}

// Formats into a temporary string first, so arguments may point into pThis and a formatting error
// leaves it untouched.
void SG_string__append__vformat(SG_context* pCtx, SG_string* pThis, const char* szFormat, va_list ap)
{
    SG_string* pTemp = NULL;
    SG_STRING_VALIDATE_RETURN(pThis);
    SG_ERR_CHECK(SG_string__alloc__vformat(pCtx, &pTemp, szFormat, ap));
    SG_ERR_CHECK(SG_string__append__string(pCtx, pThis, pTemp));
// Success falls through to this label as well, since the temporary string has to go either way.
fail:
    SG_string__free__no_ctx(pTemp);
}

void SG_string__append__format(SG_context* pCtx, SG_string* pThis, const char* szFormat, ...)
{
    va_list ap;
    va_start(ap, szFormat);
    SG_string__append__vformat(pCtx, pThis, szFormat, ap);
    va_end(ap);
    SG_ERR_CHECK_RETURN_CURRENT;
}

void SG_string__append__sz__no_grow(SG_context* pCtx, SG_string* pThis, const char* sz)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    if (!sz || !*sz)
        return;
    // SG_FALSE turns missing room into SG_ERR_BUFFERTOOSMALL. The text is added whole or not at
    // all, and the spare bytes must stay free too.
    SG_ERR_CHECK_RETURN(_insert__buf_len_grow(pCtx, pThis, pThis->m_uiSizeInUse, (const SG_byte*)sz,
                                              (SG_uint32)strlen(sz), SG_FALSE));
}

// Control bytes, DEL and every byte of a multi-byte character are encoded
// too: raw, a line break would split the request line, and a server that
// reads the request line as Latin-1 would take "José" for another name.
static SG_bool _sg_url__must_encode(unsigned char c)
{
    if (c < 0x20 || c >= 0x7F)
        return SG_TRUE;
    switch (c) {
    case 0x20: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x2B:
    case 0x2C: case 0x2F: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3E:
    case 0x3F: case 0x40: case 0x5B: case 0x5C: case 0x5D: case 0x5E: case 0x60:
    case 0x7B: case 0x7C: case 0x7D: case 0x7E:
        return SG_TRUE;
    // Letters, digits and ! ' ( ) * - . _ end up here and stay as they are.
    default:
        return SG_FALSE;
    }
}

// Appends sz in percent-encoded form with lowercase hex digits. The slash is encoded as well, so
// "a/b c" becomes "a%2fb%20c"; a path has to be passed one segment at a time to keep its
// separators.
void SG_string__append_url_encoded__sz(SG_context* pCtx, SG_string* pThis, const char* sz)
{
    static const char hex[] = "0123456789abcdef";
    SG_STRING_VALIDATE_RETURN(pThis);
    if (!sz || !*sz)
        return;
    const char* pRun = sz;
    for (const char* p = sz;; ++p) {
        unsigned char c = (unsigned char)*p;
        // Plain bytes are gathered from pRun up to p and appended in one call. The terminator
        // counts as a stop too, so that the last run is written before returning.
        if (c == 0 || _sg_url__must_encode(c)) {
            if (p > pRun)
                SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pThis, (const SG_byte*)pRun,
                                                               (SG_uint32)(p - pRun)));
            if (c == 0)
                return;
            // The high four bits give the first digit and the low four the second: 0x2F becomes
            // "%2f".
            SG_byte esc[3] = {'%', (SG_byte)hex[c >> 4], (SG_byte)hex[c & 15]};
            SG_ERR_CHECK_RETURN(SG_string__append__buf_len(pCtx, pThis, esc, 3));
            pRun = p + 1;
        }
    }
}

// ---- insert ----

void SG_string__insert__buf_len(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset,
                                const SG_byte* pBuf, SG_uint32 len)
{
    SG_ERR_CHECK_RETURN(_insert__buf_len_grow(pCtx, pThis, byte_offset, pBuf, len, SG_TRUE));
}

void SG_string__insert__sz(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset, const char* sz)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    if (!sz || !*sz) {
        // An empty insert still has its offset checked, so a wrong position does not pass
        // unnoticed.
        SG_ARGCHECK_RETURN((byte_offset <= pThis->m_uiSizeInUse), byte_offset);
        return;
    }
    SG_ERR_CHECK_RETURN(_insert__buf_len_grow(pCtx, pThis, byte_offset, (const SG_byte*)sz,
                                              (SG_uint32)strlen(sz), SG_TRUE));
}

void SG_string__insert__string(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset,
                               const SG_string* pString)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    SG_ARGCHECK_RETURN((_sg_string__validate(pString)), pString);
    if (pThis == pString)
        SG_ERR_THROW_RETURN(SG_ERR_OVERLAPPINGBUFFERS);
    SG_ERR_CHECK_RETURN(_insert__buf_len_grow(pCtx, pThis, byte_offset, pString->m_pBuf,
                                              pString->m_uiSizeInUse, SG_TRUE));
}

void SG_string__insert__format(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset,
                               const char* szFormat, ...)
{
    SG_string* pTemp = NULL;
    va_list ap;
    SG_STRING_VALIDATE(pThis);
    va_start(ap, szFormat);
    SG_string__alloc__vformat(pCtx, &pTemp, szFormat, ap);
    // Closed before the error check, because a jump to fail would skip it.
    va_end(ap);
    SG_ERR_CHECK_CURRENT;
    SG_ERR_CHECK(SG_string__insert__string(pCtx, pThis, byte_offset, pTemp));
fail:
    SG_string__free__no_ctx(pTemp);
}

// ---- remove, replace, clear, growth ----

void SG_string__remove(SG_context* pCtx, SG_string* pThis, SG_uint32 byte_offset, SG_uint32 len)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    // Must point at an existing byte, so removing 0 bytes at the very end is an error, while
    // SG_string__insert__sz accepts that offset.
    SG_ARGCHECK_RETURN((byte_offset < pThis->m_uiSizeInUse), byte_offset);
    // Summed in 64 bits so that a huge len cannot wrap past the check.
    if ((SG_uint64)byte_offset + len > pThis->m_uiSizeInUse)
        SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "len is invalid: (byte_offset+len <= pThis->m_uiSizeInUse) is false.");
    if (len == 0)
        return;
    // Closes the gap by moving the tail down. Removing 2 bytes at offset 1 from "abcdef" moves 6 -
    // 1 - 2 = 3 bytes and leaves "adef".
    memmove(pThis->m_pBuf + byte_offset, pThis->m_pBuf + byte_offset + len,
            pThis->m_uiSizeInUse - byte_offset - len);
    pThis->m_uiSizeInUse -= len;
    pThis->m_pBuf[pThis->m_uiSizeInUse] = 0;
}

// Replaces up to count matches from left to right and reports their number through pnrReplaced,
// which may be NULL and is not written on errors. Matches are compared as raw bytes, so zero bytes
// can be searched for.
void SG_string__replace_bytes(SG_context* pCtx, SG_string* pThis,
                              const SG_byte* pBytesToFind, SG_uint32 lenBytesToFind,
                              const SG_byte* pBytesToReplaceWith, SG_uint32 lenBytesToReplaceWith,
                              SG_uint32 count, SG_bool bAdvance, SG_uint32* pnrReplaced)
{
    SG_uint32 nr = 0;
    SG_uint32 pos = 0;
    SG_STRING_VALIDATE(pThis);
    SG_NULLARGCHECK(pBytesToFind);
    SG_ARGCHECK((lenBytesToFind > 0), lenBytesToFind);
    SG_ARGCHECK((count > 0), count);
    if (pThis->m_uiSizeInUse == 0)
        goto done;
    // Both patterns are read again after the string has been changed or moved, so neither may lie
    // inside its buffer.
    if (SG_string__does_buf_overlap_string(pThis, pBytesToFind, lenBytesToFind)
        || SG_string__does_buf_overlap_string(pThis, pBytesToReplaceWith, lenBytesToReplaceWith))
        SG_ERR_THROW(SG_ERR_OVERLAPPINGBUFFERS);
    if (lenBytesToReplaceWith > 0)
        SG_NULLARGCHECK(pBytesToReplaceWith);

    // The length is read anew on each turn because replacements change it, and the 64-bit sum
    // keeps pos near the maximum from wrapping.
    while (nr < count && (SG_uint64)pos + lenBytesToFind <= pThis->m_uiSizeInUse) {
        if (memcmp(pThis->m_pBuf + pos, pBytesToFind, lenBytesToFind) != 0) {
            pos++;
            continue;
        }
        // Equal lengths are overwritten in place, which saves shifting the tail twice.
        if (lenBytesToFind == lenBytesToReplaceWith) {
            memcpy(pThis->m_pBuf + pos, pBytesToReplaceWith, lenBytesToReplaceWith);
        } else {
            // After removing a match at the end, pos equals the new length, which the insert
            // accepts as an append.
            SG_ERR_CHECK(SG_string__remove(pCtx, pThis, pos, lenBytesToFind));
            if (lenBytesToReplaceWith)
                SG_ERR_CHECK(SG_string__insert__buf_len(pCtx, pThis, pos, pBytesToReplaceWith,
                                                        lenBytesToReplaceWith));
        }
        nr++;
        // Replacing "//" by "/" in "a////b" gives "a//b" with bAdvance, as the search goes on
        // behind each new slash, and "a/b" without it, as the same place is tried again. Without
        // bAdvance a longer replacement can keep producing matches, as "a" by "aa" does, and then
        // count ends the loop.
        if (bAdvance)
            pos += lenBytesToReplaceWith;
        else if (lenBytesToReplaceWith >= lenBytesToFind)
            pos += 1;  // a same-length replacement never matches anew where it stands
        // else: a shorter replacement is scanned again at the same position
    }
done:
    if (pnrReplaced)
        *pnrReplaced = nr;
fail:
    return;
}

void SG_string__replace_sz(SG_context* pCtx, SG_string* pThis, const char* szToFind,
                           const char* szReplaceWith, SG_uint32 count, SG_bool bAdvance,
                           SG_uint32* pnrReplaced)
{
    SG_NULLARGCHECK_RETURN(szToFind);
    // A NULL szReplaceWith counts as length 0, so the matches are deleted.
    SG_ERR_CHECK_RETURN(SG_string__replace_bytes(
        pCtx, pThis, (const SG_byte*)szToFind, (SG_uint32)strlen(szToFind), (const SG_byte*)szReplaceWith,
        szReplaceWith ? (SG_uint32)strlen(szReplaceWith) : 0, count, bAdvance, pnrReplaced));
}

void SG_string__clear(SG_context* pCtx, SG_string* pThis)
{
    SG_NULLARGCHECK_RETURN(pThis);
    SG_STRING_VALIDATE_RETURN(pThis);
    _sg_string__empty(pThis);
}

// Does the same as SG_string__clear for callers without a context, reporting an invalid string by
// its return value.
SG_error SG_string__clear__err(SG_string* pThis)
{
    if (!_sg_string__validate(pThis))
        return SG_ERR_INVALIDARG;
    _sg_string__empty(pThis);
    return SG_ERR_OK;
}

// Reserves room for len bytes beyond the present text, which itself stays unchanged. Doing so
// before a series of appends avoids repeated copying.
void SG_string__make_space(SG_context* pCtx, SG_string* pThis, SG_uint32 len)
{
    SG_ERR_CHECK_RETURN(_sg_string__grow(pCtx, pThis, len));
}

void SG_string__setChunkSize(SG_string* pThis, SG_uint32 size)
{
    // Sizes below the minimum are raised to it, which also rules out a zero chunk. The setting
    // takes effect at the next growth.
    if (pThis)
        pThis->m_uiChunkSize = size < SG_STRING_MIN_CHUNK ? SG_STRING_MIN_CHUNK : size;
}

// ---- reading ----

const char* SG_string__sz(const SG_string* pThis)
{
    // Gives the string's own buffer, not a copy. The pointer holds until the string grows, adopts
    // another buffer or is freed, and pThis must not be NULL.
    return (const char*)pThis->m_pBuf;
}

SG_uint32 SG_string__length_in_bytes(const SG_string* pThis)
{
    return pThis->m_uiSizeInUse;
}

SG_uint32 SG_string__bytes_allocated(const SG_string* pThis)
{
    return pThis->m_uiAllocated;
}

SG_uint32 SG_string__bytes_avail_before_grow(const SG_string* pThis)
{
    // The largest total text length that fits without growing, counted from the start of the
    // string. The comparison prevents a wrapped result for allocations smaller than the spare
    // bytes.
    return pThis->m_uiAllocated > SG_STRING_SPARE ? pThis->m_uiAllocated - SG_STRING_SPARE : 0;
}

void SG_string__get_byte_l(SG_context* pCtx, const SG_string* pThis, SG_uint32 ndx, SG_byte* pbyteReturned)
{
    SG_NULLARGCHECK_RETURN(pbyteReturned);
    SG_STRING_VALIDATE_RETURN(pThis);
    // The terminator is not readable this way: an index equal to the length is refused.
    SG_ARGCHECK_RETURN((ndx < pThis->m_uiSizeInUse), ndx);
    *pbyteReturned = pThis->m_pBuf[ndx];
}

// Counts from the end: in "abc", ndx 0 gives "c" and ndx 2 gives "a".
void SG_string__get_byte_r(SG_context* pCtx, const SG_string* pThis, SG_uint32 ndx, SG_byte* pbyteReturned)
{
    SG_NULLARGCHECK_RETURN(pbyteReturned);
    SG_STRING_VALIDATE_RETURN(pThis);
    SG_ARGCHECK_RETURN((ndx < pThis->m_uiSizeInUse), ndx);
    *pbyteReturned = pThis->m_pBuf[pThis->m_uiSizeInUse - 1 - ndx];
}

// Shared start of the searches: false when there is nothing to search.
static SG_bool _sg_string__find_start(SG_context* pCtx, const SG_string* sThis, SG_uint32 start,
                                      SG_bool bErrorIfOutOfRange, SG_uint32* pIndex)
{
    // An empty string has no valid start, not even 0. Depending on the flag this sets an error in
    // pCtx, leaving *pIndex alone, or reports SG_STRING_NOT_FOUND.
    if (start >= sThis->m_uiSizeInUse) {
        if (bErrorIfOutOfRange)
            SG_context__err__generic(pCtx, SG_ERR_INDEXOUTOFRANGE, __FILE__, __LINE__);
        else
            *pIndex = SG_STRING_NOT_FOUND;
        return SG_FALSE;
    }
    return SG_TRUE;
}

static void _sg_string__find_bytes(SG_context* pCtx, const SG_string* sThis, SG_uint32 start,
                                   SG_bool bErrorIfOutOfRange, const SG_byte* pNeedle, SG_uint32 lenNeedle,
                                   SG_uint32* pIndex)
{
    if (!_sg_string__find_start(pCtx, sThis, start, bErrorIfOutOfRange, pIndex))
        return;
    // Searches by length, so zero bytes in text or needle do not end the search. The result is
    // turned back into an offset from the start of the string, not from start.
    const void* p = memmem(sThis->m_pBuf + start, sThis->m_uiSizeInUse - start, pNeedle, lenNeedle);
    *pIndex = p ? (SG_uint32)((const SG_byte*)p - sThis->m_pBuf) : SG_STRING_NOT_FOUND;
}

void SG_string__find__sz(SG_context* pCtx, const SG_string* sThis, SG_uint32 start_offset,
                         SG_bool bErrorIfOutOfRange, const char* szValue, SG_uint32* pIndex)
{
    SG_NULLARGCHECK_RETURN(sThis);
    SG_NULLARGCHECK_RETURN(szValue);
    SG_NULLARGCHECK_RETURN(pIndex);
    SG_ERR_CHECK_RETURN(_sg_string__find_bytes(pCtx, sThis, start_offset, bErrorIfOutOfRange,
                                               (const SG_byte*)szValue, (SG_uint32)strlen(szValue), pIndex));
}

void SG_string__find__string(SG_context* pCtx, const SG_string* sThis, SG_uint32 start_offset,
                             SG_bool bErrorIfOutOfRange, const SG_string* sValue, SG_uint32* pIndex)
{
    SG_NULLARGCHECK_RETURN(sThis);
    SG_NULLARGCHECK_RETURN(sValue);
    SG_NULLARGCHECK_RETURN(pIndex);
    SG_ERR_CHECK_RETURN(_sg_string__find_bytes(pCtx, sThis, start_offset, bErrorIfOutOfRange, sValue->m_pBuf,
                                               sValue->m_uiSizeInUse, pIndex));
}

void SG_string__find__char(SG_context* pCtx, const SG_string* sThis, SG_uint32 start_offset,
                           SG_bool bErrorIfOutOfRange, char cValue, SG_uint32* pIndex)
{
    SG_NULLARGCHECK_RETURN(sThis);
    SG_NULLARGCHECK_RETURN(pIndex);
    if (!_sg_string__find_start(pCtx, sThis, start_offset, bErrorIfOutOfRange, pIndex)) {
        // A false result covers both outcomes, so a pending error is passed on here; otherwise the
        // index already says not found.
        SG_ERR_CHECK_RETURN_CURRENT;
        return;
    }
    const void* p = memchr(sThis->m_pBuf + start_offset, (unsigned char)cValue, sThis->m_uiSizeInUse - start_offset);
    *pIndex = p ? (SG_uint32)((const SG_byte*)p - sThis->m_pBuf) : SG_STRING_NOT_FOUND;
}

void SG_string__find_any__char(SG_context* pCtx, const SG_string* sThis, SG_uint32 start_offset,
                               SG_bool bErrorIfOutOfRange, const char* szValues, SG_uint32* pIndex,
                               char* pcFound)
{
    SG_NULLARGCHECK_RETURN(sThis);
    SG_NULLARGCHECK_RETURN(szValues);
    SG_NULLARGCHECK_RETURN(pIndex);
    if (!_sg_string__find_start(pCtx, sThis, start_offset, bErrorIfOutOfRange, pIndex)) {
        SG_ERR_CHECK_RETURN_CURRENT;
        return;
    }
    for (SG_uint32 i = start_offset; i < sThis->m_uiSizeInUse; i++) {
        char c = (char)sThis->m_pBuf[i];
        // Zero bytes are skipped because strchr would match the terminator of szValues and report
        // a character the caller did not list.
        if (c != 0 && strchr(szValues, c)) {
            *pIndex = i;
            if (pcFound)
                *pcFound = c;
            return;
        }
    }
    *pIndex = SG_STRING_NOT_FOUND;
}

// Looks for spaces and tabs; line breaks do not count.
void SG_string__contains_whitespace(SG_context* pCtx, const SG_string* pThis, SG_bool* pbFound)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    SG_NULLARGCHECK_RETURN(pbFound);
    *pbFound = memchr(pThis->m_pBuf, ' ', pThis->m_uiSizeInUse) != NULL
               || memchr(pThis->m_pBuf, '\t', pThis->m_uiSizeInUse) != NULL;
}

// Cuts sz at each separator into separately allocated pieces, which the caller frees along with
// the array. Neighbouring separators give empty pieces: "a,,b" yields "a", "" and "b", and a NULL
// or empty sz yields one empty piece. Text behind the last piece allowed by maxSubstrings is left
// out, so "a,b,c" with 2 gives "a" and "b".
void SG_string__split__sz_asciichar(SG_context* pCtx, const char* sz, char chSeparator,
                                    SG_uint32 maxSubstrings, char*** pppResults, SG_uint32* pCount)
{
    char** ppResults = NULL;
    SG_uint32 count = 0;
    const char* p = sz ? sz : "";
    SG_ARGCHECK(maxSubstrings >= 2, maxSubstrings);
    SG_NULLARGCHECK(pppResults);

    // Without pCount the caller has no other way to find the end, so one more slot is reserved for
    // a closing NULL.
    SG_ERR_CHECK(_sg_alloc(pCtx, maxSubstrings + (pCount ? 0 : 1), (SG_uint32)sizeof(char*), &ppResults));
    while (count < maxSubstrings) {
        const char* pSep = strchr(p, chSeparator);
        size_t len = pSep ? (size_t)(pSep - p) : strlen(p);
        if (chSeparator == 0)
            pSep = NULL;  // the terminator is not a separator
        char* pPiece = NULL;
        SG_ERR_CHECK(_sg_malloc(pCtx, (SG_uint32)(len + 1), &pPiece));
        memcpy(pPiece, p, len);
        pPiece[len] = 0;
        // Counted only once the piece is complete, so the cleanup below frees exactly the pieces
        // that exist.
        ppResults[count++] = pPiece;
        if (!pSep)
            break;
        p = pSep + 1;
    }
    if (pCount)
        *pCount = count;
    else
        ppResults[count] = NULL;
    *pppResults = ppResults;
    return;
// On failure the pieces made so far and the array are released, and the caller's result pointers
// stay unwritten.
fail:
    if (ppResults) {
        while (count > 0)
            free(ppResults[--count]);
        free(ppResults);
    }
}

void SG_string__split__asciichar(SG_context* pCtx, const SG_string* pThis, char chSeparator,
                                 SG_uint32 maxSubstrings, char*** pppResults, SG_uint32* pCount)
{
    SG_STRING_VALIDATE_RETURN(pThis);
    // Works on the text as a C string, so splitting stops at the first zero byte the string
    // contains.
    SG_ERR_CHECK_RETURN(SG_string__split__sz_asciichar(pCtx, (const char*)pThis->m_pBuf, chSeparator,
                                                       maxSubstrings, pppResults, pCount));
}

/*
 * Small helpers that share no state: boolean parsing, tests for lossless number conversion, a
 * sleep, a checked entry to the stable sort, the program's final error report, and zlib
 * compression for files and memory blocks. The file functions and the in-memory deflate declare
 * their resources empty at the top and release them under the fail label, which successful runs
 * also fall into, so that cleanup must cope with things already released or handed over. The
 * shorter inflate variants open the source or pass a limit of 0 and leave the decoding to the
 * limited variant for an open file.
 */
#include "sg/sg_misc_utils.h"
#include "sg/sg_stable_sort.h"

#include "sg/sg_context.h"
#include "sg/sg_error.h"
#include "sg/sg_file.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <zlib.h>

// NULL and any text outside the list give false, so a caller cannot tell a misspelt word from a
// real "no".
SG_bool SG_parse_bool(const char* sz)
{
    static const char* const yes[] = {"true", "t", "yes", "y", "on", "1"};
    if (!sz)
        return SG_FALSE;
    for (const char* w : yes)
        if (SG_stricmp(sz, w) == 0)
            return SG_TRUE;
    return SG_FALSE;
}

// 2^63 as a double: the first value that does not fit in a signed 64-bit number.
static const double k2pow63 = 9223372036854775808.0;

SG_bool SG_int64__fits_in_double(SG_int64 v)
{
    double d = (double)v;
    if (d >= k2pow63)  // INT64_MAX rounds up to 2^63, which has no int64 form
        return SG_FALSE;
    // The round trip exposes rounding: 2^53 + 1 = 9007199254740993 becomes 9007199254740992.0,
    // which converts back to a different number, so the answer is false.
    return (SG_int64)d == v;
}

SG_bool SG_int64__fits_in_int32(SG_int64 v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

SG_bool SG_int64__fits_in_uint32(SG_int64 v)
{
    return v >= 0 && v <= (SG_int64)UINT32_MAX;
}

SG_bool SG_int64__fits_in_uint64(SG_int64 v)
{
    return v >= 0;
}

SG_bool SG_uint64__fits_in_int32(SG_uint64 v)
{
    // An unsigned value needs only the upper bound. The limit is cast so that both sides are
    // compared as unsigned 64-bit numbers.
    return v <= (SG_uint64)INT32_MAX;
}

SG_bool SG_uint64__fits_in_uint32(SG_uint64 v)
{
    return v <= (SG_uint64)UINT32_MAX;
}

// True only for whole numbers from -2^63 up to, but not including, 2^63. NaN fails both
// comparisons, which is why the range test is written as a negated "inside" rather than as
// "outside". 1.5 passes the range but truncates to 1, and 1.0 != 1.5 gives false.
SG_bool SG_double__fits_in_int64(double d)
{
    // Converting an out-of-range double is undefined: test the range first.
    if (!(d >= -k2pow63 && d < k2pow63))
        return SG_FALSE;
    return (double)(SG_int64)d == d;
}

void SG_sleep_ms(SG_int32 ms)
{
    if (ms <= 0)
        return;
    struct timespec req, rem;
    req.tv_sec = ms / 1000;
    // tv_nsec must stay below one second, hence the split: 1500 ms becomes 1 s and 500000000 ns.
    req.tv_nsec = (long)(ms % 1000) * 1000000L;
    // A signal ends nanosleep early with EINTR and the unslept time in rem; sleeping again for
    // just that keeps the total right. Any other failure ends the wait.
    while (nanosleep(&req, &rem) != 0 && errno == EINTR)
        req = rem;
}

// A stable merge sort rather than qsort_r: glibc's qsort is neither stable nor
// safe with comparisons that are not a strict weak order (NaN).
void SG_qsort(SG_context* pCtx, void* pBase, size_t count, size_t elementSize,
              SG_qsort_compare_function pfnCompare, void* pUserData)
{
    SG_NULLARGCHECK_RETURN(pfnCompare);
    // Tested before pBase, so an empty array may come with a NULL base.
    if (count < 2)
        return;
    SG_NULLARGCHECK_RETURN(pBase);
    // The sort takes 32-bit counts and sizes; without this test the casts below would silently cut
    // off the high bits.
    if (count > 0xffffffffu || elementSize > 0xffffffffu)
        SG_ERR_THROW2_RETURN(SG_ERR_LIMIT_EXCEEDED, "too many elements to sort");
    SG_stable_sort(pCtx, pBase, (SG_uint32)count, (SG_uint32)elementSize, pfnCompare, pUserData);
}

// Consumes the context in both outcomes, so the caller must not use it afterwards. The result is
// meant as the exit status: 0 without an error, -1 after one has been printed to stderr.
int SG_end_of_main(SG_context* pCtx)
{
    if (!pCtx)
        return 0;
    if (!SG_context__has_err(pCtx)) {
        SG_context__free(pCtx);
        return 0;
    }
    SG_error err = SG_ERR_OK;
    char szMessage[SG_ERROR_BUFFER_SIZE];
    SG_string* pReport = NULL;
    SG_context__get_err(pCtx, &err);
    // Prepared as a fallback for when no full report string could be built.
    SG_error__get_message(err, SG_TRUE, szMessage, sizeof(szMessage));
    SG_context__err_to_string(pCtx, SG_TRUE, &pReport);
    fprintf(stderr, "%s\n", pReport ? SG_string__sz(pReport) : szMessage);
    SG_string__free__no_ctx(pReport);
    SG_context__free(pCtx);
    return -1;
}

// ---- zlib ----

#define SG_ZLIB_PIECE 16384u

// Streams the source through one work block: the first half holds input, the second half output. A
// source of 40000 bytes is read as 16384, 16384 and 7232. If a step fails after the destination
// was opened, the file is closed but not removed.
void SG_zlib__deflate__file(SG_context* pCtx, const char* szSrc, const char* szDest)
{
    SG_byte* pWork = NULL;
    z_stream zs;
    bool bStream = false;
    SG_uint64 lenSrc = 0, readSoFar = 0;
    SG_file* pSrc = NULL;
    SG_file* pDest = NULL;
    int rc;

    SG_NULLARGCHECK(szSrc);
    SG_NULLARGCHECK(szDest);
    SG_ERR_CHECK(_sg_malloc(pCtx, 2 * SG_ZLIB_PIECE, &pWork));
    memset(&zs, 0, sizeof(zs));
    rc = deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        SG_ERR_THROW(SG_ERR_ZLIB(rc));
    bStream = true;
    SG_ERR_CHECK(SG_fsobj__length(pCtx, szSrc, &lenSrc, NULL));
    SG_ERR_CHECK(SG_file__open(pCtx, szSrc, SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &pSrc));
    SG_ERR_CHECK(SG_file__open(pCtx, szDest, SG_FILE_WRONLY | SG_FILE_CREATE_NEW, 0644, &pDest));

    while (readSoFar < lenSrc) {
        SG_uint32 want = (lenSrc - readSoFar) < SG_ZLIB_PIECE ? (SG_uint32)(lenSrc - readSoFar) : SG_ZLIB_PIECE;
        SG_uint32 got = 0;
        SG_ERR_CHECK(SG_file__read(pCtx, pSrc, want, pWork, &got));
        readSoFar += got;
        zs.next_in = pWork;
        zs.avail_in = got;
        // One input piece may need several output pieces. Leaving once the input is used up is
        // fine although zlib may still hold compressed data back; later calls deliver it.
        while (zs.avail_in > 0) {
            zs.next_out = pWork + SG_ZLIB_PIECE;
            zs.avail_out = SG_ZLIB_PIECE;
            rc = deflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK)
                SG_ERR_THROW(SG_ERR_ZLIB(rc));
            SG_uint32 produced = SG_ZLIB_PIECE - zs.avail_out;
            if (produced)
                SG_ERR_CHECK(SG_file__write(pCtx, pDest, produced, pWork + SG_ZLIB_PIECE, NULL));
        }
    }
    // Z_FINISH drains what zlib still holds and writes the trailer. Z_OK here means the output
    // piece filled up and another call is needed. An empty source skips the loop above but still
    // gets a valid, empty stream from this one.
    do {
        zs.next_out = pWork + SG_ZLIB_PIECE;
        zs.avail_out = SG_ZLIB_PIECE;
        rc = deflate(&zs, Z_FINISH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            SG_ERR_THROW(SG_ERR_ZLIB(rc));
        SG_uint32 produced = SG_ZLIB_PIECE - zs.avail_out;
        if (produced)
            SG_ERR_CHECK(SG_file__write(pCtx, pDest, produced, pWork + SG_ZLIB_PIECE, NULL));
    } while (rc != Z_STREAM_END);

    deflateEnd(&zs);
    // Cleared because the success path runs into fail as well, which would otherwise end the
    // stream twice.
    bStream = false;
    SG_ERR_CHECK(SG_file__close(pCtx, &pSrc));
    // A failed close of the output can mean lost data: it is an error.
    SG_ERR_CHECK(SG_file__close(pCtx, &pDest));
fail:
    if (bStream)
        deflateEnd(&zs);
    SG_FILE_NULLCLOSE(pCtx, pSrc);
    SG_FILE_NULLCLOSE(pCtx, pDest);
    free(pWork);
}

// Reads from the file's current position and leaves pFileSrc open, since it belongs to the caller.
// A maxOutput of 0 selects the default limit, not unlimited output.
void SG_zlib__inflate__file__already_open__limited(SG_context* pCtx, SG_file* pFileSrc, SG_uint64 lenSrc,
                                                   const char* szDest, SG_uint64 maxOutput)
{
    SG_byte* pWork = NULL;
    z_stream zs;
    bool bStream = false;
    SG_uint64 readSoFar = 0, written = 0;
    SG_file* pDest = NULL;
    int rc = Z_OK;

    SG_NULLARGCHECK(pFileSrc);
    SG_NULLARGCHECK(szDest);
    if (maxOutput == 0)
        maxOutput = SG_ZLIB_INFLATE_DEFAULT_LIMIT;
    SG_ERR_CHECK(_sg_malloc(pCtx, 2 * SG_ZLIB_PIECE, &pWork));
    SG_ERR_CHECK(SG_file__open(pCtx, szDest, SG_FILE_WRONLY | SG_FILE_CREATE_NEW, 0644, &pDest));
    memset(&zs, 0, sizeof(zs));
    rc = inflateInit(&zs);
    if (rc != Z_OK)
        SG_ERR_THROW(SG_ERR_ZLIB(rc));
    bStream = true;

    do {
        // Refill only when the last piece is used up: a full output piece can end a round with
        // input left over, and reading then would overwrite it.
        if (zs.avail_in == 0) {
            SG_uint64 left = lenSrc - readSoFar;
            SG_uint32 want = left < SG_ZLIB_PIECE ? (SG_uint32)left : SG_ZLIB_PIECE;
            SG_uint32 got = 0;
            if (want == 0)
                SG_ERR_THROW(SG_ERR_EOF);  // the stream needs more than the given length
            SG_ERR_CHECK(SG_file__read(pCtx, pFileSrc, want, pWork, &got));
            readSoFar += got;
            zs.next_in = pWork;
            zs.avail_in = got;
        }
        zs.next_out = pWork + SG_ZLIB_PIECE;
        zs.avail_out = SG_ZLIB_PIECE;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            SG_ERR_THROW(SG_ERR_ZLIB(rc));
        SG_uint32 produced = SG_ZLIB_PIECE - zs.avail_out;
        if (produced) {
            // Checked before the write, so the file never grows past the limit, while output of
            // exactly maxOutput bytes is accepted. With a limit of 20000, a first full piece of
            // 16384 is written and a second, making 32768, is refused.
            if (written + produced > maxOutput)
                SG_ERR_THROW_FMT(SG_ERR_LIMIT_EXCEEDED, "Decompressed data is larger than %llu bytes",
                                 (unsigned long long)maxOutput);
            SG_ERR_CHECK(SG_file__write(pCtx, pDest, produced, pWork + SG_ZLIB_PIECE, NULL));
            written += produced;
        }
    } while (rc != Z_STREAM_END);

    if (readSoFar != lenSrc)
        SG_ERR_THROW(SG_ERR_INCOMPLETEWRITE);  // the stream ended before the given length
    inflateEnd(&zs);
    bStream = false;
    SG_ERR_CHECK(SG_file__close(pCtx, &pDest));
fail:
    if (bStream)
        inflateEnd(&zs);
    SG_FILE_NULLCLOSE(pCtx, pDest);
    free(pWork);
}

void SG_zlib__inflate__file__already_open(SG_context* pCtx, SG_file* pFileSrc, SG_uint64 lenSrc,
                                          const char* szDest)
{
    SG_ERR_CHECK_RETURN(SG_zlib__inflate__file__already_open__limited(pCtx, pFileSrc, lenSrc, szDest, 0));
}

void SG_zlib__inflate__file__limited(SG_context* pCtx, const char* szSrc, const char* szDest, SG_uint64 maxOutput)
{
    SG_uint64 lenSrc = 0;
    SG_file* pSrc = NULL;
    SG_NULLARGCHECK(szSrc);
    // The length is needed up front because the decoder is told how many bytes to consume.
    SG_ERR_CHECK(SG_fsobj__length(pCtx, szSrc, &lenSrc, NULL));
    SG_ERR_CHECK(SG_file__open(pCtx, szSrc, SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &pSrc));
    SG_ERR_CHECK(SG_zlib__inflate__file__already_open__limited(pCtx, pSrc, lenSrc, szDest, maxOutput));
    SG_ERR_CHECK(SG_file__close(pCtx, &pSrc));
fail:
    SG_FILE_NULLCLOSE(pCtx, pSrc);
}

void SG_zlib__inflate__file(SG_context* pCtx, const char* szSrc, const char* szDest)
{
    SG_ERR_CHECK_RETURN(SG_zlib__inflate__file__limited(pCtx, szSrc, szDest, 0));
}

// Compresses the block in a single call. On success the caller owns *ppOut, whose allocation is
// usually larger than *pLenOut; on failure neither output is written.
void SG_zlib__deflate__memory(SG_context* pCtx, const SG_byte* pSrc, SG_uint32 lenSrc, SG_byte** ppOut,
                              SG_uint32* pLenOut)
{
    SG_byte* pBuf = NULL;
    z_stream zs;
    bool bStream = false;
    int rc;
    SG_NULLARGCHECK(ppOut);
    SG_NULLARGCHECK(pLenOut);
    if (lenSrc > 0)
        SG_NULLARGCHECK(pSrc);

    // deflateBound is large enough for one Z_FINISH call whatever the input,
    // including inputs of zero or one byte.
    memset(&zs, 0, sizeof(zs));
    rc = deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        SG_ERR_THROW(SG_ERR_ZLIB(rc));
    bStream = true;
    {
        // The inner braces end the scope of bound before the fail label, as C++ does not allow a
        // jump past an initialised variable that is still in scope there.
        uLong bound = deflateBound(&zs, lenSrc);
        if (bound > UINT32_MAX)
            SG_ERR_THROW(SG_ERR_LIMIT_EXCEEDED);
        SG_ERR_CHECK(_sg_alloc(pCtx, 1, (SG_uint32)bound, &pBuf));
        zs.next_in = (Bytef*)pSrc;
        zs.avail_in = lenSrc;
        zs.next_out = pBuf;
        zs.avail_out = (uInt)bound;
    }
    rc = deflate(&zs, Z_FINISH);
    // Z_OK would mean the output space ran out before the end. It is not an error code in itself,
    // so it is reported as Z_BUF_ERROR.
    if (rc != Z_STREAM_END)
        SG_ERR_THROW(SG_ERR_ZLIB(rc == Z_OK ? Z_BUF_ERROR : rc));
    *pLenOut = (SG_uint32)zs.total_out;
    *ppOut = pBuf;
    // Ownership has passed to the caller; without this the free below would release the returned
    // block.
    pBuf = NULL;
fail:
    if (bStream)
        deflateEnd(&zs);
    free(pBuf);
}

// The caller must know the unpacked size beforehand, as pDest is never enlarged. Anything but a
// complete stream that fits in lenDest is an error, and pDest may by then be partly filled.
void SG_zlib__inflate__memory(SG_context* pCtx, const SG_byte* pSrc, SG_uint32 lenSrc, SG_byte* pDest,
                              SG_uint32 lenDest)
{
    z_stream zs;
    int rc;
    SG_NULLARGCHECK_RETURN(pSrc);
    SG_NULLARGCHECK_RETURN(pDest);
    memset(&zs, 0, sizeof(zs));
    zs.next_in = (Bytef*)pSrc;
    zs.avail_in = lenSrc;
    rc = inflateInit(&zs);
    if (rc != Z_OK)
        SG_ERR_THROW_RETURN(SG_ERR_ZLIB(rc));
    zs.next_out = pDest;
    zs.avail_out = lenDest;
    rc = inflate(&zs, Z_FINISH);
    // Ended before the result is examined, so that both outcomes release zlib's state; rc keeps
    // the result of inflate.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        SG_ERR_THROW_RETURN(SG_ERR_ZLIB(rc));
}

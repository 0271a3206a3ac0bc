/*
 * Streams here are small structs that hold a source or sink pointer and the callbacks that work on
 * it. The public read calls check the request, cut it to the limit or window and run the callback,
 * while writes pass on whole. The my_file callbacks hand over to SG_file; the buflen callbacks
 * copy to or from caller memory through an sg_buflen cursor. The alloc__for_ functions pair a
 * source with its callbacks, and from then on the stream's close call disposes of the file handle
 * or cursor.
 */
#include "sg/sg_stream.h"

#include "sg/sg_context.h"
#include "sg/sg_file.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"

#include <cstring>

// State of the memory-bound streams; the bytes belong to the caller.
typedef struct
{
    SG_byte* p_buf;
    SG_uint32 len_buf; // bytes to read, or the capacity for writing
    // Stays at or below len_buf: the read, write and seek callbacks check before moving it, so
    // len_buf - pos cannot wrap below zero.
    SG_uint32 pos;     // next byte to read or write
} sg_buflen;

// Copies the smaller of what is wanted and what is left, so a short count is a normal result. With
// len_buf 10 and pos 8, a request for 5 copies 2 bytes and leaves pos at 10; the next call throws
// SG_ERR_EOF.
static void buflen__stream__read(SG_context* pCtx, void* pSource, SG_uint32 iNumBytesWanted, SG_byte* pBytes,
                                 SG_uint32* piNumBytesRetrieved)
{
    sg_buflen* pbl = (sg_buflen*)pSource;
    SG_NULLARGCHECK_RETURN(pbl);
    if (pbl->pos >= pbl->len_buf)
        SG_ERR_THROW_RETURN(SG_ERR_EOF);
    SG_uint32 n = pbl->len_buf - pbl->pos;
    if (n > iNumBytesWanted)
        n = iNumBytesWanted;
    if (n)
        memcpy(pBytes, pbl->p_buf + pbl->pos, n);
    pbl->pos += n;
    if (piNumBytesRetrieved)
        *piNumBytesRetrieved = n;
}

static void buflen__seek(SG_context* pCtx, void* pSource, SG_uint64 iPos)
{
    sg_buflen* pbl = (sg_buflen*)pSource;
    SG_NULLARGCHECK_RETURN(pbl);
    // Compared in 64 bits before the cast below, so a huge iPos cannot be shortened into a valid
    // one. A position equal to len_buf is accepted, and the next read then reports the end of the
    // data.
    if (iPos > pbl->len_buf)
        SG_ERR_THROW2_RETURN(SG_ERR_INDEXOUTOFRANGE, "seek position past the end of the buffer");
    pbl->pos = (SG_uint32)iPos;
}

static void buflen__write(SG_context* pCtx, void* pSink, SG_uint32 iNumBytes, const SG_byte* pBytes,
                          SG_uint32* piNumBytesWritten)
{
    sg_buflen* pbl = (sg_buflen*)pSink;
    SG_NULLARGCHECK_RETURN(pbl);
    // A fixed-size buffer: a write that does not fit is refused whole.
    if (iNumBytes > pbl->len_buf - pbl->pos)
        SG_ERR_THROW2_RETURN(SG_ERR_BUFFERTOOSMALL, "write past the end of the output buffer");
    // Skipped for an empty write because both pointers may be NULL then: a buffer of capacity 0
    // needs no address.
    if (iNumBytes)
        memcpy(pbl->p_buf + pbl->pos, pBytes, iNumBytes);
    pbl->pos += iNumBytes;
    if (piNumBytesWritten)
        *piNumBytesWritten = iNumBytes;
}

// Frees the cursor made by sg_buflen__alloc and leaves the bytes behind p_buf alone.
static void buflen__close(SG_context* pCtx, void* pSourceOrSink)
{
    _sg_free(pCtx, pSourceOrSink);
}

static void my_file__read(SG_context* pCtx, void* pSource, SG_uint32 iNumBytesWanted, SG_byte* pBytes,
                          SG_uint32* piNumBytesRetrieved)
{
    SG_ERR_CHECK_RETURN(SG_file__read(pCtx, (SG_file*)pSource, iNumBytesWanted, pBytes, piNumBytesRetrieved));
}

static void my_file__write(SG_context* pCtx, void* pSink, SG_uint32 iNumBytes, const SG_byte* pBytes,
                           SG_uint32* piNumBytesWritten)
{
    SG_ERR_CHECK_RETURN(SG_file__write(pCtx, (SG_file*)pSink, iNumBytes, pBytes, piNumBytesWritten));
}

static void my_file__seek(SG_context* pCtx, void* pSource, SG_uint64 iPos)
{
    SG_ERR_CHECK_RETURN(SG_file__seek(pCtx, (SG_file*)pSource, iPos));
}

static void my_file__close(SG_context* pCtx, void* pSourceOrSink)
{
    SG_file* pFile = (SG_file*)pSourceOrSink;
    if (!pFile)
        return;
    // SG_file__close takes the address of a handle variable, so the local copy stands in for the
    // p_source or p_sink field.
    SG_ERR_IGNORE(SG_file__close(pCtx, &pFile));
}

static void sg_buflen__alloc(SG_context* pCtx, const SG_byte* pBuf, SG_uint32 len, sg_buflen** ppbl)
{
    sg_buflen* pbl = NULL;
    // NULL is accepted for an empty buffer, which makes a source at its end or a sink that refuses
    // every non-empty write.
    if (len)
        SG_NULLARGCHECK_RETURN(pBuf);
    SG_ERR_CHECK_RETURN(SG_alloc1(pCtx, pbl));
    // The const is dropped so that one struct serves both directions. Only buflen__write stores
    // through p_buf, and only SG_writestream__alloc__for_buflen, whose buffer is not const,
    // attaches it.
    pbl->p_buf = (SG_byte*)pBuf;
    pbl->len_buf = len;
    pbl->pos = 0;
    *ppbl = pbl;
}

// ---------------------------------------------------------------------------
// Read streams
// ---------------------------------------------------------------------------

void SG_readstream__alloc(SG_context* pCtx, void* pSource, SG_stream__func__read* pfnRead,
                          SG_stream__func__close* pfnClose, SG_uint64 limit, SG_readstream** ppstrm)
{
    SG_readstream* pstrm = NULL;

    SG_NULLARGCHECK_RETURN(pfnRead);
    SG_NULLARGCHECK_RETURN(ppstrm);
    // This is the last step that can fail. After an error the stream has not taken over pSource,
    // so the caller still has to release it, as the fail paths of the for_file and for_buflen
    // functions do.
    SG_ERR_CHECK_RETURN(SG_alloc1(pCtx, pstrm));
    pstrm->p_source = pSource;
    pstrm->pfn_read = pfnRead;
    pstrm->pfn_close = pfnClose;
    pstrm->count = 0;
    pstrm->limit = limit;
    *ppstrm = pstrm;
}

void SG_readstream__read(SG_context* pCtx, SG_readstream* pstrm, SG_uint32 iNumBytesWanted, SG_byte* pBytes,
                         SG_uint32* piGot)
{
    SG_uint32 got = 0;

    SG_NULLARGCHECK_RETURN(pstrm);
    if (pstrm->limit)
    {
        // Tested before the zero-byte case, so once the limit is used up even a request for 0
        // bytes throws SG_ERR_EOF.
        if (pstrm->count >= pstrm->limit)
            SG_ERR_THROW_RETURN(SG_ERR_EOF);
        // With limit 10 and count 7, a request for 5 is cut to 3. The cast loses nothing, since
        // the remainder is smaller than a 32-bit number here.
        if ((SG_uint64)iNumBytesWanted > pstrm->limit - pstrm->count)
            iNumBytesWanted = (SG_uint32)(pstrm->limit - pstrm->count);
    }
    // A request for 0 bytes never reaches the callback, so pBytes may be NULL then and the result
    // is 0.
    if (iNumBytesWanted)
    {
        SG_NULLARGCHECK_RETURN(pBytes);
        SG_ERR_CHECK_RETURN(pstrm->pfn_read(pCtx, pstrm->p_source, iNumBytesWanted, pBytes, &got));
        // Adds what the callback delivered, not what was asked for, so that short reads do not use
        // up the limit too early.
        pstrm->count += got;
    }
    if (piGot)
        *piGot = got;
}

void SG_readstream__get_count(SG_context* pCtx, SG_readstream* pstrm, SG_uint64* pi)
{
    SG_NULLARGCHECK_RETURN(pstrm);
    SG_NULLARGCHECK_RETURN(pi);
    *pi = pstrm->count;
}

void SG_readstream__close(SG_context* pCtx, SG_readstream* pstrm)
{
    if (!pstrm)
        return;
    // The callback runs before the free because it needs p_source from the struct. Without a
    // callback the source stays with whoever supplied it.
    if (pstrm->pfn_close)
        SG_ERR_CHECK_RETURN(pstrm->pfn_close(pCtx, pstrm->p_source));
    _sg_free(pCtx, pstrm);
}

void SG_readstream__alloc__for_file(SG_context* pCtx, const char* pszPath, SG_readstream** ppstrm)
{
    SG_file* pFile = NULL;

    SG_NULLARGCHECK(pszPath);
    SG_NULLARGCHECK(ppstrm);
    SG_ERR_CHECK(SG_file__open(pCtx, pszPath, SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &pFile));
    // The limit 0 leaves the end of the stream to the file itself.
    SG_ERR_CHECK(SG_readstream__alloc(pCtx, pFile, my_file__read, my_file__close, 0, ppstrm));
    return;

// Reached only on errors, when no stream owns the handle yet. The return above keeps a successful
// call from closing the file under its new stream.
fail:
    SG_ERR_IGNORE(SG_file__close(pCtx, &pFile));
}

void SG_readstream__alloc__for_buflen(SG_context* pCtx, const SG_byte* pBuf, SG_uint32 len, SG_readstream** ppstrm)
{
    sg_buflen* pbl = NULL;

    SG_NULLARGCHECK(ppstrm);
    SG_ERR_CHECK(sg_buflen__alloc(pCtx, pBuf, len, &pbl));
    SG_ERR_CHECK(SG_readstream__alloc(pCtx, pbl, buflen__stream__read, buflen__close, 0, ppstrm));
    return;

// The cursor belongs to the stream only after a successful alloc, so it is released here on any
// earlier error.
fail:
    _sg_free(pCtx, pbl);
}

// ---------------------------------------------------------------------------
// Write streams
// ---------------------------------------------------------------------------

void SG_writestream__alloc(SG_context* pCtx, void* pSink, SG_stream__func__write* pfnWrite,
                           SG_stream__func__close* pfnClose, SG_writestream** ppstrm)
{
    SG_writestream* pstrm = NULL;

    SG_NULLARGCHECK_RETURN(pfnWrite);
    SG_NULLARGCHECK_RETURN(ppstrm);
    SG_ERR_CHECK_RETURN(SG_alloc1(pCtx, pstrm));
    pstrm->p_sink = pSink;
    pstrm->pfn_write = pfnWrite;
    pstrm->pfn_close = pfnClose;
    pstrm->count = 0;
    *ppstrm = pstrm;
}

void SG_writestream__write(SG_context* pCtx, SG_writestream* pstrm, SG_uint32 iNumBytes, const SG_byte* pBytes,
                           SG_uint32* piWritten)
{
    SG_uint32 written = 0;

    SG_NULLARGCHECK_RETURN(pstrm);
    if (iNumBytes)
        SG_NULLARGCHECK_RETURN(pBytes);
    // Unlike a read, an empty write is still passed to the callback.
    SG_ERR_CHECK_RETURN(pstrm->pfn_write(pCtx, pstrm->p_sink, iNumBytes, pBytes, &written));
    pstrm->count += written;
    if (piWritten)
        *piWritten = written;
}

// For a stream from SG_writestream__alloc__for_buflen this is also the length of the output in the
// buffer, as writing starts at offset 0 and has no seek.
void SG_writestream__get_count(SG_context* pCtx, SG_writestream* pstrm, SG_uint64* pi)
{
    SG_NULLARGCHECK_RETURN(pstrm);
    SG_NULLARGCHECK_RETURN(pi);
    *pi = pstrm->count;
}

void SG_writestream__close(SG_context* pCtx, SG_writestream* pstrm)
{
    if (!pstrm)
        return;
    if (pstrm->pfn_close)
        SG_ERR_CHECK_RETURN(pstrm->pfn_close(pCtx, pstrm->p_sink));
    _sg_free(pCtx, pstrm);
}

void SG_writestream__alloc__for_file(SG_context* pCtx, const char* pszPath, SG_writestream** ppstrm)
{
    SG_file* pFile = NULL;

    SG_NULLARGCHECK(pszPath);
    SG_NULLARGCHECK(ppstrm);
    SG_ERR_CHECK(SG_file__open(pCtx, pszPath, SG_FILE_WRONLY | SG_FILE_CREATE_NEW, 0644, &pFile));
    SG_ERR_CHECK(SG_writestream__alloc(pCtx, pFile, my_file__write, my_file__close, ppstrm));
    return;

fail:
    SG_ERR_IGNORE(SG_file__close(pCtx, &pFile));
}

void SG_writestream__alloc__for_buflen(SG_context* pCtx, SG_byte* pBuf, SG_uint32 capacity, SG_writestream** ppstrm)
{
    sg_buflen* pbl = NULL;

    SG_NULLARGCHECK(ppstrm);
    SG_ERR_CHECK(sg_buflen__alloc(pCtx, pBuf, capacity, &pbl));
    SG_ERR_CHECK(SG_writestream__alloc(pCtx, pbl, buflen__write, buflen__close, ppstrm));
    return;

fail:
    _sg_free(pCtx, pbl);
}

// ---------------------------------------------------------------------------
// Seek readers
// ---------------------------------------------------------------------------

void SG_seekreader__alloc(SG_context* pCtx, void* pSource, SG_uint64 offset_base, SG_uint64 length,
                          SG_stream__func__read* pfnRead, SG_stream__func__seek* pfnSeek,
                          SG_stream__func__close* pfnClose, SG_seekreader** ppsr)
{
    SG_seekreader* psr = NULL;

    SG_NULLARGCHECK_RETURN(pfnRead);
    SG_NULLARGCHECK_RETURN(pfnSeek);
    SG_NULLARGCHECK_RETURN(ppsr);
    // The window is stored as given and not compared with the source, so the caller has to pass an
    // offset_base and length that fit it.
    SG_ERR_CHECK_RETURN(SG_alloc1(pCtx, psr));
    psr->p_source = pSource;
    psr->offset_base = offset_base;
    psr->length = length;
    psr->pfn_read = pfnRead;
    psr->pfn_seek = pfnSeek;
    psr->pfn_close = pfnClose;
    *ppsr = psr;
}

void SG_seekreader__read(SG_context* pCtx, SG_seekreader* psr, SG_uint64 iPos, SG_uint32 iNumBytesWanted,
                         SG_byte* pBytes, SG_uint32* piGot)
{
    SG_uint32 got = 0;

    SG_NULLARGCHECK_RETURN(psr);
    if (iPos > psr->length)
        SG_ERR_THROW2_RETURN(SG_ERR_INDEXOUTOFRANGE, "read position past the end of the source");
    // Placed between the two position checks on purpose: reading 0 bytes exactly at the end
    // succeeds, while reading 1 byte there throws SG_ERR_EOF.
    if (iNumBytesWanted == 0)
    {
        if (piGot)
            *piGot = 0;
        return;
    }
    if (iPos == psr->length)
        SG_ERR_THROW_RETURN(SG_ERR_EOF);
    // With offset_base 100 and length 50, a request for 10 bytes at iPos 45 is cut to 5 and read
    // from source position 145.
    if ((SG_uint64)iNumBytesWanted > psr->length - iPos)
        iNumBytesWanted = (SG_uint32)(psr->length - iPos);
    SG_NULLARGCHECK_RETURN(pBytes);
    // Each read seeks first, so the result does not depend on where an earlier read left the
    // source.
    SG_ERR_CHECK_RETURN(psr->pfn_seek(pCtx, psr->p_source, psr->offset_base + iPos));
    SG_ERR_CHECK_RETURN(psr->pfn_read(pCtx, psr->p_source, iNumBytesWanted, pBytes, &got));
    if (piGot)
        *piGot = got;
}

void SG_seekreader__length(SG_context* pCtx, SG_seekreader* psr, SG_uint64* piLength)
{
    SG_NULLARGCHECK_RETURN(psr);
    SG_NULLARGCHECK_RETURN(piLength);
    *piLength = psr->length;
}

void SG_seekreader__close(SG_context* pCtx, SG_seekreader* psr)
{
    if (!psr)
        return;
    if (psr->pfn_close)
        SG_ERR_CHECK_RETURN(psr->pfn_close(pCtx, psr->p_source));
    _sg_free(pCtx, psr);
}

void SG_seekreader__alloc__for_file(SG_context* pCtx, const char* pszPath, SG_uint64 offset_base, SG_seekreader** ppsr)
{
    SG_file* pFile = NULL;
    SG_uint64 lenFile = 0;

    SG_NULLARGCHECK(pszPath);
    SG_NULLARGCHECK(ppsr);
    SG_ERR_CHECK(SG_fsobj__length(pCtx, pszPath, &lenFile, NULL));
    // A base equal to the file length is allowed and gives an empty window. The check also keeps
    // lenFile - offset_base below from wrapping.
    if (offset_base > lenFile)
        SG_ERR_THROW2(SG_ERR_INDEXOUTOFRANGE, "offset past the end of the file");
    SG_ERR_CHECK(SG_file__open(pCtx, pszPath, SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &pFile));
    // The window length is fixed here; bytes appended to the file later stay outside it.
    SG_ERR_CHECK(SG_seekreader__alloc(pCtx, pFile, offset_base, lenFile - offset_base, my_file__read, my_file__seek,
                                      my_file__close, ppsr));
    return;

fail:
    SG_ERR_IGNORE(SG_file__close(pCtx, &pFile));
}

void SG_seekreader__alloc__for_buflen(SG_context* pCtx, const SG_byte* pBuf, SG_uint32 len, SG_seekreader** ppsr)
{
    sg_buflen* pbl = NULL;

    SG_NULLARGCHECK(ppsr);
    SG_ERR_CHECK(sg_buflen__alloc(pCtx, pBuf, len, &pbl));
    // The window covers the whole buffer, so positions passed to buflen__seek equal the caller's
    // iPos.
    SG_ERR_CHECK(SG_seekreader__alloc(pCtx, pbl, 0, len, buflen__stream__read, buflen__seek, buflen__close, ppsr));
    return;

fail:
    _sg_free(pCtx, pbl);
}

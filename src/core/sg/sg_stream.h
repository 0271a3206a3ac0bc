// Sequential read and write streams and a seek reader (random-access reads
// within a window of a source), bound to a file or to a caller's memory
// buffer, so that the VCDIFF code works the same way on both.
//
// Memory buffers stay owned by the caller and must outlive the stream. A
// memory write stream never writes past its capacity: such a write is refused
// with code 20 and nothing of it is written. A seek reader refuses positions
// past the end of its window (code 25) and never delivers bytes beyond it.
#pragma once

#include "sg/sg_defines.h"

typedef void (SG_stream__func__read)(SG_context* pCtx, void* pSource, SG_uint32 iNumBytesWanted,
                                     SG_byte* pBytes, SG_uint32* piNumBytesRetrieved);
typedef void (SG_stream__func__write)(SG_context* pCtx, void* pSink, SG_uint32 iNumBytes,
                                      const SG_byte* pBytes, SG_uint32* piNumBytesWritten);
typedef void (SG_stream__func__seek)(SG_context* pCtx, void* pSource, SG_uint64 iPos);
typedef void (SG_stream__func__close)(SG_context* pCtx, void* pSourceOrSink);

typedef struct _SG_readstream
{
    void* p_source;
    SG_stream__func__read* pfn_read;
    SG_stream__func__close* pfn_close; // may be NULL
    SG_uint64 count;                   // bytes read so far
    SG_uint64 limit;                   // total bytes the stream may deliver; 0: no limit
} SG_readstream;

typedef struct _SG_writestream
{
    void* p_sink;
    SG_stream__func__write* pfn_write;
    SG_stream__func__close* pfn_close; // may be NULL
    SG_uint64 count;                   // bytes written so far
} SG_writestream;

typedef struct _SG_seekreader
{
    void* p_source;
    SG_uint64 offset_base; // where the window starts in the source
    SG_uint64 length;      // window length
    SG_stream__func__read* pfn_read;
    SG_stream__func__seek* pfn_seek;
    SG_stream__func__close* pfn_close;
} SG_seekreader;

// ---- read streams ----
void SG_readstream__alloc(SG_context* pCtx, void* pSource, SG_stream__func__read* pfnRead,
                          SG_stream__func__close* pfnClose, SG_uint64 limit, SG_readstream** ppstrm);
// With a limit, a read when everything allowed has been read is code 29; the
// wanted count is cut to what the limit leaves. piGot may be NULL.
void SG_readstream__read(SG_context* pCtx, SG_readstream* pstrm, SG_uint32 iNumBytesWanted, SG_byte* pBytes,
                         SG_uint32* piGot);
void SG_readstream__get_count(SG_context* pCtx, SG_readstream* pstrm, SG_uint64* pi);
// Runs the close operation; when that fails the stream is not freed.
void SG_readstream__close(SG_context* pCtx, SG_readstream* pstrm);
void SG_readstream__alloc__for_file(SG_context* pCtx, const char* pszPath, SG_readstream** ppstrm);
void SG_readstream__alloc__for_buflen(SG_context* pCtx, const SG_byte* pBuf, SG_uint32 len, SG_readstream** ppstrm);

// ---- write streams ----
void SG_writestream__alloc(SG_context* pCtx, void* pSink, SG_stream__func__write* pfnWrite,
                           SG_stream__func__close* pfnClose, SG_writestream** ppstrm);
void SG_writestream__write(SG_context* pCtx, SG_writestream* pstrm, SG_uint32 iNumBytes, const SG_byte* pBytes,
                           SG_uint32* piWritten);
void SG_writestream__get_count(SG_context* pCtx, SG_writestream* pstrm, SG_uint64* pi);
void SG_writestream__close(SG_context* pCtx, SG_writestream* pstrm);
// Creates a new file (0644); an existing path fails with the system's EEXIST.
void SG_writestream__alloc__for_file(SG_context* pCtx, const char* pszPath, SG_writestream** ppstrm);
void SG_writestream__alloc__for_buflen(SG_context* pCtx, SG_byte* pBuf, SG_uint32 capacity, SG_writestream** ppstrm);

// ---- seek readers ----
void SG_seekreader__alloc(SG_context* pCtx, void* pSource, SG_uint64 offset_base, SG_uint64 length,
                          SG_stream__func__read* pfnRead, SG_stream__func__seek* pfnSeek,
                          SG_stream__func__close* pfnClose, SG_seekreader** ppsr);
// Reads at offset_base + iPos; a position past the window is code 25, and the
// wanted count is cut to the end of the window (at the end: code 29).
void SG_seekreader__read(SG_context* pCtx, SG_seekreader* psr, SG_uint64 iPos, SG_uint32 iNumBytesWanted,
                         SG_byte* pBytes, SG_uint32* piGot);
void SG_seekreader__length(SG_context* pCtx, SG_seekreader* psr, SG_uint64* piLength);
void SG_seekreader__close(SG_context* pCtx, SG_seekreader* psr);
// Window from offset_base to the end of the file; a base past the end is code 25.
void SG_seekreader__alloc__for_file(SG_context* pCtx, const char* pszPath, SG_uint64 offset_base, SG_seekreader** ppsr);
void SG_seekreader__alloc__for_buflen(SG_context* pCtx, const SG_byte* pBuf, SG_uint32 len, SG_seekreader** ppsr);

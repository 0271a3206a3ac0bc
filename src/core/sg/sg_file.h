// SG_file: a thin layer over one POSIX file descriptor. Nothing is buffered:
// every read and write is one system call (repeated only when a signal
// interrupted it before anything was transferred).
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"

#include <cstdarg>

// Access: exactly one of these.
#define SG_FILE_RDONLY 0x001u
#define SG_FILE_WRONLY 0x002u
#define SG_FILE_RDWR 0x004u
// Open mode: exactly one of these.
#define SG_FILE_OPEN_EXISTING 0x010u
#define SG_FILE_CREATE_NEW 0x020u
#define SG_FILE_OPEN_OR_CREATE 0x040u
// Modifiers.
#define SG_FILE_TRUNC 0x100u
#define SG_FILE_LOCK 0x200u  // non-blocking advisory lock: shared for read-only, else exclusive

typedef SG_uint32 SG_file_flags;

typedef struct _sg_file {
    SG_int32 fd;  // -1 when closed
} SG_file;

void _sg_compute_posix_open_args(SG_context* pCtx, SG_file_flags flags_sg, SG_uint32 perms,
                                 int* pFlagsPosix, SG_uint32* pMode);
void _sg_file_posix_open(SG_context* pCtx, const char* szPath, SG_file_flags flags_sg, SG_uint32 perms,
                         SG_file** ppResult);

// Opens; on failure nothing stays open and *ppResult is untouched.
void SG_file__open(SG_context* pCtx, const char* szPath, SG_file_flags flags_sg, SG_uint32 perms,
                   SG_file** ppResult);
// One read. Zero bytes is code 29 "End of File"; without pNumRead a short read is code 30.
void SG_file__read(SG_context* pCtx, SG_file* pFile, SG_uint32 iNumBytesWanted, SG_byte* pBuf,
                   SG_uint32* piNumBytesRead);
// One write. Without pNumWritten a short write is code 6.
void SG_file__write(SG_context* pCtx, SG_file* pFile, SG_uint32 iNumBytes, const SG_byte* pBuf,
                    SG_uint32* piNumBytesWritten);
void SG_file__write__sz(SG_context* pCtx, SG_file* pFile, const char* sz);
void SG_file__write__string(SG_context* pCtx, SG_file* pFile, const SG_string* pString);
void SG_file__write__format(SG_context* pCtx, SG_file* pFile, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
void SG_file__write__vformat(SG_context* pCtx, SG_file* pFile, const char* szFormat, va_list ap);
void SG_file__seek(SG_context* pCtx, SG_file* pFile, SG_uint64 iPos);
void SG_file__seek_end(SG_context* pCtx, SG_file* pFile, SG_uint64* piPos);
void SG_file__tell(SG_context* pCtx, SG_file* pFile, SG_uint64* piPos);
void SG_file__truncate(SG_context* pCtx, SG_file* pFile);
// Whether the position is at the end, without moving it.
void SG_file__eof(SG_context* pCtx, SG_file* pFile, SG_bool* pEof);
void SG_file__fsync(SG_context* pCtx, SG_file* pFile);
// Closes and frees the file and sets *ppFile to NULL, also when close reports
// an error (the descriptor is gone either way and must never be closed again).
void SG_file__close(SG_context* pCtx, SG_file** ppFile);

#define SG_FILE_NULLCLOSE(pCtx_, pFile)                                      \
    do {                                                                     \
        SG_context__push_level(pCtx_);                                       \
        SG_file__close((pCtx_), &(pFile));                                   \
        SG_context__pop_level(pCtx_);                                        \
    } while (0)

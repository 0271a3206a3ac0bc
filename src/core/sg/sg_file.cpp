/*
 * Opens, reads, writes, positions, locks, flushes and closes files through POSIX calls on a single
 * descriptor. Opening first translates the library's flags into those of open(), then allocates
 * the SG_file and takes the optional lock. The text writers all end in SG_file__write, and the
 * seek functions share one lseek helper. The file position lives in the descriptor, so reads,
 * writes, seeks and truncation all depend on what ran before. Failures are recorded in the
 * context, and calls that a signal can interrupt are repeated, except close().
 */
#include "sg/sg_file.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#define MY_IS_CLOSED(pFile) ((pFile)->fd < 0)

// The pointer is tested before its descriptor is read, so the order of the two checks matters.
#define SG_FILE_CHECK_OPEN_RETURN(pFile)                                     \
    do {                                                                     \
        SG_NULLARGCHECK_RETURN(pFile);                                       \
        SG_ARGCHECK_RETURN(!MY_IS_CLOSED(pFile), pFile);                     \
    } while (0)

// Translates, for example, 0x142 (write-only, open or create, truncate) into O_WRONLY | O_CREAT |
// O_TRUNC | O_CLOEXEC. Either output pointer may be NULL.
void _sg_compute_posix_open_args(SG_context* pCtx, SG_file_flags flags_sg, SG_uint32 perms,
                                 int* pFlagsPosix, SG_uint32* pMode)
{
    int f = 0;
    // The switch compares the whole masked value, so no access bit at all, or two together such as
    // 0x003, lands in default and is rejected.
    switch (flags_sg & 0x7u) {
    case SG_FILE_RDONLY:
        f = O_RDONLY;
        // Truncating needs write access, so the combination is refused here instead of being left
        // to open().
        SG_ARGCHECK_RETURN(!(flags_sg & SG_FILE_TRUNC), flags_sg);
        break;
    case SG_FILE_WRONLY:
        f = O_WRONLY;
        break;
    case SG_FILE_RDWR:
        f = O_RDWR;
        break;
    default:
        SG_ARGCHECK_RETURN(SG_FALSE, flags_sg);
    }
    switch (flags_sg & 0x70u) {
    case SG_FILE_OPEN_OR_CREATE:
        f |= O_CREAT;
        if (flags_sg & SG_FILE_TRUNC)
            f |= O_TRUNC;
        break;
    case SG_FILE_CREATE_NEW:
        // A file that must be new has nothing to truncate, so asking for both is an argument
        // error.
        SG_ARGCHECK_RETURN(!(flags_sg & SG_FILE_TRUNC), flags_sg);
        // O_EXCL makes open() fail if the path already exists, with check and creation as one
        // atomic step.
        f |= O_CREAT | O_EXCL;
        break;
    case SG_FILE_OPEN_EXISTING:
        if (flags_sg & SG_FILE_TRUNC)
            f |= O_TRUNC;
        break;
    default:
        SG_ARGCHECK_RETURN(SG_FALSE, flags_sg);
    }
    // Descriptors of the library are never inherited by programs it starts.
    f |= O_CLOEXEC;
    if (pFlagsPosix)
        *pFlagsPosix = f;
    // Keeps only the nine permission bits, so set-user-ID, set-group-ID and sticky are dropped.
    // The process umask can still remove more when the file is created.
    if (pMode)
        *pMode = perms & 0777u;
}

void _sg_file_posix_open(SG_context* pCtx, const char* szPath, SG_file_flags flags_sg, SG_uint32 perms,
                         SG_file** ppResult)
{
    SG_file* pFile = NULL;
    int flags = 0;
    SG_uint32 mode = 0;
    int fd;

    SG_NULLARGCHECK(szPath);
    SG_NULLARGCHECK(ppResult);
    SG_ERR_CHECK(_sg_compute_posix_open_args(pCtx, flags_sg, perms, &flags, &mode));
    SG_ERR_CHECK(SG_alloc1(pCtx, pFile));
    // Marks the descriptor as not held, so that the cleanup at fail does not close anything if
    // open() fails.
    pFile->fd = -1;

    do {
        fd = open(szPath, flags, (mode_t)mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        SG_ERR_THROW_FMT(SG_ERR_ERRNO(errno), "Attempting open() on '%s'", szPath);
    // From here on the cleanup at fail owns the descriptor and closes it if locking fails.
    pFile->fd = fd;

    if (flags_sg & SG_FILE_LOCK) {
        // LOCK_NB makes a conflicting lock fail at once instead of waiting. Write-only and
        // read-write opens both take the exclusive lock.
        int op = LOCK_NB | ((flags_sg & SG_FILE_RDONLY) ? LOCK_SH : LOCK_EX);
        int rc;
        do {
            rc = flock(fd, op);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0)
            SG_ERR_THROW_FMT(SG_ERR_FILE_LOCK_FAILED, "Could not lock '%s'.", szPath);
    }

    *ppResult = pFile;
    return;
// Reached only on errors, because the success path returns above. *ppResult has not been written
// at this point.
fail:
    if (pFile) {
        if (pFile->fd >= 0)
            close(pFile->fd);  // the descriptor is released whatever close reports
        _sg_free__no_ctx(pFile);
    }
}

void SG_file__open(SG_context* pCtx, const char* szPath, SG_file_flags flags_sg, SG_uint32 perms,
                   SG_file** ppResult)
{
    SG_NULLARGCHECK_RETURN(ppResult);
    SG_ERR_CHECK_RETURN(_sg_file_posix_open(pCtx, szPath, flags_sg, perms, ppResult));
}

void SG_file__read(SG_context* pCtx, SG_file* pFile, SG_uint32 iNumBytesWanted, SG_byte* pBuf,
                   SG_uint32* piNumBytesRead)
{
    ssize_t n;
    SG_FILE_CHECK_OPEN_RETURN(pFile);
    if (iNumBytesWanted > 0x7fffffffu)
        SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG,
                             "\"iNumBytesWanted\" is invalid: iNumBytesWanted <= 0x7fffffff is false.");
    SG_NULLARGCHECK_RETURN(pBuf);
    do {
        n = read(pFile->fd, pBuf, iNumBytesWanted);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(errno));
    // A request for zero bytes also returns 0, and that is success, not end of file.
    if (n == 0 && iNumBytesWanted > 0)
        SG_ERR_THROW_RETURN(SG_ERR_EOF);
    // With 40 bytes left and 100 wanted, a caller passing the pointer gets 40 and decides whether
    // to read on. Without it the call fails, though the 40 bytes are in pBuf and the position has
    // moved past them.
    if (piNumBytesRead)
        *piNumBytesRead = (SG_uint32)n;
    else if ((SG_uint32)n != iNumBytesWanted)
        SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEREAD);
}

void SG_file__write(SG_context* pCtx, SG_file* pFile, SG_uint32 iNumBytes, const SG_byte* pBuf,
                    SG_uint32* piNumBytesWritten)
{
    ssize_t n;
    SG_FILE_CHECK_OPEN_RETURN(pFile);
    if (iNumBytes > 0x7fffffffu)
        SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "\"iNumBytes\" is invalid: iNumBytes <= 0x7fffffff is false.");
    // A NULL buffer is accepted when there is nothing to write.
    if (iNumBytes > 0)
        SG_NULLARGCHECK_RETURN(pBuf);
    do {
        n = write(pFile->fd, pBuf, iNumBytes);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(errno));
    // A caller that passes the pointer must compare the count and write the remainder itself.
    // Otherwise a short write is an error, with part of the data already written.
    if (piNumBytesWritten)
        *piNumBytesWritten = (SG_uint32)n;
    else if ((SG_uint32)n != iNumBytes)
        SG_ERR_THROW_RETURN(SG_ERR_INCOMPLETEWRITE);
}

void SG_file__write__sz(SG_context* pCtx, SG_file* pFile, const char* sz)
{
    SG_NULLARGCHECK_RETURN(sz);
    size_t len = strlen(sz);
    // Checked before the cast to 32 bits, which would turn a length of 4294967301 into 5. The
    // terminating NUL is not counted and so not written.
    if (len > 0x7fffffffu)
        SG_ERR_THROW_RETURN(SG_ERR_LIMIT_EXCEEDED);
    SG_ERR_CHECK_RETURN(SG_file__write(pCtx, pFile, (SG_uint32)len, (const SG_byte*)sz, NULL));
}

void SG_file__write__string(SG_context* pCtx, SG_file* pFile, const SG_string* pString)
{
    SG_NULLARGCHECK_RETURN(pString);
    // Uses the string's stored length, so no scan for a terminator is needed here.
    SG_ERR_CHECK_RETURN(SG_file__write(pCtx, pFile, SG_string__length_in_bytes(pString),
                                       (const SG_byte*)SG_string__sz(pString), NULL));
}

// Formats the whole text into a temporary string first, so a formatting failure writes nothing to
// the file.
void SG_file__write__vformat(SG_context* pCtx, SG_file* pFile, const char* szFormat, va_list ap)
{
    SG_string* pTemp = NULL;
    SG_NULLARGCHECK(szFormat);
    SG_ERR_CHECK(SG_string__alloc__vformat(pCtx, &pTemp, szFormat, ap));
    SG_ERR_CHECK(SG_file__write__string(pCtx, pFile, pTemp));
// Success falls through to this label too, so the temporary is freed on both paths.
fail:
    SG_string__free__no_ctx(pTemp);
}

void SG_file__write__format(SG_context* pCtx, SG_file* pFile, const char* szFormat, ...)
{
    va_list ap;
    va_start(ap, szFormat);
    SG_file__write__vformat(pCtx, pFile, szFormat, ap);
    va_end(ap);
    // The error check waits until after va_end, which has to run on failure as well.
    SG_ERR_CHECK_RETURN_CURRENT;
}

// Common path of seek, seek_end and tell. piPos may be NULL when the resulting position is not
// wanted.
static void sg_file__lseek(SG_context* pCtx, SG_file* pFile, off_t offset, int whence, SG_uint64* piPos)
{
    SG_FILE_CHECK_OPEN_RETURN(pFile);
    off_t r = lseek(pFile->fd, offset, whence);
    if (r < 0)
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(errno));
    if (piPos)
        *piPos = (SG_uint64)r;
}

void SG_file__seek(SG_context* pCtx, SG_file* pFile, SG_uint64 iPos)
{
    // off_t is signed, so a larger value would turn negative in the cast. It is reported as EINVAL
    // instead.
    if (iPos > (SG_uint64)INT64_MAX)
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(EINVAL));
    SG_ERR_CHECK_RETURN(sg_file__lseek(pCtx, pFile, (off_t)iPos, SEEK_SET, NULL));
}

void SG_file__seek_end(SG_context* pCtx, SG_file* pFile, SG_uint64* piPos)
{
    // Moves to the end, so the position reported equals the file size.
    SG_ERR_CHECK_RETURN(sg_file__lseek(pCtx, pFile, 0, SEEK_END, piPos));
}

void SG_file__tell(SG_context* pCtx, SG_file* pFile, SG_uint64* piPos)
{
    // A zero offset from the current position reports it without moving.
    SG_ERR_CHECK_RETURN(sg_file__lseek(pCtx, pFile, 0, SEEK_CUR, piPos));
}

// Cuts the file at the current position: at position 10 of a 50-byte file, 10 bytes remain. A
// position past the end extends the file instead. The tell call also checks that the file is open.
void SG_file__truncate(SG_context* pCtx, SG_file* pFile)
{
    SG_uint64 pos = 0;
    int rc;
    SG_ERR_CHECK_RETURN(SG_file__tell(pCtx, pFile, &pos));
    do {
        rc = ftruncate(pFile->fd, (off_t)pos);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(errno));
}

void SG_file__eof(SG_context* pCtx, SG_file* pFile, SG_bool* pEof)
{
    SG_byte b;
    SG_uint64 pos = 0;
    SG_FILE_CHECK_OPEN_RETURN(pFile);
    SG_NULLARGCHECK_RETURN(pEof);
    // Probes by reading one byte, so the file must be readable. The result is deliberately not
    // checked at once, because end of file is an expected answer here.
    SG_file__read(pCtx, pFile, 1, &b, NULL);
    if (SG_context__err_equals(pCtx, SG_ERR_EOF)) {
        // The end-of-file error is the answer, not a failure, so it is cleared before returning.
        SG_context__err_reset(pCtx);
        *pEof = SG_TRUE;
        return;
    }
    SG_ERR_CHECK_RETURN_CURRENT;
    SG_ERR_CHECK_RETURN(SG_file__tell(pCtx, pFile, &pos));
    // Steps back over the probed byte: from position 7 the read moves to 8 and this returns to 7.
    // A byte was read, so pos is at least 1 and cannot wrap.
    SG_ERR_CHECK_RETURN(SG_file__seek(pCtx, pFile, pos - 1));
    *pEof = SG_FALSE;
}

void SG_file__fsync(SG_context* pCtx, SG_file* pFile)
{
    int rc;
    // Writes go straight to the descriptor, so there is no buffer of the library's own to flush
    // first.
    SG_FILE_CHECK_OPEN_RETURN(pFile);
    do {
        rc = fsync(pFile->fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(errno));
}

void SG_file__close(SG_context* pCtx, SG_file** ppFile)
{
    // A NULL file is accepted, and since *ppFile is cleared below, a second close through the same
    // pointer does nothing.
    if (!ppFile || !*ppFile)
        return;
    SG_file* pFile = *ppFile;
    // Holds the failure until the memory is freed and the caller's pointer cleared, so an error
    // leaks nothing.
    int closeErr = 0;
    if (pFile->fd >= 0) {
        // close() releases the descriptor even when it reports a failure (and
        // on EINTR); calling it again could close a descriptor that another
        // thread has been handed in the meantime. So: one call, then forget it.
        if (close(pFile->fd) != 0 && errno != EINTR)
            closeErr = errno;
        pFile->fd = -1;
    }
    _sg_free(pCtx, pFile);
    *ppFile = NULL;
    if (closeErr)
        SG_ERR_THROW_RETURN(SG_ERR_ERRNO(closeErr));
}

/*
 * Wraps the POSIX file calls so that a failure becomes an error in the context instead of a return
 * code. SG_fsobj__stat does the one lstat and fills a struct; SG_fsobj__exists and
 * SG_fsobj__length call it and read their answers from that struct. The functions that change the
 * disk check their path arguments and then make a single system call. sg_path_combine does not
 * touch the disk and just joins two texts.
 */
#include "sg/sg_fsobj.h"

#include "sg/sg_context.h"
#include "sg/sg_string.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

void SG_fsobj__stat(SG_context* pCtx, const char* pPathname, SG_fsobj_stat* pFsObjStat)
{
    struct stat st;
    SG_NULLARGCHECK_RETURN(pPathname);
    SG_NULLARGCHECK_RETURN(pFsObjStat);
    if (lstat(pPathname, &st) != 0)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_ERRNO(errno), "Calling stat() on '%s'", pPathname);

    // The mask drops the file-type, set-id and sticky bits: a mode of 0100644 is stored as 0644.
    pFsObjStat->perms = (SG_uint32)(st.st_mode & 0777);
    if (S_ISREG(st.st_mode)) {
        pFsObjStat->type = SG_FSOBJ_TYPE__FILE;
        pFsObjStat->size = (SG_uint64)st.st_size;
    } else if (S_ISLNK(st.st_mode)) {
        pFsObjStat->type = SG_FSOBJ_TYPE__SYMLINK;
        pFsObjStat->size = (SG_uint64)st.st_size;
    } else if (S_ISDIR(st.st_mode)) {
        pFsObjStat->type = SG_FSOBJ_TYPE__DIRECTORY;
        pFsObjStat->size = 0;
    } else {
        pFsObjStat->type = SG_FSOBJ_TYPE__OTHER;
        pFsObjStat->size = 0;
    }
}

// pType and pPerms may be null and are written only when the object exists. Because lstat looks at
// the link itself, a link whose target is gone still counts as existing.
void SG_fsobj__exists(SG_context* pCtx, const char* pPathname, SG_bool* pResult, SG_fsobj_type* pType,
                      SG_fsobj_perms* pPerms)
{
    SG_fsobj_stat st = {};
    SG_NULLARGCHECK_RETURN(pResult);
    SG_fsobj__stat(pCtx, pPathname, &st);
    // ENOTDIR arises when a folder on the path is really a file, as in "a/b" where "a" is a file.
    // That also means absent, so the error is cleared.
    if (SG_context__err_equals(pCtx, SG_ERR_ERRNO(ENOENT)) || SG_context__err_equals(pCtx, SG_ERR_ERRNO(ENOTDIR))) {
        SG_context__err_reset(pCtx);
        *pResult = SG_FALSE;
        return;
    }
    // Other failures, such as a folder that may not be searched, stay in the context and *pResult
    // is left unwritten.
    SG_ERR_CHECK_RETURN_CURRENT;
    *pResult = SG_TRUE;
    if (pType)
        *pType = st.type;
    if (pPerms)
        *pPerms = st.perms;
}

void SG_fsobj__length(SG_context* pCtx, const char* pPathname, SG_uint64* piResult, SG_fsobj_type* pType)
{
    SG_fsobj_stat st = {};
    SG_NULLARGCHECK_RETURN(piResult);
    SG_ERR_CHECK_RETURN(SG_fsobj__stat(pCtx, pPathname, &st));
    if (st.type != SG_FSOBJ_TYPE__FILE && st.type != SG_FSOBJ_TYPE__SYMLINK)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_NOTAFILE, "Calling length() on '%s'", pPathname);
    *piResult = st.size;
    if (pType)
        *pType = st.type;
}

void SG_fsobj__remove(SG_context* pCtx, const char* pPathname)
{
    SG_NULLARGCHECK_RETURN(pPathname);
    if (unlink(pPathname) != 0)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_ERRNO(errno), "Calling unlink() on '%s'", pPathname);
}

void SG_fsobj__mkdir(SG_context* pCtx, const char* pPathname)
{
    SG_NULLARGCHECK_RETURN(pPathname);
    if (mkdir(pPathname, 0755) != 0) {
        // errno is copied at once, since a later library call may change it.
        int e = errno;
        SG_error err = e == ENOENT ? SG_ERR_DIR_PATH_NOT_FOUND
                       : e == EEXIST ? SG_ERR_DIR_ALREADY_EXISTS
                                     : SG_ERR_ERRNO(e);
        SG_ERR_THROW_FMT_RETURN(err, "Calling mkdir() on '%s'", pPathname);
    }
}

void SG_fsobj__rmdir(SG_context* pCtx, const char* pPathname)
{
    SG_NULLARGCHECK_RETURN(pPathname);
    if (rmdir(pPathname) != 0)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_ERRNO(errno), "Calling rmdir() on '%s'", pPathname);
}

void SG_fsobj__rename(SG_context* pCtx, const char* pOldPathname, const char* pNewPathname)
{
    SG_NULLARGCHECK_RETURN(pOldPathname);
    SG_NULLARGCHECK_RETURN(pNewPathname);
    if (rename(pOldPathname, pNewPathname) != 0)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_ERRNO(errno), "Calling rename() on '%s' --> '%s'", pOldPathname,
                                pNewPathname);
}

// Joins "/a" and "b", or "/a/" and "b", to "/a/b". A slash at the start of szName is kept, so "/a"
// and "/b" give "/a//b".
void sg_path_combine(SG_context* pCtx, char** ppszResult, const char* szFolder, const char* szName)
{
    SG_string* pStr = NULL;
    SG_byte last = 0;
    SG_NULLARGCHECK(ppszResult);
    SG_NULLARGCHECK(szFolder);
    SG_NULLARGCHECK(szName);
    SG_ERR_CHECK(SG_string__alloc__sz(pCtx, &pStr, szFolder));
    SG_ERR_CHECK(SG_string__get_byte_r(pCtx, pStr, 0, &last));  // an empty folder fails here
    if (last != '/')
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pStr, "/"));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pStr, szName));
    SG_ERR_CHECK(SG_string__sizzle(pCtx, &pStr, (SG_byte**)ppszResult, NULL));
fail:
    SG_string__free__no_ctx(pStr);
}

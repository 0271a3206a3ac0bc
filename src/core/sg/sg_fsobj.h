// File-system objects and paths: a thin layer over the POSIX calls. Every
// failing call becomes its errno (domain 0) with a description naming the
// call and the path(s). Symbolic links are never followed. No state; any thread.
#pragma once

#include "sg/sg_defines.h"

#define SG_FSOBJ_TYPE__FILE 1u
#define SG_FSOBJ_TYPE__SYMLINK 2u
#define SG_FSOBJ_TYPE__DIRECTORY 3u
#define SG_FSOBJ_TYPE__OTHER 4u

typedef SG_uint32 SG_fsobj_type;
typedef SG_uint32 SG_fsobj_perms;

typedef struct _sg_fsobj_stat {
    SG_fsobj_perms perms;  // mode & 0777
    SG_fsobj_type type;
    SG_uint64 size;        // regular file: its size; link: the length of its target text; else 0
} SG_fsobj_stat;

void SG_fsobj__stat(SG_context* pCtx, const char* pPathname, SG_fsobj_stat* pFsObjStat);
// False (and no error) when the path or a folder on it does not exist.
void SG_fsobj__exists(SG_context* pCtx, const char* pPathname, SG_bool* pResult, SG_fsobj_type* pType,
                      SG_fsobj_perms* pPerms);
// Size of a regular file or link; code 11 for any other kind.
void SG_fsobj__length(SG_context* pCtx, const char* pPathname, SG_uint64* piResult, SG_fsobj_type* pType);
void SG_fsobj__remove(SG_context* pCtx, const char* pPathname);
// mkdir 0755: code 122 when the parent is missing, 121 when it exists.
void SG_fsobj__mkdir(SG_context* pCtx, const char* pPathname);
void SG_fsobj__rmdir(SG_context* pCtx, const char* pPathname);
void SG_fsobj__rename(SG_context* pCtx, const char* pOldPathname, const char* pNewPathname);
// folder + "/" (unless it ends with one) + name, as a new text freed with _sg_free.
void sg_path_combine(SG_context* pCtx, char** ppszResult, const char* szFolder, const char* szName);

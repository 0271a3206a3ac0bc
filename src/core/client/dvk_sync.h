// One sync of a database in the current format: push the local changes (and,
// when asked, one quarantined package), pull the server's changes, commit.
// Also the temporary folder of a run and the quarantine of unsynced changes.
#pragma once

#include "sg/sg_defines.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct sqlite3;

// How many 244 replies one run handles before it gives up: a server that keeps
// answering 244 would otherwise keep the run going for ever.
#define DVK_MAX_244_ROUNDS 8

// Runs the whole sync inside the engine's transaction; any failure rolls back
// to the last committed point and stays in the context. The run works in a
// fresh private folder (mode 0700) under psz_tmp_base (null: the system's
// temporary folder) and removes it with everything in it at the end.
void dvk__sync(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb,
               SG_int64 qid, const char* psz_server, const char* psz_dbfile, const char* psz_scheme,
               const char* psz_user, const char* psz_password, const char* psz_tmp_base);

// The first of $TMPDIR, /usr/tmp and /tmp that is a directory the process may
// read, write and search; a new copy the caller frees with free(), or null.
char* dvk_get_tempdir_for_sync(void);

// A new folder of mode 0700 under psz_base (null or empty: dvk_get_tempdir_for_sync)
// that no other run shares, locked by *pfd_lock while the run works in it;
// the folders that ended runs left there are removed first. The caller frees
// the path (_sg_free) and removes the folder with dvk_remove_private_tempdir.
void dvk_make_private_tempdir(SG_context* pCtx, const char* psz_base, char** ppsz_dir, int* pfd_lock);
// Removes the folder's files and then the folder, and lets its lock go; a null
// path and a lock of -1 are accepted.
void dvk_remove_private_tempdir(SG_context* pCtx, const char* psz_dir, int fd_lock);

// "PRAGMA <name>", logged as "<name>: <first column>" when logging is on.
void log_sqlite_pragma(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                       sqlite3* psdb, const char* psz_pragma);

// Exports the unsynced local changes into a compressed package stored as a new
// row of t$q and prunes them; *pqid is that row (0 when nothing was unsynced).
// Runs its own engine transaction.
void dvk__quarantine_since_last_sync(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                     sqlite3* psdb, const char* psz_tmp_base, SG_int64* pqid);

// Deletes one row of t$q; a missing row is no error.
void _delete_one_quarantined_pkg(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 qid);

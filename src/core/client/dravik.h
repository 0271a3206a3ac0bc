// The sync engine's public functions. Each allocates its own error context and
// database connection, frees both before it returns and answers with a result
// code (dvk_result_codes.h); on failure most hand back a details text that the
// caller frees with dravik_free.
#pragma once

#include "client/dvk_result_codes.h"
#include "sg/sg_context.h"
#include "sg/sg_defines.h"

// The scheme the helper program signs in with.
#define DRAVIK_HELPER_AUTH_SCHEME "{\"scheme_type\":\"table\",\"table\":\"users\"}"

// psz_key must be null: the system SQLite cannot encrypt, so a key is refused
// (13512) rather than ignored. psz_tmp_dir null: the system's temporary folder.
SG_int32 dravik_sync(const char* psz_path, const char* psz_key, const char* psz_url, const char* psz_dbfile,
                     const char* psz_scheme, const char* psz_user, const char* psz_password,
                     const char* psz_tmp_dir, char** ppsz_details);
// With a progress callback; the sync is registered so that dravik_cancel
// reaches it by the id the callback reports.
SG_int32 dravik_sync2(const char* psz_path, const char* psz_key, const char* psz_url, const char* psz_dbfile,
                      const char* psz_scheme, const char* psz_user, const char* psz_password,
                      const char* psz_tmp_dir, SG_progress_callback pfn, void* p_cb_ctx, char** ppsz_details);
// With sync-details options ({"sync_details": ..., "log" inside it}).
SG_int32 dravik_sync3(const char* psz_path, const char* psz_key, const char* psz_url, const char* psz_dbfile,
                      const char* psz_scheme, const char* psz_user, const char* psz_password,
                      const char* psz_tmp_dir, SG_progress_callback pfn, void* p_cb_ctx, const char* psz_options,
                      SG_uint32* p_sync_id, char** ppsz_details);
// Pushes quarantined package qid (> 0), then syncs.
SG_int32 dravik_sync_quarantine(const char* psz_path, const char* psz_key, SG_int64 qid, const char* psz_url,
                                const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                                const char* psz_password, const char* psz_tmp_dir, char** ppsz_details);
SG_int32 dravik_sync_quarantine3(const char* psz_path, const char* psz_key, SG_int64 qid, const char* psz_url,
                                 const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                                 const char* psz_password, const char* psz_tmp_dir, SG_progress_callback pfn,
                                 void* p_cb_ctx, const char* psz_options, SG_uint32* p_sync_id,
                                 char** ppsz_details);

// Moves the unsynced local changes into a new row of t$q; *pqid is its id, 0
// when there was nothing to move. The database must exist.
SG_int32 dravik_quarantine_since_last_sync(const char* psz_path, const char* psz_key, const char* psz_tmp_dir,
                                           SG_int64* pqid, char** ppsz_details);
// Deletes a quarantined package (a list row with the rows it names).
SG_int32 dravik_delete_quarantine(const char* psz_path, const char* psz_key, SG_int64 qid, char** ppsz_details);

// Cancels the running sync with this id (0 to 99); any other id reaches nothing.
void dravik_cancel(SG_int32 sync_id);

// Checks every entry of the SQLite function table on a scratch database in a
// private folder under psz_tmp_dir; 0 when all pass, 1 with the failing
// check's message.
SG_int32 dravik_test_sqlite_functions(const char* psz_key, const char* psz_tmp_dir, char** ppsz_details);

// The push and pull requests of a sync: their URLs, the logging of each
// exchange, the reply statuses and server error codes the client tells apart,
// the decoding of reply packages, and the baseline ("from") that both send.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct sqlite3;

#define DVK_PKG_VERSION 6
#define DVK_PKG_VERSION_LEGACY 5

// "&pid=" and the encoded platform id.
void append_platform_id(SG_context* pCtx, SG_string* pstrUrl);
// Without a scheme nothing; else "&s=" and the encoded scheme, then with a
// user "&u=" and the encoded user.
void append_auth_scheme_and_user(SG_context* pCtx, SG_string* pstrUrl, const char* psz_scheme, const char* psz_user);
// The error text of a reply: at most DVK_MAX_ERROR_DETAILS bytes of the file,
// control characters replaced by spaces; null for an empty file. Freed with
// _sg_free.
#define DVK_MAX_ERROR_DETAILS 4096
void read_error_details_from_file(SG_context* pCtx, const char* psz_path, char** ppsz_details);
// Stores t$v key 18 and commits the sync's transaction, then begins a new one,
// so the flag outlives the rollback of a failing sync.
void flag_last_push_probably_failed_and_commit(SG_context* pCtx, dvk_sync_details* pDetails,
                                               const dvk_sqlite_functions* psql, sqlite3* psdb);

// A baseline is a generation number, "g" and a stamp of letters and digits;
// anything else (it comes from stored data and goes into a URL) is code 2.
void dvk_validate_baseline(SG_context* pCtx, const char* psz_from);

// dvk_validate_baseline for a current database; a legacy database's token
// only must not change the request it goes into.
void dvk_validate_from(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_from);

// The restore point (t$v key 17) and whether one is stored.
void _get_restore_point(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool* pb_have,
                        SG_int64* p_txid);

// The baseline and the filter-base token every request sends; both owned by the
// caller (_sg_free), either may come back null. *ppsz_filter_base_token must be
// null on entry.
void _get_baseline_strings(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char** ppsz_from,
                           char** ppsz_filter_base_token);

void dvk__perform_push_request(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                               sqlite3* psdb, const char* psz_tmp_dir, SG_int64 fid, const char* psz_server,
                               const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                               const char* psz_password, SG_int64 filter_id, const char* psz_hash,
                               const char* psz_path_pkg, const char* psz_path_pkg_compressed, const char* psz_from,
                               const char* psz_filter_base, SG_bool b_flag_probable_failure,
                               char** ppsz_path_reply_pkg, SG_bool* pb_244);

// With pb_244 null the pull is the legacy upgrade pull (no baseline; only 244,
// 245 and 246 are expected).
void sg_e__request_pull(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                        sqlite3* psdb, SG_uint32 pkg_version, const char* psz_tmp_dir, SG_int64 fid,
                        const char* psz_server, const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                        const char* psz_password, SG_int64 filter_id, const char* psz_from, const char* psz_pending,
                        const char* psz_filter_base, char** ppsz_path_pkg, SG_bool* pb_244);

// The local database's housekeeping: the engine's own tables (t$gen, t$del,
// t$q, t$v and, for databases from the legacy format, t$txid), the numbered
// values of t$v that carry the sync state from one sync to the next, the type
// of a database, the stored server schema and the stored credentials; and the
// two checks at the start of every sync: the client upgrade of older
// housekeeping and the integrity check.
#pragma once

#include "sg/sg_defines.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct dvk_schema;
struct sqlite3;

// Keys of t$v. The database holds only the numbers.
enum dvk_tv_key
{
    tv_legacy_position = 1,
    tv_legacy_pending_push = 4,
    tv_fid = 7,
    tv_legacy_old_position = 8,
    tv_unpushed = 9,
    tv_schema = 10,
    tv_credentials = 11,
    tv_format = 12,
    tv_legacy_last_sync_token = 13,
    tv_first_rstamp = 14,
    tv_filter_base = 15,
    tv_legacy_throwback_count = 16,
    tv_restore_point = 17,
    tv_push_probably_failed = 18,
    tv_engine_writing = 19,
};

// The format level of housekeeping this engine writes.
#define DVK_HOUSEKEEPING_FORMAT 3

#define DVK_DB_TYPE_NEW 0
#define DVK_DB_TYPE_LEGACY 1
#define DVK_DB_TYPE_CURRENT 2

// 0: no t$v; 1: t$v with key 1 or a table t$tx; 2: t$v without either.
void get_db_type(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int32* ptype);

// Creates whatever housekeeping is missing; *pb_created (may be null) tells
// whether t$v did not exist before. A new t$v gets keys 19 (the engine is
// writing; gone at the engine's commit), 12 (format level) and 9 (nothing
// unpushed); key 7 (the database copy's id) is written once when absent.
void ensure_housekeeping_tables_exist(SG_context* pCtx, SG_bool b_legacy, const dvk_sqlite_functions* psql,
                                      sqlite3* psdb, SG_bool* pb_created);

// Key 7, 0 when absent.
void dvk_get_fid(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64* pfid);

// The stored server schema (key 10), or null when none is stored. The caller
// frees it with dvk_schema__nullfree.
void my__get_dvk_schema(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema** ppsk);

// The filter id of the stored schema, 0 without one.
void dvk_get_filter_id(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64* pid);

// The credentials text: compact JSON {"s":scheme,"u":user}, the scheme in its
// normalized form; both null when either is absent. Caller frees (_sg_free).
void dvk_credentials_text(SG_context* pCtx, const char* psz_scheme, const char* psz_user, char** ppsz);

// Compares with key 11. No stored credentials: *pb_store is 1. Other stored
// credentials: code 64 "cannot sync with different credentials than before".
void dvk_check_last_sync_credentials(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                     const char* psz_scheme, const char* psz_user, SG_bool* pb_store);
void dvk_set_last_sync_credentials(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                   const char* psz_scheme, const char* psz_user);

// Below format level 3 (key 12; absent counts as 0): rebuilds every trigger
// from the stored schema, stores level 3 and commits, beginning the engine's
// transaction again, so that the upgrade stays even when the sync fails.
void do_client_upgrades(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                        sqlite3* psdb);

// Fails with code 311 when a recorded row version of some table is neither
// deleted in its delta table nor current in the user table (a row replaced by
// INSERT OR REPLACE while recursive triggers were off).
void do_integrity_check(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb);

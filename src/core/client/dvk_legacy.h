// Databases of the older, transaction-numbered format ("legacy" databases:
// t$v holds key 1, or a table t$tx exists). Their row versions and change
// records carry transaction numbers (txids) instead of generations: a positive
// txid is a server transaction, -1 holds the unpushed local changes, -2 the
// pending push, -3 and below pushes that succeeded but that no pull has
// brought back yet (the newest at -3).
//
// The operations run inside the sync's immediate write transaction and leave
// their error in the context; the caller rolls back on failure. The upgrades
// and _undo_pending_push_and_commit commit on their own (and begin again), and
// the sync run and the legacy quarantine own their transaction.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_hex.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct sqlite3;
typedef struct _SG_varray SG_varray;
typedef struct _sg_string SG_string;

// The txid of a push inside a legacy package.
#define DVK_LEGACY_PUSH_TXID 9223372036854775792LL
// A deletion found by the missing-txid search is recorded under this txid.
#define DVK_LEGACY_SEARCH_DELETE_TXID 9223372036854775807LL
// How many 244 replies one legacy pull handles before it gives up.
#define DVK_LEGACY_MAX_244_ROUNDS 10

// ---- stamps and history (txid moves) ----

// A 16-byte value read from a blob: 16 bytes as they are, 0 bytes (NULL or
// empty) as zero, any other length code 3 "guid/int128/uuid blob must be 16
// bytes (%d attempted)".
void dvk_legacy__read_stamp(SG_context* pCtx, const void* p, int len, SG_int128* pStamp);

// The pending push's stamp (t$v key 4), zero when none.
void sg_e__get_pending_push_rstamp(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                   SG_int128* pStamp);

// Adds delta to every txid between lo and hi (both included) of every z$rv$
// and z$rd$ table of the database.
void _shift_history(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 delta, SG_int64 lo,
                    SG_int64 hi);

// Merges the unpushed changes (-1) into the pending push (-2): afterwards one
// change per row leads from its state before the pending push to now.
void _collapse_unpushed_tx_into_pending_tx(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb);

// ---- tokens ----

// Refuses a token the server chose that would change a request it goes into
// unencoded: a control character, a blank, '&', '#' or '%'.
void dvk_legacy__validate_token(SG_context* pCtx, const char* psz_token);

// The from token: key 1, the missing-tx recovery token ('m...' in key 13),
// "o<lowest t$txid>,<key 16>" when both are above 0, ";" and the difference
// token ('F...' in key 13). Null when key 1 is missing. Caller frees.
void _construct_from_string(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char** ppsz);
// Key 15 or null. Caller frees.
void _get_filter_base_token(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char** ppsz);
// Key 1 := the last-sync token when given; key 13 := the recovery token when
// given, else key 13 is removed.
void _set_last_sync_tx_token(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                             const char* psz_last_sync, const char* psz_recovery);
// Key 15 := token, or removed when null.
void _set_filter_base_token(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz);
// Key 16 grows by n (n < 0 is code 2, 0 writes nothing).
void _adjust_throwback_tx_count(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 n);

// The missing-txid list: an array of integers without repeats.
// Adds txid unless present; then *pb_all tells whether the list holds exactly
// expected txids. A txid already present leaves *pb_all as it was.
void _set_missing(SG_context* pCtx, SG_int64 txid, SG_varray* pva, SG_uint32 expected, SG_bool* pb_all);
// "m<txid>" per txid, in order (the empty text for an empty list); frees the
// list and nulls the caller's pointer. Caller frees the text.
void _convert_from_missing_txid_array_to_missing_tx_recovery_token(SG_context* pCtx, SG_varray** ppva,
                                                                   char** ppsz);

// ---- upgrades ----

// Brings a legacy database to the current legacy layout (format level 3,
// without t$tx and t$s). Changes are committed and the transaction begun
// again; a database already current is left alone.
void do_client_upgrades_for_legacy_db(SG_context* pCtx, dvk_sync_details* pDetails,
                                      const dvk_sqlite_functions* psql, sqlite3* psdb);

// ---- packages ----

// Writes the local changes of txid X (-1 or -2) into a new legacy package in
// psz_tmp_dir. A zero stamp is replaced by a random one. Caller frees and
// removes the path.
void dvk__export_legacy_package(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                sqlite3* psdb, SG_int64 X, const char* psz_tmp_dir, SG_int128* pStamp,
                                char** ppsz_path);

// Exports txid X into t$q (compressed) and catalogues it in t$q2 with its
// SHA-1, length, stamp and status. t$q2 is created when missing.
void my__create_one_legacy_quarantine_pkg(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                          const char* psz_tmp_dir, SG_int64 X, SG_int128* pStamp,
                                          const char* psz_status, SG_int64* pqid);

// The legacy quarantine of dravik_quarantine_since_last_sync: one package, or
// three and a list row; prunes; commits. *pqid 0 when nothing was unsynced.
void dvk__legacy_quarantine_since_last_sync(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                            const char* psz_tmp_base, SG_int64* pqid);

// Imports a legacy package of the server (opened read-only, in a transaction)
// into the local database. Hands back the header's last-sync token and filter
// base token (either may be null; caller frees).
void dvk__import_legacy_pkg(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg,
                            SG_bool b_upgrade, char** ppsz_last_sync, char** ppsz_filter_base);

// The baseline stamp (key 14) in either stored form: a 16-byte blob or 32
// hexadecimal digits; *pb_have 0 when absent.
void dvk_legacy__key14(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool* pb_have,
                       SG_int128* pv);

// The schema text of a legacy package (its p$tx row -1), or null.
void dvk_legacy__pkg_schema_text(SG_context* pCtx, const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg,
                                 SG_string** ppstr);

// One table's part of a legacy package (txid-numbered p$u$ and p$rd$).
void my__copy_legacy_table_stuff_from_pkg(SG_context* pCtx, dvk_sync_details* pDetails,
                                          const dvk_sqlite_functions* psql, sqlite3* psdb, struct dvk_schema* psk,
                                          const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg,
                                          const char* psz_tbl_id);

// ---- pull, push, 244 ----

void apply_legacy_pkg_from_server(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                  sqlite3* psdb, char** ppsz_path);

// Reads a 244 reply: a foreign or rolled-back server database fails (306,
// 307); missing server transactions are searched and stored as tokens for the
// next pull. pb_push_succeeded (may be null: no pending push to settle) gets
// "push-succeeded". The search drops every local change, so it runs only while
// the server holds all of them; with a pending push still open it is left to
// the closing pull, and anywhere else it fails with 600.
void handle_legacy_244_response(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                sqlite3* psdb, char** ppsz_path, SG_bool* pb_push_succeeded);

void _clear_pending_push(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool b_succeeded);
void _undo_pending_push_and_commit(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb);

void dvk__perform_legacy_push_request(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                      sqlite3* psdb, const char* psz_tmp_dir, SG_int64 fid, const char* psz_server,
                                      const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                                      const char* psz_password, SG_int64 filter_id, const char* psz_hash,
                                      const char* psz_path_pkg, const char* psz_path_pkg_compressed,
                                      const char* psz_from, const char* psz_filter_base, SG_bool b_pending,
                                      SG_bool* pb_rejected, char** ppsz_path_reply_pkg, SG_bool* pb_244);

void do_legacy_pull(SG_context* pCtx, dvk_sync_details* pDetails, const char* psz_tmp_dir,
                    const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 fid, const char* psz_server,
                    const char* psz_dbfile, const char* psz_scheme, const char* psz_user, const char* psz_password,
                    SG_int64 filter_id, SG_uint32 pkg_version, SG_int128 pending, SG_bool* pb_pulled);

// The whole sync of a legacy database; it ends in the current format when the
// server sends an upgrade package.
void dvk__sync_and_upgrade(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                           sqlite3* psdb, const char* psz_server, const char* psz_dbfile, const char* psz_scheme,
                           const char* psz_user, const char* psz_password, const char* psz_tmp_base);

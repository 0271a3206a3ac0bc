// Applying the server's packages to the local database: undoing and carrying
// out the change records of a range of generations, pruning unconfirmed local
// changes, the records of a package table by table, the history purge after
// an apply, and the reading of a 244 reply. All of it runs inside the sync's
// transaction while the change-tracking triggers are quiet (t$v key 19).
#pragma once

#include "sg/sg_defines.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct dvk_schema;
struct sqlite3;
typedef struct _SG_vhash SG_vhash;

#define DVK_DELTA_UNDO 1
#define DVK_DELTA_CARRY_OUT 0

// Moves the table's rows for the change records of generations lo..hi (both
// included): undo brings back the versions they removed and takes away those
// they added; carry out does the opposite. Deletions come first. A count that
// disagrees with the version tables is code 36 "Verification failure: ...".
void dvk_sqlite_apply_record_delta(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb, dvk_schema* psk, const char* psz_tbl_id, SG_int64 lo, SG_int64 hi,
                                   SG_int32 direction);

// Undoes and forgets every local change the server has not confirmed and every
// change after the restore point (which is cleared); opens a fresh -1.
void my__prune_local_changes(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                             sqlite3* psdb);

// The columns of "main"."<prefix><table id>" in column order without the
// engine's reserved names, as a map of names to null; caller frees.
void my__get_user_column_names(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                               const char* psz_prefix, const char* psz_tbl_id, SG_vhash** ppvh);

// Brings the local tables to the package's schema (when it carries one) and
// applies its change tables, children before parents; then finishes rebuilds
// and makes the triggers again. pvh_header is the package's header object.
void my__update_records(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                        sqlite3* psdb, const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg,
                        SG_vhash* pvh_header, SG_int32 format);

// Copies a table's column dumps (columns that come in full) from the package
// into main."N". The dump names are marker rows "column-dump: <column>" in
// column psz_marker_col of "<psz_marker_prefix>X"; each must be in pvh_copied.
void dvk__copy_column_dumps(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg, dvk_schema* psk,
                            const char* psz_tbl_id, const char* psz_name, const char* N, const char* X,
                            SG_vhash* pvh_copied, const char* psz_marker_col, const char* psz_marker_prefix);

// One table's part of a package.
void my__copy_table_stuff_from_pkg(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb, dvk_schema* psk, SG_int32 format,
                                   const dvk_sqlite_functions* psql_pkg, sqlite3* psdb_pkg, const char* psz_tbl_id);

// Removes the versions that confirmed changes replaced or deleted, with their
// old values and change records. Nothing without a stored schema.
void dvk__purge_history(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb);

// Applies the decompressed server package at *ppsz_path: prune, header values,
// generations, records, purge. On success the file is gone and *ppsz_path null.
void apply_pkg_from_server(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                           sqlite3* psdb, char** ppsz_path);

// Reads a 244 reply without applying it: checks the server database's identity,
// stores the restore point (the last generation both sides hold with the same
// stamp) and, when pb_push_succeeded is given, reads "push-succeeded". On
// success the file is gone and *ppsz_path null.
void handle_244_response(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                         sqlite3* psdb, char** ppsz_path, SG_bool* pb_push_succeeded);

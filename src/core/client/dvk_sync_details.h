// The per-sync record of the sync-details option: what a sync captured and,
// when logging is on, the prepared statement that writes its log lines. Null
// when the option is off; every operation accepts null and then does nothing.
#pragma once

#include "client/sg_dbi.h"
#include "sg/sg_defines.h"

typedef struct _SG_vhash SG_vhash;

struct dvk_sync_details
{
    SG_vhash* pvh_capture_tables; // user table name -> capture table name
    SG_vhash* pvh_capture_views;  // user table name -> capture view name
    SG_vhash* pvh_discard;        // user table name -> bool
    SG_uint32 sync_id;
    sg_dbi_stmt log_stmt; // "INSERT INTO t$sync_details_log ..."; pStmt null when logging is off
};

// Writes one line to the sync's log when the record and its log statement
// exist. A failure at any point drops the line: logging never fails a sync.
void dvk_sync_details__log(SG_context* pCtx, dvk_sync_details* pDetails, const char* psz_format, ...)
    __attribute__((format(printf, 3, 4)));

struct dvk_sqlite_functions;
struct sqlite3;

// How many syncs' records are kept besides the new one.
#define DVK_SYNC_DETAILS_KEEP 9

// The start of a sync with the option: dravik_syncs is made when missing,
// trimmed to the 9 newest syncs (their z$zs_ rows too), the new sync's row
// added and its id chosen among 0 to 99 (one after the highest in use, or the
// lowest free once 99 is taken). With b_log the log table and statement are
// made as well. Each statement commits on its own, outside the engine's
// transaction. The caller frees the record with dvk_sync_details__free.
void dvk_sync_details__setup(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool b_log,
                             dvk_sync_details** ppDetails, SG_uint32* psync_id);
// Finalizes the log statement and frees the record; null accepted.
void dvk_sync_details__free(SG_context* pCtx, dvk_sync_details* pDetails);

// Makes the temporary capture table and view of a user table on first use
// (names from dvk_tid) and records them; nothing without a record. The column
// lists are the key columns prefixed "old_" and "new_", comma-separated.
void ensure_sync_details_rows_table(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                    dvk_sync_details* pDetails, const char* psz_tbl_name, const char* psz_old_cols,
                                    const char* psz_new_cols);

// At the end of a sync: moves what was captured into the z$zs_<table> tables
// (a table replaced whole gets one 'r' row instead; captured server rows that
// only echo a local change and the local rows are left out), makes the
// dravik_sync_<table> views again, and marks the sync a refresh when it created
// the housekeeping.
void cleanup_sync_details(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                          dvk_sync_details* pDetails, SG_bool b_created);

// A user table renamed by a schema update takes its part of the option along:
// the record's capture, view and mark move from the old name to the new one,
// the view "dravik_sync_<from>" goes, the stored table "z$zs_<from>" becomes
// "z$zs_<to>" (one left under that name before is dropped), and with
// b_make_view the view is made again under the new name over it. Names that
// are swapped go through a temporary name, one call per step. Runs inside the
// engine's transaction; null record accepted.
void dvk_sync_details__follow_rename(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                     sqlite3* psdb, const char* psz_from, const char* psz_to, SG_bool b_make_view);

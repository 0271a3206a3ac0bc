// Creating a synced table with its three housekeeping tables, and rebuilding
// tables whose definition the server changed: stage 1 moves the rows into an
// interim table with the new column set and no constraints, stage 2 (after the
// package's records are applied) builds the final table; rows keep their row
// versions, and the desktop's own indexes and triggers on rebuilt tables are
// made again.
//
// All of it runs inside the caller's transaction; nothing here undoes itself.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct dvk_schema;
struct sqlite3;
typedef struct _SG_vhash SG_vhash;

// z$rv$X, its index, z$rd$X, its index, z$old$X and the synced table N.
void do_create_tbl(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, dvk_schema* psk,
                   const char* psz_tbl_id);

// ", "name"" per column (untyped columns).
void append_column_definitions_u(SG_context* pCtx, SG_string* pstr, dvk_schema* psk, const char* psz_tbl_id);
// ", <definition>" per column, then per check, unique and foreign key of the
// table, then the primary key.
void append_column_definitions_f(SG_context* pCtx, SG_string* pstr, dvk_schema* psk, const char* psz_tbl_id);

// Before stage 1, once the tables that change names wait under temporary
// names (pvh_temp: table id -> temporary name, or null): the desktop's own
// indexes and triggers on the tables of the rebuild set, as table id -> list
// of {"type": "index" or "trigger", "name", "sql"}, each text as SQLite keeps
// it with every temporary table name in it back to that table's name in
// psk_new. Null when the set is empty.
void rebuild_tables__collect_indexes(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                     dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild,
                                     SG_vhash* pvh_temp, SG_vhash** ppvh_indexes);

// Stage 1 for every table of the rebuild set (table id -> null).
void rebuild_tables__stage1(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild);

// Stage 1 in two halves, for callers that must act between them: the old
// tables step aside under temporary names (kept in *ppvh_names), then the
// interim tables are made, filled and put in place under the new names. A
// table that already waits under a temporary name (pvh_temp: table id -> that
// name, or null) steps aside from there, and its interim table takes that
// name; the caller gives it its new name. The tables step aside and back
// without the rename reaching views and triggers, which go on naming the
// table's place.
void rebuild_tables__stage1_aside(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                  dvk_schema* psk_old, SG_vhash* pvh_rebuild, SG_vhash* pvh_temp,
                                  SG_vhash** ppvh_names);
void rebuild_tables__stage1_finish(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                   sqlite3* psdb, dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_rebuild,
                                   SG_vhash* pvh_names);

// Stage 2 for every table of the set; referenced tables are built first.
void rebuild_tables__stage2(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                            sqlite3* psdb, dvk_schema* psk_new, SG_vhash* pvh_rebuild);

// Re-creates the saved indexes and triggers from their own texts: an index
// over the columns' new names (left out when it reads a column the new schema
// dropped), a trigger as it was (left out when it names a column of its table
// that was dropped or renamed).
void rebuild_tables__restore_indexes(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                     dvk_schema* psk_old, dvk_schema* psk_new, SG_vhash* pvh_indexes);

// Records in the details record (null: nothing) that a table's content was
// replaced whole (flag 1) or only marked (flag 0); a set mark stays set, and
// setting it drops the table's capture.
void _set_tblid_discard(SG_context* pCtx, dvk_schema* psk, dvk_sync_details* pDetails, const char* psz_tbl_id,
                        SG_bool b_flag);

// Bringing the local tables to a new server schema: new tables created, dropped
// ones removed, re-created ones replaced empty, renamed ones renamed, columns
// that can be added in place added, and every other change made by rebuilding
// the table (and the tables that refer to it).
#pragma once

#include "sg/sg_defines.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct dvk_schema;
struct sqlite3;
typedef struct _SG_vhash SG_vhash;

// psk_old is the stored schema (null when none); psz_new_schema the server's
// schema JSON, or null for the upgrade of a database (with b_upgrade, tables
// whose foreign keys have delete actions are rebuilt). Stores the new text as
// the current schema. Hands back the rebuild set and the desktop's saved
// indexes and triggers of rebuilt tables (each null when empty) for stage 2
// after the records; on return the engine's triggers are gone. What else the
// desktop keeps in the database follows its tables: views and triggers name a
// renamed table by its new name, and a view that reads what the server removed
// (a table, or a column) goes with it, as does the sync-details option's part
// of a removed table. Runs inside the caller's transaction.
void my__update_schema(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                       sqlite3* psdb, dvk_schema* psk_old, const char* psz_new_schema, SG_bool b_upgrade,
                       SG_vhash** ppvh_rebuild, SG_vhash** ppvh_indexes);

// Whether a column of the table in the new schema can be added to the existing
// table with ALTER TABLE ADD COLUMN.
void dvk_col_can_be_added_in_place(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_bool* pb);

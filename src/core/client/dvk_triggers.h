// The change-tracking triggers of the synced tables. Local inserts, updates
// and deletes that the desktop program makes with plain SQL become row
// versions (z$rv$X), change records (z$rd$X) and saved old values (z$old$X)
// of the open local generation -1; none of them is recorded while t$v holds
// key 19 (the engine's own writes).
//
// Both operations run inside a transaction the caller opened.
#pragma once

#include "sg/sg_defines.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct dvk_schema;
struct sqlite3;

// Drops every trigger whose name begins with "z$" (letter case ignored).
void drop_all_dravik_triggers(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                              sqlite3* psdb);

// Creates the triggers of every table of the schema, in schema order; a null
// schema creates nothing. The triggers must not exist yet.
void dvk_update_triggers(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                         sqlite3* psdb, dvk_schema* psk);

// Closing the open local generation and exporting the closed ones (and, from
// a restore point, the server generations after it) into a package for a push.
#pragma once

#include "sg/sg_defines.h"

struct dvk_sqlite_functions;
struct dvk_sync_details;
struct sqlite3;

// Writes a new package in the temporary directory with the closed local
// generations (-2 and below) and their changes; with a restore point also the
// generations from it on, their changes and recorded deletions. Without
// anything to export *ppsz_path is null and no file is left. The caller owns
// the path (_sg_free) and the file.
void dvk__export_package(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                         sqlite3* psdb, const char* psz_tmp_dir, char** ppsz_path);

// -1 becomes -2, -2 becomes -3 and so on in t$gen and every version and change
// table; a new -1 with a fresh stamp opens. t$v key 9 must be 1 (code 36 else).
void _shift_local_generations_downward(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb);

// Stores the restore point (t$v key 17); 0 removes it.
void _set_restore_point(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 txid);

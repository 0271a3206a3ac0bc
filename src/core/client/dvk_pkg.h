// Package files: the small SQLite databases that carry row changes between the
// client and the sync server, and the temporary names the sync client gives
// its files and tables.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"

struct dvk_sqlite_functions;
struct dvk_schema;
struct sg_dbi;
struct sg_dbi_stmt;
struct sqlite3;

// Buffer lengths for dvk_tid: "t" and 32 hex digits; the export's 31.
#define DVK_TID_LEN 34
#define DVK_TID_LEN_EXPORT 33

// Creates directory/file name as a new package of the given version (2 to 6)
// with page size 512 and its header table, and leaves its transaction open.
// An existing file is code 278 (the path as description) and stays untouched;
// an invalid version is code 2. On a failure after the file was created the
// database is closed and the file left for the caller to remove.
void my__pkg__create(SG_context* pCtx, const char* psz_dir, const char* psz_file, SG_uint32 pkg_version,
                     sg_dbi* pPkg);

// Whether the package holds a table named prefix followed by the table id;
// pStmt is the caller's prepared "SELECT tbl_name FROM sqlite_master WHERE
// type='table' and tbl_name=? LIMIT 1" on the package. A name longer than 63
// bytes is code 20.
void my__pkg_table_exists(SG_context* pCtx, const char* psz_prefix, const char* psz_tbl_id, SG_bool* pb,
                          sg_dbi_stmt* pStmt);

// Prepares the legacy change-table insert "INSERT INTO "p$u$X" (z_rid, z_txid,
// <columns>) VALUES (?,?,...)" on the package; hands out the statement, its
// SQL text and "," followed by the column list, all owned by the caller.
void sg_e__pkg__prepare_stmt__insert_record(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb,
                                            dvk_schema* psk, const char* psz_tbl_id, SG_string** ppstr_cols,
                                            sg_dbi_stmt* pStmt, SG_string** ppstr_sql);

// Writes "t" and len-2 lower-case hex digits from SQLite's random bytes into
// the buffer of len bytes (at least 3).
void dvk_tid(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char* buf, SG_uint32 len);

// A new path in the directory under a 34-byte dvk_tid name; the file is not
// created. The caller frees the path with _sg_free.
void _new_temp_file_path(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_dir,
                         char** ppsz_path);

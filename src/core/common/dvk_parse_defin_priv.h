// Helpers shared by the source files of the schema model. Not for callers
// outside src/core/common.
#pragma once

#include "common/dvk_parse_defin.h"
#include "sg/sg_defines.h"

// A copy of the id with ASCII letters lower-cased; the caller frees it.
void _dvk_lower(SG_context* pCtx, const char* psz, char** ppsz_lower);

// "tbls" of the schema, created empty when absent.
void _dvk_get_tbls(SG_context* pCtx, dvk_schema* psk, SG_vhash** ppvh_tbls);
// The table object, or null when the schema has no such table.
void _dvk_check_tbl(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh_tbl);
// The table object; code 1 "table id '%s' not found in schema" when absent.
void _dvk_get_tbl(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh_tbl);
// The table's "cols", created empty when absent.
void _dvk_get_tbl_cols(SG_context* pCtx, SG_vhash* pvh_tbl, SG_vhash** ppvh_cols);
// The table's unprepared columns (host internals), or null; creates nothing.
void _dvk_check_unprep_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh);
// The column object, from "cols" or the unprepared columns, or null.
void _dvk_check_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                    SG_vhash** ppvh_col);
// The column object; code 1 "col id '%s' not found in tbl id '%s' in schema".
void _dvk_get_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                  SG_vhash** ppvh_col);
// The column's required "type" object (code 47 when missing).
void _dvk_get_col_type_vhash(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                             SG_vhash** ppvh_type);
// Copies a generated text into the schema's string pool.
void _dvk_pool(SG_context* pCtx, dvk_schema* psk, const char* psz, const char** ppsz_pooled);
// Appends the name as a quoted SQL identifier: double quotes around it and
// every double quote inside it doubled.
void _dvk_append_ident(SG_context* pCtx, SG_string* pstr, const char* psz_name);
// Appends the text with every single quote doubled (for an SQL string literal).
void _dvk_append_sql_string_content(SG_context* pCtx, SG_string* pstr, const char* psz);
// Whether the delete or update action is one of SQLite's referential actions
// (NO ACTION, RESTRICT, CASCADE, SET NULL, SET DEFAULT, ignoring ASCII case).
SG_bool _dvk_is_known_action(const char* psz_action);
// Raises code 2 for an action outside the known set.
void _dvk_check_action(SG_context* pCtx, const char* psz_action);
// Raises code 2 when an expression from the schema is not one expression of
// the given form (sg_sql_expr_form).
void _dvk_check_expression(SG_context* pCtx, const char* psz_expr, int form);

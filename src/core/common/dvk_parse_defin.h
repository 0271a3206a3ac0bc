// The model of the sync server's schema (dvk_schema) and the SQL generated from
// it: column definitions, validation expressions, table constraints, column
// lists, schema diffs and builders, reference ordering, default translation
// and the lite schema.
//
// Every operation takes the error context first and reports failure there;
// out-parameters are written only on success. Strings handed out by reading
// operations point into the schema's maps or its string pool: the caller
// neither frees them nor keeps them beyond the life of the schema object.
// Table and column ids are matched without regard to ASCII case; every other
// comparison is exact.
//
// Names and expressions taken from the schema cannot change what a generated
// statement does: every name is written as a quoted identifier, referential
// actions are taken only from the known set, and expressions are checked by
// the SQL tokenizer (one expression, balanced, no separator, no comment)
// before they are placed in SQL.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_nullhash.h"
#include "sg/sg_string.h"
#include "sg/sg_strpool.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

struct dvk_schema
{
    SG_vhash* pvh_schema;
    SG_vhash* pvh_host_internals; // null when nothing was recorded
    SG_strpool* pstrpool;         // generated SQL texts live here
};

// ---- life cycle ----
void dvk_schema__from_json(SG_context* pCtx, const char* psz_json, dvk_schema** ppsk);
void dvk_schema__alloc__vhash(SG_context* pCtx, SG_vhash** ppvh_schema, SG_vhash** ppvh_host_internals,
                              dvk_schema** ppsk);
void dvk_schema__nullfree(SG_context* pCtx, dvk_schema** ppsk);
void dvk_schema__to_json(SG_context* pCtx, dvk_schema* psk, SG_string** ppstr);
void dvk_schema__copy_into_vhash(SG_context* pCtx, dvk_schema* psk, SG_vhash* pvh_target, SG_bool b_include_host);

// ---- tables ----
void dvk_schema__count_tbls(SG_context* pCtx, dvk_schema* psk, SG_uint32* pcount);
void dvk_schema__get_nth_tbl_id(SG_context* pCtx, dvk_schema* psk, SG_uint32 n, const char** ppsz_tbl_id);
void dvk_schema__has_tbl_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_bool* pb);
void dvk_schema__find_tbl_by_name(SG_context* pCtx, dvk_schema* psk, const char* psz_name, const char** ppsz_tbl_id);
void dvk_schema__get_tbl_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char** ppsz_name);
void dvk_schema__check_tbl_txid(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_int64* ptxid);

// ---- columns ----
void dvk_schema__count_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount);
void dvk_schema__get_nth_col_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                const char** ppsz_col_id);
void dvk_schema__has_col_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                            SG_bool* pb);
void dvk_schema__get_col_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                              const char** ppsz_name);
void dvk_schema__find_col_by_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_name,
                                  const char** ppsz_col_id);
void dvk_schema__count_unprepared_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount);
void dvk_schema__get_nth_unprepared_col_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                           const char** ppsz_col_id);
void dvk_schema__is_col_unprepared(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                   SG_bool* pb);
void dvk_schema__get_col_dump_txid(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                   SG_int64* ptxid);
void dvk_schema__get_col_dump_generation(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, SG_int64* pgen);

// ---- column types ----
// Abstract type name to the declared type of the client's tables; the empty
// text for a name without one.
const char* dvk_abstract_type_to_sqlite_decl(const char* psz_type);
void dvk_schema__get_col_type(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                              const char** ppsz_type, const char** ppsz_storage_class);
void dvk_schema__get_col_type__width(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, SG_int32* pv);
void dvk_schema__get_col_type__precision(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, SG_int32* pv);
void dvk_schema__get_col_type__scale(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, SG_int32* pv);
void dvk_schema__get_col_type__unicode(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_col_id, SG_bool* pb_present, SG_bool* pb_value);
void dvk_schema__get_col_type__fixed_width(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                           const char* psz_col_id, SG_bool* pb_present, SG_bool* pb_value);
void dvk_schema__get_col_type__host_type(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, const char** ppsz);
void dvk_schema__get_textwidth(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                               char** ppsz_name_copy, SG_bool* pIsText, SG_bool* pIsFixedWidth, SG_int64* pWidth);

// ---- column constraints ----
void dvk_schema__get_colcon_notnull(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                    const char* psz_col_id, SG_bool* pb, const char** ppsz_name);
void dvk_schema__get_colcon_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_bool* pb, const char** ppsz_name,
                                   const char** ppsz_expr);
void dvk_schema__get_colcon_fk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                               SG_bool* pb, const char** ppsz_name, const char** ppsz_ref_tbl_id,
                               const char** ppsz_ref_col_id, const char** ppsz_on_delete,
                               const char** ppsz_on_update);
void dvk_schema__get_col_is_integer_primary_key(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                                const char* psz_col_id, SG_bool* pb, const char** ppsz_constraint);

// ---- primary key, uniques, table foreign keys, checks ----
void dvk_schema__has_integer_primary_key(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char** ppsz_col_id);
void dvk_schema__count_pk_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount);
void dvk_schema__get_nth_pk_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                const char** ppsz_col_id, const char** ppsz_col_name);
void dvk_schema__is_col_id_in_pk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                 SG_bool* pb);
void dvk_schema__count_uniques(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount);
void dvk_schema__get_nth_unique_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                   const char** ppsz_id);
void dvk_schema__count_unique_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_unique_id, SG_uint32* pcount);
void dvk_schema__get_nth_unique_col_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_unique_id, SG_uint32 n, const char** ppsz_col_id);
void dvk_schema__is_col_id_in_unique(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, SG_bool* pb);
void dvk_schema__count_foreignkeys(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount);
void dvk_schema__get_nth_foreignkey_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                       const char** ppsz_id);
void dvk_schema__get_foreignkey_ref_tbl_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                           const char* psz_fk_id, const char** ppsz);
void dvk_schema__get_foreignkey_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_fk_id, const char** ppsz);
void dvk_schema__get_foreignkey_delete_action(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                              const char* psz_fk_id, const char** ppsz);
void dvk_schema__count_checks(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32* pcount);
void dvk_schema__get_nth_check_id(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_uint32 n,
                                  const char** ppsz_id);

// ---- generated SQL: column definitions and validation expressions ----
// The column's text inside CREATE TABLE; pooled in the schema.
void dvk_schema__get_col_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                               const char** ppsz_defin);
// A SELECT CASE expression that gives 1 for an acceptable value of the column
// (NEW."name") and otherwise aborts with a message naming the column and rule.
void dvk_schema__get_col_validation_expression(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                               const char* psz_col_id, SG_string** ppstr);
void dvk_schema__get_validation_expression(SG_context* pCtx, const char* psz_type, SG_int32 width,
                                           SG_int32 precision, const char* psz_col_name, SG_string** ppstr);

// ---- generated SQL: table constraints (pooled) ----
void dvk_schema__get_unique_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                  const char* psz_unique_id, const char** ppsz);
void dvk_schema__get_foreignkey_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_fk_id, const char** ppsz);
void dvk_schema__get_check_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                 const char* psz_check_id, const char** ppsz);
void dvk_schema__get_pk_defin(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char** ppsz);

// ---- generated SQL: column lists (new strings, caller frees) ----
void dvk_schema__get_col_names_comma_separated(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                               SG_string** ppstr);
void dvk_schema__get_col_ids_comma_separated(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                             SG_string** ppstr);
void dvk_schema__get_col_names_comma_separated_and_qualified(SG_context* pCtx, dvk_schema* psk,
                                                             const char* psz_tbl_id, const char* psz_qualifier,
                                                             SG_string** ppstr);
void dvk_schema__get_col_names_comma_separated_without_pk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                                          SG_string** ppstr);
void dvk_schema__get_pk_col_names_comma_separated(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                                  SG_string** ppstr);
void dvk_schema__get_pk_col_names_comma_separated_and_prefixed(SG_context* pCtx, dvk_schema* psk,
                                                               const char* psz_tbl_id, const char* psz_prefix,
                                                               SG_string** ppstr);
void dvk_schema__get_pk_col_names_comma_separated_and_qualified(SG_context* pCtx, dvk_schema* psk,
                                                                const char* psz_tbl_id, const char* psz_qualifier,
                                                                SG_string** ppstr);
void dvk_schema__get_pk_col_names_comma_separated__no_fixed_width_cols(SG_context* pCtx, dvk_schema* psk,
                                                                       const char* psz_tbl_id, SG_string** ppstr);
void dvk_schema__get_col_names_as_vhash(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                        SG_vhash** ppvh);
void dvk_schema__get_tbl_names_vhash(SG_context* pCtx, dvk_schema* psk, SG_vhash** ppvh);

// The identity column that the column is, or finally refers to through foreign
// keys; both outs null when there is none. A cycle of references ends the
// search with no root.
void dvk_schema__find_ipk_root_column(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_col_id, const char** ppsz_root_tbl_id,
                                      const char** ppsz_root_col_id);

// ---- schema diffs and lists ----
void dvk_schema__list_tbls(SG_context* pCtx, dvk_schema* psk, SG_varray** ppva);
void dvk_schema__diff_tbls(SG_context* pCtx, dvk_schema* psk1, dvk_schema* psk2, SG_varray** ppva_only_in_1,
                           SG_varray** ppva_only_in_2, SG_varray** ppva_same, SG_varray** ppva_changed);
void dvk_schema__diff_cols(SG_context* pCtx, dvk_schema* psk1, dvk_schema* psk2, const char* psz_tbl_id,
                           SG_varray** ppva_only_in_1, SG_varray** ppva_only_in_2, SG_varray** ppva_both);
void dvk_schema__get_filter_id(SG_context* pCtx, dvk_schema* psk, SG_int64* pid);
void dvk_schema__set_filter_id(SG_context* pCtx, dvk_schema* psk, SG_int64 id);
void dvk_schema__get_backend_info__indistinct_unique_nulls(SG_context* pCtx, dvk_schema* psk, SG_uint32* pb);
void dvk_schema__count_colcon_checks(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, SG_uint32* pcount);

// ---- reference ordering and finders ----
void dvk_schema__sort_by_references(SG_context* pCtx, dvk_schema* psk, SG_varray** ppva);
void dvk_schema__count_foreignkey_cols(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_fk_id, SG_uint32* pcount);
void dvk_schema__get_nth_foreignkey_col_ids(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                            const char* psz_fk_id, SG_uint32 n, const char** ppsz_local,
                                            const char** ppsz_ref);
void dvk_schema__find_singlecol_references_to(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                              const char* psz_ref_col_id, SG_vhash** ppvh);
void dvk_schema__find_multicol_references_to(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                             SG_vhash** ppvh);
void dvk_schema__find_references_to_col(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                        const char* psz_ref_col_id, SG_vhash** ppvh);
void dvk_schema__does_tbl_have_fk_constraint_with_delete_action(SG_context* pCtx, dvk_schema* psk,
                                                                const char* psz_tbl_id, SG_int32* pb);
void dvk_schema__list_fk_constraints(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_ref_tbl_id, SG_int32 mode, SG_varray** ppva,
                                     SG_uint32* pcount);
void dvk_schema__find_references_to_tbl(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                        SG_int32 b_include_self, SG_int32 mode, SG_varray** ppva,
                                        SG_uint32* pcount);
void dvk_schema__find_tbls_with_references_to(SG_context* pCtx, dvk_schema* psk, const char* psz_ref_tbl_id,
                                              SG_nullhash** ppnh);
void dvk_schema__list_tbls_referenced_by(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         SG_nullhash** ppnh);

// ---- lite schema ----
void dvk_schema__lite(SG_context* pCtx, dvk_schema* psk, SG_nullhash* pnh_tbl_ids, SG_string** ppstr);
void dvk_schema_lite__count_tbls(SG_context* pCtx, SG_vhash* pvh, SG_uint32* pcount);
void dvk_schema_lite__get_nth_tbl_id(SG_context* pCtx, SG_vhash* pvh, SG_uint32 n, const char** ppsz);
void dvk_schema_lite__get_tbl_txid(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, SG_int64* ptxid);
void dvk_schema_lite__count_cols(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, SG_uint32* pcount);
void dvk_schema_lite__get_nth_col_id(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, SG_uint32 n,
                                     const char** ppsz);
void dvk_schema_lite__get_col_name(SG_context* pCtx, SG_vhash* pvh, const char* psz_tbl_id, const char* psz_col_id,
                                   const char** ppsz);

// ---- default-value translation (host defaults of an SQL Server database) ----
struct dvk_sqlite_functions;
struct sqlite3;
// The SQLite default expression for a host default of the column, or null when
// the column gets none; the caller frees the text with _sg_free.
void dvk_schema__fix_mssql_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                  const char* psz_defval, char** ppsz_result);
void dvk_fix_mssql_defval(SG_context* pCtx, const char* psz_type, SG_int32 scale, const char* psz_defval,
                          char** ppsz_result);
// Whether the host default of a column of that SQL Server type number gives a
// default; every failure reads as false.
SG_int32 dvk_is_defval_legit(const char* psz_defval, SG_int32 type_number, SG_int32 scale);
void dvk_convert_decimal_constant_to_scaled_integer(SG_context* pCtx, const char* psz, SG_uint8 scale,
                                                    SG_int64* pv);
// The name of the argument-less function that the text calls (new heap copy),
// or *ppsz_name left as it was.
void parse_mssql_defval_func_no_args(SG_context* pCtx, const char* psz, char** ppsz_name);
void is_valid_constant(SG_context* pCtx, const char* psz_type, const char* psz_constant, SG_int32* pflag);
void int_default_valid(SG_context* pCtx, const char* psz_constant, const char* psz_type, SG_int64 lo, SG_int64 hi,
                       SG_int32* pflag);
void sqlite_fun__exec(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_sql);
void sqlite_fun__execf(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_format, ...)
    __attribute__((format(printf, 4, 5)));

// ---- builders (members are written in the order of the calls) ----
void dvk_schema__new(SG_context* pCtx, SG_uint32 compat_level, dvk_schema** ppsk);
void dvk_schema__set_backend_info__indistinct_unique_nulls(SG_context* pCtx, dvk_schema* psk, SG_int32 flag);
void dvk_schema__set_backend_info__name(SG_context* pCtx, dvk_schema* psk, const char* psz);
void dvk_schema__set_backend_info__api(SG_context* pCtx, dvk_schema* psk, const char* psz);
void dvk_schema__add_tbl(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_name,
                         SG_int64 txid);
void dvk_schema__set_tbl_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_name);
void dvk_schema__add_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                         const char* psz_name, SG_int32 b_prepared, SG_int64 dump_txid, SG_int64 dump_gen);
void dvk_schema__set_col_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                              const char* psz_name);
void dvk_schema__set_col_type_identity(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_col_id, const char* psz_constraint_name);
void dvk_schema__set_col_type_simple(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_col_id, const char* psz_type_name);
void dvk_schema__set_col_type_decimal(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_col_id, SG_uint8 precision, SG_uint8 scale);
void dvk_schema__set_col_type_text(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, const char* psz_host_collation, const char* psz_locale,
                                   SG_int32 binary, SG_int32 noaccent, SG_int32 nocase, SG_int32 ks, SG_int32 ws,
                                   SG_int32 sc, SG_int32 fixed_width, SG_int32 unicode, SG_uint32 width);
void dvk_schema__set_col_type_blob(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_int32 fixed_width, SG_uint32 width);
void dvk_schema__set_col_type_time(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_uint8 precision);
void dvk_schema__set_col_type_datetime(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                       const char* psz_col_id, SG_uint8 precision, const char* psz_host_type);
void dvk_schema__set_col_type_unsuported(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, const char* psz_host_type);
void dvk_schema__set_mssql_col_type_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, const char* psz_type_name);
void dvk_schema__set_colcon_notnull(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                    const char* psz_col_id, SG_int32 flag, const char* psz_name);
void dvk_schema__set_colcon_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                   const char* psz_col_id, SG_int32 flag, const char* psz_name, const char* psz_expr);
void dvk_schema__add_colcon_check(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                  const char* psz_name, const char* psz_expr);
void dvk_schema__set_pk_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_name);
void dvk_schema__add_to_pk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id);
void dvk_schema__add_to_unique_constraint(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                          const char* psz_col_id, const char* psz_unique_id);
void dvk_schema__add_check_constraint(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_check_id, const char* psz_expr);
void dvk_schema__create_foreignkey(SG_context* pCtx, dvk_schema* psk, const char* psz_fk_id, const char* psz_name,
                                   const char* psz_tbl_id, const char* psz_ref_tbl_id, SG_int32 deferred,
                                   const char* psz_on_delete, const char* psz_on_update, SG_int32 rule);
void dvk_schema__add_to_foreignkey(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_fk_id,
                                   const char* psz_local_col_id, const char* psz_ref_col_id);
void dvk_schema__nevermind_foreignkey(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                      const char* psz_fk_id);
void dvk_schema__get_fk_rules(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, SG_vhash** ppvh);
void dvk_schema__set_colcon_fk(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                               SG_int32 flag, const char* psz_fk_id, const char* psz_name,
                               const char* psz_ref_tbl_id, const char* psz_ref_col_id, SG_int32 deferred,
                               const char* psz_on_delete, const char* psz_on_update, SG_int32 rule);
void dvk_schema__set_host_collation(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                    const char* psz_col_id, const char* psz);
void dvk_schema__get_host_collation(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                    const char* psz_col_id, const char** ppsz);
void dvk_schema__set_host_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                 const char* psz);
void dvk_schema__get_host_defval(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                 const char** ppsz);

// ---- SQL Server texts (no caller in the sync client) ----
void dvk_schema__get_mssql_col_type_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                         const char* psz_col_id, const char** ppsz);
SG_bool dvk_schema__is_mssql_spatial_col_type(const char* psz_type);
void dvk_schema__get_converted_col_name(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                        const char* psz_col_name, const char* psz_qualifier, SG_string** ppstr);
void dvk_schema__get_pk_col_names_converted(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                            const char* psz_qualifier, SG_string** ppstr);
void _dvk_schema_add_converted_col(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id, const char* psz_col_id,
                                   SG_vhash* pvh);
void dvk_schema__get_converted_col_names_as_vhash(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                                  SG_int32 b_include_unprepared, SG_vhash** ppvh);
void dvk_schema__get_on_pk_col_names(SG_context* pCtx, dvk_schema* psk, const char* psz_tbl_id,
                                     const char* psz_left, const char* psz_right, SG_int32 left_mode,
                                     SG_int32 right_mode, SG_string** ppstr);
void dvk_schema__get_pvh_col_names_comma_separated_and_qualified(SG_context* pCtx, SG_int32 mode, dvk_schema* psk,
                                                                 const char* psz_tbl_id, SG_vhash* pvh_names,
                                                                 const char* psz_skip, const char* psz_qualifier,
                                                                 SG_int32 b_cast_by_value, SG_int32 b_host_type,
                                                                 SG_string** ppstr);

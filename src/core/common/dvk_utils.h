// Small services of the sync client: dbfile names, the canonical text of an
// authentication scheme, reserved column names, SHA-1 digests in hex, SQL
// placeholder lists, URL pieces and query strings, error descriptions that
// name a table, and the package versions the client accepts.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"

typedef struct _SG_vhash SG_vhash;
typedef struct _SG_varray SG_varray;

// A dbfile name that breaks the naming rule (no message text of its own).
#define DVK_ERR_INVALID_DBFILE_NAME SG_ERR_SGLIB(63)

#define DVK_SHA1_HEX_BUFFER 41

// At least one byte; a lower-case ASCII letter first; then only lower-case
// letters, digits and "_". Code 63 with a description otherwise (the name
// HTML-encoded in it); code 2 for NULL.
void sg_e__validate_dbfile_name(SG_context* pCtx, const char* pszName);
// The scheme JSON object with the keys of every object (nested ones too, but
// not objects inside arrays) in ascending byte order, as compact JSON text in
// a new buffer the caller frees with _sg_free.
void sg_e__normalize_auth_scheme_string(SG_context* pCtx, const char* pszScheme, char** ppszCanonical);
// z_rid, z_txid, z_rv, z_gen_del, z_gen_add (byte-wise).
SG_bool is_special_column_name(const char* pszName);
// 40 lower-case hex digits and a NUL into a buffer of 41 bytes. The file is
// read to its end whatever its size.
void sg_e__sha1_file(SG_context* pCtx, const char* pszPath, char* pszHex);
void sg_e__sha1_buf(SG_context* pCtx, const SG_byte* pBuf, SG_uint32 len, char* pszHex);
// "?" then ",?" per further placeholder; 0 or 1 give "?".
void dvk_db__get_placeholders_n(SG_context* pCtx, SG_int32 count, SG_string** ppstr);
// As many placeholders as the text has comma-separated items.
void dvk_db__get_placeholders_string(SG_context* pCtx, const char* pszList, SG_string** ppstr);
// The URL from its first "?" on (a new text), or NULL when it has none.
void url_query_string(SG_context* pCtx, const char* pszUrl, char** ppszQuery);
// The URL up to its first "?"; it must begin with "/" (code 1 otherwise).
void url_path(SG_context* pCtx, const char* pszUrl, char** ppszPath);
// An array of objects {"n": name, "v": value} (v only when the item had an
// "="), names and values decoded. An empty name is code 1.
void parse_query_string(SG_context* pCtx, const char* pszQuery, SG_varray** ppva);
// Decodes [pStart, pEnd) ("+" a space, "%" with two hex digits a byte) and
// adds it under the key.
void add_decoded(SG_context* pCtx, SG_vhash* pvh, const char* pszKey, const char* pStart, const char* pEnd);
// Name to value ("" without "v"); a repeated name is code 46.
void build_query_string_hash(SG_context* pCtx, const SG_varray* pvaItems, SG_vhash** ppvh);
// When the context holds an error: "text:\n" before its description (or the
// text alone when there was none). Never raises anything itself.
void dvk_error__prepend(SG_context* pCtx, const char* pszText);
// When the context holds an error and a table id is given, prepends a
// sentence naming the table ("operating on" when the verb is NULL).
void dvk_error__add_details(SG_context* pCtx, const char* pszTableId, const char* pszVerb, const char* pszTableName);
// Package versions 2 to 6.
SG_bool is_valid_pkg_version(SG_uint32 version);

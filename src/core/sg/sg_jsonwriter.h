// SG_jsonwriter: appends JSON text to a growable string through a streaming
// interface. It keeps a stack of the open containers so that commas, key
// separators and (pretty form) line breaks and indentation come out right,
// and refuses calls that would make the text malformed (code 44): closing the
// wrong kind of container, a pair outside an object, an element outside an
// array, a value with no pair or element begun for it, a pair or element left
// without its value, a second top value. A refused or failed value writes
// nothing.
//
// The compact form is the one stored and sent; the pretty form is for people.
// Number texts never depend on the process's locale.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_string.h"
#include "sg/sg_variant.h"

typedef struct _sg_jsonwriter_container sg_jsonwriter_container;

typedef struct _SG_jsonwriter
{
    SG_int32 b_pretty;
    SG_string* p_string;           // output, owned by the caller; only appended to
    sg_jsonwriter_container* p_head; // innermost open container, or NULL
    SG_int32 b_value_expected;     // a pair or element has begun and awaits its value
    SG_int32 b_top_written;        // the top value is complete; nothing may follow
} SG_jsonwriter;

void SG_jsonwriter__alloc(SG_context* pCtx, SG_jsonwriter** ppResult, SG_string* pDest);
void SG_jsonwriter__alloc__pretty_print_NOT_for_storage(SG_context* pCtx, SG_jsonwriter** ppResult, SG_string* pDest);
// Frees still-open container records and the writer, not the string; NULL accepted.
void SG_jsonwriter__free(SG_context* pCtx, SG_jsonwriter* pjson);

void SG_jsonwriter__write_start_object(SG_context* pCtx, SG_jsonwriter* pjson);
void SG_jsonwriter__write_end_object(SG_context* pCtx, SG_jsonwriter* pjson);
void SG_jsonwriter__write_start_array(SG_context* pCtx, SG_jsonwriter* pjson);
void SG_jsonwriter__write_end_array(SG_context* pCtx, SG_jsonwriter* pjson);
void SG_jsonwriter__write_begin_pair(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name);
void SG_jsonwriter__write_begin_element(SG_context* pCtx, SG_jsonwriter* pjson);
// A JSON string literal: quote, backslash and bytes 1-31 escaped, the rest unchanged.
void SG_jsonwriter__write_string__sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8);

void SG_jsonwriter__write_pair__variant(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, const SG_variant* pv);
void SG_jsonwriter__write_pair__string__sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, const char* putf8Value);
void SG_jsonwriter__write_pair__int64(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, SG_int64 v);
// Infinities and NaN are refused with code 118: JSON has no spelling for them.
void SG_jsonwriter__write_pair__double(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, double v);
void SG_jsonwriter__write_pair__bool(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, SG_bool v);
void SG_jsonwriter__write_pair__null(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name);
void SG_jsonwriter__write_pair__vhash(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, const SG_vhash* pvh);
void SG_jsonwriter__write_pair__varray(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Name, const SG_varray* pva);

void SG_jsonwriter__write_element__variant(SG_context* pCtx, SG_jsonwriter* pjson, const SG_variant* pv);
void SG_jsonwriter__write_element__string__sz(SG_context* pCtx, SG_jsonwriter* pjson, const char* putf8Value);
void SG_jsonwriter__write_element__int64(SG_context* pCtx, SG_jsonwriter* pjson, SG_int64 v);
void SG_jsonwriter__write_element__double(SG_context* pCtx, SG_jsonwriter* pjson, double v);
void SG_jsonwriter__write_element__bool(SG_context* pCtx, SG_jsonwriter* pjson, SG_bool v);
void SG_jsonwriter__write_element__null(SG_context* pCtx, SG_jsonwriter* pjson);
void SG_jsonwriter__write_element__vhash(SG_context* pCtx, SG_jsonwriter* pjson, const SG_vhash* pvh);
void SG_jsonwriter__write_element__varray(SG_context* pCtx, SG_jsonwriter* pjson, const SG_varray* pva);

// A new string holding the text as a JSON string literal.
void SG_sz__to_json(SG_context* pCtx, const char* sz, SG_string** ppJson);
// A new string holding the variant as compact JSON.
void SG_variant__to_string(SG_context* pCtx, const SG_variant* pv, SG_string** ppstr);

#define SG_JSONWRITER_NULLFREE(pCtx_, p)                                     \
    do {                                                                     \
        SG_jsonwriter__free((pCtx_), (p));                                   \
        (p) = NULL;                                                          \
    } while (0)

// JSON reader: an event parser fed with bytes, and a tree builder that turns
// its events into nested SG_vhash / SG_varray nodes sharing one string pool
// and one variant pool.
//
// Accepted language: JSON whose top value is an object or an array, with
// these leniencies: block comments between tokens, a trailing comma before a
// closing bracket or brace, and a number ending in "." (1. is 1.0). Stricter
// than the standard: "0" cannot take an exponent, raw tab, line feed and
// carriage return are not allowed inside strings, and "\u0000" is refused
// (a NUL would silently cut the text). Bytes of 128 and above are taken into
// strings unchanged. At most 127 containers can be open at once.
//
// Error codes: 45 for syntax errors and depth overflow, 1 when the text ends
// before the top value is complete, 20 for a key over 256 bytes, 46 for a
// repeated key, 2 for an empty text, 5 when memory runs out.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_variant.h"

// Event types reported to the callback.
#define SG_JSONPARSER_TYPE_ARRAY_BEGIN 1
#define SG_JSONPARSER_TYPE_ARRAY_END 2
#define SG_JSONPARSER_TYPE_OBJECT_BEGIN 3
#define SG_JSONPARSER_TYPE_OBJECT_END 4
#define SG_JSONPARSER_TYPE_INTEGER 5
#define SG_JSONPARSER_TYPE_FLOAT 6
#define SG_JSONPARSER_TYPE_NULL 7
#define SG_JSONPARSER_TYPE_TRUE 8
#define SG_JSONPARSER_TYPE_FALSE 9
#define SG_JSONPARSER_TYPE_STRING 10
#define SG_JSONPARSER_TYPE_KEY 11

// The value of an event: the integer, the floating value, or the text (NUL
// terminated, valid only during the call) with its byte length.
typedef struct _SG_jsonparser_value
{
    SG_int64 val_int64;
    double val_double;
    const char* psz;
    SG_uint32 len;
} SG_jsonparser_value;

// value is NULL for events without a value.
typedef void (SG_jsonparser_callback)(SG_context* pCtx, void* pUserData, int type, const SG_jsonparser_value* value);

#define SG_JSONPARSER_STACK_DEPTH 128
#define SG_JSONPARSER_INLINE_BUFFER 3500

typedef struct _SG_jsonparser
{
    SG_jsonparser_callback* pfn_callback;
    void* p_user_data;
    SG_int8 state;
    SG_int8 state_before_comment;
    SG_int8 pending_type;
    SG_uint8 b_escaped;
    SG_uint8 b_in_comment;
    SG_uint16 utf16_high;
    SG_uint16 utf16_low;
    SG_int64 top;
    SG_int8 stack[SG_JSONPARSER_STACK_DEPTH];
    char* parse_buffer;
    SG_uint64 parse_buffer_capacity;
    SG_uint64 parse_buffer_count;
    char inline_buffer[SG_JSONPARSER_INLINE_BUFFER];
} SG_jsonparser;

void SG_jsonparser__alloc(SG_context* pCtx, SG_jsonparser** ppParser, SG_jsonparser_callback* pfn, void* pUserData);
// Feeds bytes; stops early, without error, at a NUL byte.
void SG_jsonparser__chars(SG_context* pCtx, SG_jsonparser* jc, const char* pBytes, SG_uint32 len);
// Succeeds when a complete top value has been read; code 1 otherwise.
void SG_jsonparser__done(SG_context* pCtx, SG_jsonparser* jc);
void SG_jsonparser__free(SG_context* pCtx, SG_jsonparser* jc);

// Parses len bytes; exactly one of *ppvh (object) and *ppva (array) is set on
// success, and the top node owns the pools.
void SG_veither__parse_json__buflen(SG_context* pCtx, const char* pszJson, SG_uint32 len, SG_vhash** ppvh, SG_varray** ppva);
// The same, but every string value (not the keys) is repaired: bytes that do
// not begin well-formed UTF-8 become "?".
void SG_veither__parse_json__buflen__utf8_fix(SG_context* pCtx, const char* pszJson, SG_uint32 len, SG_vhash** ppvh, SG_varray** ppva);

// The tree builder, exposed for the parser's own tests.
void sg_vhash__json_cb(SG_context* pCtx, void* pUserData, int type, const SG_jsonparser_value* value);

#define SG_JSONPARSER_NULLFREE(pCtx_, p)                                     \
    do {                                                                     \
        SG_jsonparser__free((pCtx_), (p));                                   \
        (p) = NULL;                                                          \
    } while (0)

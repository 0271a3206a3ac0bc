// Basic types, error values and the error-handling macros of the sync helper's
// library. Every library function takes the error context (SG_context*) first
// and reports failure only there; the macros below are the one way callers
// test it, add their frame and jump to their single clean-up point.
//
// Conventions the macros rely on:
//   - the context variable is called pCtx;
//   - a function that can fail has exactly one label `fail:` at its clean-up
//     point (the *_RETURN forms return instead and need no label);
//   - clean-up calls run inside SG_ERR_IGNORE so their own failures are dropped.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t SG_int8;
typedef uint8_t SG_uint8;
typedef int16_t SG_int16;
typedef uint16_t SG_uint16;
typedef int32_t SG_int32;
typedef uint32_t SG_uint32;
typedef int64_t SG_int64;
typedef uint64_t SG_uint64;
typedef uint8_t SG_byte;
typedef bool SG_bool;
#define SG_TRUE true
#define SG_FALSE false

typedef struct _sg_context SG_context;

// ---- error values: domain in the high 32 bits, code in the low 32 bits ----
typedef SG_uint64 SG_error;

#define SG_ERR_DOMAIN_ERRNO ((SG_uint64)0)
#define SG_ERR_DOMAIN_SGLIB ((SG_uint64)1)
#define SG_ERR_DOMAIN_SQLITE ((SG_uint64)8)
#define SG_ERR_DOMAIN_ZLIB ((SG_uint64)64)

#define SG_ERR_MAKE(domain, code) ((SG_error)(((SG_uint64)(domain) << 32) | (SG_uint64)(SG_uint32)(code)))
#define SG_ERR_ERRNO(e) SG_ERR_MAKE(SG_ERR_DOMAIN_ERRNO, (e))
#define SG_ERR_SGLIB(c) SG_ERR_MAKE(SG_ERR_DOMAIN_SGLIB, (c))
#define SG_ERR_SQLITE(rc) SG_ERR_MAKE(SG_ERR_DOMAIN_SQLITE, (rc))
#define SG_ERR_ZLIB(rc) SG_ERR_MAKE(SG_ERR_DOMAIN_ZLIB, (rc))

#define SG_ERR_CODE(e) ((SG_uint32)((e) & 0xffffffffu))
#define SG_ERR_DOMAIN(e) ((SG_uint32)(((e) >> 32) & 0xffffu))
#define SG_IS_OK(e) (SG_ERR_CODE(e) == 0)
#define SG_IS_ERROR(e) (SG_ERR_CODE(e) != 0)

// The library's own codes (domain 1). Texts: sg_error.cpp.
#define SG_ERR_OK SG_ERR_SGLIB(0)
#define SG_ERR_UNSPECIFIED SG_ERR_SGLIB(1)
#define SG_ERR_INVALIDARG SG_ERR_SGLIB(2)
#define SG_ERR_NOTIMPLEMENTED SG_ERR_SGLIB(3)
#define SG_ERR_UNINITIALIZED SG_ERR_SGLIB(4)
#define SG_ERR_MALLOCFAILED SG_ERR_SGLIB(5)
#define SG_ERR_INCOMPLETEWRITE SG_ERR_SGLIB(6)
#define SG_ERR_UNSUPPORTED_SQL_RESULT SG_ERR_SGLIB(8)
#define SG_ERR_NOTAFILE SG_ERR_SGLIB(11)
#define SG_ERR_COLLECTIONFULL SG_ERR_SGLIB(12)
#define SG_ERR_CANNOT_GET_PARENT_OF_ROOT SG_ERR_SGLIB(15)
#define SG_ERR_LIMIT_EXCEEDED SG_ERR_SGLIB(16)
#define SG_ERR_OVERLAPPINGBUFFERS SG_ERR_SGLIB(17)
#define SG_ERR_BUFFERTOOSMALL SG_ERR_SGLIB(20)
#define SG_ERR_INDEXOUTOFRANGE SG_ERR_SGLIB(25)
#define SG_ERR_UTF8INVALID SG_ERR_SGLIB(27)
#define SG_ERR_EOF SG_ERR_SGLIB(29)
#define SG_ERR_INCOMPLETEREAD SG_ERR_SGLIB(30)
#define SG_ERR_ASSERT SG_ERR_SGLIB(36)
#define SG_ERR_JSON_NOT_WELLFORMED SG_ERR_SGLIB(44)
#define SG_ERR_JSONPARSER_SYNTAX SG_ERR_SGLIB(45)
#define SG_ERR_VHASH_DUPLICATEKEY SG_ERR_SGLIB(46)
#define SG_ERR_VHASH_KEYNOTFOUND SG_ERR_SGLIB(47)
#define SG_ERR_VARIANT_INVALIDTYPE SG_ERR_SGLIB(48)
#define SG_ERR_NOT_A_DIRECTORY SG_ERR_SGLIB(49)
#define SG_ERR_VARRAY_INDEX_OUT_OF_RANGE SG_ERR_SGLIB(50)
#define SG_ERR_ARGUMENT_OUT_OF_RANGE SG_ERR_SGLIB(55)
#define SG_ERR_NOT_FOUND SG_ERR_SGLIB(62)
#define SG_ERR_FILE_LOCK_FAILED SG_ERR_SGLIB(74)
#define SG_ERR_UNMAPPABLE_UNICODE_CHAR SG_ERR_SGLIB(77)
#define SG_ERR_ILLEGAL_CHARSET_CHAR SG_ERR_SGLIB(78)
#define SG_ERR_DEADLOCK_VICTIM SG_ERR_SGLIB(90)
#define SG_ERR_BUSY_RETRY SG_ERR_SGLIB(91)
#define SG_ERR_ABNORMAL_TERMINATION SG_ERR_SGLIB(95)
#define SG_ERR_INTEGER_OVERFLOW SG_ERR_SGLIB(104)
#define SG_ERR_ALREADY_INITIALIZED SG_ERR_SGLIB(106)
#define SG_ERR_NOT_ALLOWED SG_ERR_SGLIB(109)
#define SG_ERR_CTX_HAS_ERR SG_ERR_SGLIB(110)
#define SG_ERR_CTX_NEEDS_ERR SG_ERR_SGLIB(111)
#define SG_ERR_JSON_WRONG_TYPE_FOR_SERIALIZE SG_ERR_SGLIB(118)
#define SG_ERR_DIR_ALREADY_EXISTS SG_ERR_SGLIB(121)
#define SG_ERR_DIR_PATH_NOT_FOUND SG_ERR_SGLIB(122)
#define SG_ERR_GID_FORMAT_INVALID SG_ERR_SGLIB(131)
#define SG_ERR_DATE_PARSING_ERROR SG_ERR_SGLIB(136)
#define SG_ERR_INT_PARSE SG_ERR_SGLIB(137)
#define SG_ERR_DIR_NOT_EMPTY SG_ERR_SGLIB(159)
#define SG_ERR_CANNOT_MAKE_RELATIVE_PATH SG_ERR_SGLIB(194)
#define SG_ERR_JSON_WRONG_TYPE SG_ERR_SGLIB(248)
#define SG_ERR_CANCELLED SG_ERR_SGLIB(251)
#define SG_ERR_MUTEX_FAILED SG_ERR_SGLIB(255)
#define SG_ERR_FILE_ALREADY_EXISTS SG_ERR_SGLIB(278)
#define SG_ERR_SIGINT SG_ERR_SGLIB(295)
#define SG_ERR_HOOK_COMPILE SG_ERR_SGLIB(302)
#define SG_ERR_HOOK SG_ERR_SGLIB(303)
#define SG_ERR_CONFLICTS_NOT_RESOLVED SG_ERR_SGLIB(304)
#define SG_ERR_HOOKS_NOT_ENABLED SG_ERR_SGLIB(305)
#define SG_ERR_NOT_A_CLONE SG_ERR_SGLIB(306)
#define SG_ERR_SERVER_ROLLED_BACK SG_ERR_SGLIB(307)
#define SG_ERR_SQL_TYPE_CONVERSION SG_ERR_SGLIB(308)
#define SG_ERR_INSERT_OR_REPLACE_CORRUPTION SG_ERR_SGLIB(311)
#define SG_ERR_SERVER_MISCONFIGURATION SG_ERR_SGLIB(312)

// ---- macros: test, raise, check arguments, ignore ----
// All of them use the caller's `pCtx`. Raising records the source line where
// the error first happened; each caller on the way out adds its own frame.

#define SG_CONTEXT_HAS_ERR() SG_context__has_err(pCtx)

// Run expr; on error add this frame and go to `fail`.
#define SG_ERR_CHECK(expr)                                                   \
    do {                                                                     \
        expr;                                                                \
        if (SG_context__has_err(pCtx)) {                                     \
            SG_context__err_stackframe_add(pCtx, __FILE__, __LINE__);        \
            goto fail;                                                       \
        }                                                                    \
    } while (0)

// Run expr; on error add this frame and return.
#define SG_ERR_CHECK_RETURN(expr)                                            \
    do {                                                                     \
        expr;                                                                \
        if (SG_context__has_err(pCtx)) {                                     \
            SG_context__err_stackframe_add(pCtx, __FILE__, __LINE__);        \
            return;                                                          \
        }                                                                    \
    } while (0)

// An error already in the context (for example from a call whose failure
// was caught and re-examined): add this frame and go to `fail`.
#define SG_ERR_CHECK_CURRENT                                                 \
    do {                                                                     \
        if (SG_context__has_err(pCtx)) {                                     \
            SG_context__err_stackframe_add(pCtx, __FILE__, __LINE__);        \
            goto fail;                                                       \
        }                                                                    \
    } while (0)

#define SG_ERR_CHECK_RETURN_CURRENT                                          \
    do {                                                                     \
        if (SG_context__has_err(pCtx)) {                                     \
            SG_context__err_stackframe_add(pCtx, __FILE__, __LINE__);        \
            return;                                                          \
        }                                                                    \
    } while (0)

// Raise err here and go to `fail` / return.
#define SG_ERR_THROW(err)                                                    \
    do {                                                                     \
        SG_context__err__generic(pCtx, (err), __FILE__, __LINE__);           \
        goto fail;                                                           \
    } while (0)

#define SG_ERR_THROW_RETURN(err)                                             \
    do {                                                                     \
        SG_context__err__generic(pCtx, (err), __FILE__, __LINE__);           \
        return;                                                              \
    } while (0)

// Raise err with a fixed description (taken literally, not as a format).
#define SG_ERR_THROW2(err, text)                                             \
    do {                                                                     \
        SG_context__err(pCtx, (err), __FILE__, __LINE__, (text));            \
        goto fail;                                                           \
    } while (0)

#define SG_ERR_THROW2_RETURN(err, text)                                      \
    do {                                                                     \
        SG_context__err(pCtx, (err), __FILE__, __LINE__, (text));            \
        return;                                                              \
    } while (0)

// Raise err with a printf-style description: SG_ERR_THROW_FMT(err, "x=%d", x).
#define SG_ERR_THROW_FMT(err, ...)                                           \
    do {                                                                     \
        SG_context__err__generic(pCtx, (err), __FILE__, __LINE__);           \
        SG_context__err_set_description(pCtx, __VA_ARGS__);                  \
        goto fail;                                                           \
    } while (0)

#define SG_ERR_THROW_FMT_RETURN(err, ...)                                    \
    do {                                                                     \
        SG_context__err__generic(pCtx, (err), __FILE__, __LINE__);           \
        SG_context__err_set_description(pCtx, __VA_ARGS__);                  \
        return;                                                              \
    } while (0)

// A required pointer argument: code 2 with "<name> is null".
#define SG_NULLARGCHECK(arg)                                                 \
    do {                                                                     \
        if (!(arg))                                                          \
            SG_ERR_THROW2(SG_ERR_INVALIDARG, #arg " is null");               \
    } while (0)

#define SG_NULLARGCHECK_RETURN(arg)                                          \
    do {                                                                     \
        if (!(arg))                                                          \
            SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, #arg " is null");        \
    } while (0)

// An argument condition: code 2 with "<name> is invalid: <cond> is false."
// The condition is quoted as written, so write it as the message should read.
#define SG_ARGCHECK(cond, name)                                              \
    do {                                                                     \
        if (!(cond))                                                         \
            SG_ERR_THROW2(SG_ERR_INVALIDARG, #name " is invalid: " #cond " is false."); \
    } while (0)

#define SG_ARGCHECK_RETURN(cond, name)                                       \
    do {                                                                     \
        if (!(cond))                                                         \
            SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, #name " is invalid: " #cond " is false."); \
    } while (0)

// Run expr in a nested level: it works normally even after a failure, and
// whatever it raises is dropped. For clean-up calls.
#define SG_ERR_IGNORE(expr)                                                  \
    do {                                                                     \
        SG_context__push_level(pCtx);                                        \
        expr;                                                                \
        SG_context__pop_level(pCtx);                                         \
    } while (0)

// Is the current error this value?
#define SG_CONTEXT_ERR_IS(err) SG_context__err_equals(pCtx, (err))

// Free-and-null helpers for clean-up points.
#define SG_NULLFREE(pCtx_, p)                                                \
    do {                                                                     \
        _sg_free((pCtx_), (void*)(p));                                       \
        (p) = NULL;                                                          \
    } while (0)

#define SG_STRING_NULLFREE(pCtx_, p)                                         \
    do {                                                                     \
        SG_string__free((pCtx_), (p));                                       \
        (p) = NULL;                                                          \
    } while (0)

#define SG_STRPOOL_NULLFREE(pCtx_, p)                                        \
    do {                                                                     \
        SG_strpool__free((pCtx_), (p));                                      \
        (p) = NULL;                                                          \
    } while (0)

// An invariant that cannot fail unless the code is wrong: raises code 36.
#define SG_ASSERT_RELEASE_FAIL(cond)                                         \
    do {                                                                     \
        if (!(cond)) {                                                       \
            SG_assert__release(pCtx, #cond, __FILE__, __LINE__);             \
            goto fail;                                                       \
        }                                                                    \
    } while (0)

#define SG_ASSERT_RELEASE_RETURN(cond)                                       \
    do {                                                                     \
        if (!(cond)) {                                                       \
            SG_assert__release(pCtx, #cond, __FILE__, __LINE__);             \
            return;                                                          \
        }                                                                    \
    } while (0)

#define SG_UNUSED_PARAM(p) ((void)(p))

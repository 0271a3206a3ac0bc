// The error context: every operation of the sync helper reports into one.
// It holds one error value per nesting level; at the outermost level it also
// keeps a description and a stack trace of source locations. It also carries
// what a running sync needs to be cancelled from another thread and to report
// progress.
//
// A context is used by one thread at a time; only SG_context__cancel may be
// called from another thread while the context is in use.
#pragma once

#include "sg/sg_defines.h"

#define SG_CONTEXT_MAX_LEVELS 100
#define SG_CONTEXT_LEN_DESCRIPTION 8192
#define SG_CONTEXT_LEN_STACK_TRACE 524288
#define SG_CONTEXT_STACK_FULL_MARKER "\t...\n"

typedef void (*SG_progress_callback)(SG_int32 cancellation_token, SG_uint32 kind,
                                     SG_uint64 value1, SG_uint64 value2, void* pData);
typedef SG_int32 (*SG_server_cancel_check)(void* pRequestHandle);

// Progress kinds passed to the callback.
#define SG_PROGRESS_START 1
#define SG_PROGRESS_UPLOADING 2
#define SG_PROGRESS_WAITING 3
#define SG_PROGRESS_DOWNLOADING 4
#define SG_PROGRESS_APPLYING 5

struct _sg_context {
    SG_uint64 process_id;
    SG_int32 thread_id;
    SG_uint32 level;
    SG_uint32 len_stack_trace;
    SG_error err_values[SG_CONTEXT_MAX_LEVELS];
    SG_int32 b_stack_trace_full;
    char buf_description[SG_CONTEXT_LEN_DESCRIPTION];
    char buf_stack_trace[SG_CONTEXT_LEN_STACK_TRACE];
    SG_int32 cancellation_token;
    SG_int32 b_cancel_requested;  // read and written atomically (relaxed)
    void* p_request_handle;
    SG_server_cancel_check pfn_check_server_cancellation;
    SG_progress_callback pfn_callback;
    void* p_callback_data;

    // Levels pushed beyond the last slot. Such a push does not move `level`;
    // instead the deepest slot holds SG_ERR_LIMIT_EXCEEDED until the matching
    // pops have run, and then gets back the value it held before.
    SG_uint32 overflow_levels;
    SG_error overflow_saved;
};

// ---- life cycle (failures are returned: there is no context to record them in) ----
SG_error SG_context__alloc(SG_context** ppNew);
SG_error SG_context__alloc__temporary(SG_context** ppNew);
void SG_context__free(SG_context* pCtx);

// ---- raising and describing ----
void SG_context__err__generic(SG_context* pCtx, SG_error err, const char* szFile, int line);
void SG_context__err(SG_context* pCtx, SG_error err, const char* szFile, int line, const char* szDescription);
void SG_context__err_set_description(SG_context* pCtx, const char* szFormat, ...)
    __attribute__((format(printf, 2, 3)));
void SG_context__err_stackframe_add(SG_context* pCtx, const char* szFile, int line);
SG_error SG_context__err_replace(SG_context* pCtx, SG_error err, const char* szFile, int line);
void SG_context__err__SIGINT(SG_context* pCtx, const char* szFile, int line);

// ---- reading ----
SG_bool SG_context__has_err(const SG_context* pCtx);
SG_bool SG_context__top_level_has_err(const SG_context* pCtx);
SG_error SG_context__get_err(const SG_context* pCtx, SG_error* pErr);
SG_bool SG_context__err_equals(const SG_context* pCtx, SG_error err);
SG_error SG_context__err_get_description(const SG_context* pCtx, const char** ppszDescription);
SG_bool SG_context__stack_is_full(const SG_context* pCtx);
// The stack trace text (empty when none); valid until the context changes.
const char* SG_context__get_stack_trace(const SG_context* pCtx);

// ---- levels ----
void SG_context__push_level(SG_context* pCtx);
void SG_context__pop_level(SG_context* pCtx);
void SG_context__err_reset(SG_context* pCtx);

// ---- cancellation, request handle, progress ----
void SG_context__cancel(SG_context* pCtx);
void SG_context__check_cancellation(SG_context* pCtx);
void SG_context__set_cancellation_token(SG_context* pCtx, SG_int32 token);
void SG_context__get_cancellation_token(SG_context* pCtx, SG_int32* pToken);
void SG_context__set_request_handle(SG_context* pCtx, void* pHandle);
void SG_context__get_request_handle(SG_context* pCtx, void** ppHandle);
void SG_context__set_server_check_cancellation_function(SG_context* pCtx, SG_server_cancel_check pfn);
void SG_context__check_server_cancellation(SG_context* pCtx);
void SG_context__set_callback(SG_context* pCtx, SG_progress_callback pfn, void* pData);
SG_bool SG_context__has_callback(SG_context* pCtx);
void SG_context__callback(SG_context* pCtx, SG_uint32 kind, SG_uint64 value1, SG_uint64 value2);

// ---- identity ----
void SG_context__get_process(SG_context* pCtx, SG_uint64* pProcessId);
void SG_context__get_thread(SG_context* pCtx, SG_int32* pThreadId);
void SG_context__thread_equals(SG_context* pCtx, SG_int32 threadId, SG_bool* pbEqual);

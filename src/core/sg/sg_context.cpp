/*
 * Keeps the error state that calls report into, along with the cancellation and progress settings
 * of the running work. Raising an error writes its value into the slot of the current level, and
 * callers add trace frames as it travels outward. Push and pop open and close a nested level with
 * its own slot, so clean-up can fail without disturbing the outer error. Description and trace are
 * written at level 0 only.
 */
#include "sg/sg_context.h"

#include "sg/sg_str_utils.h"
#include "sg/sg_thread.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static SG_error sg_context__alloc_record(SG_context** ppNew)
{
    if (!ppNew)
        return SG_ERR_INVALIDARG;
    // Over half a megabyte: always on the heap, zero-filled.
    SG_context* p = (SG_context*)calloc(1, sizeof(SG_context));
    if (!p)
        return SG_ERR_MALLOCFAILED;
    p->level = 0;
    // SG_ERR_OK carries domain 1 and is therefore not zero. A zeroed slot would pass SG_IS_OK, but
    // SG_context__err_equals compares the full value and would not match it.
    p->err_values[0] = SG_ERR_OK;
    p->len_stack_trace = 0;
    SG_thread__get_current_process(p, &p->process_id);
    SG_thread__get_current_thread(p, &p->thread_id);
    *ppNew = p;
    return SG_ERR_OK;
}

SG_error SG_context__alloc(SG_context** ppNew)
{
    return sg_context__alloc_record(ppNew);
}

SG_error SG_context__alloc__temporary(SG_context** ppNew)
{
    return sg_context__alloc_record(ppNew);
}

// Frees the record alone; the request handle and the callback data stay with whoever set them.
void SG_context__free(SG_context* pCtx)
{
    free(pCtx);
}

// Overwrites the value in the current slot without looking at it, and leaves the description as it
// was.
void SG_context__err__generic(SG_context* pCtx, SG_error err, const char* szFile, int line)
{
    pCtx->err_values[pCtx->level] = err;
    SG_context__err_stackframe_add(pCtx, szFile, line);
}

void SG_context__err(SG_context* pCtx, SG_error err, const char* szFile, int line, const char* szDescription)
{
    SG_context__err__generic(pCtx, err, szFile, line);
    // Passing the text through "%s" keeps percent signs in it from being read as format
    // directives. A null description empties the buffer.
    SG_context__err_set_description(pCtx, "%s", szDescription ? szDescription : "");
}

void SG_context__err_set_description(SG_context* pCtx, const char* szFormat, ...)
{
    if (pCtx->level != 0 || !szFormat)
        return;
    va_list ap;
    va_start(ap, szFormat);
    // Longer text is cut to fit the buffer, and the cut is not reported.
    int n = vsnprintf(pCtx->buf_description, sizeof(pCtx->buf_description), szFormat, ap);
    va_end(ap);
    if (n < 0)
        pCtx->buf_description[0] = 0;  // a formatting failure is dropped
}

// Appends one line to the trace. Once the trace is full, later frames are dropped, so it keeps the
// frames nearest to where the error arose.
void SG_context__err_stackframe_add(SG_context* pCtx, const char* szFile, int line)
{
    if (pCtx->level != 0 || pCtx->b_stack_trace_full)
        return;

    char frame[1024];
    const char* szPath = SG_sz__trim_front_of_source_file_path(szFile ? szFile : "");
    int n = snprintf(frame, sizeof(frame), "\t%s:%d\n", szPath, line);
    if (n < 0)
        return;  // dropped, as any failure while recording a frame
    // snprintf returns the length the full text would have had, so a cut frame counts only the
    // bytes really in the buffer.
    size_t lenFrame = (size_t)n < sizeof(frame) ? (size_t)n : sizeof(frame) - 1;

    const size_t lenMarker = sizeof(SG_CONTEXT_STACK_FULL_MARKER) - 1;
    size_t used = pCtx->len_stack_trace;
    // Room for the marker and the NUL is held back each time. With 524288 bytes and a 5-byte
    // marker, frames may fill up to 524282.
    if (used + lenFrame + lenMarker + 1 <= sizeof(pCtx->buf_stack_trace)) {
        memcpy(pCtx->buf_stack_trace + used, frame, lenFrame);
        used += lenFrame;
    } else {
        // Every earlier frame left room for the marker and the NUL.
        pCtx->b_stack_trace_full = 1;
        memcpy(pCtx->buf_stack_trace + used, SG_CONTEXT_STACK_FULL_MARKER, lenMarker);
        used += lenMarker;
    }
    pCtx->buf_stack_trace[used] = 0;
    pCtx->len_stack_trace = (SG_uint32)used;
}

// Swaps the value of an existing error for another and keeps the trace and description gathered so
// far. Misuse is returned, not raised, so the current error survives it.
SG_error SG_context__err_replace(SG_context* pCtx, SG_error err, const char* szFile, int line)
{
    if (SG_IS_OK(err))
        return SG_ERR_INVALIDARG;
    if (!SG_context__has_err(pCtx))
        return SG_ERR_CTX_NEEDS_ERR;
    pCtx->err_values[pCtx->level] = err;
    SG_context__err_stackframe_add(pCtx, szFile, line);
    return SG_ERR_OK;
}

void SG_context__err__SIGINT(SG_context* pCtx, const char* szFile, int line)
{
    // Goes to the outermost slot whatever the level, so the interrupt outlives the pops of nested
    // levels. The frame is recorded only when raised at level 0.
    pCtx->err_values[0] = SG_ERR_SIGINT;
    SG_context__err_stackframe_add(pCtx, szFile, line);
}

SG_bool SG_context__has_err(const SG_context* pCtx)
{
    return SG_IS_ERROR(pCtx->err_values[pCtx->level]);
}

SG_bool SG_context__top_level_has_err(const SG_context* pCtx)
{
    return SG_IS_ERROR(pCtx->err_values[0]);
}

SG_error SG_context__get_err(const SG_context* pCtx, SG_error* pErr)
{
    if (!pErr)
        return SG_ERR_INVALIDARG;
    *pErr = pCtx->err_values[pCtx->level];
    return SG_ERR_OK;
}

SG_bool SG_context__err_equals(const SG_context* pCtx, SG_error err)
{
    return pCtx->err_values[pCtx->level] == err;
}

// In a nested level the call succeeds but hands out NULL, so callers must test the pointer as
// well.
SG_error SG_context__err_get_description(const SG_context* pCtx, const char** ppszDescription)
{
    if (!ppszDescription)
        return SG_ERR_INVALIDARG;
    *ppszDescription = (pCtx->level == 0) ? pCtx->buf_description : NULL;
    return SG_ERR_OK;
}

SG_bool SG_context__stack_is_full(const SG_context* pCtx)
{
    return pCtx->level == 0 && pCtx->b_stack_trace_full;
}

const char* SG_context__get_stack_trace(const SG_context* pCtx)
{
    return pCtx->buf_stack_trace;
}

void SG_context__push_level(SG_context* pCtx)
{
    // The slots run from 0 to 99, so a push at level 99 lands here. Further pushes only raise the
    // count; the value is saved on the first one, before it is overwritten.
    if (pCtx->level + 1 >= SG_CONTEXT_MAX_LEVELS || pCtx->overflow_levels) {
        // No slot left: keep the deepest slot's value aside and make any work
        // at this level fail with a clear error instead of writing past the end.
        if (pCtx->overflow_levels == 0)
            pCtx->overflow_saved = pCtx->err_values[pCtx->level];
        pCtx->overflow_levels++;
        pCtx->err_values[pCtx->level] = SG_ERR_LIMIT_EXCEEDED;
        return;
    }
    pCtx->level++;
    pCtx->err_values[pCtx->level] = SG_ERR_OK;
}

void SG_context__pop_level(SG_context* pCtx)
{
    // Overflowed pushes are undone first. With two of them, the first pop leaves the limit error
    // in place and the second brings back the saved value.
    if (pCtx->overflow_levels) {
        pCtx->overflow_levels--;
        pCtx->err_values[pCtx->level] =
            pCtx->overflow_levels ? SG_ERR_LIMIT_EXCEEDED : pCtx->overflow_saved;
        return;
    }
    // A pop at level 0 does nothing.
    if (pCtx->level > 0)
        pCtx->level--;
}

void SG_context__err_reset(SG_context* pCtx)
{
    pCtx->err_values[pCtx->level] = SG_ERR_OK;
    // A reset in a nested level clears only that slot, so the outer error keeps its description
    // and trace.
    if (pCtx->level == 0 && !pCtx->overflow_levels) {
        pCtx->buf_description[0] = 0;
        pCtx->buf_stack_trace[0] = 0;
        pCtx->len_stack_trace = 0;
        pCtx->b_stack_trace_full = 0;
    }
}

void SG_context__cancel(SG_context* pCtx)
{
    // Only the flag itself is shared between threads, so relaxed order is enough: no other data is
    // published with it.
    __atomic_store_n(&pCtx->b_cancel_requested, 1, __ATOMIC_RELAXED);
}

void SG_context__check_cancellation(SG_context* pCtx)
{
    // The flag is not cleared by the check, so later checks raise the error again.
    if (__atomic_load_n(&pCtx->b_cancel_requested, __ATOMIC_RELAXED))
        SG_context__err__generic(pCtx, SG_ERR_CANCELLED, __FILE__, __LINE__);
}

void SG_context__set_cancellation_token(SG_context* pCtx, SG_int32 token)
{
    pCtx->cancellation_token = token;
}

void SG_context__get_cancellation_token(SG_context* pCtx, SG_int32* pToken)
{
    if (pToken)
        *pToken = pCtx->cancellation_token;
}

void SG_context__set_request_handle(SG_context* pCtx, void* pHandle)
{
    pCtx->p_request_handle = pHandle;
}

void SG_context__get_request_handle(SG_context* pCtx, void** ppHandle)
{
    if (ppHandle)
        *ppHandle = pCtx->p_request_handle;
}

void SG_context__set_server_check_cancellation_function(SG_context* pCtx, SG_server_cancel_check pfn)
{
    pCtx->pfn_check_server_cancellation = pfn;
}

void SG_context__check_server_cancellation(SG_context* pCtx)
{
    // A nonzero answer means cancelled. The handle passed is null if none was set.
    if (pCtx->pfn_check_server_cancellation
        && pCtx->pfn_check_server_cancellation(pCtx->p_request_handle) != 0)
        SG_context__err__generic(pCtx, SG_ERR_CANCELLED, __FILE__, __LINE__);
}

void SG_context__set_callback(SG_context* pCtx, SG_progress_callback pfn, void* pData)
{
    pCtx->pfn_callback = pfn;
    pCtx->p_callback_data = pData;
}

SG_bool SG_context__has_callback(SG_context* pCtx)
{
    return pCtx->pfn_callback != NULL;
}

// An error already present, not only a cancellation, also stops the report before the callback
// runs.
void SG_context__callback(SG_context* pCtx, SG_uint32 kind, SG_uint64 value1, SG_uint64 value2)
{
    SG_context__check_cancellation(pCtx);
    if (SG_context__has_err(pCtx)) {
        SG_context__err_stackframe_add(pCtx, __FILE__, __LINE__);
        return;
    }
    if (pCtx->pfn_callback)
        pCtx->pfn_callback(pCtx->cancellation_token, kind, value1, value2, pCtx->p_callback_data);
    // Checked again because the callback, or another thread during it, may have asked to cancel;
    // the caller then stops at once.
    SG_context__check_cancellation(pCtx);
    if (SG_context__has_err(pCtx))
        SG_context__err_stackframe_add(pCtx, __FILE__, __LINE__);
}

void SG_context__get_process(SG_context* pCtx, SG_uint64* pProcessId)
{
    if (pProcessId)
        *pProcessId = pCtx->process_id;
}

void SG_context__get_thread(SG_context* pCtx, SG_int32* pThreadId)
{
    if (pThreadId)
        *pThreadId = pCtx->thread_id;
}

void SG_context__thread_equals(SG_context* pCtx, SG_int32 threadId, SG_bool* pbEqual)
{
    SG_thread__threads_equal(pCtx, pCtx->thread_id, threadId, pbEqual);
}

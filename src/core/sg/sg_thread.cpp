/*
 * Asks the kernel for process and thread ids, and compares or prints the latter. The getters and
 * the comparison skip a null out-parameter instead of reporting it.
 */
#include "sg/sg_thread.h"

#include "sg/sg_context.h"
#include "sg/sg_str_utils.h"

#include <sys/syscall.h>
#include <unistd.h>

void SG_thread__get_current_process(SG_context*, SG_uint64* pProcessId)
{
    if (pProcessId)
        *pProcessId = (SG_uint64)getpid();
}

void SG_thread__get_current_thread(SG_context*, SG_int32* pThreadId)
{
    // The id comes from the gettid system call, so it is not a pthread_t and can't be passed to
    // pthread functions.
    if (pThreadId)
        *pThreadId = (SG_int32)syscall(SYS_gettid);
}

void SG_thread__threads_equal(SG_context*, SG_int32 a, SG_int32 b, SG_bool* pbEqual)
{
    if (pbEqual)
        *pbEqual = (a == b);
}

void SG_thread__current_thread_equals(SG_context* pCtx, SG_int32 id, SG_bool* pbEqual)
{
    SG_int32 me = 0;
    SG_thread__get_current_thread(pCtx, &me);
    SG_thread__threads_equal(pCtx, me, id, pbEqual);
}

void SG_thread__sz(SG_context* pCtx, SG_int32 id, char* buf)
{
    SG_ERR_CHECK_RETURN(SG_sprintf(pCtx, buf, SG_THREAD_SZ_BUFLEN, "%d", id));
}

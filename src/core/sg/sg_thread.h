// Process and thread ids. A thread id is the kernel's id of the thread (unique
// among the live threads of the process and stable for a thread's life).
// No state; any thread may call these. The context argument is not used.
#pragma once

#include "sg/sg_defines.h"

void SG_thread__get_current_process(SG_context* pCtx, SG_uint64* pProcessId);
void SG_thread__get_current_thread(SG_context* pCtx, SG_int32* pThreadId);
void SG_thread__threads_equal(SG_context* pCtx, SG_int32 a, SG_int32 b, SG_bool* pbEqual);
void SG_thread__current_thread_equals(SG_context* pCtx, SG_int32 id, SG_bool* pbEqual);
// The id in decimal into a caller buffer of 9 bytes; code 20 (and an empty
// buffer) when it needs more than 8 characters.
#define SG_THREAD_SZ_BUFLEN 9
void SG_thread__sz(SG_context* pCtx, SG_int32 id, char* buf);

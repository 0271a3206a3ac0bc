// The HTTP exchange with the sync server: one libcurl transfer per request,
// run on the calling (sync) thread. The reply body goes to a file that appears
// at its path only once the whole body has arrived. Another thread may cancel
// a running transfer through sg_e__http__cancel.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_mutex.h"

// The registry mutex: held while a transfer is registered in or cleared from
// its context and while a cancelling thread reaches that transfer.
SG_mutex* dvk_http__cancel_mutex(void);

// Limits of one transfer. Zero in any field means its default.
typedef struct {
    SG_uint32 connect_timeout_s;  // default 30
    SG_uint32 stall_limit_s;      // no byte in either direction for this long: default 60
    SG_uint64 max_reply_bytes;    // default 1 GiB
} dvk_http_limits;

#define DVK_HTTP_DEFAULT_CONNECT_TIMEOUT_S 30
#define DVK_HTTP_DEFAULT_STALL_LIMIT_S 60
#define DVK_HTTP_DEFAULT_MAX_REPLY_BYTES ((SG_uint64)1 << 30)

// One transfer: a GET without psz_path_upload, else a POST of that file. The
// password header is always sent (empty without a password); the filter-base
// header only with a token. A password or token holding a control character is
// code 2 before anything is sent. Redirects are not followed: a 3xx reply is
// handed to the caller like any other status. Network failures (name lookup,
// refused or unreachable, time-out or stall, reset or empty reply, partial
// body, TLS connect) are code 73; a cancel ends the transfer with code 251
// "operation cancelled"; a reply body over the limit is code 16. Without
// psz_path_reply the body is dropped. Status and server error code may be null.
void sg_e__http__transfer(SG_context* pCtx, const char* psz_uri, const char* psz_password,
                          const char* psz_filter_base, const char* psz_path_upload, const char* psz_path_reply,
                          const dvk_http_limits* pLimits, SG_int32* pi_status_code, SG_int32* pi_error_code);

void sg_e__http__pull_pkg(SG_context* pCtx, const char* psz_uri, const char* psz_password,
                          const char* psz_filter_base, const char* psz_path_response_pkg, SG_int32* pi_status_code,
                          SG_int32* pi_error_code);

void sg_e__http__push_pkg(SG_context* pCtx, const char* psz_uri, const char* psz_password,
                          const char* psz_filter_base, const char* psz_path_pkg, const char* psz_path_response_pkg,
                          SG_int32* pi_status_code, SG_int32* pi_error_code);

// Cancels the transfer the context runs, if any; callable from any thread.
void sg_e__http__cancel(SG_context* pCtx);

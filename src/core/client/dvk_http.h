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
    // While the request's body goes out and while the reply comes in: no byte
    // moving for this long ends the transfer. Default 60.
    SG_uint32 stall_limit_s;
    SG_uint64 max_reply_bytes;    // default 1 GiB
    // The wait for the reply once the whole request is sent: the server's
    // own work, which for a large push can take longer than any stall. A
    // server that goes away meanwhile is noticed by TCP keepalive probes.
    // Default one day.
    SG_uint32 reply_wait_s;
} dvk_http_limits;

#define DVK_HTTP_DEFAULT_CONNECT_TIMEOUT_S 30
#define DVK_HTTP_DEFAULT_STALL_LIMIT_S 60
#define DVK_HTTP_DEFAULT_MAX_REPLY_BYTES ((SG_uint64)1 << 30)
#define DVK_HTTP_DEFAULT_REPLY_WAIT_S 86400

// One transfer: a GET without psz_path_upload, else a POST of that file. The
// password header is always sent (empty without a password); the filter-base
// header only with a token. A password or token holding a control character is
// code 2 before anything is sent. Redirects are not followed: a 3xx reply is
// handed to the caller like any other status. Network failures (name lookup,
// refused or unreachable, time-out or stall, reset or empty reply, partial
// body, TLS connect) are code 73, other failures of the transfer code 1, both
// described as "Session Data Task error (<libcurl code>): <text>"; a cancel
// ends the transfer with code 251 "operation cancelled"; a reply body over
// the limit is code 16. Without psz_path_reply the body is dropped. Status and
// server error code may be null.
//
// Progress goes to the context's callback, each step once and in order: the
// start (uploading 0 of the body's size, or waiting for a request without
// body), each part of the body sent (uploading, then waiting once all of it
// is out), the reply's headers (downloading 0 of its Content-Length, or
// waiting without one) and each part of the reply's body (downloading).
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

#include "client/dvk_http.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "client/dvk_result_codes.h"
#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"

namespace {

pthread_once_t g_once_cancel = PTHREAD_ONCE_INIT;
SG_mutex g_mutex_cancel;

void init_cancel_mutex()
{
    SG_mutex__init__bare(&g_mutex_cancel);
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

// What the context holds as its request handle while a transfer runs.
struct dvk_http_request {
    CURLM* pMulti;
    int b_cancelled;  // atomic: set by the cancelling thread
};

struct transfer_state {
    SG_context* pCtx;
    dvk_http_request* pReq;
    FILE* pUpload;
    FILE* pReply;
    SG_uint64 max_reply_bytes;
    SG_uint64 reply_bytes;
    SG_bool b_over_limit;
    SG_bool b_progress_failed;  // the progress report left an error (a cancel) in the context
    SG_int64 content_length;
    SG_int64 err_code;
    SG_bool b_headers_done;
    SG_uint64 len_upload;
    SG_uint64 ul_sent;       // body bytes sent, as last reported
    SG_uint64 dl_received;   // reply body bytes received, as last reported
    SG_int64 last_moved_ms;  // when a byte last went out or came in
};

bool is_cancelled(dvk_http_request* pReq)
{
    return __atomic_load_n(&pReq->b_cancelled, __ATOMIC_ACQUIRE) != 0;
}

SG_int64 now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (SG_int64)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Reports one progress step by the download and upload numbers. A cancel seen
// here ends the transfer.
void report_progress(transfer_state* pst, SG_uint64 dltotal, SG_uint64 dlnow, SG_uint64 ultotal, SG_uint64 ulnow)
{
    SG_context* pCtx = pst->pCtx;
    if (is_cancelled(pst->pReq) || pst->b_progress_failed)
        return;

    SG_uint32 kind = SG_PROGRESS_UPLOADING;
    SG_uint64 v1 = ulnow, v2 = ultotal;
    if (dltotal == 0 && dlnow == 0 && ulnow == ultotal) {
        kind = SG_PROGRESS_WAITING;
        v1 = v2 = 0;
    } else if (ulnow == ultotal) {
        kind = SG_PROGRESS_DOWNLOADING;
        v1 = dlnow;
        v2 = dltotal;
    }
    SG_context__push_level(pCtx);
    SG_context__callback(pCtx, kind, v1, v2);
    SG_context__pop_level(pCtx);
    SG_context__check_cancellation(pCtx);
    if (SG_context__has_err(pCtx)) {
        SG_context__err_stackframe_add(pCtx, __FILE__, __LINE__);
        pst->b_progress_failed = SG_TRUE;
    }
}

// libcurl calls this often, with the same numbers while nothing moves and
// before it knows the upload's size: only bytes that moved since the last
// call make a step, the body's bytes sent (of its known size) until the
// reply's headers come, then the reply's bytes received.
int xferinfo_cb(void* p, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    transfer_state* pst = (transfer_state*)p;
    if (is_cancelled(pst->pReq) || pst->b_progress_failed)
        return 1;
    if ((SG_uint64)ulnow > pst->ul_sent) {
        pst->ul_sent = (SG_uint64)ulnow;
        pst->last_moved_ms = now_ms();
        if (!pst->b_headers_done)
            report_progress(pst, 0, 0, pst->len_upload, pst->ul_sent);
    }
    if (pst->b_headers_done && (SG_uint64)dlnow > pst->dl_received) {
        pst->dl_received = (SG_uint64)dlnow;
        report_progress(pst, (SG_uint64)(pst->content_length > 0 ? pst->content_length : 0), pst->dl_received, 0, 0);
    }
    return pst->b_progress_failed ? 1 : 0;
}

size_t write_cb(char* ptr, size_t size, size_t nmemb, void* p)
{
    transfer_state* pst = (transfer_state*)p;
    size_t len = size * nmemb;
    pst->last_moved_ms = now_ms();
    if (pst->reply_bytes + len > pst->max_reply_bytes) {
        pst->b_over_limit = SG_TRUE;
        return 0;
    }
    pst->reply_bytes += len;
    if (!pst->pReply)
        return len;
    return fwrite(ptr, 1, len, pst->pReply);
}

size_t read_cb(char* buffer, size_t size, size_t nitems, void* p)
{
    transfer_state* pst = (transfer_state*)p;
    size_t got = fread(buffer, 1, size * nitems, pst->pUpload);
    if (got == 0 && ferror(pst->pUpload))
        return CURL_READFUNC_ABORT;
    return got;
}

// Reads the value of a header line "Name: value" when the name matches.
bool header_value(const char* line, size_t len, const char* name, char* buf, size_t lenBuf)
{
    size_t lenName = strlen(name);
    if (len <= lenName || line[lenName] != ':' || strncasecmp(line, name, lenName) != 0)
        return false;
    size_t i = lenName + 1;
    while (i < len && (line[i] == ' ' || line[i] == '\t'))
        i++;
    size_t j = len;
    while (j > i && (line[j - 1] == '\r' || line[j - 1] == '\n' || line[j - 1] == ' '))
        j--;
    size_t n = j - i < lenBuf - 1 ? j - i : lenBuf - 1;
    memcpy(buf, line + i, n);
    buf[n] = 0;
    return true;
}

SG_int64 parse_digits(SG_context* pCtx, const char* psz)
{
    SG_int64 v = 0;
    SG_context__push_level(pCtx);
    SG_int64__parse__stop_on_nondigit(pCtx, psz, &v, NULL);
    if (SG_context__has_err(pCtx))
        v = 0;
    SG_context__pop_level(pCtx);
    return v;
}

size_t header_cb(char* buffer, size_t size, size_t nitems, void* p)
{
    transfer_state* pst = (transfer_state*)p;
    size_t len = size * nitems;
    char value[64];
    pst->last_moved_ms = now_ms();
    if (len >= 5 && strncmp(buffer, "HTTP/", 5) == 0) {
        // A new status line (after a 100-continue, say) starts the headers afresh.
        pst->content_length = 0;
        pst->err_code = 0;
        pst->b_headers_done = SG_FALSE;
    } else if (header_value(buffer, len, "Content-Length", value, sizeof(value))) {
        pst->content_length = parse_digits(pst->pCtx, value);
    } else if (header_value(buffer, len, "X-Dravik-Error-Code", value, sizeof(value))) {
        pst->err_code = dvk_parse_server_code(value);
    } else if (len <= 2 && (buffer[0] == '\r' || buffer[0] == '\n')) {
        pst->b_headers_done = SG_TRUE;
        SG_int64 cl = pst->content_length > 0 ? pst->content_length : 0;
        report_progress(pst, (SG_uint64)cl, 0, 0, 0);
        if (pst->b_progress_failed)
            return 0;
    }
    return len;
}

bool is_network_failure(CURLcode rc)
{
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return true;
    default:
        return false;
    }
}

// A header value must not be able to end its line and start another.
void check_header_value(SG_context* pCtx, const char* psz, const char* psz_what)
{
    for (const unsigned char* q = (const unsigned char*)psz; *q; q++) {
        if ((*q < 0x20 && *q != '\t') || *q == 0x7f)
            SG_ERR_THROW_FMT_RETURN(SG_ERR_INVALIDARG, "The %s holds a control character and cannot be sent.",
                                    psz_what);
    }
}

void set_request_handle(SG_context* pCtx, dvk_http_request* pReq)
{
    SG_mutex__lock__bare(&g_mutex_cancel);
    SG_context__push_level(pCtx);
    SG_context__set_request_handle(pCtx, pReq);
    SG_context__pop_level(pCtx);
    SG_mutex__unlock__bare(&g_mutex_cancel);
}

}  // namespace

SG_mutex* dvk_http__cancel_mutex(void)
{
    pthread_once(&g_once_cancel, init_cancel_mutex);
    return &g_mutex_cancel;
}

void sg_e__http__transfer(SG_context* pCtx, const char* psz_uri, const char* psz_password,
                          const char* psz_filter_base, const char* psz_path_upload, const char* psz_path_reply,
                          const dvk_http_limits* pLimits, SG_int32* pi_status_code, SG_int32* pi_error_code)
{
    CURL* pEasy = NULL;
    dvk_http_request req = {NULL, 0};
    transfer_state st;
    struct curl_slist* pHeaders = NULL;
    SG_string* pstrHeader = NULL;
    char* psz_part = NULL;
    SG_bool b_registered = SG_FALSE;
    SG_bool b_added = SG_FALSE;
    SG_uint64 len_upload = 0;
    SG_int64 stall_limit_s = 0;
    SG_int64 reply_wait_s = 0;
    long status = 0;
    char errbuf[CURL_ERROR_SIZE];
    CURLcode rc = CURLE_OK;

    memset(&st, 0, sizeof(st));
    errbuf[0] = 0;
    if (pi_status_code)
        *pi_status_code = 0;
    if (pi_error_code)
        *pi_error_code = 0;
    SG_NULLARGCHECK(psz_uri);
    if (psz_password)
        SG_ERR_CHECK(check_header_value(pCtx, psz_password, "password"));
    if (psz_filter_base)
        SG_ERR_CHECK(check_header_value(pCtx, psz_filter_base, "filter-base token"));
    dvk_http__cancel_mutex();

    st.pCtx = pCtx;
    st.pReq = &req;
    st.max_reply_bytes = (pLimits && pLimits->max_reply_bytes) ? pLimits->max_reply_bytes
                                                                : DVK_HTTP_DEFAULT_MAX_REPLY_BYTES;
    stall_limit_s = (pLimits && pLimits->stall_limit_s) ? pLimits->stall_limit_s : DVK_HTTP_DEFAULT_STALL_LIMIT_S;
    reply_wait_s = (pLimits && pLimits->reply_wait_s) ? pLimits->reply_wait_s : DVK_HTTP_DEFAULT_REPLY_WAIT_S;

    if (psz_path_upload) {
        struct stat sb;
        st.pUpload = fopen(psz_path_upload, "rb");
        if (!st.pUpload || fstat(fileno(st.pUpload), &sb) != 0)
            SG_ERR_THROW_FMT(SG_ERR_ERRNO(errno), "%s", psz_path_upload);
        len_upload = (SG_uint64)sb.st_size;
    }
    if (psz_path_reply) {
        // The body grows under a side name and takes the reply path only when
        // complete, so a reader never sees half a reply.
        SG_ERR_CHECK(SG_alloc_sprintf(pCtx, &psz_part, "%s.part", psz_path_reply));
        st.pReply = fopen(psz_part, "wb");
        if (!st.pReply)
            SG_ERR_THROW_FMT(SG_ERR_ERRNO(errno), "%s", psz_part);
    }

    pEasy = curl_easy_init();
    req.pMulti = curl_multi_init();
    if (!pEasy || !req.pMulti)
        SG_ERR_THROW2(SG_ERR_MALLOCFAILED, "Cannot start a network transfer.");

    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstrHeader, "X-Dravik-Password: %s",
                                          psz_password ? psz_password : ""));
    if (!psz_password || !*psz_password)
        SG_ERR_CHECK(SG_string__set__sz(pCtx, pstrHeader, "X-Dravik-Password;"));  // libcurl's form of an empty header
    pHeaders = curl_slist_append(pHeaders, SG_string__sz(pstrHeader));
    if (psz_filter_base) {
        SG_ERR_CHECK(SG_string__set__sz(pCtx, pstrHeader, "X-Dravik-Filter-Base: "));
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstrHeader, psz_filter_base));
        pHeaders = curl_slist_append(pHeaders, SG_string__sz(pstrHeader));
    }
    pHeaders = curl_slist_append(pHeaders, "Expect:");
    if (!pHeaders)
        SG_ERR_THROW(SG_ERR_MALLOCFAILED);

    curl_easy_setopt(pEasy, CURLOPT_URL, psz_uri);
    curl_easy_setopt(pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pEasy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(pEasy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(pEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pEasy, CURLOPT_HTTPHEADER, pHeaders);
    curl_easy_setopt(pEasy, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(pEasy, CURLOPT_CONNECTTIMEOUT,
                     (long)((pLimits && pLimits->connect_timeout_s) ? pLimits->connect_timeout_s
                                                                    : DVK_HTTP_DEFAULT_CONNECT_TIMEOUT_S));
    // The stall limits are kept by the loop below: libcurl's own low-speed
    // limit would also end the wait for a server that is still at work.
    curl_easy_setopt(pEasy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(pEasy, CURLOPT_TCP_KEEPIDLE, 60L);
    curl_easy_setopt(pEasy, CURLOPT_TCP_KEEPINTVL, 60L);
    curl_easy_setopt(pEasy, CURLOPT_WRITEFUNCTION, write_cb);
    curl_easy_setopt(pEasy, CURLOPT_WRITEDATA, &st);
    curl_easy_setopt(pEasy, CURLOPT_HEADERFUNCTION, header_cb);
    curl_easy_setopt(pEasy, CURLOPT_HEADERDATA, &st);
    curl_easy_setopt(pEasy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(pEasy, CURLOPT_XFERINFOFUNCTION, xferinfo_cb);
    curl_easy_setopt(pEasy, CURLOPT_XFERINFODATA, &st);
    if (st.pUpload) {
        curl_easy_setopt(pEasy, CURLOPT_POST, 1L);
        curl_easy_setopt(pEasy, CURLOPT_READFUNCTION, read_cb);
        curl_easy_setopt(pEasy, CURLOPT_READDATA, &st);
        curl_easy_setopt(pEasy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)len_upload);
    } else {
        curl_easy_setopt(pEasy, CURLOPT_HTTPGET, 1L);
    }

    set_request_handle(pCtx, &req);
    b_registered = SG_TRUE;

    st.len_upload = len_upload;
    report_progress(&st, 0, 0, len_upload, 0);
    if (st.b_progress_failed)
        SG_ERR_CHECK_CURRENT;

    if (curl_multi_add_handle(req.pMulti, pEasy) != CURLM_OK)
        SG_ERR_THROW2(SG_ERR_UNSPECIFIED, "Cannot start a network transfer.");
    b_added = SG_TRUE;

    st.last_moved_ms = now_ms();
    for (;;) {
        int running = 0;
        if (is_cancelled(&req))
            break;
        if (curl_multi_perform(req.pMulti, &running) != CURLM_OK)
            SG_ERR_THROW2(SG_ERR_UNSPECIFIED, "The network transfer failed.");
        if (!running)
            break;
        {
            // Once the whole request is out, nothing moves until the server
            // has done its work and answers.
            const bool b_waiting = !st.b_headers_done && st.ul_sent >= len_upload;
            const SG_int64 limit_s = b_waiting ? reply_wait_s : stall_limit_s;
            if (now_ms() - st.last_moved_ms >= limit_s * 1000)
                SG_ERR_THROW_FMT(DVK_ERR_NETWORK_FAILED, "Session Data Task error (%d): %s %lld s", (int)CURLE_OPERATION_TIMEDOUT,
                                 b_waiting ? "No reply to the whole request within" : "Nothing sent or received for",
                                 (long long)limit_s);
        }
        if (curl_multi_poll(req.pMulti, NULL, 0, 1000, NULL) != CURLM_OK)
            SG_ERR_THROW2(SG_ERR_UNSPECIFIED, "The network transfer failed.");
    }

    if (is_cancelled(&req))
        SG_ERR_THROW2(SG_ERR_CANCELLED, "operation cancelled");
    if (st.b_progress_failed)
        SG_ERR_CHECK_CURRENT;

    {
        int left = 0;
        CURLMsg* pMsg = NULL;
        while ((pMsg = curl_multi_info_read(req.pMulti, &left)) != NULL) {
            if (pMsg->msg == CURLMSG_DONE)
                rc = pMsg->data.result;
        }
    }
    if (st.b_over_limit)
        SG_ERR_THROW_FMT(SG_ERR_LIMIT_EXCEEDED, "The server's reply is larger than %llu bytes.",
                         (unsigned long long)st.max_reply_bytes);
    if (rc != CURLE_OK) {
        SG_error err = is_network_failure(rc) ? DVK_ERR_NETWORK_FAILED : SG_ERR_UNSPECIFIED;
        SG_ERR_THROW_FMT(err, "Session Data Task error (%d): %s", (int)rc, errbuf[0] ? errbuf : curl_easy_strerror(rc));
    }

    // A connection that closes inside the headers is no reply, whatever
    // libcurl made of the part it saw.
    if (!st.b_headers_done)
        SG_ERR_THROW_FMT(DVK_ERR_NETWORK_FAILED,
                         "Session Data Task error (%d): The connection closed before the reply's headers were complete.",
                         (int)CURLE_GOT_NOTHING);

    curl_easy_getinfo(pEasy, CURLINFO_RESPONSE_CODE, &status);
    if (st.pReply) {
        FILE* pf = st.pReply;
        st.pReply = NULL;
        if (fclose(pf) != 0)
            SG_ERR_THROW_FMT(SG_ERR_ERRNO(errno), "%s", psz_part);
        if (rename(psz_part, psz_path_reply) != 0)
            SG_ERR_THROW_FMT(SG_ERR_ERRNO(errno), "%s", psz_path_reply);
    }
    if (pi_status_code)
        *pi_status_code = (SG_int32)status;
    if (pi_error_code)
        *pi_error_code = (SG_int32)st.err_code;

fail:
    if (b_registered)
        set_request_handle(pCtx, NULL);
    if (b_added)
        curl_multi_remove_handle(req.pMulti, pEasy);
    if (pEasy)
        curl_easy_cleanup(pEasy);
    if (req.pMulti)
        curl_multi_cleanup(req.pMulti);
    curl_slist_free_all(pHeaders);
    SG_context__push_level(pCtx);
    SG_string__free(pCtx, pstrHeader);
    SG_context__pop_level(pCtx);
    if (st.pUpload)
        fclose(st.pUpload);
    if (st.pReply) {
        fclose(st.pReply);
        unlink(psz_part);
    } else if (psz_part && SG_context__has_err(pCtx)) {
        unlink(psz_part);
    }
    SG_ERR_IGNORE(_sg_free(pCtx, psz_part));
}

void sg_e__http__pull_pkg(SG_context* pCtx, const char* psz_uri, const char* psz_password,
                          const char* psz_filter_base, const char* psz_path_response_pkg, SG_int32* pi_status_code,
                          SG_int32* pi_error_code)
{
    SG_ERR_CHECK_RETURN(sg_e__http__transfer(pCtx, psz_uri, psz_password, psz_filter_base, NULL,
                                             psz_path_response_pkg, NULL, pi_status_code, pi_error_code));
}

void sg_e__http__push_pkg(SG_context* pCtx, const char* psz_uri, const char* psz_password,
                          const char* psz_filter_base, const char* psz_path_pkg, const char* psz_path_response_pkg,
                          SG_int32* pi_status_code, SG_int32* pi_error_code)
{
    SG_NULLARGCHECK_RETURN(psz_path_pkg);
    SG_ERR_CHECK_RETURN(sg_e__http__transfer(pCtx, psz_uri, psz_password, psz_filter_base, psz_path_pkg,
                                             psz_path_response_pkg, NULL, pi_status_code, pi_error_code));
}

void sg_e__http__cancel(SG_context* pCtx)
{
    if (!pCtx)
        return;
    SG_mutex* pm = dvk_http__cancel_mutex();
    SG_mutex__lock__bare(pm);
    void* pHandle = NULL;
    SG_context__get_request_handle(pCtx, &pHandle);
    if (pHandle) {
        dvk_http_request* pReq = (dvk_http_request*)pHandle;
        __atomic_store_n(&pReq->b_cancelled, 1, __ATOMIC_RELEASE);
        curl_multi_wakeup(pReq->pMulti);
    }
    SG_mutex__unlock__bare(pm);
}

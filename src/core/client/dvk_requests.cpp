/*
 * Sends push and pull requests to the sync server and turns each reply into an unpacked package
 * file or an error in the context. _get_baseline_strings supplies the baseline and filter token
 * that describe the client's state, and the validators check the baseline before it enters a URL.
 * Both requests let the HTTP layer write the reply body to a temporary file, then inflate it or
 * read it as error text depending on the status. The connection is expected to be inside a
 * transaction, because a failed push may commit a marker and begin a new one. Temporary files that
 * are not handed to the caller are removed at the fail label.
 */
#include "client/dvk_requests.h"
#include "client/dvk_legacy.h"

#include <cstring>

#include "client/dvk_housekeeping.h"
#include "client/dvk_http.h"
#include "client/dvk_pkg.h"
#include "client/dvk_result_codes.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_file.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_time.h"
#include "sg/sg_vcdiff.h"

namespace {

// Server error codes that a reply's header may carry.
const SG_int32 SRV_INVALID_DBFILE_NAME = 13000;
const SG_int32 SRV_DBFILE_NOT_FOUND = 4552;
const SG_int32 SRV_CONSTRAINT = 2760;
const SG_int32 SRV_UNIQUE = 3016;
const SG_int32 SRV_CHECK = 3272;
const SG_int32 SRV_FOREIGN_KEY = 3528;
const SG_int32 SRV_PACKAGE_REJECTED = 3784;
const SG_int32 SRV_ROLLBACK = 4296;
const SG_int32 SRV_PURGED = 5832;
const SG_int32 SRV_MISCONFIGURATION = 5576;
const SG_int32 SRV_DEADLOCKS = 4808;

// An error is reported through pCtx alone and the returned length is then 0, so a caller has to
// check the context after the assignment, as log_download does.
SG_uint64 file_length(SG_context* pCtx, const char* psz_path)
{
    SG_uint64 len = 0;
    SG_fsobj__length(pCtx, psz_path, &len, NULL);
    return len;
}

// Made for cleanup: a path that was never allocated (NULL) and a file that is already gone both
// count as success.
void remove_if_exists(SG_context* pCtx, const char* psz_path)
{
    SG_bool b = SG_FALSE;
    if (!psz_path)
        return;
    SG_ERR_CHECK_RETURN(SG_fsobj__exists(pCtx, psz_path, &b, NULL, NULL));
    if (b)
        SG_ERR_CHECK_RETURN(SG_fsobj__remove(pCtx, psz_path));
}

// Reads the details of a failed reply and removes its file.
void take_error_details(SG_context* pCtx, char** ppsz_path_raw, char** ppsz_details)
{
    SG_bool b = SG_FALSE;
    // A failed reply may have left no file, and then the details stay NULL. The path string itself
    // is neither freed nor cleared here; the caller's cleanup does that.
    SG_ERR_CHECK_RETURN(SG_fsobj__exists(pCtx, *ppsz_path_raw, &b, NULL, NULL));
    if (!b)
        return;
    SG_ERR_CHECK_RETURN(read_error_details_from_file(pCtx, *ppsz_path_raw, ppsz_details));
    SG_ERR_CHECK_RETURN(SG_fsobj__remove(pCtx, *ppsz_path_raw));
}

void raise_with(SG_context* pCtx, SG_error err, const char* psz_details, int line)
{
    SG_context__err(pCtx, err, __FILE__, line, psz_details ? psz_details : "");
}

// Leaves an error in the context for every status, so a checked call to it never returns to the
// normal path. Statuses without a case of their own, unexpected ones below 400 included, become
// DVK_ERR_HTTP(600). The server code in the reply refines the error where the status alone is too
// coarse.
void raise_push_error(SG_context* pCtx, SG_int32 status, SG_int32 code, const char* psz_details)
{
    switch (status) {
    case 400:
        if (code == SRV_INVALID_DBFILE_NAME)
            SG_context__err__generic(pCtx, SG_ERR_SGLIB(63), __FILE__, __LINE__);
        else
            raise_with(pCtx, DVK_ERR_HTTP(400), psz_details, __LINE__);
        return;
    case 401:
    case 403:
    case 404:
        SG_context__err__generic(pCtx, DVK_ERR_HTTP(status), __FILE__, __LINE__);
        return;
    case 406: {
        // The plain 406 error stands unless the code names a known cause; code 3016, for example,
        // gives DVK_ERR_UNIQUE_CONSTRAINT.
        SG_error err = DVK_ERR_HTTP(406);
        switch (code) {
        case SRV_CONSTRAINT: err = DVK_ERR_CONSTRAINT; break;
        case SRV_UNIQUE: err = DVK_ERR_UNIQUE_CONSTRAINT; break;
        case SRV_CHECK: err = DVK_ERR_CHECK_CONSTRAINT; break;
        case SRV_FOREIGN_KEY: err = DVK_ERR_FOREIGN_KEY_CONSTRAINT; break;
        case SRV_PACKAGE_REJECTED: err = DVK_ERR_PACKAGE_REJECTED; break;
        case SRV_PURGED: err = DVK_ERR_PURGED_DATA_REFERENCED; break;
        case SRV_ROLLBACK: err = SG_ERR_SERVER_ROLLED_BACK; break;
        default: break;
        }
        // For a rollback, details that begin with "@" carry another server code, which is
        // translated into a readable message. If it cannot be parsed (n is 0), control falls
        // through and the raw details are reported.
        if (code == SRV_ROLLBACK && psz_details && psz_details[0] == '@') {
            SG_int32 n = dvk_parse_server_code(psz_details + 1);
            if (n != 0) {
                SG_context__err__generic(pCtx, err, __FILE__, __LINE__);
                // The description is set after the error is raised, as it belongs to the error
                // that is already in the context.
                SG_context__err_set_description(pCtx, "Error %s (%s) occurred while recovering data.",
                                                psz_details + 1, dravik_errstr(n));
                return;
            }
        }
        raise_with(pCtx, err, psz_details, __LINE__);
        return;
    }
    case 500: {
        SG_error err = DVK_ERR_HTTP(500);
        if (code == SRV_MISCONFIGURATION)
            err = SG_ERR_SERVER_MISCONFIGURATION;
        else if (code == SRV_DEADLOCKS)
            err = SG_ERR_DEADLOCK_VICTIM;
        raise_with(pCtx, err, psz_details, __LINE__);
        return;
    }
    default:
        raise_with(pCtx, DVK_ERR_HTTP(600), psz_details, __LINE__);
        return;
    }
}

// The pull counterpart of raise_push_error, which also sets an error for every status. It differs
// in places: 502 keeps its own number, purged data is recognized under 500 instead of 406, and the
// fallback carries no details, so the caller may pass NULL for them.
void raise_pull_error(SG_context* pCtx, SG_int32 status, SG_int32 code, const char* psz_details)
{
    switch (status) {
    case 400:
        raise_with(pCtx, code == SRV_DBFILE_NOT_FOUND ? DVK_ERR_DBFILE_NOT_FOUND : DVK_ERR_HTTP(400), psz_details,
                   __LINE__);
        return;
    case 401:
    case 403:
    case 404:
    case 502:
        SG_context__err__generic(pCtx, DVK_ERR_HTTP(status), __FILE__, __LINE__);
        return;
    case 500: {
        SG_error err = DVK_ERR_HTTP(500);
        if (code == SRV_DEADLOCKS)
            err = SG_ERR_DEADLOCK_VICTIM;
        else if (code == SRV_MISCONFIGURATION)
            err = SG_ERR_SERVER_MISCONFIGURATION;
        else if (code == SRV_PURGED)
            err = DVK_ERR_PURGED_DATA_REFERENCED;
        raise_with(pCtx, err, psz_details, __LINE__);
        return;
    }
    default:
        SG_context__err__generic(pCtx, DVK_ERR_HTTP(600), __FILE__, __LINE__);
        return;
    }
}

// Has to run while both files exist, so callers remove the raw reply afterwards. For a push
// answered with a delta, the full size is that of the rebuilt package, not of the inflated delta.
void log_download(SG_context* pCtx, dvk_sync_details* pDetails, const char* psz_raw, const char* psz_full)
{
    SG_uint64 lenRaw = 0, lenFull = 0;
    SG_ERR_CHECK_RETURN(lenRaw = file_length(pCtx, psz_raw));
    SG_ERR_CHECK_RETURN(lenFull = file_length(pCtx, psz_full));
    dvk_sync_details__log(pCtx, pDetails, "Bytes downloaded: %llu compressed -> %llu full", (unsigned long long)lenRaw,
                          (unsigned long long)lenFull);
}

// The stamp is put into the pull URL without encoding, which works because hex digits have no
// special meaning there. Both letter cases pass, and so does an empty string.
void check_pending(SG_context* pCtx, const char* psz)
{
    for (const char* q = psz; *q; q++) {
        bool hex = (*q >= '0' && *q <= '9') || (*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F');
        if (!hex)
            SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "The pending push stamp is not hexadecimal.");
    }
}

}  // namespace

// Begins with "&", so the URL must already hold its "?" and a first parameter.
void append_platform_id(SG_context* pCtx, SG_string* pstrUrl)
{
    SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstrUrl, "&pid="));
    SG_ERR_CHECK_RETURN(SG_string__append_url_encoded__sz(pCtx, pstrUrl, "mac"));
}

// A user without a scheme is not sent. Both values are URL-encoded, since a user name may contain
// characters such as "&" or "@". The password is not added: it goes to the HTTP layer as its own
// argument, while this URL is written to the log.
void append_auth_scheme_and_user(SG_context* pCtx, SG_string* pstrUrl, const char* psz_scheme, const char* psz_user)
{
    if (!psz_scheme)
        return;
    SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstrUrl, "&s="));
    SG_ERR_CHECK_RETURN(SG_string__append_url_encoded__sz(pCtx, pstrUrl, psz_scheme));
    if (psz_user) {
        SG_ERR_CHECK_RETURN(SG_string__append__sz(pCtx, pstrUrl, "&u="));
        SG_ERR_CHECK_RETURN(SG_string__append_url_encoded__sz(pCtx, pstrUrl, psz_user));
    }
}

void read_error_details_from_file(SG_context* pCtx, const char* psz_path, char** ppsz_details)
{
    SG_uint64 len = 0;
    SG_file* pFile = NULL;
    char* psz = NULL;

    SG_NULLARGCHECK(ppsz_details);
    *ppsz_details = NULL;
    SG_ERR_CHECK(SG_fsobj__length(pCtx, psz_path, &len, NULL));
    // Returning directly is fine here, as nothing has been allocated or opened yet. An empty reply
    // gives NULL details, not an empty string.
    if (len == 0)
        return;
    // The server's text ends up in the helper's output: only its start is kept,
    // and control characters (line breaks included) become spaces, so it can
    // neither flood the output nor forge lines of its own.
    if (len > DVK_MAX_ERROR_DETAILS)
        len = DVK_MAX_ERROR_DETAILS;
    // One byte more than the text, for the terminating zero.
    SG_ERR_CHECK(_sg_alloc(pCtx, 1, (SG_uint32)len + 1, &psz));
    SG_ERR_CHECK(SG_file__open(pCtx, psz_path, SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0, &pFile));
    SG_ERR_CHECK(SG_file__read(pCtx, pFile, (SG_uint32)len, (SG_byte*)psz, NULL));
    psz[len] = 0;
    // "a", a line break and "b" become "a b". The cast matters: where char is signed, bytes from
    // 0x80 up would be negative and count as control characters, so UTF-8 text would turn into
    // spaces. Zero bytes are replaced as well, so they do not cut the text short.
    for (SG_uint64 i = 0; i < len; i++)
        if ((unsigned char)psz[i] < 0x20 || psz[i] == 0x7f)
            psz[i] = ' ';
    *ppsz_details = psz;
    psz = NULL;

fail:
    SG_ERR_IGNORE(SG_file__close(pCtx, &pFile));
    SG_ERR_IGNORE(_sg_free(pCtx, psz));
}

// The commit makes the marker outlast a rollback of the failed sync. It commits everything else
// pending in the caller's transaction too, so this must be called only where that work may be
// kept. A new immediate transaction replaces the old one.
void flag_last_push_probably_failed_and_commit(SG_context* pCtx, dvk_sync_details* pDetails,
                                               const dvk_sqlite_functions* psql, sqlite3* psdb)
{
    SG_ERR_CHECK_RETURN(sg_dbi__execf(pCtx, psql, psdb, "INSERT INTO t$v (k,v) VALUES (%d,1)",
                                      (int)tv_push_probably_failed));
    SG_ERR_CHECK_RETURN(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK_RETURN(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));
}

// Accepts the form that _get_baseline_strings builds: an optional minus, at least one digit, "g",
// then letters and digits. So 7gab12 and -1g0a1b pass, while g12, 12 and 7ga-b fail. An empty
// stamp, as in 7g, passes; an empty string does not. The accepted characters need no URL encoding.
void dvk_validate_baseline(SG_context* pCtx, const char* psz_from)
{
    const char* q = psz_from;
    SG_NULLARGCHECK_RETURN(psz_from);
    if (*q == '-')
        q++;
    const char* digits = q;
    while (*q >= '0' && *q <= '9')
        q++;
    bool ok = q > digits && *q == 'g';
    if (ok) {
        for (q++; *q; q++) {
            if (!((*q >= '0' && *q <= '9') || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) {
                ok = false;
                break;
            }
        }
    }
    if (!ok)
        SG_ERR_THROW2_RETURN(SG_ERR_INVALIDARG, "The sync baseline is not a generation and stamp.");
}

// A database of the older format sends the server's token as it was given.
void dvk_validate_from(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, const char* psz_from)
{
    SG_int32 type = 0;
    // The database type picks the check for a pull. A push calls dvk_validate_baseline directly
    // and so takes no legacy token.
    SG_ERR_CHECK_RETURN(get_db_type(pCtx, psql, psdb, &type));
    if (type == DVK_DB_TYPE_LEGACY)
        SG_ERR_CHECK_RETURN(dvk_legacy__validate_token(pCtx, psz_from));
    else
        SG_ERR_CHECK_RETURN(dvk_validate_baseline(pCtx, psz_from));
}

void _get_restore_point(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_bool* pb_have,
                        SG_int64* p_txid)
{
    SG_int32 n = 0;
    SG_int64 v = 0;
    // Rows are counted first, so that a missing restore point can be told from one stored as 0.
    // Without one, *p_txid becomes 0.
    SG_ERR_CHECK_RETURN(sg_dbi__execf__int32(pCtx, psql, psdb, &n, "SELECT COUNT(*) FROM main.t$v WHERE k=%d",
                                             (int)tv_restore_point));
    if (n)
        SG_ERR_CHECK_RETURN(sg_dbi__execf__int64(pCtx, psql, psdb, &v, "SELECT v FROM main.t$v WHERE k=%d",
                                                 (int)tv_restore_point));
    *pb_have = n != 0;
    *p_txid = v;
}

// Builds the baseline as txid, "g" and stamp: txid 7 with text stamp ab12 gives 7gab12, and txid
// -1 with blob x'0A1B' gives -1g0a1b. It comes from the restore point's generation if one is set,
// otherwise from the highest txid. If no row matches, *ppsz_from stays NULL and no error is
// raised.
void _get_baseline_strings(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char** ppsz_from,
                           char** ppsz_filter_base_token)
{
    SG_bool b_restore = SG_FALSE;
    SG_int64 restore_txid = 0;
    sg_dbi_stmt stmt = {psql, psdb, NULL};
    SG_string* pstrToken = NULL;
    char* psz_from = NULL;
    int rc = 0;

    SG_NULLARGCHECK(ppsz_from);
    SG_NULLARGCHECK(ppsz_filter_base_token);
    *ppsz_from = NULL;
    SG_ERR_CHECK(_get_restore_point(pCtx, psql, psdb, &b_restore, &restore_txid));
    // A local generation's stamp is a blob: it goes out as hex digits, so the
    // baseline stays plain text whatever the newest generation is.
    if (b_restore) {
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt,
                                     "SELECT txid, CASE WHEN typeof(rstamp)='blob' THEN lower(hex(rstamp)) "
                                     "ELSE rstamp END FROM main.t$gen WHERE txid = %lld",
                                     (long long)restore_txid));
    } else {
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &stmt,
                                     "SELECT txid, CASE WHEN typeof(rstamp)='blob' THEN lower(hex(rstamp)) "
                                     "ELSE rstamp END FROM main.t$gen ORDER BY txid DESC LIMIT 1"));
    }
    rc = psql->step(stmt.pStmt);
    if (rc == SQLITE_ROW) {
        // The stamp is copied into psz_from before the next step, because SQLite drops a column's
        // text once the statement moves on. That second step must report SQLITE_DONE; a second row
        // would be raised as an error.
        SG_ERR_CHECK(SG_alloc_sprintf(pCtx, &psz_from, "%lldg%s", (long long)psql->column_int64(stmt.pStmt, 0),
                                      (const char*)psql->column_text(stmt.pStmt, 1)));
        rc = psql->step(stmt.pStmt);
    }
    if (rc != SQLITE_DONE)
        SG_ERR_CHECK(sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__));
    SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &stmt));

    if (b_restore) {
        // No filter token goes with a restore point. The function never clears this output itself,
        // so the caller must set it to NULL beforehand; the same holds for a database without a
        // tv_filter_base row, where it is left untouched.
        if (*ppsz_filter_base_token != NULL)
            SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Client-side verification check failed: %s:%d (%s)", __FILE__, __LINE__,
                             "*ppsz_filter_base_token == NULL");
    } else {
        SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstrToken, "SELECT v FROM main.t$v WHERE k=%d",
                                           (int)tv_filter_base));
        if (pstrToken)
            SG_ERR_CHECK(SG_strdup(pCtx, SG_string__sz(pstrToken), ppsz_filter_base_token));
    }
    *ppsz_from = psz_from;
    // The baseline is handed over last, so a failure while reading the token leaves *ppsz_from
    // NULL and psz_from is freed below.
    psz_from = NULL;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &stmt));
    SG_STRING_NULLFREE(pCtx, pstrToken);
    SG_ERR_IGNORE(_sg_free(pCtx, psz_from));
}

// Uploads the compressed package and produces the server's package as a file that the caller then
// owns. psz_path_pkg, the uncompressed form, must stay in place and unchanged until the reply is
// handled, as it is the base for the reply's delta. With b_flag_probable_failure set, a lost
// connection or a refusal is also recorded in t$v.
void dvk__perform_push_request(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                               sqlite3* psdb, const char* psz_tmp_dir, SG_int64 fid, const char* psz_server,
                               const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                               const char* psz_password, SG_int64 filter_id, const char* psz_hash,
                               const char* psz_path_pkg, const char* psz_path_pkg_compressed, const char* psz_from,
                               const char* psz_filter_base, SG_bool b_flag_probable_failure,
                               char** ppsz_path_reply_pkg, SG_bool* pb_244)
{
    char* psz_raw = NULL;
    char* psz_out = NULL;
    char* psz_delta = NULL;
    char* psz_details = NULL;
    SG_string* pstrUrl = NULL;
    SG_uint64 len_full = 0, len_compressed = 0;
    SG_int64 t0 = 0, t1 = 0;
    SG_int32 status = 0, code = 0;
    int secs = 0;

    SG_NULLARGCHECK(ppsz_path_reply_pkg);
    SG_NULLARGCHECK(pb_244);
    *pb_244 = SG_FALSE;
    *ppsz_path_reply_pkg = NULL;
    SG_NULLARGCHECK(psz_server);
    SG_NULLARGCHECK(psz_hash);
    SG_ERR_CHECK(sg_e__validate_dbfile_name(pCtx, psz_dbfile));
    // A push without a baseline may give NULL or an empty string; both send an empty from
    // parameter, so "&from=" is always present.
    if (psz_from && *psz_from)
        SG_ERR_CHECK(dvk_validate_baseline(pCtx, psz_from));

    SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &psz_raw));
    // The file name goes in without encoding, so the name check above has to come first.
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstrUrl, "%s/push?db=%s&h=%s", psz_server, psz_dbfile, psz_hash));
    SG_ERR_CHECK(append_platform_id(pCtx, pstrUrl));
    SG_ERR_CHECK(SG_string__append__sz(pCtx, pstrUrl, "&from="));
    if (psz_from)
        SG_ERR_CHECK(SG_string__append__sz(pCtx, pstrUrl, psz_from));
    // Zero stands for no filter, and in the same way zero for fid leaves that parameter out.
    if (filter_id)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&filter=%lld", (long long)filter_id));
    if (fid)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&fid=%lld", (long long)fid));
    SG_ERR_CHECK(append_auth_scheme_and_user(pCtx, pstrUrl, psz_scheme, psz_user));

    SG_ERR_CHECK(SG_fsobj__length(pCtx, psz_path_pkg_compressed, &len_compressed, NULL));
    SG_ERR_CHECK(SG_fsobj__length(pCtx, psz_path_pkg, &len_full, NULL));
    dvk_sync_details__log(pCtx, pDetails, "Sending push request.");
    dvk_sync_details__log(pCtx, pDetails, "Bytes to upload: %llu (compressed from %llu full)",
                          (unsigned long long)len_compressed, (unsigned long long)len_full);
    dvk_sync_details__log(pCtx, pDetails, "Url: %s", SG_string__sz(pstrUrl));
    dvk_sync_details__log(pCtx, pDetails, "Filter-base: %s", psz_filter_base ? psz_filter_base : "n/a");

    SG_ERR_CHECK(SG_time__get_milliseconds_since_1970_utc(pCtx, &t0));
    // Left without the usual check, so that the elapsed time can be logged and the failure
    // recorded before the jump to the cleanup. The time is read with errors ignored because an
    // error may already be pending.
    sg_e__http__push_pkg(pCtx, SG_string__sz(pstrUrl), psz_password, psz_filter_base, psz_path_pkg_compressed,
                         psz_raw, &status, &code);
    SG_ERR_IGNORE(SG_time__get_milliseconds_since_1970_utc(pCtx, &t1));
    // Rounds to the nearest second: 1499 ms is logged as 1, 1500 ms as 2.
    secs = (int)((t1 - t0 + 500) / 1000);
    if (SG_context__has_err(pCtx)) {
        // With no reply, the client cannot tell whether the server applied the push. The marker is
        // written with its own errors ignored, so that the network failure stays the reported
        // error.
        if (SG_context__err_equals(pCtx, DVK_ERR_NETWORK_FAILED)) {
            dvk_sync_details__log(pCtx, pDetails,
                                  "sg_e__http__push_pkg() failed with SG_ERR_NETWORK_CONNECTION_FAILED. %d seconds "
                                  "elapsed.",
                                  secs);
            if (b_flag_probable_failure)
                SG_ERR_IGNORE(flag_last_push_probably_failed_and_commit(pCtx, pDetails, psql, psdb));
        } else {
            dvk_sync_details__log(pCtx, pDetails, "An error occurred in sg_e__http__push_pkg(). %d seconds elapsed.",
                                  secs);
        }
        SG_ERR_CHECK_CURRENT;
    }
    dvk_sync_details__log(pCtx, pDetails, "Reply with status %d received for push request. %d seconds elapsed.",
                          status, secs);

    // The body of a failed reply is error text, not a package, so it is read and removed before
    // the branches below.
    if (status >= 400)
        SG_ERR_CHECK(take_error_details(pCtx, &psz_raw, &psz_details));

    // A push's 200 reply is always the delta from the pushed package to the
    // server's package, whether or not the push named a baseline.
    if (status == 200) {
        SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &psz_out));
        SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &psz_delta));
        // Two stages with a file each: the raw reply inflates to the delta, and the delta applied
        // to the pushed package yields the server's package in psz_out.
        SG_ERR_CHECK(SG_zlib__inflate__file(pCtx, psz_raw, psz_delta));
        SG_ERR_CHECK(SG_vcdiff__undeltify__files(pCtx, psz_path_pkg, psz_out, psz_delta));
        SG_ERR_CHECK(log_download(pCtx, pDetails, psz_raw, psz_out));
        SG_ERR_CHECK(SG_fsobj__remove(pCtx, psz_delta));
        SG_ERR_CHECK(SG_fsobj__remove(pCtx, psz_raw));
        *ppsz_path_reply_pkg = psz_out;
        // Ownership has passed to the caller. Were the pointer kept, the cleanup would delete the
        // file just handed out.
        psz_out = NULL;
    } else if (status == 244) {
        SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &psz_out));
        // A 244 reply holds a whole package rather than a delta, so inflating it is enough and the
        // pushed package is not used.
        SG_ERR_CHECK(SG_zlib__inflate__file(pCtx, psz_raw, psz_out));
        SG_ERR_CHECK(log_download(pCtx, pDetails, psz_raw, psz_out));
        SG_ERR_CHECK(SG_fsobj__remove(pCtx, psz_raw));
        *ppsz_path_reply_pkg = psz_out;
        psz_out = NULL;
        *pb_244 = SG_TRUE;
    } else {
        // These statuses are refusals by the server; a 500 or an unexpected status sets no marker.
        // Unlike in the network case, an error while writing the marker is reported in place of
        // the HTTP error.
        if (b_flag_probable_failure
            && (status == 400 || status == 401 || status == 403 || status == 404 || status == 406))
            SG_ERR_CHECK(flag_last_push_probably_failed_and_commit(pCtx, pDetails, psql, psdb));
        SG_ERR_CHECK(raise_push_error(pCtx, status, code, psz_details));
    }

// Success ends here as well. Files go before the strings that name them, and those already removed
// are passed over by the existence check.
fail:
    SG_ERR_IGNORE(remove_if_exists(pCtx, psz_delta));
    SG_ERR_IGNORE(remove_if_exists(pCtx, psz_raw));
    SG_ERR_IGNORE(remove_if_exists(pCtx, psz_out));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_raw));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_out));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_delta));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_details));
    SG_STRING_NULLFREE(pCtx, pstrUrl);
}

// Asks for a package and hands the caller the unpacked file, or NULL without an error when the
// server answers 304. A caller that passes NULL for pb_244 is asking for a full package: it may
// give no baseline, and any reply other than 244, 245 or 246 is then an error.
void sg_e__request_pull(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                        sqlite3* psdb, SG_uint32 pkg_version, const char* psz_tmp_dir, SG_int64 fid,
                        const char* psz_server, const char* psz_dbfile, const char* psz_scheme, const char* psz_user,
                        const char* psz_password, SG_int64 filter_id, const char* psz_from, const char* psz_pending,
                        const char* psz_filter_base, char** ppsz_path_pkg, SG_bool* pb_244)
{
    char* psz_raw = NULL;
    char* psz_out = NULL;
    char* psz_details = NULL;
    SG_string* pstrUrl = NULL;
    SG_int64 t0 = 0, t1 = 0;
    SG_int32 status = 0, code = 0;

    SG_NULLARGCHECK(ppsz_path_pkg);
    *ppsz_path_pkg = NULL;
    SG_NULLARGCHECK(psz_server);
    SG_ERR_CHECK(sg_e__validate_dbfile_name(pCtx, psz_dbfile));
    // Any baseline that is not NULL is checked, so here, unlike for a push, an empty string in the
    // newer format is refused.
    if (psz_from)
        SG_ERR_CHECK(dvk_validate_from(pCtx, psql, psdb, psz_from));
    if (psz_pending)
        SG_ERR_CHECK(check_pending(pCtx, psz_pending));

    SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &psz_raw));
    SG_ERR_CHECK(SG_string__alloc__format(pCtx, &pstrUrl, "%s/%s?db=%s&pv=%d", psz_server, "pull", psz_dbfile,
                                          (int)pkg_version));
    // Without a baseline the parameter is left out altogether, where a push would send it empty.
    if (psz_from)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&from=%s", psz_from));
    if (psz_pending)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&pending=%s", psz_pending));
    SG_ERR_CHECK(append_platform_id(pCtx, pstrUrl));
    if (filter_id)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&filter=%lld", (long long)filter_id));
    if (fid)
        SG_ERR_CHECK(SG_string__append__format(pCtx, pstrUrl, "&fid=%lld", (long long)fid));
    SG_ERR_CHECK(append_auth_scheme_and_user(pCtx, pstrUrl, psz_scheme, psz_user));

    dvk_sync_details__log(pCtx, pDetails, "Sending pull request.");
    dvk_sync_details__log(pCtx, pDetails, "Url: %s", SG_string__sz(pstrUrl));
    dvk_sync_details__log(pCtx, pDetails, "Filter-base: %s", psz_filter_base ? psz_filter_base : "n/a");

    SG_ERR_CHECK(SG_time__get_milliseconds_since_1970_utc(pCtx, &t0));
    // An error here goes straight to the cleanup with no elapsed time logged; a pull leaves no
    // marker in the database.
    SG_ERR_CHECK(sg_e__http__pull_pkg(pCtx, SG_string__sz(pstrUrl), psz_password, psz_filter_base, psz_raw, &status,
                                      &code));
    SG_ERR_CHECK(SG_time__get_milliseconds_since_1970_utc(pCtx, &t1));
    dvk_sync_details__log(pCtx, pDetails, "Reply with status %d received for pull request. %d seconds elapsed.",
                          status, (int)((t1 - t0 + 500) / 1000));

    if (status >= 400) {
        SG_ERR_CHECK(take_error_details(pCtx, &psz_raw, &psz_details));
        // This sets an error for every status, so nothing below runs for a status of 400 or more.
        SG_ERR_CHECK(raise_pull_error(pCtx, status, code, psz_details));
    }
    // All four statuses carry a compressed package that is used as it is; there is no delta step,
    // even for 200 with a baseline. With 304 psz_out stays NULL. Any other status below 400 is
    // raised as DVK_ERR_HTTP(600).
    if (status == 200 || status == 244 || status == 245 || status == 246) {
        SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp_dir, &psz_out));
        SG_ERR_CHECK(SG_zlib__inflate__file(pCtx, psz_raw, psz_out));
        SG_ERR_CHECK(log_download(pCtx, pDetails, psz_raw, psz_out));
        SG_ERR_CHECK(SG_fsobj__remove(pCtx, psz_raw));
    } else if (status != 304) {
        SG_ERR_CHECK(raise_pull_error(pCtx, status, code, NULL));
    }

    {
        SG_bool b244 = status == 244 || status == 245 || status == 246;
        if (pb_244) {
            *pb_244 = b244;
        } else {
            // Both checks come after the download, so when one fails the unpacked file still
            // belongs to this function and is removed at the label. A 200 or a 304 ends in the
            // second check.
            if (psz_from)
                SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Client-side verification check failed: %s:%d (%s)", __FILE__,
                                 __LINE__, "psz_from==NULL");
            if (!b244)
                SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Verification failure: status_code=%d", status);
        }
    }
    *ppsz_path_pkg = psz_out;
    // Cleared so that the cleanup keeps the package the caller has just received.
    psz_out = NULL;

fail:
    SG_ERR_IGNORE(remove_if_exists(pCtx, psz_raw));
    SG_ERR_IGNORE(remove_if_exists(pCtx, psz_out));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_raw));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_out));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_details));
    SG_STRING_NULLFREE(pCtx, pstrUrl);
}

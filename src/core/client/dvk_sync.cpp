#include "client/dvk_sync.h"

#include "client/dvk_apply.h"
#include "client/dvk_export.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_pkg.h"
#include "client/dvk_requests.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_context.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_str_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

void remove_if_named(SG_context* pCtx, char** ppsz)
{
    if (*ppsz)
    {
        SG_bool b = SG_FALSE;
        SG_ERR_IGNORE(SG_fsobj__exists(pCtx, *ppsz, &b, NULL, NULL));
        if (b)
            SG_ERR_IGNORE(SG_fsobj__remove(pCtx, *ppsz));
    }
    SG_ERR_IGNORE(_sg_free(pCtx, *ppsz));
    *ppsz = NULL;
}

// The stamp of generation -2 (a push whose outcome is not known yet), upper-case
// hex, or null.
void get_pending_push_stamp(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, char** ppsz)
{
    SG_string* pstr = NULL;
    *ppsz = NULL;
    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr, "SELECT hex(rstamp) FROM t$gen WHERE txid = %d", -2));
    if (pstr && *SG_string__sz(pstr))
        SG_ERR_CHECK(SG_strdup(pCtx, SG_string__sz(pstr), ppsz));
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void get_tv_flag(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int k, SG_bool* pb)
{
    SG_int32 v = 0;
    SG_ERR_CHECK_RETURN(sg_dbi__execf__int32(pCtx, psql, psdb, &v, "SELECT v FROM t$v WHERE k=%d", k));
    *pb = v == 1;
}

void tv_key_exists(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, int k, SG_bool* pb)
{
    SG_int32 v = 0;
    SG_ERR_CHECK_RETURN(sg_dbi__execf__int32(pCtx, psql, psdb, &v, "SELECT COUNT(*) FROM t$v WHERE k=%d", k));
    *pb = v != 0;
}

// A 244 reply handled past the bound ends the run.
void count_244(SG_context* pCtx, SG_uint32* pn)
{
    if (++*pn > DVK_MAX_244_ROUNDS)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_SERVER_ROLLED_BACK,
                                "The server answered 244 (history changed) %u times in one sync; giving up. "
                                "The next sync starts the recovery again.",
                                (unsigned)DVK_MAX_244_ROUNDS);
}

struct push_args
{
    dvk_sync_details* pDetails;
    const dvk_sqlite_functions* psql;
    sqlite3* psdb;
    const char* psz_tmp;
    SG_int64 fid;
    const char* psz_server;
    const char* psz_dbfile;
    const char* psz_scheme;
    const char* psz_user;
    const char* psz_password;
    SG_int64 filter_id;
};

// Compresses the package at psz_pkg, pushes it with the current baseline and
// removes both files. The reply (decoded; a 244 reply flagged) goes to the caller.
void push_package(SG_context* pCtx, const push_args* a, char** ppsz_pkg, SG_bool b_record_failure,
                  char** ppsz_reply, SG_bool* pb_244)
{
    char* psz_z = NULL;
    char* psz_from = NULL;
    char* psz_token = NULL;
    char hash[41] = "";

    SG_ERR_CHECK(_new_temp_file_path(pCtx, a->psql, a->psdb, a->psz_tmp, &psz_z));
    SG_ERR_CHECK(SG_zlib__deflate__file(pCtx, *ppsz_pkg, psz_z));
    SG_ERR_CHECK(sg_e__sha1_file(pCtx, *ppsz_pkg, hash));
    SG_ERR_CHECK(_get_baseline_strings(pCtx, a->psql, a->psdb, &psz_from, &psz_token));
    SG_ERR_CHECK(dvk__perform_push_request(pCtx, a->pDetails, a->psql, a->psdb, a->psz_tmp, a->fid, a->psz_server,
                                           a->psz_dbfile, a->psz_scheme, a->psz_user, a->psz_password, a->filter_id,
                                           hash, *ppsz_pkg, psz_z, psz_from, psz_token, b_record_failure, ppsz_reply,
                                           pb_244));
fail:
    remove_if_named(pCtx, &psz_z);
    remove_if_named(pCtx, ppsz_pkg);
    SG_ERR_IGNORE(_sg_free(pCtx, psz_from));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_token));
}

void pull(SG_context* pCtx, const push_args* a, const char* psz_pending, char** ppsz_reply, SG_bool* pb_244)
{
    char* psz_from = NULL;
    char* psz_token = NULL;
    SG_ERR_CHECK(_get_baseline_strings(pCtx, a->psql, a->psdb, &psz_from, &psz_token));
    SG_ERR_CHECK(sg_e__request_pull(pCtx, a->pDetails, a->psql, a->psdb, DVK_PKG_VERSION, a->psz_tmp, a->fid,
                                    a->psz_server, a->psz_dbfile, a->psz_scheme, a->psz_user, a->psz_password,
                                    a->filter_id, psz_from, psz_pending, psz_token, ppsz_reply, pb_244));
fail:
    SG_ERR_IGNORE(_sg_free(pCtx, psz_from));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_token));
}

} // namespace

char* dvk_get_tempdir_for_sync(void)
{
    const char* candidates[] = {getenv("TMPDIR"), "/usr/tmp", "/tmp"};
    for (const char* c : candidates)
    {
        struct stat st;
        if (c && *c && stat(c, &st) == 0 && S_ISDIR(st.st_mode) && access(c, R_OK | W_OK | X_OK) == 0)
            return strdup(c);
    }
    return NULL;
}

namespace {

// "bwsync-" and the six characters mkdtemp chose: the name of a run's folder
// and of nothing else in the temporary folder.
bool is_run_folder_name(const char* psz)
{
    if (strncmp(psz, "bwsync-", 7) != 0 || strlen(psz) != 13)
        return false;
    for (const char* p = psz + 7; *p; p++)
    {
        if (!isalnum((unsigned char)*p))
            return false;
    }
    return true;
}

// Removes the files in the folder open as fd, then the folder (named psz_name
// in the folder open as fd_base); a folder that holds anything else stays.
void remove_folder_at(int fd_base, const char* psz_name, int fd)
{
    int fd_list = dup(fd);
    DIR* d = fd_list >= 0 ? fdopendir(fd_list) : NULL;
    if (!d && fd_list >= 0)
        close(fd_list);
    if (d)
    {
        struct dirent* e;
        while ((e = readdir(d)) != NULL)
        {
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                unlinkat(fd, e->d_name, 0);
        }
        closedir(d);
    }
    unlinkat(fd_base, psz_name, AT_REMOVEDIR);
}

// A run holds a lock on its folder for as long as it works in it, and the
// system drops the lock when the run ends however it ends. The folders of
// this user's runs that ended without removing theirs (killed by the desktop
// program as stalled, or at a quit) still hold their packages, copies of the
// user's data: each one whose lock can be taken is removed.
void remove_folders_of_ended_runs(const char* psz_base)
{
    DIR* d = opendir(psz_base);
    if (!d)
        return;
    int fd_base = dirfd(d);
    struct dirent* e;
    while ((e = readdir(d)) != NULL)
    {
        if (!is_run_folder_name(e->d_name))
            continue;
        int fd = openat(fd_base, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            remove_folder_at(fd_base, e->d_name, fd);
        close(fd);
    }
    closedir(d);
}

} // namespace

void dvk_make_private_tempdir(SG_context* pCtx, const char* psz_base, char** ppsz_dir, int* pfd_lock)
{
    char* psz_chosen = NULL;
    char* psz_tmpl = NULL;
    int fd = -1;

    SG_NULLARGCHECK(ppsz_dir);
    SG_NULLARGCHECK(pfd_lock);
    *ppsz_dir = NULL;
    *pfd_lock = -1;
    if (!psz_base || !*psz_base)
    {
        psz_chosen = dvk_get_tempdir_for_sync();
        if (!psz_chosen)
            SG_ERR_THROW2(SG_ERR_DIR_PATH_NOT_FOUND, "No usable temporary folder ($TMPDIR, /usr/tmp, /tmp).");
        psz_base = psz_chosen;
    }
    remove_folders_of_ended_runs(psz_base);
    // A run that removes folders of ended runs may take this one between its
    // making and its lock; then it is gone (no links) and another is made.
    for (int attempt = 0; fd < 0; attempt++)
    {
        struct stat st;
        if (attempt == 10)
            SG_ERR_THROW_FMT(SG_ERR_ERRNO(EAGAIN), "Cannot make a private temporary folder in '%s'.", psz_base);
        SG_ERR_IGNORE(_sg_free(pCtx, psz_tmpl));
        SG_ERR_CHECK(SG_alloc_sprintf(pCtx, &psz_tmpl, "%s/bwsync-XXXXXX", psz_base));
        // mkdtemp makes the folder with mode 0700 under a name nobody else holds.
        if (!mkdtemp(psz_tmpl))
            SG_ERR_THROW_FMT(SG_ERR_ERRNO(errno), "Cannot make a private temporary folder in '%s'.", psz_base);
        fd = open(psz_tmpl, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0))
        {
            close(fd);
            fd = -1;
        }
    }
    *ppsz_dir = psz_tmpl;
    *pfd_lock = fd;
    psz_tmpl = NULL;
fail:
    free(psz_chosen);
    SG_ERR_IGNORE(_sg_free(pCtx, psz_tmpl));
}

void dvk_remove_private_tempdir(SG_context* pCtx, const char* psz_dir, int fd_lock)
{
    if (!psz_dir)
    {
        if (fd_lock >= 0)
            close(fd_lock);
        return;
    }
    DIR* d = opendir(psz_dir);
    if (d)
    {
        struct dirent* e;
        while ((e = readdir(d)) != NULL)
        {
            if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
                continue;
            char* psz = NULL;
            SG_ERR_IGNORE(sg_path_combine(pCtx, &psz, psz_dir, e->d_name));
            if (psz)
                unlink(psz);
            SG_ERR_IGNORE(_sg_free(pCtx, psz));
        }
        closedir(d);
    }
    // The lock is let go once the folder is gone.
    int rc = rmdir(psz_dir);
    int err = errno;
    if (fd_lock >= 0)
        close(fd_lock);
    if (rc != 0 && err != ENOENT)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_ERRNO(err), "Cannot remove the temporary folder '%s'.", psz_dir);
}

void log_sqlite_pragma(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                       sqlite3* psdb, const char* psz_pragma)
{
    SG_string* pstr = NULL;
    if (!pDetails || !pDetails->log_stmt.pStmt)
        return;
    SG_ERR_CHECK(sg_dbi__execf__string(pCtx, psql, psdb, &pstr, "PRAGMA %s", psz_pragma));
    if (pstr)
        dvk_sync_details__log(pCtx, pDetails, "%s: %s", psz_pragma, SG_string__sz(pstr));
fail:
    SG_STRING_NULLFREE(pCtx, pstr);
}

void _delete_one_quarantined_pkg(SG_context* pCtx, const dvk_sqlite_functions* psql, sqlite3* psdb, SG_int64 qid)
{
    sg_dbi_stmt st = {psql, psdb, NULL};
    SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "DELETE FROM main.\"t$q\" WHERE qid=?"));
    SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, qid));
    SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
}

void dvk__sync(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql, sqlite3* psdb,
               SG_int64 qid, const char* psz_server, const char* psz_dbfile, const char* psz_scheme,
               const char* psz_user, const char* psz_password, const char* psz_tmp_base)
{
    static const char* const k_pragmas[] = {"journal_mode", "page_size", "page_count",
                                            "freelist_count", "auto_vacuum", "cache_size"};
    SG_bool b_created = SG_FALSE;
    SG_bool b_store_credentials = SG_FALSE;
    SG_bool b_pulled = SG_FALSE;
    SG_bool b_unpushed = SG_FALSE;
    SG_bool b_lppf = SG_FALSE;
    SG_bool b_244 = SG_FALSE;
    SG_uint32 rounds_244 = 0;
    char* psz_tmp = NULL;
    int fd_tmp_lock = -1;
    char* psz_pending = NULL;
    char* psz_pkg = NULL;
    char* psz_reply = NULL;
    char* psz_q = NULL;
    sg_dbi_stmt st = {psql, psdb, NULL};
    push_args a = {pDetails, psql, psdb, NULL, 0, psz_server, psz_dbfile, psz_scheme, psz_user, psz_password, 0};

    dvk_sync_details__log(pCtx, pDetails, "Beginning sync.");
    SG_ERR_CHECK(SG_context__callback(pCtx, SG_PROGRESS_START, 0, 0));
    SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));

    dvk_sync_details__log(pCtx, pDetails, "sqlite functions: %s", dvk__describe_sqlite_functions());
    for (const char* p : k_pragmas)
        SG_ERR_IGNORE(log_sqlite_pragma(pCtx, pDetails, psql, psdb, p));

    SG_ERR_CHECK(ensure_housekeeping_tables_exist(pCtx, SG_FALSE, psql, psdb, &b_created));
    SG_ERR_CHECK(do_client_upgrades(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(do_integrity_check(pCtx, psql, psdb));

    SG_ERR_CHECK(dvk_get_fid(pCtx, psql, psdb, &a.fid));
    SG_ERR_CHECK(dvk_check_last_sync_credentials(pCtx, psql, psdb, psz_scheme, psz_user, &b_store_credentials));
    SG_ERR_CHECK(dvk_get_filter_id(pCtx, psql, psdb, &a.filter_id));
    SG_ERR_CHECK(sg_e__validate_dbfile_name(pCtx, psz_dbfile));
    SG_ERR_CHECK(dvk_make_private_tempdir(pCtx, psz_tmp_base, &psz_tmp, &fd_tmp_lock));
    a.psz_tmp = psz_tmp;

    // ---- push phase ----
    dvk_sync_details__log(pCtx, pDetails, "Beginning push phase of sync.");
    SG_ERR_CHECK(get_pending_push_stamp(pCtx, psql, psdb, &psz_pending));
    SG_ERR_CHECK(get_tv_flag(pCtx, psql, psdb, tv_unpushed, &b_unpushed));
    if (psz_pending || b_unpushed)
    {
        SG_bool b_push = SG_TRUE;
        SG_ERR_CHECK(tv_key_exists(pCtx, psql, psdb, tv_push_probably_failed, &b_lppf));
        if (psz_pending && !b_unpushed && !b_lppf)
        {
            dvk_sync_details__log(pCtx, pDetails,
                                  "Pending push outstanding, with no additional unpushed changes. Attempting pull.");
            SG_ERR_CHECK(pull(pCtx, &a, psz_pending, &psz_reply, &b_244));
            if (b_244)
            {
                SG_bool b_succeeded = SG_FALSE;
                SG_ERR_CHECK(count_244(pCtx, &rounds_244));
                SG_ERR_CHECK(handle_244_response(pCtx, pDetails, psql, psdb, &psz_reply, &b_succeeded));
                b_push = !b_succeeded;
            }
            else
            {
                // A reply without a package (304) says nothing about the
                // pending push: it stays pending and the pull phase runs.
                if (psz_reply)
                {
                    SG_ERR_CHECK(apply_pkg_from_server(pCtx, pDetails, psql, psdb, &psz_reply));
                    b_pulled = SG_TRUE;
                }
                b_push = SG_FALSE;
            }
        }
        else
        {
            dvk_sync_details__log(pCtx, pDetails, "There are unpushed changes (lppf=%s, unpushed=%s).",
                                  b_lppf ? "true" : "false", b_unpushed ? "true" : "false");
            if (b_unpushed)
                SG_ERR_CHECK(_shift_local_generations_downward(pCtx, psql, psdb));
            SG_ERR_CHECK(sg_dbi__execf(pCtx, psql, psdb, "DELETE FROM t$v WHERE k=%d", (int)tv_push_probably_failed));
            // Every shift is committed before anything is sent; changes the
            // desktop wrote meanwhile join the generation being pushed.
            for (;;)
            {
                SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
                SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));
                SG_ERR_CHECK(get_tv_flag(pCtx, psql, psdb, tv_unpushed, &b_unpushed));
                if (!b_unpushed)
                    break;
                SG_ERR_CHECK(_shift_local_generations_downward(pCtx, psql, psdb));
            }
        }
        SG_bool b_pushed = SG_FALSE;
        while (b_push)
        {
            SG_ERR_CHECK(dvk__export_package(pCtx, pDetails, psql, psdb, psz_tmp, &psz_pkg));
            if (!psz_pkg)
                break;
            SG_ERR_CHECK(push_package(pCtx, &a, &psz_pkg, SG_TRUE, &psz_reply, &b_244));
            b_pushed = SG_TRUE;
            if (b_244)
            {
                SG_bool b_succeeded = SG_FALSE;
                SG_ERR_CHECK(count_244(pCtx, &rounds_244));
                SG_ERR_CHECK(handle_244_response(pCtx, pDetails, psql, psdb, &psz_reply, &b_succeeded));
                if (b_succeeded)
                    break;
            }
            else
            {
                if (psz_reply)
                {
                    SG_ERR_CHECK(apply_pkg_from_server(pCtx, pDetails, psql, psdb, &psz_reply));
                    b_pulled = SG_TRUE;
                }
                break;
            }
        }
        if (b_pushed)
            dvk_sync_details__log(pCtx, pDetails, "Done with push phase of sync.");
    }

    // ---- quarantine phase ----
    if (qid > 0)
    {
        SG_bool b_row = SG_FALSE;
        dvk_sync_details__log(pCtx, pDetails, "Beginning push_quarantine phase of sync.");
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "SELECT typeof(pkg) FROM main.\"t$q\" WHERE qid=?"));
        SG_ERR_CHECK(sg_dbi_stmt__bind_int64(pCtx, &st, 1, qid));
        SG_ERR_CHECK(sg_dbi_stmt__step_row(pCtx, &st, &b_row));
        if (b_row)
        {
            const char* psz_type = psql->column_text(st.pStmt, 0);
            if (psz_type && !strcmp(psz_type, "text"))
                SG_ERR_THROW2(SG_ERR_NOTIMPLEMENTED, "Push of legacy quarantine format not supported.");
        }
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
        if (b_row)
        {
            int rc = 0;
            SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp, &psz_q));
            rc = psql->fetch_blob_into_file(psdb, psz_q, "t$q", "pkg", qid);
            if (rc != 0)
                SG_ERR_CHECK(sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__));
            SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp, &psz_pkg));
            SG_ERR_CHECK(SG_zlib__inflate__file(pCtx, psz_q, psz_pkg));
            remove_if_named(pCtx, &psz_q);
            SG_ERR_CHECK(push_package(pCtx, &a, &psz_pkg, SG_FALSE, &psz_reply, &b_244));
            if (b_244)
            {
                SG_bool b_succeeded = SG_FALSE;
                SG_ERR_CHECK(handle_244_response(pCtx, pDetails, psql, psdb, &psz_reply, &b_succeeded));
                if (!b_succeeded)
                    SG_ERR_THROW2(SG_ERR_SGLIB(600),
                                  "Quarantined package not exported with information to account for server rollback.");
            }
            else if (psz_reply)
            {
                SG_ERR_CHECK(apply_pkg_from_server(pCtx, pDetails, psql, psdb, &psz_reply));
                b_pulled = SG_TRUE;
            }
            SG_ERR_CHECK(_delete_one_quarantined_pkg(pCtx, psql, psdb, qid));
        }
        dvk_sync_details__log(pCtx, pDetails, "Done with push_quarantine phase of sync.");
    }

    // ---- pull phase ----
    while (!b_pulled)
    {
        SG_bool b_restore = SG_FALSE;
        SG_int64 restore_txid = 0;
        SG_ERR_CHECK(_get_restore_point(pCtx, psql, psdb, &b_restore, &restore_txid));
        if (!b_restore)
        {
            dvk_sync_details__log(pCtx, pDetails, "Performing pull operation.");
            SG_ERR_CHECK(pull(pCtx, &a, NULL, &psz_reply, &b_244));
        }
        else
        {
            dvk_sync_details__log(pCtx, pDetails, "Performing \"pull\" with data recovery.");
            SG_ERR_CHECK(dvk__export_package(pCtx, pDetails, psql, psdb, psz_tmp, &psz_pkg));
            if (!psz_pkg)
                SG_ERR_THROW_FMT(SG_ERR_ASSERT, "Client-side verification check failed: %s:%d (%s)", __FILE__,
                                 __LINE__, "path_pkg_push_full != NULL");
            SG_ERR_CHECK(push_package(pCtx, &a, &psz_pkg, SG_FALSE, &psz_reply, &b_244));
        }
        if (b_244)
        {
            SG_ERR_CHECK(count_244(pCtx, &rounds_244));
            SG_ERR_CHECK(handle_244_response(pCtx, pDetails, psql, psdb, &psz_reply, NULL));
            continue;
        }
        if (psz_reply)
            SG_ERR_CHECK(apply_pkg_from_server(pCtx, pDetails, psql, psdb, &psz_reply));
        break;
    }

    // ---- finish ----
    if (b_store_credentials)
        SG_ERR_CHECK(dvk_set_last_sync_credentials(pCtx, psql, psdb, psz_scheme, psz_user));
    if (pDetails)
        SG_ERR_CHECK(cleanup_sync_details(pCtx, psql, psdb, pDetails, b_created));
    SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
    dvk_sync_details__log(pCtx, pDetails, "Done with sync.");
    SG_ERR_IGNORE(log_sqlite_pragma(pCtx, pDetails, psql, psdb, "page_count"));
    SG_ERR_IGNORE(log_sqlite_pragma(pCtx, pDetails, psql, psdb, "freelist_count"));

fail:
    if (SG_context__has_err(pCtx))
    {
        dvk_sync_details__log(pCtx, pDetails, "Aborting sync.");
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TRANSACTION"));
    }
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    remove_if_named(pCtx, &psz_pkg);
    remove_if_named(pCtx, &psz_reply);
    remove_if_named(pCtx, &psz_q);
    SG_ERR_IGNORE(_sg_free(pCtx, psz_pending));
    SG_ERR_IGNORE(dvk_remove_private_tempdir(pCtx, psz_tmp, fd_tmp_lock));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_tmp));
}

void dvk__quarantine_since_last_sync(SG_context* pCtx, dvk_sync_details* pDetails, const dvk_sqlite_functions* psql,
                                     sqlite3* psdb, const char* psz_tmp_base, SG_int64* pqid)
{
    char* psz_tmp = NULL;
    int fd_tmp_lock = -1;
    char* psz_pkg = NULL;
    char* psz_z = NULL;
    SG_bool b_unpushed = SG_FALSE;
    SG_uint64 len = 0;
    SG_int64 qid = 0;
    int rc = 0;
    sg_dbi_stmt st = {psql, psdb, NULL};

    SG_NULLARGCHECK(pqid);
    *pqid = 0;
    SG_ERR_CHECK(dvk_make_private_tempdir(pCtx, psz_tmp_base, &psz_tmp, &fd_tmp_lock));
    SG_ERR_CHECK(_sqlite_exec_retry__begin_immediate_transaction(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(do_client_upgrades(pCtx, pDetails, psql, psdb));
    SG_ERR_CHECK(do_integrity_check(pCtx, psql, psdb));
    SG_ERR_CHECK(get_tv_flag(pCtx, psql, psdb, tv_unpushed, &b_unpushed));
    if (b_unpushed)
        SG_ERR_CHECK(_shift_local_generations_downward(pCtx, psql, psdb));
    SG_ERR_CHECK(dvk__export_package(pCtx, pDetails, psql, psdb, psz_tmp, &psz_pkg));
    if (psz_pkg)
    {
        SG_ERR_CHECK(_new_temp_file_path(pCtx, psql, psdb, psz_tmp, &psz_z));
        SG_ERR_CHECK(SG_zlib__deflate__file(pCtx, psz_pkg, psz_z));
        SG_ERR_CHECK(SG_fsobj__length(pCtx, psz_z, &len, NULL));
        if (len > 0x7fffffff)
            SG_ERR_THROW2(SG_ERR_LIMIT_EXCEEDED, "The quarantined package is too large for one blob.");
        SG_ERR_CHECK(sg_dbi__prepare(pCtx, psql, psdb, &st, "INSERT INTO main.\"t$q\" (pkg) VALUES (?)"));
        rc = psql->bind_zeroblob(st.pStmt, 1, (int32_t)len);
        if (rc != 0)
            SG_ERR_CHECK(sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__));
        SG_ERR_CHECK(sg_dbi_stmt__step_done(pCtx, &st));
        SG_ERR_CHECK(sg_dbi_stmt__finalize(pCtx, &st));
        qid = psql->last_insert_rowid(psdb);
        rc = psql->insert_blob_from_file(psdb, psz_z, "t$q", "pkg", qid);
        if (rc != 0)
            SG_ERR_CHECK(sg_dbi__raise(pCtx, psql, psdb, rc, __FILE__, __LINE__));
        remove_if_named(pCtx, &psz_z);
        remove_if_named(pCtx, &psz_pkg);
        SG_ERR_CHECK(my__prune_local_changes(pCtx, NULL, psql, psdb));
    }
    SG_ERR_CHECK(_sqlite_exec_retry__commit_transaction(pCtx, pDetails, psql, psdb));
    *pqid = qid;

fail:
    SG_ERR_IGNORE(sg_dbi_stmt__finalize(pCtx, &st));
    remove_if_named(pCtx, &psz_pkg);
    remove_if_named(pCtx, &psz_z);
    SG_ERR_IGNORE(dvk_remove_private_tempdir(pCtx, psz_tmp, fd_tmp_lock));
    SG_ERR_IGNORE(_sg_free(pCtx, psz_tmp));
    if (SG_context__has_err(pCtx))
        SG_ERR_IGNORE(sg_dbi__exec(pCtx, psql, psdb, "ROLLBACK TRANSACTION"));
}

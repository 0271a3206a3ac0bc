/*
 * Prepares two SQLite databases in a temporary folder and wraps each input's work on them in a
 * transaction. Start must succeed first, as it sets the folder and both handles that the other
 * functions use. After that an input calls Begin, applies its package and calls RollBack, which
 * returns the database to the state Start committed. Errors travel in the SG_context, so the
 * helpers here read and clear it between steps.
 */
#include "SyncFuzzDb.h"

#include "client/dvk_apply.h"
#include "client/dvk_housekeeping.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::string gFolder;
sg_dbi gFresh = {nullptr, nullptr};
sg_dbi gSynced = {nullptr, nullptr};

// Whether the context holds no error; it is cleared either way.
bool fine(SG_context* pCtx)
{
    // Read before the reset, which would wipe the answer.
    const bool ok = !SG_context__has_err(pCtx);
    SG_context__err_reset(pCtx);
    return ok;
}

bool open(SG_context* pCtx, const char* name, sg_dbi& db)
{
    const std::string path = gFolder + "/" + name;
    std::filesystem::remove(path);
    db.psql = dvk__get_sqlite_functions();
    sg_dbi__open(pCtx, path.c_str(), nullptr, 6, &db);
    const bool ok = fine(pCtx);
    if (ok)
    {
        // The run's databases need not survive a power cut.
        sg_dbi__exec(pCtx, db.psql, db.psdb, "PRAGMA synchronous=OFF");
        SG_context__err_reset(pCtx);
    }
    return ok;
}

}  // namespace

namespace SyncFuzzDb {

bool Start(SG_context* pCtx, const std::string& basePackage)
{
    // In memory where the machine has a memory file system: every input
    // writes a package and a journal.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                                      : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "bwsync-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X's in tmpl itself, so it needs a writable buffer.
    if (!mkdtemp(tmpl.data()))
        return false;
    gFolder = tmpl;
    // atexit takes a plain function, so the lambda can capture nothing and reads the folder from
    // the global. The error code keeps a failed removal from throwing during exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gFolder, ignored);
    });
    if (!open(pCtx, "fresh.db", gFresh) || !open(pCtx, "synced.db", gSynced))
        return false;
    Begin(pCtx, gFresh);
    bool ok = fine(pCtx);
    _sqlite_exec_retry__commit_transaction(pCtx, nullptr, gFresh.psql, gFresh.psdb);
    // fine comes first so that it runs, and clears the context, even when ok is already false.
    ok = fine(pCtx) && ok;

    // Applying takes the file away: a copy is applied.
    const std::string copy = gFolder + "/base.pkg";
    std::error_code copied;
    std::filesystem::copy_file(basePackage, copy, std::filesystem::copy_options::overwrite_existing, copied);
    Begin(pCtx, gSynced);
    char* pkg = OwnedPath(pCtx, copy);
    apply_pkg_from_server(pCtx, nullptr, gSynced.psql, gSynced.psdb, &pkg);
    ok = !copied && fine(pCtx) && ok;
    _sg_free(pCtx, pkg);
    // Committed, unlike an input's transaction, so the package's rows are part of what each
    // RollBack returns to.
    _sqlite_exec_retry__commit_transaction(pCtx, nullptr, gSynced.psql, gSynced.psdb);
    ok = fine(pCtx) && ok;
    // A change of the user's own that no server has seen yet.
    sg_dbi__exec(pCtx, gSynced.psql, gSynced.psdb,
                 "INSERT INTO clients (id, name, rate) VALUES (9, 'Local', 1); "
                 "UPDATE clients SET rate = 50 WHERE id = 1");
    ok = fine(pCtx) && ok;
    if (!ok)
        fprintf(stderr, "SyncFuzzDb: the synced database could not be made from %s\n", basePackage.c_str());
    return ok;
}

const std::string& Folder()
{
    return gFolder;
}

sg_dbi& Fresh()
{
    return gFresh;
}

sg_dbi& Synced()
{
    return gSynced;
}

void Begin(SG_context* pCtx, sg_dbi& db)
{
    SG_bool created = SG_FALSE;
    _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
    // If the transaction did not open, the tables are left alone. The error stays in the context
    // for the caller to see.
    if (!SG_context__has_err(pCtx))
        ensure_housekeeping_tables_exist(pCtx, SG_FALSE, db.psql, db.psdb, &created);
}

void RollBack(SG_context* pCtx, sg_dbi& db)
{
    // Drops the error a refused package may have left, so the rollback starts without it. The
    // second reset drops the rollback's own, such as when no transaction is open.
    SG_context__err_reset(pCtx);
    sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK TRANSACTION");
    SG_context__err_reset(pCtx);
}

std::string WriteFile(const std::string& name, const void* data, size_t size)
{
    const std::string path = gFolder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), (std::streamsize)size);
    // Closed before the test, because buffered bytes may fail to reach the file only now. A failed
    // open also leaves the stream bad and gives the empty path.
    out.close();
    return out ? path : std::string();
}

char* OwnedPath(SG_context* pCtx, const std::string& path)
{
    char* p = nullptr;
    SG_strdup(pCtx, path.c_str(), &p);
    return p;
}

}  // namespace SyncFuzzDb

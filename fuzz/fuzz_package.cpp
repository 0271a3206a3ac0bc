// Packages from the sync server, as the helper reads them once a pull or a
// push brought one: applied to a database that never synced and to one that
// holds rows and changes of its own (the header and its schema, the
// generations and their stamps, every change table with its row ids,
// deletions, column dumps and filter discards, the pruning of local changes
// and the history purge), and read as a 244 reply (the server's identity,
// the restore point, "push-succeeded"). Any file is applied or refused with
// an error, without a crash, a hang, a leak or undefined behaviour; what a
// refused package wrote is rolled back with the sync's transaction.
#include "SyncFuzzDb.h"

#include "client/dvk_apply.h"
#include "sg/sg_malloc.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

SG_context* gCtx = nullptr;

void apply(sg_dbi& db, const uint8_t* data, size_t size, bool as244)
{
    const std::string path = SyncFuzzDb::WriteFile("reply.pkg", data, size);
    if (path.empty())
        return;
    char* pkg = SyncFuzzDb::OwnedPath(gCtx, path);
    SyncFuzzDb::Begin(gCtx, db);
    if (!SG_context__has_err(gCtx))
    {
        if (as244)
        {
            SG_bool pushed = SG_FALSE;
            handle_244_response(gCtx, nullptr, db.psql, db.psdb, &pkg, &pushed);
        }
        else
            apply_pkg_from_server(gCtx, nullptr, db.psql, db.psdb, &pkg);
    }
    // Success hands the path back as null, the file gone.
    if (!SG_context__has_err(gCtx) && pkg)
        __builtin_trap();
    SyncFuzzDb::RollBack(gCtx, db);
    _sg_free(gCtx, pkg);
    SG_context__err_reset(gCtx);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (SG_context__alloc(&gCtx) != SG_ERR_OK || !SyncFuzzDb::Start(gCtx, BW_FUZZ_SEEDS "/package/full.pkg"))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    apply(SyncFuzzDb::Fresh(), data, size, false);
    apply(SyncFuzzDb::Synced(), data, size, false);
    apply(SyncFuzzDb::Synced(), data, size, true);
    return 0;
}

#pragma once

#include "client/sg_dbi.h"
#include "sg/sg.h"

#include <string>

// The local databases the sync helper's fuzz targets apply what the server
// sent to, made once per run in a folder of their own: one that never
// synced, and one that took the seed's whole package and then changed a row
// of its own (so a package meets rows it updates and deletes, and local
// changes it must undo). Each input runs inside a transaction that is rolled
// back, as the sync's own transaction would be on a failure, so every input
// meets the same databases.
namespace SyncFuzzDb {

// Once: the folder and both databases. basePackage is a whole package of
// the stand-in's test schema. False when they can't be made.
bool Start(SG_context* pCtx, const std::string& basePackage);
// The folder for the run's files.
const std::string& Folder();
sg_dbi& Fresh();
sg_dbi& Synced();

// Opens the sync's transaction with its housekeeping, and rolls it back.
void Begin(SG_context* pCtx, sg_dbi& db);
void RollBack(SG_context* pCtx, sg_dbi& db);

// Writes the bytes as a file of the folder; the path, or "" on failure.
std::string WriteFile(const std::string& name, const void* data, size_t size);
// A path the helper's functions own (freed with _sg_free), as they hand
// package paths around.
char* OwnedPath(SG_context* pCtx, const std::string& path);

}  // namespace SyncFuzzDb

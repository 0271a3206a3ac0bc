// The sync test window's project-table checksum over 200,000 rows: it reads
// the rows one at a time, so its memory must not grow with the table.
// Counters:
//   rows            rows in the table
//   peak_rise_mib   highest resident memory during the checksum, less the
//                   resident memory before it (target under 16)
//   seconds         time of one checksum
// Run it from a Release build: `make bench`.
#include "devtools/ProjectTableChecks.h"
#include "sync/cloud/LocalSyncDB.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr int kRows = 200000;

double statusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0;
}

// A table as the desktop schema has it, filled with rows of realistic width.
void fill(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE project (project_id INTEGER PRIMARY KEY, guid TEXT, name TEXT, notes TEXT, "
                 "job_number TEXT, category_guid TEXT, client_guid TEXT, icon_color TEXT, budget_hours INTEGER, "
                 "last_modified INTEGER, zuser_id INTEGER, view_order INTEGER);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO project (guid, name, notes, job_number, category_guid, client_guid, icon_color, "
                       "budget_hours, last_modified, zuser_id, view_order) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 1; i <= kRows; ++i) {
        const std::string n = std::to_string(i);
        const std::string guid = "P-ABC-DEF-GHI-JKL-MNO-PQR-STU-VWX-YZ-" + n;
        const std::string name = "Dravik Test Project #" + n;
        const std::string notes = "Inserted by AutoTest#1 at 1773144000 with a few more words of notes " + n;
        sqlite3_bind_text(st, 1, guid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, notes.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, ("J-" + n).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "C-1234567890", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "CL-1234567890", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "#3366CC", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 8, i % 100);
        sqlite3_bind_int64(st, 9, 1773144000 + i);
        sqlite3_bind_int(st, 10, 77);
        sqlite3_bind_int(st, 11, i % 1001);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_ProjectChecksum(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sync.db"));
    fill(path);
    LocalSyncDB db;
    if (!db.open(path)) {
        state.SkipWithError("open failed");
        return;
    }
    double rise = 0, seconds = 0;
    for (auto _ : state) {
        // The high-water mark starts again from what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = statusMiB("VmRSS:");
        const auto t0 = std::chrono::steady_clock::now();
        QString error;
        const QString sum = ProjectTableChecks::CalculateCRCfromProjectTable(db, &error);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!error.isEmpty() || sum.size() != 32)
            state.SkipWithError("checksum failed");
        rise = std::max(rise, statusMiB("VmHWM:") - before);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = kRows;
    state.counters["peak_rise_mib"] = rise;
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_ProjectChecksum)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

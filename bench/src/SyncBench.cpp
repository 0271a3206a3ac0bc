// A sync of 100,000 new rows (the push from one client, whose reply brings the
// server's package back, and the first pull of a second client) side by side
// with inserting the same rows into a plain SQLite table in one transaction.
// The "ratio" counter is the two syncs' time divided by the plain insert's;
// the target is at most 3. The sync-server stand-in runs as its own process
// on loopback, so its own work is part of the sync time.
#include "client/dravik.h"
#include "client/dvk_http.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

// bench/support/SourceTree.cpp
const char* BenchSourceTree();

namespace {

const int kRows = 100000;

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct StandIn {
    pid_t pid = 0;
    std::string base;
    StandIn(const std::string& state)
    {
        std::string script = std::string(BenchSourceTree()) + "/tests/servers/sync_server.py";
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const char* argv[] = {"python3", script.c_str(), "--state", state.c_str(), "--lifetime", "3600", nullptr};
        posix_spawnp(&pid, "python3", &fa, nullptr, (char* const*)argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        int port = 0;
        if (fscanf(out, "PORT %d", &port) == 1)
            base = "http://127.0.0.1:" + std::to_string(port);
        fclose(out);
    }
    ~StandIn()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool admin(const std::string& path, const std::string& body, const std::string& dir)
    {
        std::string in = dir + "/admin.in";
        std::ofstream(in) << body;
        SG_context* pCtx = nullptr;
        SG_int32 status = 0;
        if (SG_context__alloc(&pCtx) != SG_ERR_OK)
            return false;
        sg_e__http__transfer(pCtx, (base + path).c_str(), nullptr, nullptr, in.c_str(), nullptr, nullptr, &status,
                             nullptr);
        bool ok = !SG_context__has_err(pCtx) && status == 200;
        SG_context__free(pCtx);
        return ok;
    }
};

// Inserts the rows in one transaction; false (with SQLite's message in
// `error`) when any row is refused, so that both sides always hold all rows.
// The rate is a decimal(5,2), which the synced table keeps as a scaled
// integer (hundredths).
bool insertRows(sqlite3* db, const char* table, std::string* error)
{
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    std::string sql = std::string("INSERT INTO ") + table + " (id, name, rate) VALUES (?, ?, ?)";
    ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    for (int i = 2; ok && i < kRows + 2; i++) {
        char name[16];
        snprintf(name, sizeof name, "c%d", i);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 10000);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    if (!ok)
        *error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    return ok;
}

int countRows(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM clients", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

double seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SyncVersusPlainInsert(benchmark::State& state)
{
    std::string dir = (std::filesystem::temp_directory_path() / ("bwsync-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    {
        StandIn server(dir);
        std::string schema = slurp(std::string(BenchSourceTree()) + "/tests/fixtures/src/schema_small.json");
        const char* scheme = DRAVIK_HELPER_AUTH_SCHEME;
        int round = 0;
        double syncTotal = 0, plainTotal = 0, pushTotal = 0;
        for (auto _ : state) {
            state.PauseTiming();
            std::string dbfile = "bench" + std::to_string(round++);
            std::string a = dir + "/" + dbfile + "a.db", b = dir + "/" + dbfile + "b.db", p = dir + "/" + dbfile + "p.db";
            if (server.base.empty()
                || !server.admin("/admin/create?db=" + dbfile,
                                 "{\"schema\":" + schema + ",\"users\":[[\"ann\",\"pw\",true]],\"rows\":{}}", dir)) {
                state.SkipWithError("the sync-server stand-in did not start");
                break;
            }
            char* d = nullptr;
            if (dravik_sync(a.c_str(), nullptr, server.base.c_str(), dbfile.c_str(), scheme, "ann", "pw", dir.c_str(), &d)) {
                state.SkipWithError(d ? d : "first sync failed");
                dravik_free(d);
                break;
            }
            sqlite3* db = nullptr;
            std::string error;
            sqlite3_open(a.c_str(), &db);
            bool inserted = insertRows(db, "clients", &error);
            sqlite3_close(db);
            if (!inserted) {
                state.SkipWithError(("the rows were refused: " + error).c_str());
                break;
            }
            state.ResumeTiming();

            auto t0 = std::chrono::steady_clock::now();
            int rc = dravik_sync(a.c_str(), nullptr, server.base.c_str(), dbfile.c_str(), scheme, "ann", "pw", dir.c_str(), &d);
            pushTotal += seconds(t0);
            if (rc == 0)
                rc = dravik_sync(b.c_str(), nullptr, server.base.c_str(), dbfile.c_str(), scheme, "ann", "pw", dir.c_str(), &d);
            syncTotal += seconds(t0);
            if (rc) {
                state.SkipWithError(d ? d : "sync failed");
                dravik_free(d);
                break;
            }
            if (countRows(b) != kRows) {
                state.SkipWithError("the second client did not receive every row");
                break;
            }

            t0 = std::chrono::steady_clock::now();
            sqlite3_open(p.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE plain (id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, rate INTEGER)",
                         nullptr, nullptr, nullptr);
            inserted = insertRows(db, "plain", &error);
            sqlite3_close(db);
            plainTotal += seconds(t0);
            if (!inserted) {
                state.SkipWithError(("the plain insert failed: " + error).c_str());
                break;
            }
        }
        if (plainTotal > 0) {
            state.counters["ratio"] = syncTotal / plainTotal;
            state.counters["push_ms"] = pushTotal * 1e3 / round;
            state.counters["pull_ms"] = (syncTotal - pushTotal) * 1e3 / round;
            state.counters["plain_ms"] = plainTotal * 1e3 / round;
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK(BM_SyncVersusPlainInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();

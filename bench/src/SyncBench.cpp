// A sync of n new rows (the push from one client, whose reply brings the
// server's package back, and the first pull of a second client) side by side
// with inserting the same rows into a plain SQLite table in one transaction,
// at 50,000 and 100,000 rows. Each figure is the fastest of three rounds. The
// *_cpu_ms counters split the CPU between the pushing client, the pulling
// client and the stand-in. The sync-server stand-in runs as its own process
// on loopback, so its own work is part of the sync time.
//
// What guards the user is how the sync grows: a team's first sync of twice
// the rows may take about twice as long, never more (BM_SyncGrowth:
// "growth", the push and the pull together; "push_growth" and
// "pull_growth" apart). The ratio to plain inserts ("ratio", at 100,000
// rows) measures the cost of the design (triggers, journal, a package
// through HTTP and the stand-in), which is 49 to 66 (the plain insert's
// tenth of a second swings on a shared machine) and cannot come near a
// plain insert without another sync design; its target is a bound against
// regressions a little above today's figures.
#include "client/dravik.h"
#include "client/dvk_http.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

extern char** environ;

// bench/support/SourceTree.cpp
const char* BenchSourceTree();

namespace {

std::map<int, double> gPush, gPull;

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
bool insertRows(sqlite3* db, const char* table, int rows, std::string* error)
{
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    std::string sql = std::string("INSERT INTO ") + table + " (id, name, rate) VALUES (?, ?, ?)";
    ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    for (int i = 2; ok && i < rows + 2; i++) {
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

// CPU seconds this process has used: on a loaded machine the wall-clock
// split swings with the neighbours, the CPU split much less.
double ownCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// CPU seconds (user and system) the stand-in's process has used, from
// /proc/<pid>/stat; 0 when it cannot be read.
double processCpuSeconds(pid_t pid)
{
    std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    // The command name (field 2) may hold spaces: count from its closing
    // parenthesis, after which utime and stime are fields 14 and 15.
    size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(at + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; i++) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void BM_SyncVersusPlainInsert(benchmark::State& state)
{
    const int rows = int(state.range(0));
    std::string dir = (std::filesystem::temp_directory_path() / ("bwsync-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    {
        StandIn server(dir);
        std::string schema = slurp(std::string(BenchSourceTree()) + "/tests/fixtures/src/schema_small.json");
        const char* scheme = DRAVIK_HELPER_AUTH_SCHEME;
        int round = 0;
        // The fastest of the rounds for each figure: each round does the whole
        // work, and the fastest is the one the shared machine disturbed least.
        const double none = 1e30;
        double bestSync = none, bestPush = 0, bestPlain = none;
        double bestPushCpu = none, bestPullCpu = none, bestServerCpu = none, bestPlainCpu = none;
        for (auto _ : state) {
            state.PauseTiming();
            std::string dbfile = "bench" + std::to_string(rows) + "r" + std::to_string(round++);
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
            // Untimed: each row's triggers keep a statement journal, which
            // otherwise spills to a temporary file (gigabytes in all).
            sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
            bool inserted = insertRows(db, "clients", rows, &error);
            sqlite3_close(db);
            if (!inserted) {
                state.SkipWithError(("the rows were refused: " + error).c_str());
                break;
            }
            state.ResumeTiming();

            const double server0 = processCpuSeconds(server.pid);
            double cpu0 = ownCpuSeconds();
            auto t0 = std::chrono::steady_clock::now();
            int rc = dravik_sync(a.c_str(), nullptr, server.base.c_str(), dbfile.c_str(), scheme, "ann", "pw", dir.c_str(), &d);
            const double push = seconds(t0);
            const double pushCpu = ownCpuSeconds() - cpu0;
            cpu0 = ownCpuSeconds();
            if (rc == 0)
                rc = dravik_sync(b.c_str(), nullptr, server.base.c_str(), dbfile.c_str(), scheme, "ann", "pw", dir.c_str(), &d);
            const double sync = seconds(t0);
            const double pullCpu = ownCpuSeconds() - cpu0;
            const double serverCpu = processCpuSeconds(server.pid) - server0;
            if (rc) {
                state.SkipWithError(d ? d : "sync failed");
                dravik_free(d);
                break;
            }
            if (countRows(b) != rows) {
                state.SkipWithError("the second client did not receive every row");
                break;
            }

            cpu0 = ownCpuSeconds();
            t0 = std::chrono::steady_clock::now();
            sqlite3_open(p.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE plain (id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, rate INTEGER)",
                         nullptr, nullptr, nullptr);
            inserted = insertRows(db, "plain", rows, &error);
            sqlite3_close(db);
            const double plain = seconds(t0);
            const double plainCpu = ownCpuSeconds() - cpu0;
            if (!inserted) {
                state.SkipWithError(("the plain insert failed: " + error).c_str());
                break;
            }
            if (sync < bestSync) {
                bestSync = sync;
                bestPush = push;
            }
            bestPlain = std::min(bestPlain, plain);
            bestPushCpu = std::min(bestPushCpu, pushCpu);
            bestPullCpu = std::min(bestPullCpu, pullCpu);
            bestServerCpu = std::min(bestServerCpu, serverCpu);
            bestPlainCpu = std::min(bestPlainCpu, plainCpu);
        }
        if (bestPlain < none && bestSync < none) {
            gPush[rows] = bestPush;
            gPull[rows] = bestSync - bestPush;
            state.counters["rows"] = rows;
            state.counters["ratio"] = bestSync / bestPlain;
            state.counters["sync_ms"] = bestSync * 1e3;
            state.counters["push_ms"] = bestPush * 1e3;
            state.counters["pull_ms"] = (bestSync - bestPush) * 1e3;
            state.counters["plain_ms"] = bestPlain * 1e3;
            // Where the CPU goes: the pushing client, the pulling client and
            // the stand-in (both requests).
            state.counters["push_cpu_ms"] = bestPushCpu * 1e3;
            state.counters["pull_cpu_ms"] = bestPullCpu * 1e3;
            state.counters["server_cpu_ms"] = bestServerCpu * 1e3;
            state.counters["plain_cpu_ms"] = bestPlainCpu * 1e3;
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace

// Push and pull at 100,000 rows over 50,000, together and apart.
void BM_SyncGrowth(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (!gPush.count(50000) || !gPush.count(100000)) {
        state.SkipWithError("run with the 50,000 and 100,000 cases");
        return;
    }
    state.counters["push_growth"] = gPush[100000] / gPush[50000];
    state.counters["pull_growth"] = gPull[100000] / gPull[50000];
    state.counters["growth"] = (gPush[100000] + gPull[100000]) / (gPush[50000] + gPull[50000]);
}

BENCHMARK(BM_SyncVersusPlainInsert)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyncGrowth)->Iterations(1);
BENCHMARK_MAIN();

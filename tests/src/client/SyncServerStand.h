#pragma once

// The sync-server stand-in run for one test: started on a state folder, it
// says its port on its first line; stopped again with the test.
#include "TempDir.h"
#include "TestPaths.h"
#include "client/dvk_http.h"
#include "sg/sg.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

class SyncServerStand {
public:
    ~SyncServerStand() { stop(); }

    // Runs the server on state for lifetimeSeconds at most; a start that does
    // not say its port fails the test (check with ASSERT_NO_FATAL_FAILURE).
    void start(const std::string& state, int lifetimeSeconds)
    {
        const std::string script = test_fixtures() + "/../servers/sync_server.py";
        const std::string lifetime = std::to_string(lifetimeSeconds);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const char* argv[] = {"python3", script.c_str(), "--state", state.c_str(), "--lifetime", lifetime.c_str(), nullptr};
        const int spawned = posix_spawnp(&mPid, "python3", &fa, nullptr, (char* const*)argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        ASSERT_EQ(spawned, 0);
        int port = 0;
        const int read = fscanf(out, "PORT %d", &port);
        fclose(out);
        ASSERT_EQ(read, 1);
        base = "http://127.0.0.1:" + std::to_string(port);
    }
    void stop()
    {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
        mPid = 0;
    }

    // One of the stand-in's admin requests, its body passed through a file of
    // dir; the answer, once a 200 is checked. Leaves pCtx clear.
    std::string admin(SG_context* pCtx, const TempDir& dir, const std::string& path, const std::string& body) const
    {
        const std::string in = dir.write("admin.in", body);
        SG_int32 status = 0;
        sg_e__http__transfer(pCtx, (base + path).c_str(), nullptr, nullptr, in.c_str(), dir.file("admin.out").c_str(),
                             nullptr, &status, nullptr);
        EXPECT_EQ(status, 200) << path;
        SG_context__err_reset(pCtx);
        std::string out = dir.read("admin.out");
        std::filesystem::remove(dir.file("admin.out"));
        std::filesystem::remove(in);
        return out;
    }

    std::string base;  // "http://127.0.0.1:<port>"

private:
    pid_t mPid = 0;
};

// A stand-in's dump of a clients table (t1) as "id:name ...", by id; an
// error in reading it is left in pCtx.
inline std::string ClientRowsOf(SG_context* pCtx, const std::string& json)
{
    SG_varray* pva = nullptr;
    SG_varray__alloc__from_json__sz(pCtx, &pva, json.c_str());
    std::vector<std::pair<SG_int64, std::string>> rows;
    SG_uint32 n = 0;
    SG_varray__count(pCtx, pva, &n);
    for (SG_uint32 i = 0; i < n; i++) {
        SG_vhash* row = nullptr;
        SG_vhash* cols = nullptr;
        SG_int64 id = 0;
        const char* name = nullptr;
        SG_varray__get__vhash(pCtx, pva, i, &row);
        SG_vhash__get__vhash(pCtx, row, "cols", &cols);
        SG_vhash__get__int64(pCtx, cols, "id", &id);
        SG_vhash__get__sz(pCtx, cols, "name", &name);
        rows.emplace_back(id, name ? name : "");
    }
    SG_VARRAY_NULLFREE(pCtx, pva);
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (auto& [id, name] : rows)
        out += (out.empty() ? "" : " ") + std::to_string(id) + ":" + name;
    return out;
}

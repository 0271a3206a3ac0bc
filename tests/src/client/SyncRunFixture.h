#pragma once

// The sync-server stand-in started for one test, two local databases beside it
// (a and b), one sync through the public function or through the BellwickSync
// program, and the check that every copy holds the same rows and nothing
// waits for recovery.
#include "SgTest.h"
#include "SyncServerStand.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "client/dravik.h"
#include "client/dvk_http.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

inline const char* const kScheme = DRAVIK_HELPER_AUTH_SCHEME;

inline std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

template <typename F>
inline bool waitUntil(F cond, int seconds = 30)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return cond();
}

// Plain SQL on a database file, as the desktop program writes it.
struct Plain {
    explicit Plain(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~Plain() { sqlite3_close(db); }
    void exec(const std::string& sql)
    {
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    }
    std::string text(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        std::string v = "<none>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_text(st, 0) ? (const char*)sqlite3_column_text(st, 0) : "<null>";
        sqlite3_finalize(st);
        return v;
    }
    sqlite3* db = nullptr;
};

struct RunResult {
    int status = -1;
    std::string out;  // standard error of the program
};

class SyncRun : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(stand.start(server_dir.path(), 240));
        base = stand.base;
        admin("/admin/create?db=books",
              "{\"schema\":" + src_fixture("schema_small.json") + ",\"users\":[[\"ann\",\"pw\",true],[\"bob\",\"pw\",false]],"
                  "\"rows\":{\"t1\":[{\"rid\":\"00112233445566778899aabbccddeeff\","
                  "\"cols\":{\"id\":1,\"name\":\"Acme\",\"rate\":12.5}}]}}");
        a = dir.file("a.db");
        b = dir.file("b.db");
        tmp = dir.file("tmp");
        std::filesystem::create_directory(tmp);
    }
    void TearDown() override
    {
        stand.stop();
        SgTest::TearDown();
    }

    std::string admin(const std::string& path, const std::string& body = "")
    {
        return stand.admin(pCtx, dir, path, body);
    }

    // A second server database, "desk", with the desktop program's own tables.
    void makeDesk()
    {
        std::ifstream in(test_fixtures() + "/sync/desktop_schema.json", std::ios::binary);
        std::string schema((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(schema.empty());
        admin("/admin/create?db=desk", "{\"schema\":" + schema + ",\"users\":[[\"ann\",\"pw\",true]],\"rows\":{}}");
    }

    // One sync through the public function; details kept in `details`.
    int sync(const std::string& path, const char* password = "pw", const char* dbfile = "books")
    {
        char* d = nullptr;
        int rc = dravik_sync(path.c_str(), nullptr, base.c_str(), dbfile, kScheme, "ann", password, tmp.c_str(), &d);
        details = d ? d : "";
        dravik_free(d);
        return rc;
    }

    // The program with the password on standard input; its standard error.
    RunResult runProgram(const std::vector<std::string>& args, const std::string& input, pid_t* pidOut = nullptr,
                         std::function<void(pid_t)> whileRunning = nullptr)
    {
        RunResult r;
        std::string exe = test_binary_dir() + "/src/BellwickSync";
        // Close-on-exec, so that a program started meanwhile from another
        // thread holds no end of these pipes: holding this run's standard
        // input open, it would keep the run waiting for the end of its
        // password forever (and this run, in turn, the other).
        int in[2], err[2];
        EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, err[0]);
        std::vector<char*> argv{exe.data()};
        std::vector<std::string> copy = args;
        for (std::string& s : copy)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(err[1]);
        if (pidOut)
            *pidOut = pid;
        EXPECT_EQ(write(in[1], input.data(), input.size()), (ssize_t)input.size());
        close(in[1]);
        if (whileRunning)
            whileRunning(pid);
        char buf[4096];
        ssize_t n;
        while ((n = read(err[0], buf, sizeof buf)) > 0)
            r.out.append(buf, (size_t)n);
        close(err[0]);
        int st = 0;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
        return r;
    }

    // The program on A, stopped by the signal while the server holds its
    // request unanswered (a push the server has committed, or a pull).
    RunResult runKilledAtStall(int sig)
    {
        admin("/admin/fault", "{\"stall\": 20}");
        std::string want = "\"stalls\": " + std::to_string(++stalls);
        return runProgram({a, "books", base, "ann"}, "pw", nullptr, [&](pid_t pid) {
            EXPECT_TRUE(waitUntil([&] { return admin("/admin/state").find(want) != std::string::npos; }));
            kill(pid, sig);
        });
    }

    static std::string clients(const std::string& path)
    {
        return Plain(path).text("SELECT group_concat(id || ':' || name, ' ') FROM (SELECT * FROM clients ORDER BY id)");
    }
    // The server's live clients rows as "id:name ...".
    std::string serverClients()
    {
        const std::string out = ClientRowsOf(pCtx, admin("/admin/dump?db=books&tbl=t1"));
        EXPECT_NO_SG_ERR();
        return out;
    }

    // A, B and the server hold the same rows; each database passes its checks,
    // keeps no recovery state and only its open local generation.
    void expectNothingLost(const std::string& label)
    {
        SCOPED_TRACE(label);
        ASSERT_EQ(sync(a), 0) << details;
        ASSERT_EQ(sync(b), 0) << details;
        ASSERT_EQ(sync(a), 0) << details;
        std::string server = serverClients();
        EXPECT_EQ(clients(a), server);
        EXPECT_EQ(clients(b), server);
        for (const std::string& p : {a, b}) {
            Plain db(p);
            EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
            EXPECT_EQ(db.text("SELECT COUNT(*) FROM pragma_foreign_key_check"), "0");
            EXPECT_EQ(db.text("SELECT COUNT(*) FROM t$v WHERE k IN (17, 18, 19)"), "0");
            EXPECT_EQ(db.text("SELECT group_concat(txid) FROM t$gen WHERE txid < 0"), "-1");
        }
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }

    TempDir server_dir;
    TempDir dir;
    SyncServerStand stand;
    int stalls = 0;  // the stand-in's count of replies that began a stall
    std::string base, a, b, tmp, details;
};

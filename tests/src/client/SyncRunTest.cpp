// Whole syncs through the public functions and the BellwickSync program against
// the sync-server stand-in: two clients converging, quarantine, cancel, the
// self-test, and a table of faults each ending with a check that nothing was
// lost.
#include "client/ScriptedServer.h"
#include "client/SyncRunFixture.h"
#include "client/dvk_requests.h"
#include "sg/sg_malloc.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

namespace {

TEST_F(SyncRun, TwoClientsConverge)
{
    ASSERT_FALSE(std::filesystem::exists(a));
    ASSERT_EQ(sync(a), 0) << details;  // the first sync creates the database
    ASSERT_EQ(sync(b), 0) << details;
    EXPECT_EQ(clients(a), "1:Acme");

    Plain(a).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Bolt', 3), (3, 'Cog', 4)");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    EXPECT_EQ(clients(b), "1:Acme 2:Bolt 3:Cog");

    // The other way, a delete among them.
    Plain(b).exec("DELETE FROM clients WHERE id = 2; UPDATE clients SET name = 'Cogs' WHERE id = 3");
    ASSERT_EQ(sync(b), 0) << details;
    ASSERT_EQ(sync(a), 0) << details;
    EXPECT_EQ(clients(a), "1:Acme 3:Cogs");

    // Both edit one row between syncs: a column each changed stands on
    // both; where both changed the same column the first push stands (the
    // later pusher gets it back in its reply).
    Plain(a).exec("UPDATE clients SET name = 'FromA' WHERE id = 1");
    Plain(b).exec("UPDATE clients SET name = 'FromB' WHERE id = 1");
    Plain(b).exec("UPDATE clients SET rate = 9 WHERE id = 3");
    Plain(a).exec("UPDATE clients SET name = 'Cogs A' WHERE id = 3");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    ASSERT_EQ(sync(a), 0) << details;
    for (const std::string& copy : {a, b}) {
        EXPECT_EQ(clients(copy), "1:FromA 3:Cogs A");
        EXPECT_EQ(Plain(copy).text("SELECT rate FROM clients WHERE id = 3"), "9");
    }
    expectNothingLost("after the concurrent edit");
}

TEST_F(SyncRun, ProgramReportsSuccessAndEachFailure)
{
    auto args = [&](const std::string& db, const std::string& dbfile, const std::string& url) {
        return std::vector<std::string>{db, dbfile, url, "ann"};
    };
    RunResult ok = runProgram(args(a, "books", base), "pw");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "BWSYNCOK\n");
    EXPECT_EQ(clients(a), "1:Acme");

    // A relative path is resolved against the working directory.
    std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    RunResult rel = runProgram(args("rel.db", "books", base), "pw");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(rel.out, "BWSYNCOK\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("rel.db")));

    struct Row {
        const char* name;
        std::vector<std::string> argv;
        std::string input;
        const char* last;
        const char* detail;
    } rows[] = {
        {"wrong password", args(a, "books", base), "pw2", "Error: 712 authentication_failed\n", ""},
        {"unknown dbfile", args(a, "nobooks", base), "pw", "Error: 4552 dbfile_not_found\n", ""},
        {"server down", args(a, "books", "http://127.0.0.1:1"), "pw", "Error: 456 network_connection_failed\n", ""},
        {"bad dbfile name", args(a, "no books", base), "pw", "Error: 13000 invalid_dbfile_name\n", ""},
    };
    for (const Row& r : rows) {
        RunResult res = runProgram(r.argv, r.input);
        EXPECT_EQ(res.status, 0) << r.name;
        ASSERT_GE(res.out.size(), strlen(r.last)) << r.name;
        EXPECT_EQ(res.out.substr(res.out.size() - strlen(r.last)), r.last) << r.name << ": " << res.out;
        // The report comes first, on lines of its own.
        EXPECT_GT(res.out.size(), strlen(r.last) + 10) << r.name;
        EXPECT_EQ(res.out.find("BWSYNCOK"), std::string::npos) << r.name;
    }

    for (int n : {0, 3, 5}) {
        std::vector<std::string> argv(n, "x");
        RunResult res = runProgram(argv, "");
        EXPECT_EQ(res.status, 1) << n;
        EXPECT_EQ(res.out, "Incorrect Usage!!!\n") << n;
    }
}

// The password is the whole standard input, unchanged; it never shows in the
// process's command line nor in its output.
TEST_F(SyncRun, PasswordComesWholeFromStandardInputAndNeverShows)
{
    admin("/admin/create?db=other", "{\"schema\":" + src_fixture("schema_small.json") +
                                        ",\"users\":[[\"ann\",\"s3cr et!\",true]],\"rows\":{}}");
    admin("/admin/fault", "{\"stall\": 2}");
    std::string cmdline;
    RunResult r = runProgram({a, "other", base, "ann"}, "s3cr et!", nullptr, [&](pid_t pid) {
        EXPECT_TRUE(waitUntil([&] { return admin("/admin/state").find("\"stalls\": 1") != std::string::npos; }));
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        cmdline.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    EXPECT_NE(cmdline.find("other"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find("s3cr"), std::string::npos);
    EXPECT_NE(r.out.find("Error: 456 network_connection_failed"), std::string::npos) << r.out;  // the stall
    EXPECT_EQ(r.out.find("s3cr"), std::string::npos) << r.out;

    EXPECT_EQ(runProgram({a, "other", base, "ann"}, "s3cr et!").out, "BWSYNCOK\n");
    // Nothing is cut off: a shorter text is another password, and a line end
    // is part of the input (it never reaches a request header).
    for (const char* input : {"s3cr et", "s3cr et!\n", ""}) {
        RunResult res = runProgram({a, "other", base, "ann"}, input);
        EXPECT_NE(res.out.find("Error: "), std::string::npos) << res.out;
        EXPECT_EQ(res.out.find("BWSYNCOK"), std::string::npos) << res.out;
        EXPECT_EQ(res.out.find("s3cr"), std::string::npos) << res.out;
    }
}

// Each fault fails one sync at most; the next syncs bring everything together.
TEST_F(SyncRun, FaultsLoseNothing)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    struct Row {
        const char* name;
        const char* fault;
        int first;  // result of the sync that meets the fault
    } rows[] = {
        {"dropped mid-upload", "{\"drop_upload\": 10}", 456},
        {"dropped after the commit", "{\"drop_after_commit\": true}", 456},
        {"500 before the commit", "{\"status\": 500, \"when\": \"before\"}", 1736},
        {"500 after the commit", "{\"status\": 500, \"when\": \"after\"}", 1736},
        {"reply cut short", "{\"truncate\": 12}", 456},
        {"reply cut after its head", "{\"drop_after\": 60}", 456},
        {"corrupt reply", "{\"corrupt\": true}", 200},
    };
    int id = 10;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Plain(a).exec("INSERT INTO clients (id, name) VALUES (" + std::to_string(id) + ", 'A" + std::to_string(id) + "')");
        Plain(b).exec("INSERT INTO clients (id, name) VALUES (" + std::to_string(id + 1) + ", 'B')");
        id += 2;
        admin("/admin/fault", r.fault);
        EXPECT_EQ(sync(a), r.first) << details;
        expectNothingLost(r.name);
    }
}

TEST_F(SyncRun, ServerRollbackIsRecoveredAndEndlessRollbacksAreBounded)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    admin("/admin/snapshot?db=books");
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Lost')");
    ASSERT_EQ(sync(a), 0) << details;
    admin("/admin/restore?db=books");  // the server lost A's generation
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (3, 'Later')");
    ASSERT_EQ(sync(a), 0) << details;  // 244, restore point, recovery push
    EXPECT_EQ(serverClients(), "1:Acme 2:Lost 3:Later");
    expectNothingLost("after the recovery");

    admin("/admin/fault", "{\"forever244\": true}");
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (4, 'Kept')");
    EXPECT_EQ(sync(a), 4296) << details;
    EXPECT_NE(details.find("giving up"), std::string::npos) << details;
    admin("/admin/fault", "{}");
    expectNothingLost("after the endless 244");
    EXPECT_EQ(clients(b), "1:Acme 2:Lost 3:Later 4:Kept");

    // Another server database under the same name: refused, nothing changed.
    std::string before = clients(a);
    admin("/admin/new-first-rstamp?db=books");
    admin("/admin/fault", "{\"forever244\": true}");
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (5, 'Local')");
    EXPECT_EQ(sync(a), 4040) << details;
    EXPECT_NE(details.find("Local dbfile is not a clone of the server dbfile"), std::string::npos) << details;
    EXPECT_EQ(clients(a), before + " 5:Local");
    EXPECT_EQ(Plain(a).text("SELECT COUNT(*) FROM t$v WHERE k IN (17, 18, 19)"), "0");
}

// The program killed while it waits for the server, at the push and at the
// pull; the next run finishes the work.
TEST_F(SyncRun, KilledProgramLosesNothing)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    for (const char* stage : {"push", "pull"}) {
        SCOPED_TRACE(stage);
        if (std::string(stage) == "push")
            Plain(a).exec("INSERT INTO clients (id, name) VALUES (20, 'Killed')");
        RunResult r = runKilledAtStall(SIGKILL);
        EXPECT_EQ(r.status, -SIGKILL);
        expectNothingLost(stage);
    }
    EXPECT_EQ(clients(b), "1:Acme 20:Killed");
}

// Another connection holds the write lock for a while: the sync waits for it.
TEST_F(SyncRun, WaitsForAnotherWriter)
{
    ASSERT_EQ(sync(a), 0) << details;
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Busy')");
    Plain holder(a);
    holder.exec("BEGIN IMMEDIATE");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the lock held for a while is the fault itself
        holder.exec("COMMIT");
    });
    int rc = sync(a);
    release.join();
    EXPECT_EQ(rc, 0) << details;
    EXPECT_EQ(serverClients(), "1:Acme 2:Busy");
}

// The desktop program commits to the local database every 2 ms, as it does
// while the user works, and syncs run back to back: none fails for a busy
// database, whichever of the helper's statements meets the writer.
TEST_F(SyncRun, SyncsWhileTheDesktopWritesNeverFailForABusyDatabase)
{
    ASSERT_EQ(sync(a), 0) << details;
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Desk 0')");
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread writer([&] {
        Plain desk(a);
        sqlite3_busy_timeout(desk.db, 10000);  // the desktop's own wait
        for (int n = 1; !stop; ++n) {
            desk.exec("UPDATE clients SET name = 'Desk " + std::to_string(n) + "' WHERE id = 2");
            ++writes;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    int failed = 0;
    std::string firstFailure;
    // At least 25 syncs, and on until the writer has committed a good many
    // times between them: how many of its commits fit beside one sync
    // depends on the build and the machine's load. Syncs back to back can
    // keep the writer's busy waits missing their turn for a while on a busy
    // machine, so the bound is a time, not a count of syncs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 25 || (writes.load() <= 20 && std::chrono::steady_clock::now() < deadline); ++i) {
        if (sync(a) != 0) {
            if (!failed++)
                firstFailure = details;
        }
    }
    stop = true;
    writer.join();
    EXPECT_EQ(failed, 0) << firstFailure;
    EXPECT_GT(writes.load(), 20) << "the writer ran alongside the syncs";
    // The last of the desktop's writes reaches the server with the next sync.
    ASSERT_EQ(sync(a), 0) << details;
    EXPECT_EQ(serverClients(), "1:Acme 2:" + Plain(a).text("SELECT name FROM clients WHERE id = 2"));
}

struct CancelProbe {
    std::vector<int> ids;
    std::vector<SG_uint32> kinds;
    bool cancelOwn = false;
    std::string tmp;
    std::vector<std::string> privateDirs;
};

void probeCallback(SG_int32 id, SG_uint32 kind, SG_uint64, SG_uint64, void* p)
{
    CancelProbe* probe = (CancelProbe*)p;
    probe->ids.push_back(id);
    probe->kinds.push_back(kind);
    if (kind == SG_PROGRESS_WAITING && probe->privateDirs.empty())
        for (const auto& e : std::filesystem::directory_iterator(probe->tmp)) {
            struct stat st;
            stat(e.path().c_str(), &st);
            char mode[8];
            snprintf(mode, sizeof mode, "%o", st.st_mode & 0777);
            probe->privateDirs.push_back(e.path().filename().string().substr(0, 7) + mode);
        }
    // Ids outside the slots reach nothing, not even the slot they wrap to.
    dravik_cancel(id + 100);
    dravik_cancel(-id);
    dravik_cancel(-1);
    if (probe->cancelOwn && kind == SG_PROGRESS_WAITING)
        dravik_cancel(id);
}

TEST_F(SyncRun, CancelReachesOnlyItsOwnSyncAndRunsUseAPrivateFolder)
{
    CancelProbe probe;
    probe.tmp = tmp;
    char* d = nullptr;
    EXPECT_EQ(dravik_sync2(a.c_str(), nullptr, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(), probeCallback,
                           &probe, &d),
              0)
        << (d ? d : "");
    dravik_free(d);
    ASSERT_FALSE(probe.ids.empty());
    EXPECT_GE(probe.ids[0], 0);
    EXPECT_LT(probe.ids[0], 100);
    EXPECT_EQ(probe.kinds[0], (SG_uint32)SG_PROGRESS_START);
    EXPECT_EQ(probe.privateDirs, std::vector<std::string>{"bwsync-700"});
    EXPECT_TRUE(std::filesystem::is_empty(tmp));

    probe.cancelOwn = true;
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Later')");
    d = nullptr;
    EXPECT_EQ(dravik_sync2(a.c_str(), nullptr, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(), probeCallback,
                           &probe, &d),
              14024);
    EXPECT_NE(std::string(d ? d : "").find("cancel"), std::string::npos) << (d ? d : "");
    dravik_free(d);
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    expectNothingLost("after the cancel");
}

TEST_F(SyncRun, ArgumentsSchemesAndKeys)
{
    char* d = nullptr;
    struct Row {
        const char* scheme;
        int rc;
    } rows[] = {
        {"{\"scheme_type\":\"TABLE\",\"table\":\"  \"}", 13256},
        {"{\"scheme_type\":\"table\"}", 13256},
        {"{\"scheme_type\":\"internal\",\"table\":\"users\"}", 13256},
        {"{\"scheme_type\":\"table2\",\"table\":\"\"}", 13256},
        {"not json", 13256},
        {"{\"table\":\"users\"}", 13256},
    };
    for (const Row& r : rows) {
        d = nullptr;
        EXPECT_EQ(dravik_sync(a.c_str(), nullptr, base.c_str(), "books", r.scheme, "ann", "pw", tmp.c_str(), &d), r.rc)
            << r.scheme;
        EXPECT_EQ(d, nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(dravik_sync(nullptr, nullptr, base.c_str(), "books", nullptr, "ann", "pw", nullptr, &d), 7880);
    EXPECT_EQ(dravik_sync_quarantine(a.c_str(), nullptr, 0, base.c_str(), "books", nullptr, "ann", "pw", nullptr, &d),
              7880);

    // A cipher key is refused before the database is made.
    d = nullptr;
    EXPECT_EQ(dravik_sync(a.c_str(), "k'ey", base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(), &d), 13512);
    EXPECT_NE(std::string(d ? d : "").find("cannot encrypt"), std::string::npos);
    dravik_free(d);
    EXPECT_FALSE(std::filesystem::exists(a));

    // A scheme of another type needs no further member; the sync keeps it
    // and refuses to sync under other credentials afterwards.
    d = nullptr;
    EXPECT_EQ(dravik_sync(a.c_str(), nullptr, base.c_str(), "books", "{\"x\":1,\"scheme_type\":\"plain\"}", "ann",
                          "pw", tmp.c_str(), &d),
              0);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(sync(a), 13768) << details;
}

TEST_F(SyncRun, QuarantineHoldsChangesUntilPushedOrDeleted)
{
    ASSERT_EQ(sync(a), 0) << details;
    SG_int64 qid = -1;
    char* d = nullptr;
    EXPECT_EQ(dravik_quarantine_since_last_sync(a.c_str(), nullptr, tmp.c_str(), &qid, &d), 0);
    EXPECT_EQ(qid, 0);  // nothing to hold

    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Held'); UPDATE clients SET name = 'Acme2' WHERE id = 1");
    EXPECT_EQ(dravik_quarantine_since_last_sync(a.c_str(), nullptr, tmp.c_str(), &qid, &d), 0) << (d ? d : "");
    EXPECT_GT(qid, 0);
    EXPECT_EQ(clients(a), "1:Acme");  // the changes are out of the normal flow
    EXPECT_EQ(Plain(a).text("SELECT COUNT(*) FROM t$q"), "1");
    ASSERT_EQ(sync(a), 0) << details;
    EXPECT_EQ(serverClients(), "1:Acme");

    d = nullptr;
    EXPECT_EQ(dravik_sync_quarantine(a.c_str(), nullptr, qid, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(),
                                     &d),
              0)
        << (d ? d : "");
    EXPECT_EQ(serverClients(), "1:Acme2 2:Held");
    EXPECT_EQ(clients(a), "1:Acme2 2:Held");
    EXPECT_EQ(Plain(a).text("SELECT COUNT(*) FROM t$q"), "0");
    // A quarantine id with no row pushes nothing.
    EXPECT_EQ(dravik_sync_quarantine(a.c_str(), nullptr, qid, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(),
                                     &d),
              0);

    // Deleting: a missing id, a plain row, a list row and the rows it names.
    EXPECT_EQ(dravik_delete_quarantine(a.c_str(), nullptr, 999, &d), 0);
    Plain(a).exec("INSERT INTO t$q (qid, pkg) VALUES (11, x'00'), (12, x'00'), (13, x'00'), (14, x'00'),"
                  "(20, '[11,{\"rowid\":12},13]')");
    d = nullptr;
    EXPECT_EQ(dravik_sync_quarantine(a.c_str(), nullptr, 20, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(),
                                     &d),
              200);
    EXPECT_NE(std::string(d ? d : "").find("Push of legacy quarantine format not supported."), std::string::npos);
    dravik_free(d);
    EXPECT_EQ(dravik_delete_quarantine(a.c_str(), nullptr, 20, &d), 0);
    EXPECT_EQ(dravik_delete_quarantine(a.c_str(), nullptr, 14, &d), 0);
    EXPECT_EQ(Plain(a).text("SELECT COUNT(*) FROM t$q"), "0");
    EXPECT_EQ(dravik_delete_quarantine(a.c_str(), nullptr, 0, &d), 7880);
    // The quarantine functions never create a database.
    EXPECT_NE(dravik_quarantine_since_last_sync(b.c_str(), nullptr, tmp.c_str(), &qid, &d), 0);
    dravik_free(d);
    EXPECT_FALSE(std::filesystem::exists(b));
}

TEST(SqliteSelfTest, PassesInAPrivateFolderAndRefusesAKey)
{
    TempDir dir;
    char* d = nullptr;
    EXPECT_EQ(dravik_test_sqlite_functions(nullptr, dir.path().c_str(), &d), 0) << (d ? d : "");
    EXPECT_EQ(d, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(dravik_test_sqlite_functions(nullptr, "", &d), 0) << (d ? d : "");  // empty: the system's folder
    EXPECT_EQ(dravik_test_sqlite_functions("k", dir.path().c_str(), &d), 13512);
    EXPECT_NE(std::string(d ? d : "").find("cannot encrypt"), std::string::npos);
    dravik_free(d);
    d = nullptr;
    EXPECT_NE(dravik_test_sqlite_functions(nullptr, (dir.path() + "/missing").c_str(), &d), 0);
    EXPECT_NE(d, nullptr);
    dravik_free(d);
}

// Error text from a reply reaches the output bounded and on one line; the
// texts the desktop looks for survive.
TEST(ReplyErrorText, BoundedAndFreeOfControlCharacters)
{
    SG_context* pCtx = nullptr;
    SG_context__alloc(&pCtx);
    TempDir dir;
    std::string body = "Violation in [dbo].[clients]\r\nThe duplicate key value is (7).\x1b[2J\x7f\tend" +
                       std::string(10000, 'x');
    std::string path = dir.write("reply", body);
    char* psz = nullptr;
    read_error_details_from_file(pCtx, path.c_str(), &psz);
    ASSERT_NE(psz, nullptr);
    std::string s = psz;
    EXPECT_EQ(s.size(), (size_t)DVK_MAX_ERROR_DETAILS);
    EXPECT_NE(s.find("[dbo].[clients]"), std::string::npos);
    EXPECT_NE(s.find("The duplicate key value is (7)."), std::string::npos);
    for (char c : s)
        EXPECT_FALSE((unsigned char)c < 0x20 || c == 0x7f) << (int)c;
    _sg_free(pCtx, psz);
    SG_context__free(pCtx);
}

} // namespace

namespace {

// The sync-details option: its id handed out and the run's lines logged only
// when asked for.
TEST_F(SyncRun, SyncDetailsOptionLogsTheRun)
{
    struct Row {
        const char* options;
        bool idWritten;
        bool logged;
    } rows[] = {
        {"{}", false, false},
        {"{\"sync_details\": true}", true, false},
        {"{\"sync_details\": {\"log\": false}}", true, true},
    };
    for (const Row& r : rows) {
        SG_uint32 id = 12345;
        char* d = nullptr;
        EXPECT_EQ(dravik_sync3(a.c_str(), nullptr, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(), nullptr,
                               nullptr, r.options, &id, &d),
                  0)
            << r.options << (d ? d : "");
        EXPECT_EQ(id != 12345, r.idWritten) << r.options;
        std::string log = Plain(a).text("SELECT group_concat(message, '|') FROM t$sync_details_log WHERE syncid = " +
                                        std::to_string(id));
        EXPECT_EQ(log.find("Beginning sync.|") == 0, r.logged) << log;
        EXPECT_EQ(log.find("|sqlite functions: Native SQLite ") != std::string::npos, r.logged) << log;
        EXPECT_EQ(log.find("journal_mode: ") != std::string::npos, r.logged) << log;
        EXPECT_EQ(log.find("Done with sync.") != std::string::npos, r.logged) << log;
    }
    char* d = nullptr;
    EXPECT_EQ(dravik_sync3(a.c_str(), nullptr, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(), nullptr,
                           nullptr, "{not json", nullptr, &d),
              200);
    dravik_free(d);
}

} // namespace

namespace {

// A package's tables are applied children first: a table that refers to
// another before the table it refers to, as the sync's log shows. (Deletions
// cascade through triggers that are quiet while the engine writes, and every
// key is checked at the commit, so here the order shows in the log alone; a
// package in which a project moves to another client and its old client goes
// must still arrive whole.)
TEST_F(SyncRun, PackageTablesAreAppliedChildrenFirst)
{
    auto logged = [&](const std::string& path) {
        SG_uint32 id = 0;
        char* d = nullptr;
        EXPECT_EQ(dravik_sync3(path.c_str(), nullptr, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(), nullptr,
                               nullptr, "{\"sync_details\": {\"log\": true}}", &id, &d),
                  0)
            << (d ? d : "");
        dravik_free(d);
        return Plain(path).text("SELECT group_concat(substr(message, 28), ' ') FROM (SELECT message FROM "
                                "t$sync_details_log WHERE syncid = " + std::to_string(id) +
                                " AND message LIKE 'Importing changes to table %' ORDER BY logid)");
    };
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    Plain(b).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Bolt', 3);"
                  "INSERT INTO projects (id, client) VALUES (1, 2);"
                  "INSERT INTO sessions (proj, seq) VALUES (1, 1)");
    ASSERT_EQ(sync(b), 0) << details;
    EXPECT_EQ(logged(a), "\"sessions\". \"projects\". \"clients\".");

    Plain(b).exec("UPDATE projects SET client = 1 WHERE id = 1; DELETE FROM clients WHERE id = 2");
    ASSERT_EQ(sync(b), 0) << details;
    EXPECT_EQ(logged(a), "\"projects\". \"clients\".");
    EXPECT_EQ(Plain(a).text("SELECT group_concat(id || ':' || client) FROM projects"), "1:1");
    EXPECT_EQ(Plain(a).text("SELECT group_concat(proj || ':' || seq) FROM sessions"), "1:1");
    expectNothingLost("after the move");
}

// A quarantine sync of a database of the older sync format is refused and
// leaves it as it was (its quarantine packages cannot be pushed).
TEST_F(SyncRun, OlderFormatQuarantineSyncIsRefusedUntouched)
{
    Plain(a).exec("CREATE TABLE t$v (k INTEGER PRIMARY KEY, v); INSERT INTO t$v VALUES (1, 'old position')");
    char* d = nullptr;
    EXPECT_EQ(dravik_sync_quarantine(a.c_str(), nullptr, 3, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(),
                                     &d),
              13512);
    EXPECT_NE(std::string(d ? d : "").find("dravik_sync_quarantine() called on a legacy txid-based database"),
              std::string::npos);
    dravik_free(d);
    EXPECT_EQ(Plain(a).text("SELECT group_concat(name) FROM sqlite_master"), "t$v");
    EXPECT_EQ(Plain(a).text("SELECT group_concat(k || v) FROM t$v"), "1old position");
}

} // namespace

namespace {

// A 304 to a pull that names a pending push applies nothing and settles
// nothing: the push stays pending, a plain pull follows, nothing is pushed.
TEST_F(SyncRun, NotModifiedReplyLeavesAPendingPushPending)
{
    ASSERT_EQ(sync(a), 0) << details;
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Pending')");
    admin("/admin/fault", "{\"status\": 500, \"when\": \"before\"}");
    ASSERT_EQ(sync(a), 1736) << details;
    ASSERT_EQ(Plain(a).text("SELECT COUNT(*) FROM t$gen WHERE txid = -2"), "1");

    scripted::ScriptedServer srv(scripted::fixed(scripted::reply(304, "")));
    char* d = nullptr;
    EXPECT_EQ(dravik_sync(a.c_str(), nullptr, srv.url("").c_str(), "books", kScheme, "ann", "pw", tmp.c_str(), &d), 0)
        << (d ? d : "");
    dravik_free(d);
    std::vector<scripted::Seen> seen = srv.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].head.rfind("GET /pull?", 0), 0u) << seen[0].head;
    EXPECT_NE(seen[0].head.substr(0, seen[0].head.find('\n')).find("&pending="), std::string::npos) << seen[0].head;
    EXPECT_EQ(seen[1].head.rfind("GET /pull?", 0), 0u) << seen[1].head;
    EXPECT_EQ(seen[1].head.substr(0, seen[1].head.find('\n')).find("pending"), std::string::npos) << seen[1].head;
    EXPECT_EQ(Plain(a).text("SELECT COUNT(*) FROM t$gen WHERE txid = -2"), "1");
    expectNothingLost("after the pending push went through");
    EXPECT_EQ(serverClients(), "1:Acme 2:Pending");
}

} // namespace

namespace {

// The views of the database that SQLite cannot read, as "a b".
std::string unreadableViews(Plain& p)
{
    std::string out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(p.db, "SELECT name FROM sqlite_master WHERE type = 'view'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name = (const char*)sqlite3_column_text(st, 0);
        sqlite3_stmt* v = nullptr;
        if (sqlite3_prepare_v2(p.db, ("SELECT * FROM \"" + replaced(name, "\"", "\"\"") + "\"").c_str(), -1, &v,
                               nullptr) != SQLITE_OK)
            out += (out.empty() ? "" : " ") + name;
        sqlite3_finalize(v);
    }
    sqlite3_finalize(st);
    return out;
}

// The desktop program keeps objects of its own on synced tables: indexes of
// every kind, a view, a trigger. Whatever the server does to a table's
// schema, the syncs go on working and those objects stay as they were,
// following a renamed table under its new name, or go with what the server
// removed (the table, or a column they read). Each case runs with the
// sync-details option off and on, and ends with a further server change that
// renames another table: SQLite checks a rename against every view and
// trigger of the database, so an object left naming something gone fails it.
class SchemaChanges : public SyncRun {
protected:
    void runTable(const char* options);
};

TEST_F(SchemaChanges, DesktopObjectsOutliveEachChange) { runTable("{}"); }
TEST_F(SchemaChanges, DesktopObjectsOutliveEachChangeWithSyncDetails) { runTable("{\"sync_details\": {\"log\": true}}"); }

void SchemaChanges::runTable(const char* options)
{
    const std::string rate = R"("c3": {"name": "rate", "type": {"name": "sint32"}})";
    // The schema with the client table's name and columns after "name" (none:
    // no client table), and the tag table's name.
    auto schema = [](const std::string& clientName, const std::string& clientCols, const std::string& tagName) {
        std::string client = R"("t1": {"name": ")" + clientName + R"(", "txid": 1, "cols": {)"
                             R"("c1": {"name": "id", "type": {"name": "identity"}},)"
                             R"("c2": {"name": "name", "type": {"name": "text", "width": 40, "nocase": true}})" +
                             clientCols + "}}, ";
        return R"({"tbls": {)" + (clientCols == "none" ? std::string() : client) +
               R"("t2": {"name": ")" + tagName + R"(", "txid": 1, "cols": {"c1": {"name": "id", "type": {"name": "identity"}},)"
               R"("c2": {"name": "label", "type": {"name": "text", "width": 20}}}},)"
               R"("t3": {"name": "project", "txid": 1, "cols": {"c1": {"name": "id", "type": {"name": "identity"}},)"
               R"("c2": {"name": "tag", "type": {"name": "sint64"}, "fk": {"ref_tbl_id": "t2", "ref_col_id": "c1",)"
               R"("name": "fk_tag", "deferred": true, "on_delete": "CASCADE", "on_update": "NO ACTION"}}}}}})";
    };
    const std::string cols = ", " + rate;
    const std::string realRate = R"(, "c3": {"name": "rate", "type": {"name": "real8"}})";

    struct Object {
        const char* name;
        const char* sql;
        bool readsRate;
    } objects[] = {
        {"d_plain", "CREATE INDEX d_plain ON client (rate)", true},
        {"d_unique", "CREATE UNIQUE INDEX d_unique ON client (rate, id)", true},
        // Both clients are named alike (the column ignores case), which only
        // the condition allows.
        {"d_partial", "CREATE UNIQUE INDEX d_partial ON client (name) WHERE id > 1", false},
        {"d_expr", "CREATE INDEX d_expr ON client (lower(name), rate * 2)", true},
        {"d_collated", "CREATE INDEX d_collated ON client (name COLLATE BINARY DESC)", false},
        {"d_view", "CREATE VIEW d_view AS SELECT id, name FROM client WHERE rate > 1", true},
        {"d_trigger",
         "CREATE TRIGGER d_trigger AFTER UPDATE OF rate ON client BEGIN INSERT INTO d_log (id) VALUES (new.id); END",
         true},
    };
    struct Change {
        const char* name;
        std::string schema;
        const char* clientAfter;  // the client table's name afterwards; null: gone
        const char* tagAfter;
        bool rateGone;
    } changes[] = {
        {"column type changed (rebuilt)", schema("client", realRate, "tag"), "client", "tag", false},
        {"column added", schema("client", cols + R"(, "c4": {"name": "note", "type": {"name": "text", "width": 20}})", "tag"),
         "client", "tag", false},
        {"table renamed", schema("customer", cols, "tag"), "customer", "tag", false},
        {"table renamed and rebuilt", schema("customer", realRate, "tag"), "customer", "tag", false},
        {"table removed", schema("client", "none", "tag"), nullptr, "tag", true},
        {"two tables' names swapped", schema("tag", cols, "client"), "tag", "client", false},
        {"column dropped (rebuilt)", schema("client", "", "tag"), "client", "tag", true},
    };

    int round = 0;
    // A case that fails stops there and the table goes on with the next.
    for (const Change& change : changes) {
        [&] {
            SCOPED_TRACE(change.name);
            const std::string dbfile = "shapes" + std::to_string(round++);
            const std::string path = dir.file(dbfile + ".db");
            admin("/admin/create?db=" + dbfile,
                  "{\"schema\":" + schema("client", cols, "tag") + ",\"users\":[[\"ann\",\"pw\",true]],\"rows\":{"
                  "\"t1\":[{\"rid\":\"00112233445566778899aabbccddeeff\",\"cols\":{\"id\":1,\"name\":\"Acme\",\"rate\":5}}],"
                  "\"t2\":[{\"rid\":\"10112233445566778899aabbccddeeff\",\"cols\":{\"id\":1,\"label\":\"red\"}}],"
                  "\"t3\":[{\"rid\":\"20112233445566778899aabbccddeeff\",\"cols\":{\"id\":1,\"tag\":1}}]}}");
            auto syncOnce = [&] {
                char* d = nullptr;
                int rc = dravik_sync3(path.c_str(), nullptr, base.c_str(), dbfile.c_str(), kScheme, "ann", "pw",
                                      tmp.c_str(), nullptr, nullptr, options, nullptr, &d);
                details = d ? d : "";
                dravik_free(d);
                return rc;
            };
            ASSERT_EQ(syncOnce(), 0) << details;
            {
                Plain p(path);
                p.exec("CREATE TABLE d_log (id); INSERT INTO client (id, name, rate) VALUES (2, 'acme', 7)");
                for (const Object& o : objects)
                    p.exec(o.sql);
            }
            ASSERT_EQ(syncOnce(), 0) << details;

            auto stays = [&](const Object& o) { return change.clientAfter && !(o.readsRate && change.rateGone); };
            auto expectObjects = [&](const std::string& when) {
                SCOPED_TRACE(when);
                Plain p(path);
                for (const Object& o : objects) {
                    // The text as SQLite keeps it once its table is renamed.
                    std::string expected = "<none>";
                    if (stays(o))
                        expected = replaced(o.sql, " client ", std::string(" \"") + change.clientAfter + "\" ");
                    if (stays(o) && std::string(change.clientAfter) == "client")
                        expected = o.sql;
                    EXPECT_EQ(p.text(std::string("SELECT sql FROM sqlite_master WHERE name = '") + o.name + "'"),
                              expected)
                        << o.name;
                }
                EXPECT_EQ(p.text("PRAGMA integrity_check"), "ok");
                EXPECT_EQ(p.text("SELECT COUNT(*) FROM pragma_foreign_key_check"), "0");
                EXPECT_EQ(unreadableViews(p), "");
                // The sync-details option's tables and views are only those of tables there are.
                EXPECT_EQ(p.text("SELECT group_concat(name, ' ') FROM sqlite_master WHERE (name LIKE 'z$zs\\_%' ESCAPE '\\'"
                                 " AND type = 'table' AND substr(name, 6) NOT IN (SELECT name FROM sqlite_master))"
                                 " OR (name LIKE 'dravik\\_sync\\_%' ESCAPE '\\' AND type = 'view'"
                                 " AND substr(name, 13) NOT IN (SELECT name FROM sqlite_master))"),
                          "<null>");
                if (!change.clientAfter)
                    return;
                EXPECT_EQ(p.text(std::string("SELECT group_concat(id || name, ' ') FROM (SELECT * FROM \"") +
                                 change.clientAfter + "\" ORDER BY id)"),
                          "1Acme 2acme");
                if (!change.rateGone)
                    EXPECT_EQ(p.text("SELECT group_concat(name) FROM (SELECT name FROM d_view ORDER BY id)"), "Acme,acme");
            };

            admin("/admin/set-schema?db=" + dbfile, change.schema);
            ASSERT_EQ(syncOnce(), 0) << details;
            expectObjects("after the change");
            // The desktop goes on writing; its trigger still fires.
            {
                Plain p(path);
                p.exec(std::string("INSERT INTO \"") + change.tagAfter + "\" (id, label) VALUES (2, 'blue')");
                if (change.clientAfter && !change.rateGone)
                    p.exec(std::string("UPDATE \"") + change.clientAfter + "\" SET rate = rate + 1 WHERE id = 2");
            }
            ASSERT_EQ(syncOnce(), 0) << details;
            if (change.clientAfter && !change.rateGone)
                EXPECT_EQ(Plain(path).text("SELECT group_concat(id) FROM d_log"), "2");

            // Another table renamed on top of the change.
            std::string next = replaced(change.schema, std::string("\"name\": \"") + change.tagAfter + "\", \"txid\"",
                                        "\"name\": \"labels\", \"txid\"");
            ASSERT_NE(next, change.schema);
            admin("/admin/set-schema?db=" + dbfile, next);
            ASSERT_EQ(syncOnce(), 0) << details;
            expectObjects("after a further rename");
            EXPECT_EQ(Plain(path).text("SELECT group_concat(label) FROM (SELECT label FROM labels ORDER BY id)"),
                      "red,blue");
        }();
    }
}

} // namespace

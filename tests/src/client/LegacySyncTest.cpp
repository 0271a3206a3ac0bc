// Whole syncs of databases of the older transaction-numbered format against
// the sync-server stand-in: the upgrade to the current format with a pending
// push and unpushed changes, the legacy push and pull statuses from scripted
// replies, and faults, each ending with a check that nothing was lost.
#include "SgTest.h"
#include "SyncServerStand.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "client/LegacyFixture.h"

#include "client/dravik.h"
#include "client/dvk_http.h"
#include "client/dvk_legacy.h"
#include "client/dvk_result_codes.h"
#include "client/sg_dbi.h"
#include "dnativesqlite/dnativesqlite.h"
#include "common/dvk_utils.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

using legacy::blob;
using legacy::hex;
using legacy::rid;

namespace {

const char* const kScheme = DRAVIK_HELPER_AUTH_SCHEME;

class LegacySync : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(stand.start(server_dir.path(), 240));
        base = stand.base;
        admin("/admin/create?db=books", std::string("{\"schema\":") + legacy::schemaJson() +
                                            ",\"users\":[[\"ann\",\"pw\",true]],\"rows\":{\"t1\":[{\"rid\":\"" +
                                            hex(rid(1)) + "\",\"cols\":{\"id\":1,\"name\":\"a\"}}]}}");
        // The dbfile as the older client knows it: its transaction 1 is
        // generation 1, and its first stamp is the server's.
        admin("/admin/legacy?db=books", "{\"first\":\"" + hex(rid(1, 's')) + "\",\"stamps\":{\"1\":\"" +
                                            hex(rid(1, 's')) + "\"}}");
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

    int sync(const std::string& path)
    {
        char* d = nullptr;
        int rc = dravik_sync(path.c_str(), nullptr, base.c_str(), "books", kScheme, "ann", "pw", tmp.c_str(), &d);
        details = d ? d : "";
        dravik_free(d);
        return rc;
    }

    // The older database of the tests: synced up to transaction 1; pending
    // push 2 inserts row 2; the open transaction 3 inserts row 3 and updates
    // row 1.
    void makeLegacy(const std::string& path, bool pending = true, bool unpushed = true)
    {
        legacy::Db d(path);
        legacy::Layout l;
        l.level = 0;
        l.ttx = true;
        l.ts = true;
        l.Y = 1;
        l.pending = pending;
        l.newest = pending ? 3 : 2;
        legacy::makeOld(d, l);
        d.put("t1", 1, 1, {"1", "'a'"});
        if (pending)
            d.put("t1", 2, 2, {"2", "'pending'"});
        if (unpushed) {
            long long open = pending ? 3 : 2;
            d.put("t1", 3, open, {"3", "'unpushed'"});
            d.put("t1", 1, open, {"1", "'a2'"});
            d.exec("UPDATE t$v SET v=1 WHERE k=9");
        }
    }

    static std::string clients(const std::string& path)
    {
        return legacy::Sql(path).text("SELECT group_concat(id || ':' || name, ' ') FROM (SELECT * FROM clients ORDER BY id)");
    }
    // The server's live clients rows as "id:name ...".
    std::string serverClients()
    {
        const std::string out = ClientRowsOf(pCtx, admin("/admin/dump?db=books&tbl=t1"));
        EXPECT_NO_SG_ERR();
        return out;
    }

    // A (the upgraded database), B (current from the start) and the server
    // hold the same rows; A is in the current format and keeps no legacy
    // state or recovery state.
    void expectNothingLost(const std::string& label, const std::string& want)
    {
        SCOPED_TRACE(label);
        ASSERT_EQ(sync(a), 0) << details;
        ASSERT_EQ(sync(b), 0) << details;
        ASSERT_EQ(sync(a), 0) << details;
        std::string server = serverClients();
        EXPECT_EQ(server, want);
        EXPECT_EQ(clients(a), server);
        EXPECT_EQ(clients(b), server);
        for (const std::string& p : {a, b}) {
            legacy::Sql db(p);
            EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
            EXPECT_EQ(db.text("SELECT COUNT(*) FROM pragma_foreign_key_check"), "0");
            EXPECT_EQ(db.text("SELECT COUNT(*) FROM t$v WHERE k IN (1, 4, 8, 13, 16, 17, 18, 19)"), "0");
            EXPECT_EQ(db.text("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('t$tx', 't$s', 't$txid')"), "0");
            EXPECT_EQ(db.text("SELECT group_concat(txid) FROM t$gen WHERE txid < 0"), "-1");
        }
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }

    // Every recorded request of the script as "METHOD url".
    std::vector<std::string> seenUrls()
    {
        std::string json = admin("/admin/seen");
        SG_varray* pva = nullptr;
        SG_varray__alloc__from_json__sz(pCtx, &pva, json.c_str());
        std::vector<std::string> out;
        SG_uint32 n = 0;
        SG_varray__count(pCtx, pva, &n);
        for (SG_uint32 i = 0; i < n; i++) {
            SG_vhash* one = nullptr;
            const char* m = nullptr;
            const char* u = nullptr;
            SG_varray__get__vhash(pCtx, pva, i, &one);
            SG_vhash__get__sz(pCtx, one, "method", &m);
            SG_vhash__get__sz(pCtx, one, "url", &u);
            out.push_back(std::string(m) + " " + u);
        }
        SG_VARRAY_NULLFREE(pCtx, pva);
        return out;
    }

    TempDir server_dir;
    TempDir dir;
    SyncServerStand stand;
    std::string base, a, b, tmp, details;
};

} // namespace

TEST_F(LegacySync, OlderDatabaseWithPendingAndUnpushedChangesSyncsIntoTheCurrentFormat)
{
    makeLegacy(a);
    admin("/admin/script", "[{\"pass\":true},{\"pass\":true},{\"pass\":true},{\"pass\":true}]");
    ASSERT_EQ(sync(a), 0) << details;
    std::vector<std::string> urls = seenUrls();
    ASSERT_EQ(urls.size(), 4u);
    // The pending push is asked about (upper-case stamp, no token), pushed
    // again without a token, the unpushed changes pushed with the token, and
    // the closing pull brings the upgrade.
    EXPECT_NE(urls[0].find("GET /pull?db=books&pv=5&pending=" + hex(rid(2, 's')) + "&pid=mac"), std::string::npos) << urls[0];
    EXPECT_NE(urls[1].find("&nrp=2"), std::string::npos) << urls[1];
    EXPECT_NE(urls[2].find("&from=1," + hex(rid(1, 's')) + ",0,1,1o1,1"), std::string::npos) << urls[2];
    EXPECT_NE(urls[3].find("pv=6&from="), std::string::npos) << urls[3];

    // Now a database of the current format with the user's changes.
    EXPECT_EQ(clients(a), "1:a2 2:pending 3:unpushed");
    legacy::Sql s(a);
    EXPECT_EQ(s.text("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('t$tx', 't$txid')"), "0");
    EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=14"), [] {
        std::string h = hex(rid(1, 's'));
        std::transform(h.begin(), h.end(), h.begin(), ::tolower);
        return h;
    }());
    // A normal sync follows, and a change made afterwards goes up.
    ASSERT_EQ(sync(a), 0) << details;
    {
        legacy::Sql w(a);
        w.exec("INSERT INTO clients (id, name) VALUES (4, 'after')");
    }
    expectNothingLost("after the upgrade", "1:a2 2:pending 3:unpushed 4:after");
}

TEST_F(LegacySync, PushStatusesAgainstScriptedReplies)
{
    struct Case {
        const char* name;
        std::string reply; // the scripted reply to the push of the unpushed changes
        int want;          // result of the sync (the result code of the public function)
        bool undone;       // the push went back to unpushed and that was committed
    } cases[] = {
        {"403 undoes the pending push", R"({"status":403})", 968, true},
        {"406 unique", R"({"status":406,"headers":{"X-Dravik-Error-Code":"3016"},"body_hex":"6475706c"})", 3016, true},
        {"406 unknown server code", R"({"status":406,"headers":{"X-Dravik-Error-Code":"1"}})", 1480, true},
        {"400 bad dbfile name", R"({"status":400,"headers":{"X-Dravik-Error-Code":"13000"}})", 13000, true},
        {"500 keeps the push pending", R"({"status":500})", 1736, false},
        {"502 is http_error", R"({"status":502})", 2504, false},
        {"dropped connection undoes", R"({"drop":true})", 456, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(a);
        makeLegacy(a, false, true);
        // The push first, then the stand-in answers the closing pull.
        admin("/admin/script", "[" + c.reply + "]");
        EXPECT_EQ(sync(a), c.want) << details;
        std::vector<std::string> urls = seenUrls();
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_NE(urls[0].find("POST /push?db=books&h="), std::string::npos);
        EXPECT_NE(urls[0].find("&pid=mac&from=1," + hex(rid(1, 's'))), std::string::npos) << urls[0];
        EXPECT_NE(urls[0].find("&s=%7b"), std::string::npos) << urls[0];
        EXPECT_EQ(urls[0].find("&filter="), std::string::npos);
        legacy::Sql s(a);
        // The upgrade was committed before anything was sent.
        EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=12"), "3");
        if (c.undone) {
            EXPECT_EQ(s.text("SELECT COUNT(*) FROM t$v WHERE k=4"), "0");
            EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=9"), "1");
            EXPECT_EQ(s.text("SELECT group_concat(DISTINCT txid) FROM \"z$rd$t1\" WHERE txid < 0"), "-1");
        } else {
            EXPECT_EQ(s.text("SELECT COUNT(*) FROM t$v WHERE k=4"), "1");
            EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=9"), "0");
            EXPECT_EQ(s.text("SELECT group_concat(DISTINCT txid) FROM \"z$rd$t1\" WHERE txid < 0"), "-2");
        }
        EXPECT_EQ(clients(a), "1:a2 3:unpushed");
    }
    // After the last failure a plain sync delivers everything.
    admin("/admin/script", "[]");
    expectNothingLost("after the push statuses", "1:a2 3:unpushed");
}

TEST_F(LegacySync, FaultsEndWithNothingLost)
{
    // A pending push the server did not receive, answered with a 244 reply
    // that also reports missing transactions: the search waits for the
    // closing pull, and no change is dropped.
    makeLegacy(a);
    std::string pkg = dir.file("r244.pkg");
    {
        legacy::Pkg k(pkg, false);
        k.header(5, "1," + hex(rid(1, 's')) + ",0,1,1", "0");
        k.reply244(R"({"missing-tx-count":1,"push-succeeded":false})");
        k.rv("t1", "{}", {{1, 7}});
    }
    admin("/admin/script", "[{\"status\":244,\"zlib\":true,\"body_hex\":\"" + hex(TempDir::readPath(pkg)) +
                               "\"},{\"pass\":true},{\"pass\":true},{\"pass\":true}]");
    ASSERT_EQ(sync(a), 0) << details;
    EXPECT_EQ(clients(a), "1:a2 2:pending 3:unpushed");
    expectNothingLost("missing transactions while the pending push is open", "1:a2 2:pending 3:unpushed");
}

TEST_F(LegacySync, ServerThatAnswers244ForeverIsGivenUpOn)
{
    makeLegacy(a, false, false);
    admin("/admin/fault", "{\"forever244\":true}");
    EXPECT_EQ(sync(a), 2504) << details; // http_error
    EXPECT_NE(details.find("244"), std::string::npos) << details;
    admin("/admin/fault", "{}");
    expectNothingLost("after 244 forever", "1:a");
}

// A re-sent pending push that the server refuses (403, or a 406 of a known
// constraint) goes back to the unpushed changes, which the same sync then
// pushes; a 406 with an unknown server code is no refusal: the sync fails and
// the push stays pending.
TEST_F(LegacySync, RefusedResendOfAPendingPushReturnsItToTheUnpushedChanges)
{
    struct Case {
        const char* name;
        std::string reply;
        int want;
    } cases[] = {
        {"403", R"({"status":403})", 0},
        {"406 unique", R"({"status":406,"headers":{"X-Dravik-Error-Code":"3016"}})", 0},
        {"406 unknown code", R"({"status":406,"headers":{"X-Dravik-Error-Code":"1"}})", 1480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(a);
        std::filesystem::remove(b);
        admin("/admin/create?db=books", std::string("{\"schema\":") + legacy::schemaJson() +
                                            ",\"users\":[[\"ann\",\"pw\",true]],\"rows\":{\"t1\":[{\"rid\":\"" +
                                            hex(rid(1)) + "\",\"cols\":{\"id\":1,\"name\":\"a\"}}]}}");
        admin("/admin/legacy?db=books", "{\"first\":\"" + hex(rid(1, 's')) + "\",\"stamps\":{\"1\":\"" +
                                            hex(rid(1, 's')) + "\"}}");
        makeLegacy(a);
        admin("/admin/script", "[{\"pass\":true}," + c.reply + ",{\"pass\":true},{\"pass\":true}]");
        EXPECT_EQ(sync(a), c.want) << details;
        std::vector<std::string> urls = seenUrls();
        ASSERT_GE(urls.size(), 2u);
        EXPECT_NE(urls[1].find("&nrp=2"), std::string::npos) << urls[1];
        if (c.want == 0)
            EXPECT_EQ(serverClients(), "1:a2 2:pending 3:unpushed");
        else {
            EXPECT_EQ(urls.size(), 2u);
            legacy::Sql s(a);
            EXPECT_EQ(s.text("SELECT COUNT(*) FROM t$v WHERE k=4"), "1");
            EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=9"), "1");
        }
        admin("/admin/script", "[]");
        expectNothingLost(c.name, "1:a2 2:pending 3:unpushed");
    }
}

// The helper program killed (SIGKILL) while it waits on the server after each
// of the legacy sync's commit points, then run again: the upgrade, the
// committed pending push and the applied push reply (not yet committed).
TEST_F(LegacySync, HelperKilledAfterEachCommitPointAndRunAgain)
{
    struct Case {
        const char* name;
        size_t stallAt; // the request (1-based) the stand-in stalls on
        const char* key4;
    } cases[] = {
        {"after the upgrade", 1, "1"},
        {"after the pending push was committed", 3, "1"},
        {"after the push reply was applied", 4, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(a);
        std::filesystem::remove(b);
        admin("/admin/create?db=books", std::string("{\"schema\":") + legacy::schemaJson() +
                                            ",\"users\":[[\"ann\",\"pw\",true]],\"rows\":{\"t1\":[{\"rid\":\"" +
                                            hex(rid(1)) + "\",\"cols\":{\"id\":1,\"name\":\"a\"}}]}}");
        admin("/admin/legacy?db=books", "{\"first\":\"" + hex(rid(1, 's')) + "\",\"stamps\":{\"1\":\"" +
                                            hex(rid(1, 's')) + "\"}}");
        makeLegacy(a);
        std::string script = "[";
        for (size_t i = 1; i < c.stallAt; i++)
            script += "{\"pass\":true},";
        script += "{\"stall\":60}]";
        admin("/admin/script", script);

        std::string exe = test_binary_dir() + "/src/BellwickSync";
        int in[2];
        ASSERT_EQ(pipe(in), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {exe, a, "books", base, "ann"};
        std::vector<char*> argv;
        for (std::string& s : args)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        ASSERT_EQ(write(in[1], "pw", 2), 2);
        close(in[1]);
        bool reached = false;
        for (int i = 0; i < 1500 && !reached; i++) {
            reached = seenUrls().size() >= c.stallAt;
            if (!reached)
                usleep(20000);
        }
        EXPECT_TRUE(reached);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        {
            legacy::Sql s(a);
            EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=12"), "3"); // the upgrade stays
            EXPECT_EQ(s.text("SELECT COUNT(*) FROM t$v WHERE k=4"), c.key4);
        }
        admin("/admin/script", "[]");
        ASSERT_EQ(sync(a), 0) << details;
        expectNothingLost(c.name, "1:a2 2:pending 3:unpushed");
    }
}

// The closing pull of a legacy database against scripted replies; a token
// that would change the request is refused before anything is sent.
TEST_F(LegacySync, PullStatusesAgainstScriptedReplies)
{
    struct Case {
        const char* name;
        std::string reply;
        int want; // the engine's code, 0 for success
    } cases[] = {
        {"304: nothing to apply", R"({"status":304})", 0},
        {"401", R"({"status":401})", 401},
        {"404", R"({"status":404})", 404},
        {"500 with a deadlock code", R"({"status":500,"headers":{"X-Dravik-Error-Code":"4808"},"body_hex":"6e6f"})", 90},
        {"502", R"({"status":502})", 502},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(a);
        makeLegacy(a, false, false);
        admin("/admin/script", "[" + c.reply + "]");
        int rc = sync(a);
        std::vector<std::string> urls = seenUrls();
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_NE(urls[0].find("GET /pull?db=books&pv=6&from=1," + hex(rid(1, 's')) + ",0,1,1o1,1&pid=mac"),
                  std::string::npos) << urls[0];
        // The engine's code heads the details text.
        EXPECT_EQ(rc == 0, c.want == 0) << details;
        if (c.want)
            EXPECT_NE(details.find("Error " + std::to_string(c.want) + " "), std::string::npos) << details;
        legacy::Sql s(a);
        // Still a legacy database at its position; the upgrade is kept.
        EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=1"), "1," + hex(rid(1, 's')) + ",0,1,1");
        EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=12"), "3");
    }

    // A stored token holding '&' would add a parameter to the request.
    legacy::Sql(a).exec("UPDATE t$v SET v='1,X&u=bob' WHERE k=1");
    admin("/admin/script", "[{\"pass\":true}]");
    EXPECT_NE(sync(a), 0);
    EXPECT_NE(details.find("would change the request"), std::string::npos) << details;
    EXPECT_TRUE(seenUrls().empty());
}

// The stand-in refuses legacy pushes as a server does, and takes a sound one.
TEST_F(LegacySync, StandInJudgesLegacyPushes)
{
    makeLegacy(a, false, false);
    sg_dbi db = {dvk__get_sqlite_functions(), nullptr};
    sg_dbi__open(pCtx, a.c_str(), nullptr, 2, &db);
    ASSERT_NO_SG_ERR();
    struct Case {
        const char* name;
        int version;
        bool pushRow;
        const char* table;
        bool badHash;
        SG_error want;
    } cases[] = {
        {"sound package", 5, true, "t1", false, SG_ERR_OK},
        {"another package version", 4, true, "t1", false, DVK_ERR_PACKAGE_REJECTED},
        {"no pushed transaction", 5, false, "t1", false, DVK_ERR_PACKAGE_REJECTED},
        {"unknown table", 5, true, "t9", false, DVK_ERR_PACKAGE_REJECTED},
        {"hash of other bytes", 5, true, "t1", true, DVK_ERR_PACKAGE_REJECTED},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pkg = dir.file("push" + std::to_string(++n) + ".pkg");
        {
            legacy::Pkg k(pkg, false);
            k.header(c.version, "", "0");
            if (c.pushRow)
                k.exec("INSERT INTO p$tx VALUES (9223372036854775792, NULL, " + blob(rid(n, 'p')) + ", 0)");
            k.exec(std::string("CREATE TABLE \"p$u$") + c.table + "\" (z_rid BLOB NOT NULL, z_txid INTEGER NOT NULL, \"id\", \"name\")");
            k.exec(std::string("CREATE TABLE \"p$rd$") + c.table + "\" (rid BLOB NOT NULL, txid_rec_add INTEGER NULL, txid_rec_del INTEGER NULL, txid INTEGER NOT NULL)");
            k.exec(std::string("INSERT INTO \"p$u$") + c.table + "\" VALUES (" + blob(rid(20 + n)) +
                   ", 9223372036854775792, " + std::to_string(20 + n) + ", 'pushed')");
            k.exec(std::string("INSERT INTO \"p$rd$") + c.table + "\" VALUES (" + blob(rid(20 + n)) +
                   ", 9223372036854775792, NULL, 9223372036854775792)");
        }
        std::string z = pkg + ".z";
        SG_zlib__deflate__file(pCtx, pkg.c_str(), z.c_str());
        char hash[41] = "";
        sg_e__sha1_file(pCtx, c.badHash ? z.c_str() : pkg.c_str(), hash);
        char* reply = nullptr;
        SG_bool is244 = SG_FALSE;
        dvk__perform_legacy_push_request(pCtx, nullptr, db.psql, db.psdb, tmp.c_str(), 0, base.c_str(), "books", kScheme,
                                         "ann", "pw", 0, hash, pkg.c_str(), z.c_str(), nullptr, nullptr, SG_FALSE, nullptr,
                                         &reply, &is244);
        EXPECT_EQ(err(), c.want) << description();
        SG_context__err_reset(pCtx);
        EXPECT_EQ(reply, nullptr); // 204 (nrp=2) or a refusal: no reply package
        EXPECT_FALSE(is244);
    }
    db.psql->close(db.psdb);
    EXPECT_EQ(serverClients(), "1:a 21:pushed");
}

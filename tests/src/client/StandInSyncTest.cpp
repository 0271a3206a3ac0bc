// Push and pull requests against the sync server stand-in (tests/servers),
// run as its own process on a loopback port.
#include "SgTest.h"
#include "SyncServerStand.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_http.h"
#include "client/dvk_requests.h"
#include "client/dvk_result_codes.h"
#include "client/sg_dbi.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// One value of a query on an SQLite file, as text ("<none>" without a row).
std::string query(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    std::string v = "<none>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_text(st, 0) ? (const char*)sqlite3_column_text(st, 0) : "<null>";
    // The statement goes first, as SQLite does not close a connection that still has one. Both
    // calls accept null.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Fixture with a server process of its own and a local database inside an open transaction.
// Packages are real SQLite files in dir: the helpers build them, send or fetch them and return
// their paths, which query then reads.
class StandIn : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(stand.start(dir.path(), 120));
        // Taken after the start, which settles the address of the server.
        base = stand.base;

        db.psql = dvk__get_sqlite_functions();
        sg_dbi__open(pCtx, dir.file("local.db").c_str(), nullptr, 6, &db);
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        SG_bool created = SG_FALSE;
        ensure_housekeeping_tables_exist(pCtx, SG_FALSE, db.psql, db.psdb, &created);
        ASSERT_NO_SG_ERR();

        // The dbfile starts at generation 1 with one row in each of three tables. The tests rely
        // on the values: Acme's rate of 12.5 passes a later filter, and the t3 pair (1, 1) is the
        // one a push duplicates. The password of bob is valid, but his false flag earns him a 403.
        admin("/admin/create?db=books",
              "{\"schema\":" + src_fixture("schema_small.json")
                  + ",\"users\":[[\"ann\",\"pw\",true],[\"bob\",\"pw\",false]],"
                    "\"rows\":{\"t1\":[{\"rid\":\"00112233445566778899aabbccddeeff\","
                    "\"cols\":{\"id\":1,\"name\":\"Acme\",\"rate\":12.5}}],"
                    "\"t2\":[{\"rid\":\"10112233445566778899aabbccddeeff\","
                    "\"cols\":{\"id\":1,\"client\":1,\"it's \\\"odd\\\"\":1}}],"
                    "\"t3\":[{\"rid\":\"20112233445566778899aabbccddeeff\",\"cols\":{\"proj\":1,\"seq\":1}}]}}");
    }
    void TearDown() override
    {
        stand.stop();
        if (db.psdb)
            db.psql->close(db.psdb);
        SgTest::TearDown();
    }

    std::string admin(const std::string& path, const std::string& body)
    {
        return stand.admin(pCtx, dir, path, body);
    }

    // A pull as the sync does it; the package path (or "") and the 244 flag.
    std::string pull(const char* from, const char* user = "ann", const char* password = "pw",
                     const char* dbfile = "books", const char* pending = nullptr)
    {
        // An empty result means either 304 or an error, so callers look at pCtx to tell them
        // apart. The package file stays in dir for query to open. The filter id and token come
        // from the fixture's members.
        char* path = nullptr;
        flag244 = SG_FALSE;
        sg_e__request_pull(pCtx, nullptr, db.psql, db.psdb, DVK_PKG_VERSION, dir.path().c_str(), 0, base.c_str(),
                           dbfile, "plain", user, password, filterId, from, pending,
                           token.empty() ? nullptr : token.c_str(), &path, &flag244);
        std::string r = path ? path : "";
        _sg_free(pCtx, path);
        return r;
    }

    // A client package made of `body` (SQL after p$gen and its header row),
    // compressed beside it; its SHA-1 into hash.
    std::string clientPackage(const std::string& name, const std::string& body, char* hash)
    {
        // The database has to be closed before it is compressed and hashed, so that the file is
        // complete. hash needs room for 41 characters, 40 digits and the terminator.
        std::string path = dir.file(name);
        sqlite3* p = nullptr;
        sqlite3_open(path.c_str(), &p);
        // The page size takes effect only while the database is still empty, so it precedes the
        // tables. Generation 0 is the header row with the package version.
        std::string sql = "PRAGMA page_size=512; BEGIN;"
                          "CREATE TABLE p$gen(generation INTEGER PRIMARY KEY, id INTEGER);"
                          "INSERT INTO p$gen VALUES (0, '{\"pv\":6}');" + body + "COMMIT;";
        EXPECT_EQ(sqlite3_exec(p, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(p);
        sqlite3_close(p);
        SG_zlib__deflate__file(pCtx, path.c_str(), (path + ".z").c_str());
        // The hash is that of the uncompressed file, not of the ".z" file beside it.
        sg_e__sha1_file(pCtx, path.c_str(), hash);
        return path;
    }

    // A client package of one local generation (-2, stamp 16 bytes of `tag`)
    // inserting one t1 row.
    std::string makePackage(const std::string& name, char tag, const std::string& rowName, char* hash)
    {
        // The values follow the columns of T1: row id, no deleted generation, added in -2, then id
        // 2, the name and rate 1. That low rate is what the filter test later excludes.
        return clientPackage(name, localGen(-2, tag) + T1 + "INSERT INTO \"p$u$t1\" VALUES "
                                       "(x'ffeeddccbbaa99887766554433221100', NULL, -2, 2, '" + rowName + "', 1);",
                             hash);
    }
    static std::string localGen(int gen, char tag)
    {
        // The tag is repeated as 32 hexadecimal digits, so it must be one itself: 'a' gives 16
        // bytes of 0xaa. The same 32 characters name the push as pending in a later pull.
        return "INSERT INTO p$gen VALUES (" + std::to_string(gen) + ", x'" + std::string(32, tag) + "');";
    }
    // Inserts into this table give their values by position, so they depend on this column order.
    inline static const std::string T1 =
        "CREATE TABLE \"p$u$t1\" (z_rid BLOB, z_gen_del INT, z_gen_add INT, \"id\", \"name\", \"rate\");";

    // The status of a raw pull, for the statuses the client folds together.
    SG_int32 rawPullStatus(const std::string& query)
    {
        // The text passed in is appended to a URL that already has parameters, so it has to begin
        // with "&".
        SG_int32 status = 0;
        sg_e__http__transfer(pCtx, (base + "/pull?db=books&pv=6&s=plain&u=ann" + query).c_str(), "pw", nullptr,
                             nullptr, nullptr, nullptr, &status, nullptr);
        return status;
    }

    // Needs the ".z" file that clientPackage leaves beside the package. Unlike pull, it sends
    // neither the filter id nor the token of the fixture.
    std::string push(const std::string& pkg, const char* hash, const char* from, SG_bool flag = SG_FALSE)
    {
        char* path = nullptr;
        flag244 = SG_FALSE;
        dvk__perform_push_request(pCtx, nullptr, db.psql, db.psdb, dir.path().c_str(), 0, base.c_str(), "books",
                                  "plain", "ann", "pw", 0, hash, pkg.c_str(), (pkg + ".z").c_str(), from, nullptr,
                                  flag, &path, &flag244);
        std::string r = path ? path : "";
        _sg_free(pCtx, path);
        return r;
    }

    std::string baselineOf(const std::string& pkg)
    {
        return query(pkg, "SELECT generation || 'g' || id FROM p$gen WHERE generation > 0 ORDER BY generation DESC");
    }

    TempDir dir;
    SyncServerStand stand;
    std::string base;
    sg_dbi db{};
    SG_bool flag244 = SG_FALSE;
    // Stays 0 except where a test asks for a particular filter.
    SG_int64 filterId = 0;
    // While empty, a pull passes null for the filter-base token.
    std::string token;
};

TEST_F(StandIn, PullAnswersByAuthenticationMembershipAndBaseline)
{
    // The three refusals differ in one thing each: a wrong password, a user without access and an
    // unknown dbfile.
    pull(nullptr, "ann", "wrong");
    EXPECT_EQ(takeErr(), DVK_ERR_HTTP(401));
    pull(nullptr, "bob", "pw");
    EXPECT_EQ(takeErr(), DVK_ERR_HTTP(403));
    pull(nullptr, "ann", "pw", "nothere");
    EXPECT_EQ(takeErr(), DVK_ERR_DBFILE_NOT_FOUND);

    // Without a baseline the server sends everything it holds, and this is not flagged as a
    // history answer.
    std::string full = pull(nullptr);
    ASSERT_NO_SG_ERR();
    ASSERT_FALSE(full.empty());
    EXPECT_FALSE(flag244);
    EXPECT_EQ(query(full, "SELECT json_extract(id, '$.pv') FROM p$gen WHERE generation=0"), "6");
    EXPECT_EQ(query(full, "SELECT length(json_extract(id, '$.first-rstamp')) FROM p$gen WHERE generation=0"), "32");
    EXPECT_EQ(query(full, "SELECT json_extract(id, '$.schema.tbls.t1.name') FROM p$gen WHERE generation=0"),
              "clients");
    EXPECT_EQ(query(full, "SELECT name FROM \"p$u$t1\""), "Acme");
    std::string from = baselineOf(full);
    // A match at position 0 means the baseline starts with generation 1, the one the dbfile was
    // created with.
    EXPECT_EQ(from.rfind("1g", 0), 0u);

    EXPECT_EQ(pull(from.c_str()), "");
    ASSERT_NO_SG_ERR();  // 304: nothing new
    // The generation is right but the stamp is not the server's, so the two histories differ. The
    // answer is a flagged package that holds generation 1 again.
    std::string hist = pull("1g5");
    ASSERT_NO_SG_ERR();
    EXPECT_TRUE(flag244);
    EXPECT_EQ(query(hist, "SELECT COUNT(*) FROM p$gen WHERE generation=1"), "1");
    pull(from.c_str(), "ann", "pw", "books", "0123abcd");
    ASSERT_NO_SG_ERR();
    EXPECT_TRUE(flag244);  // a pending push the server does not hold
}

TEST_F(StandIn, PushReplyHoldsThePushersChangesAndRePushesAreDeduplicated)
{
    std::string from = baselineOf(pull(nullptr));
    ASSERT_NO_SG_ERR();
    char hash[41];
    std::string pkg = makePackage("p1", 'a', "Bolt", hash);
    ASSERT_NO_SG_ERR();

    std::string reply = push(pkg, hash, from.c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_FALSE(flag244);
    // The local generation -2 comes back as server generation 2, both in p$gen and in the row's
    // z_gen_add.
    EXPECT_EQ(query(reply, "SELECT name FROM \"p$u$t1\" WHERE z_gen_add=2"), "Bolt");
    EXPECT_EQ(query(reply, "SELECT COUNT(*) FROM p$gen WHERE generation=2"), "1");

    // The client repeats a push whose answer it may have missed, with its old baseline. The server
    // knows the stamp, so the highest generation remains 2.
    push(pkg, hash, from.c_str());  // the same stamp again
    ASSERT_NO_SG_ERR();
    std::string dump = admin("/admin/dump?db=books&tbl=t1", "");
    EXPECT_NE(dump.find("\"Bolt\""), std::string::npos) << dump;
    EXPECT_EQ(query(pull(nullptr), "SELECT MAX(generation) FROM p$gen"), "2");

    // The hash does not match the package sent, so the server rejects the push.
    char wrong[41] = "0000000000000000000000000000000000000000";
    push(pkg, wrong, from.c_str());
    EXPECT_EQ(takeErr(), DVK_ERR_PACKAGE_REJECTED);
}

// Each fault is set just before the request it is meant for. The pull after the corrupt reply
// works again without the fault being cleared.
TEST_F(StandIn, FaultsReachTheClientAsTheirErrors)
{
    admin("/admin/fault", "{\"status\":502}");
    pull(nullptr);
    EXPECT_EQ(takeErr(), DVK_ERR_HTTP(502));
    admin("/admin/fault", "{\"drop_after\":20}");
    pull(nullptr);
    EXPECT_EQ(takeErr(), DVK_ERR_NETWORK_FAILED);
    admin("/admin/fault", "{\"corrupt\":true}");
    pull(nullptr);
    // Damaged bytes may fail at different stages of decoding, so no exact code is asked for.
    EXPECT_TRUE(SG_context__has_err(pCtx));
    SG_context__err_reset(pCtx);

    // The push is taken but its reply lost: the flag survives the rollback and
    // a pull naming the pending stamp learns the server holds it.
    std::string from = baselineOf(pull(nullptr));
    char hash[41];
    std::string pkg = makePackage("p1", 'b', "Cog", hash);
    ASSERT_NO_SG_ERR();
    admin("/admin/fault", "{\"drop_after_commit\":true}");
    // The flag argument is on, so the lost reply is noted in t$v. The server has committed the
    // push, which the client cannot know.
    push(pkg, hash, from.c_str(), SG_TRUE);
    EXPECT_EQ(takeErr(), DVK_ERR_NETWORK_FAILED);
    // Undoes the client's open transaction, as a failed sync would, and leaves just what was
    // committed apart from it.
    sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK TRANSACTION");
    SG_int32 flagged = 0;
    sg_dbi__execf__int32(pCtx, db.psql, db.psdb, &flagged, "SELECT COUNT(*) FROM t$v WHERE k=%d",
                         (int)tv_push_probably_failed);
    EXPECT_EQ(flagged, 1);
    // The baseline is still generation 1, but the pending stamp of 32 "b" is known to the server.
    // It answers without the history flag and sends the Cog row, whereas an unknown stamp sets the
    // flag.
    std::string held = pull(from.c_str(), "ann", "pw", "books", std::string(32, 'b').c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_FALSE(flag244);
    EXPECT_EQ(query(held, "SELECT name FROM \"p$u$t1\""), "Cog");
}

TEST_F(StandIn, StatusAfterCommitTruncatedRepliesAndEndless244)
{
    std::string from = baselineOf(pull(nullptr));
    char hash[41];
    std::string pkg = makePackage("p1", 'c', "Dial", hash);
    ASSERT_NO_SG_ERR();
    // With "after" the server commits first and then reports deadlocks, so an error status alone
    // does not prove that a push was not taken.
    admin("/admin/fault", "{\"status\":500,\"code\":4808,\"when\":\"after\"}");
    push(pkg, hash, from.c_str());
    EXPECT_EQ(takeErr(), SG_ERR_DEADLOCK_VICTIM);
    EXPECT_NE(admin("/admin/dump?db=books&tbl=t1", "").find("\"Dial\""), std::string::npos);  // taken all the same

    // A reply cut short counts as a network failure and not as a damaged package.
    admin("/admin/fault", "{\"truncate\":5}");
    pull(nullptr);
    EXPECT_EQ(takeErr(), DVK_ERR_NETWORK_FAILED);

    // This fault lasts beyond one request, which the two pulls show. The empty fault object below
    // ends it.
    admin("/admin/fault", "{\"forever244\":true}");
    for (int i = 0; i < 2; i++) {
        pull(from.c_str());
        ASSERT_NO_SG_ERR();
        EXPECT_TRUE(flag244);
    }
    admin("/admin/fault", "{}");
    pull(nullptr);
    ASSERT_NO_SG_ERR();
    EXPECT_FALSE(flag244);
}

// Each push below breaks one rule the host database keeps; it is refused with
// its server code, which the client maps, and the dbfile keeps what it had.
TEST_F(StandIn, PushesThatBreakARuleAreRefusedWithTheirCodes)
{
    std::string from = baselineOf(pull(nullptr));
    ASSERT_NO_SG_ERR();
    // The last column is named it's "odd": SQL doubles the inner quotes and C++ escapes each of
    // them.
    const std::string T2 = "CREATE TABLE \"p$u$t2\" (z_rid BLOB, z_gen_del INT, z_gen_add INT, \"id\", \"client\", "
                           "\"started\", \"it's \"\"odd\"\"\");";
    const std::string T3 = "CREATE TABLE \"p$u$t3\" (z_rid BLOB, z_gen_del INT, z_gen_add INT, \"proj\", \"seq\");";
    const std::string rid = "x'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'";
    // Each body follows one local generation. The t3 row (1, 1) repeats an existing pair, client
    // 99 and proj 99 point to no row, and x'aabbcc' is a row id of 3 bytes instead of 16. The
    // details are a part of the message to look for.
    struct Row {
        std::string body;
        SG_error code;
        const char* details;
    } rows[] = {
        {T1 + "INSERT INTO \"p$u$t1\" VALUES (" + rid + ", NULL, -2, 2, NULL, 1);", DVK_ERR_CONSTRAINT, "NOT NULL"},
        {T3 + "INSERT INTO \"p$u$t3\" VALUES (" + rid + ", NULL, -2, 1, 1);", DVK_ERR_UNIQUE_CONSTRAINT, "UNIQUE"},
        {T2 + "INSERT INTO \"p$u$t2\" VALUES (" + rid + ", NULL, -2, 2, 1, NULL, -1);", DVK_ERR_CHECK_CONSTRAINT,
         "CHECK"},
        {T2 + "INSERT INTO \"p$u$t2\" VALUES (" + rid + ", NULL, -2, 2, 99, NULL, 1);",
         DVK_ERR_FOREIGN_KEY_CONSTRAINT, "FOREIGN KEY"},
        {T3 + "INSERT INTO \"p$u$t3\" VALUES (" + rid + ", NULL, -2, 99, 2);", DVK_ERR_FOREIGN_KEY_CONSTRAINT,
         "FOREIGN KEY"},
        {"CREATE TABLE \"p$u$t1\" (z_rid BLOB, z_gen_del INT, z_gen_add INT, \"id\", \"bogus\");"
         "INSERT INTO \"p$u$t1\" VALUES (" + rid + ", NULL, -2, 2, 1);",
         DVK_ERR_PACKAGE_REJECTED, "unknown column bogus"},
        {T1 + "INSERT INTO \"p$u$t1\" VALUES (x'aabbcc', NULL, -2, 2, 'Bolt', 1);", DVK_ERR_PACKAGE_REJECTED,
         "row id of 3 bytes"},
        {"CREATE TABLE \"p$u$t9\" (z_rid BLOB, z_gen_del INT, z_gen_add INT);", DVK_ERR_PACKAGE_REJECTED,
         "unknown table t9"},
    };
    // One character for each of the eight rows, and each a hexadecimal digit. A repeated stamp
    // would be taken for a push already made, so another row needs another character.
    const char* tag = "abcdef12";  // a fresh stamp for each push
    for (const Row& row : rows) {
        char hash[41];
        std::string pkg = clientPackage(std::string("p") + *tag, localGen(-2, *tag) + row.body, hash);
        tag++;
        // The same baseline serves each push, since a refused one leaves the server at generation
        // 1.
        push(pkg, hash, from.c_str());
        EXPECT_EQ(err(), row.code) << row.body;
        EXPECT_NE(description().find(row.details), std::string::npos) << description();
        SG_context__err_reset(pCtx);
    }
    EXPECT_EQ(pull(from.c_str()), "");  // 304: no push made a generation
    ASSERT_NO_SG_ERR();
}

TEST_F(StandIn, LocalGenerationsOfOnePushApplyOldestFirst)
{
    std::string from = baselineOf(pull(nullptr));
    char hash[41];
    const std::string rid = "x'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb'";
    // Both rows are versions of one row id: "Old" is added in -3, and "New" deletes that version
    // and is added in -2. Applied the other way round, "New" would refer to a version not there
    // yet. -3 is the older generation, though -2 is listed first.
    std::string pkg = clientPackage("p", localGen(-2, 'd') + localGen(-3, 'e') + T1 + "INSERT INTO \"p$u$t1\" VALUES (" +
                                             rid + ", NULL, -3, 2, 'Old', 1), (" + rid + ", -3, -2, 2, 'New', 1);",
                                    hash);
    push(pkg, hash, from.c_str());
    ASSERT_NO_SG_ERR();
    std::string dump = admin("/admin/dump?db=books&tbl=t1", "");
    EXPECT_NE(dump.find("\"New\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("\"Old\""), std::string::npos) << dump;
}

// The server restored an older copy and lost generation 2: a push that holds
// it brings it back under its own number and stamp; a history that went
// another way since, or recovered data the server refuses, is code 4296.
TEST_F(StandIn, RecoveryPushesBringLostGenerationsBackOrAreRefused)
{
    std::string full = pull(nullptr);
    std::string from = baselineOf(full);
    // Saves the server at generation 1, to be restored twice below.
    admin("/admin/snapshot?db=books", "");
    char hash[41];
    // makePackage fills hash while the arguments are evaluated, so it is ready when push reads it.
    std::string reply = push(makePackage("p1", 'a', "Bolt", hash), hash, from.c_str());
    ASSERT_NO_SG_ERR();
    std::string stamp2 = query(reply, "SELECT id FROM p$gen WHERE generation=2");
    // Dropping the two characters "1g" leaves the bare stamp, which works because the generation
    // has one digit.
    std::string gen1 = "INSERT INTO p$gen VALUES (1, " + from.substr(2) + ");";
    // Unlike a normal push, this package holds server generations 1 and 2 with their real stamps
    // and no local one. rowName is put into the SQL as it is, so a text brings its own quotes and
    // NULL stands bare.
    auto recovery = [&](const std::string& name, const std::string& rowName) {
        return clientPackage(name, gen1 + "INSERT INTO p$gen VALUES (2, " + stamp2 + ");" + T1 +
                                       "INSERT INTO \"p$u$t1\" VALUES (x'ffeeddccbbaa99887766554433221100', NULL, 2, 2, " +
                                       rowName + ", 1);",
                             hash);
    };

    admin("/admin/restore?db=books", "");
    // Confirms that generation 2 is really gone, or the recovery below would prove nothing.
    EXPECT_EQ(admin("/admin/dump?db=books&tbl=t1", "").find("Bolt"), std::string::npos);
    push(recovery("r1", "'Bolt'"), hash, from.c_str());
    ASSERT_NO_SG_ERR();
    std::string again = pull(nullptr);
    EXPECT_EQ(query(again, "SELECT id FROM p$gen WHERE generation=2"), stamp2);
    EXPECT_EQ(query(again, "SELECT name FROM \"p$u$t1\" WHERE z_gen_add=2"), "Bolt");

    // Back at generation 1, the recovered row now has no name and breaks NOT NULL. The code
    // arrives as 4296, and the text names the inner code 2760 with its name.
    admin("/admin/restore?db=books", "");
    push(recovery("r2", "NULL"), hash, from.c_str());
    EXPECT_EQ(err(), SG_ERR_SGLIB(307));
    EXPECT_NE(description().find("2760 NOT NULL constraint failed"), std::string::npos) << description();
    EXPECT_NE(description().find("(constraint_violation) occurred while recovering data."), std::string::npos);
    SG_context__err_reset(pCtx);

    // The refused recovery left generation 2 free, so this push takes it with a stamp of its own.
    // The package after it claims the same number with stamp2, which the server cannot reconcile.
    push(makePackage("p2", 'b', "Cog", hash), hash, from.c_str());  // generation 2 again, another stamp
    ASSERT_NO_SG_ERR();
    push(recovery("r3", "'Bolt'"), hash, from.c_str());
    EXPECT_EQ(err(), SG_ERR_SGLIB(307));
    EXPECT_EQ(description(), "history differs at generation 2");
    SG_context__err_reset(pCtx);
}

// Generations older than the oldest kept one: a baseline there gets 245, a
// change of a version made there is refused; a filter id other than the
// dbfile's gets 246.
TEST_F(StandIn, PurgedHistoryAndForeignFilterIds)
{
    std::string from1 = baselineOf(pull(nullptr));
    char hash[41];
    // The baseline of each reply feeds the next push, which brings the server to generation 3.
    std::string from2 = baselineOf(push(makePackage("p1", 'a', "Bolt", hash), hash, from1.c_str()));
    push(makePackage("p2", 'b', "Cog", hash), hash, from2.c_str());
    ASSERT_NO_SG_ERR();
    // Generation 3 becomes the oldest one kept, and full packages report it as g0.
    admin("/admin/purge?db=books&g0=3", "");

    std::string full = pull(nullptr);
    EXPECT_EQ(query(full, "SELECT json_extract(id, '$.g0') FROM p$gen WHERE generation=0"), "3");
    std::string from3 = baselineOf(full);
    // from2 lies at generation 2, below the oldest kept, and gets 245. from3 is current and gets
    // 304.
    EXPECT_EQ(rawPullStatus("&from=" + from2), 245);
    EXPECT_EQ(rawPullStatus("&from=" + from3), 304);
    pull(from1.c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_TRUE(flag244);

    // The row replaces the Acme version made in generation 1, which is purged. The baseline from3
    // is valid, so the refusal is due to the row alone.
    std::string pkg = clientPackage("p3", localGen(-2, 'c') + T1 +
                                              "INSERT INTO \"p$u$t1\" VALUES (x'00112233445566778899aabbccddeeff', 1, "
                                              "-2, 1, 'Acme two', 1);",
                                    hash);
    push(pkg, hash, from3.c_str());
    EXPECT_EQ(takeErr(), DVK_ERR_PURGED_DATA_REFERENCED);

    // The dbfile answers filter id 7 with a normal 200, so 8 is the foreign one.
    EXPECT_EQ(rawPullStatus("&filter=8"), 246);
    EXPECT_EQ(rawPullStatus("&filter=7"), 200);
    // The same mismatch through the client's own pull appears as the history flag.
    filterId = 8;
    pull(nullptr);
    ASSERT_NO_SG_ERR();
    EXPECT_TRUE(flag244);
}

// A filter change reaches a client through its filter-base token: the
// filtered table's content is discarded and the passing rows sent again.
TEST_F(StandIn, AFilterChangeDiscardsAndResendsTheTable)
{
    std::string from = baselineOf(pull(nullptr));
    char hash[41];
    std::string reply = push(makePackage("p1", 'a', "Bolt", hash), hash, from.c_str());  // rate 1
    ASSERT_NO_SG_ERR();
    // The reply to the push is already at generation 2, so the pull below has nothing to fetch and
    // depends on the token alone.
    from = baselineOf(reply);
    token = query(reply, "SELECT json(json_extract(id, '$.filter-base')) FROM p$gen WHERE generation=0");
    EXPECT_EQ(pull(from.c_str()), "");  // 304 with a current token
    ASSERT_NO_SG_ERR();

    // Acme at 12.5 passes this filter and Bolt at 1 does not.
    admin("/admin/filter?db=books", "{\"t1\":\"rate > 10\"}");
    std::string pkg = pull(from.c_str());
    ASSERT_NO_SG_ERR();
    ASSERT_FALSE(pkg.empty());
    // The marker to discard is a row whose z_rid is text. Real row ids are blobs, so typeof
    // separates the two kinds.
    EXPECT_EQ(query(pkg, "SELECT COUNT(*) FROM \"p$u$t1\" WHERE z_rid='filter-discard'"), "1");
    EXPECT_EQ(query(pkg, "SELECT group_concat(name) FROM \"p$u$t1\" WHERE typeof(z_rid)='blob'"), "Acme");
    // t2 has no filter change, so the package does not even hold a table for it.
    EXPECT_EQ(query(pkg, "SELECT COUNT(*) FROM sqlite_master WHERE name='p$u$t2'"), "0");

    // The filter change made no generation of its own: from still serves as the baseline, and the
    // new token alone makes the client current.
    token = query(pkg, "SELECT json(json_extract(id, '$.filter-base')) FROM p$gen WHERE generation=0");
    EXPECT_EQ(pull(from.c_str()), "");  // the new token is current
    ASSERT_NO_SG_ERR();
    // A full package is filtered as well, so a new client does not see Bolt either.
    EXPECT_EQ(query(pull(nullptr), "SELECT group_concat(name) FROM \"p$u$t1\""), "Acme");
}

// A column the server added after a client's baseline comes to it in full,
// with the schema that names it.
TEST_F(StandIn, AnAddedColumnComesAsADump)
{
    std::string from = baselineOf(pull(nullptr));
    // The new column gets a value for the existing Acme row, which no client has changed.
    admin("/admin/add-column?db=books",
          "{\"tbl\":\"t1\",\"id\":\"c4\",\"col\":{\"name\":\"note\",\"type\":{\"name\":\"text\",\"width\":20,"
          "\"fixed_width\":false}},\"values\":{\"00112233445566778899aabbccddeeff\":\"hello\"}}");
    std::string pkg = pull(from.c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(query(pkg, "SELECT json_extract(id, '$.schema.tbls.t1.cols.c4.name') FROM p$gen WHERE generation=0"),
              "note");
    // A text z_rid again serves as a marker, here naming the column whose values follow.
    EXPECT_EQ(query(pkg, "SELECT group_concat(z_rid) FROM \"p$u$t1\" WHERE typeof(z_rid)='text'"), "column-dump: note");
    // The dumped rows have a null z_rid and are matched by the key column id, so "1:hello" is the
    // value for client 1.
    EXPECT_EQ(query(pkg, "SELECT id || ':' || note FROM \"p$u$t1\" WHERE z_rid IS NULL"), "1:hello");
    // No row arrives as an ordinary change; the dump alone carries the values.
    EXPECT_EQ(query(pkg, "SELECT COUNT(*) FROM \"p$u$t1\" WHERE typeof(z_rid)='blob'"), "0");
    EXPECT_EQ(pull(baselineOf(pkg).c_str()), "");  // a later baseline gets no dump
    ASSERT_NO_SG_ERR();
}

}  // namespace

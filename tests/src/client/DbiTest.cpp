/*
 * Runs the database helpers against real SQLite files and checks results, error codes and error
 * texts. A fixture opens a fresh database for each test, and the tests pass its function table and
 * connection to the helpers. Helpers report failure through the shared pCtx, so a test that goes
 * on after an expected error clears it first. The transaction tests pair begin with commit and
 * look at what each leaves in the table t$v and in the log.
 */
#include "SgTest.h"

#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "dnativesqlite/dnativesqlite.h"

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class Dbi : public SgTest
{
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/bwsync-dbi-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        db.psql = dvk__get_sqlite_functions();
        sg_dbi__open(pCtx, (dir + "/a.db").c_str(), nullptr, 6, &db);
        ASSERT_NO_SG_ERR();
    }
    void TearDown() override
    {
        // psdb is still null when SetUp stopped before or at the open, and TearDown runs even
        // then. The connection is closed before its folder is removed.
        if (db.psdb)
            db.psql->close(db.psdb);
        (void)system(("rm -rf '" + dir + "'").c_str());
        SgTest::TearDown();
    }
    // Returns nothing: a failure stays in pCtx until the test checks or resets it.
    void exec(const char* sql) { sg_dbi__exec(pCtx, db.psql, db.psdb, sql); }

    std::string dir;
    sg_dbi db{nullptr, nullptr};
};

TEST_F(Dbi, OpenFailureNamesThePath)
{
    sg_dbi other{dvk__get_sqlite_functions(), nullptr};
    sg_dbi__open(pCtx, "/nonexistent-dir/x.db", nullptr, 6, &other);
    EXPECT_EQ(err(), SG_ERR_SQLITE(SQLITE_CANTOPEN));
    EXPECT_EQ(description(), "'unable to open database file' on open/create database '/nonexistent-dir/x.db'.");
    EXPECT_EQ(other.psdb, nullptr);
}

TEST_F(Dbi, ExecAndOneValueReaders)
{
    exec("CREATE TABLE t (k INTEGER, v TEXT)");
    sg_dbi__execf(pCtx, db.psql, db.psdb, "INSERT INTO t VALUES (%d, '%s'), (2, 'b')", 1, "a");
    exec("SELECT * FROM t"); // a statement that returns rows runs to its end
    ASSERT_NO_SG_ERR();

    SG_int32 flag = 1;
    sg_dbi__execf__bool(pCtx, db.psql, db.psdb, &flag, "SELECT k FROM t WHERE k > 10");
    EXPECT_EQ(flag, 1) << "no row leaves the value as the caller set it";
    // The value read is 2 and the flag becomes 1, so any nonzero number counts as true.
    sg_dbi__execf__bool(pCtx, db.psql, db.psdb, &flag, "SELECT k FROM t WHERE k = 2");
    EXPECT_EQ(flag, 1);
    sg_dbi__execf__bool(pCtx, db.psql, db.psdb, &flag, "SELECT 0");
    EXPECT_EQ(flag, 0);
    SG_int64 big = 0;
    // 2^40 * 4 = 2^42, which a reader going through 32 bits would lose.
    sg_dbi__execf__int64(pCtx, db.psql, db.psdb, &big, "SELECT %lld * 4", (long long)1 << 40);
    EXPECT_EQ(big, (SG_int64)1 << 42);
    SG_string* pstr = nullptr;
    // Two rows match, 'b' then 'a'; the first one is the result. The caller owns the string and
    // frees it.
    sg_dbi__execf__string(pCtx, db.psql, db.psdb, &pstr, "SELECT v FROM t ORDER BY k DESC");
    ASSERT_NE(pstr, nullptr);
    EXPECT_STREQ(SG_string__sz(pstr), "b");
    SG_string__free(pCtx, pstr);
    // Cleared after the free, so that the null below shows that an empty result allocates nothing.
    pstr = nullptr;
    sg_dbi__execf__string(pCtx, db.psql, db.psdb, &pstr, "SELECT v FROM t WHERE 0");
    EXPECT_EQ(pstr, nullptr);
    EXPECT_NO_SG_ERR();

    exec("SELECT * FROM missing");
    EXPECT_EQ(err(), SG_ERR_SQLITE(SQLITE_ERROR));
    EXPECT_EQ(description(), "SQL logic error: no such table: missing");
    SG_context__err_reset(pCtx);

    SG_bool b = SG_FALSE;
    SG_dbi__table_exists_in(pCtx, db.psql, db.psdb, "sqlite_master", "t", &b);
    EXPECT_TRUE(b);
    // Pasted in unescaped, this name would make the condition true for every row and the table
    // would seem to exist.
    SG_dbi__table_exists_in(pCtx, db.psql, db.psdb, "sqlite_master", "t' OR 'a'='a", &b);
    EXPECT_FALSE(b) << "the name is a literal";
    SG_dbi__table_exists_in(pCtx, db.psql, db.psdb, "sqlite_master; DROP TABLE t", "t", &b);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
}

TEST_F(Dbi, BeginWaitsForAnotherWriterAndMarksTheEngine)
{
    // Begin puts its marker row, key 19, into this table and commit takes it out again.
    exec("CREATE TABLE t$v (k INTEGER PRIMARY KEY, v)");
    exec("CREATE TABLE log (line TEXT)");

    dvk_sync_details details{};
    // The log statement runs on the same connection as the transaction it reports on.
    details.log_stmt.psql = db.psql;
    details.log_stmt.psdb = db.psdb;
    ASSERT_EQ(db.psql->prepare_v2(db.psdb, "INSERT INTO log (line) VALUES (?)", &details.log_stmt.pStmt), SQLITE_OK);

    // Another connection holds the write lock for a moment.
    sg_dbi other{dvk__get_sqlite_functions(), nullptr};
    sg_dbi__open(pCtx, (dir + "/a.db").c_str(), nullptr, 2, &other);
    ASSERT_NO_SG_ERR();
    sg_dbi__exec(pCtx, other.psql, other.psdb, "BEGIN IMMEDIATE");
    ASSERT_NO_SG_ERR();
    int commit_rc = 0;
    // The thread uses the raw SQLite calls because pCtx is busy in the main thread. Nothing before
    // the join may return early: destroying a thread that is still joinable ends the program.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        sqlite3_stmt* st = nullptr;
        other.psql->prepare_v2(other.psdb, "COMMIT", &st);
        commit_rc = other.psql->step(st);
        other.psql->finalize(st);
    });
    const auto started = std::chrono::steady_clock::now();
    _sqlite_exec_retry__begin_immediate_transaction(pCtx, &details, db.psql, db.psdb);
    const auto waited = std::chrono::steady_clock::now() - started;
    releaser.join();
    // The sleep may begin before the clock is read, so the measured wait can fall a little short
    // of 1200 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(1000)) << "the begin waits for the other writer";
    EXPECT_EQ(commit_rc, SQLITE_DONE);
    EXPECT_EQ(other.psql->close(other.psdb), SQLITE_OK);
    ASSERT_NO_SG_ERR();

    SG_int32 marker = 0;
    // Read on the same connection inside the open transaction, where the uncommitted marker is
    // visible.
    sg_dbi__execf__int32(pCtx, db.psql, db.psdb, &marker, "SELECT v FROM t$v WHERE k = 19");
    EXPECT_EQ(marker, 1);
    _sqlite_exec_retry__commit_transaction(pCtx, &details, db.psql, db.psdb);
    ASSERT_NO_SG_ERR();
    marker = 0;
    sg_dbi__execf__int32(pCtx, db.psql, db.psdb, &marker, "SELECT count(*) FROM t$v WHERE k = 19");
    EXPECT_EQ(marker, 0) << "the marker never reaches the committed database";

    SG_string* pstr = nullptr;
    sg_dbi__execf__string(pCtx, db.psql, db.psdb, &pstr, "SELECT group_concat(line, '|') FROM log");
    ASSERT_NE(pstr, nullptr);
    // The first line was written while the other connection held the lock:
    // its insert waited for it like every statement does, so no line is lost,
    // and whether the wait fell to the line or to the begin, the begin's line
    // tells it (about 1.2 seconds, rounded to whole seconds).
    const std::string lines = SG_string__sz(pstr);
    // The match keeps iterators into the string, so the log text has to stay in a named variable
    // while m is used.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines, m,
                                 std::regex("Executing BEGIN IMMEDIATE TRANSACTION within busy-retry loop\\.\\|"
                                            "Done executing BEGIN IMMEDIATE TRANSACTION\\. ([0-9]+) seconds elapsed\\.\\|"
                                            "Executing COMMIT TRANSACTION within busy-retry loop\\.\\|"
                                            "Done executing COMMIT TRANSACTION\\. [0-9]+ seconds elapsed\\.")))
        << lines;
    EXPECT_GE(std::stoi(m[1].str()), 1) << lines;
    SG_string__free(pCtx, pstr);
    // An open statement would keep the connection from closing in TearDown.
    db.psql->finalize(details.log_stmt.pStmt);
}

TEST_F(Dbi, FailedCommitReportsForeignKeyViolations)
{
    exec("CREATE TABLE t$v (k INTEGER PRIMARY KEY, v)");
    exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    // Deferred, so the insert of orphans succeeds and the violation only shows at commit.
    exec("CREATE TABLE child (p INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
    exec("INSERT INTO child VALUES (7), (8)");
    ASSERT_NO_SG_ERR();
    _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
    // The low byte of an extended SQLite code is its primary code: 787 (foreign key) & 0xff = 19,
    // SQLITE_CONSTRAINT.
    EXPECT_EQ(SG_ERR_CODE(err()) & 0xff, (SG_uint32)SQLITE_CONSTRAINT);
    // Rows 7 and 8 both lack a parent, which counts as two violations, but the table pair is named
    // once.
    EXPECT_EQ(description(), "constraint failed: FOREIGN KEY constraint failed\n"
                             "2 foreign key violations found.\n"
                             "Violation in table \"child\" referencing table \"parent\".");
    SG_context__err_reset(pCtx);
    exec("ROLLBACK TRANSACTION");
    EXPECT_NO_SG_ERR() << "the transaction stays open after a failed commit";
}

TEST_F(Dbi, CommitWithoutHousekeepingTableFails)
{
    // Begin succeeds without t$v; only the commit, which has to clear the marker there, fails.
    _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
    ASSERT_NO_SG_ERR();
    _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
    EXPECT_EQ(err(), SG_ERR_SQLITE(SQLITE_ERROR));
    SG_context__err_reset(pCtx);
    exec("ROLLBACK TRANSACTION");
}

TEST_F(Dbi, PreparedStatementsAndRowCopies)
{
    exec("CREATE TABLE a (x, y)");
    exec("CREATE TABLE b (x, y)");
    exec("INSERT INTO a VALUES (1, 'one'), (2, x'02')");
    sg_dbi_stmt from{}, to{};
    sg_dbi__prepare(pCtx, db.psql, db.psdb, &from, "SELECT x, y FROM %s", "a");
    sg_dbi__prepare(pCtx, db.psql, db.psdb, &to, "INSERT INTO b VALUES (?, ?)");
    ASSERT_NO_SG_ERR();
    // Each row's columns go to the parameters of the insert by position, x to the first and y to
    // the second.
    loop_stmt_to_stmt(pCtx, &from, &to);
    EXPECT_NO_SG_ERR();
    sg_dbi_stmt__finalize(pCtx, &from);
    sg_dbi_stmt__finalize(pCtx, &to);
    EXPECT_EQ(from.pStmt, nullptr);
    SG_int32 n = 0;
    // One text and one blob went in; a copy that turned either into another type would count less
    // than 2.
    sg_dbi__execf__int32(pCtx, db.psql, db.psdb, &n, "SELECT count(*) FROM b WHERE typeof(y) IN ('text','blob')");
    EXPECT_EQ(n, 2);

    sg_dbi__prepare(pCtx, db.psql, db.psdb, &from, "SELECT nope FROM a");
    EXPECT_EQ(err(), SG_ERR_SQLITE(SQLITE_ERROR));
    // A failed prepare leaves the handle null, so there is nothing to finalize.
    EXPECT_EQ(from.pStmt, nullptr);
}

} // namespace

#include "dnativesqlite/dnativesqlite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class SqliteFunctionTable : public ::testing::Test
{
protected:
    const dvk_sqlite_functions* f = dvk__get_sqlite_functions();
    sqlite3* db = nullptr;
    std::string dir;

    void SetUp() override
    {
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
        char tmpl[] = "/tmp/bwsync-sqlfn-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        EXPECT_EQ(f->close(db), SQLITE_OK);
        std::string cmd = "rm -rf '" + dir + "'";
        (void)system(cmd.c_str());
    }
    void exec(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(f->prepare_v2(db, sql, &st), SQLITE_OK) << sql << ": " << f->errmsg(db);
        int rc;
        while ((rc = f->step(st)) == SQLITE_ROW)
        {
        }
        EXPECT_EQ(rc, SQLITE_DONE) << sql;
        EXPECT_EQ(f->finalize(st), SQLITE_OK);
    }
    int64_t count(const char* table)
    {
        std::string sql = std::string("SELECT count(*) FROM ") + table;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(f->prepare_v2(db, sql.c_str(), &st), SQLITE_OK);
        EXPECT_EQ(f->step(st), SQLITE_ROW);
        int64_t n = f->column_int64(st, 0);
        f->finalize(st);
        return n;
    }
};

TEST_F(SqliteFunctionTable, TableIsConstantAndDescribed)
{
    EXPECT_EQ(dvk__get_sqlite_functions(), f);
    std::string d = dvk__describe_sqlite_functions();
    EXPECT_EQ(d, std::string("Native SQLite ") + sqlite3_libversion());
    EXPECT_STREQ(f->errstr(0), "not an error");
    EXPECT_STREQ(f->errstr(7), "out of memory");
    EXPECT_STREQ(f->errstr(516), "abort due to ROLLBACK");
    EXPECT_EQ(f->finalize(nullptr), SQLITE_OK);
    EXPECT_EQ(f->close(nullptr), SQLITE_OK);
}

TEST_F(SqliteFunctionTable, PrepareCompilesOnlyTheFirstStatement)
{
    exec("CREATE TABLE a (x); CREATE TABLE b (y)");
    sqlite3_stmt* st = nullptr;
    EXPECT_NE(f->prepare_v2(db, "SELECT * FROM b", &st), SQLITE_OK);
    f->finalize(st);
}

TEST_F(SqliteFunctionTable, BindAndReadEveryType)
{
    exec("CREATE TABLE t (i, j, r, s, b, z, n)");
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(f->prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?)", &ins), SQLITE_OK);
    const unsigned char bytes[] = {1, 0, 2};
    std::string text = "h\xc3\xa9llo";
    EXPECT_EQ(f->bind_int(ins, 1, -7), SQLITE_OK);
    EXPECT_EQ(f->bind_int64(ins, 2, INT64_C(1) << 40), SQLITE_OK);
    EXPECT_EQ(f->bind_null(ins, 3), SQLITE_OK);
    EXPECT_EQ(f->bind_text(ins, 4, text.c_str()), SQLITE_OK);
    EXPECT_EQ(f->bind_blob(ins, 5, bytes, 3), SQLITE_OK);
    EXPECT_EQ(f->bind_zeroblob(ins, 6, 4), SQLITE_OK);
    EXPECT_EQ(f->bind_text(ins, 7, nullptr), SQLITE_OK);
    text[0] = 'X'; // the library copied the text
    EXPECT_EQ(f->step(ins), SQLITE_DONE);
    EXPECT_EQ(f->changes(db), 1);
    EXPECT_EQ(f->last_insert_rowid(db), 1);
    EXPECT_EQ(f->finalize(ins), SQLITE_OK);

    sqlite3_stmt* sel = nullptr;
    ASSERT_EQ(f->prepare_v2(db, "SELECT i, j, r, s, b, z, n FROM t", &sel), SQLITE_OK);
    ASSERT_EQ(f->step(sel), SQLITE_ROW);
    EXPECT_EQ(f->column_count(sel), 7);
    EXPECT_STREQ(f->column_name(sel, 3), "s");
    EXPECT_EQ(f->column_int(sel, 0), -7);
    EXPECT_EQ(f->column_int64(sel, 1), INT64_C(1) << 40);
    EXPECT_EQ(f->column_type(sel, 2), SQLITE_NULL);
    EXPECT_EQ(f->column_text(sel, 2), nullptr);
    EXPECT_STREQ(f->column_text(sel, 3), "h\xc3\xa9llo");
    EXPECT_EQ(f->column_type(sel, 4), SQLITE_BLOB);
    ASSERT_EQ(f->column_bytes(sel, 4), 3);
    EXPECT_EQ(memcmp(f->column_blob(sel, 4), bytes, 3), 0);
    EXPECT_EQ(f->column_bytes(sel, 5), 4);
    EXPECT_EQ(f->column_type(sel, 6), SQLITE_NULL);
    EXPECT_EQ(f->step(sel), SQLITE_DONE);
    EXPECT_EQ(f->reset(sel), SQLITE_OK);
    EXPECT_EQ(f->step(sel), SQLITE_ROW);
    EXPECT_EQ(f->clear_bindings(sel), SQLITE_OK);
    EXPECT_EQ(f->finalize(sel), SQLITE_OK);
}

TEST_F(SqliteFunctionTable, StmtToStmtCopiesValuesWithTheirTypes)
{
    exec("CREATE TABLE d (a, b, c, e)");
    sqlite3_stmt* src = nullptr;
    sqlite3_stmt* dst = nullptr;
    ASSERT_EQ(f->prepare_v2(db, "SELECT 1, 'two', x'03', NULL", &src), SQLITE_OK);
    ASSERT_EQ(f->prepare_v2(db, "INSERT INTO d VALUES (?,?,?,?)", &dst), SQLITE_OK);
    ASSERT_EQ(f->step(src), SQLITE_ROW);

    EXPECT_EQ(f->bind_text(dst, 1, "kept"), SQLITE_OK);
    EXPECT_EQ(f->stmt_to_stmt(src, 0, dst, 0, 0), SQLITE_OK); // count 0 binds nothing
    EXPECT_EQ(f->stmt_to_stmt(src, 1, dst, 1, 3), SQLITE_OK); // columns 1..3 -> params 2..4
    EXPECT_EQ(f->step(dst), SQLITE_DONE);
    EXPECT_EQ(f->reset(dst), SQLITE_OK);
    EXPECT_EQ(f->stmt_to_stmt(src, 0, dst, 0, -1), SQLITE_OK); // the whole row
    EXPECT_EQ(f->step(dst), SQLITE_DONE);
    EXPECT_EQ(f->reset(dst), SQLITE_OK);
    EXPECT_EQ(f->stmt_to_stmt(src, 0, dst, 2, -1), SQLITE_RANGE); // past the last parameter
    f->finalize(src);
    f->finalize(dst);

    sqlite3_stmt* sel = nullptr;
    ASSERT_EQ(f->prepare_v2(db, "SELECT typeof(a)||typeof(b)||typeof(c)||typeof(e), a FROM d ORDER BY rowid", &sel), SQLITE_OK);
    ASSERT_EQ(f->step(sel), SQLITE_ROW);
    EXPECT_STREQ(f->column_text(sel, 0), "texttextblobnull");
    EXPECT_STREQ(f->column_text(sel, 1), "kept");
    ASSERT_EQ(f->step(sel), SQLITE_ROW);
    EXPECT_STREQ(f->column_text(sel, 0), "integertextblobnull");
    f->finalize(sel);
}

TEST_F(SqliteFunctionTable, LoopStmtToStmt)
{
    exec("CREATE TABLE s (k INTEGER, v TEXT)");
    exec("INSERT INTO s VALUES (1,'a'),(2,'b'),(2,'c'),(3,'d')");
    exec("CREATE TABLE u (k INTEGER PRIMARY KEY, v TEXT)");
    sqlite3_stmt* src = nullptr;
    sqlite3_stmt* dst = nullptr;
    ASSERT_EQ(f->prepare_v2(db, "INSERT INTO u (k, v) VALUES (?, ?)", &dst), SQLITE_OK);

    // No rows: both outs untouched, 101 back.
    ASSERT_EQ(f->prepare_v2(db, "SELECT k, v FROM s WHERE k > 100", &src), SQLITE_OK);
    int rc_from = 0, rc_to = 0;
    EXPECT_EQ(f->loop_stmt_to_stmt(src, dst, &rc_from, &rc_to), SQLITE_DONE);
    EXPECT_EQ(rc_from, 0);
    EXPECT_EQ(rc_to, 0);
    f->finalize(src);
    EXPECT_EQ(count("u"), 0);

    // The duplicate key stops the loop with the constraint code in rc_to; the
    // row before it stays inserted.
    ASSERT_EQ(f->prepare_v2(db, "SELECT k, v FROM s ORDER BY rowid", &src), SQLITE_OK);
    int rc = f->loop_stmt_to_stmt(src, dst, &rc_from, &rc_to);
    EXPECT_EQ(rc & 0xff, SQLITE_CONSTRAINT);
    EXPECT_EQ(rc_to, rc);
    EXPECT_EQ(rc_from, 0);
    EXPECT_EQ(count("u"), 2);
    f->finalize(src);
    f->finalize(dst);
}

TEST_F(SqliteFunctionTable, BlobsToAndFromFiles)
{
    exec("CREATE TABLE q (pkg BLOB)");
    std::string payload;
    for (int i = 0; i < 40000; i++)
        payload += (char)(i * 7 + i / 13);
    std::string src_path = dir + "/src.bin";
    {
        std::ofstream o(src_path, std::ios::binary);
        o << payload;
    }
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(f->prepare_v2(db, "INSERT INTO q (pkg) VALUES (?)", &ins), SQLITE_OK);
    ASSERT_EQ(f->bind_zeroblob(ins, 1, (int32_t)payload.size()), SQLITE_OK);
    ASSERT_EQ(f->step(ins), SQLITE_DONE);
    int64_t rowid = f->last_insert_rowid(db);
    EXPECT_EQ(f->insert_blob_from_file(db, src_path.c_str(), "q", "pkg", rowid), 0);

    std::string out_path = dir + "/out.bin";
    EXPECT_EQ(f->fetch_blob_into_file(db, out_path.c_str(), "q", "pkg", rowid), 0);
    std::ifstream in(out_path, std::ios::binary);
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, payload);

    // An existing file is never overwritten.
    {
        std::ofstream o(dir + "/exists.bin");
        o << "keep";
    }
    EXPECT_EQ(f->fetch_blob_into_file(db, (dir + "/exists.bin").c_str(), "q", "pkg", rowid), 1);
    std::ifstream kept(dir + "/exists.bin");
    std::string k;
    kept >> k;
    EXPECT_EQ(k, "keep");

    // Empty blob gives an empty file; empty file leaves the blob alone.
    f->reset(ins);
    ASSERT_EQ(f->bind_zeroblob(ins, 1, 0), SQLITE_OK);
    ASSERT_EQ(f->step(ins), SQLITE_DONE);
    int64_t empty_row = f->last_insert_rowid(db);
    std::string empty_out = dir + "/empty.bin";
    EXPECT_EQ(f->fetch_blob_into_file(db, empty_out.c_str(), "q", "pkg", empty_row), 0);
    EXPECT_EQ(access(empty_out.c_str(), F_OK), 0);
    EXPECT_EQ(f->insert_blob_from_file(db, empty_out.c_str(), "q", "pkg", rowid), 0);
    EXPECT_EQ(f->fetch_blob_into_file(db, (dir + "/again.bin").c_str(), "q", "pkg", rowid), 0);

    // A missing file, a missing row.
    EXPECT_EQ(f->insert_blob_from_file(db, (dir + "/missing").c_str(), "q", "pkg", rowid), 1);
    EXPECT_NE(f->insert_blob_from_file(db, src_path.c_str(), "q", "pkg", 999), 0);
    // A file larger than the cell is refused by the blob write, not truncated silently.
    EXPECT_NE(f->insert_blob_from_file(db, src_path.c_str(), "q", "pkg", empty_row), 0);
    f->finalize(ins);
}

TEST(SqliteKeywordCheck, AgreesWithSqlite)
{
    EXPECT_NE(dvk__sqlite_keyword_check("SELECT", 6), 0);
    EXPECT_NE(dvk__sqlite_keyword_check("nullx", 4), 0); // only the first 4 bytes
    EXPECT_EQ(dvk__sqlite_keyword_check("newid", 5), 0);
}

} // namespace

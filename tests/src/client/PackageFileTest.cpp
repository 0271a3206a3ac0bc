#include "SgTest.h"
#include "TempDir.h"

#include "client/dvk_pkg.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_malloc.h"

#include <cstring>
#include <set>
#include <string>

namespace {

class PackageFile : public SgTest {
protected:
    void TearDown() override
    {
        if (pkg.psdb)
            pkg.psql->close(pkg.psdb);
        SgTest::TearDown();
    }
    std::string text(const char* sql)
    {
        SG_string* p = nullptr;
        sg_dbi__execf__string(pCtx, pkg.psql, pkg.psdb, &p, "%s", sql);
        std::string s = p ? SG_string__sz(p) : "<none>";
        SG_string__free(pCtx, p);
        return s;
    }
    TempDir dir;
    sg_dbi pkg{nullptr, nullptr};
};

TEST_F(PackageFile, CurrentPackageHasItsHeaderAndAnOpenTransaction)
{
    my__pkg__create(pCtx, dir.path().c_str(), "p6", 6, &pkg);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(text("PRAGMA page_size"), "512");
    EXPECT_EQ(text("SELECT group_concat(name) FROM sqlite_master"), "p$gen");
    EXPECT_EQ(text("SELECT generation || '=' || id FROM p$gen"), "0={\"pv\":6}");
    // The transaction is left open for the writer: nothing is on disk yet.
    sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "COMMIT TRANSACTION");
    EXPECT_NO_SG_ERR() << "a transaction was open";

    // A table test on the package.
    sg_dbi_stmt st{pkg.psql, pkg.psdb, nullptr};
    sg_dbi__prepare(pCtx, pkg.psql, pkg.psdb, &st, "SELECT tbl_name FROM sqlite_master WHERE type='table' and tbl_name=? LIMIT 1");
    sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "CREATE TABLE \"p$u$t1\" (z_rid BLOB)");
    ASSERT_NO_SG_ERR();
    SG_bool b = SG_FALSE;
    my__pkg_table_exists(pCtx, "p$u$", "t1", &b, &st);
    EXPECT_TRUE(b);
    my__pkg_table_exists(pCtx, "p$u$", "t2", &b, &st);
    EXPECT_FALSE(b);
    const std::string longId(59, 'x'); // "p$u$" + 59 = 63 bytes: fits
    my__pkg_table_exists(pCtx, "p$u$", longId.c_str(), &b, &st);
    EXPECT_NO_SG_ERR();
    my__pkg_table_exists(pCtx, "p$u$", (longId + "x").c_str(), &b, &st);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    sg_dbi_stmt__finalize(pCtx, &st);
    EXPECT_NO_SG_ERR();
}

TEST_F(PackageFile, LegacyVersionsRefusedVersionsAndExistingFiles)
{
    for (SG_uint32 v : {2u, 5u}) {
        std::string name = "p" + std::to_string(v);
        my__pkg__create(pCtx, dir.path().c_str(), name.c_str(), v, &pkg);
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(text("SELECT group_concat(name) FROM sqlite_master"), "p$tx");
        EXPECT_EQ(text("SELECT txid || ',' || scheme || ',' || ifnull(rstamp, 'null') || ',' || rebaseid FROM p$tx"),
                  "0," + std::to_string(v) + ",null,0");
        pkg.psql->close(pkg.psdb);
        pkg.psdb = nullptr;
    }
    for (SG_uint32 v : {1u, 7u}) {
        my__pkg__create(pCtx, dir.path().c_str(), "bad", v, &pkg);
        EXPECT_EQ(err(), SG_ERR_INVALIDARG) << v;
        EXPECT_EQ(description(), "pkg_version is invalid: is_valid_pkg_version(pkg_version) is false.");
        SG_context__err_reset(pCtx);
    }
    EXPECT_EQ(pkg.psdb, nullptr);

    dir.write("taken", "someone's file");
    my__pkg__create(pCtx, dir.path().c_str(), "taken", 6, &pkg);
    EXPECT_EQ(err(), SG_ERR_FILE_ALREADY_EXISTS);
    EXPECT_EQ(description(), dir.file("taken"));
    EXPECT_EQ(dir.read("taken"), "someone's file");
    EXPECT_EQ(pkg.psdb, nullptr);
}

TEST_F(PackageFile, TemporaryNamesAndLegacyInsert)
{
    my__pkg__create(pCtx, dir.path().c_str(), "p", 5, &pkg);
    ASSERT_NO_SG_ERR();
    std::set<std::string> seen;
    for (SG_uint32 len : {34u, 33u, 3u}) {
        char buf[40];
        memset(buf, 'X', sizeof(buf));
        dvk_tid(pCtx, pkg.psql, pkg.psdb, buf, len);
        ASSERT_NO_SG_ERR();
        std::string name(buf);
        EXPECT_EQ(name.size(), len - 1);
        EXPECT_EQ(name[0], 't');
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 1), std::string::npos) << name;
        EXPECT_EQ(buf[len], 'X') << "nothing written past the buffer";
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 3u) << "a fresh name each time";
    char small[2];
    dvk_tid(pCtx, pkg.psql, pkg.psdb, small, sizeof(small));
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);

    // Temporary names serve unquoted as table names, and differ each time.
    char* path1 = nullptr;
    char* path2 = nullptr;
    _new_temp_file_path(pCtx, pkg.psql, pkg.psdb, dir.path().c_str(), &path1);
    _new_temp_file_path(pCtx, pkg.psql, pkg.psdb, dir.path().c_str(), &path2);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(std::string(path1).rfind(dir.path() + "/t", 0), 0u);
    EXPECT_EQ(strlen(path1), dir.path().size() + 1 + 33);
    EXPECT_STRNE(path1, path2);
    sg_dbi__execf(pCtx, pkg.psql, pkg.psdb, "CREATE TEMPORARY TABLE %s (x)", strrchr(path1, '/') + 1);
    EXPECT_NO_SG_ERR();
    _sg_free(pCtx, path1);
    _sg_free(pCtx, path2);

    // The legacy change-table insert over a schema's columns.
    dvk_schema* psk = nullptr;
    dvk_schema__from_json(pCtx,
                          "{\"tbls\":{\"t1\":{\"name\":\"n\",\"cols\":{\"c1\":{\"name\":\"a\",\"type\":{\"name\":\"sint32\"}},"
                          "\"c2\":{\"name\":\"b\\\"q\",\"type\":{\"name\":\"sint32\"}}}}}}",
                          &psk);
    ASSERT_NO_SG_ERR();
    sg_dbi__exec(pCtx, pkg.psql, pkg.psdb, "CREATE TABLE \"p$u$t1\" (z_rid BLOB NOT NULL, z_txid INTEGER NOT NULL, \"a\", \"b\"\"q\")");
    SG_string* cols = nullptr;
    SG_string* sql = nullptr;
    sg_dbi_stmt st{nullptr, nullptr, nullptr};
    sg_e__pkg__prepare_stmt__insert_record(pCtx, pkg.psql, pkg.psdb, psk, "t1", &cols, &st, &sql);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(SG_string__sz(sql), "INSERT INTO \"p$u$t1\" (z_rid, z_txid, \"a\",\"b\"\"q\") VALUES (?,?,?,?)");
    EXPECT_STREQ(SG_string__sz(cols), ",\"a\",\"b\"\"q\"");
    pkg.psql->bind_blob(st.pStmt, 1, "0123456789abcdef", 16);
    pkg.psql->bind_int(st.pStmt, 2, 4);
    pkg.psql->bind_int(st.pStmt, 3, 1);
    pkg.psql->bind_int(st.pStmt, 4, 2);
    EXPECT_EQ(pkg.psql->step(st.pStmt), SQLITE_DONE);
    sg_dbi_stmt__finalize(pCtx, &st);
    EXPECT_EQ(text("SELECT z_txid || a || \"b\"\"q\" FROM \"p$u$t1\""), "412");
    SG_string__free(pCtx, cols);
    SG_string__free(pCtx, sql);
    dvk_schema__nullfree(pCtx, &psk);
    EXPECT_NO_SG_ERR();
}

} // namespace

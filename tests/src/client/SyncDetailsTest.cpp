#include "SgTest.h"
#include "TempDir.h"

#include "client/dvk_sync_details.h"
#include "client/dvk_tables.h"
#include "common/dvk_parse_defin.h"
#include "client/sg_dbi.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_vhash.h"

#include <string>
#include <vector>

namespace {

class SyncDetails : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        db.psql = dvk__get_sqlite_functions();
        sg_dbi__open(pCtx, dir.file("d.db").c_str(), nullptr, 6, &db);
        ASSERT_NO_SG_ERR();
    }
    void TearDown() override
    {
        dvk_sync_details__free(pCtx, details);
        if (db.psdb)
            db.psql->close(db.psdb);
        SgTest::TearDown();
    }
    std::string text(const std::string& sql)
    {
        SG_string* p = nullptr;
        sg_dbi__execf__string(pCtx, db.psql, db.psdb, &p, "%s", sql.c_str());
        std::string s = p ? SG_string__sz(p) : "<none>";
        SG_string__free(pCtx, p);
        return s;
    }
    void exec(const std::string& sql) { sg_dbi__exec(pCtx, db.psql, db.psdb, sql.c_str()); }
    SG_uint32 newSync(bool log = false)
    {
        dvk_sync_details__free(pCtx, details);
        details = nullptr;
        SG_uint32 id = 999;
        dvk_sync_details__setup(pCtx, db.psql, db.psdb, log, &details, &id);
        EXPECT_NO_SG_ERR();
        return id;
    }
    TempDir dir;
    sg_dbi db{nullptr, nullptr};
    dvk_sync_details* details = nullptr;
};

TEST_F(SyncDetails, SyncIdsAndTrimmingToTheTenNewest)
{
    EXPECT_EQ(newSync(), 0u);
    EXPECT_EQ(newSync(), 1u);
    // After 97, 98 and 99 the ids start again at the lowest free one.
    exec("DELETE FROM dravik_syncs");
    std::vector<int> ids = {97, 98, 99, 0, 1, 2, 3, 4, 5};
    for (size_t i = 0; i < ids.size(); i++)
        exec("INSERT INTO dravik_syncs VALUES (" + std::to_string(ids[i]) + ", datetime('now', '-" +
             std::to_string(100 - i) + " minutes'), 0)");
    EXPECT_EQ(newSync(), 6u);
    EXPECT_EQ(text("SELECT count(*) FROM dravik_syncs"), "10");

    // The eleventh drops the oldest, with its captured rows.
    exec("CREATE TABLE \"z$zs_projects\" (syncid, action, old_id, new_id)");
    exec("INSERT INTO \"z$zs_projects\" VALUES (97, 'i', NULL, 1), (6, 'i', NULL, 2)");
    EXPECT_EQ(newSync(), 7u);
    EXPECT_EQ(text("SELECT count(*) FROM dravik_syncs"), "10");
    EXPECT_EQ(text("SELECT count(*) FROM dravik_syncs WHERE id = 97"), "0");
    EXPECT_EQ(text("SELECT group_concat(syncid) FROM \"z$zs_projects\""), "6");
}

TEST_F(SyncDetails, LogLinesGoWithTheirTransaction)
{
    SG_uint32 id = newSync(true);
    dvk_sync_details__log(pCtx, details, "Beginning sync.");
    exec("BEGIN");
    dvk_sync_details__log(pCtx, details, "Table %s rebuild.", "t1");
    exec("ROLLBACK");
    dvk_sync_details__log(pCtx, details, "after %d", 2);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(text("SELECT group_concat(syncid || ':' || message, '|') FROM t$sync_details_log"),
              std::to_string(id) + ":Beginning sync.|" + std::to_string(id) + ":after 2");
    EXPECT_EQ(text("SELECT count(*) FROM t$sync_details_log WHERE ts GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9].[0-9][0-9][0-9]'"),
              "2");
    // Without logging nothing is written and nothing fails.
    newSync(false);
    dvk_sync_details__log(pCtx, details, "dropped");
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(text("SELECT count(*) FROM t$sync_details_log WHERE message = 'dropped'"), "0");
}

TEST_F(SyncDetails, CapturedServerChangesAndTheirView)
{
    exec("CREATE TABLE \"it's\" (\"a\", \"b\", title)");
    exec("INSERT INTO \"it's\" VALUES (1, 2, 'kept'), (3, 4, 'other')");
    SG_uint32 id = newSync();
    const std::string sid = std::to_string(id);
    ensure_sync_details_rows_table(pCtx, db.psql, db.psdb, details, "it's", "\"old_a\", \"old_b\"", "\"new_a\", \"new_b\"");
    ensure_sync_details_rows_table(pCtx, db.psql, db.psdb, details, "it's", "\"old_a\"", "\"new_a\""); // already there
    ASSERT_NO_SG_ERR();
    const char* capture = nullptr;
    SG_vhash__get__sz(pCtx, details->pvh_capture_tables, "it's", &capture);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(std::string(capture).size(), 33u);
    // A server row, a server row that echoes the local change, and that local change.
    exec(std::string("INSERT INTO ") + capture + " VALUES (" + sid + ", 5, 10, NULL, 'i', NULL, NULL, 1, 2), (" + sid +
         ", 5, 11, NULL, 'i', NULL, NULL, 3, 4), (" + sid + ", -1, 11, NULL, 'i', NULL, NULL, 3, 4)");
    cleanup_sync_details(pCtx, db.psql, db.psdb, details, SG_FALSE);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(text("SELECT group_concat(syncid || action || new_a || new_b) FROM \"z$zs_it's\""), sid + "i12");
    EXPECT_EQ(text("SELECT group_concat(title) FROM \"dravik_sync_it's\""), "kept") << "joined on both key columns";
    EXPECT_EQ(text("SELECT count(*) FROM sqlite_master WHERE type='index' AND name GLOB 'z$zs_it''s_*'"), "3");
    EXPECT_EQ(text("SELECT refresh FROM dravik_syncs WHERE id = " + sid), "0");

    // A table replaced whole in the next sync: one 'r' row, the old rows gone.
    SG_uint32 id2 = newSync();
    ensure_sync_details_rows_table(pCtx, db.psql, db.psdb, details, "it's", "\"old_a\", \"old_b\"", "\"new_a\", \"new_b\"");
    SG_vhash__add__bool(pCtx, details->pvh_discard, "it's", SG_TRUE);
    cleanup_sync_details(pCtx, db.psql, db.psdb, details, SG_TRUE);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(text("SELECT group_concat(syncid || action) FROM \"z$zs_it's\""), std::to_string(id2) + "r");
    EXPECT_EQ(text("SELECT refresh FROM dravik_syncs WHERE id = " + std::to_string(id2)), "1");
}

TEST_F(SyncDetails, DiscardMarkStaysSetAndStopsTheCapture)
{
    dvk_schema* psk = nullptr;
    dvk_schema__from_json(pCtx, "{\"tbls\":{\"t1\":{\"name\":\"a\",\"cols\":{}},\"t2\":{\"name\":\"b\",\"cols\":{}}}}", &psk);
    ASSERT_NO_SG_ERR();
    _set_tblid_discard(pCtx, psk, nullptr, "t1", SG_TRUE); // no record: nothing
    EXPECT_NO_SG_ERR();
    newSync();
    ensure_sync_details_rows_table(pCtx, db.psql, db.psdb, details, "a", "\"old_k\"", "\"new_k\"");
    ensure_sync_details_rows_table(pCtx, db.psql, db.psdb, details, "b", "\"old_k\"", "\"new_k\"");
    _set_tblid_discard(pCtx, psk, details, "t1", SG_TRUE);
    _set_tblid_discard(pCtx, psk, details, "t1", SG_FALSE);
    _set_tblid_discard(pCtx, psk, details, "t2", SG_FALSE);
    ASSERT_NO_SG_ERR();
    SG_bool b = SG_FALSE;
    SG_vhash__get__bool(pCtx, details->pvh_discard, "a", &b);
    EXPECT_TRUE(b) << "a set mark stays set";
    SG_vhash__get__bool(pCtx, details->pvh_discard, "b", &b);
    EXPECT_FALSE(b);
    SG_vhash__has(pCtx, details->pvh_capture_tables, "a", &b);
    EXPECT_FALSE(b) << "a table replaced whole is not captured row by row";
    SG_vhash__has(pCtx, details->pvh_capture_tables, "b", &b);
    EXPECT_TRUE(b);
    dvk_schema__nullfree(pCtx, &psk);
    EXPECT_NO_SG_ERR();
}

} // namespace

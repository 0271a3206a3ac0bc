// The local database as the engine keeps it: housekeeping tables and keys, the
// change-tracking triggers seen from another connection, table rebuilds,
// client upgrades and the integrity check, on databases made from a schema
// fixture.
#include "SgTest.h"
#include "TempDir.h"
#include "TestPaths.h"

#include "client/dvk_housekeeping.h"
#include "client/dvk_tables.h"
#include "client/dvk_triggers.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A second connection, as the desktop program has: plain SQL, no engine.
class Other {
public:
    explicit Other(const std::string& path) { sqlite3_open(path.c_str(), &m_db); }
    ~Other() { sqlite3_close(m_db); }
    int exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }
    std::string err() const { return sqlite3_errmsg(m_db); }
    long long num(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        long long v = -999;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    std::string text(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        std::string v = "<none>";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_text(st, 0) ? (const char*)sqlite3_column_text(st, 0) : "<null>";
        sqlite3_finalize(st);
        return v;
    }

private:
    sqlite3* m_db = nullptr;
};

class LocalDb : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        path = dir.file("local.db");
        db.psql = dvk__get_sqlite_functions();
        sg_dbi__open(pCtx, path.c_str(), nullptr, 6, &db);
        ASSERT_NO_SG_ERR();
        schemaJson = src_fixture("schema_tracked.json");
        ASSERT_FALSE(schemaJson.empty());
    }
    void TearDown() override
    {
        if (db.psdb)
            db.psql->close(db.psdb);
        SgTest::TearDown();
    }

    // What the first sync leaves: housekeeping, the stored schema, the tables
    // and their triggers, committed.
    void makeSyncedDb()
    {
        SG_bool created = SG_FALSE;
        dvk_schema* psk = nullptr;
        // As a sync does it: the transaction first, then the tables, whose
        // creation marks the engine's writing.
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        ensure_housekeeping_tables_exist(pCtx, SG_FALSE, db.psql, db.psdb, &created);
        ASSERT_NO_SG_ERR();
        ASSERT_TRUE(created);
        storeSchema(schemaJson);
        dvk_schema__from_json(pCtx, schemaJson.c_str(), &psk);
        ASSERT_NO_SG_ERR();
        do_create_tbl(pCtx, db.psql, db.psdb, psk, "t1");
        do_create_tbl(pCtx, db.psql, db.psdb, psk, "t2");
        dvk_update_triggers(pCtx, nullptr, db.psql, db.psdb, psk);
        dvk_schema__nullfree(pCtx, &psk);
        ASSERT_NO_SG_ERR();
        _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
    }
    void storeSchema(const std::string& json)
    {
        sg_dbi_stmt st{db.psql, db.psdb, nullptr};
        sg_dbi__prepare(pCtx, db.psql, db.psdb, &st, "INSERT OR REPLACE INTO t$v (k, v) VALUES (10, ?)");
        ASSERT_NO_SG_ERR();
        db.psql->bind_text(st.pStmt, 1, json.c_str());
        EXPECT_EQ(db.psql->step(st.pStmt), SQLITE_DONE);
        sg_dbi_stmt__finalize(pCtx, &st);
    }
    long long num(const std::string& sql)
    {
        SG_int64 v = -999;
        sg_dbi__execf__int64(pCtx, db.psql, db.psdb, &v, "%s", sql.c_str());
        return v;
    }
    void exec(const std::string& sql) { sg_dbi__exec(pCtx, db.psql, db.psdb, sql.c_str()); }
    // The housekeeping of both tables, as one comparable text.
    std::string housekeeping(Other& o)
    {
        std::string s;
        for (const char* t : {"z$rv$t1", "z$rd$t1", "z$old$t1", "z$rv$t2", "z$rd$t2", "z$old$t2"})
            s += std::string(t) + "=" + std::to_string(o.num(std::string("SELECT count(*) FROM \"") + t + "\"")) + " ";
        return s + "unpushed=" + std::to_string(o.num("SELECT v FROM t$v WHERE k=9"));
    }

    TempDir dir;
    std::string path;
    std::string schemaJson;
    sg_dbi db{nullptr, nullptr};
};

TEST_F(LocalDb, HousekeepingTablesAndKeysOfANewDatabase)
{
    SG_int32 type = -1;
    get_db_type(pCtx, db.psql, db.psdb, &type);
    EXPECT_EQ(type, DVK_DB_TYPE_NEW);
    makeSyncedDb();
    for (const char* t : {"t$gen", "t$del", "t$q", "t$v", "z$rv$t1", "z$rd$t1", "z$old$t1", "clients", "projects"})
        EXPECT_EQ(num(std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + t + "'"), 1) << t;
    EXPECT_EQ(num("SELECT count(*) FROM sqlite_master WHERE name='t$txid'"), 0) << "legacy only";
    EXPECT_EQ(num("SELECT count(*) FROM sqlite_master WHERE type='index' AND name='n$r$del$txid'"), 1);
    SG_string* keys = nullptr;
    sg_dbi__execf__string(pCtx, db.psql, db.psdb, &keys, "SELECT group_concat(k) FROM (SELECT k FROM t$v ORDER BY k)");
    ASSERT_NE(keys, nullptr);
    EXPECT_STREQ(SG_string__sz(keys), "7,9,10,12") << "19 leaves with the commit";
    SG_string__free(pCtx, keys);
    EXPECT_EQ(num("SELECT v FROM t$v WHERE k=12"), 3);
    EXPECT_EQ(num("SELECT v FROM t$v WHERE k=9"), 0);
    SG_int64 fid = 0;
    dvk_get_fid(pCtx, db.psql, db.psdb, &fid);
    EXPECT_NE(fid, 0);
    get_db_type(pCtx, db.psql, db.psdb, &type);
    EXPECT_EQ(type, DVK_DB_TYPE_CURRENT);
    SG_int64 filter = 0;
    dvk_get_filter_id(pCtx, db.psql, db.psdb, &filter);
    EXPECT_EQ(filter, 42);

    // A second call creates nothing and keeps the database copy's id.
    SG_bool created = SG_TRUE;
    ensure_housekeeping_tables_exist(pCtx, SG_FALSE, db.psql, db.psdb, &created);
    EXPECT_FALSE(created);
    SG_int64 fid2 = 0;
    dvk_get_fid(pCtx, db.psql, db.psdb, &fid2);
    EXPECT_EQ(fid2, fid);
    EXPECT_EQ(num("SELECT count(*) FROM t$v"), 4);

    // A legacy marker makes the database legacy.
    exec("INSERT INTO t$v (k, v) VALUES (1, '17,3')");
    get_db_type(pCtx, db.psql, db.psdb, &type);
    EXPECT_EQ(type, DVK_DB_TYPE_LEGACY);
    EXPECT_NO_SG_ERR();
}

TEST_F(LocalDb, StoredSchemaThatIsNoSchemaIsAnError)
{
    makeSyncedDb();
    exec("UPDATE t$v SET v='{not json' WHERE k=10");
    dvk_schema* psk = nullptr;
    my__get_dvk_schema(pCtx, db.psql, db.psdb, &psk);
    EXPECT_NE(err(), SG_ERR_OK);
    EXPECT_EQ(psk, nullptr);
}

TEST_F(LocalDb, TriggersRecordAnotherConnectionsChanges)
{
    makeSyncedDb();
    Other o(path);
    const std::string none = "z$rv$t1=0 z$rd$t1=0 z$old$t1=0 z$rv$t2=0 z$rd$t2=0 z$old$t2=0 unpushed=0";
    ASSERT_EQ(housekeeping(o), none);

    // insert: a local version and an insertion record, the row pointed at it
    ASSERT_EQ(o.exec("INSERT INTO clients (\"na\"\"me\", code) VALUES ('Acme', 'AB')"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), "z$rv$t1=1 z$rd$t1=1 z$old$t1=0 z$rv$t2=0 z$rd$t2=0 z$old$t2=0 unpushed=1");
    EXPECT_EQ(o.num("SELECT count(*) FROM clients c JOIN \"z$rv$t1\" v ON v.z_rv = c.z_rv WHERE v.txid = -1"), 1);
    EXPECT_EQ(o.text("SELECT code FROM clients"), "AB   ") << "fixed width padded";
    EXPECT_EQ(o.num("SELECT count(*) FROM \"z$rd$t1\" WHERE rv_del IS NULL AND txid = -1"), 1);

    // a row inserted locally and deleted again leaves no trace
    ASSERT_EQ(o.exec("DELETE FROM clients"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), "z$rv$t1=0 z$rd$t1=0 z$old$t1=0 z$rv$t2=0 z$rd$t2=0 z$old$t2=0 unpushed=1");

    // A row as the server's package leaves it: version of generation 5.
    exec("UPDATE t$v SET v=0 WHERE k=9");
    _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
    exec("INSERT INTO \"z$rv$t1\" (z_rv, rid, txid) VALUES (100, randomblob(16), 5)");
    exec("INSERT INTO \"z$rd$t1\" (rv_add, txid) VALUES (100, 5)");
    exec("INSERT INTO clients (z_rv, id, \"na\"\"me\", code) VALUES (100, 1, 'Server', 'SRV  ')");
    _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
    ASSERT_NO_SG_ERR();
    const std::string server = "z$rv$t1=1 z$rd$t1=1 z$old$t1=0 z$rv$t2=0 z$rd$t2=0 z$old$t2=0 unpushed=0";
    ASSERT_EQ(housekeeping(o), server) << "the engine's own writes are not recorded";

    // update of a server row: a local version, an update record, the old values
    ASSERT_EQ(o.exec("UPDATE clients SET \"na\"\"me\" = 'Renamed' WHERE id = 1"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), "z$rv$t1=2 z$rd$t1=2 z$old$t1=1 z$rv$t2=0 z$rd$t2=0 z$old$t2=0 unpushed=1");
    EXPECT_EQ(o.text("SELECT \"na\"\"me\" FROM \"z$old$t1\" WHERE z_rv = 100"), "Server");
    EXPECT_EQ(o.text("SELECT \"na\"\"me\" FROM clients"), "Renamed");
    EXPECT_EQ(o.num("SELECT v.txid FROM clients c JOIN \"z$rv$t1\" v ON v.z_rv = c.z_rv"), -1);
    // a second local update adds nothing
    ASSERT_EQ(o.exec("UPDATE clients SET \"na\"\"me\" = 'Again' WHERE id = 1"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), "z$rv$t1=2 z$rd$t1=2 z$old$t1=1 z$rv$t2=0 z$rd$t2=0 z$old$t2=0 unpushed=1");
    // and its delete turns the change into a deletion of the server version
    ASSERT_EQ(o.exec("DELETE FROM clients WHERE id = 1"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), "z$rv$t1=1 z$rd$t1=2 z$old$t1=1 z$rv$t2=0 z$rd$t2=0 z$old$t2=0 unpushed=1");
    EXPECT_EQ(o.num("SELECT count(*) FROM \"z$rd$t1\" WHERE rv_add IS NULL AND rv_del = 100 AND txid = -1"), 1);
}

TEST_F(LocalDb, NothingIsRecordedWhileTheEngineWrites)
{
    makeSyncedDb();
    Other o(path);
    const std::string none = "z$rv$t1=0 z$rd$t1=0 z$old$t1=0 z$rv$t2=0 z$rd$t2=0 z$old$t2=0 unpushed=0";
    // Another connection writing while key 19 is present: nothing recorded,
    // no cascading delete run.
    ASSERT_EQ(o.exec("BEGIN; INSERT INTO t$v (k, v) VALUES (19, 1)"), SQLITE_OK);
    ASSERT_EQ(o.exec("INSERT INTO clients (z_rv, id, \"na\"\"me\") VALUES (NULL, 1, 'A')"), SQLITE_OK) << o.err();
    ASSERT_EQ(o.exec("INSERT INTO projects (id, client, title) VALUES (1, 1, 'P')"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), none) << "insert";
    ASSERT_EQ(o.exec("UPDATE clients SET \"na\"\"me\" = 'B'"), SQLITE_OK) << o.err();
    ASSERT_EQ(o.exec("UPDATE projects SET title = 'Q', rate = 5"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), none) << "update";
    ASSERT_EQ(o.exec("DELETE FROM clients"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), none) << "delete";
    EXPECT_EQ(o.num("SELECT count(*) FROM projects"), 1) << "no cascade while the engine writes";
    ASSERT_EQ(o.exec("DELETE FROM t$v WHERE k = 19; COMMIT"), SQLITE_OK);

    // A row with a server version, updated while the engine writes (as when a
    // package is applied): no local version, nothing to push back.
    ASSERT_EQ(o.exec("BEGIN; INSERT INTO t$v (k, v) VALUES (19, 1);"
                     "INSERT INTO \"z$rv$t1\" (z_rv, rid, txid) VALUES (50, randomblob(16), 3);"
                     "INSERT INTO \"z$rd$t1\" (rv_add, txid) VALUES (50, 3);"
                     "INSERT INTO clients (z_rv, id, \"na\"\"me\") VALUES (50, 5, 'S')"),
              SQLITE_OK) << o.err();
    const std::string server = housekeeping(o);
    ASSERT_EQ(o.exec("UPDATE clients SET \"na\"\"me\" = 'T' WHERE id = 5"), SQLITE_OK) << o.err();
    EXPECT_EQ(housekeeping(o), server) << "update of a server row";
    EXPECT_EQ(o.num("SELECT z_rv FROM clients WHERE id = 5"), 50);
    ASSERT_EQ(o.exec("DELETE FROM t$v WHERE k = 19; COMMIT"), SQLITE_OK);
    // The same update without the key is a local change.
    ASSERT_EQ(o.exec("UPDATE clients SET \"na\"\"me\" = 'U' WHERE id = 5"), SQLITE_OK) << o.err();
    EXPECT_NE(o.num("SELECT z_rv FROM clients WHERE id = 5"), 50);
    EXPECT_EQ(o.num("SELECT count(*) FROM \"z$old$t1\" WHERE z_rv = 50"), 1);

    // Without the key, the cascade runs and the project's deletion is recorded.
    ASSERT_EQ(o.exec("INSERT INTO clients (id, \"na\"\"me\") VALUES (7, 'C')"), SQLITE_OK) << o.err();
    ASSERT_EQ(o.exec("INSERT INTO projects (client, title) VALUES (7, 'R')"), SQLITE_OK) << o.err();
    EXPECT_EQ(o.num("SELECT count(*) FROM \"z$rv$t2\""), 1);
    ASSERT_EQ(o.exec("DELETE FROM clients WHERE id = 7"), SQLITE_OK) << o.err();
    EXPECT_EQ(o.num("SELECT count(*) FROM projects WHERE client = 7"), 0);
    EXPECT_EQ(o.num("SELECT count(*) FROM \"z$rv$t2\""), 0) << "the cascade went through the delete triggers";
}

TEST_F(LocalDb, TriggerTextsQuoteNamesAndSkipActionsWithoutAStatement)
{
    makeSyncedDb();
    Other o(path);
    // The quoted column name reaches every trigger, BEFORE UPDATE OF included.
    EXPECT_EQ(o.num("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND sql LIKE '%UPDATE OF \"na\"\"me\"%'"), 3)
        << "type check, unique null and the update trigger";
    // RESTRICT has nothing a trigger could do: none is made, and the cascade is.
    EXPECT_EQ(o.text("SELECT group_concat(name) FROM sqlite_master WHERE name LIKE 'z$fk_delete$%'"),
              "z$fk_delete$t2$fk_client");
    // Type checks and unique nulls work from the other connection.
    EXPECT_NE(o.exec("INSERT INTO projects (title, rate) VALUES ('x', 'not a number')"), SQLITE_OK);
    ASSERT_EQ(o.exec("INSERT INTO clients (code) VALUES ('A')"), SQLITE_OK) << o.err();
    EXPECT_NE(o.exec("INSERT INTO clients (code) VALUES ('B')"), SQLITE_OK) << "two NULL names are one value";
    EXPECT_NE(o.exec("UPDATE clients SET id = 9"), SQLITE_OK) << "keys never change in place";

    drop_all_dravik_triggers(pCtx, nullptr, db.psql, db.psdb);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(o.num("SELECT count(*) FROM sqlite_master WHERE type='trigger'"), 0);
}

TEST_F(LocalDb, RebuildKeepsRowsVersionsIndexesAndUniqueness)
{
    makeSyncedDb();
    Other o(path);
    ASSERT_EQ(o.exec("INSERT INTO clients (\"na\"\"me\", code) VALUES ('A', 'a'), ('B', 'b')"), SQLITE_OK);
    ASSERT_EQ(o.exec("INSERT INTO projects (client, title, rate) VALUES (1, 'P1', 10), (2, 'P2', 20), (2, 'P3', 30)"),
              SQLITE_OK);
    ASSERT_EQ(o.exec("CREATE UNIQUE INDEX \"by title\" ON projects (title)"), SQLITE_OK);
    ASSERT_EQ(o.exec("CREATE INDEX by_rate ON projects (rate, client)"), SQLITE_OK);
    ASSERT_EQ(o.exec("CREATE INDEX by_gone ON projects (rate, owner)"), SQLITE_OK);
    // Each comes back from its own text, over the columns' new names; what
    // reads the dropped column goes with it.
    const struct {
        const char* name;
        const char* sql;
        const char* after;  // null: gone
    } texts[] = {
        {"by_lower", "CREATE INDEX by_lower ON projects (lower(title) COLLATE NOCASE DESC, \"rate\") WHERE title <> 'title'",
         "CREATE INDEX by_lower ON projects (lower(\"name\") COLLATE NOCASE DESC, \"rate\") WHERE \"name\" <> 'title'"},
        {"by_cast", "CREATE INDEX by_cast ON projects (CAST(rate AS TEXT), [Title])",
         "CREATE INDEX by_cast ON projects (CAST(rate AS TEXT), \"name\")"},
        {"owned", "CREATE INDEX owned ON projects (rate) WHERE owner IS NOT NULL", nullptr},
        {"rated", "CREATE TRIGGER rated AFTER UPDATE OF rate ON projects BEGIN SELECT new.rate; END",
         "CREATE TRIGGER rated AFTER UPDATE OF rate ON projects BEGIN SELECT new.rate; END"},
        {"titled", "CREATE TRIGGER titled AFTER UPDATE OF title ON projects BEGIN SELECT 1; END", nullptr},
    };
    for (const auto& t : texts)
        ASSERT_EQ(o.exec(t.sql), SQLITE_OK) << t.sql;
    const std::string versions = o.text("SELECT group_concat(z_rv || ':' || title) FROM projects");

    // The new schema renames "title" to "name" and drops "owner".
    std::string v2 = schemaJson;
    v2.replace(v2.find("\"name\": \"title\""), 15, "\"name\": \"name\"");
    v2.replace(v2.find(",\n        \"c3\": {\"name\": \"owner\""),
               std::string(",\n        \"c3\": {\"name\": \"owner\", \"type\": {\"name\": \"sint64\"}, \"fk\": "
                           "{\"ref_tbl_id\": \"t1\", \"ref_col_id\": \"c1\", \"name\": \"fk_owner\", \"deferred\": "
                           "true, \"on_delete\": \"RESTRICT\", \"on_update\": \"NO ACTION\"}}")
                   .size(),
               "");
    dvk_schema* oldSk = nullptr;
    dvk_schema* newSk = nullptr;
    SG_vhash* set = nullptr;
    SG_vhash* indexes = nullptr;
    dvk_schema__from_json(pCtx, schemaJson.c_str(), &oldSk);
    dvk_schema__from_json(pCtx, v2.c_str(), &newSk);
    ASSERT_NO_SG_ERR();
    SG_vhash__alloc(pCtx, &set);
    SG_vhash__add__null(pCtx, set, "t2");

    _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
    drop_all_dravik_triggers(pCtx, nullptr, db.psql, db.psdb);
    rebuild_tables__collect_indexes(pCtx, db.psql, db.psdb, oldSk, newSk, set, nullptr, &indexes);
    rebuild_tables__stage1(pCtx, nullptr, db.psql, db.psdb, oldSk, newSk, set);
    rebuild_tables__stage2(pCtx, nullptr, db.psql, db.psdb, newSk, set);
    rebuild_tables__restore_indexes(pCtx, db.psql, db.psdb, oldSk, newSk, indexes);
    storeSchema(v2);
    dvk_update_triggers(pCtx, nullptr, db.psql, db.psdb, newSk);
    _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
    EXPECT_NO_SG_ERR() << description();
    SG_vhash__free(pCtx, set);
    SG_vhash__free(pCtx, indexes);
    dvk_schema__nullfree(pCtx, &oldSk);
    dvk_schema__nullfree(pCtx, &newSk);

    EXPECT_EQ(o.text("SELECT group_concat(z_rv || ':' || name) FROM projects"), versions) << "rows and versions kept";
    EXPECT_EQ(o.num("SELECT count(*) FROM pragma_table_info('projects') WHERE name IN ('owner', 'title')"), 0);
    EXPECT_EQ(o.num("SELECT \"unique\" FROM pragma_index_list('projects') WHERE name = 'by title'"), 1);
    EXPECT_EQ(o.text("SELECT group_concat(name) FROM pragma_index_info('by title')"), "name");
    EXPECT_EQ(o.num("SELECT \"unique\" FROM pragma_index_list('projects') WHERE name = 'by_rate'"), 0);
    EXPECT_EQ(o.text("SELECT group_concat(name) FROM pragma_index_info('by_rate')"), "rate,client");
    EXPECT_EQ(o.num("SELECT count(*) FROM sqlite_master WHERE name = 'by_gone'"), 0) << "its column is gone";
    for (const auto& t : texts)
        EXPECT_EQ(o.text(std::string("SELECT sql FROM sqlite_master WHERE name = '") + t.name + "'"),
                  t.after ? t.after : "<none>");
    EXPECT_NE(o.exec("INSERT INTO projects (client, name) VALUES (1, 'P1')"), SQLITE_OK) << "still unique";
    EXPECT_EQ(o.num("SELECT count(*) FROM sqlite_master WHERE name LIKE 't%' AND name GLOB 't[0-9a-f]*'"), 0)
        << "no interim table left";
    // The rebuilt table is tracked again.
    ASSERT_EQ(o.exec("INSERT INTO projects (client, name) VALUES (1, 'P4')"), SQLITE_OK) << o.err();
    EXPECT_EQ(o.num("SELECT count(*) FROM \"z$rv$t2\""), 4);
    // Nothing vanished without its delete trigger.
    do_integrity_check(pCtx, db.psql, db.psdb);
    EXPECT_NO_SG_ERR();
}

// Databases as older clients left them: the format key absent or below the
// current level, and triggers of an older kind (here: none of the update
// trigger's guard). The upgrade rebuilds the triggers and stores level 3;
// a second run changes nothing.
TEST_F(LocalDb, ClientUpgradesFromEachOlderLevelAndIntegrityCheck)
{
    for (const char* level : {"absent", "0", "1", "2", "3"}) {
        SCOPED_TRACE(level);
        if (db.psdb)
            db.psql->close(db.psdb);
        db.psdb = nullptr;
        std::remove(path.c_str());
        sg_dbi__open(pCtx, path.c_str(), nullptr, 6, &db);
        makeSyncedDb();
        {
            Other o(path);
            o.exec("DROP TRIGGER \"z$update$t1\"");
            o.exec("CREATE TRIGGER \"z$old_kind\" AFTER INSERT ON clients BEGIN SELECT 1; END");
            if (std::string(level) == "absent")
                o.exec("DELETE FROM t$v WHERE k = 12");
            else
                o.exec(std::string("UPDATE t$v SET v = ") + level + " WHERE k = 12");
        }
        const bool older = std::string(level) != "3";
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        do_client_upgrades(pCtx, nullptr, db.psql, db.psdb);
        do_integrity_check(pCtx, db.psql, db.psdb);
        _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
        Other o(path);
        EXPECT_EQ(o.num("SELECT v FROM t$v WHERE k = 12"), older ? 3 : 3);
        EXPECT_EQ(o.num("SELECT count(*) FROM sqlite_master WHERE name = 'z$old_kind'"), older ? 0 : 1);
        EXPECT_EQ(o.num("SELECT count(*) FROM sqlite_master WHERE name = 'z$update$t1'"), older ? 1 : 0);
        const std::string triggers = o.text("SELECT group_concat(name || sql) FROM sqlite_master WHERE type='trigger'");

        // A second run changes nothing.
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        do_client_upgrades(pCtx, nullptr, db.psql, db.psdb);
        _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(o.text("SELECT group_concat(name || sql) FROM sqlite_master WHERE type='trigger'"), triggers);
        EXPECT_EQ(o.num("SELECT v FROM t$v WHERE k = 12"), 3);
    }
}

TEST_F(LocalDb, IntegrityCheckFindsARowReplacedWithoutItsDeleteTrigger)
{
    // Without a schema there is nothing to check.
    ensure_housekeeping_tables_exist(pCtx, SG_FALSE, db.psql, db.psdb, nullptr);
    do_integrity_check(pCtx, db.psql, db.psdb);
    EXPECT_NO_SG_ERR();
    exec("DELETE FROM t$v WHERE k = 19");

    std::remove(path.c_str());
    db.psql->close(db.psdb);
    db.psdb = nullptr;
    sg_dbi__open(pCtx, path.c_str(), nullptr, 6, &db);
    makeSyncedDb();
    Other o(path);
    ASSERT_EQ(o.exec("INSERT INTO clients (id, \"na\"\"me\") VALUES (1, 'A'), (2, 'B')"), SQLITE_OK);
    ASSERT_EQ(o.exec("DELETE FROM clients WHERE id = 2"), SQLITE_OK) << "a delete the triggers see passes";
    do_integrity_check(pCtx, db.psql, db.psdb);
    EXPECT_NO_SG_ERR();

    ASSERT_EQ(o.exec("PRAGMA recursive_triggers = OFF; INSERT OR REPLACE INTO clients (id, \"na\"\"me\") VALUES (1, 'C')"),
              SQLITE_OK);
    do_integrity_check(pCtx, db.psql, db.psdb);
    EXPECT_EQ(err(), SG_ERR_INSERT_OR_REPLACE_CORRUPTION);
}

TEST_F(LocalDb, CredentialsAreKeptOnceAndCompared)
{
    makeSyncedDb();
    SG_bool store = SG_FALSE;
    dvk_check_last_sync_credentials(pCtx, db.psql, db.psdb, "{\"b\":1,\"a\":2}", "ann", &store);
    EXPECT_TRUE(store);
    dvk_set_last_sync_credentials(pCtx, db.psql, db.psdb, "{\"b\":1,\"a\":2}", "ann");
    ASSERT_NO_SG_ERR();
    SG_string* stored = nullptr;
    sg_dbi__execf__string(pCtx, db.psql, db.psdb, &stored, "SELECT v FROM t$v WHERE k = 11");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(SG_string__sz(stored), "{\"s\":\"{\\\"a\\\":2,\\\"b\\\":1}\",\"u\":\"ann\"}");
    SG_string__free(pCtx, stored);

    dvk_check_last_sync_credentials(pCtx, db.psql, db.psdb, "{\"a\":2,\"b\":1}", "ann", &store);
    EXPECT_NO_SG_ERR() << "members in another order are the same scheme";
    EXPECT_FALSE(store);
    dvk_check_last_sync_credentials(pCtx, db.psql, db.psdb, "{\"a\":2,\"b\":1}", "bob", &store);
    EXPECT_EQ(err(), SG_ERR_SGLIB(64));
    EXPECT_EQ(description(), "cannot sync with different credentials than before");
}

} // namespace

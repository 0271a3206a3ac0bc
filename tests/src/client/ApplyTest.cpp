// Packages applied to the local database: exported local generations pushed
// to the sync-server stand-in and brought back, pruning, schema updates,
// malformed packages, the 244 handling with recovery, and the added-column
// rule. The stand-in runs as its own process on a loopback port.
#include "SgTest.h"
#include "SyncServerStand.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "client/dvk_apply.h"
#include "client/dvk_export.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_http.h"
#include "client/dvk_requests.h"
#include "client/dvk_schema_update.h"
#include "client/dvk_sync_details.h"
#include "client/dvk_tables.h"
#include "client/dvk_triggers.h"
#include "client/sg_dbi.h"
#include "common/dvk_parse_defin.h"
#include "common/dvk_utils.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_vhash.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Changes only the first match. A missing match fails the test, so an edited fixture cannot
// silently turn a changed schema into the old one.
std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

// Plain SQL on a database file, as the desktop program writes it.
struct Plain {
    // A connection of its own, apart from the engine's, so it sees only what has been committed.
    // Used as a temporary, it is closed again at the end of the statement and holds no lock into
    // the next sync step.
    explicit Plain(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~Plain() { sqlite3_close(db); }
    void exec(const std::string& sql)
    {
        // The message is read from db right after the call, before another statement can replace
        // it.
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
    // Every table of the file with its rows, as one comparable text.
    std::string dump()
    {
        std::string out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master ORDER BY name", -1, &st, nullptr);
        std::vector<std::string> tables;
        while (sqlite3_step(st) == SQLITE_ROW) {
            out += std::string((const char*)sqlite3_column_text(st, 0)) + "\n";
            // Indexes and triggers are in sqlite_master as well and add only their names. The sql
            // column is NULL for indexes SQLite makes itself, so it is tested before it is turned
            // into a string.
            if (sqlite3_column_text(st, 1) && std::string((const char*)sqlite3_column_text(st, 1)).rfind("CREATE TABLE", 0) == 0)
                tables.push_back((const char*)sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
        for (const std::string& t : tables) {
            std::string q = t;
            // Doubles each quote for use inside a quoted name, so a"b becomes a""b. The step of 2
            // passes over both quotes; a step of 1 would find the inserted one again and never
            // end.
            for (size_t i = 0; (i = q.find('"', i)) != std::string::npos; i += 2)
                q.insert(i, "\"");
            out += t + ":" + text("SELECT group_concat(quote(x), ',') FROM (SELECT * FROM \"" + q + "\") x") + "\n";
        }
        return out;
    }
    sqlite3* db = nullptr;
};

// One client database: the engine works through db, and the tests look at the same file from
// outside through path.
struct Local {
    std::string path;
    // Null until open() fills it, which lets TearDown pass over a database that was never opened.
    sg_dbi db{nullptr, nullptr};
};

class Apply : public SgTest {
protected:
    void SetUp() override
    {
        // Comes first because it allocates pCtx, which the calls below need.
        SgTest::SetUp();
        // An ASSERT inside start() returns only from start(). This wrapper ends SetUp as well, so
        // no request goes to a server that is not running.
        ASSERT_NO_FATAL_FAILURE(stand.start(dir.path(), 120));
        base = stand.base;
        schema = src_fixture("schema_small.json");
        admin("/admin/create?db=books",
              "{\"schema\":" + schema + ",\"users\":[[\"ann\",\"pw\",true]],"
                  "\"rows\":{\"t1\":[{\"rid\":\"00112233445566778899aabbccddeeff\","
                  "\"cols\":{\"id\":1,\"name\":\"Acme\",\"rate\":12.5}}]}}");
        open(a, "a.db");
        open(b, "b.db");
    }
    void TearDown() override
    {
        // The server stops first, then the databases close. The base class frees pCtx and so goes
        // last, and the folder is removed only when the fixture object itself is destroyed.
        stand.stop();
        for (Local* l : {&a, &b})
            if (l->db.psdb)
                l->db.psql->close(l->db.psdb);
        SgTest::TearDown();
    }

    void open(Local& l, const char* name)
    {
        l.path = dir.file(name);
        // The function table has to be in place before the open, since all later calls on this
        // database, close included, go through it.
        l.db.psql = dvk__get_sqlite_functions();
        sg_dbi__open(pCtx, l.path.c_str(), nullptr, 6, &l.db);
        ASSERT_NO_SG_ERR();
    }

    std::string admin(const std::string& path, const std::string& body)
    {
        return stand.admin(pCtx, dir, path, body);
    }

    // The engine's transaction with the housekeeping in place.
    void begin(Local& l)
    {
        SG_bool created = SG_FALSE;
        // An immediate transaction takes SQLite's write lock at once, so a conflict with another
        // writer shows here and not halfway through an apply.
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, l.db.psql, l.db.psdb);
        // Runs inside the transaction, so housekeeping tables created for a sync that then fails
        // are rolled back with it. An error stays in pCtx until end() collects it.
        ensure_housekeeping_tables_exist(pCtx, SG_FALSE, l.db.psql, l.db.psdb, &created);
    }
    // Commits, or on an error keeps it (lastErr, lastDesc) and rolls back.
    void end(Local& l)
    {
        // The error is copied and cleared before anything else, because the commit or rollback
        // uses the same context and the check at the end must see only their own errors.
        lastErr = err();
        lastDesc = description();
        SG_context__err_reset(pCtx);
        if (lastErr == SG_ERR_OK)
            _sqlite_exec_retry__commit_transaction(pCtx, nullptr, l.db.psql, l.db.psdb);
        else
            sg_dbi__exec(pCtx, l.db.psql, l.db.psdb, "ROLLBACK TRANSACTION");
        EXPECT_NO_SG_ERR();
    }

    // A pull and what a sync does with its reply; true when a package came.
    bool pullApply(Local& l, const char* fromOverride = nullptr)
    {
        char* from = nullptr;
        char* token = nullptr;
        char* pkg = nullptr;
        SG_bool is244 = SG_FALSE;
        begin(l);
        // Read inside the transaction, so the baseline sent to the server is the state the reply
        // is applied to.
        _get_baseline_strings(pCtx, l.db.psql, l.db.psdb, &from, &token);
        // An override replaces only the baseline. The token still comes from the database.
        sg_e__request_pull(pCtx, nullptr, l.db.psql, l.db.psdb, DVK_PKG_VERSION, dir.path().c_str(), 0, base.c_str(),
                           "books", "plain", "ann", "pw", 0, fromOverride ? fromOverride : from, nullptr, token, &pkg,
                           &is244);
        // Noted before the reply is handled, since a successful apply sets pkg to null. True
        // therefore says only that a package came; whether it was applied is in lastErr.
        bool got = pkg != nullptr;
        // A 244 reply also arrives as a package but goes to its own handler, and its content is
        // not applied as rows.
        if (pkg && is244)
            handle_244_response(pCtx, nullptr, l.db.psql, l.db.psdb, &pkg, nullptr);
        else if (pkg)
            apply_pkg_from_server(pCtx, nullptr, l.db.psql, l.db.psdb, &pkg);
        // The three strings are released on every path, also after an error, and before end()
        // clears the context.
        _sg_free(pCtx, from);
        _sg_free(pCtx, token);
        _sg_free(pCtx, pkg);
        end(l);
        return got;
    }

    // Closes the open local generation when it holds changes, exports, pushes
    // and applies the reply, as the push phase of a sync.
    void pushApply(Local& l)
    {
        char* from = nullptr;
        char* token = nullptr;
        char* pkg = nullptr;
        char* reply = nullptr;
        SG_bool is244 = SG_FALSE;
        SG_int32 unpushed = 0;
        begin(l);
        sg_dbi__execf__int32(pCtx, l.db.psql, l.db.psdb, &unpushed, "SELECT v FROM t$v WHERE k=9");
        // Closing a generation without changes is an error (SG_ERR_ASSERT, as the pruning test
        // shows), so the flag is read first.
        if (unpushed)
            _shift_local_generations_downward(pCtx, l.db.psql, l.db.psdb);
        dvk__export_package(pCtx, nullptr, l.db.psql, l.db.psdb, dir.path().c_str(), &pkg);
        // No package means there is nothing to push, and the whole request is skipped without an
        // error.
        if (pkg) {
            std::string z = std::string(pkg) + ".z";
            // 40 hex digits of SHA-1 and the terminating zero.
            char hash[41] = "";
            SG_zlib__deflate__file(pCtx, pkg, z.c_str());
            // The hash is taken from the plain package, although the deflated copy is handed to
            // the request beside it.
            sg_e__sha1_file(pCtx, pkg, hash);
            _get_baseline_strings(pCtx, l.db.psql, l.db.psdb, &from, &token);
            dvk__perform_push_request(pCtx, nullptr, l.db.psql, l.db.psdb, dir.path().c_str(), 0, base.c_str(), "books",
                                      "plain", "ann", "pw", 0, hash, pkg, z.c_str(), from ? from : "", token, SG_TRUE,
                                      &reply, &is244);
            if (reply && is244) {
                SG_bool ok = SG_FALSE;
                handle_244_response(pCtx, nullptr, l.db.psql, l.db.psdb, &reply, &ok);
            } else if (reply)
                apply_pkg_from_server(pCtx, nullptr, l.db.psql, l.db.psdb, &reply);
            // The test deletes both files itself, which a later check for leftover packages in the
            // folder relies on.
            std::filesystem::remove(pkg);
            std::filesystem::remove(z);
        }
        _sg_free(pCtx, from);
        _sg_free(pCtx, token);
        _sg_free(pCtx, pkg);
        _sg_free(pCtx, reply);
        end(l);
    }

    static std::string clients(Local& l)
    {
        // Gives for example "1:Acme:13 2:Bolt:3". The inner query sets the order. A row with a
        // NULL in any of the three columns disappears from the text, because joining with NULL
        // gives NULL and group_concat leaves it out.
        return Plain(l.path).text("SELECT group_concat(id || ':' || name || ':' || rate, ' ') FROM "
                                  "(SELECT * FROM clients ORDER BY id)");
    }

    // Declared first and so destroyed last, after the members that work with files in it.
    TempDir dir;
    SyncServerStand stand;
    std::string base;
    std::string schema;
    Local a, b;
    // The outcome of the latest end(). Tests look here and not in pCtx, which end() has already
    // cleared.
    SG_error lastErr = SG_ERR_OK;
    std::string lastDesc;
};

// Follows one insert, one update and one delete through two databases. The seed row is generation
// 1, the push from a makes generation 2, and the deletion pushed by b makes generation 3.
TEST_F(Apply, ExportedChangesComeBackConfirmedAndReachASecondDatabase)
{
    ASSERT_TRUE(pullApply(a));
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    EXPECT_EQ(clients(a), "1:Acme:12.5");

    Plain(a.path).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Bolt', 3);"
                       "UPDATE clients SET rate = 13 WHERE id = 1;");
    // The triggers recorded both statements under -1, the number of the open local generation.
    EXPECT_EQ(Plain(a.path).text("SELECT COUNT(*) FROM \"z$rv$t1\" WHERE txid = -1"), "2");
    pushApply(a);
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    {
        // The block closes this connection before the next sync needs the file.
        Plain p(a.path);
        EXPECT_EQ(clients(a), "1:Acme:13 2:Bolt:3");
        // Confirmed by generation 2; the replaced version is purged.
        EXPECT_EQ(p.text("SELECT group_concat(txid) FROM \"z$rv$t1\""), "2,2");
        EXPECT_EQ(p.text("SELECT COUNT(*) FROM \"z$old$t1\""), "0");
        EXPECT_EQ(p.text("SELECT COUNT(*) FROM \"z$rd$t1\" WHERE rv_del IS NOT NULL OR txid < 0"), "0");
        EXPECT_EQ(p.text("SELECT group_concat(txid) FROM t$gen ORDER BY txid"), "-1,1,2");
        EXPECT_EQ(p.text("SELECT v FROM t$v WHERE k=9"), "0");
    }

    ASSERT_TRUE(pullApply(b));
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    EXPECT_EQ(clients(b), clients(a));
    // Joins the row to its version through z_rv and compares the rid, which must be the same in
    // both databases because it identifies the row across them.
    EXPECT_EQ(Plain(b.path).text("SELECT hex(rid) FROM \"z$rv$t1\" r JOIN clients c ON c.z_rv = r.z_rv WHERE id = 2"),
              Plain(a.path).text("SELECT hex(rid) FROM \"z$rv$t1\" r JOIN clients c ON c.z_rv = r.z_rv WHERE id = 2"));

    // A deletion on one side reaches the other, which remembers it.
    Plain(b.path).exec("DELETE FROM clients WHERE id = 2");
    pushApply(b);
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    ASSERT_TRUE(pullApply(a));
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    EXPECT_EQ(clients(a), "1:Acme:13");
    EXPECT_EQ(clients(b), "1:Acme:13");
    // One remembered deletion, stamped with generation 3.
    EXPECT_EQ(Plain(a.path).text("SELECT COUNT(*) || ':' || MAX(txid) FROM t$del WHERE tbl = 't1'"), "1:3");
    EXPECT_EQ(Plain(a.path).text("SELECT COUNT(*) FROM \"z$rv$t1\""), "1");

    // Nothing left to push and no restore point: no package, no file.
    begin(a);
    char* pkg = nullptr;
    dvk__export_package(pCtx, nullptr, a.db.psql, a.db.psdb, dir.path().c_str(), &pkg);
    EXPECT_EQ(pkg, nullptr);
    end(a);
    EXPECT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    // An rfind from position 0 matches only at the start, so this finds names beginning with t.
    // The push above removed its own files, so one left here would come from the export just made.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("t", 0), std::string::npos) << e.path();
}

// The changes are spread over two local generations, one closed and one open, and row 7 is touched
// in both. Pruning has to undo them across that border.
TEST_F(Apply, PruningUndoesEveryUnconfirmedChange)
{
    ASSERT_TRUE(pullApply(a));
    Plain(a.path).exec("UPDATE clients SET rate = 99 WHERE id = 1;"
                       "INSERT INTO clients (id, name, rate) VALUES (7, 'Cog', 1);");
    begin(a);
    _shift_local_generations_downward(pCtx, a.db.psql, a.db.psdb);  // those changes in a closed generation
    end(a);
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    Plain(a.path).exec("UPDATE clients SET rate = 77 WHERE id = 7;"  // and these in the open one
                       "INSERT INTO clients (id, name, rate) VALUES (8, 'Dial', 2);");
    begin(a);
    my__prune_local_changes(pCtx, nullptr, a.db.psql, a.db.psdb);
    ASSERT_NO_SG_ERR();
    SG_string* s = nullptr;
    // Asked through the engine's own connection, because the pruning is not committed yet and a
    // second connection would still see the old rows.
    sg_dbi__execf__string(pCtx, a.db.psql, a.db.psdb, &s,
                          "SELECT (SELECT group_concat(id || ':' || rate) FROM clients) || '|' || "
                          "(SELECT COUNT(*) FROM \"z$rv$t1\" WHERE txid < 0) || '|' || "
                          "(SELECT group_concat(txid) FROM t$gen WHERE txid < 0) || '|' || "
                          "(SELECT v FROM t$v WHERE k=9)");
    // Row 1 has the server's rate again, rows 7 and 8 are gone, no version has a negative
    // generation, only the open generation -1 remains, and the flag for unpushed changes is 0.
    EXPECT_EQ(std::string(s ? SG_string__sz(s) : ""), "1:12.5|0|-1|0");
    SG_STRING_NULLFREE(pCtx, s);
    _shift_local_generations_downward(pCtx, a.db.psql, a.db.psdb);  // nothing unpushed now
    EXPECT_EQ(err(), SG_ERR_ASSERT);
    EXPECT_NE(description().find("dbi_changes(pdb)==1"), std::string::npos) << description();
    // The error from the shift is still in pCtx, so this rolls back, and the pruning is undone
    // along with it.
    end(a);
}

TEST_F(Apply, SchemaUpdatesAddAColumnOrATableAndRebuildAChangedColumn)
{
    ASSERT_TRUE(pullApply(a));
    // Kept to show that neither the rebuild nor the added column gives the row a new version.
    std::string zrv = Plain(a.path).text("SELECT z_rv FROM clients WHERE id = 1");
    std::string before = Plain(a.path).text("SELECT sql FROM sqlite_master WHERE name = 'clients'");

    // A new table, and the name column compared by bytes now.
    std::string changed = replaced(schema, "\"nocase\": true", "\"nocase\": false");
    changed = replaced(changed, "\"tbls\": {",
                       "\"tbls\": {\"t4\": {\"name\": \"tags\", \"txid\": 3, \"cols\": {"
                       "\"c1\": {\"name\": \"id\", \"type\": {\"name\": \"identity\"}},"
                       "\"c2\": {\"name\": \"label\", \"type\": {\"name\": \"text\", \"width\": 9}}}},");
    admin("/admin/set-schema?db=books", changed);
    ASSERT_TRUE(pullApply(a));
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    {
        Plain p(a.path);
        std::string after = p.text("SELECT sql FROM sqlite_master WHERE name = 'clients'");
        EXPECT_NE(before.find("COLLATE NOCASE"), std::string::npos) << before;
        EXPECT_NE(after.find("COLLATE BINARY"), std::string::npos) << after;  // rebuilt
        EXPECT_EQ(p.text("SELECT z_rv || ':' || name FROM clients"), zrv + ":Acme");
        // A synced table comes with three companion tables, and each has to exist exactly once.
        for (const char* t : {"tags", "z$rv$t4", "z$rd$t4", "z$old$t4"})
            EXPECT_EQ(p.text(std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + t + "'"), "1") << t;
        p.exec("INSERT INTO tags (id, label) VALUES (1, 'red')");  // recorded by the new triggers
        EXPECT_EQ(p.text("SELECT COUNT(*) FROM \"z$rv$t4\" WHERE txid = -1"), "1");
    }
    // Pushes the red tag, which the second database is checked for at the end.
    pushApply(a);
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;

    // A nullable column added on the server: added in place, filled from the dump.
    admin("/admin/add-column?db=books",
          "{\"tbl\":\"t1\",\"id\":\"c4\",\"col\":{\"name\":\"note\",\"type\":{\"name\":\"text\",\"width\":20}},"
          "\"values\":{\"00112233445566778899aabbccddeeff\":\"hello\"}}");
    ASSERT_TRUE(pullApply(a));
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    Plain p(a.path);
    EXPECT_EQ(p.text("SELECT z_rv || ':' || note FROM clients WHERE id = 1"), zrv + ":hello");
    // The companion table for old versions has to gain the column too, not only the table itself.
    EXPECT_EQ(p.text("SELECT COUNT(*) FROM pragma_table_info('z$old$t1') WHERE name = 'note'"), "1");
    EXPECT_NE(p.text("SELECT sql FROM sqlite_master WHERE name = 'clients'").find("COLLATE BINARY"), std::string::npos);
    // This is the first sync of b, so it gets the final schema and all rows in one go, without the
    // steps a went through.
    ASSERT_TRUE(pullApply(b));
    EXPECT_EQ(Plain(b.path).text("SELECT name || ':' || note FROM clients"), "Acme:hello");
    EXPECT_EQ(Plain(b.path).text("SELECT label FROM tags"), "red");
}

// A filter change on the server empties the table locally and brings back the
// rows that pass; generations older than the server keeps are forgotten.
TEST_F(Apply, FilterDiscardAndForgottenGenerations)
{
    ASSERT_TRUE(pullApply(a));
    ASSERT_TRUE(pullApply(b));
    // The rate of 3 is chosen to fail the filter set below, while Acme's 12.5 passes it.
    Plain(b.path).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Bolt', 3)");
    pushApply(b);
    ASSERT_TRUE(pullApply(a));
    EXPECT_EQ(clients(a), "1:Acme:12.5 2:Bolt:3");

    admin("/admin/filter?db=books", "{\"t1\": \"rate > 10\"}");
    ASSERT_TRUE(pullApply(a));
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    EXPECT_EQ(clients(a), "1:Acme:12.5");
    // The version rows were emptied and refilled with the table, so Bolt leaves no trace there
    // either.
    EXPECT_EQ(Plain(a.path).text("SELECT COUNT(*) FROM \"z$rv$t1\""), "1");
    EXPECT_FALSE(pullApply(a));  // its token is current now

    // Generation 3, after the seed row and Bolt. The update further down becomes generation 4.
    Plain(b.path).exec("UPDATE clients SET rate = 20 WHERE id = 1");
    pushApply(b);
    ASSERT_TRUE(pullApply(a));
    // The server now keeps generations from 3 on. The client learns of this only with the next
    // package, which is why another change is pushed before it pulls.
    admin("/admin/purge?db=books&g0=3", "");
    Plain(b.path).exec("UPDATE clients SET rate = 21 WHERE id = 1");
    pushApply(b);
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    ASSERT_TRUE(pullApply(a));
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    EXPECT_EQ(clients(a), "1:Acme:21");
    // Generations 1 and 2 are gone from the client as well. The row itself stays, now at the
    // version from generation 4.
    EXPECT_EQ(Plain(a.path).text("SELECT group_concat(txid) FROM (SELECT txid FROM t$gen WHERE txid > 0 ORDER BY txid)"),
              "3,4");
}

// Each package below differs from a good one in one fault; applying it fails
// and, once the sync's transaction is rolled back, the database is as it was
// (its unpushed change included) and the package file untouched.
TEST_F(Apply, MalformedPackagesAreRefusedWithTheDatabaseUnchanged)
{
    ASSERT_TRUE(pullApply(a));
    ASSERT_TRUE(pullApply(b));
    Plain(b.path).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Bolt', 3)");
    pushApply(b);
    // An unpushed change, so that a refused package also has to leave local work in place.
    Plain(a.path).exec("UPDATE clients SET rate = 50 WHERE id = 1");

    char* good = nullptr;
    char* from = nullptr;
    char* token = nullptr;
    SG_bool is244 = SG_FALSE;
    // The package is fetched once and without begin() and end(), because it is only downloaded
    // here and applied later.
    _get_baseline_strings(pCtx, a.db.psql, a.db.psdb, &from, &token);
    sg_e__request_pull(pCtx, nullptr, a.db.psql, a.db.psdb, DVK_PKG_VERSION, dir.path().c_str(), 0, base.c_str(),
                       "books", "plain", "ann", "pw", 0, from, nullptr, token, &good, &is244);
    ASSERT_NO_SG_ERR();
    ASSERT_NE(good, nullptr);
    // Every row starts from these bytes, so the faults do not add up.
    std::string goodBytes = TempDir::readPath(good);
    _sg_free(pCtx, from);
    _sg_free(pCtx, token);

    // The SQL in each row puts the fault into the package, and code and details are what the apply
    // has to report. A row id has 16 bytes, hence the refusals at 15, 17 and 0. A missing pv reads
    // as 0 and fails like any unknown version. Two rows use names that contain a quote, which must
    // come back in the message unchanged.
    struct Row {
        const char* name;
        const char* sql;
        SG_error code;
        const char* details;
    } rows[] = {
        {"no header", "DELETE FROM p$gen WHERE generation=0", SG_ERR_SQLITE(SQLITE_DONE), "no header"},
        {"header not JSON", "UPDATE p$gen SET id='{\"pv\":' WHERE generation=0", SG_ERR_UNSPECIFIED, "JSON text"},
        {"pv 5", "UPDATE p$gen SET id=json_set(id,'$.pv',5) WHERE generation=0", SG_ERR_UNSPECIFIED,
         "invalid package version: 5"},
        {"no pv", "UPDATE p$gen SET id=json_remove(id,'$.pv') WHERE generation=0", SG_ERR_UNSPECIFIED,
         "invalid package version: 0"},
        {"row id twice", "INSERT INTO \"p$u$t1\" SELECT z_rid, z_gen_del, z_gen_add, 3, 'Dup', rate FROM \"p$u$t1\"",
         SG_ERR_INVALIDARG, "comes twice"},
        {"stamp of bytes", "UPDATE p$gen SET id=x'0011' WHERE generation=2", SG_ERR_INVALIDARG,
         "generation 2 has no server stamp"},
        {"stamp as text", "UPDATE p$gen SET id='x12' WHERE generation=2", SG_ERR_INVALIDARG,
         "generation 2 has no server stamp"},
        {"unknown column", "ALTER TABLE \"p$u$t1\" ADD COLUMN \"x\"\") --\"", SG_ERR_INVALIDARG,
         "column \"x\") --\" is not a column"},
        {"row id of 15 bytes", "UPDATE \"p$u$t1\" SET z_rid = x'00112233445566778899aabbccddee'", SG_ERR_NOTIMPLEMENTED,
         "(15 attempted)"},
        {"row id of 17 bytes", "UPDATE \"p$u$t1\" SET z_rid = x'00112233445566778899aabbccddeeff00'",
         SG_ERR_NOTIMPLEMENTED, "(17 attempted)"},
        {"empty row id", "UPDATE \"p$u$t1\" SET z_rid = x''", SG_ERR_NOTIMPLEMENTED, "(0 attempted)"},
        {"dump of an unknown column", "INSERT INTO \"p$u$t1\" (z_rid) VALUES ('column-dump: nope\"')",
         SG_ERR_INVALIDARG, "column dump of \"nope\"\""},
        {"schema table without a name", "UPDATE p$gen SET id=json_remove(id,'$.schema.tbls.t1.name') WHERE generation=0",
         SG_ERR_INVALIDARG, "table t1 of the schema has no name"},
    };
    std::string dumpBefore = Plain(a.path).dump();
    for (const Row& r : rows) {
        std::string path = dir.write("bad.pkg", goodBytes);
        // A package is itself an SQLite file, so the fault can be made with plain SQL.
        Plain(path).exec(r.sql);
        // Read after the fault was made, so the comparison below shows what the apply did to the
        // file and not what this test did.
        std::string badBytes = TempDir::readPath(path);
        char* p = nullptr;
        // A copy on the heap, since the apply takes the address of the pointer and releases the
        // string when it succeeds.
        SG_strdup(pCtx, path.c_str(), &p);
        begin(a);
        apply_pkg_from_server(pCtx, nullptr, a.db.psql, a.db.psdb, &p);
        end(a);
        EXPECT_EQ(lastErr, r.code) << r.name << ": " << lastDesc;
        // The codes are shared by several faults. The text shows that the package failed for the
        // intended reason.
        EXPECT_NE(lastDesc.find(r.details), std::string::npos) << r.name << ": " << lastDesc;
        EXPECT_EQ(Plain(a.path).dump(), dumpBefore) << r.name;
        EXPECT_EQ(TempDir::readPath(path), badBytes) << r.name;
        // A refused package leaves the pointer with the caller, so it is released here.
        _sg_free(pCtx, p);
        std::filesystem::remove(path);
    }

    // The good one applies: the unpushed change is gone and Bolt is there.
    begin(a);
    apply_pkg_from_server(pCtx, nullptr, a.db.psql, a.db.psdb, &good);
    end(a);
    EXPECT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    // Success takes the package away and clears the caller's pointer.
    EXPECT_EQ(good, nullptr);
    EXPECT_EQ(clients(a), "1:Acme:12.5 2:Bolt:3");
    _sg_free(pCtx, good);
}

// A 244 reply: the server's identity is checked (letter case aside), the last
// generation both sides share becomes the restore point, and the recovery push
// from it brings back what a restored server lost.
TEST_F(Apply, StatusTwoFortyFourRestorePointAndRecovery)
{
    ASSERT_TRUE(pullApply(a));
    // The snapshot holds generation 1 only, so restoring it later makes the server forget
    // generation 2.
    admin("/admin/snapshot?db=books", "");
    Plain(a.path).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Bolt', 3)");
    pushApply(a);
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    // Changes only the letter case of the stored server identity. The 244 handling below must
    // still accept it.
    Plain(a.path).exec("UPDATE t$v SET v = upper(v) WHERE k = 14");

    admin("/admin/restore?db=books", "");  // the server lost generation 2
    // True although no rows were applied, because the 244 reply itself counts as a package.
    EXPECT_TRUE(pullApply(a));
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    // Generation 1 is the last one both sides still have, and it becomes the restore point.
    EXPECT_EQ(Plain(a.path).text("SELECT v FROM t$v WHERE k = 17"), "1");
    EXPECT_EQ(clients(a), "1:Acme:12.5 2:Bolt:3");  // nothing applied yet

    // There are no new local changes at this point. The restore point alone makes the export
    // produce a package.
    pushApply(a);  // from the restore point: generation 2 and its rows
    ASSERT_EQ(lastErr, SG_ERR_OK) << lastDesc;
    // The restore point is used up by the successful push. If it stayed, the next push would send
    // the same generations again.
    EXPECT_EQ(Plain(a.path).text("SELECT COUNT(*) FROM t$v WHERE k = 17"), "0");
    EXPECT_NE(admin("/admin/dump?db=books&tbl=t1", "").find("\"Bolt\""), std::string::npos);
    ASSERT_TRUE(pullApply(b));
    EXPECT_EQ(clients(b), clients(a));
    // Numbers and stamps both agree, so the recovered generation is the same one and not a new one
    // with the same rows.
    EXPECT_EQ(Plain(b.path).text("SELECT group_concat(txid || ':' || rstamp) FROM t$gen WHERE txid > 0"),
              Plain(a.path).text("SELECT group_concat(txid || ':' || rstamp) FROM t$gen WHERE txid > 0"));

    // A client that holds no server generation shares no history.
    Local c;
    open(c, "c.db");
    std::string first = Plain(a.path).text("SELECT v FROM t$v WHERE k = 14");
    // An empty transaction, only to create and commit the housekeeping tables that the insert
    // below needs.
    begin(c);
    end(c);
    // With the right identity in place, the failure has to come from the missing history and not
    // from the identity check.
    Plain(c.path).exec("INSERT INTO t$v (k, v) VALUES (14, '" + first + "')");
    // The override claims a baseline, although c holds no server generation that could serve as a
    // restore point.
    pullApply(c, "1g5");
    EXPECT_EQ(lastErr, SG_ERR_SERVER_ROLLED_BACK) << lastDesc;
    // TearDown closes only a and b, so this one is closed here, before the folder goes away.
    c.db.psql->close(c.db.psdb);

    // Another server database answering under the same name.
    admin("/admin/new-first-rstamp?db=books", "");
    admin("/admin/fault", "{\"forever244\":true}");
    // The first stamp stored in a no longer matches the server's, so the reply is refused before
    // any restore point is sought.
    pullApply(a);
    EXPECT_EQ(lastErr, SG_ERR_NOT_A_CLONE) << lastDesc;
    admin("/admin/fault", "{}");
}

// Which tables a schema update rebuilds, from the stored tables and the
// server's new schema: a change ALTER TABLE cannot follow rebuilds the table
// and every table that refers to it; a rename or an added column does not.
TEST(SchemaUpdate, RebuildsExactlyTheTablesWhoseDefinitionChanged)
{
    SG_context* pCtx = nullptr;
    SG_context__alloc(&pCtx);
    // Table a (key k1), and table b that refers to it.
    auto schema = [](const std::string& pk, const std::string& cols = "", const std::string& name = "a",
                     const std::string& uniques = "") {
        return "{\"tbls\": {\"t1\": {\"name\": \"" + name + "\", \"cols\": {"
               "\"c1\": {\"name\": \"k1\", \"type\": {\"name\": \"sint32\"}, \"notnull\": {}},"
               "\"c2\": {\"name\": \"k2\", \"type\": {\"name\": \"sint32\"}, \"notnull\": {}},"
               "\"c3\": {\"name\": \"v\", \"type\": {\"name\": \"text\", \"width\": 9}}" + cols +
               "}, \"pk\": {\"cols\": {" + pk + "}}" + uniques + "},"
               "\"t2\": {\"name\": \"b\", \"cols\": {\"c1\": {\"name\": \"id\", \"type\": {\"name\": \"identity\"}},"
               "\"c2\": {\"name\": \"a\", \"type\": {\"name\": \"sint32\"},"
               " \"fk\": {\"ref_tbl_id\": \"t1\", \"ref_col_id\": \"c1\"}}}}}}";
    };
    const std::string k1 = "\"c1\": null", k2 = "\"c2\": null", v = "\"c3\": null";
    // Moving the key from c1 to c2 changes the definition of t1, so t1 is rebuilt, and t2 with it
    // because its foreign key refers to t1. Swapping the columns of a two-column key counts as a
    // change too, since their order is part of the key.
    struct Row {
        const char* name;
        std::string before, after;
        const char* rebuilt;  // the rebuild set's table ids
    } rows[] = {
        {"same schema", schema(k1), schema(k1), ""},
        {"one-column key moved to another column", schema(k1), schema(k2), "t1 t2"},
        {"key gains a column", schema(k1), schema(k1 + "," + k2), "t1 t2"},
        {"two-column key, last column changed", schema(k1 + "," + k2), schema(k1 + "," + v), "t1 t2"},
        {"two-column key, columns swapped", schema(k1 + "," + k2), schema(k2 + "," + k1), "t1 t2"},
        {"unique constraint added", schema(k1), schema(k1, "", "a", ", \"uniques\": {\"u1\": {\"c3\": null}}"),
         "t1 t2"},
        {"column type changed", schema(k1),
         replaced(schema(k1), "\"type\": {\"name\": \"text\", \"width\": 9}", "\"type\": {\"name\": \"real8\"}"),
         "t1 t2"},
        {"nullable column added", schema(k1),
         schema(k1, ", \"c4\": {\"name\": \"w\", \"type\": {\"name\": \"sint32\"}}"), ""},
        // b's key names a by its name, so b's definition changes with it.
        {"table renamed", schema(k1), schema(k1, "", "a2"), "t2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new database for every row, so that no table rebuilt for one row is there for the
        // next.
        TempDir dir;
        sg_dbi db{dvk__get_sqlite_functions(), nullptr};
        dvk_schema* psk = nullptr;
        SG_vhash* rebuild = nullptr;
        SG_vhash* indexes = nullptr;
        SG_bool created = SG_FALSE;
        sg_dbi__open(pCtx, dir.file("s.db").c_str(), nullptr, 6, &db);
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        ensure_housekeeping_tables_exist(pCtx, SG_FALSE, db.psql, db.psdb, &created);
        // The old schema is parsed and its tables are created before the update, which compares it
        // with the new JSON text.
        dvk_schema__from_json(pCtx, r.before.c_str(), &psk);
        do_create_tbl(pCtx, db.psql, db.psdb, psk, "t1");
        do_create_tbl(pCtx, db.psql, db.psdb, psk, "t2");
        my__update_schema(pCtx, nullptr, db.psql, db.psdb, psk, r.after.c_str(), SG_FALSE, &rebuild, &indexes);
        const char* e = nullptr;
        SG_context__err_get_description(pCtx, &e);
        ASSERT_EQ(SG_context__has_err(pCtx), SG_FALSE) << (e ? e : "");
        std::string ids;
        SG_uint32 n = 0;
        // The set may be null when there is nothing to rebuild. The list of ids then stays empty,
        // as those rows expect.
        if (rebuild)
            SG_vhash__count(pCtx, rebuild, &n);
        for (SG_uint32 i = 0; i < n; i++) {
            const char* id = nullptr;
            SG_vhash__get_nth_pair(pCtx, rebuild, i, &id, nullptr);
            ids += (ids.empty() ? "" : " ") + std::string(id);
        }
        EXPECT_EQ(ids, r.rebuilt);
        // Only the chosen set matters, so the changes are dropped. This also ends the transaction
        // before the connection closes.
        sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK TRANSACTION");
        SG_VHASH_NULLFREE(pCtx, rebuild);
        SG_VHASH_NULLFREE(pCtx, indexes);
        dvk_schema__nullfree(pCtx, &psk);
        db.psql->close(db.psdb);
        ASSERT_EQ(SG_context__has_err(pCtx), SG_FALSE);
    }
    SG_context__free(pCtx);
}

// Whether a column new in the schema may be added to the existing table.
TEST(AddedColumns, InPlaceOnlyWhenExistingRowsGetAValueTheyCouldHaveHad)
{
    SG_context* pCtx = nullptr;
    SG_context__alloc(&pCtx);
    // One table with a column for each case. A column qualifies when existing rows can take its
    // default as it is: c2 gets NULL, c3 is NOT NULL but has the constant 0, and the foreign key
    // c6 starts at NULL. c4 and c5 would leave NULL in a NOT NULL column, and the 0 in c7 could
    // refer to a row that does not exist.
    const char* json =
        "{\"tbls\": {\"t1\": {\"name\": \"n\", \"cols\": {"
        "\"c1\": {\"name\": \"id\", \"type\": {\"name\": \"identity\"}},"
        "\"c2\": {\"name\": \"plain\", \"type\": {\"name\": \"sint32\"}},"
        "\"c3\": {\"name\": \"nn0\", \"type\": {\"name\": \"sint32\"}, \"notnull\": {}, \"defval\": {\"expr\": \"0\"}},"
        "\"c4\": {\"name\": \"nnnull\", \"type\": {\"name\": \"sint32\"}, \"notnull\": {}, \"defval\": {\"expr\": \"NULL\"}},"
        "\"c5\": {\"name\": \"nnnone\", \"type\": {\"name\": \"sint32\"}, \"notnull\": {}},"
        "\"c6\": {\"name\": \"fknull\", \"type\": {\"name\": \"sint64\"}, \"defval\": {\"expr\": \"null\"},"
        "         \"fk\": {\"ref_tbl_id\": \"t1\", \"ref_col_id\": \"c1\"}},"
        "\"c7\": {\"name\": \"fk0\", \"type\": {\"name\": \"sint64\"}, \"defval\": {\"expr\": \"0\"},"
        "         \"fk\": {\"ref_tbl_id\": \"t1\", \"ref_col_id\": \"c1\"}},"
        "\"c8\": {\"name\": \"now\", \"type\": {\"name\": \"text\"}, \"defval\": {\"expr\": \"(datetime('now'))\"}},"
        "\"c9\": {\"name\": \"NOW\", \"type\": {\"name\": \"text\"}, \"defval\": {\"expr\": \"(DATETIME('now'))\"}},"
        "\"c10\": {\"name\": \"rnd\", \"type\": {\"name\": \"blob\"}, \"defval\": {\"expr\": \"(RandomBlob(16))\"}},"
        "\"c11\": {\"name\": \"checked\", \"type\": {\"name\": \"sint32\"}, \"check\": [{\"expr\": \"(checked > 0)\"}]},"
        "\"c12\": {\"name\": \"uniq\", \"type\": {\"name\": \"sint32\"}},"
        "\"c13\": {\"name\": \"dated\", \"type\": {\"name\": \"text\"}, \"defval\": {\"expr\": \"'date'\"}}"
        "}, \"uniques\": {\"u1\": {\"c12\": null}}}}}";
    dvk_schema* psk = nullptr;
    dvk_schema__from_json(pCtx, json, &psk);
    ASSERT_EQ(SG_context__has_err(pCtx), SG_FALSE);
    // c8, c9 and c10 have defaults that are computed and not constant, whatever the letter case of
    // the function name. c11 has a check and c12 a unique constraint that existing rows could
    // break. The default of c13 is the plain text 'date', which must not be mistaken for a call.
    const std::pair<const char*, bool> rows[] = {
        {"c1", false}, {"c2", true},  {"c3", true},   {"c4", false},  {"c5", false},
        {"c6", true},  {"c7", false}, {"c8", false},  {"c9", false},  {"c10", false},
        {"c11", false}, {"c12", false}, {"c13", true},
    };
    for (const auto& [col, expected] : rows) {
        // Starts as the opposite of the expected answer, so a call that never sets it fails.
        SG_bool b = !expected;
        dvk_col_can_be_added_in_place(pCtx, psk, "t1", col, &b);
        EXPECT_EQ(SG_context__has_err(pCtx), SG_FALSE) << col;
        EXPECT_EQ(b != SG_FALSE, expected) << col;
    }
    dvk_schema__nullfree(pCtx, &psk);
    SG_context__free(pCtx);
}

// With the sync-details option on, undoing changes of a table whose name holds
// both kinds of quote captures them (the name is written as a name).
TEST(RecordDeltas, CaptureOfATableWhoseNameHoldsQuotes)
{
    SG_context* pCtx = nullptr;
    SG_context__alloc(&pCtx);
    TempDir dir;
    std::string path = dir.file("q.db");
    sg_dbi db{dvk__get_sqlite_functions(), nullptr};
    // After the JSON escapes are resolved the table is called it's "odd", with a single quote and
    // two double quotes.
    const char* json = "{\"tbls\": {\"t1\": {\"name\": \"it's \\\"odd\\\"\", \"cols\": {"
                       "\"c1\": {\"name\": \"id\", \"type\": {\"name\": \"identity\"}},"
                       "\"c2\": {\"name\": \"v\", \"type\": {\"name\": \"sint32\"}}}}}}";
    dvk_schema* psk = nullptr;
    SG_bool created = SG_FALSE;
    sg_dbi__open(pCtx, path.c_str(), nullptr, 6, &db);
    _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
    ensure_housekeeping_tables_exist(pCtx, SG_FALSE, db.psql, db.psdb, &created);
    dvk_schema__from_json(pCtx, json, &psk);
    do_create_tbl(pCtx, db.psql, db.psdb, psk, "t1");
    dvk_update_triggers(pCtx, nullptr, db.psql, db.psdb, psk);
    sg_dbi_stmt st{db.psql, db.psdb, nullptr};
    // The schema is bound as a parameter because its single quote would end an SQL text literal.
    sg_dbi__prepare(pCtx, db.psql, db.psdb, &st, "INSERT INTO t$v (k, v) VALUES (10, ?)");
    sg_dbi_stmt__bind_text(pCtx, &st, 1, json);
    sg_dbi_stmt__step_done(pCtx, &st);
    sg_dbi_stmt__finalize(pCtx, &st);
    // Committed, so that the separate connection below can see the table and write to it.
    _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
    ASSERT_EQ(SG_context__has_err(pCtx), SG_FALSE);
    // Inside a quoted SQL name each double quote is doubled, while the single quote stays as it
    // is. The new triggers record the row as an unpushed change.
    Plain(path).exec("INSERT INTO \"it's \"\"odd\"\"\" (id, v) VALUES (1, 5)");

    dvk_sync_details* details = nullptr;
    SG_uint32 id = 0;
    dvk_sync_details__setup(pCtx, db.psql, db.psdb, SG_FALSE, &details, &id);
    _sqlite_exec_retry__begin_immediate_transaction(pCtx, details, db.psql, db.psdb);
    // Undoing the insert deletes the row, and that deletion is what the details have to capture.
    my__prune_local_changes(pCtx, details, db.psql, db.psdb);
    const char* err = nullptr;
    SG_context__err_get_description(pCtx, &err);
    EXPECT_EQ(SG_context__has_err(pCtx), SG_FALSE) << (err ? err : "");
    const char* capture = nullptr;
    // The lookup uses the plain table name without SQL quoting, and gives the name of the table
    // that holds the captured rows.
    SG_vhash__check__sz(pCtx, details->pvh_capture_tables, "it's \"odd\"", &capture);
    ASSERT_NE(capture, nullptr);
    SG_string* s = nullptr;
    sg_dbi__execf__string(pCtx, db.psql, db.psdb, &s, "SELECT group_concat(action) FROM \"%s\"", capture);
    // A single d: one deletion was captured and nothing else.
    EXPECT_EQ(std::string(s ? SG_string__sz(s) : "<none>"), "d");
    SG_STRING_NULLFREE(pCtx, s);
    // Comes after the query, since the transaction that filled the capture table ends here.
    sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK TRANSACTION");
    dvk_sync_details__free(pCtx, details);
    dvk_schema__nullfree(pCtx, &psk);
    db.psql->close(db.psdb);
    SG_context__free(pCtx);
}

}  // namespace

// The 244 reply to a legacy pull or push: the server database's identity, the
// search for missing server transactions table by table, and the comparison
// of the server's txid list with the local one.
#include "SgTest.h"
#include "TempDir.h"
#include "client/LegacyFixture.h"

#include "client/dvk_legacy.h"
#include "client/dvk_result_codes.h"
#include "client/sg_dbi.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_malloc.h"

#include <filesystem>
#include <functional>
#include <string>

using legacy::blob;
using legacy::hex;
using legacy::rid;

namespace {

struct Case244 {
    const char* name;
    std::string json;                          // the 'HTTP 244' object
    std::function<void(legacy::Db&)> local;    // extra local state
    std::function<void(legacy::Pkg&)> reply;   // extra package content
    bool askPush;                              // the caller asks for "push-succeeded"
    SG_error want;
    // afterwards: key 1, key 13, live client rows
    const char* key1;
    const char* key13;
    const char* clients;
};

class Legacy244 : public SgTest {
protected:
    void run(const Case244& c)
    {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("local.db"), pkg = dir.file("r.pkg");
        std::filesystem::remove(path);
        std::filesystem::remove(pkg);
        {
            legacy::Db d(path);
            d.createTables();
            d.exec("CREATE TABLE t$txid (txid INTEGER PRIMARY KEY)");
            d.exec("INSERT INTO t$txid VALUES (3), (5)");
            d.exec("INSERT INTO t$v VALUES (1, 'K', NULL), (12, 3, NULL), (16, 1, NULL), (14, " + blob(rid(1, 's')) +
                   ", NULL)");
            d.put("t1", 1, 5, {"1", "'a'"});
            d.put("t1", 2, 5, {"2", "'b'"});
            if (c.local)
                c.local(d);
        }
        {
            legacy::Pkg k(pkg, false);
            k.header(5, "R", "'B'");
            k.reply244(c.json);
            if (c.reply)
                c.reply(k);
        }
        std::string before = TempDir::readPath(path);
        sg_dbi db = {dvk__get_sqlite_functions(), nullptr};
        sg_dbi__open(pCtx, path.c_str(), nullptr, 2, &db);
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
        char* psz = nullptr;
        SG_strdup(pCtx, pkg.c_str(), &psz);
        SG_bool succeeded = 7;
        handle_legacy_244_response(pCtx, nullptr, db.psql, db.psdb, &psz, c.askPush ? &succeeded : nullptr);
        EXPECT_EQ(err(), c.want) << description();
        bool ok = err() == SG_ERR_OK;
        SG_context__err_reset(pCtx);
        if (ok) {
            EXPECT_EQ(psz, nullptr);
            EXPECT_FALSE(std::filesystem::exists(pkg));
            _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
            ASSERT_NO_SG_ERR();
        } else {
            SG_ERR_IGNORE(sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK"));
            _sg_free(pCtx, psz);
        }
        db.psql->close(db.psdb);
        if (!ok) {
            EXPECT_TRUE(TempDir::readPath(path) == before); // the caller's rollback undoes everything
            return;
        }
        if (c.askPush)
            pushSucceeded = succeeded;
        legacy::Db s(path);
        EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=1"), c.key1);
        EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=13"), c.key13);
        EXPECT_EQ(s.rows("SELECT id || name FROM clients ORDER BY id"), c.clients);
    }

    TempDir dir;
    SG_bool pushSucceeded = 7;
};

std::string lower(std::string s)
{
    for (char& ch : s)
        ch = (char)tolower(ch);
    return s;
}

void txids(legacy::Pkg& k, std::initializer_list<int> list)
{
    for (int t : list)
        k.exec("INSERT INTO p$tx (txid, rebaseid) VALUES (" + std::to_string(t) + ", 0)");
}

} // namespace

TEST_F(Legacy244, FirstStampTellsARolledBackServerFromAnotherDatabase)
{
    Case244 cases[] = {
        {"equal first-rstamp", R"({"first-rstamp":")" + lower(hex(rid(1, 's'))) + R"("})", {}, {}, false,
         SG_ERR_SERVER_ROLLED_BACK, "", "", ""},
        {"upper-case equal first-rstamp", R"({"first-rstamp":")" + hex(rid(1, 's')) + R"("})", {}, {}, false,
         SG_ERR_SERVER_ROLLED_BACK, "", "", ""},
        {"different first-rstamp", R"({"first-rstamp":")" + hex(rid(2, 's')) + R"("})", {}, {}, false,
         SG_ERR_NOT_A_CLONE, "", "", ""},
        {"no key 14", R"({"first-rstamp":")" + hex(rid(1, 's')) + R"("})",
         [](legacy::Db& d) { d.exec("DELETE FROM t$v WHERE k=14"); }, {}, false, SG_ERR_NOT_A_CLONE, "", "", ""},
        {"no 244 row", "", [](legacy::Db&) {}, [](legacy::Pkg& k) { k.exec("DELETE FROM p$tx WHERE scheme='HTTP 244'"); },
         false, SG_ERR_INVALIDARG, "", "", ""},
        {"push-succeeded asked but absent", "{}", {}, {}, true, SG_ERR_VHASH_KEYNOTFOUND, "", "", ""},
    };
    for (const Case244& c : cases)
        run(c);
}

TEST_F(Legacy244, TxidListComparison)
{
    Case244 cases[] = {
        {"nothing missing", R"({"push-succeeded":true})", {}, [](legacy::Pkg& k) { txids(k, {3, 5}); }, true,
         SG_ERR_OK, "K", "", "1a;2b"},
        {"5 missing in the middle", "{}", [](legacy::Db& d) { d.exec("DELETE FROM t$txid; INSERT INTO t$txid VALUES (3), (7)"); },
         [](legacy::Pkg& k) { txids(k, {3, 5, 7}); }, false, SG_ERR_OK, "K", "m5", "1a;2b"},
        {"server txid after the newest local one is missing", "{}",
         [](legacy::Db& d) { d.exec("DELETE FROM t$txid; INSERT INTO t$txid VALUES (3)"); },
         [](legacy::Pkg& k) { txids(k, {3, 5}); }, false, SG_ERR_OK, "K", "m5", "1a;2b"},
        {"server lacks a txid in the middle", "{}",
         [](legacy::Db& d) { d.exec("DELETE FROM t$txid; INSERT INTO t$txid VALUES (3), (5), (7)"); },
         [](legacy::Pkg& k) { txids(k, {3, 7}); }, false, SG_ERR_SERVER_ROLLED_BACK, "", "", ""},
        {"server lacks the newest txid", "{}", {}, [](legacy::Pkg& k) { txids(k, {3}); }, false,
         SG_ERR_SERVER_ROLLED_BACK, "", "", ""},
        {"no txid list: key 13 untouched", "{}", [](legacy::Db& d) { d.exec("INSERT INTO t$v VALUES (13, 'm9', NULL)"); },
         {}, false, SG_ERR_OK, "K", "m9", "1a;2b"},
    };
    for (const Case244& c : cases)
        run(c);
}

TEST_F(Legacy244, MissingTxidSearch)
{
    auto rv = [](const char* header, std::vector<std::pair<int, long long>> rows) {
        return [=](legacy::Pkg& k) { k.rv("t1", header, rows); };
    };
    Case244 cases[] = {
        // Local row 2 is not on the server: deleted; nothing missing found.
        {"trivial differences", R"({"missing-tx-count":1})", {}, rv("{}", {{1, 5}}), false, SG_ERR_OK, "R", "<none>",
         "1a"},
        // Row 1 at another txid on the server: txid 6 is missing; the list is
        // complete, so the deletions are undone and key 1 stays.
        {"list complete", R"({"missing-tx-count":1})", {}, rv("{}", {{1, 6}}), false, SG_ERR_OK, "K", "m6", "1a;2b"},
        // Not complete, and the table differs: the difference token.
        {"nontrivial differences", R"({"missing-tx-count":2})", {}, rv("{}", {{1, 6}}), false, SG_ERR_OK, "R", "Ft1",
         "1a;2b"},
        // A server row without a local one names a missing txid only when safe.
        {"safe header", R"({"missing-tx-count":1})", {}, rv(R"({"safe":true})", {{1, 5}, {2, 5}, {3, 8}}), false,
         SG_ERR_OK, "K", "m8", "1a;2b"},
        {"unsafe header", R"({"missing-tx-count":1})", {}, rv("{}", {{1, 5}, {2, 5}, {3, 8}}), false, SG_ERR_OK, "R",
         "Ft1", "1a;2b"},
        // Tables without p$rv$ are not compared.
        {"no p$rv$ table", R"({"missing-tx-count":1})", {}, {}, false, SG_ERR_OK, "R", "<none>", "1a;2b"},
    };
    for (const Case244& c : cases)
        run(c);
}

// The search drops every local change; it must not drop changes the server
// does not hold.
TEST_F(Legacy244, SearchNeverDropsChangesTheServerLacks)
{
    auto unpushed = [](legacy::Db& d) {
        d.put("t1", 3, -1, {"3", "'mine'"});
        d.exec("UPDATE t$v SET v=1 WHERE k=9");
    };
    auto pendingPush = [](legacy::Db& d) {
        d.put("t1", 3, -2, {"3", "'mine'"});
        d.exec("INSERT INTO t$v VALUES (4, " + blob(rid(4, 's')) + ", NULL)");
    };
    auto rv = [](legacy::Pkg& k) { k.rv("t1", "{}", {{1, 6}}); };
    Case244 cases[] = {
        // The closing pull: unpushed changes would be lost, so the sync fails.
        {"unpushed changes, no pending push to settle", R"({"missing-tx-count":1})", unpushed, rv, false,
         DVK_ERR_HTTP(600), "", "", ""},
        // A pending push the server did not take: the search waits for the
        // closing pull; the changes stay.
        {"pending push not received", R"({"missing-tx-count":1,"push-succeeded":false})", pendingPush, rv, true,
         SG_ERR_OK, "K", "<none>", "1a;2b;3mine"},
        // The server took the pending push: the search may run.
        {"pending push received", R"({"missing-tx-count":1,"push-succeeded":true})", pendingPush, rv, true, SG_ERR_OK,
         "K", "m6", "1a;2b"},
    };
    for (const Case244& c : cases)
        run(c);
}

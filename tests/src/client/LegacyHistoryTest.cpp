// Databases of the older transaction-numbered format: the tokens they send,
// the moves of local changes between unpushed, pending and pushed txids, and
// the upgrades of older layouts.
#include "SgTest.h"
#include "TempDir.h"
#include "client/LegacyFixture.h"

#include "client/dvk_legacy.h"
#include "client/sg_dbi.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_varray.h"

#include <filesystem>
#include <string>
#include <vector>

using legacy::blob;
using legacy::rid;

namespace {

// Fixture that writes a database by hand through legacy::Db, runs engine functions on it and reads
// the outcome back with plain SQL. openEngine opens the file and begins a write transaction.
// commit makes the engine's work visible to the connection that checks it, while closeEngine rolls
// back whatever was not committed.
class LegacyDbTest : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        path = dir.file("local.db");
    }
    void TearDown() override
    {
        // The rollback still uses pCtx, which comes from the base class, so the connection is
        // closed before the base TearDown runs.
        closeEngine();
        SgTest::TearDown();
    }
    void openEngine()
    {
        db.psql = dvk__get_sqlite_functions();
        sg_dbi__open(pCtx, path.c_str(), nullptr, 2, &db);
        ASSERT_NO_SG_ERR();
        // An immediate transaction takes SQLite's write lock at once, so the connection that wrote
        // the test data must be finished by now. The functions under test run inside this
        // transaction and can be undone as a whole.
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
    }
    void commit()
    {
        _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
    }
    void closeEngine()
    {
        if (db.psdb) {
            // After commit no transaction is left and SQLite answers ROLLBACK with an error, which
            // is therefore ignored.
            SG_ERR_IGNORE(sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK"));
            db.psql->close(db.psdb);
        }
        // Null marks the connection as closed. Tests call closeEngine themselves and TearDown
        // calls it again, so a second call must do nothing.
        db.psdb = nullptr;
    }
    std::string fromToken()
    {
        char* psz = nullptr;
        _construct_from_string(pCtx, db.psql, db.psdb, &psz);
        // A null result means that there is no token. It becomes a printable word so that it
        // compares like the other results.
        std::string s = psz ? psz : "<none>";
        _sg_free(pCtx, psz);
        return s;
    }

    TempDir dir;
    std::string path;
    sg_dbi db = {nullptr, nullptr};
};

} // namespace

// The token starts with key 1. A key 13 beginning with m follows it directly, then comes o with
// the lowest txid and key 16, and a key 13 beginning with F goes last, after a semicolon. With K,
// m12m15, txids 3 and 9 and key 16 at 2, the result is Km12m15o3,2.
TEST_F(LegacyDbTest, FromTokenIsBuiltFromKeys1_13_16AndTheLowestTxid)
{
    struct Case {
        const char* name;
        const char* key1;  // null: absent
        const char* key13; // null: absent
        std::vector<int> txids;
        long long key16; // <0: absent
        const char* want;
    } cases[] = {
        {"no key 1, whatever else", nullptr, "m12", {3}, 2, "<none>"},
        {"missing-tx token", "K", "m12m15", {3, 9}, 2, "Km12m15o3,2"},
        {"difference token", "K", "F7,9", {3, 9}, 2, "Ko3,2;F7,9"},
        {"empty recovery token", "K", "", {3}, 2, "Ko3,2"},
        {"letter case ignored", "K", "M4", {}, 2, "KM4"},
        {"no txids", "K", nullptr, {}, 2, "K"},
        {"key 16 absent", "K", nullptr, {3}, -1, "K"},
        {"key 16 zero", "K", nullptr, {3}, 0, "K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the previous database goes first. In the first case there
        // is no file, which remove does not treat as an error.
        std::filesystem::remove(path);
        {
            legacy::Db d(path);
            d.createTables();
            d.exec("CREATE TABLE t$txid (txid INTEGER PRIMARY KEY)");
            if (c.key1)
                d.exec(std::string("INSERT INTO t$v VALUES (1, ") + legacy::q(c.key1) + ", NULL)");
            if (c.key13)
                d.exec(std::string("INSERT INTO t$v VALUES (13, ") + legacy::q(c.key13) + ", NULL)");
            // Zero is stored as a real row. The absent key and the zero key are thus separate
            // cases, although both leave out the o part.
            if (c.key16 >= 0)
                d.exec("INSERT INTO t$v VALUES (16, " + std::to_string(c.key16) + ", NULL)");
            for (int t : c.txids)
                d.exec("INSERT INTO t$txid VALUES (" + std::to_string(t) + ")");
        }
        openEngine();
        EXPECT_EQ(fromToken(), c.want);
        EXPECT_NO_SG_ERR();
        closeEngine();
    }
}

TEST_F(LegacyDbTest, TokenOperationsStoreAndRemoveTheirKeys)
{
    {
        legacy::Db d(path);
        d.createTables();
        d.exec("CREATE TABLE t$txid (txid INTEGER PRIMARY KEY)");
    }
    openEngine();
    // Throwback count: 0 writes nothing, a positive count starts from 0, a
    // negative one is refused.
    _adjust_throwback_tx_count(pCtx, db.psql, db.psdb, 0);
    EXPECT_NO_SG_ERR();
    // Starts at a value no count can have, so a query that leaves v unwritten does not pass for a
    // count of 0.
    SG_int64 v = -1;
    sg_dbi__execf__int64(pCtx, db.psql, db.psdb, &v, "SELECT COUNT(*) FROM t$v WHERE k=16");
    EXPECT_EQ(v, 0);
    _adjust_throwback_tx_count(pCtx, db.psql, db.psdb, 3);
    // The count accumulates: 3 is stored first and 2 is added to it, which gives 5.
    _adjust_throwback_tx_count(pCtx, db.psql, db.psdb, 2);
    sg_dbi__execf__int64(pCtx, db.psql, db.psdb, &v, "SELECT v FROM t$v WHERE k=16");
    EXPECT_EQ(v, 5);
    _adjust_throwback_tx_count(pCtx, db.psql, db.psdb, -1);
    // The refusal has to be taken off pCtx, because the calls below use the same context and the
    // test ends by checking that it holds no error.
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);

    // A recovery token is kept while key 1 stays; a new last-sync token
    // without one drops it.
    _set_last_sync_tx_token(pCtx, db.psql, db.psdb, "A", nullptr);
    // Null as the first token leaves key 1 at A. Key 16 is 5 by now, but t$txid is empty, so the
    // token gets no o part.
    _set_last_sync_tx_token(pCtx, db.psql, db.psdb, nullptr, "m5");
    EXPECT_EQ(fromToken(), "Am5");
    _set_last_sync_tx_token(pCtx, db.psql, db.psdb, "B", nullptr);
    EXPECT_EQ(fromToken(), "B");
    _set_filter_base_token(pCtx, db.psql, db.psdb, "fb");
    char* psz = nullptr;
    _get_filter_base_token(pCtx, db.psql, db.psdb, &psz);
    EXPECT_STREQ(psz, "fb");
    _sg_free(pCtx, psz);
    // The freed pointer is cleared because the check below expects null once no filter base is
    // stored.
    psz = nullptr;
    _set_filter_base_token(pCtx, db.psql, db.psdb, nullptr);
    _get_filter_base_token(pCtx, db.psql, db.psdb, &psz);
    EXPECT_EQ(psz, nullptr);
    EXPECT_NO_SG_ERR();
}

TEST_F(LegacyDbTest, MissingTxidListAndItsToken)
{
    SG_varray* pva = nullptr;
    SG_bool all = SG_FALSE;
    char* psz = nullptr;
    SG_varray__alloc(pCtx, &pva);
    // The 2 is the size at which the list counts as complete: 5 is one of two, and 7 makes two of
    // two and sets the flag.
    _set_missing(pCtx, 5, pva, 2, &all);
    EXPECT_FALSE(all);
    _set_missing(pCtx, 7, pva, 2, &all);
    EXPECT_TRUE(all);
    all = SG_FALSE;
    _set_missing(pCtx, 7, pva, 2, &all); // already there: the flag is not written
    EXPECT_FALSE(all);
    // The conversion takes over the list and nulls the caller's pointer, so the list is not freed
    // here. The returned string belongs to the caller.
    _convert_from_missing_txid_array_to_missing_tx_recovery_token(pCtx, &pva, &psz);
    EXPECT_EQ(pva, nullptr);
    EXPECT_STREQ(psz, "m5m7");
    _sg_free(pCtx, psz);
    psz = nullptr;
    SG_varray__alloc(pCtx, &pva);
    // An empty list still yields an allocated string rather than null, and the caller has to free
    // it as well.
    _convert_from_missing_txid_array_to_missing_tx_recovery_token(pCtx, &pva, &psz);
    ASSERT_NE(psz, nullptr);
    EXPECT_STREQ(psz, "");
    _sg_free(pCtx, psz);
    EXPECT_NO_SG_ERR();
}

// The accepted tokens consist of letters, digits, commas and semicolons. The refused ones contain
// characters that have a meaning of their own in a URL or end a header line, or blanks and control
// characters.
TEST(LegacyTokens, TokensThatWouldChangeARequestAreRefused)
{
    struct Case {
        const char* token;
        bool ok;
    } cases[] = {
        {"5,0A1B,0,3,0m12m15o3,2", true}, {"K;F7,9", true}, {"a&b=1", false}, {"a b", false},
        {"a#b", false},                   {"a%26", false},  {"a\r\nX-Evil: 1", false}, {"a\tb", false},
        {"a\x7f", false},
    };
    for (const Case& c : cases) {
        // Each case has its own context, so the error from a refused token cannot reach the next
        // case.
        SG_context* pCtx = nullptr;
        ASSERT_EQ(SG_context__alloc(&pCtx), SG_ERR_OK);
        dvk_legacy__validate_token(pCtx, c.token);
        EXPECT_EQ(!SG_context__has_err(pCtx), c.ok) << c.token;
        SG_context__free(pCtx);
    }
}

TEST_F(LegacyDbTest, PendingStampReadsSixteenBytesOrZero)
{
    struct Case {
        const char* value; // SQL literal, null: no key 4
        SG_error want;
        // Not looked at in the case that fails, where the error and its text are checked instead.
        bool zero;
    } cases[] = {
        {nullptr, SG_ERR_OK, true},
        {"NULL", SG_ERR_OK, true},
        {"X''", SG_ERR_OK, true},
        {"X'000102030405060708090A0B0C0D0E0F'", SG_ERR_OK, false},
        {"X'0001020304050607'", SG_ERR_NOTIMPLEMENTED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        std::filesystem::remove(path);
        {
            legacy::Db d(path);
            d.createTables();
            if (c.value) // key 4 must be NOT NULL in t$v; NULL and empty go through a looser copy
                d.exec(std::string("DROP TABLE t$v; CREATE TABLE t$v (k INTEGER PRIMARY KEY, v, d); INSERT INTO t$v VALUES (4, ") +
                       c.value + ", NULL)");
        }
        openEngine();
        SG_int128 s;
        // A missing key, NULL and an empty blob all read as a zero stamp. A blob of eight bytes is
        // an error, not a shortened stamp, and the message names the length found.
        sg_e__get_pending_push_rstamp(pCtx, db.psql, db.psdb, &s);
        EXPECT_EQ(err(), c.want);
        if (c.want != SG_ERR_OK)
            EXPECT_EQ(description(), "guid/int128/uuid blob must be 16 bytes (8 attempted)");
        else
            EXPECT_EQ((bool)SG_int128__is_zero(s), c.zero);
        SG_context__err_reset(pCtx);
        closeEngine();
    }
}

// The moves between unpushed (-1), pending (-2) and pushed history.
TEST_F(LegacyDbTest, CollapseMergesUnpushedChangesIntoThePendingPush)
{
    {
        // The changes are written in history order, server first, then pending, then unpushed,
        // because a later change of a row replaces the version left by the earlier one.
        legacy::Db d(path);
        d.createTables();
        // Server rows 1..5 at txid 5.
        for (int r = 1; r <= 5; r++)
            d.put("t1", r, 5, {std::to_string(r), "'s" + std::to_string(r) + "'"});
        d.put("t1", 1, -2, {"1", "'p1'"});   // updated by the pending push, again unpushed
        d.put("t1", 1, -1, {"1", "'u1'"});
        d.put("t1", 6, -2, {"6", "'p6'"});   // inserted by the pending push, updated afterwards
        d.put("t1", 6, -1, {"6", "'u6'"});
        d.put("t1", 7, -2, {"7", "'p7'"});   // inserted by the pending push, deleted afterwards
        d.del("t1", 7, -1);
        d.put("t1", 2, -2, {"2", "'p2'"});   // updated by the pending push, deleted afterwards
        d.del("t1", 2, -1);
        d.put("t1", 3, -1, {"3", "'u3'"});   // untouched by the pending push
        d.del("t1", 4, -1);
    }
    openEngine();
    _collapse_unpushed_tx_into_pending_tx(pCtx, db.psql, db.psdb);
    ASSERT_NO_SG_ERR();
    commit();
    closeEngine();

    legacy::Sql s(path);
    EXPECT_EQ(s.num("SELECT COUNT(*) FROM \"z$rd$t1\" WHERE txid=-1"), 0);
    // One pending change per row, from its state before the pending push.
    auto change = [&](int r) {
        // Gives the txid of the replaced version, of the added version and of the change itself.
        // NULL in the first place is an insert, in the second a delete. The row is looked up on
        // both sides because an insert has no replaced version and a delete no added one.
        return s.rows("SELECT (SELECT txid FROM \"z$rv$t1\" WHERE z_rv=rd.rv_del), (SELECT txid FROM \"z$rv$t1\" WHERE "
                      "z_rv=rd.rv_add), rd.txid FROM \"z$rd$t1\" rd WHERE rd.txid<0 AND (rd.rv_add IN (SELECT z_rv FROM "
                      "\"z$rv$t1\" WHERE rid=" + blob(rid(r)) + ") OR rd.rv_del IN (SELECT z_rv FROM \"z$rv$t1\" WHERE rid=" +
                      blob(rid(r)) + "))");
    };
    // Row 1 went from s1 to p1 to u1. The merged change replaces s1 of txid 5 directly with u1,
    // which now counts as pending.
    EXPECT_EQ(change(1), "5|-2|-2");
    EXPECT_EQ(change(6), "NULL|-2|-2");
    // The insert and the later delete cancel out, so nothing about row 7 is left to push.
    EXPECT_EQ(change(7), "");
    EXPECT_EQ(change(2), "5|NULL|-2");
    EXPECT_EQ(change(3), "5|-2|-2");
    EXPECT_EQ(change(4), "5|NULL|-2");
    // The intermediate versions are gone with their old values.
    EXPECT_EQ(s.num("SELECT COUNT(*) FROM \"z$rv$t1\" WHERE rid=" + blob(rid(1))), 2);
    EXPECT_EQ(s.num("SELECT COUNT(*) FROM \"z$rv$t1\" WHERE rid=" + blob(rid(7))), 0);
    EXPECT_EQ(s.num("SELECT COUNT(*) FROM \"z$old$t1\" WHERE z_rv NOT IN (SELECT z_rv FROM \"z$rv$t1\")"), 0);
    // The merge rewrites history but not the live rows: 2, 4 and 7 were already deleted, and the
    // others keep their latest values.
    EXPECT_EQ(s.rows("SELECT name FROM clients ORDER BY id"), "u1;u3;s5;u6");
}

TEST_F(LegacyDbTest, ShiftHistoryMovesTxidsInARange)
{
    {
        legacy::Db d(path);
        d.createTables();
        d.put("t1", 1, 3, {"1", "'a'"});
        d.put("t1", 2, -1, {"2", "'b'"});
        d.put("t1", 3, -2, {"3", "'c'"});
        d.put("t1", 4, -3, {"4", "'d'"});
    }
    openEngine();
    _shift_history(pCtx, db.psql, db.psdb, 5, 2, 1); // low above high: nothing
    // Adds -1 to the txids from the low bound up to -2, so -2 becomes -3 and -3 becomes -4. The
    // unpushed -1 and the server's 3 lie outside the range and stay.
    _shift_history(pCtx, db.psql, db.psdb, -1, -9223372036854775807LL, -2);
    ASSERT_NO_SG_ERR();
    commit();
    closeEngine();
    legacy::Sql s(path);
    EXPECT_EQ(s.rows("SELECT txid FROM \"z$rv$t1\" ORDER BY rid"), "3;-1;-3;-4");
    // The change records have to move together with the row versions, or the two tables would
    // assign the same change to different transactions.
    EXPECT_EQ(s.rows("SELECT txid FROM \"z$rd$t1\" ORDER BY rv_add"), "3;-1;-3;-4");
}

// ---- upgrades ----

namespace {

// One older layout with its local rows and the state expected after the upgrade. The layout gives,
// in order, the level, whether t$tx and t$s exist, the last synced txid, key 8, whether a push is
// pending, and the newest txid.
struct UpgradeCase {
    const char* name;
    legacy::Layout layout;
    // local transactions written as rows: txid -> row number
    std::vector<std::pair<long long, int>> rows;
    // Null stands for the token rebuilt from the last synced transaction. Where the layout has no
    // t$tx this text is not compared, since such a database keeps its K.
    const char* key1;   // expected key 1 afterwards
    const char* txids;  // expected sorted txids of z$rv$t1
    bool key4;
    const char* ttxid;  // t$txid afterwards
};

} // namespace

// Local transactions get negative numbers and synced ones keep theirs. In the key 8 case the open
// 9 becomes -1, the pending 8 becomes -2, and the pushed 7 and 6 become -3 and -4. With nothing
// pushed or pending, the local 6 and 7 both become -1.
TEST_F(LegacyDbTest, UpgradesBringEveryOlderLayoutToTheCurrentOne)
{
    // Stamp of transaction 5, the last one synced, which is the second field of the rebuilt key 1.
    const std::string S5 = legacy::hex(rid(5, 's'));
    UpgradeCase cases[] = {
        // synced up to 5, open transaction 6 holds a local change
        {"level 0, t$tx and t$s", {0, true, true, 5, 0, false, 6}, {{5, 1}, {6, 2}},
         nullptr, "-1;5", false, "1;2;3;4;5"},
        {"level 2, t$tx, no t$s", {2, true, false, 5, 0, false, 6}, {{5, 1}, {6, 2}}, nullptr, "-1;5", false,
         "1;2;3;4;5"},
        // pushed up to 7 (key 8), pending 8, open 9
        {"key 8 and a pending push", {3, true, false, 5, 7, true, 9}, {{5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}},
         nullptr, "-4;-3;-2;-1;5", true, "1;2;3;4;5;6;7"},
        // one unpushed committed transaction 6 before the open 7
        {"two local transactions", {1, true, false, 5, 0, false, 7}, {{5, 1}, {6, 2}, {7, 3}}, nullptr, "-1;-1;5",
         false, "1;2;3;4;5"},
        // no key 1: nothing synced, open transaction 1
        {"never synced", {3, true, false, 0, 0, false, 1}, {{1, 1}}, "<none>", "-1", false, ""},
        {"level 1 without t$tx", {1, false, false, 0, 0, false, 0}, {}, "<none>", "", false, "<none>"},
    };
    for (const UpgradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        {
            legacy::Db d(path);
            legacy::makeOld(d, c.layout);
            for (auto& [txid, r] : c.rows)
                d.put("t1", r, txid, {std::to_string(r), "'n" + std::to_string(r) + "'"});
            if (!c.layout.ttx) // a database without t$tx is legacy by its text key 1
                d.exec("INSERT OR REPLACE INTO t$v (k,v) VALUES (1, 'K')");
        }
        openEngine();
        do_client_upgrades_for_legacy_db(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
        // The upgrade leaves the transaction open, so committing it is up to the caller.
        commit();
        closeEngine();

        legacy::Db s(path);
        EXPECT_EQ(s.num("SELECT v FROM t$v WHERE k=12"), 3);
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('t$tx','t$s')"), 0);
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM t$v WHERE k=8"), 0);
        EXPECT_EQ(s.rows("SELECT txid FROM \"z$rv$t1\" ORDER BY txid"), c.txids);
        EXPECT_EQ(s.rows("SELECT txid FROM \"z$rd$t1\" ORDER BY txid"), c.txids);
        if (c.layout.ttx) {
            EXPECT_EQ(s.rows("SELECT txid FROM t$txid ORDER BY txid"), c.ttxid);
            EXPECT_EQ(s.num("SELECT v FROM t$v WHERE k=16"), 1);
            EXPECT_EQ(s.text("SELECT hex(v) FROM t$v WHERE k=14"), legacy::hex(rid(1, 's')));
            EXPECT_EQ(s.num("SELECT COUNT(*) FROM sqlite_master WHERE type='trigger' AND name LIKE 'z$%'") > 0, true);
            // Credentials in the current form.
            EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=11"),
                      R"({"s":"{\"scheme_type\":\"table\",\"table\":\"users\"}","u":"ann"})");
        }
        // For a database synced up to 5, key 1 is rebuilt as 5, the stamp of transaction 5, then 4
        // and 5. The last field is 1 if there was a t$s and 0 if not.
        if (c.key1)
            EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=1"), c.layout.ttx ? c.key1 : "K");
        else
            EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=1"), "5," + S5 + ",4,5," + (c.layout.ts ? "1" : "0"));
        // Key 4 keeps the stamp of the pending transaction, number 8 in the one case that has a
        // pending push.
        if (c.key4)
            EXPECT_EQ(s.text("SELECT hex(v) FROM t$v WHERE k=4"), legacy::hex(rid(8, 's')));
        else
            EXPECT_EQ(s.num("SELECT COUNT(*) FROM t$v WHERE k=4"), 0);
        // Key 10 is the newest schema of t$s when there was one.
        EXPECT_EQ(s.text("SELECT substr(v, -1) FROM t$v WHERE k=10"), c.layout.ts ? " " : "}");
        // The user rows survive the re-creation.
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM clients"), (long long)c.rows.size());

        // A second call changes nothing.
        std::string before = s.dumpAll();
        openEngine();
        do_client_upgrades_for_legacy_db(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
        commit();
        closeEngine();
        EXPECT_EQ(s.dumpAll(), before);
    }
}

// The first case fails on an index that the upgrade expects, the other two on transaction numbers
// that do not fit together. The upgrade does not undo its own work: the rollback in closeEngine
// does, so the file is compared after that call.
TEST_F(LegacyDbTest, AFailedUpgradeLeavesTheDatabaseByteEqual)
{
    struct Case {
        const char* name;
        legacy::Layout layout;
        const char* breakSql;
        const char* wantText; // part of the description, or ""
    } cases[] = {
        {"missing index midway", {0, true, true, 5, 0, false, 6}, "DROP INDEX \"n$rd$txid$t1\"", ""},
        {"local transaction between pushed and open", {3, true, false, 5, 0, false, 8}, "",
         "cannot be upgraded"},
        {"pushed beyond the newest transaction", {3, true, false, 5, 7, false, 6}, "", "cannot be upgraded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        {
            legacy::Db d(path);
            legacy::makeOld(d, c.layout);
            d.put("t1", 1, 5, {"1", "'a'"});
            // The second row belongs to the newest transaction. In the second case 5 is synced and
            // 8 is newest, so 6 and 7 lie between them. In the third, key 8 says 7 although the
            // newest is 6.
            d.put("t1", 2, c.layout.newest, {"2", "'b'"});
            if (*c.breakSql)
                d.exec(c.breakSql);
        }
        // Read after the block above has ended, when the connection that wrote the data is gone.
        std::string before = TempDir::readPath(path);
        openEngine();
        do_client_upgrades_for_legacy_db(pCtx, nullptr, db.psql, db.psdb);
        EXPECT_NE(err(), SG_ERR_OK);
        EXPECT_NE(description().find(c.wantText), std::string::npos) << description();
        SG_context__err_reset(pCtx);
        closeEngine(); // rolls back, as the sync does
        // Compared as a bool so that a failure does not print two whole database files.
        EXPECT_TRUE(TempDir::readPath(path) == before);
    }
}

// Packages of the older transaction-numbered format: the export of the pending
// push, the legacy quarantine, and the import of the server's packages (plain
// and upgrade).
#include "SgTest.h"
#include "TempDir.h"
#include "client/LegacyFixture.h"

#include "client/dravik.h"
#include "client/dvk_legacy.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_requests.h"
#include "common/dvk_utils.h"
#include "client/sg_dbi.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"

#include <filesystem>
#include <fstream>
#include <string>

using legacy::blob;
using legacy::hex;
using legacy::rid;

namespace {

// The txid under which an exported package lists the pushed changes, in place of the local -2 or
// -1. It is a string because it is pasted into expected rows and SQL.
const std::string kPush = "9223372036854775792";

// Fixture for both directions of package transfer. Export tests write local changes, let the
// engine produce a package file and read that file with plain SQL. Import tests write a package
// with legacy::Pkg, apply it inside the transaction begun by open, commit, and then check the
// database. close can be called repeatedly, because it nulls the connection and TearDown calls it
// once more.
class LegacyPkg : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        path = dir.file("local.db");
    }
    void TearDown() override
    {
        close();
        SgTest::TearDown();
    }
    void open()
    {
        db.psql = dvk__get_sqlite_functions();
        sg_dbi__open(pCtx, path.c_str(), nullptr, 2, &db);
        ASSERT_NO_SG_ERR();
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
    }
    void close()
    {
        if (db.psdb) {
            // Fails harmlessly when commit has already ended the transaction. Otherwise it drops
            // the uncommitted work, as after a refused import.
            SG_ERR_IGNORE(sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK"));
            db.psql->close(db.psdb);
        }
        db.psdb = nullptr;
    }
    void commit()
    {
        _sqlite_exec_retry__commit_transaction(pCtx, nullptr, db.psql, db.psdb);
        ASSERT_NO_SG_ERR();
    }
    // A current legacy database (level 3, no t$tx) synced up to txid 5.
    void makeCurrentLegacy(legacy::Db& d)
    {
        d.createTables();
        d.exec("CREATE TABLE t$txid (txid INTEGER PRIMARY KEY)");
        // The import tests build on these values: 3 and 5 are the known txids, K is key 1 and the
        // throwback count in key 16 is 1.
        d.exec("INSERT INTO t$txid VALUES (3), (5)");
        d.exec("INSERT INTO t$v VALUES (1, 'K', NULL), (12, 3, NULL), (16, 1, NULL)");
    }

    TempDir dir;
    std::string path;
    sg_dbi db = {nullptr, nullptr};
};

} // namespace

// Exports the changes at -2 and compares the package row by row. The five client changes cover an
// update of a server version, an insert, an update on top of an older push, and a row changed
// again after the push.
TEST_F(LegacyPkg, ExportOfThePendingPushMatchesTheHandWrittenPackage)
{
    {
        legacy::Db d(path);
        makeCurrentLegacy(d);
        d.put("t1", 1, 5, {"1", "'s1'"});
        d.put("t1", 1, -2, {"1", "'p1'"});     // updates a server version
        d.put("t1", 2, -2, {"2", "'p2'"});     // inserted by the push
        d.put("t1", 3, -3, {"3", "'o3'"});     // an older push, not pulled back yet
        d.put("t1", 3, -2, {"3", "'p3'"});
        d.put("t1", 4, -2, {"4", "'x4'"});     // replaced later by an unpushed change
        d.put("t1", 4, -1, {"4", "'u4'"});
        d.put("t2", 10, -2, {"10", "2", "'T'"});
        d.put("t2", 11, -2, {"11", "99", "'dangling'"}); // no live client 99: no p$ipk row
    }
    open();
    SG_int128 stamp;
    // A stamp that is not zero is used as given and must turn up in the package's row for the
    // push.
    memcpy(stamp.v, rid(9, 's').data(), 16);
    char* psz = nullptr;
    // The engine picks the file name within the directory and returns the path in a string that
    // the caller frees.
    dvk__export_legacy_package(pCtx, nullptr, db.psql, db.psdb, -2, dir.path().c_str(), &stamp, &psz);
    ASSERT_NO_SG_ERR();
    ASSERT_NE(psz, nullptr);
    std::string pkgPath = psz;
    _sg_free(pCtx, psz);
    close();

    legacy::Sql p(pkgPath);
    const std::string R1 = "x" + hex(rid(1)), R2 = "x" + hex(rid(2)), R3 = "x" + hex(rid(3)), R4 = "x" + hex(rid(4));
    // Row 0 describes the state the push is based on, with key 1 as its rstamp. The second row is
    // the push itself with the stamp passed in.
    EXPECT_EQ(p.rows("SELECT txid, scheme, rstamp, rebaseid FROM p$tx WHERE txid >= 0 ORDER BY txid"),
              "0|5|K|0;" + kPush + "|NULL|x" + hex(rid(9, 's')) + "|0");
    EXPECT_NE(p.text("SELECT scheme FROM p$tx WHERE txid=-1").find("\"t2\""), std::string::npos);
    // Row 3 appears twice because its base o3 comes from an earlier push that has not been pulled
    // back, so it is sent along as -1. Row 1 needs no base, since the server has that version at
    // txid 5. Row 4 carries x4, not the later u4.
    EXPECT_EQ(p.rows("SELECT z_rid, z_txid, id, name FROM \"p$u$t1\" ORDER BY z_rid, z_txid"),
              R1 + "|" + kPush + "|1|p1;" + R2 + "|" + kPush + "|2|p2;" + R3 + "|-1|3|o3;" + R3 + "|" + kPush +
                  "|3|p3;" + R4 + "|" + kPush + "|4|x4");
    // The third column names the replaced version: 5 for the server's row 1, -1 for the base of
    // row 3, and NULL for the inserted rows 2 and 4.
    EXPECT_EQ(p.rows("SELECT rid, txid_rec_add, txid_rec_del, txid FROM \"p$rd$t1\" ORDER BY rid"),
              R1 + "|" + kPush + "|5|" + kPush + ";" + R2 + "|" + kPush + "|NULL|" + kPush + ";" + R3 + "|" + kPush +
                  "|-1|" + kPush + ";" + R4 + "|" + kPush + "|NULL|" + kPush);
    // The table maps row ids to integer keys for the exported rows. The dangling row 11 is listed
    // itself, but the client 99 it points to has no row id and so no entry.
    EXPECT_EQ(p.rows("SELECT tbl, rid, ipk FROM p$ipk ORDER BY tbl, ipk"),
              "t1|" + R1 + "|1;t1|" + R2 + "|2;t1|" + R3 + "|3;t1|" + R4 + "|4;t2|x" + hex(rid(10)) + "|10;t2|x" +
                  hex(rid(11)) + "|11");
}

// With nothing at -2 the export still succeeds and writes a package holding just the header rows.
// Without key 1 the base row has a NULL stamp.
TEST_F(LegacyPkg, ExportWithoutChangesOrKey1)
{
    {
        legacy::Db d(path);
        makeCurrentLegacy(d);
        d.exec("DELETE FROM t$v WHERE k=1");
        d.put("t1", 1, 5, {"1", "'s1'"});
    }
    open();
    SG_int128 stamp;
    // A zero stamp asks the export to make one and write it back through the pointer.
    SG_int128__zero(&stamp);
    char* psz = nullptr;
    dvk__export_legacy_package(pCtx, nullptr, db.psql, db.psdb, -2, dir.path().c_str(), &stamp, &psz);
    ASSERT_NO_SG_ERR();
    EXPECT_FALSE(SG_int128__is_zero(stamp)); // a new random stamp
    std::string pkgPath = psz;
    _sg_free(pCtx, psz);
    close();
    legacy::Sql p(pkgPath);
    EXPECT_EQ(p.rows("SELECT txid, rstamp FROM p$tx WHERE txid=0"), "0|NULL");
    EXPECT_EQ(p.num("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'p$u$%'"), 0);
    EXPECT_EQ(p.num("SELECT COUNT(*) FROM p$ipk"), 0);
    // The schema in the package names the tables with exported changes. The row of t1 belongs to
    // the server's txid 5, so t1 is left out.
    EXPECT_EQ(p.text("SELECT scheme FROM p$tx WHERE txid=-1").find("\"t1\""), std::string::npos);
}

// With both kinds of changes there are three packages, one pending and two unpushed, plus a row in
// t$q that lists them. With one kind there is a single package and no list row.
TEST_F(LegacyPkg, QuarantineMakesOneOrThreePackagesAndAListRow)
{
    struct Case {
        const char* name;
        bool pending, unpushed;
        int packages;
        const char* statuses;
    } cases[] = {
        {"nothing", false, false, 0, ""},
        {"unpushed only", false, true, 1, "unpushed"},
        {"pending only", true, false, 1, "pending"},
        {"both", true, true, 3, "pending,unpushed,unpushed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        {
            legacy::Db d(path);
            makeCurrentLegacy(d);
            d.put("t1", 1, 5, {"1", "'s1'"});
            if (c.pending) {
                d.put("t1", 1, -2, {"1", "'p1'"});
                d.exec("INSERT INTO t$v VALUES (4, " + blob(rid(7, 's')) + ", NULL)");
            }
            if (c.unpushed) {
                d.put("t1", 2, -1, {"2", "'u2'"});
                // The unpushed change is written directly, so key 9 is set by hand here. The
                // quarantine has to bring it back to 0.
                d.exec("UPDATE t$v SET v=1 WHERE k=9");
            }
        }
        SG_int64 qid = -1;
        char* details = nullptr;
        // This call takes the path and opens the database itself, so the fixture's open, which
        // would hold the write lock, is not used.
        ASSERT_EQ(dravik_quarantine_since_last_sync(path.c_str(), nullptr, dir.path().c_str(), &qid, &details), 0)
            << (details ? details : "");
        legacy::Sql s(path);
        // Three packages make four rows in t$q because of the list row, while t$q2 has rows for
        // the packages alone.
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM t$q"), c.packages == 3 ? 4 : c.packages);
        if (!c.packages) {
            // With nothing to quarantine the call succeeds and reports id 0, overwriting the -1
            // set above.
            EXPECT_EQ(qid, 0);
            continue;
        }
        EXPECT_EQ(s.text("SELECT group_concat(status) FROM (SELECT status FROM t$q2 ORDER BY qid)"), c.statuses);
        if (c.pending)
            EXPECT_EQ(s.text("SELECT hex(rstamp) FROM t$q2 ORDER BY qid LIMIT 1"), hex(rid(7, 's')));
        // The returned id is that of the list row, whose pkg is text with the package ids in
        // brackets, in ascending order, instead of a compressed blob.
        if (c.packages == 3) {
            EXPECT_EQ(s.text("SELECT typeof(pkg) FROM t$q WHERE qid=" + std::to_string(qid)), "text");
            EXPECT_EQ(s.text("SELECT pkg FROM t$q WHERE qid=" + std::to_string(qid)),
                      "[" + s.text("SELECT group_concat(qid) FROM (SELECT qid FROM t$q2 ORDER BY qid)") + "]");
        }
        // The quarantined changes are pruned: the server's state is back.
        EXPECT_EQ(s.rows("SELECT id, name FROM clients"), "1|s1");
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM t$v WHERE k=4"), 0);
        EXPECT_EQ(s.num("SELECT v FROM t$v WHERE k=9"), 0);
        // Each stored package inflates to a legacy package of the catalogued hash.
        std::string z = dir.file("q.z"), raw = dir.file("q.pkg");
        long long first = s.num("SELECT MIN(qid) FROM t$q2");
        {
            // The block ends the stream's life before the file is inflated, so that all bytes have
            // been written out.
            std::ofstream out(z, std::ios::binary);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(s.db(), ("SELECT pkg FROM t$q WHERE qid=" + std::to_string(first)).c_str(), -1, &st, nullptr);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            out.write((const char*)sqlite3_column_blob(st, 0), sqlite3_column_bytes(st, 0));
            // A statement that has returned a row keeps a read lock until it is finalized, which
            // could block the write in the deletion below.
            sqlite3_finalize(st);
        }
        // Removes the file inflated for the previous case, since the cases share one directory.
        std::filesystem::remove(raw);
        SG_zlib__inflate__file(pCtx, z.c_str(), raw.c_str());
        ASSERT_NO_SG_ERR();
        // Room for the 40 hex digits of a SHA-1 hash and the terminating zero.
        char hash[41] = "";
        sg_e__sha1_file(pCtx, raw.c_str(), hash);
        EXPECT_EQ(s.text("SELECT pkg_hash FROM t$q2 WHERE qid=" + std::to_string(first)), hash);
        legacy::Sql p(raw);
        EXPECT_EQ(p.num("SELECT COUNT(*) FROM p$tx WHERE txid=" + kPush), 1);

        // Deleting the quarantine removes every row it made.
        ASSERT_EQ(dravik_delete_quarantine(path.c_str(), nullptr, qid, &details), 0);
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM t$q"), 0);
    }
}

// ---- import ----

namespace {

std::string writeUpgradePackage(const std::string& p, const std::string& firstStamp)
{
    legacy::Pkg k(p, true);
    // The text fb1 in the rebaseid place becomes the filter base, key 15, when the package is
    // applied.
    k.header(5, "unused", "'fb1'");
    k.schema();
    if (!firstStamp.empty())
        k.exec("INSERT INTO p$tx (txid, rstamp) VALUES ('first', " + blob(firstStamp) + ")");
    // Txid t is mapped to generation 100 + t, so 3 becomes 103. Txid 4 is skipped on purpose to
    // test a local version whose txid the package does not know.
    for (int t = 1; t <= 6; t++)
        if (t != 4)
            k.exec("INSERT INTO p$tx (txid, generation) VALUES (" + std::to_string(t) + ", " + std::to_string(100 + t) + ")");
    // Each generation gets seven times its number as stamp, which makes a mixed-up row easy to
    // spot: 101 has 707 and 102 has 714.
    for (int g = 101; g <= 106; g++)
        k.exec("INSERT INTO p$gen VALUES (" + std::to_string(g) + ", " + std::to_string(g * 7) + ")");
    k.tables("t1");
    k.change("t1", 1, 6, 5, {"1", "'server'"});
    return p;
}

} // namespace

// Applies an upgrade package and checks that the database ends up in the current format. The stamp
// in the package's first row must equal key 14 if both exist. If one is missing the import goes
// ahead, and key 14 is taken from the other.
TEST_F(LegacyPkg, UpgradePackageTurnsTxidsIntoGenerations)
{
    struct Case {
        const char* name;
        // Only null or not null counts here: any text stores the stamp of transaction 1 as key 14.
        const char* key14; // SQL literal or null
        std::string first;
        SG_error want;
    } cases[] = {
        {"no key 14, first row", nullptr, rid(1, 's'), SG_ERR_OK},
        {"equal key 14", "blob", rid(1, 's'), SG_ERR_OK},
        {"different key 14", "blob", rid(2, 's'), SG_ERR_NOT_A_CLONE},
        {"no first row", "blob", "", SG_ERR_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        std::string pkg = dir.file("up.pkg");
        std::filesystem::remove(pkg);
        {
            legacy::Db d(path);
            makeCurrentLegacy(d);
            d.put("t1", 1, 5, {"1", "'old'"});
            d.put("t1", 2, 3, {"2", "'two'"});
            d.put("t1", 9, 4, {"9", "'gone'"}); // txid 4 is not in the package: generation 1
            if (c.key14)
                d.exec("INSERT INTO t$v VALUES (14, " + blob(rid(1, 's')) + ", NULL)");
        }
        writeUpgradePackage(pkg, c.first);
        char* pkgPath = nullptr;
        // The import wants a heap copy because it takes the path over and nulls the pointer when
        // it succeeds.
        SG_strdup(pCtx, pkg.c_str(), &pkgPath);
        open();
        apply_legacy_pkg_from_server(pCtx, nullptr, db.psql, db.psdb, &pkgPath);
        EXPECT_EQ(err(), c.want) << description();
        if (c.want != SG_ERR_OK) {
            SG_context__err_reset(pCtx);
            // After a refusal the pointer is still set and the string still belongs to the caller.
            _sg_free(pCtx, pkgPath);
            close();
            continue;
        }
        EXPECT_EQ(pkgPath, nullptr);
        commit();
        close();
        legacy::Db s(path);
        EXPECT_EQ(s.rows("SELECT id, name FROM clients ORDER BY id"), "1|server;2|two;9|gone");
        // Row 9 had the unknown txid 4 and gets 1, row 2 goes from 3 to 103, and row 1 comes from
        // the package's txid 6 as 106.
        EXPECT_EQ(s.rows("SELECT txid FROM \"z$rv$t1\" WHERE z_rv IN (SELECT z_rv FROM clients) ORDER BY txid"),
                  "1;103;106");
        EXPECT_EQ(s.rows("SELECT txid, rstamp FROM t$gen WHERE txid > 0 ORDER BY txid LIMIT 2"), "101|707;102|714");
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM t$gen WHERE txid=-1"), 1);
        // The keys that make up the transaction-numbered state must go together with t$txid, or
        // the database could still be taken for a legacy one.
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM t$v WHERE k IN (1, 4, 8, 13, 16)"), 0);
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM sqlite_master WHERE name='t$txid'"), 0);
        EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=15"), "fb1");
        // The baseline stamp in the current format's form.
        EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=14"), [&] {
            std::string h = hex(rid(1, 's'));
            for (char& ch : h)
                ch = (char)tolower(ch);
            return h;
        }());
        // Now a database of the current format.
        sg_dbi chk = {dvk__get_sqlite_functions(), nullptr};
        sg_dbi__open(pCtx, path.c_str(), nullptr, 2, &chk);
        SG_int32 type = -1;
        get_db_type(pCtx, chk.psql, chk.psdb, &type);
        chk.psql->close(chk.psdb);
        EXPECT_EQ(type, DVK_DB_TYPE_CURRENT);
    }
}

// Starts from txids 3 and 5 with a throwback count of 1 and varies the rows of p$tx, which decide
// both the list and the count.
TEST_F(LegacyPkg, PlainPackageKeepsTheTxidListAndThrowbackCount)
{
    struct Case {
        const char* name;
        std::string extra; // SQL for p$tx rows
        const char* txids;
        long long key16;
    } cases[] = {
        {"no positive txids", "", "3;5", 1},
        {"new transactions", "INSERT INTO p$tx (txid, rebaseid) VALUES (6, 0), (7, 0)", "3;5;6;7", 1},
        // rebaseid 3 on the first new row: t$txid keeps its 3 highest, 2 more throwbacks
        {"rebase trims the list", "INSERT INTO p$tx (txid, rebaseid) VALUES (6, 3), (7, 0)", "5;6;7", 2},
        // restart row (T=4, R=10): t$txid is T and above; key 16 = R + rows between 0 and T
        {"restart row", "INSERT INTO p$tx (txid, rstamp, rebaseid) VALUES (4, 10, 0), (2, NULL, 0), (6, NULL, 0)",
         "4;6", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        std::string pkg = dir.file("plain.pkg");
        std::filesystem::remove(pkg);
        {
            legacy::Db d(path);
            makeCurrentLegacy(d);
            d.put("t1", 1, 5, {"1", "'old'"});
        }
        {
            legacy::Pkg k(pkg, false);
            k.header(5, "K2", "0");
            if (!c.extra.empty())
                k.exec(c.extra);
            k.tables("t1");
            // This change is at txid 7 in all cases, yet 7 enters t$txid only where p$tx has a row
            // for it. The first case therefore keeps 3 and 5.
            k.change("t1", 1, 7, 5, {"1", "'new'"});
        }
        char* pkgPath = nullptr;
        SG_strdup(pCtx, pkg.c_str(), &pkgPath);
        open();
        apply_legacy_pkg_from_server(pCtx, nullptr, db.psql, db.psdb, &pkgPath);
        ASSERT_NO_SG_ERR();
        commit();
        close();
        legacy::Db s(path);
        EXPECT_EQ(s.rows("SELECT txid FROM t$txid ORDER BY txid"), c.txids);
        // In the rebase case 3 drops out of 3, 5, 6, 7 and the count goes from 1 to 2. In the
        // restart case the old list is replaced by 4 and 6, and the package's txid 2 adds one to
        // 10, which gives 11.
        EXPECT_EQ(s.num("SELECT v FROM t$v WHERE k=16"), c.key16);
        EXPECT_EQ(s.text("SELECT v FROM t$v WHERE k=1"), "K2");
        EXPECT_EQ(s.num("SELECT COUNT(*) FROM t$v WHERE k=15"), 0); // integer rebaseid: no filter base
        EXPECT_EQ(s.rows("SELECT id, name FROM clients"), "1|new");
    }
}

// The packages accepted in the other tests have version 5. The version is refused with a message
// that names it, and the path stays with the caller, who frees it.
TEST_F(LegacyPkg, ImportRefusesAWrongVersion)
{
    {
        legacy::Db d(path);
        makeCurrentLegacy(d);
    }
    std::string pkg = dir.file("v6.pkg");
    {
        legacy::Pkg k(pkg, false);
        k.header(6, "K2");
    }
    char* pkgPath = nullptr;
    SG_strdup(pCtx, pkg.c_str(), &pkgPath);
    open();
    apply_legacy_pkg_from_server(pCtx, nullptr, db.psql, db.psdb, &pkgPath);
    EXPECT_EQ(err(), SG_ERR_UNSPECIFIED);
    EXPECT_EQ(description(), "invalid package version: 6");
    SG_context__err_reset(pCtx);
    _sg_free(pCtx, pkgPath);
}

// Deletions in a legacy package: the client's version of the row goes; the
// deletion of a row the client never had changes nothing.
TEST_F(LegacyPkg, PlainPackageDeletions)
{
    {
        legacy::Db d(path);
        makeCurrentLegacy(d);
        // Row 1 is at txid 5 and row 2 at 3, and the package's changes name these txids as the
        // versions they replace.
        d.put("t1", 1, 5, {"1", "'one'"});
        d.put("t1", 2, 3, {"2", "'two'"});
    }
    std::string pkg = dir.file("del.pkg");
    {
        legacy::Pkg k(pkg, false);
        k.header(5, "K3", "0");
        k.exec("INSERT INTO p$tx (txid, rebaseid) VALUES (7, 0)");
        k.tables("t1");
        // An empty value list writes a change without a new version, which is a deletion.
        k.change("t1", 1, 7, 5, {});  // deletes the client's row 1
        // The 0 as replaced txid goes with a row that has no version in this database, so the
        // import has nothing to remove and must not fail.
        k.change("t1", 9, 7, 0, {});  // a row this client never had
        k.change("t1", 2, 7, 3, {"2", "'two!'"});
    }
    char* pkgPath = nullptr;
    SG_strdup(pCtx, pkg.c_str(), &pkgPath);
    open();
    apply_legacy_pkg_from_server(pCtx, nullptr, db.psql, db.psdb, &pkgPath);
    ASSERT_NO_SG_ERR();
    commit();
    close();
    legacy::Db s(path);
    EXPECT_EQ(s.rows("SELECT id, name FROM clients"), "2|two!");
    // The purge leaves only current versions.
    EXPECT_EQ(s.rows("SELECT txid FROM \"z$rv$t1\" ORDER BY txid"), "7");
    // The new 7 joins the list although two of its three changes are deletions. The old 3 and 5
    // stay, even though no row version with these txids is left.
    EXPECT_EQ(s.rows("SELECT txid FROM t$txid ORDER BY txid"), "3;5;7");
}

// The team rows of shared projects in the local sync database: the lookups,
// the permissions, the rates and the writes of the team window.
#include "sync/cloud/DravikBase.h"

#include "platform/RuntimeException.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

// Counts the lines that contain the text anywhere, so a caller may give only the start of a
// message; a line that holds it twice still counts once.
int countLines(const QStringList& lines, const QString& text) {
    int n = 0;
    for (const QString& l : lines)
        n += l.contains(text) ? 1 : 0;
    return n;
}

// Works on one database file through two connections: dravik's, which is under test, and peek's,
// which sets up rows and reads back only what has been committed. SetUp creates the file but does
// not open it in dravik; a test calls open() for that, or leaves it out on purpose.
class TeamRows : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        // The second project's guid and name hold quotes (P-2'x and O'Neil "Site" once SQL has
        // read them) and ann's address has blanks around it, so the lookups have something to
        // escape and to trim.
        peek->exec("INSERT INTO project (guid, name, zuser_id) VALUES ('P-1', 'Acme', 42), "
                   "('P-2''x', 'O''Neil \"Site\"', 7)");
        peek->exec("INSERT INTO employee (guid, email) VALUES (42, '  ann@example.org '), (7, 'bob@example.org')");
    }
    void TearDown() override {
        // The connection and the signed-in name belong to the object from GetInstance, not to this
        // fixture. Without this reset they could reach into the next test, and the one that needs
        // a closed database would fail.
        dravik.CloseDB();
        dravik.mCurrentUserName.clear();
    }
    void open(int busyTimeoutMs = 10000) { ASSERT_TRUE(dravik.DB.open(path, nullptr, busyTimeoutMs)); }
    QString rateOf(const QString& project, const QString& email) {
        return peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE project_guid = '%1' "
                                        "AND email = '%2'")
                             .arg(project, email));
    }

    // Declared first and so destroyed last: peek is gone before the directory and the database
    // file in it are removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    // Must stay above the reference below, which is bound from it: members are initialised in the
    // order they are declared.
    std::shared_ptr<DravikBase> dravikPtr = DravikBase::GetInstance();
    DravikBase& dravik = *dravikPtr;
};

}  // namespace

TEST_F(TeamRows, WithoutADatabaseEachOperationGivesItsOwnAnswer) {
    LogCapture log;
    EXPECT_FALSE(dravik.GetHaveProjectRates());
    EXPECT_THROW(dravik.GetProjectName("P-1"), NilObjectException);
    EXPECT_THROW(dravik.GetProjectOwnerByProjectGuid("P-1"), NilObjectException);
    EXPECT_THROW(dravik.GetProjectOwnerEmailByEmpGUID(42), NilObjectException);
    EXPECT_EQ(log.debugLog().size(), 0) << "the first four log nothing";

    EXPECT_FALSE(dravik.GetProjectPermissions("P-1").has_value());
    EXPECT_EQ(countLines(log.debugLog(), "DravikBase.GetProjectPermissions"), 1);
    EXPECT_FALSE(dravik.InsertEmailAddressForProject("P-1", "ann@example.org", 42, 5, true, true));
    EXPECT_FALSE(dravik.RemoveProj2EmpRowsForGUID("P-1"));
    dravik.SetProjectEmployeeRate("P-1", "ann@example.org", Currency::fromCents(750));
    EXPECT_EQ(countLines(log.debugLog(), "DravikBase.SetProjectEmployeeRate"), 1);
    // One line came from the permissions and one from the rate. The insert and the removal between
    // them answered false without a word in the log.
    EXPECT_EQ(log.debugLog().size(), 2);
}

TEST_F(TeamRows, PermissionsCountOnlyTheTextOne) {
    open();
    // The permissions looked up are those of the signed-in user, so the name has to be set before
    // the call.
    dravik.mCurrentUserName = "ann@example.org";
    auto p = dravik.GetProjectPermissions("P-1");
    ASSERT_TRUE(p.has_value()) << "an empty table is no error";
    EXPECT_FALSE(p->seeOthers);
    EXPECT_FALSE(p->seeRates);
    EXPECT_FALSE(dravik.GetHaveProjectRates());

    struct Case {
        // Both texts go into the INSERT as they stand, so an entry also picks its SQL type: '1' is
        // text, 1 a number, NULL no value. The last entry grants the first permission for the
        // number 1 and denies the second for '1 ', whose trailing blank makes it another text.
        const char* others;  // SQL literal
        const char* rates;
        bool seeOthers;
        bool seeRates;
    } cases[] = {
        {"'1'", "'0'", true, false}, {"'0'", "'1'", false, true}, {"NULL", "NULL", false, false},
        {"'yes'", "1", false, true}, {"1", "'1 '", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.others) + " / " + c.rates);
        // One row per case: a row left from the case before, for the same member and project,
        // could answer in its place.
        peek->exec("DELETE FROM proj2emp");
        peek->exec(QStringLiteral("INSERT INTO proj2emp VALUES ('P-1', 'ann@example.org', 5, %1, %2, NULL)")
                       .arg(c.others, c.rates));
        p = dravik.GetProjectPermissions("P-1");
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->seeOthers, c.seeOthers);
        EXPECT_EQ(p->seeRates, c.seeRates);
    }

    // The member is the signed-in name as a member's address: letter case
    // and blanks around it do not make another person.
    peek->exec("UPDATE proj2emp SET allowed_to_see_others = '1', allowed_to_see_rates = '1'");
    // The two near misses rule out a match on a part: one address goes on after ann's, the other
    // is ann's without its first letter. The last name would match every row if it were pasted
    // into the SQL text.
    for (const auto& [name, found] : std::vector<std::pair<const char*, bool>>{
             {"Ann@example.org", true}, {"ANN@EXAMPLE.ORG", true}, {" ann@example.org", true},
             {"ann@example.org.uk", false}, {"nn@example.org", false},
             {"ann@example.org' OR '1'='1", false}}) {
        SCOPED_TRACE(name);
        dravik.mCurrentUserName = name;
        p = dravik.GetProjectPermissions("P-1");
        // A user without a row still gets a pair, with both permissions false. An absent pair
        // means that the lookup itself failed.
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->seeOthers, found);
        EXPECT_EQ(p->seeRates, found);
    }
}

TEST_F(TeamRows, LookupsByProjectAndUser) {
    open();
    LogCapture log;
    EXPECT_EQ(dravik.GetProjectName("P-1"), "Acme");
    EXPECT_EQ(dravik.GetProjectName("P-2'x"), "O'Neil \"Site\"");
    EXPECT_EQ(dravik.GetProjectOwnerByProjectGuid("P-2'x"), 7);
    EXPECT_EQ(dravik.GetProjectOwnerEmailByEmpGUID(42), "ann@example.org") << "trimmed";
    EXPECT_EQ(dravik.GetProjectOwnerEmailByEmpGUID(7), "bob@example.org");
    // Unknown UIDs and IDs.
    EXPECT_EQ(dravik.GetProjectName("P-9"), "");
    // Pasted into the query, this guid would make the condition true for every row and bring back
    // a name; compared as a plain value it matches none.
    EXPECT_EQ(dravik.GetProjectName("P-1' OR '1'='1"), "");
    // Here 0 and the empty text mean "not found". With no database open the same lookups throw
    // instead.
    EXPECT_EQ(dravik.GetProjectOwnerByProjectGuid("P-9"), 0);
    EXPECT_EQ(dravik.GetProjectOwnerEmailByEmpGUID(99), "");
    EXPECT_TRUE(log.debugLog().isEmpty());
}

TEST_F(TeamRows, FailedQueriesGiveTheirFailureAnswers) {
    // A database without the tables: every query fails for real.
    ASSERT_TRUE(dravik.OpenDB(dir.filePath("empty.db")));
    // Starts after OpenDB, so that nothing logged while opening can spoil the check for an empty
    // log.
    LogCapture log;
    EXPECT_FALSE(dravik.GetHaveProjectRates());
    // A failed query gives the same empty text or 0 as an unknown key, and no log line, so a
    // caller cannot tell the two apart.
    EXPECT_EQ(dravik.GetProjectName("P-1"), "");
    EXPECT_EQ(dravik.GetProjectOwnerByProjectGuid("P-1"), 0);
    EXPECT_EQ(dravik.GetProjectOwnerEmailByEmpGUID(42), "");
    EXPECT_FALSE(dravik.RemoveProj2EmpRowsForGUID("P-1"));
    EXPECT_TRUE(log.debugLog().isEmpty()) << log.debugLog().join('\n').toStdString();

    // A failed insert is reported, with the database's message.
    EXPECT_FALSE(dravik.InsertEmailAddressForProject("P-1", "ann@example.org", 42, 5, true, true));
    EXPECT_EQ(countLines(log.debugLog(), "DravikBase.InsertEmailAddressForProject: no such table: proj2emp"), 1);

    dravik.SetProjectEmployeeRate("P-1", "ann@example.org", Currency::fromCents(1));
    EXPECT_EQ(countLines(log.debugLog(),
                         "DravikBase.SetProjectEmployeeRate error updating proj2emp: no such table: proj2emp"),
              1);
    // sqlite3_get_autocommit gives 0 inside a transaction and 1 outside, so 1 shows that the
    // failed update left none open on the connection.
    EXPECT_EQ(sqlite3_get_autocommit(dravik.DB.handle()), 1) << "committed after the failed update";
}

TEST_F(TeamRows, APermissionQueryErrorGivesOneWarningAndNoPair) {
    // Only one of the two columns exists: query A (rates) or query B (others)
    // fails.
    struct Case {
        const char* table;
        bool aFails;
    } cases[] = {
        {"CREATE TABLE proj2emp (project_guid TEXT, email TEXT, allowed_to_see_others TEXT)", true},
        {"CREATE TABLE proj2emp (project_guid TEXT, email TEXT, allowed_to_see_rates TEXT)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Each case needs a file of its own, since both create a table named proj2emp, with
        // different columns.
        const QString file = dir.filePath(c.aFails ? "a.db" : "b.db");
        {
            // The block ends this connection before dravik opens the same file.
            syncdb::Peek own(file);
            own.exec(c.table);
        }
        ASSERT_TRUE(dravik.OpenDB(file));
        dravik.mCurrentUserName = "ann@example.org";
        LogCapture log;
        EXPECT_FALSE(dravik.GetProjectPermissions("P-1").has_value());
        const QStringList lines = log.debugLog();
        // One warning for the whole call, whichever query failed. The column named in SQLite's
        // message, checked next, tells which one it was.
        EXPECT_EQ(countLines(lines, "DravikBase.GetProjectPermissions DB error: "), 1);
        EXPECT_EQ(countLines(lines, c.aFails ? "no such column: allowed_to_see_rates"
                                             : "no such column: allowed_to_see_others"),
                  1);
        dravik.CloseDB();
    }
}

TEST_F(TeamRows, InsertRemoveAndRates) {
    open();
    EXPECT_TRUE(dravik.RemoveProj2EmpRowsForGUID("P-1")) << "no rows is no error";
    EXPECT_TRUE(dravik.InsertEmailAddressForProject("P-1", "  ann@example.org\t", 42, 5, true, false));
    EXPECT_TRUE(dravik.InsertEmailAddressForProject("P-1", "o'neil@example.org", 42, 5, false, true));
    EXPECT_TRUE(dravik.InsertEmailAddressForProject("P-3", "ann@example.org", 42, 6, true, true));
    // The stored address has lost its blanks and its tab. The 42 passed in appears in no row; the
    // 5 or 6 does, followed by the permissions as 1 or 0 and a rate that starts as null.
    EXPECT_EQ(peek->rows("SELECT * FROM proj2emp ORDER BY project_guid, email"),
              (QStringList{"P-1|ann@example.org|5|1|0|NULL", "P-1|o'neil@example.org|5|0|1|NULL",
                           "P-3|ann@example.org|6|1|1|NULL"}));
    EXPECT_FALSE(dravik.GetHaveProjectRates());

    LogCapture log;
    struct Case {
        // Raw amounts count ten-thousandths and the column holds whole cents: 75050 is 750.5 cents
        // and becomes 751, 75049 is 750.49 and becomes 750, and -75050 goes to -751. An empty
        // optional clears the rate.
        std::optional<Currency> rate;
        const char* stored;
    } cases[] = {
        {Currency::fromCents(750), "750"},
        {Currency::fromCents(0), "0"},
        {Currency::fromRaw(75050), "751"},    // 7.505, half away from zero
        {Currency::fromRaw(-75050), "-751"},
        {Currency::fromRaw(75049), "750"},
        {std::nullopt, "NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        dravik.SetProjectEmployeeRate("P-1", "o'neil@example.org", c.rate);
        EXPECT_EQ(rateOf("P-1", "o''neil@example.org"), c.stored);
        // Tells apart what rateOf cannot: a cleared rate must be a real null, not the text NULL.
        // It also pins that cents are stored as text, not as a number.
        EXPECT_EQ(peek->one("SELECT typeof(rate) FROM proj2emp WHERE email = 'o''neil@example.org'"),
                  c.rate ? "text" : "null");
        EXPECT_EQ(rateOf("P-3", "ann@example.org"), "NULL") << "other projects keep theirs";
    }
    // Addresses are trimmed and compared ignoring letter case; an address
    // without a row changes nothing and logs nothing, and the transaction
    // still ends.
    const struct {
        const char* given;
        int64_t cents;
        // The entries build on each other: the unknown address leaves ann's rate null, the second
        // sets 900, and the third must replace it with 901, so a value left from the step before
        // cannot pass.
        const char* annOnP1;
    } addresses[] = {{"nobody@example.org", 900, "NULL"},
                     {" ANN@example.org ", 900, "900"},
                     {"Ann@Example.ORG", 901, "901"}};
    for (const auto& a : addresses) {
        SCOPED_TRACE(a.given);
        dravik.SetProjectEmployeeRate("P-1", a.given, Currency::fromCents(a.cents));
        EXPECT_EQ(sqlite3_get_autocommit(dravik.DB.handle()), 1);
        EXPECT_EQ(rateOf("P-1", "ann@example.org"), a.annOnP1);
        EXPECT_EQ(rateOf("P-3", "ann@example.org"), "NULL") << "only the project's own row";
    }
    EXPECT_EQ(peek->one("SELECT count(*) FROM proj2emp WHERE rate IS NOT NULL"), "1");
    EXPECT_TRUE(log.debugLog().isEmpty());

    // One rate anywhere answers for every project.
    dravik.SetProjectEmployeeRate("P-3", "ann@example.org", Currency::fromCents(1));
    EXPECT_TRUE(dravik.GetHaveProjectRates());

    EXPECT_TRUE(dravik.RemoveProj2EmpRowsForGUID("P-1"));
    EXPECT_EQ(peek->rows("SELECT project_guid FROM proj2emp"), QStringList{"P-3"});
}

TEST_F(TeamRows, WritesInsideTheCallersTransactionJoinIt) {
    open();
    peek->exec("INSERT INTO proj2emp VALUES ('P-1', 'ann@example.org', 5, '1', '1', NULL)");
    // Begun on dravik's own connection, so the three calls that follow find a transaction already
    // open and have to work inside it.
    ASSERT_FALSE(dravik.DB.begin().error);
    EXPECT_TRUE(dravik.RemoveProj2EmpRowsForGUID("P-1"));
    EXPECT_TRUE(dravik.InsertEmailAddressForProject("P-1", "bob@example.org", 42, 5, true, true));
    dravik.SetProjectEmployeeRate("P-1", "bob@example.org", Currency::fromCents(500));
    EXPECT_TRUE(dravik.DB.inTransaction()) << "no COMMIT of their own";
    dravik.DB.rollback();
    // The rollback takes back the removal, the insert and the rate together, which works only if
    // none of them was committed: ann's row is there again and bob's is gone.
    EXPECT_EQ(peek->rows("SELECT email, ifnull(rate, 'NULL') FROM proj2emp"),
              QStringList{"ann@example.org|NULL"});
}

TEST_F(TeamRows, ARateWaitsForAnotherThreadsTransaction) {
    open();
    peek->exec("INSERT INTO proj2emp VALUES ('P-1', 'ann@example.org', 5, '1', '1', NULL)");
    std::atomic<bool> holding{false};
    std::atomic<bool> rolledBack{false};
    std::thread other([&] {
        if (dravik.DB.begin().error)
            return;
        dravik.DB.exec("UPDATE project SET name = 'Changed' WHERE guid = 'P-1'");
        // Set only after the update, so that the main thread does not go on before the transaction
        // is really open.
        holding = true;
        QThread::msleep(300);
        // Set before the rollback, not after it: the waiting call may continue the moment the
        // transaction ends, and the flag must be true by then.
        rolledBack = true;
        dravik.DB.rollback();
    });
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }, 5000));
    // Both threads use the one connection in dravik.DB. Without the wait this update would land
    // inside the other thread's transaction and vanish with its rollback.
    dravik.SetProjectEmployeeRate("P-1", "ann@example.org", Currency::fromCents(1234));
    EXPECT_TRUE(rolledBack) << "the rate waited for the other transaction";
    other.join();
    EXPECT_EQ(rateOf("P-1", "ann@example.org"), "1234") << "the rollback did not undo the rate";
    EXPECT_EQ(peek->one("SELECT name FROM project WHERE guid = 'P-1'"), "Acme");
}

TEST_F(TeamRows, RemovingRowsFromABusyDatabase) {
    // A short busy time-out keeps each blocked attempt brief; the default of 10000 ms would hold
    // up the test for many seconds.
    open(50);
    peek->exec("INSERT INTO proj2emp VALUES ('P-1', 'ann@example.org', 5, '1', '1', NULL)");
    // Another process holds the write lock.
    peek->exec("BEGIN IMMEDIATE");

    // The main thread tries once, within the connection's busy time-out.
    EXPECT_FALSE(dravik.RemoveProj2EmpRowsForGUID("P-1"));

    // Off the main thread it gives up at its bound.
    bool result = true;
    // Joined while the lock is still held, so the test gets past this line only because the
    // retries have an end. The result starts as true, so a false can only come from the call.
    std::thread([&] { result = dravik.RemoveProj2EmpRowsForGUID("P-1"); }).join();
    EXPECT_FALSE(result);

    // ...and succeeds once the lock is freed while it retries.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = dravik.RemoveProj2EmpRowsForGUID("P-1");
        done = true;
    });
    // Must be longer than the 50 ms busy time-out, so that a single attempt would already have
    // failed, and shorter than the bound at which the retries stop.
    QThread::msleep(200);
    peek->exec("COMMIT");
    // The result is a plain bool written by the worker, so it may be read only after the join.
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(result);
    EXPECT_EQ(peek->one("SELECT count(*) FROM proj2emp"), "0");
}

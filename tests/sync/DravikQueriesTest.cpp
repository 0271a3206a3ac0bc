// The sync controller's queries over a small local sync database.
#include "sync/cloud/DravikBase.h"

#include "platform/RuntimeException.h"

#include "tests/support/LogCapture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Gives each test a small database file of its own and the shared controller, not yet connected to
// it. A test calls OpenDB itself, so the same fixture also serves the case without a database.
class DravikQueries : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("sync.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // The doubled quote is SQL's escape, so the second project's guid is P-2'x. Both sessions
        // share start, project and category, which leaves notes and expense to tell them apart.
        // S-1 has a NULL expense, S-2 one of 1250.
        const char* sql =
            "CREATE TABLE project (guid TEXT, zuser_id INTEGER);"
            "INSERT INTO project VALUES ('P-1', 42), ('P-2''x', 7);"
            "CREATE TABLE proj2emp (project_guid TEXT, email TEXT, zgroup_id INTEGER,"
            " allowed_to_see_others TEXT, allowed_to_see_rates TEXT, rate TEXT);"
            "INSERT INTO proj2emp VALUES ('P-1', 'Ann@Example.org', 5, '1', '0', '5525');"
            "CREATE TABLE session (guid TEXT, date INTEGER, project_guid TEXT, category_guid TEXT,"
            " notes TEXT, expense INTEGER);"
            "INSERT INTO session VALUES ('S-1', 1000, 'P-1', 'C-1', 'call', NULL),"
            " ('S-2', 1000, 'P-1', 'C-1', 'taxi', 1250);"
            "CREATE TABLE employee (guid INTEGER, email TEXT);"
            "INSERT INTO employee VALUES (42, 'Ann@Example.org'), (7, 'o''neil@example.org');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before any test runs, so the controller opens a finished file through a
        // connection of its own.
        sqlite3_close(db);
    }

    // Members are destroyed in reverse order: the controller reference is released before the
    // folder holding its database is removed.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<DravikBase> dravikPtr = DravikBase::GetInstance();
    // Bound to what dravikPtr points at, so it has to be declared after it.
    DravikBase& dravik = *dravikPtr;
};

}  // namespace

TEST_F(DravikQueries, WithoutADatabaseEveryQueryHasItsEmptyAnswer) {
    // Without a database the owner query throws, while the others give an empty answer. Callers
    // have to be ready for both.
    EXPECT_THROW(dravik.GetProjectOwnerByProjectGuid("P-1"), NilObjectException);
    EXPECT_FALSE(dravik.GetProjectPermissions("P-1").has_value());
    EXPECT_EQ(dravik.FindSession(1000, "P-1", "C-1", 0, "call", ""), "");
    EXPECT_FALSE(dravik.CheckColumnExists("project", "guid"));
}

TEST_F(DravikQueries, OwnerAndPermissions) {
    ASSERT_TRUE(dravik.OpenDB(path));
    EXPECT_EQ(dravik.GetProjectOwnerByProjectGuid("P-1"), 42);
    EXPECT_EQ(dravik.GetProjectOwnerByProjectGuid("P-2'x"), 7);  // a quote is only data
    // The whole text is compared as one guid. Were it spliced into the statement, the OR would
    // match every project and an owner's id would come back instead of 0.
    EXPECT_EQ(dravik.GetProjectOwnerByProjectGuid("P-1' OR '1'='1"), 0);
    EXPECT_EQ(dravik.GetProjectOwnerByProjectGuid("P-9"), 0);

    // Permissions belong to the pair of project and current user name. Ann's row holds '1' and
    // '0', which become true and false.
    dravik.mCurrentUserName = "Ann@Example.org";
    auto p = dravik.GetProjectPermissions("P-1");
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->seeOthers);
    EXPECT_FALSE(p->seeRates);
    // Bob has no row for the project. The result still has a value, with the permission off: an
    // empty optional is kept for a query that couldn't be answered.
    dravik.mCurrentUserName = "bob@example.org";
    p = dravik.GetProjectPermissions("P-1");
    ASSERT_TRUE(p.has_value());
    EXPECT_FALSE(p->seeOthers);
    // Leaves no name behind, should something else keep the shared instance alive after this test.
    dravik.mCurrentUserName.clear();

    // The column was created as rate, so the match ignores letter case.
    EXPECT_TRUE(dravik.CheckColumnExists("proj2emp", "RATE"));
    EXPECT_FALSE(dravik.CheckColumnExists("proj2emp", "archived"));
}

TEST_F(DravikQueries, FindSessionMatchesEveryColumn) {
    ASSERT_TRUE(dravik.OpenDB(path));
    struct Case {
        const char* row;
        quint64 date;
        const char* project;
        const char* category;
        // 0 stands for no expense and matches the NULL in S-1; any other amount must equal the
        // stored one, as 1250 does for S-2 and 1251 does not.
        qint64 cents;
        // Compared with letter case, so "Call" does not find the row noted "call".
        const char* notes;
        // The guid of a session the search must skip; empty skips none. With S-1 left out, S-2 is
        // the only other row at that start, and its notes and expense don't fit.
        const char* leaveOut;
        const char* found;
    } cases[] = {
        {"all equal, expense null", 1000, "P-1", "C-1", 0, "call", "", "S-1"},
        // An expense of the same start and notes is not the timed session.
        {"an expense asked, the row timed", 1000, "P-1", "C-1", 999, "call", "", ""},
        {"expense equal", 1000, "P-1", "C-1", 1250, "taxi", "", "S-2"},
        {"expense differs", 1000, "P-1", "C-1", 1251, "taxi", "", ""},
        {"date differs", 1001, "P-1", "C-1", 0, "call", "", ""},
        {"project differs", 1000, "P-2", "C-1", 0, "call", "", ""},
        {"category differs", 1000, "P-1", "C-2", 0, "call", "", ""},
        {"notes differ", 1000, "P-1", "C-1", 0, "Call", "", ""},
        {"the row itself left out", 1000, "P-1", "C-1", 0, "call", "S-1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(dravik.FindSession(c.date, c.project, c.category, c.cents, c.notes, c.leaveOut),
                  c.found);
    }
}

TEST_F(DravikQueries, AFailedQueryIsLoggedAndAnswersEmpty) {
    // A database without the tables: every query fails for real.
    ASSERT_TRUE(dravik.OpenDB(dir.filePath("empty.db")));
    LogCapture log;
    // A failed owner query answers 0, just as an unknown project does. Only a missing database
    // makes it throw.
    EXPECT_EQ(dravik.GetProjectOwnerByProjectGuid("P-1"), 0);
    // Here the optional is empty because the query failed, unlike the case of a user without a
    // row.
    EXPECT_FALSE(dravik.GetProjectPermissions("P-1").has_value());
    EXPECT_EQ(dravik.FindSession(1000, "P-1", "C-1", 0, "call", ""), "");
    const QString warnings = log.debugLog().join('\n');
    EXPECT_FALSE(warnings.contains("DravikBase.GetProjectOwnerByProjectGuid")) << "0, not logged";
    EXPECT_TRUE(warnings.contains("DravikBase.GetProjectPermissions DB error: no such table"));
    EXPECT_TRUE(warnings.contains("DravikBase.FindSession"));
}

// The signed-in member is found by the signed-in id, whatever address the
// account or the row carries.
TEST_F(DravikQueries, CurrentEmployeeByTheSignedInID) {
    // Turns either outcome into text, the id or the exception's message, so that one column of the
    // table below can state both.
    const auto answer = [this]() -> std::string {
        try {
            return std::to_string(dravik.GetCurrentEmployeeGUID());
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    // A valid id is set first, so the missing database alone accounts for the message.
    dravik.CurrentUserID = 42;
    EXPECT_EQ(answer(), "No current cloud user available") << "no database yet";
    ASSERT_TRUE(dravik.OpenDB(path));
    struct Row {
        const char* name;
        // 0 and negative ids count as signed out, so -42 doesn't reach member 42. A positive id
        // without a row, such as 99, gets the other message.
        int64_t id;
        const char* account;
        const char* answer;
    };
    const Row rows[] = {
        {"signed in", 42, "ann@example.org", "42"},
        {"the account's address written otherwise than the row's", 42, "ann.cloud@example.org", "42"},
        {"another member's address on the account", 7, "ann@example.org", "7"},
        {"the row not arrived yet", 99, "new@example.org", "User not found in employee table"},
        {"signed out: the id cleared, the address kept", 0, "ann@example.org", "No current cloud user available"},
        {"a negative id", -42, "ann@example.org", "No current cloud user available"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one controller, so both id and address are set anew each time. The
        // address varies to show that it has no effect on the answer.
        dravik.CurrentUserID = r.id;
        dravik.AccountEmail = QString::fromLatin1(r.account);
        EXPECT_EQ(answer(), r.answer);
    }
    // Signs out again, so a surviving instance carries neither id nor address into another test.
    dravik.CurrentUserID = 0;
    dravik.AccountEmail.clear();
}

// Team members' names written into the employee rows, and the session rows
// that the sync test windows read and write by their integer keys.
#include "sync/cloud/DravikBase.h"

#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/LogCapture.h"
#include "tests/sync/SyncDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how DravikBase writes names into employee rows and how it reads, inserts and rewrites
// session rows, against a real SQLite file. Each test gets a fresh temporary directory and a
// database built there; calls go through dravik, while peek works on the same file by its own
// path, so it can seed rows before dravik opens it and read back what was really stored. Name
// tests open the database themselves, because one of them needs it closed at first. Session tests
// have it opened by their set-up and also script the user dialogs, since failed session writes are
// told to the user.
class SyncRowsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
    }
    // Runs before the members are destroyed, so the database is closed by the time dir removes its
    // files.
    void TearDown() override { dravik.CloseDB(); }

    // Declared first and so destroyed last: the directory must outlive peek, which works on a file
    // inside it.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    std::shared_ptr<DravikBase> dravikPtr = DravikBase::GetInstance();
    // Bound to what dravikPtr holds, so it must stay declared after it.
    DravikBase& dravik = *dravikPtr;
};

using MemberNames = SyncRowsFixture;

class SessionRows : public SyncRowsFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first: it creates the file and the peek that the next
        // statements use.
        SyncRowsFixture::SetUp();
        // The test windows' own columns; the server's schema may leave
        // project_id out.
        peek->exec("ALTER TABLE session ADD COLUMN project_id INTEGER");
        // Two sessions belong to project 7 and one to project 8, so a read by project must both
        // find several rows and leave one out.
        peek->exec("INSERT INTO session (session_id, guid, project_id, notes, duration, rate, billed) VALUES "
                   "(1, 'S-1', 7, 'one', 60, 1.5, 0), (2, 'S-2', 7, 'two', 120, 2.5, 1), "
                   "(3, 'S-3', 8, 'three', 5, 0, 0)");
        // A fatal failure here keeps the test body from running against a closed database.
        ASSERT_TRUE(dravik.OpenDB(path));
    }
    using F = DravikBase::DatabaseField;
    ScriptedUserDialogs dialogs;
    // Holds a pointer to dialogs, so it is declared after it and destroyed before it.
    ScopedUserDialogs scoped{&dialogs};
};

}  // namespace

TEST_F(MemberNames, NamesAreWrittenIntoTheRowAsTheOperationSays) {
    peek->exec("INSERT INTO employee (guid, email, first, last, initials) VALUES "
               "(42, 'ann@example.org', 'A', 'B', 'AB'), (420, 'Bob@example.org', 'C', 'D', 'CD')");
    ASSERT_TRUE(dravik.OpenDB(path));
    // Gives the three columns joined by bars. ifnull spells out NULL, so a row with empty names
    // reads ||A'N and cannot be mistaken for one with NULL names.
    const auto row = [&](int guid) {
        return peek->one(QStringLiteral("SELECT ifnull(first, 'NULL'), ifnull(last, 'NULL'), "
                                        "ifnull(initials, 'NULL') FROM employee WHERE guid = %1")
                             .arg(guid));
    };
    // The cases run in order on the same two rows, so each expected text includes what earlier
    // cases wrote. The guid names the row to look at, which for a call that should match nothing
    // is a row that must stay as it was.
    struct Case {
        const char* what;
        std::function<void()> call;
        int guid;
        const char* after;
    } cases[] = {
        {"by ID, texts kept with their spaces",
         [&] { dravik.SetEmpFullNameByGUID("42", " Ann ", "O'Neil \"Jr\""); }, 42, " Ann |O'Neil \"Jr\"|AB"},
        {"initials by ID", [&] { dravik.SetEmpInitialsByGUID("42", "A'N"); }, 42, " Ann |O'Neil \"Jr\"|A'N"},
        {"empty names are empty text, not NULL", [&] { dravik.SetEmpFullNameByGUID("42", "", ""); }, 42, "||A'N"},
        {"an ID read exactly: 042 is not 42", [&] { dravik.SetEmpInitialsByGUID("042", "X"); }, 42, "||A'N"},
        {"another ID's prefix does not match", [&] { dravik.SetEmpInitialsByGUID("4", "X"); }, 420, "C|D|CD"},
        {"by address: address and names trimmed",
         [&] { dravik.UpdateEmployeeFirstLast("  ann@example.org ", " Ann\t", " Lee "); }, 42, "Ann|Lee|A'N"},
        {"by address: letter case ignored", [&] { dravik.UpdateEmployeeFirstLast("bob@example.org", "X", "Y"); },
         420, "X|Y|CD"},
        {"unknown ID", [&] { dravik.SetEmpFullNameByGUID("99", "E", "F"); }, 420, "X|Y|CD"},
    };
    // Spans the whole loop: a call that matches no employee, such as ID 042 or 99, must be as
    // silent as one that succeeds.
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(row(c.guid), c.after);
    }
    EXPECT_TRUE(log.debugLog().isEmpty()) << log.debugLog().join('\n').toStdString();
}

TEST_F(MemberNames, FailuresAreLoggedWithTheirTexts) {
    // Each call is made twice, first with no database open and then on a database without an
    // employee table. The context is expected in the first log, the full dbError text in the
    // second.
    struct Case {
        std::function<void()> call;
        const char* dbError;
        const char* context;
    } cases[] = {
        {[&] { dravik.SetEmpFullNameByGUID("42", "A", "B"); },
         "DravikBase.SetEmpFullNameByGUID error setting employee name: no such table: employee",
         "DravikBase.SetEmpFullNameByGUID"},
        {[&] { dravik.SetEmpInitialsByGUID("42", "AB"); },
         "DravikBase.SetEmpInitialsByGUID error setting employee Initials: no such table: employee",
         "DravikBase.SetEmpInitialsByGUID"},
        {[&] { dravik.UpdateEmployeeFirstLast("a@b.c", "A", "B"); },
         "DravikBase.UpdateEmployeeFirstLast error changing employee name: no such table: employee",
         "DravikBase.UpdateEmployeeFirstLast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        {
            LogCapture log;
            c.call();  // no database: the context and the error
            const QString text = log.debugLog().join('\n');
            EXPECT_TRUE(text.contains(c.context));
            EXPECT_TRUE(text.contains("NilObjectException")) << text.toStdString();
        }
        // This file was never given a schema, so it opens without trouble and the failure comes
        // from the statement itself.
        ASSERT_TRUE(dravik.OpenDB(dir.filePath("empty.db")));
        LogCapture log;
        c.call();
        EXPECT_TRUE(log.debugLog().join('\n').contains(c.dbError)) << log.debugLog().join('\n').toStdString();
        // The next case begins by expecting no open database.
        dravik.CloseDB();
    }
}

TEST_F(SessionRows, ReadingByIdentifier) {
    auto one = dravik.GetSessionBySessionID(2);
    ASSERT_TRUE(one.has_value());
    ASSERT_EQ(one->rows.size(), 1u);
    EXPECT_EQ(one->value(0, "notes").toString(), "two");
    // An empty optional is kept for a query that failed; a query that ran and matched nothing
    // gives a result with zero rows.
    auto none = dravik.GetSessionBySessionID(99);
    ASSERT_TRUE(none.has_value()) << "no row is an empty result, not none";
    EXPECT_TRUE(none->rows.empty());

    const DBResult project = dravik.GetSessionsForProject(7);
    ASSERT_EQ(project.rows.size(), 2u);
    EXPECT_EQ(project.value(0, "guid").toString(), "S-1");
    EXPECT_EQ(project.value(1, "guid").toString(), "S-2");
    EXPECT_TRUE(dravik.GetSessionsForProject(9).rows.empty());

    // Without the project_id column (the server's own schema) the query
    // fails: no rows, and none for the one-session read.
    dravik.CloseDB();
    ASSERT_TRUE(dravik.OpenDB(dir.filePath("empty.db")));
    // This read returns a plain result, so a failed query looks the same to the caller as a
    // project without sessions; the read by session ID below tells them apart.
    EXPECT_TRUE(dravik.GetSessionsForProject(7).rows.empty());
    EXPECT_FALSE(dravik.GetSessionBySessionID(1).has_value());
    // Failed reads open no dialog, unlike the failed insert and rewrite in the next test.
    EXPECT_TRUE(dialogs.asked.isEmpty());
    dravik.CloseDB();
    // With no database open the session methods throw to the caller, whereas the name setters log
    // the exception and return.
    EXPECT_THROW(dravik.GetSessionBySessionID(1), NilObjectException);
    EXPECT_THROW(dravik.InsertSessionForProject({}), NilObjectException);
}

TEST_F(SessionRows, InsertAndRewrite) {
    dravik.InsertSessionForProject({{"project_id", F::Type::Text, "9"},
                                    {"date", F::Type::Integer, "1700000000"},
                                    {"guid", F::Type::Text, "S-9"},
                                    {"notes", F::Type::Text, "it's \"done\""},
                                    {"rate", F::Type::Text, ""}});
    // The rate given as empty text is stored as empty text, while duration, absent from the
    // record, stays NULL.
    EXPECT_EQ(peek->one("SELECT project_id, date, notes, rate, ifnull(duration, 'NULL') FROM session "
                        "WHERE guid = 'S-9'"),
              "9|1700000000|it's \"done\"||NULL");

    // Cases build on one another: row1 is session 1 after all updates so far, even when the case
    // aims at id 99. For example, duration goes from 60 to 12 for "12.9", then to -12 for "-12.9",
    // and 1e30 later stores the largest 64-bit value instead of wrapping.
    struct Case {
        const char* what;
        DravikBase::DatabaseRecord record;
        int64_t id;
        const char* row1;  // notes|duration|rate|billed of session 1
        const char* message;
    } cases[] = {
        {"text and integer fields", {{"notes", F::Type::Text, "O'Neil \"x\""}, {"duration", F::Type::Integer, "12.9"}},
         1, "O'Neil \"x\"|12|1.5|0", ""},
        {"negative fraction toward zero", {{"duration", F::Type::Integer, "-12.9"}}, 1, "O'Neil \"x\"|-12|1.5|0", ""},
        {"boolean and floating fields are passed over",
         {{"billed", F::Type::Boolean, "true"}, {"rate", F::Type::Double, "9.75"}, {"notes", F::Type::Text, ""}},
         1, "|-12|1.5|0", ""},
        {"no such session: nothing written, nothing said", {{"notes", F::Type::Text, "lost"}}, 99, "|-12|1.5|0", ""},
        {"an unknown column", {{"colour", F::Type::Text, "red"}}, 1, "|-12|1.5|0", "no such column: colour"},
        {"a quote in a column name stays a name",
         {{"notes\" = 'x', \"duration", F::Type::Text, "y"}}, 1, "|-12|1.5|0",
         "no such column: notes\" = 'x', \"duration"},
        {"a number past 64 bits stops at the largest", {{"duration", F::Type::Integer, "1e30"}}, 1,
         "|9223372036854775807|1.5|0", ""},
        {"and at the smallest", {{"duration", F::Type::Integer, "-1e30"}}, 1, "|-9223372036854775808|1.5|0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.asked.clear();
        dravik.UpdateSession(c.record, c.id);
        EXPECT_EQ(peek->one("SELECT notes, duration, rate, billed FROM session WHERE session_id = 1"), c.row1);
        // An empty message has the terminating zero as its first character, which means no dialog
        // is expected.
        EXPECT_EQ(dialogs.asked, c.message[0] ? QStringList{c.message} : QStringList{});
    }
    // Session 2 was never a target, so it shows that the updates were confined to the given id.
    EXPECT_EQ(peek->one("SELECT notes FROM session WHERE session_id = 2"), "two");

    // Errors of the insert and of the rewrite's query are shown.
    dialogs.asked.clear();
    dravik.InsertSessionForProject({{"guid", F::Type::Text, "S-10"}, {"colour", F::Type::Text, "red"}});
    EXPECT_EQ(dialogs.asked, QStringList{"table session has no column named colour"});
    // The guid column was valid, yet the one unknown column stops the whole row from being
    // inserted.
    EXPECT_EQ(peek->one("SELECT count(*) FROM session WHERE guid = 'S-10'"), "0");
    // Comes last because the statements above need the table under its old name. The missing table
    // gives a message with a prefix, while the unknown columns in the cases above gave SQLite's
    // text alone.
    peek->exec("ALTER TABLE session RENAME TO old_session");
    dialogs.asked.clear();
    dravik.UpdateSession({{"notes", F::Type::Text, "x"}}, 1);
    EXPECT_EQ(dialogs.asked, QStringList{"Error Updating Session: no such table: session"});
}

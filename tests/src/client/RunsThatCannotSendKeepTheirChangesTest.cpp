// A run the server or the file refuses keeps the user's unsent changes for a
// later run, a database path is taken as the name it is, and a row deleted
// on one copy while the other renames it ends the same on both.
#include "SyncRunFixture.h"

namespace {

class RunsThatCannotSendKeepTheirChanges : public SyncRun {
protected:
    bool ok(const RunResult& r) { return r.status == 0 && r.out.find("BWSYNCOK") != std::string::npos; }
};

// R5, R6: a wrong password, then another user on the same file: each run
// fails, sends nothing and changes nothing; the change goes out with the
// next run of the right user.
TEST_F(RunsThatCannotSendKeepTheirChanges, RefusedRunsKeepTheChangeForTheNext)
{
    ASSERT_TRUE(ok(runProgram({a, "books", base, "ann"}, "pw")));
    ASSERT_EQ(sync(b), 0) << details;
    Plain(a).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Kept', 1)");
    const struct {
        const char* name;
        const char* user;
        const char* password;
        const char* last;
    } rows[] = {
        {"R5 wrong password", "ann", "pw2", "Error: 712 authentication_failed\n"},
        {"R6 another user", "bob", "pw", "Error: 13768 different_credentials\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunResult r = runProgram({a, "books", base, row.user}, row.password);
        EXPECT_EQ(r.status, 0);
        ASSERT_GE(r.out.size(), strlen(row.last)) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - strlen(row.last)), row.last) << r.out;
        EXPECT_EQ(serverClients(), "1:Acme");
        EXPECT_EQ(clients(a), "1:Acme 2:Kept");
    }
    ASSERT_TRUE(ok(runProgram({a, "books", base, "ann"}, "pw")));
    EXPECT_EQ(serverClients(), "1:Acme 2:Kept");
    expectNothingLost("after the refused runs");
    EXPECT_EQ(clients(b), "1:Acme 2:Kept");
}

// E4: names that a URL would read as other characters are file names here.
TEST_F(RunsThatCannotSendKeepTheirChanges, PathsAreTakenAsTheNamesTheyAre)
{
    for (const std::string name : {"a%20b.db", "x #1.db", "q?x=1.db", "%e2%82%ac.db"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        EXPECT_TRUE(ok(runProgram({path, "books", base, "ann"}, "pw")));
        EXPECT_EQ(clients(path), "1:Acme");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("a b.db")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x ")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("q")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("\xe2\x82\xac.db")));
}

// A user whose name is outside ASCII signs in like any other.
TEST_F(RunsThatCannotSendKeepTheirChanges, UserNamesOutsideAsciiSignIn)
{
    admin("/admin/create?db=other", "{\"schema\":" + src_fixture("schema_small.json") +
                                        ",\"users\":[[\"jos\\u00e9\",\"pw\",true],[\"\\u05e9\\ud83d\\ude00\",\"pw\",true]],"
                                        "\"rows\":{}}");
    for (const std::string user : {"jos\xc3\xa9", "\xd7\xa9\xf0\x9f\x98\x80"}) {
        SCOPED_TRACE(user);
        std::filesystem::remove(a);
        RunResult r = runProgram({a, "other", base, user}, "pw");
        EXPECT_TRUE(ok(r)) << r.out;
    }
}

// E3: a wrong argument count makes no database.
TEST_F(RunsThatCannotSendKeepTheirChanges, WrongArgumentCountMakesNoFile)
{
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{a, "books", base}, std::vector<std::string>{a, "books", base, "ann", "x"}}) {
        RunResult r = runProgram(argv, "pw");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Incorrect Usage!!!\n");
        EXPECT_FALSE(std::filesystem::exists(a));
    }
}

// R9: one copy deletes a row while the other renames it, in both orders of
// syncing: the copies end alike, whichever the server kept.
TEST_F(RunsThatCannotSendKeepTheirChanges, DeleteMeetsRename)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    Plain(a).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Two', 1), (3, 'Three', 1)");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;

    Plain(a).exec("DELETE FROM clients WHERE id = 2");
    Plain(b).exec("UPDATE clients SET name = 'Two B' WHERE id = 2");
    Plain(a).exec("UPDATE clients SET name = 'Three A' WHERE id = 3");
    Plain(b).exec("DELETE FROM clients WHERE id = 3");
    expectNothingLost("delete and rename crossing");
    // The deletion pushed first stands; the rename pushed first stands.
    EXPECT_EQ(clients(a), "1:Acme 3:Three A");
}

} // namespace

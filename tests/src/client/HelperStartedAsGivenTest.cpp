// The BellwickSync program started with what a user's machine gives it: a
// user name or password outside ASCII or with format marks, a database in a
// folder whose name holds spaces and other scripts, a path too long to take,
// a temporary folder that is missing or no folder, and two runs on one file at
// once. Each run either syncs the file it was given or says why not, and
// leaves every copy whole.
#include "SyncRunFixture.h"

#include <future>

namespace {

class HelperStartedAsGiven : public SyncRun {};

bool ok(const RunResult& r)
{
    return r.status == 0 && r.out.find("BWSYNCOK") != std::string::npos;
}
bool refused(const RunResult& r)
{
    return r.status == 0 && r.out.find("BWSYNCOK") == std::string::npos && r.out.find("Error: ") != std::string::npos;
}

// Cases A3, A4.
TEST_F(HelperStartedAsGiven, UserNamesAndPasswordsAsTheyCome)
{
    const std::string odd = "P\xc3\xa4sswort \xf0\x9f\x98\x80 \"'%s%n";
    admin("/admin/create?db=other", "{\"schema\":" + src_fixture("schema_small.json") +
                                        ",\"users\":[[\"ann\",\"P\\u00e4sswort \\ud83d\\ude00 \\\"'%s%n\",true]],"
                                        "\"rows\":{}}");
    struct Row {
        const char* name;
        std::string user, password;
        bool synced;
    } rows[] = {
        {"a password in other scripts and with format marks", "ann", odd, true},
        {"the same password but for one letter's case", "ann", "p\xc3\xa4sswort \xf0\x9f\x98\x80 \"'%s%n", false},
        {"a user name that is not UTF-8", "ann\xff", odd, false},
        {"a user name with format marks", "an%s%n%x", odd, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove(a);
        RunResult res = runProgram({a, "other", base, r.user}, r.password);
        EXPECT_EQ(ok(res), r.synced) << res.out;
        if (!r.synced)
            EXPECT_TRUE(refused(res)) << res.out;
    }
}

// Cases A5, A6.
TEST_F(HelperStartedAsGiven, DatabasePathsOfEveryForm)
{
    const std::string folder = dir.file("Ann Smith/Donn\xc3\xa9" "es \xf0\x9f\x98\x80 & 'x'");
    std::filesystem::create_directories(folder);
    const std::string spaced = folder + "/ann@example.org.dat";
    RunResult res = runProgram({spaced, "books", base, "ann"}, "pw");
    EXPECT_TRUE(ok(res)) << res.out;
    EXPECT_EQ(clients(spaced), "1:Acme");
    Plain(spaced).exec("INSERT INTO clients (id, name, rate) VALUES (2, 'Bolt', 3)");
    EXPECT_TRUE(ok(runProgram({spaced, "books", base, "ann"}, "pw")));
    EXPECT_EQ(serverClients(), "1:Acme 2:Bolt");

    // Longer than the program takes: refused, nothing made anywhere.
    std::string deep = dir.path();
    while (deep.size() < 2100)
        deep += "/" + std::string(200, 'd');
    std::filesystem::create_directories(deep);
    const std::string tooLong = deep + "/ann.dat";
    std::vector<std::string> before;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        before.push_back(e.path().string());
    RunResult longRun = runProgram({tooLong, "books", base, "ann"}, "pw");
    EXPECT_TRUE(refused(longRun)) << longRun.out;
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        after.push_back(e.path().string());
    EXPECT_EQ(after, before);
    EXPECT_EQ(serverClients(), "1:Acme 2:Bolt");
}

// Case D1: the temporary folder the user's environment names is missing, is
// a file, or is empty: the run syncs all the same.
TEST_F(HelperStartedAsGiven, MissingOrClosedTemporaryFolders)
{
    ASSERT_EQ(sync(a), 0) << details;
    const char* saved = getenv("TMPDIR");
    const std::string restore = saved ? saved : "";
    int n = 1;
    for (const std::string& tmpdir : {dir.file("missing"), dir.file("a.db"), std::string()}) {
        SCOPED_TRACE(tmpdir.empty() ? "empty" : tmpdir);
        setenv("TMPDIR", tmpdir.c_str(), 1);
        ++n;
        Plain(a).exec("INSERT INTO clients (id, name, rate) VALUES (" + std::to_string(n) + ", 'N" +
                      std::to_string(n) + "', 1)");
        RunResult res = runProgram({a, "books", base, "ann"}, "pw");
        EXPECT_TRUE(ok(res)) << res.out;
    }
    if (saved)
        setenv("TMPDIR", restore.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(serverClients(), "1:Acme 2:N2 3:N3 4:N4");
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// Case D2: the desktop starts a run while another still works on the file
// (a quit and a start, a second program): both end, and nothing is lost.
TEST_F(HelperStartedAsGiven, TwoRunsOnOneFileAtOnce)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Plain(a).exec("INSERT INTO clients (id, name, rate) VALUES (" + std::to_string(10 + round) + ", 'R" +
                      std::to_string(round) + "', 1)");
        auto first = std::async(std::launch::async, [&] { return runProgram({a, "books", base, "ann"}, "pw"); });
        RunResult second = runProgram({a, "books", base, "ann"}, "pw");
        RunResult one = first.get();
        EXPECT_TRUE(ok(one) || refused(one)) << one.out;
        EXPECT_TRUE(ok(second) || refused(second)) << second.out;
        EXPECT_TRUE(ok(one) || ok(second)) << one.out << second.out;
        EXPECT_EQ(Plain(a).text("PRAGMA integrity_check"), "ok");
    }
    expectNothingLost("after runs at once");
    EXPECT_EQ(serverClients(), "1:Acme 10:R0 11:R1 12:R2");
}

// A path that names something the sync cannot use (another program's file,
// a folder) or a remote name that is no
// dbfile name: refused with its reason, and what the path names is left
// exactly as it was.
TEST_F(HelperStartedAsGiven, WhatCannotBeSyncedIsRefusedAndLeftAlone)
{
    ASSERT_EQ(sync(a), 0) << details;
    struct Row {
        const char* name;
        std::function<std::string()> make;  // the path, made
        const char* dbfile;
    };
    const Row rows[] = {
        {"a text file", [&] { return dir.write("notes.txt", "###Bellwick data\nnot a database\n"); }, "books"},
        {"a file of zeros", [&] { return dir.write("zeros.dat", std::string(8192, '\0')); }, "books"},
        {"a folder", [&] {
             std::filesystem::create_directory(dir.file("folder.dat"));
             return dir.file("folder.dat");
         }, "books"},
        {"a dbfile name climbing out", [&] { return a; }, "../books"},
        {"an empty dbfile name", [&] { return a; }, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = r.make();
        const bool isFile = std::filesystem::is_regular_file(path);
        const std::string before = isFile ? TempDir::readPath(path) : std::string();
        RunResult res = runProgram({path, r.dbfile, base, "ann"}, "pw");
        EXPECT_TRUE(refused(res)) << res.out;
        if (isFile)
            EXPECT_TRUE(TempDir::readPath(path) == before) << "the file was changed";
        else
            EXPECT_TRUE(std::filesystem::is_directory(path) && std::filesystem::is_empty(path));
    }
    EXPECT_EQ(serverClients(), "1:Acme");
}

}  // namespace

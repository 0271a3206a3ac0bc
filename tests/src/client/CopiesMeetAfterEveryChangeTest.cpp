// Two copies of one account change the same rows, in both orders of syncing,
// while the server changes its tables or answers with something that is no
// package: every copy ends with the same rows as the server, and what a copy
// wrote is never lost or changed on the way.
#include "ScriptedServer.h"
#include "SyncRunFixture.h"

namespace {

std::string projects(const std::string& path)
{
    return Plain(path).text(
        "SELECT coalesce(group_concat(id || ':' || client, ' '), '') FROM (SELECT * FROM projects ORDER BY id)");
}

struct Crossing {
    const char* name;
    const char* onA;  // plain SQL on copy A after both synced
    const char* onB;  // and on copy B
    bool bFirst;      // B syncs first
    const char* clients;
};

void PrintTo(const Crossing& c, std::ostream* os) { *os << c.name; }

class CopiesMeet : public SyncRun, public ::testing::WithParamInterface<Crossing> {};

TEST_P(CopiesMeet, EveryCopyEndsWithTheServersRows)
{
    const Crossing& c = GetParam();
    ASSERT_EQ(sync(a), 0) << details;  // the first sync makes the tables
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Two')");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    ASSERT_EQ(clients(b), "1:Acme 2:Two");
    if (*c.onA)
        Plain(a).exec(c.onA);
    if (*c.onB)
        Plain(b).exec(c.onB);
    if (c.bFirst)
        ASSERT_EQ(sync(b), 0) << details;
    expectNothingLost(c.name);
    EXPECT_EQ(clients(a), c.clients);
}

INSTANTIATE_TEST_SUITE_P(
    Crossings, CopiesMeet,
    ::testing::Values(
        // Q3: a row changed twice arrives as its last value; a row made and
        // removed before any sync never arrives.
        Crossing{"twice changed, made and removed",
                 "UPDATE clients SET name = 'Acme 1' WHERE id = 1; UPDATE clients SET name = 'Acme 2' WHERE id = 1;"
                 "INSERT INTO clients (id, name) VALUES (3, 'Bee'); DELETE FROM clients WHERE id = 3",
                 "", false, "1:Acme 2 2:Two"},
        // R1: changes to different rows all stand.
        Crossing{"different rows", "UPDATE clients SET name = 'A1' WHERE id = 1",
                 "INSERT INTO clients (id, name) VALUES (3, 'Cee')", false, "1:A1 2:Two 3:Cee"},
        Crossing{"deletion and rename of different rows", "DELETE FROM clients WHERE id = 2",
                 "UPDATE clients SET name = 'B1' WHERE id = 1", false, "1:B1"},
        // R2: one row renamed on both: the rename pushed first stands.
        Crossing{"one row renamed on both", "UPDATE clients SET name = 'Aaa' WHERE id = 1",
                 "UPDATE clients SET name = 'Bbb' WHERE id = 1", false, "1:Aaa 2:Two"},
        Crossing{"one row renamed on both, B first", "UPDATE clients SET name = 'Aaa' WHERE id = 1",
                 "UPDATE clients SET name = 'Bbb' WHERE id = 1", true, "1:Bbb 2:Two"},
        // R3: both delete one row.
        Crossing{"both delete", "DELETE FROM clients WHERE id = 2", "DELETE FROM clients WHERE id = 2", false,
                 "1:Acme"}),
    [](const ::testing::TestParamInfo<Crossing>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; p++)
            n += isalnum((unsigned char)*p) ? *p : '_';
        return n;
    });

class CopiesMeetAfter : public SyncRun {};

// Q1: names of every kind of character reach the other copy byte for byte.
TEST_F(CopiesMeetAfter, NamesOfAnyCharactersArriveByteForByte)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    const struct {
        const char* sql;  // SQL expression of the name
        const char* hex;  // its UTF-8 bytes
    } rows[] = {
        {"'a' || char(13, 10) || 'b'", "610D0A62"},
        {"'x' || char(13) || 'y'", "780D79"},
        {"char(160, 9, 8232)", "C2A009E280A8"},
        {"'&<b>'", "263C623E"},
        {"'=1+2'", "3D312B32"},
        {"'-@x'", "2D4078"},
        {"char(128512, 128512, 128512, 128512, 128512, 128512, 128512, 128512, 128512, 128512)",
         "F09F9880F09F9880F09F9880F09F9880F09F9880F09F9880F09F9880F09F9880F09F9880F09F9880"},
        {"char(1513, 1500, 1493, 1501)", "D7A9D79CD795D79D"},
        {"'O''B\"'", "4F274222"},
    };
    int id = 10;
    for (const auto& r : rows)
        Plain(a).exec("INSERT INTO clients (id, name) VALUES (" + std::to_string(++id) + ", " + r.sql + ")");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    id = 10;
    for (const auto& r : rows) {
        const std::string where = " FROM clients WHERE id = " + std::to_string(++id);
        EXPECT_EQ(Plain(a).text("SELECT hex(name)" + where), r.hex) << "writer, id " << id;
        EXPECT_EQ(Plain(b).text("SELECT hex(name)" + where), r.hex) << "other copy, id " << id;
    }
}

// U2: a 200 reply whose body is no package fails the sync, changes nothing
// and leaves no file behind; the next sync with the real server sends the
// change that waited.
TEST_F(CopiesMeetAfter, ReplyThatIsNoPackageChangesNothing)
{
    ASSERT_EQ(sync(a), 0) << details;
    Plain(a).exec("UPDATE clients SET name = 'Kept' WHERE id = 1");
    const std::string zlibOfText = std::string("\x78\x9c\xcb\x48\xcd\xc9\xc9\x07\x00\x06\x2c\x02\x15", 13);  // "hello"
    const struct {
        const char* name;
        std::string body;
    } rows[] = {
        {"plain text", "hello"},
        {"empty", ""},
        {"compressed text", zlibOfText},
        {"half a compressed text", zlibOfText.substr(0, 6)},
    };
    const char* oldTmp = getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        scripted::ScriptedServer srv(scripted::fixed(scripted::reply(200, r.body)));
        const std::string url = srv.url("");
        RunResult res = runProgram({a, "books", url, "ann"}, "pw");
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out.find("BWSYNCOK"), std::string::npos) << res.out;
        EXPECT_NE(res.out.find("Error: "), std::string::npos) << res.out;
        EXPECT_EQ(clients(a), "1:Kept");
        EXPECT_EQ(Plain(a).text("PRAGMA integrity_check"), "ok");
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
    if (oldTmp)
        setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(sync(a), 0) << details;
    EXPECT_EQ(serverClients(), "1:Kept");
}

// R3: a project given to a client that the other copy deleted first is
// refused by the server; the copy keeps it, says why, and syncs again once
// the project is gone.
TEST_F(CopiesMeetAfter, ProjectOfADeletedClientIsRefusedAndKept)
{
    ASSERT_EQ(sync(a), 0) << details;  // the first sync makes the tables
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Two')");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    Plain(a).exec("DELETE FROM clients WHERE id = 2");
    ASSERT_EQ(sync(a), 0) << details;
    Plain(b).exec("INSERT INTO projects (id, client, started) VALUES (5, 2, '2024-02-29')");
    for (int run = 0; run < 2; run++) {
        EXPECT_EQ(sync(b), 3528) << details;
        EXPECT_STREQ(dravik_errstr(3528), "foreign_key_constraint_violation");
        EXPECT_EQ(projects(b), "5:2");
        EXPECT_EQ(Plain(b).text("PRAGMA integrity_check"), "ok");
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
    Plain(b).exec("DELETE FROM projects WHERE id = 5");
    expectNothingLost("project taken back");
    EXPECT_EQ(clients(b), "1:Acme");
    EXPECT_EQ(projects(b), "");
}

} // namespace

namespace {

// R4: both copies number a new client 2 on their own; the server numbers
// the later one anew. Every copy ends with both clients, and the project
// made for the later one still belongs to it, not to the client that took
// its number first.
TEST_F(CopiesMeetAfter, NewRowsNumberedAlikeOnBothCopiesStayApart)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'Bee')");
    Plain(b).exec("INSERT INTO clients (id, name) VALUES (2, 'Cee');"
                  "INSERT INTO projects (id, client, started) VALUES (5, 2, '2024-02-29')");
    expectNothingLost("numbered alike");
    EXPECT_EQ(clients(a), "1:Acme 2:Bee 3:Cee");
    for (const std::string& p : {a, b})
        EXPECT_EQ(Plain(p).text("SELECT group_concat(p.id || ':' || c.name, ' ') FROM projects p JOIN clients c "
                                "ON c.id = p.client"),
                  "5:Cee")
            << p;
}

// Q2: a fixed-width code is padded to its width in characters, whatever
// their size, and arrives padded alike on the other copy.
TEST_F(CopiesMeetAfter, FixedWidthCodesArePaddedByCharacters)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    Plain(a).exec("INSERT INTO projects (id, client, started) VALUES (5, 1, '2024-02-29')");
    const struct {
        int seq;
        const char* code;  // SQL expression
        const char* hex;   // as stored: padded to three characters
    } rows[] = {
        {1, "'a'", "612020"},
        {2, "'abc'", "616263"},
        {3, "char(233)", "C3A92020"},
        {4, "char(128512)", "F09F98802020"},
        {5, "char(128512, 128512, 128512)", "F09F9880F09F9880F09F9880"},
    };
    for (const auto& r : rows)
        Plain(a).exec("INSERT INTO sessions (proj, seq, at, code) VALUES (5, " + std::to_string(r.seq) +
                      ", '2024-01-0" + std::to_string(r.seq) + " 10:00:00', " + r.code + ")");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    for (const auto& r : rows)
        for (const std::string& p : {a, b})
            EXPECT_EQ(Plain(p).text("SELECT hex(code) FROM sessions WHERE seq = " + std::to_string(r.seq)), r.hex)
                << p << " seq " << r.seq;
}

// Bulk: 2,500 new rows, then 500 renamed and 22 deleted in one go, reach the
// other copy whole.
TEST_F(CopiesMeetAfter, ThousandsOfChangesInOneSync)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    Plain(a).exec("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 2501) "
                  "INSERT INTO clients (id, name) SELECT i, 'c' || i FROM n");
    ASSERT_EQ(sync(a), 0) << details;
    Plain(a).exec("UPDATE clients SET name = 'r' || id WHERE id BETWEEN 1000 AND 1499;"
                  "DELETE FROM clients WHERE id BETWEEN 2000 AND 2021");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    const std::string sums = "SELECT COUNT(*) || ' ' || SUM(id) || ' ' || SUM(name LIKE 'r%') || ' ' || "
                             "SUM(length(name)) FROM clients";
    // 2,479 rows: ids 1..2501 less 2000..2021; lengths: "Acme" 4, c2..c9 2,
    // c10..c99 3, c100..c999 4, r1000..r1499 5, c1500..c2501 less 22 5.
    const std::string want = "2479 " + std::to_string(2501 * 2502 / 2 - (2000 + 2021) * 22 / 2) + " 500 " +
                             std::to_string(4 + 8 * 2 + 90 * 3 + 900 * 4 + 500 * 5 + (1002 - 22) * 5);
    EXPECT_EQ(Plain(a).text(sums), want);
    EXPECT_EQ(Plain(b).text(sums), want);
}

// R5: a column the server adds while both copies hold unsent renames: the
// renames go up, the column's values come down, whether the column is added
// in place (nullable) or the table is rebuilt for it (NOT NULL with a default).
struct AddedColumn {
    const char* name;
    const char* col;  // the column as the server's schema gives it
};

void PrintTo(const AddedColumn& c, std::ostream* os) { *os << c.name; }

class ColumnAdded : public SyncRun, public ::testing::WithParamInterface<AddedColumn> {};

TEST_P(ColumnAdded, WhileRenamesWait)
{
    ASSERT_EQ(sync(a), 0) << details;
    Plain(a).exec("INSERT INTO clients (id, name) VALUES (2, 'New');"
                  "INSERT INTO projects (id, client, started) VALUES (5, 2, '2024-02-29')");
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    // A project of the rebuilt table's row changes too, on the other copy.
    Plain(b).exec("UPDATE projects SET started = '2024-03-01' WHERE id = 5");
    const std::string rid2 =
        Plain(a).text("SELECT lower(hex(rid)) FROM \"z$rv$t1\" v JOIN clients c ON c.z_rv = v.z_rv WHERE c.id = 2");
    Plain(a).exec("UPDATE clients SET name = 'A2' WHERE id = 2");
    Plain(b).exec("UPDATE clients SET name = 'B1' WHERE id = 1");
    admin("/admin/add-column?db=books",
          std::string("{\"tbl\":\"t1\",\"id\":\"c4\",\"col\":") + GetParam().col +
              ",\"values\":{\"00112233445566778899aabbccddeeff\":\"hello\",\"" + rid2 + "\":\"world\"}}");
    expectNothingLost(GetParam().name);
    for (const std::string& p : {a, b}) {
        EXPECT_EQ(clients(p), "1:B1 2:A2") << p;
        EXPECT_EQ(Plain(p).text("SELECT group_concat(note, ' ') FROM (SELECT * FROM clients ORDER BY id)"),
                  "hello world")
            << p;
        EXPECT_EQ(projects(p), "5:2") << p;
        EXPECT_EQ(Plain(p).text("SELECT started FROM projects WHERE id = 5"), "2024-03-01") << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    InPlaceAndRebuilt, ColumnAdded,
    ::testing::Values(
        AddedColumn{"nullable", "{\"name\":\"note\",\"type\":{\"name\":\"text\",\"width\":20,\"fixed_width\":false}}"},
        AddedColumn{"not_null_with_a_default",
                    "{\"name\":\"note\",\"type\":{\"name\":\"text\",\"width\":20,\"fixed_width\":false},"
                    "\"notnull\":{},\"defval\":{\"expr\":\"'x'\"}}"}),
    [](const ::testing::TestParamInfo<AddedColumn>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// S4: the server loses a generation that both copies already hold; the copy
// that syncs first after the loss brings it back, with the changes both
// copies made meanwhile.
TEST_F(CopiesMeetAfter, GenerationTheServerLostComesBackFromEitherCopy)
{
    for (bool bFirst : {true, false}) {
        SCOPED_TRACE(bFirst ? "B first" : "A first");
        ASSERT_EQ(sync(a), 0) << details;
        ASSERT_EQ(sync(b), 0) << details;
        admin("/admin/snapshot?db=books");
        const std::string id = bFirst ? "2" : "3";
        Plain(a).exec("INSERT INTO clients (id, name) VALUES (" + id + ", 'Lost')");
        ASSERT_EQ(sync(a), 0) << details;
        ASSERT_EQ(sync(b), 0) << details;  // B holds the generation too
        admin("/admin/restore?db=books");
        Plain(a).exec("UPDATE clients SET name = 'A" + id + "' WHERE id = " + id);
        Plain(b).exec("UPDATE clients SET name = 'B" + id + "' WHERE id = 1");
        if (bFirst)
            ASSERT_EQ(sync(b), 0) << details;
        expectNothingLost("after the loss");
        EXPECT_EQ(clients(a), bFirst ? "1:B2 2:A2" : "1:B3 2:A2 3:A3");
    }
}

// Copies of the desktop program's own tables.
class DesktopCopies : public SyncRun {
protected:
    void SetUp() override
    {
        SyncRun::SetUp();
        makeDesk();
    }
    std::string session(const std::string& path)
    {
        return Plain(path).text("SELECT notes || '|' || duration || '|' || rate FROM session WHERE guid = 'g1'");
    }
};

// Two copies edit one session at once: fields that only one copy changed
// all stand; where both changed one field, the change pushed first stands.
TEST_F(DesktopCopies, EditsOfOneSessionFromTwoCopies)
{
    const struct {
        const char* name;
        const char* onA;
        const char* onB;
        bool bFirst;
        const char* want;  // notes|duration|rate
    } rows[] = {
        {"different fields", "notes = 'A notes'", "duration = 99", false, "A notes|99|1.5"},
        {"different fields, B first", "notes = 'A notes'", "duration = 99", true, "A notes|99|1.5"},
        {"one field and another", "notes = 'A', rate = 2.25", "duration = 7", false, "A|7|2.25"},
        {"one field on both", "notes = 'A'", "notes = 'B'", false, "A|60|1.5"},
        {"one field on both, B first", "notes = 'A'", "notes = 'B'", true, "B|60|1.5"},
    };
    const std::string c = dir.file("c.db");
    const std::string d = dir.file("d.db");
    int run = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string cc = c + std::to_string(++run);
        const std::string dd = d + std::to_string(run);
        ASSERT_EQ(sync(cc, "pw", "desk"), 0) << details;
        Plain(cc).exec("DELETE FROM session; INSERT INTO session (guid, notes, duration, rate) "
                       "VALUES ('g1', 'start', 60, 1.5)");
        ASSERT_EQ(sync(cc, "pw", "desk"), 0) << details;
        ASSERT_EQ(sync(dd, "pw", "desk"), 0) << details;
        ASSERT_EQ(session(dd), "start|60|1.5");
        Plain(cc).exec(std::string("UPDATE session SET ") + r.onA + " WHERE guid = 'g1'");
        Plain(dd).exec(std::string("UPDATE session SET ") + r.onB + " WHERE guid = 'g1'");
        const std::string first = r.bFirst ? dd : cc;
        const std::string second = r.bFirst ? cc : dd;
        ASSERT_EQ(sync(first, "pw", "desk"), 0) << details;
        ASSERT_EQ(sync(second, "pw", "desk"), 0) << details;
        ASSERT_EQ(sync(first, "pw", "desk"), 0) << details;
        EXPECT_EQ(session(cc), r.want);
        EXPECT_EQ(session(dd), r.want);
        EXPECT_EQ(Plain(cc).text("SELECT COUNT(*) FROM session"), "1");
        EXPECT_EQ(Plain(dd).text("SELECT COUNT(*) FROM session"), "1");
    }
}

} // namespace

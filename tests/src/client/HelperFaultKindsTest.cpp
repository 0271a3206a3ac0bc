// The sync helper against the faults that reach a user's data through it: a
// run killed at each waiting point with changes made while it was gone, the
// private folder a killed run leaves, codes from the server outside their
// range, and values that must reach every copy byte for byte.
#include "client/ScriptedServer.h"
#include "client/SyncRunFixture.h"
#include "client/dvk_sync.h"
#include "sg/sg_malloc.h"

#include <fstream>
#include <iterator>

namespace {

class HelperFaultKinds : public SyncRun {};

// Text, real and integer values the desktop writes into a session come back
// into the writing copy after its push and reach the other copy unchanged:
// line ends, NUL, separators, characters beyond the BMP, long texts, and
// numbers at the ends of their ranges.
TEST_F(HelperFaultKinds, SessionValuesReachEveryCopyByteForByte)
{
    makeDesk();
    const std::string c = dir.file("c.db");
    const std::string d = dir.file("d.db");
    ASSERT_EQ(sync(c, "pw", "desk"), 0) << details;
    ASSERT_EQ(sync(d, "pw", "desk"), 0) << details;

    std::string longText = "x" + std::string(19998, 'a') + "\xF0\x9F\x98\x80";  // 20,000 characters, last beyond the BMP
    std::string longHex;
    for (unsigned char ch : longText) {
        char h[3];
        snprintf(h, sizeof h, "%02X", ch);
        longHex += h;
    }
    struct Row {
        const char* name;
        std::string notes;      // SQL expression
        std::string notesHex;   // typeof ':' hex, as written
        const char* rate;       // SQL literal, compared for equality
        const char* date;       // SQL literal
        const char* dateText;   // as SQLite prints it
    } rows[] = {
        {"CR LF", "'line 1' || char(13, 10) || 'line 2' || char(13, 10)", "text:6C696E6520310D0A6C696E6520320D0A", "0.1",
         "0", "0"},
        {"NUL inside", "CAST(x'610062' AS TEXT)", "text:610062", "0.30000000000000004", "9007199254740993",
         "9007199254740993"},
        {"separators and no-break space", "char(9, 160, 8232, 8233) || 'end'", "text:09C2A0E280A8E280A9656E64",
         "12.345678901234567", "9223372036854775807", "9223372036854775807"},
        {"beyond the BMP", "char(119070, 128512)", "text:F09D849EF09F9880", "1.7976931348623157e308",
         "-9223372036854775808", "-9223372036854775808"},
        {"leading mark and spaces", "char(65279) || '  spaced  '", "text:EFBBBF20207370616365642020", "5e-324", "-1",
         "-1"},
        {"digits stay text", "'007'", "text:303037", "-0.5", "1700000000000", "1700000000000"},
        {"empty text", "''", "text:", "0.0", "2", "2"},
        {"20,000 characters", "'" + longText + "'", "text:" + longHex, "3.0", "3", "3"},
    };
    {
        Plain db(c);
        int n = 0;
        for (const Row& r : rows)
            db.exec("INSERT INTO session (guid, notes, rate, date) VALUES ('g" + std::to_string(++n) + "', " + r.notes +
                    ", " + r.rate + ", " + r.date + ")");
    }
    ASSERT_EQ(sync(c, "pw", "desk"), 0) << details;
    ASSERT_EQ(sync(d, "pw", "desk"), 0) << details;

    auto expectRows = [&](const std::string& copy, const std::string& label, const std::string& notesPrefix,
                          const std::string& rateSign) {
        Plain db(copy);
        int n = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + " " + label);
            std::string where = " FROM session WHERE guid = 'g" + std::to_string(++n) + "'";
            std::string hex = r.notesHex;
            hex.insert(5, notesPrefix);
            EXPECT_EQ(db.text("SELECT typeof(notes) || ':' || hex(notes)" + where), hex);
            EXPECT_EQ(db.text("SELECT typeof(rate) || ':' || (rate = " + rateSign + "(" + r.rate + "))" + where),
                      "real:1");
            EXPECT_EQ(db.text("SELECT typeof(date) || ':' || date" + where), std::string("integer:") + r.dateText);
        }
    };
    expectRows(c, "(writer)", "", "");
    expectRows(d, "(other copy)", "", "");

    // The other copy edits every row: the change travels as an update.
    Plain(d).exec("UPDATE session SET notes = char(13, 10) || notes, rate = -rate");
    ASSERT_EQ(sync(d, "pw", "desk"), 0) << details;
    ASSERT_EQ(sync(c, "pw", "desk"), 0) << details;
    expectRows(d, "(editor)", "0D0A", "-");
    expectRows(c, "(after the other copy's edit)", "0D0A", "-");
}

// The program killed while the server holds its push (which the server has
// committed) or its pull, then a change made before the next run, on this copy
// or the other: the next runs bring every copy to the change.
TEST_F(HelperFaultKinds, KilledAtEachWaitThenChangedWhileClosed)
{
    ASSERT_EQ(sync(a), 0) << details;
    ASSERT_EQ(sync(b), 0) << details;
    struct Row {
        const char* name;
        const char* stage;       // where the run is killed
        const char* meanwhileA;  // SQL on this copy after the kill
        const char* meanwhileB;  // SQL on the other copy (synced) after the kill
        const char* want;        // the row's "id:name" on every copy, "" when gone
    } rows[] = {
        {"renamed here", "push", "UPDATE clients SET name = 'Again' WHERE id = @", "", "@:Again"},
        {"deleted here", "push", "DELETE FROM clients WHERE id = @", "", ""},
        {"renamed there", "push", "", "UPDATE clients SET name = 'There' WHERE id = @", "@:There"},
        {"deleted there", "push", "", "DELETE FROM clients WHERE id = @", ""},
        {"renamed on both", "push", "UPDATE clients SET name = 'Here' WHERE id = @",
         "UPDATE clients SET name = 'There' WHERE id = @", "@:There"},
        {"renamed here at the pull", "pull", "UPDATE clients SET name = 'Again' WHERE id = @", "", "@:Again"},
        {"deleted there at the pull", "pull", "", "DELETE FROM clients WHERE id = @", ""},
    };
    int id = 20;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string n = std::to_string(++id);
        auto sql = [&](const char* text) { return replaced(text, "@", n); };
        // Killed at its push, the run had the row to send; killed at its
        // pull, the row was on every copy and the run had nothing to send.
        Plain(a).exec("INSERT INTO clients (id, name) VALUES (" + n + ", 'Killed')");
        if (std::string(r.stage) == "pull") {
            ASSERT_EQ(sync(a), 0) << details;
            ASSERT_EQ(sync(b), 0) << details;
        }
        ASSERT_EQ(runKilledAtStall(SIGKILL).status, -SIGKILL);
        if (*r.meanwhileB) {
            ASSERT_EQ(sync(b), 0) << details;
            Plain(b).exec(sql(r.meanwhileB));
            ASSERT_EQ(sync(b), 0) << details;
        }
        if (*r.meanwhileA)
            Plain(a).exec(sql(r.meanwhileA));
        expectNothingLost(r.name);
        for (const std::string& copy : {a, b})
            EXPECT_EQ(Plain(copy).text("SELECT coalesce(group_concat(id || ':' || name), '') FROM clients WHERE id = " + n),
                      sql(r.want));
    }
}

// A killed run leaves its private folder behind with the packages in it: the
// next run removes it, and never a folder another run still works in.
TEST_F(HelperFaultKinds, PrivateFolderOfAKilledRunIsRemovedByTheNext)
{
    TempDir tmpBase;
    const char* before = getenv("TMPDIR");
    std::string saved = before ? before : "";
    setenv("TMPDIR", tmpBase.path().c_str(), 1);
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmpBase.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(sync(a), 0) << details;
    for (int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        Plain(a).exec("INSERT INTO clients (id, name) VALUES (" + std::to_string(30 + sig) + ", 'Packed')");
        ASSERT_EQ(runKilledAtStall(sig).status, -sig);
        std::vector<std::string> left = entries();
        ASSERT_EQ(left.size(), 1u) << "the killed run's folder, with its package";
        EXPECT_FALSE(std::filesystem::is_empty(tmpBase.file(left[0])));

        // A folder of a run that is still at work (this process's own,
        // locked as a run locks it) and a stranger's folder stay.
        char* live = nullptr;
        int liveLock = -1;
        dvk_make_private_tempdir(pCtx, tmpBase.path().c_str(), &live, &liveLock);
        ASSERT_NO_SG_ERR();
        std::filesystem::create_directory(tmpBase.file("bwsync-test-keep"));

        RunResult next = runProgram({a, "books", base, "ann"}, "pw");
        EXPECT_EQ(next.out, "BWSYNCOK\n");
        std::vector<std::string> after = entries();
        std::vector<std::string> wantLeft{std::filesystem::path(live).filename().string(), "bwsync-test-keep"};
        std::sort(wantLeft.begin(), wantLeft.end());
        EXPECT_EQ(after, wantLeft);
        dvk_remove_private_tempdir(pCtx, live, liveLock);
        ASSERT_NO_SG_ERR();
        _sg_free(pCtx, live);
        std::filesystem::remove(tmpBase.file("bwsync-test-keep"));
    }
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(clients(a), "1:Acme 39:Packed 45:Packed");
}

// The server's error code and the code in a rollback's details are read
// within the 32-bit range of the result codes: a longer number names no
// code, where cut to 32 bits or wrapped round 64 it would name one the
// desktop program acts on (a paused sync, "too old to sync", a sign-out).
TEST_F(HelperFaultKinds, ServerCodesOutsideTheirRangeNameNoResult)
{
    ASSERT_EQ(sync(a), 0) << details;
    struct Row {
        const char* name;
        int status;
        const char* code;     // the X-Dravik-Error-Code header's value
        const char* body;     // the error details
        const char* last;     // the program's last line
        const char* nowhere;  // a name the output must not hold
    } rows[] = {
        {"unique", 406, "3016", "dup", "Error: 3016 unique_constraint_violation\n", ""},
        {"unique, letters after the digits", 406, " 3016x", "dup", "Error: 3016 unique_constraint_violation\n", ""},
        {"unique plus 2^32", 406, "4294970312", "dup", "Error: 1480 http_406\n", "unique_constraint"},
        {"unique plus 2^64", 406, "18446744073709554632", "dup", "Error: 1480 http_406\n", "unique_constraint"},
        {"negative unique", 406, "-3016", "dup", "Error: 1480 http_406\n", "unique_constraint"},
        {"purged plus 2^32", 406, "4294972128", "old", "Error: 1480 http_406\n", "purged_data"},
        {"rollback naming a code", 406, "4296", "@712 lost", "Error: 4296 server_rollback_detected\n", ""},
        {"rollback naming 712 plus 2^32", 406, "4296", "@4294968008 lost", "Error: 4296 server_rollback_detected\n",
         "authentication_failed"},
    };
    int id = 40;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Plain(a).exec("INSERT INTO clients (id, name) VALUES (" + std::to_string(++id) + ", 'Pushed')");
        scripted::ScriptedServer srv(scripted::fixed(
            scripted::reply(r.status, r.body, std::string("X-Dravik-Error-Code: ") + r.code + "\r\n")));
        std::string url = srv.url("");
        RunResult res = runProgram({a, "books", url, "ann"}, "pw");
        EXPECT_EQ(res.status, 0);
        ASSERT_GE(res.out.size(), strlen(r.last)) << res.out;
        EXPECT_EQ(res.out.substr(res.out.size() - strlen(r.last)), r.last) << res.out;
        if (*r.nowhere)
            EXPECT_EQ(res.out.find(r.nowhere), std::string::npos) << res.out;
        ASSERT_EQ(srv.seen().size(), 1u);
        EXPECT_EQ(srv.seen()[0].head.rfind("POST /push?", 0), 0u) << srv.seen()[0].head;
    }
    // Nothing the refused pushes held is lost.
    ASSERT_EQ(sync(a), 0) << details;
    EXPECT_EQ(serverClients(), "1:Acme 41:Pushed 42:Pushed 43:Pushed 44:Pushed 45:Pushed 46:Pushed 47:Pushed 48:Pushed");
}

}  // namespace

// Push and pull requests against a scripted loopback server: the URLs they
// send, how each reply status and server error code becomes an error, the
// decoding of reply packages, the probable-failure flag and the baseline.
#include "SgTest.h"
#include "TempDir.h"
#include "client/ScriptedServer.h"
#include "client/dvk_housekeeping.h"
#include "client/dvk_requests.h"
#include "client/dvk_result_codes.h"
#include "client/dvk_sync_details.h"
#include "client/sg_dbi.h"
#include "dnativesqlite/dnativesqlite.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_vcdiff.h"
#include "sg/sg_vcdiff_encoder.h"

#include <filesystem>
#include <string>

namespace {

using namespace scripted;

// Deflates in memory with a context of its own, so a fixture's pCtx stays as it was. The result is
// what the scripted replies and pkg.z use as compressed package bytes.
std::string zlib(const std::string& s)
{
    SG_byte* out = nullptr;
    SG_uint32 len = 0;
    SG_context* pCtx = nullptr;
    SG_context__alloc(&pCtx);
    SG_zlib__deflate__memory(pCtx, (const SG_byte*)s.data(), (SG_uint32)s.size(), &out, &len);
    // The length is passed because compressed bytes may contain zeros, where a plain C string
    // would end. A null buffer with length 0 gives an empty string.
    std::string r(out ? (const char*)out : "", len);
    _sg_free(pCtx, out);
    SG_context__free(pCtx);
    return r;
}

// The request line's target.
std::string target(const Seen& s)
{
    // The target lies between the first two spaces. For "GET /pull HTTP/1.1" a is 3 and the next
    // space is at 9, so 9 - 3 - 1 = 5 characters from index 4 give "/pull".
    size_t a = s.head.find(' ');
    return s.head.substr(a + 1, s.head.find(' ', a + 1) - a - 1);
}

// Fixture with a local database inside an open write transaction and one package in two forms,
// plain and deflated. push and pull leave their error in pCtx, their package in replyPath and
// their history flag in push244 or pull244, where the tests read them.
class Requests : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        db.psql = dvk__get_sqlite_functions();
        sg_dbi__open(pCtx, dir.file("local.db").c_str(), nullptr, 6, &db);
        // The requests run inside this transaction. The probable-failure test later rolls it back
        // to see what a push has stored in spite of it.
        _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
        SG_bool created = SG_FALSE;
        ensure_housekeeping_tables_exist(pCtx, SG_FALSE, db.psql, db.psdb, &created);
        ASSERT_NO_SG_ERR();
        pkg = dir.write("pkg", "the pushed package, uncompressed");
        // Both files hold the same text, because a push is given both paths. The plain one is also
        // the source that a delta reply is applied to.
        pkgZ = dir.write("pkg.z", zlib("the pushed package, uncompressed"));
    }
    void TearDown() override
    {
        // The handle is null when SetUp failed before opening it, and TearDown runs even then.
        if (db.psdb)
            db.psql->close(db.psdb);
        SgTest::TearDown();
    }
    std::string base(ScriptedServer& srv) { return srv.url("").c_str(); }

    // Sends one push with a fixed hash and password. The default baseline "5g77" reads as
    // generation 5 with stamp 77. The previous package is dropped first, so a replyPath seen
    // afterwards belongs to this call.
    void push(ScriptedServer& srv, const char* from = "5g77", SG_bool flag = SG_FALSE, const char* scheme = nullptr,
              const char* user = nullptr)
    {
        freeReply();
        push244 = SG_FALSE;
        dvk__perform_push_request(pCtx, nullptr, db.psql, db.psdb, dir.path().c_str(), 0, base(srv).c_str(),
                                  "books", scheme, user, "pw", 0, "0123456789abcdef0123456789abcdef01234567",
                                  pkg.c_str(), pkgZ.c_str(), from, nullptr, flag, &replyPath, &push244);
    }
    void pull(ScriptedServer& srv, const char* from = "5g77", const char* pending = nullptr)
    {
        freeReply();
        // Cleared before the call, so a flag that is set afterwards comes from this reply and not
        // from an earlier one.
        pull244 = SG_FALSE;
        sg_e__request_pull(pCtx, nullptr, db.psql, db.psdb, DVK_PKG_VERSION, dir.path().c_str(), 0,
                           base(srv).c_str(), "books", nullptr, nullptr, "pw", 0, from, pending, nullptr, &replyPath,
                           &pull244);
    }
    // The caller owns a handed-out package: it is removed with its path.
    void freeReply()
    {
        // The file goes before the string, since the path is needed to find it.
        if (replyPath)
            std::filesystem::remove(replyPath);
        // A context of its own lets this run from the destructor, after TearDown, and between
        // requests without touching an error held in pCtx.
        SG_context* c = nullptr;
        SG_context__alloc(&c);
        _sg_free(c, replyPath);
        SG_context__free(c);
        // Makes a second call do nothing, and lets the tests tell a request that handed out no
        // package by a null path.
        replyPath = nullptr;
    }
    long long tv18()
    {
        // Starts at -1 so that a query that stores nothing cannot pass for the counts 0 or 1 the
        // tests expect.
        SG_int32 v = -1;
        SG_context* c = nullptr;
        SG_context__alloc(&c);
        sg_dbi__execf__int32(c, db.psql, db.psdb, &v, "SELECT COUNT(*) FROM t$v WHERE k=%d",
                             (int)tv_push_probably_failed);
        SG_context__free(c);
        return v;
    }
    // Files left in the temporary folder besides the fixtures.
    int strayFiles()
    {
        // Must be 0 after a request, failed or not: the compressed download and the delta are
        // working files of the request. The journal is excluded because the transaction is still
        // open, and a handed-out package because the test owns it.
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) {
            std::string name = e.path().filename().string();
            if (name != "local.db" && name != "local.db-journal" && name != "pkg" && name != "pkg.z"
                && (!replyPath || e.path().string() != replyPath))
                n++;
        }
        return n;
    }

    TempDir dir;
    sg_dbi db{};
    std::string pkg, pkgZ;
    // Null while no package is held. The fixture owns both the string and the file it names.
    char* replyPath = nullptr;
    SG_bool push244 = SG_FALSE, pull244 = SG_FALSE;

public:
    // Removes the package of a test's last request. The members outlive this body, so dir still
    // names its folder here.
    ~Requests() override { freeReply(); }
};

// A 304 is an error for a push and a success without a package for a pull, so one fixed reply
// serves both and no package needs to be built.
TEST_F(Requests, UrlsCarryTheirParametersInOrder)
{
    ScriptedServer srv(fixed(reply(304, "")));
    // An empty baseline is still sent, as "from=", while the null one in the first pull below
    // leaves the parameter out. The space in the user name has to arrive as %20.
    push(srv, "", SG_FALSE, "plain", "ann lee");
    EXPECT_EQ(takeErr(), DVK_ERR_HTTP(600));  // a push is not answered with 304
    push(srv, "", SG_FALSE, "plain", nullptr);
    EXPECT_EQ(takeErr(), DVK_ERR_HTTP(600));
    pull(srv, nullptr, "ab12");
    pull(srv, "-3g0a1b", nullptr);
    ASSERT_NO_SG_ERR();
    auto seen = srv.seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(target(seen[0]), "/push?db=books&h=0123456789abcdef0123456789abcdef01234567&pid=mac&from=&s=plain&u=ann%20lee");
    EXPECT_EQ(target(seen[1]), "/push?db=books&h=0123456789abcdef0123456789abcdef01234567&pid=mac&from=&s=plain");
    EXPECT_EQ(target(seen[2]), "/pull?db=books&pv=6&pending=ab12&pid=mac");
    // A negative generation and a hexadecimal stamp are valid parts of a baseline and go out
    // unescaped.
    EXPECT_EQ(target(seen[3]), "/pull?db=books&pv=6&from=-3g0a1b&pid=mac");
    // The header's name and separator take 19 characters, so the first "pw" in the head must be
    // the header's own value. One in the request line would be found earlier. Without the header
    // the right side wraps round to 18 and the check fails too.
    for (const Seen& s : seen)
        EXPECT_EQ(s.head.find("pw"), s.head.find("X-Dravik-Password: pw") + 19) << "password only in its header";
}

TEST_F(Requests, BaselineAndPendingThatCouldChangeTheUrlAreRefused)
{
    ScriptedServer srv(fixed(reply(304, "")));
    // The first would add a parameter, the one with a space would end the request target, "#"
    // would start a fragment and the newline would break the line. "g7" lacks its generation and
    // "5x7" its separator.
    for (const char* bad : {"5g7&x=1", "g7", "5x7", "5g7 8", "5g7#", "5g7\n"}) {
        SCOPED_TRACE(bad);
        pull(srv, bad);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
        push(srv, bad);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    }
    // The baseline is valid here, so the refusal can only come from the pending stamp.
    pull(srv, "5g7", "ab&c");
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    // Nothing was recorded, so the arguments are refused before a connection carries a request.
    EXPECT_TRUE(srv.seen().empty());
}

TEST_F(Requests, PullStatusesBecomeTheirErrors)
{
    // A known server code decides before the status: 400 with 4552 is a missing dbfile, 400 with 1
    // stays HTTP 400. The body becomes the description for 400 and for a named code at 500, but
    // not for 401, 403 or 502. A pull does not expect 406 or 302, so both become 600, even with a
    // constraint code.
    struct Case {
        int status;
        int code;
        const char* body;
        SG_error err;
        const char* description;
    } cases[] = {
        {400, 4552, "no such dbfile", DVK_ERR_DBFILE_NOT_FOUND, "no such dbfile"},
        {400, 1, "bad", DVK_ERR_HTTP(400), "bad"},
        {401, 0, "who?", DVK_ERR_HTTP(401), ""},
        {403, 0, "no", DVK_ERR_HTTP(403), ""},
        {404, 0, "", DVK_ERR_HTTP(404), ""},
        {406, 3016, "dup", DVK_ERR_HTTP(600), ""},
        {500, 4808, "deadlocks", SG_ERR_DEADLOCK_VICTIM, "deadlocks"},
        {500, 5576, "misconf", SG_ERR_SERVER_MISCONFIGURATION, "misconf"},
        {500, 5832, "purged", DVK_ERR_PURGED_DATA_REFERENCED, "purged"},
        {500, 0, "", DVK_ERR_HTTP(500), ""},
        {502, 0, "gateway", DVK_ERR_HTTP(502), ""},
        {302, 0, "", DVK_ERR_HTTP(600), ""},
    };
    for (const Case& c : cases) {
        // Joins both numbers into one label: status 400 with code 4552 shows as 4004552.
        SCOPED_TRACE(c.status * 10000 + c.code);
        // Code 0 stands for a reply without the error code header.
        std::string extra = c.code ? "X-Dravik-Error-Code: " + std::to_string(c.code) + "\r\n" : "";
        ScriptedServer srv(fixed(reply(c.status, c.body, extra)));
        pull(srv);
        EXPECT_EQ(err(), c.err);
        EXPECT_EQ(description(), c.description);
        // The error and its description are read first, as the reset drops them; the next case
        // then starts without an error.
        SG_context__err_reset(pCtx);
        EXPECT_EQ(replyPath, nullptr);
        EXPECT_EQ(strayFiles(), 0);
    }
}

TEST_F(Requests, PullPackagesAnd304)
{
    // A 200 continues from the baseline, and the other three set the history flag. Their bodies
    // are decoded alike: inflated and handed out as the package.
    for (int status : {200, 244, 245, 246}) {
        SCOPED_TRACE(status);
        ScriptedServer srv(fixed(reply(status, zlib("package " + std::to_string(status)))));
        pull(srv);
        ASSERT_NO_SG_ERR();
        ASSERT_NE(replyPath, nullptr);
        EXPECT_EQ(TempDir::readPath(replyPath), "package " + std::to_string(status));
        EXPECT_EQ(pull244, status != 200);
        EXPECT_EQ(strayFiles(), 0);
    }
    ScriptedServer srv(fixed(reply(304, "")));
    // Having nothing new is a success, which the caller recognises by the null path.
    pull(srv);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(replyPath, nullptr);
    EXPECT_FALSE(pull244);

    // The legacy upgrade pull expects a 244-like reply and no baseline.
    sg_e__request_pull(pCtx, nullptr, db.psql, db.psdb, DVK_PKG_VERSION_LEGACY, dir.path().c_str(), 0,
                       base(srv).c_str(), "books", nullptr, nullptr, "pw", 0, nullptr, nullptr, nullptr, &replyPath,
                       nullptr);
    // The same 304 that was a success above fails verification for the legacy package version.
    EXPECT_EQ(err(), SG_ERR_ASSERT);
    EXPECT_EQ(description(), "Verification failure: status_code=304");
    EXPECT_EQ(strayFiles(), 0);
}

TEST_F(Requests, PushStatusesBecomeTheirErrors)
{
    // Here 406 is read by its code, which a pull does not do, while 245 and 502 are folded into
    // 600. A 4296 body of the form "@code text" is rewritten with the name of the code: "@4552
    // while restoring" gains "(dbfile_not_found)". With code 0, or without the "@", the body stays
    // as it came.
    struct Case {
        int status;
        int code;
        const char* body;
        SG_error err;
        const char* description;
    } cases[] = {
        {400, 13000, "bad name", SG_ERR_SGLIB(63), ""},
        {400, 0, "bad", DVK_ERR_HTTP(400), "bad"},
        {401, 0, "who?", DVK_ERR_HTTP(401), ""},
        {403, 0, "no", DVK_ERR_HTTP(403), ""},
        {404, 0, "x", DVK_ERR_HTTP(404), ""},
        {406, 2760, "c", DVK_ERR_CONSTRAINT, "c"},
        {406, 3016, "u", DVK_ERR_UNIQUE_CONSTRAINT, "u"},
        {406, 3272, "k", DVK_ERR_CHECK_CONSTRAINT, "k"},
        {406, 3528, "f", DVK_ERR_FOREIGN_KEY_CONSTRAINT, "f"},
        {406, 3784, "r", DVK_ERR_PACKAGE_REJECTED, "r"},
        {406, 5832, "p", DVK_ERR_PURGED_DATA_REFERENCED, "p"},
        {406, 4296, "@4552 while restoring", SG_ERR_SERVER_ROLLED_BACK,
         "Error 4552 while restoring (dbfile_not_found) occurred while recovering data."},
        {406, 4296, "@0 kept", SG_ERR_SERVER_ROLLED_BACK, "@0 kept"},
        {406, 4296, "plain", SG_ERR_SERVER_ROLLED_BACK, "plain"},
        {406, 1, "", DVK_ERR_HTTP(406), ""},
        {500, 5576, "m", SG_ERR_SERVER_MISCONFIGURATION, "m"},
        {500, 4808, "d", SG_ERR_DEADLOCK_VICTIM, "d"},
        {500, 0, "boom", DVK_ERR_HTTP(500), "boom"},
        {245, 0, "", DVK_ERR_HTTP(600), ""},
        {502, 0, "gw", DVK_ERR_HTTP(600), "gw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status * 10000 + c.code);
        std::string extra = c.code ? "X-Dravik-Error-Code: " + std::to_string(c.code) + "\r\n" : "";
        // A server for each case, because a fixed reply answers each connection with the same
        // bytes.
        ScriptedServer srv(fixed(reply(c.status, c.body, extra)));
        push(srv);
        EXPECT_EQ(err(), c.err);
        EXPECT_EQ(description(), c.description);
        SG_context__err_reset(pCtx);
        EXPECT_EQ(replyPath, nullptr);
        EXPECT_EQ(strayFiles(), 0);
    }
}

// A 200 to a push is a deflated vcdiff whose source is the uncompressed pushed package. The client
// inflates it, applies it to pkg and hands out the result.
TEST_F(Requests, PushReplyIsADeltaAgainstThePushedPackage)
{
    std::string serverPkg = "the pushed package, uncompressed, and the server's own rows";
    dir.write("target", serverPkg);
    SG_vcdiff__deltify__files(pCtx, pkg.c_str(), dir.file("target").c_str(), dir.file("delta").c_str());
    ASSERT_NO_SG_ERR();
    std::string body = zlib(TempDir::readPath(dir.file("delta")));
    // The body is in memory by now, and strayFiles would count these two files as left by the
    // push.
    std::filesystem::remove(dir.file("target"));
    std::filesystem::remove(dir.file("delta"));

    ScriptedServer srv(fixed(reply(200, body)));
    push(srv);
    ASSERT_NO_SG_ERR();
    ASSERT_NE(replyPath, nullptr);
    EXPECT_EQ(TempDir::readPath(replyPath), serverPkg);
    EXPECT_FALSE(push244);
    EXPECT_EQ(strayFiles(), 0);

    // A 244 carries a whole package instead of a delta, so the inflated text is the result as it
    // stands.
    ScriptedServer srv244(fixed(reply(244, zlib("history"))));
    push(srv244);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(TempDir::readPath(replyPath), "history");
    EXPECT_TRUE(push244);

    // These bytes fail at inflating. The test asks for some error and a clean folder, not for one
    // exact code.
    ScriptedServer corrupt(fixed(reply(200, "not zlib")));
    push(corrupt);
    EXPECT_TRUE(SG_context__has_err(pCtx));
    SG_context__err_reset(pCtx);
    EXPECT_EQ(replyPath, nullptr);
    EXPECT_EQ(strayFiles(), 0);
}

// The flag argument lets a failed push leave its mark in t$v. Without it a 401 leaves none. With
// it a 500 leaves none, but a lost connection and a 401 do.
TEST_F(Requests, ProbableFailureFlagOutlivesTheRollback)
{
    {
        ScriptedServer srv(fixed(reply(401, "")));
        push(srv, "5g77", SG_FALSE);
        EXPECT_EQ(takeErr(), DVK_ERR_HTTP(401));
        EXPECT_EQ(tv18(), 0);
    }
    {
        ScriptedServer srv(fixed(reply(500, "")));
        push(srv, "5g77", SG_TRUE);
        EXPECT_EQ(takeErr(), DVK_ERR_HTTP(500));
        EXPECT_EQ(tv18(), 0);
    }
    {
        ScriptedServer srv([](int, const Seen&) {});  // the connection closes without a reply
        push(srv, "5g77", SG_TRUE);
        EXPECT_EQ(takeErr(), DVK_ERR_NETWORK_FAILED);
    }
    // SQLite refuses a rollback without an open transaction, so the check below also shows that
    // the failed push left one open. The row counted afterwards must have been committed.
    sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK TRANSACTION");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(tv18(), 1);

    // Clears the mark outside a transaction, so the deletion takes effect at once. The next push
    // then gets a fresh transaction like the one from SetUp.
    sg_dbi__execf(pCtx, db.psql, db.psdb, "DELETE FROM t$v WHERE k=%d", (int)tv_push_probably_failed);
    _sqlite_exec_retry__begin_immediate_transaction(pCtx, nullptr, db.psql, db.psdb);
    ScriptedServer srv(fixed(reply(401, "")));
    push(srv, "5g77", SG_TRUE);
    EXPECT_EQ(takeErr(), DVK_ERR_HTTP(401));
    sg_dbi__exec(pCtx, db.psql, db.psdb, "ROLLBACK TRANSACTION");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(tv18(), 1);
}

TEST_F(Requests, BaselineComesFromTheNewestGenerationOrTheRestorePoint)
{
    char* from = nullptr;
    char* token = nullptr;
    auto baseline = [&]() {
        _sg_free(pCtx, from);
        _sg_free(pCtx, token);
        from = token = nullptr;
        _get_baseline_strings(pCtx, db.psql, db.psdb, &from, &token);
        return std::string(from ? from : "<none>") + "|" + (token ? token : "<none>");
    };
    EXPECT_EQ(baseline(), "<none>|<none>");
    sg_dbi__exec(pCtx, db.psql, db.psdb, "INSERT INTO t$v (k,v) VALUES (15,'tok')");
    EXPECT_EQ(baseline(), "<none>|tok");
    sg_dbi__exec(pCtx, db.psql, db.psdb, "INSERT INTO t$gen (txid,rstamp) VALUES (3,333),(4,444)");
    // The highest txid wins, so row 4 with stamp 444 gives "4g444".
    EXPECT_EQ(baseline(), "4g444|tok");
    // Key 17 names the generation to go back to. Its row supplies the baseline in place of the
    // newest one, and the token is withheld.
    sg_dbi__exec(pCtx, db.psql, db.psdb, "INSERT INTO t$v (k,v) VALUES (17,3)");
    EXPECT_EQ(baseline(), "3g333|<none>");
    // Generation 9 has no row in t$gen. The result is no baseline at all, not a fall back to
    // generation 4.
    sg_dbi__exec(pCtx, db.psql, db.psdb, "UPDATE t$v SET v=9 WHERE k=17");
    EXPECT_EQ(baseline(), "<none>|<none>");
    sg_dbi__exec(pCtx, db.psql, db.psdb, "DELETE FROM t$v WHERE k=17; ");
    // A blob stamp is written as lower-case hexadecimal, so 0aFF becomes "0aff".
    sg_dbi__exec(pCtx, db.psql, db.psdb, "INSERT INTO t$gen (txid,rstamp) VALUES (5,x'0aFF')");
    EXPECT_EQ(baseline(), "5g0aff|tok");
    ASSERT_NO_SG_ERR();
    dvk_validate_baseline(pCtx, from);
    EXPECT_NO_SG_ERR();
    _sg_free(pCtx, from);
    _sg_free(pCtx, token);
}

}  // namespace

namespace {

TEST_F(Requests, LogLinesOfARequestHoldNoPassword)
{
    dvk_sync_details* details = nullptr;
    SG_uint32 syncId = 0;
    // Ends the transaction from SetUp, so the housekeeping tables are committed before the sync's
    // log is set up.
    sg_dbi__exec(pCtx, db.psql, db.psdb, "COMMIT TRANSACTION");
    dvk_sync_details__setup(pCtx, db.psql, db.psdb, SG_TRUE, &details, &syncId);
    ASSERT_NO_SG_ERR();
    // Unlike the short "pw" of the other tests, this text cannot turn up in a log line by chance.
    const char* secret = "s3cr3t-Pa55";
    ScriptedServer srv(fixed(reply(200, zlib("package"))));
    sg_e__request_pull(pCtx, details, db.psql, db.psdb, DVK_PKG_VERSION, dir.path().c_str(), 0, base(srv).c_str(),
                       "books", "plain", "ann", secret, 0, "5g77", nullptr, "tok", &replyPath, &pull244);
    ASSERT_NO_SG_ERR();
    // The push below writes the same replyPath, so the pull's package has to be released first.
    freeReply();
    dvk__perform_push_request(pCtx, details, db.psql, db.psdb, dir.path().c_str(), 0, base(srv).c_str(), "books",
                              "plain", "ann", secret, 0, "0123456789abcdef0123456789abcdef01234567", pkg.c_str(),
                              pkgZ.c_str(), "", "tok", SG_FALSE, &replyPath, &push244);
    // A push's 200 reply is decoded as a delta even without a baseline; this
    // fixed reply is none, which fails after the exchange was logged.
    EXPECT_EQ(takeErr(), SG_ERR_VCDIFF_INVALID);
    EXPECT_EQ(replyPath, nullptr);
    dvk_sync_details__free(pCtx, details);

    SG_string* all = nullptr;
    sg_dbi__execf__string(pCtx, db.psql, db.psdb, &all,
                          "SELECT group_concat(message, '\n') FROM t$sync_details_log WHERE syncid=%u", syncId);
    ASSERT_NO_SG_ERR();
    // group_concat yields NULL when the sync logged no line, which would make the search for the
    // password meaningless.
    ASSERT_NE(all, nullptr);
    std::string log = SG_string__sz(all);
    SG_string__free(pCtx, all);
    EXPECT_NE(log.find("Sending pull request."), std::string::npos) << log;
    EXPECT_NE(log.find("Reply with status 200 received for push request."), std::string::npos) << log;
    // The filter token is logged with the exchange, so the missing password is not due to headers
    // being left out.
    EXPECT_NE(log.find("Filter-base: tok"), std::string::npos) << log;
    EXPECT_EQ(log.find(secret), std::string::npos) << log;
    for (const Seen& s : srv.seen())
        EXPECT_EQ(target(s).find(secret), std::string::npos);
}

}  // namespace

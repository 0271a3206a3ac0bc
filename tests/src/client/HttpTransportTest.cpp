// The HTTP transport against a scripted loopback server.
#include "SgTest.h"
#include "TempDir.h"
#include "client/dvk_http.h"
#include "client/dvk_result_codes.h"

#include "client/ScriptedServer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace scripted;

// One call of the progress callback as it arrived, kept so that a test can compare the whole
// sequence after the transfer.
struct Progress {
    SG_uint32 kind;
    SG_uint64 v1, v2;
};

// Set with SG_context__set_callback; p is the pointer given there and must be a
// std::vector<Progress>, since the cast is unchecked. The first argument is not recorded.
void recordProgress(SG_int32, SG_uint32 kind, SG_uint64 v1, SG_uint64 v2, void* p)
{
    static_cast<std::vector<Progress>*>(p)->push_back({kind, v1, v2});
}

class HttpTransportTest : public SgTest {
protected:
    TempDir dir;
    // Both start at -1, so a transfer that never sets them cannot pass for status 200 or code 0.
    // They are not put back between the cases of one test.
    SG_int32 status = -1;
    SG_int32 code = -1;

    // Fetches into the file "reply" of the test's folder. Errors stay in pCtx and are not checked
    // here, so each caller looks at them before it relies on status, code or the file.
    void pull(ScriptedServer& srv, const char* password = "pw", const char* token = nullptr,
              const dvk_http_limits* limits = nullptr)
    {
        // The null after the token is the upload path: without one the request goes out as a GET.
        sg_e__http__transfer(pCtx, srv.url().c_str(), password, token, nullptr, dir.file("reply").c_str(), limits,
                             &status, &code);
    }
};

TEST_F(HttpTransportTest, StatusBodyAndServerErrorCodeReachTheCaller)
{
    // The code is read as a leading decimal number: "12abc" gives 12, "abc" gives 0, and so does a
    // missing header. The last two values are 2^32 + 3016 and 2^64 + 3016; cut to 32 bits either
    // would pass for a plausible 3016, so a number out of range has to give 0.
    struct Case {
        int status;
        std::string header;
        SG_int32 code;
    } cases[] = {
        {200, "", 0},
        {401, "", 0},
        {400, "X-Dravik-Error-Code: 4552\r\n", 4552},
        {400, "x-dravik-error-code: 12abc\r\n", 12},
        {500, "X-Dravik-Error-Code: abc\r\n", 0},
        {406, "X-Dravik-Error-Code: -3016\r\n", -3016},
        {406, "X-Dravik-Error-Code: 2147483647\r\n", 2147483647},
        {406, "X-Dravik-Error-Code: 4294970312\r\n", 0},
        {406, "X-Dravik-Error-Code: 18446744073709554632\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // An older reply is already there in each case, so the check of the body below also proves
        // that it is replaced, not appended to or kept.
        dir.write("reply", "old reply");
        ScriptedServer srv(fixed(reply(c.status, "body of " + std::to_string(c.status), c.header)));
        pull(srv);
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(dir.read("reply"), "body of " + std::to_string(c.status));
        EXPECT_FALSE(std::filesystem::exists(dir.file("reply.part")));
    }
}

TEST_F(HttpTransportTest, HeadersAndUploadBodyAreSent)
{
    ScriptedServer srv(fixed(reply(200, "ok")));
    // The explicit length of 8 keeps the zero byte; without it the string would end after "pack"
    // and the test would not show that the upload is binary.
    std::string pkg = dir.write("pkg", std::string("pack\0age", 8));
    sg_e__http__push_pkg(pCtx, srv.url("/push?db=x").c_str(), "secret", "tok1", pkg.c_str(),
                         dir.file("reply").c_str(), &status, &code);
    ASSERT_NO_SG_ERR();
    // An empty and a null password must look the same to the server: the header is present with
    // nothing after the colon. These two pulls are seen[1] and seen[2] below.
    pull(srv, "", nullptr);
    ASSERT_NO_SG_ERR();
    pull(srv, nullptr, nullptr);
    ASSERT_NO_SG_ERR();

    auto seen = srv.seen();
    ASSERT_EQ(seen.size(), 3u);
    // rfind with position 0 matches at the start alone, so this is a "begins with" test.
    EXPECT_EQ(seen[0].head.rfind("POST /push?db=x HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(seen[0].head.find("\r\nX-Dravik-Password: secret\r\n"), std::string::npos);
    EXPECT_NE(seen[0].head.find("\r\nX-Dravik-Filter-Base: tok1\r\n"), std::string::npos);
    EXPECT_EQ(seen[0].body, std::string("pack\0age", 8));
    for (int i : {1, 2}) {
        EXPECT_EQ(seen[i].head.rfind("GET /pull?db=x HTTP/1.1\r\n", 0), 0u);
        EXPECT_NE(seen[i].head.find("\r\nX-Dravik-Password:\r\n"), std::string::npos) << seen[i].head;
        EXPECT_EQ(seen[i].head.find("X-Dravik-Filter-Base"), std::string::npos);
    }
}

TEST_F(HttpTransportTest, ControlCharactersInHeaderValuesAreRefusedBeforeSending)
{
    // A carriage return or line feed in a value would end the header line and let the rest pass as
    // a header of its own. One server serves all the cases, so its list of requests shows whether
    // any of them got out.
    ScriptedServer srv(fixed(reply(200, "ok")));
    struct Case {
        const char* password;
        const char* token;
    } cases[] = {
        {"a\rX-Evil: 1", nullptr},
        {"a\nX-Evil: 1", nullptr},
        {"pw", "t\r"},
        {"pw", "t\nX-Evil: 1"},
    };
    for (const Case& c : cases) {
        pull(srv, c.password, c.token);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    }
    EXPECT_TRUE(srv.seen().empty());
    // Space and tab are allowed inside a value. That this pull succeeds also shows that the server
    // was reachable, so the empty list above was due to the refusals.
    pull(srv, "pa ss\tword", "t-ok");
    EXPECT_NO_SG_ERR();
}

TEST_F(HttpTransportTest, RedirectsAreNotFollowed)
{
    // The target is on the same server, so a followed redirect would show up as a second request.
    ScriptedServer srv(fixed(reply(302, "", "Location: /elsewhere\r\n")));
    pull(srv);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(status, 302);
    EXPECT_EQ(srv.seen().size(), 1u);
}

TEST_F(HttpTransportTest, NetworkFailuresAreCode73)
{
    // The second value is the stall limit in seconds, the third the cap on the reply body in
    // bytes, the fourth the wait for a reply in seconds.
    dvk_http_limits limits = {5, 1, 0, 0};
    // Shared with the stalling reply, which captures it by reference: setting it ends that reply's
    // wait of 600 steps of 50 ms early.
    std::atomic<bool> stop{false};
    struct Case {
        const char* name;
        ScriptedServer::Reply reply;
        const char* description;  // how it begins
    } cases[] = {
        {"empty reply", [](int, const Seen&) {}, "Session Data Task error (52): "},
        {"partial body", fixed("HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\nonly ten.."),
         "Session Data Task error (18): "},
        {"cut inside the headers", fixed("HTTP/1.1 200 X\r\nConte"), "Session Data Task error (52): "},
        {"stall after headers",
         [&stop](int fd, const Seen&) {
             sendAll(fd, "HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\n");
             for (int i = 0; i < 600 && !stop; i++)
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
         },
         "Session Data Task error (28): Nothing sent or received for 1 s"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left this true; the stalling reply would then return at once and the
        // transfer would end as a partial body (18) instead of a stall (28).
        stop = false;
        ScriptedServer srv(c.reply);
        auto start = std::chrono::steady_clock::now();
        pull(srv, "pw", nullptr, &limits);
        // The stalling server holds on for 30 s: only the stall limit ends it sooner.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        stop = true;
        EXPECT_EQ(err(), DVK_ERR_NETWORK_FAILED);
        EXPECT_EQ(description().rfind(c.description, 0), 0u) << description();
        SG_context__err_reset(pCtx);
        // Even the case that delivered ten bytes of a hundred may leave nothing behind that could
        // be taken for a reply.
        EXPECT_FALSE(std::filesystem::exists(dir.file("reply")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("reply.part")));
    }

    // Nothing listens on a port just released.
    int port;
    {
        // This server is made just to learn a port number; it is gone at the end of the block, so
        // the connection below is refused.
        ScriptedServer gone(fixed(""));
        port = std::stoi(gone.url().substr(17));
    }
    sg_e__http__transfer(pCtx, ("http://127.0.0.1:" + std::to_string(port) + "/pull").c_str(), "pw", nullptr,
                         nullptr, dir.file("reply").c_str(), &limits, &status, &code);
    EXPECT_EQ(err(), DVK_ERR_NETWORK_FAILED);
    EXPECT_EQ(description().rfind("Session Data Task error (7): ", 0), 0u) << description();
}

// The stall limit holds while bytes should move, the request's body going out
// or the reply coming in; once the whole request is out, the server's own work
// (committing a large push, say) is waited for as long as the reply wait.
TEST_F(HttpTransportTest, ServerAtWorkIsWaitedForAndAStalledTransferEnds)
{
    std::string small = dir.write("small", std::string(1000, 's'));
    // More than the loopback connection's buffers hold.
    std::string large = dir.write("large", std::string(32 << 20, 'l'));
    std::atomic<bool> stop{false};
    // Makes a reply that waits ms in steps of 50, so 8000 is 160 steps, and looks at stop before
    // each one. ms is copied because the returned function outlives this call.
    auto replyAfter = [&stop](int ms) {
        return [&stop, ms](int fd, const Seen&) {
            for (int i = 0; i < ms / 50 && !stop; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sendAll(fd, reply(200, "committed"));
        };
    };
    struct Case {
        const char* name;
        std::string upload;
        bool serverReads;  // false: the server stops reading after the head
        int replyAfterMs;
        // Becomes the fourth limit. With 0 a reply that takes 8 s is still waited for, although
        // the stall limit is 1 s.
        SG_uint32 replyWait;
        const char* description;  // null: the reply arrives
    } cases[] = {
        // libcurl's own low-speed limit averages over a few seconds: eight
        // are well past it.
        {"a reply eight stall limits after the whole push", small, true, 8000, 0, nullptr},
        {"a reply after the wait for it", small, true, 3000, 1,
         "Session Data Task error (28): No reply to the whole request within 1 s"},
        {"the server stops reading the push", large, false, 30000, 0,
         "Session Data Task error (28): Nothing sent or received for 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stop = false;
        // The stall limit is 1 s in each case. It must not fire in the first, where the whole
        // request is out, but must in the last, where 32 MiB cannot leave because the server has
        // stopped reading.
        dvk_http_limits limits = {5, 1, 0, c.replyWait};
        ScriptedServer srv(replyAfter(c.replyAfterMs), c.serverReads);
        sg_e__http__transfer(pCtx, srv.url("/push").c_str(), "pw", nullptr, c.upload.c_str(), dir.file("reply").c_str(),
                             &limits, &status, &code);
        stop = true;
        if (!c.description) {
            ASSERT_NO_SG_ERR();
            EXPECT_EQ(status, 200);
            EXPECT_EQ(dir.read("reply"), "committed");
            continue;
        }
        EXPECT_EQ(err(), DVK_ERR_NETWORK_FAILED);
        EXPECT_EQ(description().rfind(c.description, 0), 0u) << description();
        SG_context__err_reset(pCtx);
    }
}

TEST_F(HttpTransportTest, ReplyBodyOverTheCapIsAClearError)
{
    // The cap is inclusive: ten bytes pass, eleven fail.
    dvk_http_limits limits = {0, 0, 10, 0};
    {
        ScriptedServer srv(fixed(reply(200, "0123456789")));
        pull(srv, "pw", nullptr, &limits);
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(dir.read("reply"), "0123456789");
    }
    // Without this the reply of the first transfer would still be there and the last check could
    // not tell whether the refused one left a file.
    std::filesystem::remove(dir.file("reply"));
    ScriptedServer srv(fixed(reply(200, "0123456789A")));
    pull(srv, "pw", nullptr, &limits);
    EXPECT_EQ(err(), SG_ERR_LIMIT_EXCEEDED);
    EXPECT_NE(description().find("larger than 10 bytes"), std::string::npos) << description();
    EXPECT_FALSE(std::filesystem::exists(dir.file("reply")));
}

TEST_F(HttpTransportTest, CancelFromAnotherThreadEndsATransferPromptly)
{
    std::atomic<bool> requestSeen{false};
    // The reply uses srv inside srv's own initializer; that works because it runs when a request
    // comes in, after construction. It sends headers and no body, so the pull is still waiting
    // when the cancel arrives.
    ScriptedServer srv([&](int fd, const Seen&) {
        requestSeen = true;
        sendAll(fd, "HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\n");
        for (int i = 0; i < 600 && !srv.stopping(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    sg_e__http__cancel(pCtx);  // no transfer running: nothing happens
    ASSERT_NO_SG_ERR();

    // Waits until the server has the request, since a cancel with no transfer running does nothing
    // and the pull would then run into the stall. The pull must therefore reach the server, or
    // this loop would not end.
    std::thread canceller([&] {
        while (!requestSeen)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sg_e__http__cancel(pCtx);
    });
    auto start = std::chrono::steady_clock::now();
    pull(srv);
    auto took = std::chrono::steady_clock::now() - start;
    // Joined before the error is read, because the other thread uses the same pCtx.
    canceller.join();
    EXPECT_EQ(err(), SG_ERR_CANCELLED);
    EXPECT_EQ(description(), "operation cancelled");
    EXPECT_LT(took, std::chrono::seconds(20));  // the stall limit is 60 s, the server stalls 30 s
    EXPECT_FALSE(std::filesystem::exists(dir.file("reply")));
}

// Each step of a transfer reaches the progress callback once, in order: the
// start, the request's body sent, the reply's headers (with the length they
// announce, when they do) and the reply's body.
TEST_F(HttpTransportTest, ProgressOfAPullAndAPushStepByStep)
{
    const SG_uint32 up = SG_PROGRESS_UPLOADING, wait = SG_PROGRESS_WAITING, down = SG_PROGRESS_DOWNLOADING;
    const std::string withLength = reply(200, "0123456789");
    // With no Content-Length the body ends where the connection closes, so its size is unknown
    // until then.
    const std::string withoutLength = "HTTP/1.1 200 X\r\nConnection: close\r\n\r\n0123456789";
    std::string pkg = dir.write("pkg", std::string(1000, 'p'));
    struct Case {
        const char* name;
        const char* upload;
        std::string reply;
        // With a length the headers are reported as a download of 0 out of 10; without one they
        // are a second wait, and the final download step has 0 as its total.
        std::vector<std::array<SG_uint64, 3>> steps;  // kind, first value, second value
    } cases[] = {
        {"pull", nullptr, withLength, {{wait, 0, 0}, {down, 0, 10}, {down, 10, 10}}},
        {"pull, no length", nullptr, withoutLength, {{wait, 0, 0}, {wait, 0, 0}, {down, 10, 0}}},
        {"push", pkg.c_str(), withLength, {{up, 0, 1000}, {wait, 0, 0}, {down, 0, 10}, {down, 10, 10}}},
        {"push, no length", pkg.c_str(), withoutLength, {{up, 0, 1000}, {wait, 0, 0}, {wait, 0, 0}, {down, 10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Progress> seen;
        // The callback keeps a pointer to this case's own list, so it is set anew each time,
        // before the transfer starts.
        SG_context__set_callback(pCtx, recordProgress, &seen);
        ScriptedServer srv(fixed(c.reply));
        sg_e__http__transfer(pCtx, srv.url(c.upload ? "/push" : "/pull").c_str(), "pw", nullptr, c.upload,
                             dir.file("reply").c_str(), nullptr, &status, &code);
        ASSERT_NO_SG_ERR();
        EXPECT_EQ(dir.read("reply"), "0123456789");
        std::vector<std::array<SG_uint64, 3>> steps;
        for (const Progress& p : seen)
            steps.push_back({p.kind, p.v1, p.v2});
        // Comparing the whole list makes a missing, repeated or misplaced step fail as well as a
        // wrong value.
        EXPECT_EQ(steps, c.steps);
    }
}

}  // namespace

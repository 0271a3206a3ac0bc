// Replies of the sync server to a pull, as the helper takes them off the
// wire: the input is the whole HTTP reply (status line, headers, body), which
// a server on a loopback port sends to the helper's own request. The reply
// goes the sync's way: its status and the server's error code and details
// become the sync's error, a package's body is inflated, and a package that
// came is read as a 244 reply or applied to a database with rows and changes
// of its own. Any reply ends in a package or an error, without a crash, a
// hang, a leak or undefined behaviour.
#include "SyncFuzzDb.h"

#include "client/dvk_apply.h"
#include "client/dvk_requests.h"
#include "sg/sg_malloc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

SG_context* gCtx = nullptr;
std::string gServer;

// The stand-in: answers each connection with the reply of the input now
// being run, after reading the request's headers (a GET has no body).
class ReplyServer {
public:
    bool Start()
    {
        mListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (mListen < 0 || bind(mListen, (sockaddr*)&addr, sizeof(addr)) != 0 || listen(mListen, 4) != 0 ||
            getsockname(mListen, (sockaddr*)&addr, &len) != 0)
            return false;
        mPort = ntohs(addr.sin_port);
        std::thread([this] { serve(); }).detach();
        return true;
    }
    int Port() const { return mPort; }
    void SetReply(const uint8_t* data, size_t size)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReply.assign((const char*)data, size);
    }

private:
    void serve()
    {
        for (;;)
        {
            int fd = accept(mListen, nullptr, nullptr);
            if (fd < 0)
                continue;
            // A helper that neither sends its request nor hangs up holds up
            // no later input for long.
            timeval wait = {5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < (1u << 16))
            {
                ssize_t n = recv(fd, buf, sizeof(buf), 0);
                if (n <= 0)
                    break;
                request.append(buf, (size_t)n);
            }
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                reply = mReply;
            }
            for (size_t at = 0; at < reply.size();)
            {
                ssize_t n = send(fd, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                at += (size_t)n;
            }
            shutdown(fd, SHUT_WR);
            // Until the helper hangs up: closing with its bytes unread would
            // reset the connection before it read the reply.
            while (recv(fd, buf, sizeof(buf), 0) > 0)
            {
            }
            close(fd);
        }
    }

    int mListen = -1;
    int mPort = 0;
    std::mutex mMutex;
    std::string mReply;
};

ReplyServer gReplies;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (SG_context__alloc(&gCtx) != SG_ERR_OK || !SyncFuzzDb::Start(gCtx, BW_FUZZ_SEEDS "/package/full.pkg") ||
        !gReplies.Start())
        abort();
    gServer = "http://127.0.0.1:" + std::to_string(gReplies.Port());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gReplies.SetReply(data, size);
    sg_dbi& db = SyncFuzzDb::Synced();
    char* pkg = nullptr;
    SG_bool is244 = SG_FALSE;
    SyncFuzzDb::Begin(gCtx, db);
    if (!SG_context__has_err(gCtx))
        sg_e__request_pull(gCtx, nullptr, db.psql, db.psdb, DVK_PKG_VERSION, SyncFuzzDb::Folder().c_str(), 0,
                           gServer.c_str(), "books", "plain", "ann", "pw", 0, nullptr, nullptr, nullptr, &pkg, &is244);
    // A failed pull hands out no package.
    if (SG_context__has_err(gCtx) && pkg)
        __builtin_trap();
    if (!SG_context__has_err(gCtx) && pkg)
    {
        if (is244)
            handle_244_response(gCtx, nullptr, db.psql, db.psdb, &pkg, nullptr);
        else
            apply_pkg_from_server(gCtx, nullptr, db.psql, db.psdb, &pkg);
    }
    SyncFuzzDb::RollBack(gCtx, db);
    if (pkg)
        remove(pkg);
    _sg_free(gCtx, pkg);
    SG_context__err_reset(gCtx);
    return 0;
}

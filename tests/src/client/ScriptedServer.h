/*
 * Serves one connection at a time on a background thread: it reads a request, stores it, lets the
 * test's function write to the raw socket and closes it. The socket is listening before the
 * constructor returns, so url can be used at once. The test's thread reads the stored requests
 * under m_mutex, and the destructor ends the thread through m_stop. sendAll, reply and fixed build
 * the ordinary complete answers.
 */
#pragma once

// A scripted loopback HTTP server for the helper's tests: each connection's
// request is recorded and answered by the test's own bytes, so replies can be
// cut, stalled or left out at an exact point.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scripted {

// One request as it arrived: head (request line and headers) and body.
struct Seen {
    std::string head;
    std::string body;
};

class ScriptedServer {
public:
    using Reply = std::function<void(int fd, const Seen&)>;

    // With readBody false the reply starts once the request's head is in,
    // leaving its body unread (a server that stops reading).
    explicit ScriptedServer(Reply reply, bool readBody = true) : m_reply(std::move(reply)), m_readBody(readBody)
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0, so the system picks a free one, which getsockname then reads back.
        bind(m_listen, (sockaddr*)&a, sizeof(a));
        socklen_t len = sizeof(a);
        getsockname(m_listen, (sockaddr*)&a, &len);
        m_port = ntohs(a.sin_port);
        listen(m_listen, 8);
        m_thread = std::thread([this] { run(); });
    }
    ~ScriptedServer()
    {
        // The thread must have ended before its listening socket is closed. A reply function that
        // waits for long should watch stopping(), or the join waits with it.
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    std::string url(const std::string& path = "/pull?db=x") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::vector<Seen> seen()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_seen;
    }
    bool stopping() const { return m_stop; }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms limit lets the loop notice m_stop when no client connects.
            if (poll(&p, 1, 50) <= 0)
                continue;
            int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            Seen s;
            std::string buf;
            char tmp[4096];
            size_t want = std::string::npos;
            while (true) {
                pollfd q{fd, POLLIN, 0};
                // After five seconds of silence the request is taken as it stands, even if it is
                // incomplete.
                if (poll(&q, 1, 5000) <= 0)
                    break;
                ssize_t n = read(fd, tmp, sizeof(tmp));
                if (n <= 0)
                    break;
                buf.append(tmp, (size_t)n);
                size_t end = buf.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                // Worked out once, when the head is complete. A head of 100 bytes with
                // "Content-Length: 5" is finished at 105 bytes; without that exact header the body
                // counts as empty.
                if (want == std::string::npos) {
                    s.head = buf.substr(0, end + 4);
                    size_t cl = s.head.find("Content-Length: ");
                    want = cl == std::string::npos ? 0 : std::stoul(s.head.substr(cl + 16));
                }
                if (!m_readBody || buf.size() - s.head.size() >= want)
                    break;
            }
            s.body = buf.size() > s.head.size() ? buf.substr(s.head.size()) : "";
            {
                std::lock_guard<std::mutex> g(m_mutex);
                // Stored before the reply, so a client that has its answer finds its request in
                // seen().
                m_seen.push_back(s);
            }
            m_reply(fd, s);
            close(fd);
        }
    }

    Reply m_reply;
    bool m_readBody = true;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Seen> m_seen;
    std::thread m_thread;
};

inline void sendAll(int fd, const std::string& s)
{
    size_t off = 0;
    while (off < s.size()) {
        // A write may take just part of the data. An error, such as a client that has gone, ends
        // the sending quietly.
        ssize_t n = write(fd, s.data() + off, s.size() - off);
        if (n <= 0)
            return;
        off += (size_t)n;
    }
}

// Each line in extra must bring its own line end, because the blank line that closes the head
// follows directly.
inline std::string reply(int status, const std::string& body, const std::string& extra = "")
{
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size())
           + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

inline ScriptedServer::Reply fixed(const std::string& bytes)
{
    // The bytes are copied into the function, so a temporary string may be passed.
    return [bytes](int fd, const Seen&) { sendAll(fd, bytes); };
}

}  // namespace scripted

// A stand-in for the desktop's session manager (the X Session Management
// Protocol that KDE's and Xfce's session managers speak), for tests only. It
// listens on a local socket only, prints "SESSION_MANAGER=<address>" for the
// program under test, and reports what its one client does on standard
// output: "registered" once the client joined, "asked" when it was told to
// save, "saved <0|1>" when the client says its save is done, "closed" when it
// leaves. Lines on standard input end the session as a logout does: "end"
// tells the client to save for a shutdown (it may ask to interact, and may),
// "die" then tells it to end. It ends when the client has left, or by itself
// after --lifetime seconds (default 120).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// Not in a public header, but exported by libICE for this use: without it the
// manager would also listen on TCP.
extern "C" int _IceTransNoListen(const char* protocol);

namespace {

SmsConn gClient = nullptr;
IceConn gClientIce = nullptr;
bool gDone = false;

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Errors of a peer that went away are no reason to end at once.
void ignoreIoError(IceConn) {}
void ignoreSmsError(SmsConn, Bool, int, unsigned long, int, int, SmPointer) {}

Bool allowLocal(char*) {
    return True;
}

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    char* id = previousId ? previousId : SmsGenerateClientID(conn);
    const Status ok = SmsRegisterClientReply(conn, id);
    if (id != previousId)
        std::free(id);
    if (previousId)
        std::free(previousId);
    say("registered");
    return ok;
}

void interactRequest(SmsConn conn, SmPointer, int) {
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success) {
    say(success ? "saved 1" : "saved 0");
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    gClient = nullptr;
    gDone = true;
    say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    if (gClient)
        return 0;  // one client only
    gClient = conn;
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int lifetime = 120;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--lifetime") == 0)
            lifetime = std::atoi(argv[i + 1]);
    // A client that left before it was told to end is no failure.
    std::signal(SIGPIPE, SIG_IGN);
    IceSetIOErrorHandler(ignoreIoError);
    SmsSetErrorHandler(ignoreSmsError);
    char error[256] = "";
    if (!SmsInitialize("BellwickTest", "1.0", newClient, nullptr, allowLocal, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    _IceTransNoListen("tcp");
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], allowLocal);
    char* address = IceComposeNetworkIdList(count, listeners);
    std::printf("SESSION_MANAGER=%s\n", address);
    std::fflush(stdout);
    // The socket files ("unix/<host>:<path>") are removed at the end: the
    // library leaves them in /tmp/.ICE-unix.
    std::vector<std::string> socketFiles;
    for (const char* at = address; at && *at;) {
        const char* end = std::strchr(at, ',');
        const std::string id(at, end ? size_t(end - at) : std::strlen(at));
        const size_t colon = id.find(':');
        if (id.rfind("unix/", 0) == 0 && colon != std::string::npos)
            socketFiles.push_back(id.substr(colon + 1));
        at = end ? end + 1 : nullptr;
    }
    std::free(address);

    const time_t until = std::time(nullptr) + lifetime;
    std::string input;
    bool inputOpen = true;
    while (!gDone && std::time(nullptr) < until) {
        std::vector<pollfd> watched;
        for (int i = 0; i < count; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        if (inputOpen)
            watched.push_back({STDIN_FILENO, POLLIN, 0});
        if (gClientIce)
            watched.push_back({IceConnectionNumber(gClientIce), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), 500) <= 0)
            continue;
        for (int i = 0; i < count; ++i) {
            if (!(watched[i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            IceConn conn = IceAcceptConnection(listeners[i], &status);
            if (!conn || status != IceAcceptSuccess)
                continue;
            // The connection setup and the protocol setup come as messages.
            while (IceConnectionStatus(conn) == IceConnectPending)
                if (IceProcessMessages(conn, nullptr, nullptr) != IceProcessMessagesSuccess)
                    break;
            if (IceConnectionStatus(conn) == IceConnectAccepted && !gClientIce)
                gClientIce = conn;
            else
                IceCloseConnection(conn);
        }
        size_t next = size_t(count);
        if (inputOpen) {
            if (watched[next].revents & (POLLIN | POLLHUP)) {
                char buffer[256];
                const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (n <= 0)
                    inputOpen = false;
                else
                    input.append(buffer, size_t(n));
            }
            ++next;
        }
        for (size_t line; gClient && (line = input.find('\n')) != std::string::npos;) {
            const std::string command = input.substr(0, line);
            input.erase(0, line + 1);
            if (command == "end") {
                SmsSaveYourself(gClient, SmSaveBoth, True, SmInteractStyleAny, False);
                say("asked");
            } else if (command == "die") {
                SmsDie(gClient);
            }
        }
        if (gClientIce && next < watched.size() && (watched[next].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (IceProcessMessages(gClientIce, nullptr, nullptr) != IceProcessMessagesSuccess) {
                if (!gDone)
                    say("closed");
                gDone = true;
            }
        }
    }
    if (gClientIce)
        IceCloseConnection(gClientIce);
    IceFreeListenObjs(count, listeners);
    for (const std::string& file : socketFiles)
        ::unlink(file.c_str());
    return gDone ? 0 : 2;
}

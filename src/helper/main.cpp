// BellwickSync: synchronises one local database with the sync server and exits.
//
//     BellwickSync <database> <dbfile> <server url> <user>
//
// The password is the whole of standard input, unchanged (so it never shows in
// the process's command line). Every output line goes to standard error,
// ended and flushed: "BWSYNCOK" after a successful sync; otherwise the error
// report, then "Error: <code> <name>". The exit status is 0 after any sync
// attempt and 1 for a wrong argument count.
#include "client/dravik.h"
#include "sg/sg_str_utils.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t k_max_path = 2048;  // with the terminating NUL
constexpr size_t k_max_password = 1 << 20;

void say(const char* psz)
{
    std::fputs(psz, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool valid_utf8(const std::string& s)
{
    SG_context* pCtx = nullptr;
    if (SG_context__alloc(&pCtx) != SG_ERR_OK)
        return false;
    SG_utf8__validate__sz(pCtx, s.c_str());
    bool ok = !SG_context__has_err(pCtx) && std::strlen(s.c_str()) == s.size();
    SG_context__free(pCtx);
    return ok;
}

// Everything on standard input; false when it is larger than any password.
bool read_password(std::string& out)
{
    char buf[4096];
    for (;;) {
        ssize_t n = read(0, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0)
            return false;
        out.append(buf, (size_t)n);
        if (out.size() > k_max_password)
            return false;
    }
}

// The database path made absolute against the working directory; empty when
// it does not fit.
std::string absolute_path(const char* psz)
{
    std::string p = psz;
    if (p.empty())
        return p;
    if (p[0] != '/') {
        char cwd[k_max_path];
        if (!getcwd(cwd, sizeof cwd))
            return std::string();
        p = std::string(cwd) + "/" + p;
    }
    return p.size() < k_max_path ? p : std::string();
}

int dosync(const char* psz_db, const char* psz_dbfile, const char* psz_url, const char* psz_user,
           const std::string& password, bool b_password_ok)
{
    char* psz_details = nullptr;
    SG_int32 rc = 0;
    std::string path = absolute_path(psz_db);
    std::string user = psz_user;
    bool user_ok = valid_utf8(user);
    bool password_ok = b_password_ok && valid_utf8(password);

    if (path.empty())
        say("The database path is empty or too long.");
    if (!b_password_ok)
        say("The password could not be read from standard input.");
    if (path.empty() || !b_password_ok)
        return DRAVIK_ERROR_INVALID_ARGUMENT;
    rc = dravik_sync(path.c_str(), nullptr, psz_url, psz_dbfile, DRAVIK_HELPER_AUTH_SCHEME,
                     user_ok ? user.c_str() : nullptr, password_ok ? password.c_str() : nullptr, nullptr,
                     &psz_details);
    if (rc != 0)
        say(psz_details ? psz_details : "(no details)");
    dravik_free(psz_details);
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        say("Incorrect Usage!!!");
        return 1;
    }
    std::string password;
    bool ok = read_password(password);
    int rc = dosync(argv[1], argv[2], argv[3], argv[4], password, ok);
    if (rc == 0) {
        say("BWSYNCOK");
    } else {
        char line[128];
        std::snprintf(line, sizeof line, "Error: %d %s", rc, dravik_errstr(rc));
        say(line);
    }
    return 0;
}

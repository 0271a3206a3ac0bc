// BellwickSync: synchronises one local database with the sync server and exits.
// The sync itself is not wired up yet: until it is, the helper checks its
// command line and reports that it cannot sync, with a non-zero exit status so
// that no caller mistakes this build for one that synced.
#include <cstdio>

int main(int argc, char** argv)
{
    const char* self = (argc > 0 && argv[0]) ? argv[0] : "BellwickSync";
    if (argc != 5) {
        std::fprintf(stderr, "Incorrect Usage!!!\nusage: %s <database> <dbfile> <server url> <user>  (password on standard input)\n", self);
        return 1;
    }
    std::fprintf(stderr, "%s: syncing is not available in this build\n", self);
    return 2;
}

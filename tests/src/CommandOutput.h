#pragma once

// What a shell command (a real reader of what the helper writes: Python's
// urllib, hashlib) prints on its standard output.
#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

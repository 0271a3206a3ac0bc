/*
 * Returns the two folders compiled in as macros and reads fixtures whole; an unopened file gives
 * empty text.
 */
#include "TestPaths.h"

#include <fstream>
#include <sstream>

std::string test_fixtures()
{
    return BELLWICK_TEST_FIXTURES;
}

std::string src_fixture(const char* name)
{
    std::ifstream in(test_fixtures() + "/src/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string test_binary_dir()
{
    return BELLWICK_BINARY_DIR;
}

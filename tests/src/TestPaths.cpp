#include "TestPaths.h"

std::string test_fixtures()
{
    return BELLWICK_TEST_FIXTURES;
}

#pragma once

#include <string>

// The test fixtures folder of the source tree ("<root>/tests/fixtures"). Its
// path is compiled into TestPaths.cpp only: an absolute path in each test's
// own compile would differ between clones and defeat the compiler cache.
std::string test_fixtures();

#pragma once

#include <string>

// The test fixtures folder of the source tree ("<root>/tests/fixtures"). Its
// path is compiled into TestPaths.cpp only: an absolute path in each test's
// own compile would differ between clones and defeat the compiler cache.
std::string test_fixtures();

// The whole text of a file under tests/fixtures/src, or "" when it can't be read.
std::string src_fixture(const char* name);

// The build folder, where the helper program is built ("<build>/src/BellwickSync").
std::string test_binary_dir();

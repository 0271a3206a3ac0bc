#pragma once

#include <memory>

// What a test executable's own layer adds to the shared test main: the
// application's registry and the state of that layer that each test must find
// as a process of its own would give it. The main asks MakeTestLayer() once;
// the executable's layer library of the test support defines it (the
// platform's tests have nothing to add).
class TestLayer {
public:
    virtual ~TestLayer() = default;
    // Before the first test, after the application object of the framework
    // exists.
    virtual void BeforeTests() {}
    // After each test: what the test left is put back.
    virtual void AfterEachTest() {}
    // After the last test, before the framework's application object goes.
    virtual void AfterTests() {}
};

std::unique_ptr<TestLayer> MakeTestLayer();

#include "tests/support/TestLayer.h"

// The platform layer keeps no state between tests of its own.
std::unique_ptr<TestLayer> MakeTestLayer() {
    return std::make_unique<TestLayer>();
}

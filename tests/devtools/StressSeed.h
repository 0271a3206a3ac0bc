#pragma once

// A stress test's draws under a fixed seed, so that they repeat from one run
// of the test to the next. At its end every stress run the test started has
// ended (before the stores go) and the seed is free again.

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressRandom.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

class ScopedStressSeed {
public:
    explicit ScopedStressSeed(uint64_t seed) { StressRandom::SetSeedForTests(seed); }
    ~ScopedStressSeed() {
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
        DevThreadKeeper::ResetForTests();
        StressRandom::SetSeedForTests(std::nullopt);
    }
    ScopedStressSeed(const ScopedStressSeed&) = delete;
    ScopedStressSeed& operator=(const ScopedStressSeed&) = delete;
};

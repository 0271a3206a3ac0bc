#include "devtools/StressRandom.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex& seedLock() {
    static std::mutex lock;
    return lock;
}

std::optional<uint64_t>& testSeed() {
    static std::optional<uint64_t> seed;
    return seed;
}

uint64_t freshSeed() {
    {
        std::lock_guard lock(seedLock());
        if (testSeed())
            return *testSeed();
    }
    std::random_device device;
    return (uint64_t(device()) << 32) ^ uint64_t(device());
}

}  // namespace

StressRandom::StressRandom() : mEngine(freshSeed()) {}

void StressRandom::SetSeedForTests(std::optional<uint64_t> seed) {
    std::lock_guard lock(seedLock());
    testSeed() = seed;
}

double StressRandom::Number() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(mEngine);
}

int64_t StressRandom::InRange(int64_t low, int64_t high) {
    if (high < low)
        return low;
    return std::uniform_int_distribution<int64_t>(low, high)(mEngine);
}

int64_t StressRandom::LessThan(int64_t bound) {
    if (bound < 1)
        return 0;
    return std::uniform_int_distribution<int64_t>(0, bound - 1)(mEngine);
}

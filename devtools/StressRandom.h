#pragma once

#include <cstdint>
#include <optional>
#include <random>

// The random number generator of one stress or test thread: a 64-bit
// Mersenne twister seeded from the system's entropy source, or from the
// seed tests set for every generator made afterwards. Not shared between
// threads.
class StressRandom {
public:
    StressRandom();
    explicit StressRandom(uint64_t seed) : mEngine(seed) {}
    // Tests script the draws in a subclass.
    virtual ~StressRandom() = default;

    // A fraction in [0, 1).
    virtual double Number();
    // A whole number from low to high, both included (low when high < low).
    virtual int64_t InRange(int64_t low, int64_t high);
    // A whole number from 0 up to bound - 1 (0 when bound < 1).
    virtual int64_t LessThan(int64_t bound);

    // Tests: every generator made afterwards starts from this seed (none:
    // the entropy source again).
    static void SetSeedForTests(std::optional<uint64_t> seed);

private:
    std::mt19937_64 mEngine;
};

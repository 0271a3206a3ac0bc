#pragma once
// A stress thread's generator that answers from a script: the fractions
// Number gives and the whole numbers InRange and LessThan give, in turn. A
// draw the script lacks, or a whole number outside the asked range, fails
// the test.
#include "devtools/StressRandom.h"

#include <gtest/gtest.h>

#include <deque>

class ScriptedDraws : public StressRandom {
public:
    double Number() override {
        if (numbers.empty()) {
            ADD_FAILURE() << "unscripted Number draw";
            return 0;
        }
        const double v = numbers.front();
        numbers.pop_front();
        return v;
    }
    int64_t InRange(int64_t low, int64_t high) override {
        if (whole.empty()) {
            ADD_FAILURE() << "unscripted draw from " << low << " to " << high;
            return low;
        }
        const int64_t v = whole.front();
        whole.pop_front();
        EXPECT_TRUE(v >= low && v <= high) << v << " outside " << low << ".." << high;
        return v;
    }
    int64_t LessThan(int64_t bound) override { return InRange(0, bound - 1); }
    bool used() const { return numbers.empty() && whole.empty(); }
    std::deque<double> numbers;
    std::deque<int64_t> whole;
};

#pragma once
// A stress thread's generator that answers from a script: the fractions
// Number gives and the whole numbers InRange and LessThan give, in turn. A
// draw the script lacks, or a whole number outside the asked range, fails
// the test. It counts the draws, keeps the ranges asked (a LessThan's low
// bound as -1) and, while raise is set, raises from every draw.
#include "devtools/StressRandom.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

class ScriptedDraws : public StressRandom {
public:
    double Number() override {
        ++draws;
        if (raise)
            raise();
        if (numbers.empty()) {
            ADD_FAILURE() << "unscripted Number draw";
            return 0;
        }
        const double v = numbers.front();
        numbers.pop_front();
        return v;
    }
    int64_t InRange(int64_t low, int64_t high) override {
        ++draws;
        if (raise)
            raise();
        asked.push_back({low, high});
        if (whole.empty()) {
            ADD_FAILURE() << "unscripted draw from " << low << " to " << high;
            return low;
        }
        const int64_t v = whole.front();
        whole.pop_front();
        EXPECT_TRUE(v >= low && v <= high) << v << " outside " << low << ".." << high;
        return v;
    }
    int64_t LessThan(int64_t bound) override {
        const int64_t v = InRange(0, bound - 1);
        asked.back().first = -1;
        return v;
    }
    // Every scripted draw was made.
    bool used() const { return numbers.empty() && whole.empty(); }
    std::deque<double> numbers;
    std::deque<int64_t> whole;
    std::vector<std::pair<int64_t, int64_t>> asked;
    int draws = 0;
    std::function<void()> raise;
};

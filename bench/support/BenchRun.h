#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

// Seconds between two readings of the steady clock, and the seconds a piece
// of work takes.
inline double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}
inline double secondsOf(const std::function<void()>& work) {
    const auto from = std::chrono::steady_clock::now();
    work();
    return secondsBetween(from, std::chrono::steady_clock::now());
}

// The end of every benchmark program's main(), once its Qt application
// exists: runs the benchmarks named on the command line (all by default).
inline int runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

#include <benchmark/benchmark.h>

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

// Start to first visible window: Bellwick beside KTimeTracker, each started
// in a fresh empty home under one virtual X server (Xvfb, started here), in
// the same run. A launch counts from the process start to the moment a
// top-level window of that process is viewable on the server. The figure is
// the median of the launches; the ratio Bellwick / KTimeTracker is the one to
// watch (target: at most 1.0). The second column starts each program with a
// home it has used once already (its files in place), which shows what the
// first-run work costs. Run it in a Release build:
// build-bench/bench/bench_StartupBench
#include "FigureReport.h"
#include "XServerLaunch.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLaunches = 5;

using XServerLaunch::Program;

// Medians of fresh-home and used-home launches.
std::pair<double, double> measure(const Program& program, const XServerLaunch::Server& server) {
    std::vector<double> fresh, used;
    for (int i = 0; i < kLaunches; ++i) {
        QTemporaryDir home;
        if (auto r = XServerLaunch::Launch(program, home.path(), server))
            fresh.push_back(r->ms);
        if (auto r = XServerLaunch::Launch(program, home.path(), server))
            used.push_back(r->ms);
    }
    return {XServerLaunch::Median(fresh), XServerLaunch::Median(used)};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    FigureReport figures(argc, argv);
    const QString ktimetracker = QStandardPaths::findExecutable("ktimetracker");
    XServerLaunch::Server server;
    if (!server.Start()) {
        std::printf("StartupBench: %s; nothing measured\n", qPrintable(server.Error));
        return server.Error.contains("not installed") ? 0 : 1;
    }
    if (server.Bus.isEmpty())
        std::printf("StartupBench: no private session bus; KTimeTracker may not start\n");

    const Program bellwick{"Bellwick", BELLWICK_PROGRAM, {}};
    const auto [ours, oursUsed] = measure(bellwick, server);
    std::printf("%-14s first visible window: %8.1f ms (fresh home), %8.1f ms (used home)\n", "Bellwick", ours,
                oursUsed);
    if (ktimetracker.isEmpty()) {
        std::printf("KTimeTracker is not installed (package ktimetracker): no ratio\n");
    } else {
        const Program anchor{"KTimeTracker", ktimetracker, {}};
        const auto [theirs, theirsUsed] = measure(anchor, server);
        std::printf("%-14s first visible window: %8.1f ms (fresh home), %8.1f ms (used home)\n", "KTimeTracker",
                    theirs, theirsUsed);
        if (ours > 0 && theirs > 0) {
            std::printf("ratio Bellwick / KTimeTracker: %.2f (fresh home), %.2f (used home)\n", ours / theirs,
                        oursUsed / theirsUsed);
            figures.add("BM_Startup", ours,
                        {{"start_ms", ours},
                         {"anchor_start_ms", theirs},
                         {"fresh_ratio", ours / theirs},
                         {"used_start_ms", oursUsed},
                         {"anchor_used_start_ms", theirsUsed},
                         {"used_ratio", oursUsed / theirsUsed}});
        }
    }
    return 0;
}

// Building the session list's row tree for the kinds [total, day, project]
// with session rows, over 100,000 and 200,000 sessions of 200 projects spread
// over two years of days, in a real list that is not shown. Measured in the
// same run against one linear pass over the same sessions: per session its
// day label, project name, displayed duration and money, added into a hash
// keyed by day and project. Targets: "ratio" (build / linear pass at 100,000)
// at most 5; "growth" (build at 200,000 / build at 100,000) at most 2.3;
// "bytes_per_row" (peak memory the build added, per session row) at most
// 1024. Each figure is the fastest of three runs. A row-number refresh or
// a line insert that scans the list fails the first two. The memory is the
// larger of what the allocator hands out more once the build is done and
// how far the resident peak rose: the resident figure alone read 400 bytes
// a row in the second and third runs, where the build took memory the first
// run's sessions had freed and the system still held. Release build on the
// shared machine (15 cores, quiet): build 0.40 to 0.46 s at 100,000 (116,059
// lines), linear pass 0.10 to 0.14 s, ratio 3.3 to 4.0, growth 1.8 to 2.2,
// 1,241 bytes per row (1,330 while the subtotal rows kept a copy of each
// session's UID beside it and eight bytes a lookup slot). Of that, each
// session's own bus, made when its row and the subtotal rows above it
// subscribe, takes about 270 in the allocator's blocks (the bus, its timer
// token and its list of four listeners); the row object about 210; the
// line's record, texts and cell tags (two of them team member and session
// pointers a variant keeps apart) about 400; the subtotal rows' session
// lists, lookup tables, session rows in order and the subtotal rows
// themselves the rest. Run it in a Release build:
// build-bench/bench/bench_SessionListBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/RowSubtotal.h"

#include "BenchApp.h"
#include "ProcMemory.h"
#include "SessionListSample.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<App> makeApp() {
    auto app = makeBenchApp(BenchStores::Plain);
    app->TimeFormatter = std::make_shared<Number>();
    return app;
}

struct Result {
    double linear = 0;
    double build = 0;
    double bytesPerRow = 0;
    int lines = 0;
};

Result runOnce(int n) {
    using clock = std::chrono::steady_clock;
    auto app = makeApp();
    auto sample = makeSessionListSample(*app, n);
    auto& sessions = sample.sessions;
    Result r;

    // One linear pass over the same sessions.
    r.linear = linearPassSeconds(sessions);

    UIState state;
    state.GetCurrentState()->SetSegmentedLabelState(1);
    // Every session counts, whatever its day: no "Recent" range.
    state.GetCurrentState()->ViewData()->SetDateByString(QStringLiteral("All Dates"));
    QStringList headings;
    for (int c = 0; c < 13; ++c)
        headings << QString::number(c);
    SessionBox_o list(headings);
    list.InitUIState(&state);
    list.resize(800, 600);
    list.SubtotalList = {2, 4, 1};
    list.SubTotalShowDetails = true;
    list.SetSessions(sessions);

    // What earlier runs freed goes back to the system first: a build that
    // fills it again would show no memory at all.
    malloc_trim(0);
    const long before = statusKb("VmRSS:");
    resetPeak();
    const size_t live0 = liveBytes();
    const auto b0 = clock::now();
    list.CreateMasterSubtotal();
    const auto b1 = clock::now();
    const long peak = statusKb("VmHWM:");
    const size_t held = liveBytes();
    r.build = std::chrono::duration<double>(b1 - b0).count();
    r.lines = list.ListCount();
    const double added = std::max(double(peak - before) * 1024.0, double(held) - double(live0));
    r.bytesPerRow = added / double(n);
    list.DeleteAllRowsSafely();
    releaseSessionListSample(*app, sessions);
    return r;
}

// The fastest of the runs, figure by figure: one build's time swings with
// what the machine does meanwhile, and a growth taken from two single runs
// swings twice as much.
void keepFastest(Result& kept, const Result& run, bool first) {
    if (first) {
        kept = run;
        return;
    }
    kept.linear = std::min(kept.linear, run.linear);
    kept.build = std::min(kept.build, run.build);
    kept.bytesPerRow = std::min(kept.bytesPerRow, run.bytesPerRow);
}

void BM_SessionListBuild(benchmark::State& state) {
    Result at100k, at200k;
    bool first = true;
    for (auto _ : state) {
        keepFastest(at100k, runOnce(100000), first);
        keepFastest(at200k, runOnce(200000), first);
        first = false;
    }
    state.counters["linear_100k_s"] = at100k.linear;
    state.counters["build_100k_s"] = at100k.build;
    state.counters["build_200k_s"] = at200k.build;
    state.counters["ratio"] = at100k.build / at100k.linear;
    state.counters["growth"] = at200k.build / at100k.build;
    state.counters["bytes_per_row"] = at100k.bytesPerRow;
    state.counters["lines_100k"] = at100k.lines;
}

BENCHMARK(BM_SessionListBuild)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    File::FileLoaded = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

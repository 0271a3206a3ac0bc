// The session list kept current, over 100,000 (and for growth 200,000)
// sessions of 200 projects over two years of days, in a real list that is
// set up as a window sets it up but not shown. In one run:
// - "fill": the reload and the rebuild (UpdateSessions, which gathers through
//   the filter and rebuilds), Timesheet view by day then project with session
//   rows, against one linear pass over the same sessions (day label,
//   project name, displayed duration and money into a hash), each the
//   fastest of three (a fresh list each time). Targets:
//   fill_ratio at most 5, fill_growth (200,000 / 100,000) at most 2.3.
// - "one live change": a session moved to another project, posted on its
//   own bus and the session bus, delivered and refiled by the rows and the
//   list; the median of 41 changes. Target: change_share (median / fill) at
//   most 1/200 = 0.005.
// - "bulk delete": 1,000 sessions deleted under App.Freeze, their posts
//   delivered, then App.Unfreeze(0). Target: delete_share (delete / fill)
//   at most 1.
// Run it in a Release build: build-bench/bench/bench_SessionListLiveBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/utils/UtilsDates.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "storage/datafile/File.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include "BenchApp.h"
#include "ProjectSessionList.h"
#include "BenchRun.h"
#include "SessionListSample.h"

#include <QApplication>
#include <QHash>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTries = 3;

struct Result {
    double linear = 0;
    double fill = 0;
    double gather = 0;
    double changeMedian = 0;
    double bulkDelete = 0;
    int lines = 0;
};

Result runOnce(int n, bool live) {
    auto app = makeBenchApp(BenchStores::Plain);
    app->TimeFormatter = std::make_shared<Number>();
    auto sample = makeSessionListSample(*app, n);
    auto& projects = sample.projects;
    auto& sessions = sample.sessions;
    Result r;

    // The fastest of three: a single pass over 100k records swings by half on
    // a shared machine, and both sides of the ratio are taken the same way.
    r.linear = linearPassSeconds(sessions);
    for (int k = 1; k < kTries; ++k)
        r.linear = std::min(r.linear, linearPassSeconds(sessions));

    // The Timesheet view: all dates, by day then project, sessions shown.
    UIState state;
    ShowEveryDate(state);
    state.GetCurrentState()->ViewData()->ShowZeroDurationSubtotals = false;
    const QStringList headings = SessionListHeadings();
    std::unique_ptr<SessionBox_o> kept;
    for (int k = 0; k < kTries; ++k) {
        // A fresh list each time, set up as a window sets it up, so every fill
        // starts from nothing as the first one does.
        if (kept)
            kept->Event_Close();
        kept = std::make_unique<SessionBox_o>(headings);
        SessionBox_o& list = *kept;
        list.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        list.InitUIState(&state);
        list.resize(800, 600);
        list.SubtotalList = {4, 1};
        list.SubTotalShowDetails = true;
        list.ShowAllProjects = true;
        list.myProjects.assign(projects.begin(), projects.end());
        list.myProjects.insert(list.myProjects.begin(), nullptr);

        // The fill in its two halves: the reload held (gathering only), then
        // the rebuild.
        const auto f0 = Clock::now();
        list.SetUpdate(false, false, false);
        list.UpdateSessions();
        const auto f1 = Clock::now();
        list.SetUpdate(true, false, false);
        list.UpdateAllRows();
        const auto f2 = Clock::now();
        if (k == 0 || secondsBetween(f0, f2) < r.fill) {
            r.fill = secondsBetween(f0, f2);
            r.gather = secondsBetween(f0, f1);
        }
        r.lines = list.ListCount();
    }
    SessionBox_o& list = *kept;

    if (live) {
        // A change: a session moved to the next project, delivered.
        std::vector<double> changes;
        for (int k = 0; k < 41; ++k) {
            const auto& s = sessions[size_t(k * 2311 % n)];
            const auto to = projects[size_t((k * 37 + 1) % 200)];
            const auto c0 = Clock::now();
            s->SetProject(to, false);
            s->Bus()->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            changes.push_back(secondsBetween(c0, Clock::now()));
        }
        std::sort(changes.begin(), changes.end());
        r.changeMedian = changes[changes.size() / 2];

        // A thousand deletions under one freeze.
        std::vector<std::shared_ptr<Session>> doomed;
        for (int k = 0; k < 1000; ++k)
            doomed.push_back(sessions[size_t((k * 97 + 13) % n)]);
        std::sort(doomed.begin(), doomed.end());
        doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
        const auto d0 = Clock::now();
        app->Freeze = true;
        for (const auto& s : doomed)
            s->Delete(false, nullptr, false, false);
        for (const auto& s : doomed)
            s->Bus()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
        app->Unfreeze(0);
        r.bulkDelete = secondsBetween(d0, Clock::now());
        if (list.HaveSession(doomed.front()))
            std::fprintf(stderr, "SessionListLiveBench: a deleted session stayed in the list\n");
    }

    list.Event_Close();
    releaseSessionListSample(*app, sessions);
    return r;
}

void BM_SessionListLive(benchmark::State& state) {
    Result at100k, at200k;
    for (auto _ : state) {
        at100k = runOnce(100000, true);
        at200k = runOnce(200000, false);
    }
    state.counters["linear_100k_s"] = at100k.linear;
    state.counters["fill_100k_s"] = at100k.fill;
    state.counters["fill_200k_s"] = at200k.fill;
    state.counters["gather_100k_s"] = at100k.gather;
    state.counters["fill_ratio"] = at100k.fill / at100k.linear;
    state.counters["fill_growth"] = at200k.fill / at100k.fill;
    state.counters["change_median_ms"] = at100k.changeMedian * 1000;
    state.counters["change_share"] = at100k.changeMedian / at100k.fill;
    state.counters["delete_1000_s"] = at100k.bulkDelete;
    state.counters["delete_share"] = at100k.bulkDelete / at100k.fill;
    state.counters["lines_100k"] = at100k.lines;
}

BENCHMARK(BM_SessionListLive)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    File::FileLoaded = true;
    return runBenchmarks(argc, argv);
}

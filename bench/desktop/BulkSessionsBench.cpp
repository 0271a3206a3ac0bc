// The Tester's "Bulk Sessions" (10,000 sessions added to the first usable
// project) on empty data and on data holding 100,000 sessions, through the
// stores as the program makes them. The "ratio" counter is the time with
// 100,000 sessions already there divided by the time on empty data: adding
// a session must not grow with the store, so the target is at most 1.5.
// Run it in a Release build: build-bench/bench/bench_BulkSessionsBench
#include "devtools/DeveloperSwitch.h"
#include "devtools/Tester.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/File.h"

#include "BenchApp.h"
#include "DeliverWaiting.h"
#include "BenchRun.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// Seconds one press of "Bulk Sessions" takes on data that already holds
// `existing` sessions in the project it adds to.
double pressOnce(int existing) {
    auto app = makeBenchApp(BenchStores::Listening);
    auto project = std::make_shared<Project>(QStringLiteral("Bench"), QString());
    app->ProjectKeeper->AddNewProject(project, true, true);
    const Date start = Date::now();
    for (int i = 0; i < existing; ++i)
        project->AddSession(start, 60, QString(), nullptr, Currency(), Currency(), QString(), false, false, nullptr,
                            false, QString(), true, false);
    const size_t before = project->GetAllSessions().size();
    ScriptedUserDialogs dialogs;  // the box with the time taken
    ScopedUserDialogs installed(&dialogs);
    Tester tester;
    const auto t0 = std::chrono::steady_clock::now();
    tester.PushButton49_Action();
    const auto t1 = std::chrono::steady_clock::now();
    if (project->GetAllSessions().size() != before + size_t(Tester::kBulkSessions))
        qFatal("Bulk Sessions did not add its sessions to the project");
    deliverWaitingPosts(*app);
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_BulkSessions(benchmark::State& state) {
    const int existing = int(state.range(0));
    for (auto _ : state) {
        const double seconds = pressOnce(existing);
        state.SetIterationTime(seconds);
    }
    state.counters["existing"] = existing;
}
BENCHMARK(BM_BulkSessions)->Arg(0)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The ratio, best of three on each side.
void BM_BulkSessionsRatio(benchmark::State& state) {
    double ratio = 0;
    for (auto _ : state) {
        double empty = 1e9, full = 1e9;
        for (int i = 0; i < 3; ++i) {
            empty = std::min(empty, pressOnce(0));
            full = std::min(full, pressOnce(100000));
        }
        ratio = full / empty;
        state.SetIterationTime(full);
    }
    state.counters["ratio"] = ratio;
    state.counters["target"] = 1.5;
}
BENCHMARK(BM_BulkSessionsRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    File::FileLoaded = true;
    DeveloperSwitch::SetForTests(true);
    return runBenchmarks(argc, argv);
}

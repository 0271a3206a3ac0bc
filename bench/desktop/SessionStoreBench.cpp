// Adding sessions to one project and finding each again by UID, at 50,000 and
// at 100,000 sessions, through the records and stores the program uses. The
// "growth" counter is the time at 100,000 divided by the time at 50,000
// (linear work gives about 2; the target is at most 2.3). Deleting every
// session is measured the same way ("delete_growth"), beside a plain pass
// that takes the same sessions, in the same order, out of a hash by UID: at
// 100,000 the sessions no longer fit the processor's caches, and the plain
// pass meets that as the delete does, so "delete_growth_over_plain" (the
// delete's growth over the plain pass's growth, target at most 1.15) fails
// only when the delete's own work grows faster. Run it in a Release build:
// build-bench/bench/bench_SessionStoreBench --benchmark_filter=Growth
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "storage/datafile/File.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

#include "BenchApp.h"
#include "BenchRun.h"
#include "DeliverWaiting.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

std::unique_ptr<App> makeApp() {
    return makeBenchApp(BenchStores::Plain);
}

struct Timings {
    double addAndFind = 0;
    double deleteAll = 0;
    double plainTakeOut = 0;
};

// n sessions added to one project and each found by its UID in the store and
// in the project; then every session deleted, the first added first.
Timings runOnce(int n) {
    using clock = std::chrono::steady_clock;
    auto app = makeApp();
    auto project = std::make_shared<Project>(QStringLiteral("Bench"), QString());
    app->ProjectKeeper->AddNewProject(project, true, true);
    std::vector<std::shared_ptr<Session>> sessions;
    sessions.reserve(size_t(n));
    const Date start = Date::now();

    const auto t0 = clock::now();
    for (int i = 0; i < n; ++i)
        sessions.push_back(project->AddSession(start, 60, QString(), nullptr, Currency(), Currency(),
                                               QString(), false, false, nullptr, false, QString(),
                                               true, false));
    size_t found = 0;
    for (const auto& s : sessions) {
        const auto held = app->SessionKeeper->GetSession(s->UID);
        found += (held == s && project->HaveSession(held)) ? 1 : 0;
    }
    const auto t1 = clock::now();
    for (const auto& s : sessions)
        s->Delete(false, nullptr, false, false);
    const auto t2 = clock::now();

    // The anchor: the same sessions, in the same order, taken out of a hash
    // by UID, reading each session as the delete does.
    QHash<QString, std::shared_ptr<Session>> plain;
    plain.reserve(qsizetype(sessions.size()));
    for (const auto& s : sessions)
        plain.insert(s->UID, s);
    size_t takenOut = 0;
    const auto t3 = clock::now();
    for (const auto& s : sessions)
        takenOut += plain.remove(s->UID) ? 1 : 0;
    const auto t4 = clock::now();
    if (takenOut != size_t(n))
        throw std::runtime_error("the plain pass lost sessions");

    if (found != size_t(n) || project->GetUboundSessions() != 1)
        throw std::runtime_error("the store lost sessions");
    deliverWaitingPosts(*app);
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    return {std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count(),
            std::chrono::duration<double>(t4 - t3).count()};
}

void BM_AddAndFindSessions(benchmark::State& state) {
    const int n = int(state.range(0));
    double seconds = 0;
    for (auto _ : state)
        seconds += runOnce(n).addAndFind;
    state.counters["sessions"] = n;
    state.counters["us_per_session"] = seconds * 1e6 / (double(n) * double(state.iterations()));
}
BENCHMARK(BM_AddAndFindSessions)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both sizes in each iteration, alternating, so both see the same machine
// load; each size's fastest run counts, which a busy machine disturbs least.
void BM_GrowthFrom50kTo100k(benchmark::State& state) {
    const double none = std::numeric_limits<double>::max();
    double add50 = none, add100 = none, del50 = none, del100 = none, plain50 = none, plain100 = none;
    for (auto _ : state) {
        const Timings half = runOnce(50000);
        const Timings full = runOnce(100000);
        add50 = std::min(add50, half.addAndFind);
        add100 = std::min(add100, full.addAndFind);
        del50 = std::min(del50, half.deleteAll);
        del100 = std::min(del100, full.deleteAll);
        plain50 = std::min(plain50, half.plainTakeOut);
        plain100 = std::min(plain100, full.plainTakeOut);
    }
    state.counters["growth"] = add100 / add50;
    state.counters["delete_growth"] = del100 / del50;
    state.counters["plain_growth"] = plain100 / plain50;
    state.counters["delete_growth_over_plain"] = (del100 / del50) / (plain100 / plain50);
    // The fastest delete per session at each size, to compare builds by.
    state.counters["delete_us_50k"] = del50 * 1e6 / 50000;
    state.counters["delete_us_100k"] = del100 * 1e6 / 100000;
}
BENCHMARK(BM_GrowthFrom50kTo100k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The records live on the main thread of a Qt program, under a throwaway
    // home so that nothing touches the user's folders.
    QTemporaryDir home;
    qputenv("BELLWICK_HOME", home.path().toUtf8());
    QCoreApplication qapp(argc, argv);
    File::FileLoaded = false;
    return runBenchmarks(argc, argv);
}

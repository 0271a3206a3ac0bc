// How late the main thread's event loop runs while one calendar link is under
// every load at once (CalendarLoadScenario: 200 queued write threads, a read
// of 2,000 events, a move, deletions and cloud imports on the main thread),
// measured by a 5 ms probe timer. Counters, the worst of the iterations:
// - "worst_lateness_ms": the probe's worst lateness;
// - "worst_lateness_less_run_queue_ms": the same less the time the main
//   thread waited for a processor (target: under 50 ms); "within_target" is
//   1 when met, and the run is labelled "OVER TARGET" when not.
// Run it in a Release build on a quiet machine:
// build-bench/bench/bench_CalendarLoadBench
#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "storage/datafile/File.h"

#include "BenchApp.h"
#include "BenchMain.h"
#include "CalendarLoadScenario.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The records, the memory calendar store with "Work" and "Home", and the
// link registry, as the calendar write test has them.
struct World {
    World() {
        app = makeBenchApp(BenchStores::Listening);
        File::FileLoaded = true;
        store = MemoryCalendarStore::Create();
        store->PutCalendar("K-WORK", "Work");
        store->PutCalendar("K-HOME", "Home");
        store->SetCalendarTakes("K-WORK", true, false);
        store->SetCalendarTakes("K-HOME", true, false);
        ALCalendarKit::detail::UseStoreForTests(store);
        keeper = std::make_shared<CalendarKeeper>();
        app->CalendarKeeper = keeper;
        load.store = store;
        load.design = Category::make("Design", Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(load.design, true);
        load.shed = CalendarLoadScenario::NewProject("Garden Shed");
        load.shed->SetCalendar("Work", QString(), false, true, false, Date::now());
        load.work = keeper->GetiCal("Work");
    }
    ~World() {
        ThreadKeeper::WaitForThreads(10000);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        load = {};
        keeper->EraseAll();
        app->CalendarKeeper.reset();
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        ThreadKeeper::RestartThreads();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->EmployeeKeeper->EraseAll();
        File::FileLoaded = false;
        store.reset();
        app.reset();
    }
    std::unique_ptr<App> app;
    std::shared_ptr<MemoryCalendarStore> store;
    std::shared_ptr<CalendarKeeper> keeper;
    CalendarLoadScenario load;
};

void BM_MainLoopLatenessUnderLoad(benchmark::State& state) {
    qint64 worstRaw = 0;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        if (!world.load.work || !world.load.Prepare()) {
            state.SkipWithError("the scenario's set-up failed");
            return;
        }
        state.ResumeTiming();
        world.load.Run();
        if (!world.load.idle) {
            state.SkipWithError("deadlock: threads still running after the deadline");
            return;
        }
        if (world.load.recordCallsOffMainThread != 0) {
            state.SkipWithError("records touched off the main thread");
            return;
        }
        worstRaw = std::max(worstRaw, world.load.worstLatenessMs);
        worst = std::max(worst, world.load.worstLatenessLessRunQueueMs);
    }
    const bool met = worst < CalendarLoadScenario::kTargetLatenessMs;
    state.counters["worst_lateness_ms"] = double(worstRaw);
    state.counters["worst_lateness_less_run_queue_ms"] = worst;
    state.counters["target_ms"] = CalendarLoadScenario::kTargetLatenessMs;
    state.counters["within_target"] = met ? 1 : 0;
    if (!met)
        state.SetLabel("OVER TARGET");
}
BENCHMARK(BM_MainLoopLatenessUnderLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Core);
}

// The pie chart's recomputation: Reload (refetch the list's sessions) plus
// the Update it runs, at 50,000, 100,000 and 200,000 sessions over 50
// projects, with the growth per doubling (linear work gives about 2; the
// target, at 100,000 to 200,000, is at most 2.3); and a burst of 10,000
// posts of already-counted sessions on the 100,000 chart, against one Reload
// of that chart (the target: the burst costs less). The chart reads a real
// session list. Each time is the fastest of ten runs. From 50,000 to 100,000
// the growth ran from 1.97 to 2.74 from one run of the program to the next,
// as the smaller chart's sessions partly fit in the processor's last cache
// (32 MiB) and the larger's don't; past it the growth shows the work's.
// Run it in a Release build:
//   build-bench/bench/bench_PieChartBench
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
#include "reports/chart/Graph.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "ui/sessionlist/SessionBox_o.h"

#include "BenchMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct Fixture {
    std::unique_ptr<App> app = std::make_unique<App>();
    // The chart reads a real session list (not shown).
    SessionBox_o list{QStringList{QStringLiteral("Project")}};
    QWidget window;
    Graph* chart = nullptr;

    explicit Fixture(int n) {
        app->Prefs = std::make_shared<Preferences_o>();
        app->ChangeKeeper = std::make_shared<ChangeKeeper>();
        app->Dravik = DravikBase::GetInstance();
        app->SessionBroadcaster = std::make_shared<Broadcaster>();
        app->EmployeeKeeper = std::make_shared<cEmployeeKeeper>();
        app->CatKeeper = CatKeeper_o::Create();
        app->ProjectKeeper = ProjectKeeper_o::Create();
        app->SessionKeeper = cSessionKeeper::Create();
        app->DeletedItems = std::make_shared<DeletedItemsKeeper>();
        app->ClientKeeper = ClientKeeper::Create();
        File::FileLoaded = true;
        std::vector<std::shared_ptr<Project>> projects;
        for (int p = 0; p < 50; ++p) {
            auto project = std::make_shared<Project>(QStringLiteral("Project %1").arg(p), QString());
            app->ProjectKeeper->AddNewProject(project, true, false);
            projects.push_back(project);
        }
        const Date start = Date::now();
        for (int i = 0; i < n; ++i)
            list.mySessions.push_back(projects[size_t(i % 50)]->AddSession(
                start, 60 * (1 + i % 7), QString(), nullptr, Currency(), Currency(), QString(), false, false,
                nullptr, false, QString(), true, false));
        chart = new Graph(&window);
        window.show();
        chart->SetSessionBox(&list, true);
        chart->LockShowWhat = true;
    }
    ~Fixture() {
        delete chart;
        File::FileLoaded = false;
        list.mySessions.clear();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
    }
};

using Clock = std::chrono::steady_clock;

double reloadSeconds(Fixture& f) {
    const auto t0 = Clock::now();
    f.chart->Reload();
    const auto t1 = Clock::now();
    if (f.chart->Values.size() != 50)
        throw std::runtime_error("the chart did not count the sessions");
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_ReloadGrowthPerDoubling(benchmark::State& state) {
    double t50 = std::numeric_limits<double>::max(), t100 = t50, t200 = t50;
    Fixture f50(50000), f100(100000), f200(200000);
    for (auto _ : state) {
        t50 = std::min(t50, reloadSeconds(f50));
        t100 = std::min(t100, reloadSeconds(f100));
        t200 = std::min(t200, reloadSeconds(f200));
    }
    state.counters["ms_50k"] = t50 * 1e3;
    state.counters["growth_50k_100k"] = t100 / t50;
    state.counters["growth_100k_200k"] = t200 / t100;
}
BENCHMARK(BM_ReloadGrowthPerDoubling)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BurstOfCountedPostsAgainstOneReload(benchmark::State& state) {
    Fixture f(100000);
    double reload = std::numeric_limits<double>::max(), burst = reload;
    for (auto _ : state) {
        reload = std::min(reload, reloadSeconds(f));
        const auto t0 = Clock::now();
        for (int i = 0; i < 10000; ++i)
            f.chart->ReceiveBC(QVariant::fromValue(f.list.mySessions[size_t(i * 10)]));
        burst = std::min(burst, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["burst_over_reload"] = burst / reload;
}
BENCHMARK(BM_BurstOfCountedPostsAgainstOneReload)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Widgets);
}

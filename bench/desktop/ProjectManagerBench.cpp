// The Edit Projects window over 2,500 and 5,000 projects: opening it (both
// lists filled) and OK with every project given a new place, beside filling
// the two lists alone. BM_Growth: 5,000 projects over 2,500 ("growth"; target
// at most 2.3), and the same of the fill alone ("fill_growth").
// The counter "store_posts" shows one change notice of the store per OK,
// however many projects were written. Run it in a Release build:
// build-bench/bench/bench_ProjectManagerBench
#include "BenchApp.h"

#include "model/project/Project.h"
#include "storage/datafile/File.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::unique_ptr<App> gApp;
int gPosts = 0;

void fill(int count) {
    gApp->ProjectKeeper->EraseAll();
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<Project>(QStringLiteral("Project %1").arg(i, 5, 10, QLatin1Char('0')), QString());
        p->SetMenuOrder(i);
        p->SetMenuFavorite(i % 4 == 0);
        p->SetArchived(i % 10 == 9);
        gApp->ProjectKeeper->AddNewProject(p, true, false);
    }
    gApp->ProjectKeeper->ReorderMenuByMenuOrder();
}

// The active list turned upside down: every project gets a new order.
void reverseActive(ProjectManager_w& w) {
    ManagerBox* list = w.ActiveBox;
    QList<QTreeWidgetItem*> rows;
    while (list->topLevelItemCount() > 0)
        rows.append(list->takeTopLevelItem(list->topLevelItemCount() - 1));
    list->addTopLevelItems(rows);
}

// Opening and OK; the user's reordering between them is not timed.
double openAndOK() {
    QElapsedTimer timer;
    timer.start();
    ProjectManager_w w;
    qint64 spent = timer.nsecsElapsed();
    reverseActive(w);
    timer.restart();
    w.OKBut_Action();
    gApp->ProjectKeeper->myBroadcaster->ProcessQueue(true);
    spent += timer.nsecsElapsed();
    return double(spent) / 1e6;
}

double fillOnly() {
    QElapsedTimer timer;
    timer.start();
    ProjectManager_w w;
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_OpenAndOK(benchmark::State& state) {
    fill(int(state.range(0)));
    gPosts = 0;
    int runs = 0;
    for (auto _ : state) {
        state.SetIterationTime(openAndOK() / 1e3);
        ++runs;
    }
    state.counters["store_posts"] = double(gPosts) / std::max(runs, 1);
}

void BM_FillLists(benchmark::State& state) {
    fill(int(state.range(0)));
    for (auto _ : state)
        fillOnly();
}

BENCHMARK(BM_OpenAndOK)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FillLists)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

double median(int count, double (*run)()) {
    fill(count);
    std::vector<double> times;
    for (int i = 0; i < 3; ++i)
        times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[1];
}

// Open and OK at 5,000 projects over 2,500, beside the same growth of
// filling the lists alone.
void BM_Growth(benchmark::State& state) {
    double ok2500 = 0, ok5000 = 0, fill2500 = 0, fill5000 = 0;
    for (auto _ : state) {
        ok2500 = median(2500, &openAndOK);
        ok5000 = median(5000, &openAndOK);
        fill2500 = median(2500, &fillOnly);
        fill5000 = median(5000, &fillOnly);
    }
    std::printf("open+OK  2,500: %8.1f ms   5,000: %8.1f ms   growth x%.2f\n", ok2500, ok5000, ok5000 / ok2500);
    std::printf("fill     2,500: %8.1f ms   5,000: %8.1f ms   growth x%.2f\n", fill2500, fill5000,
                fill5000 / fill2500);
    std::printf("open+OK / fill alone: x%.2f at 2,500, x%.2f at 5,000\n", ok2500 / fill2500, ok5000 / fill5000);
    state.counters["open_ok_2500_ms"] = ok2500;
    state.counters["open_ok_5000_ms"] = ok5000;
    state.counters["growth"] = ok5000 / ok2500;
    state.counters["fill_growth"] = fill5000 / fill2500;
}
BENCHMARK(BM_Growth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    gApp = makeBenchApp(BenchStores::Plain);
    gApp->ProjectKeeper->myBroadcaster = std::make_shared<Broadcaster>();
    File::FileLoaded = true;
    auto counter = std::make_shared<FunctionListener>([](const QVariant&) {
        ++gPosts;
        return true;
    });
    gApp->ProjectKeeper->myBroadcaster->Register(counter);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    File::FileLoaded = false;
    gApp->ProjectKeeper->EraseAll();
    gApp.reset();
    return 0;
}

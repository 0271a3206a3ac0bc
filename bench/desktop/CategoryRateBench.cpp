// Edit Category's OK with "All Sessions" over 100,000 sessions of one
// category, beside its anchor: a bare loop of Session::UpdateRate over the
// same sessions after the category's rate is set. "ratio" is the dialog's
// time over the loop's (target: at most 2); "refreshes" counts the window
// refreshes of one OK (target: exactly 1). The simple dialog's OK, which sets
// each session's rate itself, is reported beside it, at 50,000, 100,000 and
// 200,000 sessions; each figure is the fastest of the runs. "growth" is the
// dialog's time at 200,000 over its time at 100,000 (target: at most 2.3):
// from 50,000 to 100,000 the dialog's time grew by 1.9 to 3.6 from run to
// run, the bare loop's alike, as the smaller run's sessions still largely
// fit in the processor's last cache (32 MiB) and the larger's don't; from
// 100,000 to 200,000 the same runs gave 1.7 to 2.2. Run it in a Release
// build:
// build-bench/bench/bench_CategoryRateBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "core/changes/ChangeKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "storage/datafile/File.h"
#include "windows/categories/EditCategoryDialog.h"

#include "BenchApp.h"
#include "BenchMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct World {
    std::unique_ptr<App> app;
    std::shared_ptr<Category> design;
    std::shared_ptr<Project> project;
    // The category's sessions (the project also holds a placeholder of its own).
    std::vector<std::shared_ptr<Session>> sessions;
    int refreshes = 0;
    int refreshesOfOK = 0;  // those of the last OK itself, before settling
    int rate = 100;

    explicit World(int n) {
        app = makeBenchApp(BenchStores::Plain);
        File::FileLoaded = true;
        QObject::connect(app.get(), &App::allWindowsUpdateRequested, [this] { ++refreshes; });
        design = Category::make(QStringLiteral("Design"), Currency::fromUnits(rate), 0, QString());
        app->CatKeeper->AddNewCategory(design, true);
        project = std::make_shared<Project>(QStringLiteral("Bench"), QString());
        app->ProjectKeeper->AddNewProject(project, true, true);
        const Date start = Date::now();
        for (int i = 0; i < n; ++i)
            sessions.push_back(project->AddSession(start, 60, QString(), design, Currency(), Currency(), QString(),
                                                   false, false, nullptr, false, QString(), true, false));
        settle();
    }
    ~World() {
        settle();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        File::FileLoaded = false;
    }
    // Delivers what the changes posted (outside the timings), and makes the
    // deferred calls the timer would make: the sessions' own buses deliver
    // there. Left waiting, they would hold every session of a smaller run
    // alive through the larger one.
    void settle() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
        app->CatKeeper->myBroadcaster->ProcessQueue(true);
        CallLater::ProcessQueue();
    }
    void check(int expected) {
        for (const auto& s : sessions)
            if (s->StoredRate() != Currency::fromUnits(expected))
                throw std::runtime_error("a session kept its old rate");
    }
    double dialog(bool simple) {
        rate += 10;
        std::unique_ptr<EditCategoryDialogBase> d;
        if (simple) {
            auto* s = new EditCategoryDialog_old;
            s->Init(nullptr, design);
            d.reset(s);
        } else {
            auto* f = new EditCategoryDialog;
            f->Init(nullptr, design);
            d.reset(f);
        }
        d->Rate_f->setText(QString::number(rate));
        d->ApplyAll->setChecked(true);
        refreshes = 0;
        const auto t0 = Clock::now();
        if (!d->ChangeCategory())
            throw std::runtime_error("OK refused");
        const auto t1 = Clock::now();
        refreshesOfOK = refreshes;
        check(rate);
        settle();
        return std::chrono::duration<double>(t1 - t0).count();
    }
    double bareLoop() {
        rate += 10;
        const auto t0 = Clock::now();
        design->SetRate(Currency::fromUnits(rate));
        for (const auto& s : sessions)
            s->UpdateRate();
        const auto t1 = Clock::now();
        check(rate);
        settle();
        return std::chrono::duration<double>(t1 - t0).count();
    }
};

void BM_EditCategoryAllSessions(benchmark::State& state) {
    World world(int(state.range(0)));
    const double none = std::numeric_limits<double>::max();
    double full = none, simple = none, loop = none;
    int refreshes = -1;
    for (auto _ : state) {
        loop = std::min(loop, world.bareLoop());
        full = std::min(full, world.dialog(false));
        refreshes = world.refreshesOfOK;
        simple = std::min(simple, world.dialog(true));
    }
    state.counters["sessions"] = double(state.range(0));
    state.counters["dialog_ms"] = full * 1e3;
    state.counters["loop_ms"] = loop * 1e3;
    state.counters["ratio"] = full / loop;
    state.counters["refreshes"] = refreshes;
    state.counters["simple_ms"] = simple * 1e3;
    state.counters["simple_ratio"] = simple / loop;
    // The runs go in order of size: each larger one is compared with the last.
    static double previous = 0;
    if (previous > 0)
        state.counters["growth"] = full / previous;
    previous = full;
}
BENCHMARK(BM_EditCategoryAllSessions)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Widgets, [](const QString& home) {
        (void)home;
        File::FileLoaded = false;
    });
}

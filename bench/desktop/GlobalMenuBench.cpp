// The global menus' coordinator with 200 projects (all in the recent list,
// 20 of them favourites) and 20,000 sessions, one of them timing. In one run:
// - "post_us": a session post that changes nothing the menus show (the
//   timing state, the shown minute and the name stay), 10,000 of them;
// - "rebuild_us": a full rebuild (QuickStart entries, window icon, the tray's
//   status face and menu), 100 of them;
// - "post_vs_rebuild": their ratio (target: at most 0.05).
// Run it in a Release build: build-bench/bench/bench_GlobalMenuBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/TrayIcon.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"

#include "BenchApp.h"
#include "BenchMain.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// With the next constant this gives 200 × 100 = 20,000 sessions; the timing one is added on top of
// them.
constexpr int kProjects = 200;
constexpr int kSessionsPerProject = 100;
constexpr int kPosts = 10000;
constexpr int kRebuilds = 100;

// Posts and rebuilds are timed in turn within each iteration and summed apart, so the ratio
// compares work done under much the same machine load. Building the stores and tearing them down
// stay outside the clock readings.
void BM_PostBesideRebuild(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    // Declared before the app, so it outlives it; only its address is installed, and that is taken
    // back at the end.
    MemoryTrayIcon tray;
    TrayIcon::Install(&tray);
    auto app = makeBenchApp(BenchStores::Listening);
    app->RecentProjects = std::make_shared<RecentProjects>();
    app->TimeFormatter = std::make_shared<Number>();
    app->GlobalMenu = cGlobalMenu::Create();
    QMenu quickStart;
    for (int i = 0; i < 4; ++i)
        quickStart.addAction(QStringLiteral("fixed"));
    // The link captures the local menu by reference, so it must be emptied before this function
    // returns.
    GlobalMenuLinks::QuickStartMenu() = [&quickStart] { return &quickStart; };
    File::FileLoaded = true;

    std::shared_ptr<Session> timing;
    const Date start = Date::now();
    for (int p = 0; p < kProjects; ++p) {
        auto project = std::make_shared<Project>(QStringLiteral("Project %1").arg(p), QString());
        app->ProjectKeeper->AddNewProject(project, true, true);
        // Projects 0, 10, 20 and so on up to 190 become favourites, which makes 20.
        project->SetMenuFavorite(p % 10 == 0);
        for (int s = 0; s < kSessionsPerProject; ++s)
            project->AddSession(start, 60, QString(), nullptr, Currency(), Currency(), QString(), false, false,
                                nullptr, false, QString(), true, false);
        app->RecentProjects->AddProject(project);
        // Project 100 gets one more session, after its 100 ordinary ones. It starts with a
        // duration of 0 and is the one whose posts are measured.
        if (p == kProjects / 2) {
            timing = project->AddSession(start, 0, QString(), nullptr, Currency(), Currency(), QString(), false,
                                         false, nullptr, false, QString(), true, false);
            timing->StartTiming(false);
        }
    }
    cGlobalMenu& menus = *app->GlobalMenu;
    // The menus are built once before the clock starts, so the first timed post does not meet a
    // coordinator that was never updated.
    menus.UpdateMenus();
    // Wrapped once, so the cost of making the variant is not counted in the posts.
    const QVariant post = QVariant::fromValue(timing);

    double postSeconds = 0, rebuildSeconds = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (int i = 0; i < kPosts; ++i)
            menus.ReceiveBC(post);
        // This reading both ends the posts and starts the rebuilds.
        const auto t1 = clock::now();
        for (int i = 0; i < kRebuilds; ++i) {
            // Cleared on every pass, so that no update can lean on what the pass before it left in
            // the cache.
            menus.ClearCache();
            menus.UpdateMenus();
        }
        const auto t2 = clock::now();
        postSeconds += std::chrono::duration<double>(t1 - t0).count();
        rebuildSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Three iterations make 30,000 posts, so a total of 0.06 s would come to 2 microseconds a
    // post.
    const double perPost = postSeconds / (double(kPosts) * double(state.iterations()));
    const double perRebuild = rebuildSeconds / (double(kRebuilds) * double(state.iterations()));
    state.counters["post_us"] = perPost * 1e6;
    state.counters["rebuild_us"] = perRebuild * 1e6;
    state.counters["post_vs_rebuild"] = perPost / perRebuild;
    state.counters["rebuilds_made"] = menus.Rebuilds.status;

    // Waiting posts are delivered while the coordinator, the stores and the tray still exist; the
    // teardown below depends on that order.
    app->SessionBroadcaster->ProcessQueue(true);
    app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
    app->RecentProjects->MyBroadcaster->ProcessQueue(true);
    // The reference `menus` points into this object and must not be used from here on.
    app->GlobalMenu.reset();
    GlobalMenuLinks::QuickStartMenu() = {};
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    File::FileLoaded = false;
    app.reset();
    // The tray is a local, so its pointer is withdrawn before it goes out of scope, and after the
    // app is gone.
    TrayIcon::Install(nullptr);
}
BENCHMARK(BM_PostBesideRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The widgets variant is needed because the benchmark creates a QMenu, which requires a
    // QApplication.
    return runInThrowawayHome(argc, argv, BenchQt::Widgets, [](const QString& home) {
        (void)home;
        File::FileLoaded = false;
    });
}

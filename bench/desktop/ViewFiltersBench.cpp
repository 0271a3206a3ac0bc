// The view record's project filter over large stores: deriving the projects
// of a 200-client filter, a project choice while archived projects show
// (every archived project joins), and adding the archived projects, each at
// 10,000 and 20,000 projects (half archived, spread over 200 clients). Each
// is set beside the same store calls with plain appends (no membership
// tests), in one run. Figures (bench/targets.txt holds their targets): for
// each, 20,000 over 10,000 against the same growth of its plain appends (a
// call stays linear in the list sizes) and the call over its plain appends.
// Best of fifteen runs, the sizes taking turns. Run it in a Release build:
// build-bench/bench/bench_ViewFiltersBench
#include "BenchApp.h"
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"

#include "FigureReport.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ProjectList = ViewData::ProjectList;

struct World {
    explicit World(int projects) {
        app = makeBenchApp(BenchStores::Plain);
        for (int c = 0; c < 200; ++c) {
            auto client = std::make_shared<Client>(QStringLiteral("Client %1").arg(c));
            app->ClientKeeper->AddClient(client);
            clients.push_back(client);
        }
        for (int i = 0; i < projects; ++i) {
            auto p = std::make_shared<Project>(QStringLiteral("Project %1").arg(i), QStringLiteral("P-%1").arg(i));
            app->ProjectKeeper->AddNewProject(p, true, true);
            p->SetClient(clients[size_t(i % 200)]);
            p->SetArchived(i % 2 == 1);
            (i % 2 == 1 ? archived : regular).push_back(p);
        }
    }
    std::unique_ptr<App> app;
    std::vector<std::shared_ptr<Client>> clients;
    ProjectList regular, archived;
};

// One timed step with an untimed preparation; best keeps the fastest run.
struct Step {
    std::function<void()> prepare;
    std::function<void()> run;
    double best = 1e300;
    void once() {
        prepare();
        const auto t0 = Clock::now();
        run();
        const auto t1 = Clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
};

// The three operations on one store, each beside its plain appends.
struct Scenario {
    explicit Scenario(int projects) : w(projects), owner(nullptr, 1), projects(projects) {
        owner.SetSegmentedLabelState(3);
        ViewData& v = *owner.ViewData();

        // 1. The projects of a 200-client filter, derived anew.
        view[0] = {[this, &v] {
                       v.SetClients(w.clients);
                       v.SetShowArchived(false);
                       v.SetProjects({}, false, true);
                   },
                   [&v] { v.RefreshProjectsFromClients(); }};
        plain[0] = {[] {}, [this] {
                        ProjectList derived;
                        for (const auto& group : w.app->ClientKeeper->GetProjectsByClient(w.clients, false))
                            for (const auto& p : group)
                                derived.push_back(p);
                        ProjectList current = derived;
                        sink += current.size();
                    }};

        // 2. A choice of the regular projects while archived ones show: every
        // archived project joins.
        view[1] = {[&v] {
                       v.SetClients({});
                       v.SetShowArchived(true);
                   },
                   [this, &v] { v.SetProjects(w.regular, false, false); }};
        plain[1] = {[] {}, [this] { appendArchived(); }};

        // 3. The archived projects added to a choice of the regular ones.
        view[2] = {[this, &v] {
                       v.SetClients({});
                       v.SetShowArchived(true);
                       v.SetProjects(w.regular, false, true);
                   },
                   [&v] { v.AddRemoveArchivedProjects(true); }};
        plain[2] = {[] {}, [this] { appendArchived(); }};
    }
    void appendArchived() {
        ProjectList list = w.regular;
        for (const auto& p : w.app->ProjectKeeper->GetArchivedProjects())
            list.push_back(p);
        sink += list.size();
    }
    void once(int i) {
        view[i].once();
        sink += owner.ViewData()->Projects().size();
        if (i == 2 && owner.ViewData()->Projects().size() != size_t(projects))
            std::printf("unexpected: %zu projects chosen of %d\n", owner.ViewData()->Projects().size(), projects);
        plain[i].once();
    }
    World w;
    ModeState owner;
    int projects;
    Step view[3];
    Step plain[3];
    size_t sink = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // The application holds one store at a time, so the sizes take turns:
    // a few runs on a fresh store of each size, three rounds, the best of
    // all kept. A busy spell of the machine then weighs on both sizes alike.
    double best[2][2][3];
    for (auto& size : best)
        for (auto& kind : size)
            for (double& ms : kind)
                ms = 1e300;
    size_t sink = 0;
    for (int round = 0; round < 3; ++round)
        for (int size = 0; size < 2; ++size) {
            Scenario s(size == 0 ? 10000 : 20000);
            for (int r = 0; r < 5; ++r)
                for (int i = 0; i < 3; ++i)
                    s.once(i);
            for (int i = 0; i < 3; ++i) {
                best[size][0][i] = std::min(best[size][0][i], s.view[i].best);
                best[size][1][i] = std::min(best[size][1][i], s.plain[i].best);
            }
            sink += s.sink;
        }
    std::printf("(%zu)\n", sink % 7);
    struct {
        double view[3], plain[3];
    } small{}, large{};
    for (int i = 0; i < 3; ++i) {
        small.view[i] = best[0][0][i];
        small.plain[i] = best[0][1][i];
        large.view[i] = best[1][0][i];
        large.plain[i] = best[1][1][i];
    }
    // Twice the projects cost twice the time of a linear call, and also
    // whatever the processor's cache adds once the larger store no longer
    // fits it; the plain appends meet the same cache, so the call's growth
    // is taken over theirs.
    const char* names[] = {"RefreshProjectsFromClients", "SetProjectsArchivedShown", "AddRemoveArchivedProjects"};
    FigureReport figures(argc, argv);
    std::printf("%-28s %10s %10s %10s %10s %8s %8s %8s\n", "operation", "10k ms", "20k ms", "plain10k", "plain20k",
                "20k/10k", "plain", "x plain");
    for (int i = 0; i < 3; ++i) {
        const double growth = large.view[i] / small.view[i];
        const double plainGrowth = large.plain[i] / small.plain[i];
        const double overPlain = std::max(large.view[i] / large.plain[i], small.view[i] / small.plain[i]);
        std::printf("%-28s %10.3f %10.3f %10.3f %10.3f %8.2f %8.2f %8.2f\n", names[i], small.view[i], large.view[i],
                    small.plain[i], large.plain[i], growth, plainGrowth, overPlain);
        figures.addBesideAnchor(std::string("BM_") + names[i], "plain", "10k", "20k", small.view[i], large.view[i],
                                small.plain[i], large.plain[i]);
    }
    return 0;
}

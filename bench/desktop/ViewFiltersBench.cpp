// The view record's project filter over large stores: deriving the projects
// of a 200-client filter, a project choice while archived projects show
// (every archived project joins), and adding the archived projects, each at
// 10,000 and 20,000 projects (half archived, spread over 200 clients). Each
// is set beside the same store calls with plain appends (no membership
// tests), in one run. Targets: 20,000 over 10,000 at most 2.3 for each (a
// call stays linear in the list sizes), and each within 5x of its plain
// appends. Best of several runs. Run it in a Release build:
// build-bench/bench/bench_ViewFiltersBench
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
        app = std::make_unique<App>();
        app->Prefs = std::make_shared<Preferences_o>();
        app->ChangeKeeper = std::make_shared<ChangeKeeper>();
        app->Dravik = DravikBase::GetInstance();
        app->EmployeeKeeper = std::make_shared<cEmployeeKeeper>();
        app->CatKeeper = CatKeeper_o::Create();
        app->ProjectKeeper = std::make_shared<ProjectKeeper_o>();
        app->DeletedItems = std::make_shared<DeletedItemsKeeper>();
        app->ClientKeeper = std::make_shared<ClientKeeper>();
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

// The best of several runs of one step, in milliseconds; prepare runs
// before each, untimed.
double best(const std::function<void()>& prepare, const std::function<void()>& step, int runs = 7) {
    double bestMs = 1e300;
    for (int r = 0; r < runs; ++r) {
        prepare();
        const auto t0 = Clock::now();
        step();
        const auto t1 = Clock::now();
        bestMs = std::min(bestMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return bestMs;
}

struct Figures {
    double view[3];
    double plain[3];
};

Figures measure(int projects) {
    World w(projects);
    ModeState owner(nullptr, 1);
    owner.SetSegmentedLabelState(3);
    ViewData& v = *owner.ViewData();
    Figures f{};
    size_t sink = 0;

    // 1. The projects of a 200-client filter, derived anew.
    v.SetClients(w.clients);
    f.view[0] = best([&] { v.SetProjects({}, false, true); }, [&] { v.RefreshProjectsFromClients(); });
    sink += v.Projects().size();
    f.plain[0] = best([] {}, [&] {
        ProjectList derived;
        for (const auto& group : w.app->ClientKeeper->GetProjectsByClient(w.clients, false))
            for (const auto& p : group)
                derived.push_back(p);
        ProjectList current = derived;
        sink += current.size();
    });

    // 2. A choice of the regular projects while archived ones show: every
    // archived project joins.
    v.SetClients({});
    v.SetShowArchived(true);
    f.view[1] = best([] {}, [&] { v.SetProjects(w.regular, false, false); });
    sink += v.Projects().size();
    f.plain[1] = best([] {}, [&] {
        ProjectList list = w.regular;
        for (const auto& p : w.app->ProjectKeeper->GetArchivedProjects())
            list.push_back(p);
        sink += list.size();
    });

    // 3. The archived projects added to a choice of the regular ones.
    f.view[2] = best([&] { v.SetProjects(w.regular, false, true); }, [&] { v.AddRemoveArchivedProjects(true); });
    sink += v.Projects().size();
    f.plain[2] = best([] {}, [&] {
        ProjectList list = w.regular;
        for (const auto& p : w.app->ProjectKeeper->GetArchivedProjects())
            list.push_back(p);
        sink += list.size();
    });
    if (v.Projects().size() != size_t(projects))
        std::printf("unexpected: %zu projects chosen of %d\n", v.Projects().size(), projects);
    std::printf("(%zu)\n", sink % 7);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const Figures small = measure(10000);
    const Figures large = measure(20000);
    const char* names[] = {"RefreshProjectsFromClients, 200 clients", "SetProjects, archived shown",
                           "AddRemoveArchivedProjects(true)"};
    bool ok = true;
    std::printf("%-42s %10s %10s %10s %10s %8s %8s\n", "operation", "10k ms", "20k ms", "plain10k", "plain20k",
                "20k/10k", "x plain");
    for (int i = 0; i < 3; ++i) {
        const double ratio = large.view[i] / small.view[i];
        const double overPlain = std::max(large.view[i] / large.plain[i], small.view[i] / small.plain[i]);
        const bool pass = ratio <= 2.3 && overPlain <= 5.0;
        ok = ok && pass;
        std::printf("%-42s %10.3f %10.3f %10.3f %10.3f %8.2f %8.2f %s\n", names[i], small.view[i], large.view[i],
                    small.plain[i], large.plain[i], ratio, overPlain, pass ? "ok" : "OVER TARGET");
    }
    return ok ? 0 : 1;
}

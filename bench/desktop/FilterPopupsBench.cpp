// The filter bar's popups over large stores: opening the project popup (its
// full refill from the store and the view) and the client popup, with
// 10,000 and 20,000 projects over 2,000 clients, each beside appending the
// same number of plain rows to a popup, in one run. Figures (bench/targets.txt
// holds their targets): the project popup's 20,000 over 10,000 against the
// same growth of its plain rows (a refill stays linear), and each
// opening within 4x of its plain rows. Best of fifteen runs, the sizes
// taking turns. Projects take their colours from the palette, as new
// projects do. Run it in a Release build:
// build-bench/bench/bench_FilterPopupsBench
#include "BenchApp.h"
#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Colors.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"

#include "FigureReport.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double timed(const std::function<void()>& run) {
    const auto t0 = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Scenario {
    explicit Scenario(int projects) : owner(nullptr, 1), projects(projects) {
        app = makeBenchApp(BenchStores::Plain);
        std::vector<std::shared_ptr<Client>> clients;
        for (int c = 0; c < 2000; ++c) {
            auto client = std::make_shared<Client>(QStringLiteral("Client %1").arg(c));
            app->ClientKeeper->AddClient(client);
            clients.push_back(client);
        }
        for (int i = 0; i < projects; ++i) {
            auto p = std::make_shared<Project>(QStringLiteral("Project %1").arg(i), QStringLiteral("P-%1").arg(i));
            app->ProjectKeeper->AddNewProject(p, true, true);
            p->SetClient(clients[size_t(i % 2000)]);
            p->SetIconColor(Colors::GetNextProjectColor().rgb() & 0xFFFFFF);
        }
        owner.SetSegmentedLabelState(5);
        window = std::make_unique<QWidget>();
        bar = new BottomMenus(window.get());
        bar->Init(nullptr, nullptr);
        bar->CurrentMode = &owner;
        bar->MenuTypes = BottomMenus::kDefaultTypes.split(QLatin1Char(','));
        plainPopup = new ccCustomPopup(window.get());
        plainPopup->AlphaSort = false;
    }
    ~Scenario() {
        window.reset();
        app.reset();
    }
    void plainRows(int count) {
        plainPopup->ClearMenuValues();
        for (int i = 0; i < count; ++i)
            plainPopup->AddMenuItem(QStringLiteral("Row %1").arg(i), QPixmap(), false, QVariant(), false);
    }
    std::unique_ptr<App> app;
    ModeState owner;
    int projects;
    std::unique_ptr<QWidget> window;
    BottomMenus* bar = nullptr;
    ccCustomPopup* plainPopup = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // [size][0 project popup, 1 its plain rows, 2 client popup, 3 its plain rows]
    double best[2][4];
    double store[2] = {1e300, 1e300};  // the project store's sorted list alone
    for (auto& size : best)
        for (double& ms : size)
            ms = 1e300;
    size_t rows[2][2] = {};
    for (int round = 0; round < 3; ++round)
        for (int size = 0; size < 2; ++size) {
            Scenario s(size == 0 ? 10000 : 20000);
            for (int r = 0; r < 5; ++r) {
                best[size][0] = std::min(best[size][0], timed([&] { s.bar->PopupIsAboutToOpen(s.bar->Popup2); }));
                store[size] = std::min(store[size], timed([&] {
                                           rows[size][0] += s.app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder().size() & 1;
                                       }));
                const int projectRows = int(s.bar->Popup2->PopUpValues.size());
                best[size][1] = std::min(best[size][1], timed([&] { s.plainRows(projectRows); }));
                best[size][2] = std::min(best[size][2], timed([&] { s.bar->PopupIsAboutToOpen(s.bar->Popup1); }));
                const int clientRows = int(s.bar->Popup1->PopUpValues.size());
                best[size][3] = std::min(best[size][3], timed([&] { s.plainRows(clientRows); }));
                rows[size][0] = size_t(projectRows);
                rows[size][1] = size_t(clientRows);
            }
        }
    // The plain rows meet the same cache as the popup, so the project
    // popup's growth is taken over theirs (the clients are as many at both
    // sizes).
    FigureReport figures(argc, argv);
    std::printf("%-16s %8s %8s %10s %10s %10s %10s %8s %8s %8s\n", "popup", "rows10k", "rows20k", "10k ms", "20k ms",
                "plain10k", "plain20k", "20k/10k", "plain", "x plain");
    const char* names[] = {"projects", "clients"};
    for (int k = 0; k < 2; ++k) {
        const double small = best[0][2 * k], large = best[1][2 * k];
        const double growth = large / small;
        const double plainGrowth = best[1][2 * k + 1] / best[0][2 * k + 1];
        const double overPlain = std::max(large / best[1][2 * k + 1], small / best[0][2 * k + 1]);
        std::printf("%-16s %8zu %8zu %10.3f %10.3f %10.3f %10.3f %8.2f %8.2f %8.2f\n", names[k], rows[0][k], rows[1][k],
                    small, large, best[0][2 * k + 1], best[1][2 * k + 1], growth, plainGrowth, overPlain);
        figures.addBesideAnchor(k == 0 ? "BM_ProjectPopup" : "BM_ClientPopup", "plain", "10k", "20k", small, large,
                                best[0][2 * k + 1], best[1][2 * k + 1], k == 0);
    }
    std::printf("the project store's sorted list alone: %.3f ms at 10k, %.3f ms at 20k\n", store[0], store[1]);
    return 0;
}

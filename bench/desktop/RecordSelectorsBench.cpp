// The record selectors over large project stores: a drawer list's refresh
// (Update with half the rows checked: the rows made to follow the store, the
// checks kept by name and the message made to hold the checked rows'
// records) and the project popup's rebuild, each over a store unchanged
// since the last refresh, at 10,000 and 20,000 projects, beside appending
// the same rows to a bare QTreeWidget (check-box rows) and a bare QComboBox
// in the same run. Figures (bench/targets.txt holds their targets): for
// each, 20,000 over 10,000 against the same growth of its bare appends (no
// per-row scan of the checked names or of the message), and each over its
// bare appends. Best of several runs. Run it in a Release build:
// build-bench/bench/bench_RecordSelectorsBench
#include "BenchApp.h"
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/ReportDrawerListBox.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/Updater.h"

#include "FigureReport.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct World {
    explicit World(int projects) {
        app = makeBenchApp(BenchStores::Plain);
        for (int i = 0; i < projects; ++i) {
            auto p = std::make_shared<Project>(QStringLiteral("Project %1").arg(i, 6, 10, QChar('0')),
                                               QStringLiteral("P-%1").arg(i));
            app->ProjectKeeper->AddNewProject(p, true, true);
        }
        app->ProjectKeeper->GetMenu(names);
        names.removeFirst();
    }
    std::unique_ptr<App> app;
    QStringList names;
};

// The best of at least five runs; a step of well under a millisecond runs
// until it has been timed for a tenth of a second (at most 200 runs), since
// five runs that short say more about the scheduler than about the step.
double best(const std::function<void()>& prepare, const std::function<void()>& step) {
    double bestMs = 1e300;
    double timedMs = 0;
    for (int r = 0; r < 5 || (timedMs < 100 && r < 200); ++r) {
        prepare();
        const auto t0 = Clock::now();
        step();
        const auto t1 = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        bestMs = std::min(bestMs, ms);
        timedMs += ms;
    }
    return bestMs;
}

struct Figures {
    double ours[2];
    double bare[2];
};

Figures measure(int projects) {
    World w(projects);
    Figures f{};

    // 1. The drawer list's refresh with every second row checked.
    ReportDrawerListBoxProjects list;
    list.Event_Open();
    auto bus = std::make_shared<Broadcaster>();
    list.SetBroadcaster(bus);
    auto checkHalf = [&] {
        list.Update();
        for (int row = 0; row < list.RowCount(); row += 2)
            list.topLevelItem(row)->setCheckState(0, Qt::Checked);  // as the user ticks them
        bus->EraseAll();
    };
    f.ours[0] = best(checkHalf, [&] { list.Update(); });
    if (list.Updater->Count() != (projects + 1) / 2)
        std::printf("unexpected: %d records in the message\n", list.Updater->Count());
    QTreeWidget bareTree;
    f.bare[0] = best([&] { bareTree.clear(); }, [&] {
        QList<QTreeWidgetItem*> items;
        for (int i = 0; i < w.names.size(); ++i) {
            auto* item = new QTreeWidgetItem(QStringList{w.names[i]});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, i % 2 == 0 ? Qt::Checked : Qt::Unchecked);
            items << item;
        }
        bareTree.addTopLevelItems(items);
    });

    // 2. The project popup's rebuild.
    ProjectsMenu_o popup;
    popup.Init(nullptr, true, w.names.value(projects / 2));
    f.ours[1] = best([] {}, [&] { popup.Update(); });
    if (popup.currentText() != w.names.value(projects / 2))
        std::printf("unexpected: the popup shows %s\n", qPrintable(popup.currentText()));
    QComboBox bareCombo;
    f.bare[1] = best([&] { bareCombo.clear(); }, [&] {
        QStringList menu;
        w.app->ProjectKeeper->GetMenu(menu);
        for (qsizetype i = 1; i < menu.size(); ++i)
            bareCombo.addItem(menu[i]);
        bareCombo.setCurrentIndex(bareCombo.findText(w.names.value(projects / 2)));
    });
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    File::FileLoaded = true;
    const Figures small = measure(10000);
    const Figures large = measure(20000);
    // The bare appends meet the same cache as the selectors, so each
    // growth is taken over theirs.
    const char* names[] = {"DrawerListUpdate", "ProjectPopupUpdate"};
    FigureReport figures(argc, argv);
    std::printf("%-20s %10s %10s %10s %10s %8s %8s %8s\n", "operation", "10k ms", "20k ms", "bare10k", "bare20k",
                "20k/10k", "bare", "x bare");
    for (int i = 0; i < 2; ++i) {
        const double growth = large.ours[i] / small.ours[i];
        const double bareGrowth = large.bare[i] / small.bare[i];
        const double overBare = std::max(large.ours[i] / large.bare[i], small.ours[i] / small.bare[i]);
        std::printf("%-20s %10.3f %10.3f %10.3f %10.3f %8.2f %8.2f %8.2f\n", names[i], small.ours[i], large.ours[i],
                    small.bare[i], large.bare[i], growth, bareGrowth, overBare);
        figures.addBesideAnchor(std::string("BM_") + names[i], "bare", "10k", "20k", small.ours[i], large.ours[i],
                                small.bare[i], large.bare[i]);
    }
    File::FileLoaded = false;
    return 0;
}

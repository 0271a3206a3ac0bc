// Opening and saving the data file at 25,000, 50,000, 100,000 and 200,000
// sessions, beside two yardsticks measured in the same run over the same
// count: `timew export` of as many Timewarrior intervals (its data files are
// written directly), and reading the saved file and splitting it into lines.
// Each figure is the fastest of its runs, which a busy machine disturbs
// least: three iterations, each of as many rounds as 100,000 sessions make
// (four at 25,000), so that the small sizes get enough runs for their
// fastest to be steady. Large blocks are mapped afresh at every size (see
// main), so that neither side gets a small file's memory for free. Counters:
//   open_save_ms    close the file (untimed), read it (File::ReadFile), save it
//   open_ms, save_ms  the two halves
//   timew_ms        `timew export` (skipped, 0, when timew is not installed)
//   split_ms        read the file and split it into lines
//   vs_timew        open_save / timew          (target at most 1)
//   vs_split        open_save / split          (target at most 4)
//   peak_rss_mb     highest resident memory during open and save
//   added_mb        the most that open and save raised the resident memory
//                   over what it was before the open (stores empty, freed
//                   memory given back): the open data and the texts
//   file_mb         size of the data file
//   mem_x_file      added / file               (target at most 4)
// BM_Growth reports open_save at 200,000 over 100,000 (target at most 2.3).
// Run it from a Release build: `make bench`.
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/text/ImportStyle.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"

#include "BenchMain.h"
#include "ProcMemory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

QString gFolder;

std::unique_ptr<App> makeApp() {
    auto app = std::make_unique<App>();
    app->Prefs = std::make_shared<Preferences_o>();
    app->Prefs->UserName = QStringLiteral("Bench User");
    app->Prefs->UserInitials = QStringLiteral("BU");
    app->ChangeKeeper = std::make_shared<ChangeKeeper>();
    app->Dravik = DravikBase::GetInstance();
    app->SessionBroadcaster = std::make_shared<Broadcaster>();
    app->EmployeeKeeper = cEmployeeKeeper::Create();
    app->CatKeeper = CatKeeper_o::Create();
    app->ProjectKeeper = std::make_shared<ProjectKeeper_o>();
    app->SessionKeeper = std::make_shared<cSessionKeeper>();
    app->DeletedItems = std::make_shared<DeletedItemsKeeper>();
    app->ClientKeeper = std::make_shared<ClientKeeper>();
    app->RecentProjects = std::make_shared<RecentProjects>();
    app->CurrentFile = std::make_shared<CurrentFile>();
    app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    return app;
}

// Closes the data file as the program does before it opens one: no file is
// loaded, the stores are empty, and the posts of the last read (which the
// program's event loop delivered long ago) are gone.
void eraseStores(App& app) {
    File::FileLoaded = false;
    for (const auto& bus : {app.ProjectKeeper->myBroadcaster, app.CatKeeper->myBroadcaster,
                            app.RecentProjects->MyBroadcaster, app.SessionBroadcaster,
                            app.ChangeKeeper->GetBroadcaster()})
        bus->EraseAll();
    app.SessionKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
    app.CatKeeper->EraseAll();
    app.ClientKeeper->EraseAll();
    app.EmployeeKeeper->EraseAll();
    app.SyncKeyKeeper->EraseAll();
    app.DeletedItems->EraseAll();
    app.ChangeKeeper->EraseAll();
}

// n sessions over 50 projects and 8 categories, one every 15 minutes; every
// tenth has two lines of notes.
QString writeDataFile(App& app, int n) {
    std::vector<std::shared_ptr<Category>> cats;
    for (int c = 0; c < 8; ++c) {
        auto cat = Category::make(QStringLiteral("Category %1").arg(c), Currency::fromUnits(40 + c), 0x336699,
                                  QString());
        app.CatKeeper->AddNewCategory(cat, false);
        cats.push_back(cat);
    }
    std::vector<std::shared_ptr<Project>> projects;
    for (int p = 0; p < 50; ++p) {
        auto project = std::make_shared<Project>(QStringLiteral("Project %1").arg(p), QString::number(1000 + p));
        app.ProjectKeeper->AddNewProject(project, false, true);
        projects.push_back(project);
    }
    const Date first = Date::fromLocalFields(2020, 1, 1, 9, 0, 0);
    for (int i = 0; i < n; ++i) {
        Date start = first;
        start.SetTotalSeconds(first.TotalSeconds() + double(i) * 900);
        const QString notes = i % 10 == 0 ? QStringLiteral("Call with the client\nfollow-up %1").arg(i)
                                          : QStringLiteral("Work item %1").arg(i);
        projects[size_t(i % 50)]->AddSession(start, 600, notes, cats[size_t(i % 8)], Currency(), Currency(),
                                             QString(), false, false, nullptr, false, QString(), true, false);
    }
    const QString path = gFolder + QStringLiteral("/data-%1.bwd").arg(n);
    app.Prefs->FilePath = FolderItem(path);
    File::FileLoaded = true;
    if (!File::SaveFile())
        throw std::runtime_error("the data file could not be saved");
    return path;
}

// As many Timewarrior intervals, 10 minutes every 15, in monthly data files.
QString writeTimewarriorDB(int n) {
    const QString db = gFolder + QStringLiteral("/timew-%1").arg(n);
    QDir().mkpath(db + QStringLiteral("/data"));
    QFile(db + QStringLiteral("/timewarrior.cfg")).open(QIODevice::WriteOnly);
    QDateTime t(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC);
    std::map<QString, std::string> months;
    for (int i = 0; i < n; ++i) {
        const QDateTime end = t.addSecs(600);
        std::string& text = months[t.toString(QStringLiteral("yyyy-MM"))];
        text += "inc " + t.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString() + " - " +
                end.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString() + " # \"Project " +
                std::to_string(i % 50) + "\" cat" + std::to_string(i % 8) + "\n";
        t = t.addSecs(900);
    }
    for (const auto& [month, text] : months) {
        std::ofstream out((db + QStringLiteral("/data/") + month + QStringLiteral(".data")).toStdString());
        out << text;
    }
    return db;
}

double timewExport(const QString& db) {
    const std::string command = "TIMEWARRIORDB='" + db.toStdString() + "' timew export >/dev/null 2>&1";
    const auto t0 = Clock::now();
    if (std::system(command.c_str()) != 0)
        return 0;
    return secondsSince(t0);
}

double splitLines(const QString& path) {
    const auto t0 = Clock::now();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the data file");
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    benchmark::DoNotOptimize(lines.size());
    return secondsSince(t0);
}

// The process's resident memory and its peak since resetPeak(), in MiB.
double residentMiB() {
    return double(statusKb("VmRSS:")) / 1024.0;
}
double peakMemoryMiB() {
    return double(statusKb("VmHWM:")) / 1024.0;
}

std::map<int, double> gOpenSave;

void BM_OpenAndSave(benchmark::State& state) {
    const int n = int(state.range(0));
    auto app = makeApp();
    const QString path = writeDataFile(*app, n);
    const bool haveTimew = !QStandardPaths::findExecutable(QStringLiteral("timew")).isEmpty();
    const QString db = haveTimew ? writeTimewarriorDB(n) : QString();
    if (haveTimew)
        timewExport(db);  // the first run settles Timewarrior's own files
    const double none = std::numeric_limits<double>::max();
    double best = none, open = none, save = none, timew = none, split = none, peak = 0, added = 0;
    // The smaller the file, the more rounds: a few milliseconds of a shared
    // machine's noise are a large share of a small file's time.
    const int rounds = std::max(1, 100000 / n);
    for (auto _ : state) {
        double fastest = none;
        for (int r = 0; r < rounds; ++r) {
            eraseStores(*app);
            malloc_trim(0);
            const double before = residentMiB();
            resetPeak();
            const auto t0 = Clock::now();
            if (!File::ReadFile(path, ImportStyle::Open(), false))
                state.SkipWithError("open failed");
            File::FileLoaded = true;
            const double opened = secondsSince(t0);
            const auto t1 = Clock::now();
            if (!File::SaveFile())
                state.SkipWithError("save failed");
            const double saved = secondsSince(t1);
            const double took = secondsSince(t0);
            open = std::min(open, opened);
            save = std::min(save, saved);
            peak = std::max(peak, peakMemoryMiB());
            added = std::max(added, peakMemoryMiB() - before);
            fastest = std::min(fastest, took);
            if (haveTimew)
                timew = std::min(timew, timewExport(db));
            split = std::min(split, splitLines(path));
        }
        best = std::min(best, fastest);
        state.SetIterationTime(fastest);
    }
    gOpenSave[n] = best;
    state.counters["sessions"] = n;
    state.counters["open_save_ms"] = best * 1e3;
    state.counters["open_ms"] = open * 1e3;
    state.counters["save_ms"] = save * 1e3;
    state.counters["timew_ms"] = haveTimew ? timew * 1e3 : 0;
    state.counters["split_ms"] = split * 1e3;
    state.counters["vs_timew"] = haveTimew ? best / timew : 0;
    state.counters["vs_split"] = best / split;
    state.counters["peak_rss_mb"] = peak;
    const double fileMiB = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["added_mb"] = added;
    state.counters["file_mb"] = fileMiB;
    state.counters["mem_x_file"] = added / fileMiB;
    eraseStores(*app);
    File::FileLoaded = false;
}
BENCHMARK(BM_OpenAndSave)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Growth(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (!gOpenSave.count(100000) || !gOpenSave.count(200000)) {
        state.SkipWithError("run with the 100,000 and 200,000 cases");
        return;
    }
    state.counters["growth_200k_over_100k"] = gOpenSave[200000] / gOpenSave[100000];
}
BENCHMARK(BM_Growth)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // glibc raises its threshold for mapping large blocks each time one is
    // freed, up to 32 MiB, so that the repeated runs of a small file reuse
    // memory already touched while a large file's texts are mapped afresh
    // each time: the split of a 25,000-session file then cost half as much
    // a session as at 50,000, and the ratio beside it swung above its
    // target. A fixed threshold (glibc's initial one) maps every large text
    // afresh at every size, on both sides, as the program's single open does.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return runInThrowawayHome(argc, argv, BenchQt::Core, [](const QString& home) {
        gFolder = home;
        // The calendar layer writes two of the file's blocks; without it no
        // file is read or saved.
        if (!CalendarKeeper::DataFileBlocksInstalled())
            throw std::runtime_error("the calendar blocks of the data file are not installed");
        File::SetAskerForTests([](const QString&, bool) { return true; });
    });
}

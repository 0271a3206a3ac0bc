// The commands that change many records at once, at 10,000, 50,000 and
// 100,000 sessions, each beside an anchor over the same records measured in
// the same run, with a session list by project open where the command
// changes what it shows:
// - "category_ratio": the category of every session changed
//   (Session::SetTheCategory), posts delivered, list open, over the same
//   loop with no list.
// - "archive_ratio": a big project (half the sessions) archived and
//   unarchived as the project manager's OK does (the project store's post
//   after each), posts delivered, list open (it fills itself again on the
//   store's post), over a bare loop of Session::SetTicked over the
//   project's sessions with its posts delivered plus two fills of the list
//   with nothing changed.
// - "merge_ratio": a data file of n sessions merged (File::ReadFile, style 2)
//   into an open file that holds none of them, over opening the same file.
// - "import_ratio": n tab-separated lines read (Import::ParseLines) and their
//   sessions made (Import::Commit), posts delivered, over a bare loop of
//   Project::AddSession with the same values and posts delivered.
// Every ratio's target is at most 3; each "*_growth" is the figure at this
// size over the size before (target at 100,000 over 50,000: at most 2.3),
// and each "*_growth_over_anchor" that growth over its anchor's own growth
// between the same sizes. The archive's target is the latter (at most 1.15):
// its anchor, two fills of the list and the ticks of half the sessions,
// itself grows past 2.3 between 50,000 and 100,000, as the records outgrow
// the processor's caches.
// Run it in a Release build: build-bench/bench/bench_BulkCommandsBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "core/changes/ChangeKeeper.h"
#include "core/text/ImportStyle.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/import/Import.h"

#include "BenchApp.h"
#include "ProjectSessionList.h"
#include "BenchMain.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kProjects = 10;
QString gFolder;

std::unique_ptr<App> makeApp() {
    auto app = makeBenchApp(BenchStores::Plain);
    app->TimeFormatter = std::make_shared<Number>();
    app->RecentProjects = std::make_shared<RecentProjects>();
    app->CurrentFile = std::make_shared<CurrentFile>();
    app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    return app;
}

// Every post the changes made, delivered as the program would deliver them.
void deliver(App& app, const std::vector<std::shared_ptr<Session>>& sessions) {
    for (const auto& s : sessions)
        if (s->BusIfAny())
            s->Bus()->ProcessQueue(true);
    for (int round = 0; round < 2; ++round) {
        app.SessionBroadcaster->ProcessQueue(true);
        app.ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app.ProjectKeeper->myBroadcaster->ProcessQueue(true);
        app.CatKeeper->myBroadcaster->ProcessQueue(true);
        CallLater::ProcessQueue();
    }
}

// The records of a run: projects "Job 0".."Job 9", categories 0..3, n sessions; project 0
// holds every other session (the big project), the others share the rest.
struct Records {
    std::vector<std::shared_ptr<Project>> projects;
    std::vector<std::shared_ptr<Category>> categories;
    std::vector<std::shared_ptr<Session>> sessions;
};

QDateTime localStartOf(int i) {
    return QDateTime(QDate(2025, 1, 1).addDays(i % 730), QTime(9, (i % 7) * 10));
}
Date startOf(int i) {
    return Utils::GetDateFromDateTime(localStartOf(i));
}

int projectOf(int i) {
    return i % 2 == 0 ? 0 : 1 + (i / 2) % (kProjects - 1);
}

Records makeRecords(App& app, int n) {
    Records r;
    for (int c = 0; c < 4; ++c) {
        r.categories.push_back(Category::make(QStringLiteral("Category %1").arg(c), Currency::fromUnits(40 + c),
                                              0x336699, QString()));
        app.CatKeeper->AddNewCategory(r.categories.back(), false);
    }
    for (int p = 0; p < kProjects; ++p) {
        r.projects.push_back(std::make_shared<Project>(QStringLiteral("Job %1").arg(p), QString()));
        app.ProjectKeeper->AddNewProject(r.projects.back(), true, true);
    }
    r.sessions.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        r.sessions.push_back(r.projects[size_t(projectOf(i))]->AddSession(
            startOf(i), 60 * (1 + i % 240), QStringLiteral("Work item %1").arg(i), r.categories[size_t(i % 4)],
            Currency(), Currency(), QString(), false, false, nullptr, false, QString(), true, false));
    deliver(app, r.sessions);
    return r;
}

void eraseAll(App& app, Records& r) {
    for (const auto& s : r.sessions)
        s->Kill();
    r.sessions.clear();
    for (const auto& bus : {app.ProjectKeeper->myBroadcaster, app.CatKeeper->myBroadcaster, app.SessionBroadcaster,
                            app.ChangeKeeper->GetBroadcaster()})
        bus->EraseAll();
    app.SessionKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
    app.CatKeeper->EraseAll();
    app.DeletedItems->EraseAll();
    app.ChangeKeeper->EraseAll();
    File::FileLoaded = false;
}

struct Figures {
    double command = 0;
    double anchor = 0;
};

Figures category(int n) {
    auto app = makeApp();
    File::FileLoaded = true;
    Records r = makeRecords(*app, n);
    const auto setAll = [&](int by) {
        for (size_t i = 0; i < r.sessions.size(); ++i)
            r.sessions[i]->SetTheCategory(r.categories[(i + size_t(by)) % 4]);
        deliver(*app, r.sessions);
    };
    Figures f;
    f.anchor = secondsOf([&] { setAll(1); });
    setAll(0);
    {
        ProjectSessionList list(r.projects);
        f.command = secondsOf([&] { setAll(1); });
        if (r.sessions.front()->TheCategory() != r.categories[1] || !list.box->HaveSession(r.sessions.back()))
            std::fprintf(stderr, "BulkCommandsBench: a category change went wrong\n");
    }
    eraseAll(*app, r);
    return f;
}

Figures archive(int n) {
    auto app = makeApp();
    File::FileLoaded = true;
    Records r = makeRecords(*app, n);
    const auto& big = r.projects.front();
    std::vector<std::shared_ptr<Session>> held;
    for (size_t i = 0; i < r.sessions.size(); i += 2)
        held.push_back(r.sessions[i]);
    Figures f;
    const double ticks = secondsOf([&] {
        for (const auto& s : held)
            s->SetTicked(true);
        deliver(*app, held);
    });
    {
        ProjectSessionList list(r.projects);
        // The list fills itself again when it hears the project store's
        // post, so the anchor holds two fills with nothing changed.
        f.anchor = ticks + secondsOf([&] {
                       list.box->UpdateSessions();
                       list.box->UpdateSessions();
                   });
        bool shownRight = true;
        f.command = secondsOf([&] {
            big->SetArchived(true);
            app->ProjectKeeper->Update();
            deliver(*app, held);
            shownRight = !list.box->HaveSession(held.front()) && list.box->HaveSession(r.sessions[1]);
            big->SetArchived(false);
            app->ProjectKeeper->Update();
            deliver(*app, held);
            shownRight = shownRight && list.box->HaveSession(held.back());
        });
        if (!shownRight)
            std::fprintf(stderr, "BulkCommandsBench: the archived project's sessions were shown wrong\n");
    }
    eraseAll(*app, r);
    return f;
}

Figures merge(int n) {
    auto app = makeApp();
    const QString path = gFolder + QStringLiteral("/merge-%1.bwd").arg(n);
    app->Prefs->FilePath = FolderItem(path);
    File::FileLoaded = true;
    Records r = makeRecords(*app, n);
    if (!File::SaveFile())
        throw std::runtime_error("the data file could not be saved");
    eraseAll(*app, r);
    Figures f;
    f.anchor = secondsOf([&] {
        if (!File::ReadFile(path, ImportStyle::Open(), false))
            throw std::runtime_error("the data file could not be opened");
        File::FileLoaded = true;
        deliver(*app, {});
    });
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    deliver(*app, {});
    // The open file: a project of its own and none of the file's records.
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Own project"), QString()), true,
                                      true);
    ImportStyle style;
    style.Style = 2;
    style.DisableiCalIntegration = true;
    f.command = secondsOf([&] {
        if (!File::ReadFile(path, style, false))
            throw std::runtime_error("the data file could not be merged");
        deliver(*app, {});
    });
    if (app->SessionKeeper->GetSessionCount() < n)
        std::fprintf(stderr, "BulkCommandsBench: the merge did not bring every session\n");
    r.sessions.clear();
    eraseAll(*app, r);
    return f;
}

Figures import(int n) {
    auto app = makeApp();
    File::FileLoaded = true;
    Records r = makeRecords(*app, 0);
    QStringList lines{QStringLiteral("project\tmember\tduration\tdate\tcategory\tnotes")};
    for (int i = 0; i < n; ++i) {
        const QDateTime at = localStartOf(i);
        lines << QStringLiteral("Job %1\t\t%2\t%3\tCategory %4\tImported %5")
                     .arg(projectOf(i))
                     .arg(double(1 + i % 240) / 60.0, 0, 'f', 2)
                     .arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                     .arg(i % 4)
                     .arg(i);
    }
    Figures f;
    std::vector<std::shared_ptr<Session>> made;
    f.anchor = secondsOf([&] {
        for (int i = 0; i < n; ++i)
            made.push_back(r.projects[size_t(projectOf(i))]->AddSession(
                startOf(i), int64_t(std::floor(double(1 + i % 240) / 60.0 * 3600)), QStringLiteral("Imported %1").arg(i),
                r.categories[size_t(i % 4)], Currency(), Currency(), QString(), false, false, nullptr, false,
                QString(), true, false));
        deliver(*app, made);
    });
    r.sessions = std::move(made);
    for (const auto& s : r.sessions)
        s->Delete(false, nullptr, false, false);
    deliver(*app, r.sessions);
    f.command = secondsOf([&] {
        const Import::Outcome outcome = Import::ParseLines(lines, 1);
        if (int(outcome.sessions.size()) != n || Import::Commit(outcome.sessions) != n)
            std::fprintf(stderr, "BulkCommandsBench: an import line was refused: %s%s\n",
                         qPrintable(outcome.stopped), qPrintable(outcome.errors.left(200)));
        deliver(*app, {});
    });
    eraseAll(*app, r);
    return f;
}

// Each command's figures at each size, for the growth to the next.
std::map<std::string, Figures> gLast;

void report(benchmark::State& state, const std::string& name, const Figures& f) {
    state.counters["sessions"] = double(state.range(0));
    state.counters[name + "_ms"] = f.command * 1e3;
    state.counters["anchor_ms"] = f.anchor * 1e3;
    state.counters[name + "_ratio"] = f.command / f.anchor;
    if (auto it = gLast.find(name); it != gLast.end()) {
        state.counters[name + "_growth"] = f.command / it->second.command;
        state.counters[name + "_growth_over_anchor"] =
            (f.command / it->second.command) / (f.anchor / it->second.anchor);
    }
    gLast[name] = f;
}

// Each figure is the fastest of the runs, which a busy machine disturbs
// least.
void runCommand(benchmark::State& state, Figures (*command)(int), const std::string& name) {
    Figures best{1e9, 1e9};
    for (auto _ : state) {
        const Figures f = command(int(state.range(0)));
        best.command = std::min(best.command, f.command);
        best.anchor = std::min(best.anchor, f.anchor);
    }
    report(state, name, best);
}

void BM_ChangeCategory(benchmark::State& state) {
    runCommand(state, category, "category");
}
void BM_ArchiveUnarchive(benchmark::State& state) {
    runCommand(state, archive, "archive");
}
void BM_MergeFile(benchmark::State& state) {
    runCommand(state, merge, "merge");
}
void BM_Import(benchmark::State& state) {
    runCommand(state, import, "import");
}
BENCHMARK(BM_ChangeCategory)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArchiveUnarchive)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeFile)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Widgets, [](const QString& home) {
        gFolder = home;
    });
}

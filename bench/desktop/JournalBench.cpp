// The recovery journal on a data file of 100,000 and 200,000 sessions (50
// projects, 8 categories): what one change costs until it is on disk, the
// main thread's part of it, and the longest the window waits while a user
// works. Anchors measured in the same run: a bare append and flush of the
// same bytes with POSIX calls, and a whole save of the data file (what the
// journal spares the user between saves). Counters:
//   change_ms        a session changed until its record is on disk (median)
//   main_thread_us   the main thread's part of that (median)
//   bare_append_ms   write + fdatasync of as many bytes to a file beside it
//   change_vs_bare   change / bare                        (target at most 3)
//   frame_change_ms  a project renamed until on disk (the file but its
//                    sessions written again)
//   save_ms          one whole save of the data file
//   save_vs_change   save / change
//   stall_ms         BM_WindowStall: the longest the event loop went without
//                    turning while a change came every 50 ms for 3 s (notes
//                    typed, sessions added, deleted, a project renamed, a
//                    timer started and stopped)       (target at most 50)
// BM_Growth reports the main thread's part at 200,000 over 100,000, each the
// fastest of its changes (which a busy machine disturbs least; target at
// most 1.6: it does not grow with the file, where a walk over its sessions
// would double). Run it from a Release build:
// `make bench`.
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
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
#include "storage/datafile/FileKeeper.h"
#include "storage/journal/RecoveryJournal.h"
#include "sync/cloud/DravikBase.h"

#include "BenchApp.h"
#include "BenchMain.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

QString gFolder;

struct Program {
    std::unique_ptr<App> app;
    std::vector<std::shared_ptr<Project>> projects;
    std::vector<std::shared_ptr<Session>> sessions;
    std::shared_ptr<Category> category;
};

// The stores, the change keeper and the auto-save keeper (whose journal it
// is), a data file of n sessions saved, and so its journal begun.
std::unique_ptr<Program> open(int n) {
    auto p = std::make_unique<Program>();
    p->app = makeBenchApp(BenchStores::Plain);
    App& app = *p->app;
    app.Prefs->UserInitials = QStringLiteral("BU");
    // The timers started play no sound.
    app.Prefs->Mute = true;
    app.RecentProjects = std::make_shared<RecentProjects>();
    app.CurrentFile = std::make_shared<CurrentFile>();
    app.SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    app.FileKeeper = FileKeeper::Create();
    std::vector<std::shared_ptr<Category>> cats;
    for (int c = 0; c < 8; ++c) {
        auto cat = Category::make(QStringLiteral("Category %1").arg(c), Currency::fromUnits(40 + c), 0x336699,
                                  QString());
        app.CatKeeper->AddNewCategory(cat, false);
        cats.push_back(cat);
    }
    p->category = cats.front();
    for (int i = 0; i < 50; ++i) {
        auto project = std::make_shared<Project>(QStringLiteral("Project %1").arg(i), QString());
        app.ProjectKeeper->AddNewProject(project, false, true);
        p->projects.push_back(project);
    }
    const Date first = Date::fromLocalFields(2020, 1, 1, 9, 0, 0);
    p->sessions.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Date start = first;
        start.SetTotalSeconds(first.TotalSeconds() + double(i) * 900);
        p->sessions.push_back(p->projects[size_t(i % 50)]->AddSession(
            start, 600, QStringLiteral("Work item %1").arg(i), cats[size_t(i % 8)], Currency(), Currency(),
            QString(), false, false, nullptr, false, QString(), true, false));
    }
    app.Prefs->FilePath = FolderItem(gFolder + QStringLiteral("/journal-%1.bwd").arg(n));
    File::FileLoaded = true;
    if (!File::SaveFile() || !app.FileKeeper->Journal()->IsOpen())
        throw std::runtime_error("the data file could not be saved, or its journal begun");
    return p;
}

void close(std::unique_ptr<Program>& p) {
    p->app->FileKeeper->Journal()->Close(false);
    File::FileLoaded = false;
    p->app->SessionKeeper->EraseAll();
    p->app->ProjectKeeper->EraseAll();
    p->app->CatKeeper->EraseAll();
    p.reset();
}

// The changes the keeper holds are heard as the bus would deliver them a
// moment later, and the journal's batch is written and on disk on return.
double untilOnDisk(App& app) {
    QElapsedTimer t;
    t.start();
    app.ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    if (!app.FileKeeper->Journal()->WriteNow())
        throw std::runtime_error("the journal could not be written");
    return double(t.nsecsElapsed()) / 1e6;
}

// What the journal's thread does for a record of that size, with nothing
// of the program around it.
double bareAppend(const QString& path, qint64 bytes) {
    const QByteArray data(std::max<qint64>(bytes, 1), 'x');
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("the anchor's file could not be opened");
    QElapsedTimer t;
    t.start();
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size() && ::fdatasync(fd) == 0;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("the anchor's write failed");
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::map<int, double> gMainThreadUs;

void BM_ChangeToDisk(benchmark::State& state) {
    const int n = int(state.range(0));
    auto p = open(n);
    App& app = *p->app;
    RecoveryJournal& journal = *app.FileKeeper->Journal();
    const QString anchor = gFolder + QStringLiteral("/anchor-%1").arg(n);
    std::vector<double> change, mainThread, bare, frame;
    double save = 0;
    int edit = 0;
    for (auto _ : state) {
        for (int r = 0; r < 60; ++r) {
            const auto& s = p->sessions[size_t((edit * 7919) % n)];
            s->SetComment(QStringLiteral("Edited %1").arg(edit++));
            s->Update(false, false, std::nullopt, false);
            const qint64 before = journal.Size();
            change.push_back(untilOnDisk(app));
            mainThread.push_back(double(journal.LastBatchNs()) / 1e3);
            // Measured beside each change, so that both meet the same disk.
            bare.push_back(bareAppend(anchor, journal.Size() - before));
            if (r % 10 == 0) {
                app.ProjectKeeper->RenameProject(p->projects[size_t(r % 50)],
                                                 QStringLiteral("Project %1 renamed %2").arg(r).arg(edit));
                frame.push_back(untilOnDisk(app));
            }
        }
        QElapsedTimer t;
        t.start();
        if (!File::SaveFile())
            state.SkipWithError("the save failed");
        save = double(t.nsecsElapsed()) / 1e6;
    }
    gMainThreadUs[n] = *std::min_element(mainThread.begin(), mainThread.end());
    state.counters["sessions"] = n;
    state.counters["change_ms"] = median(change);
    state.counters["main_thread_us"] = median(mainThread);
    state.counters["bare_append_ms"] = median(bare);
    state.counters["change_vs_bare"] = median(change) / std::max(median(bare), 1e-6);
    state.counters["frame_change_ms"] = median(frame);
    state.counters["save_ms"] = save;
    state.counters["save_vs_change"] = save / std::max(median(change), 1e-6);
    close(p);
    QFile::remove(anchor);
}
BENCHMARK(BM_ChangeToDisk)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WindowStall(benchmark::State& state) {
    const int n = int(state.range(0));
    auto p = open(n);
    App& app = *p->app;
    double stall = 0;
    int changes = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer gap;
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        // A user's pace and mix: notes typed into one session, now and then
        // a session added or deleted, a project renamed, a timer started
        // and stopped.
        std::shared_ptr<Session> timing;
        QTimer user;
        user.setInterval(50);
        QObject::connect(&user, &QTimer::timeout, [&] {
            const int k = changes++;
            const auto& typed = p->sessions[size_t(k % 3)];
            if (k % 10 == 3) {
                p->projects[size_t(k % 50)]->AddSession(Date::now(), 300, QStringLiteral("Added %1").arg(k),
                                                       p->category, Currency(), Currency(), QString(), true, false,
                                                       nullptr, false, QString(), true, false);
            } else if (k % 10 == 6) {
                p->sessions[size_t(1000 + k)]->Delete(false, nullptr, true, false);
            } else if (k % 20 == 9) {
                app.ProjectKeeper->RenameProject(p->projects[size_t(k % 50)], QStringLiteral("Renamed %1").arg(k));
            } else if (k % 20 == 19) {
                if (timing) {
                    timing->StopTiming(true, true);
                    timing.reset();
                } else {
                    timing = p->sessions[size_t(k)];
                    timing->StartTiming(false);
                }
            } else {
                typed->SetComment(typed->Comment() + QLatin1Char('x'));
                typed->Update(false, false, std::nullopt, false);
            }
        });
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        gap.start();
        ticker.start();
        user.start();
        loop.exec();
        user.stop();
        ticker.stop();
        stall = std::max(stall, longest);
        if (timing)
            timing->StopTiming(true, true);
    }
    state.counters["sessions"] = n;
    state.counters["changes"] = changes;
    state.counters["stall_ms"] = stall;
    close(p);
}
BENCHMARK(BM_WindowStall)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Growth(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (!gMainThreadUs.count(100000) || !gMainThreadUs.count(200000)) {
        state.SkipWithError("run with the 100,000 and 200,000 cases of BM_ChangeToDisk");
        return;
    }
    state.counters["main_thread_growth"] = gMainThreadUs[200000] / std::max(gMainThreadUs[100000], 1e-9);
}
BENCHMARK(BM_Growth)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Core, [](const QString& home) {
        gFolder = home;
        if (!CalendarKeeper::DataFileBlocksInstalled())
            throw std::runtime_error("the calendar blocks of the data file are not installed");
        File::SetAskerForTests([](const QString&, bool) { return true; });
    });
}

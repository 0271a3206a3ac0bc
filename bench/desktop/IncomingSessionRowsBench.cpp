// Applying incoming "Session" rows as a sync delivers them: each row posted
// on the sync controller's bus, the bus delivered on the main thread, every
// row a new session of the current member (with a calendar event) in a
// project that hides the others' sessions, so the permission, duplicate and
// calendar checks all run. Times 25,000 and 50,000 rows; "growth" is the
// time at 50,000 over the time at 25,000 (linear work gives about 2; the
// target is at most 2.3; measured 2.02, about 125 microseconds a row, in a
// Release build on a loaded machine). BM_SyncBringsRows times 10,000,
// 50,000 and 100,000 rows beside a bare loop that makes the same sessions.
// Run it in a Release build:
//   build-bench/bench/bench_IncomingSessionRowsBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"

#include "BenchApp.h"
#include "BenchMain.h"
#include "DeliverWaiting.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<App> makeApp() {
    auto app = makeBenchApp(BenchStores::Listening);
    app->Prefs->StopOthers = 0;
    return app;
}

// Seconds to post and apply n new session rows.
double runOnce(int n) {
    using clock = std::chrono::steady_clock;
    auto app = makeApp();
    File::FileLoaded = true;
    const QString member = app->EmployeeKeeper->GetCurrentEmployee()->GetUID();
    auto project = std::make_shared<Project>(QStringLiteral("Bench"), QStringLiteral("P-bench"));
    app->ProjectKeeper->AddNewProject(project, true, true);
    project->AllowedToSeeOthers = false;
    const QString start = QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) - 86400);

    std::vector<std::shared_ptr<DataToFromSync>> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("S-bench-%1").arg(i));
        row->AddDataPublic(QStringLiteral("project_guid"), QStringLiteral("P-bench"));
        row->AddDataPublic(QStringLiteral("category_guid"), QString());
        row->AddDataPublic(QStringLiteral("employee_guid"), member);
        row->AddDataPublic(QStringLiteral("date"), start);
        row->AddDataPublic(QStringLiteral("duration"), QStringLiteral("1800"));
        row->AddDataPublic(QStringLiteral("last_modified"), start);
        row->AddDataPublic(QStringLiteral("notes"), QStringLiteral("row %1").arg(i));
        row->AddDataPublic(QStringLiteral("expense"), QVariant());
        row->AddDataPublic(QStringLiteral("rate"), QStringLiteral("6000"));
        row->AddDataPrivate(QStringLiteral("cal_event_uid"), QStringLiteral("EV-%1").arg(i));
        rows.push_back(row);
    }

    const auto t0 = clock::now();
    for (const auto& row : rows)
        app->Dravik->MyBroadcaster->Broadcast(QVariant::fromValue(row), nullptr, QString());
    app->Dravik->MyBroadcaster->ProcessQueue(true);
    app->SessionBroadcaster->ProcessQueue(true);
    const auto t1 = clock::now();

    if (app->SessionKeeper->GetSessionCount() != n + 1 || project->GetUboundSessions() != n + 1)
        throw std::runtime_error("rows were not applied");
    deliverWaitingPosts(*app);
    File::FileLoaded = false;
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    return std::chrono::duration<double>(t1 - t0).count();
}

// The anchor: the same n sessions made by a bare loop of Project::AddSession
// in the same project, their posts delivered.
double bareOnce(int n) {
    auto app = makeApp();
    File::FileLoaded = true;
    auto project = std::make_shared<Project>(QStringLiteral("Bench"), QStringLiteral("P-bench"));
    app->ProjectKeeper->AddNewProject(project, true, true);
    const Date start = Utils::GetDateFromUnixTime(Utils::GetUnixTimeFromDate(Date::now()) - 86400);
    const auto seconds = secondsOf([&] {
        for (int i = 0; i < n; ++i)
            project->AddSession(start, 1800, QStringLiteral("row %1").arg(i), nullptr, Currency(),
                                Currency::fromRaw(600000), QString(), false, false, nullptr, false, QString(), true,
                                false);
        app->SessionBroadcaster->ProcessQueue(true);
    });
    deliverWaitingPosts(*app);
    File::FileLoaded = false;
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    return seconds;
}

// A sync that brings 10,000, 50,000 and 100,000 rows: "ratio" over the bare
// loop (target at most 3), "growth" over the size before (target at
// 100,000 over 50,000: at most 2.3).
void BM_SyncBringsRows(benchmark::State& state) {
    const int n = int(state.range(0));
    // The fastest of the runs, which a busy machine disturbs least.
    double command = 1e9, bare = 1e9;
    for (auto _ : state) {
        command = std::min(command, runOnce(n));
        bare = std::min(bare, bareOnce(n));
    }
    state.counters["rows"] = n;
    state.counters["us_per_row"] = command * 1e6 / double(n);
    state.counters["ratio"] = command / bare;
    static double previous = 0;
    if (previous > 0)
        state.counters["growth"] = command / previous;
    previous = command;
}
BENCHMARK(BM_SyncBringsRows)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApplyIncomingSessionRows(benchmark::State& state) {
    const int n = int(state.range(0));
    double seconds = 0;
    for (auto _ : state)
        seconds += runOnce(n);
    state.counters["rows"] = n;
    state.counters["us_per_row"] = seconds * 1e6 / (double(n) * double(state.iterations()));
}
BENCHMARK(BM_ApplyIncomingSessionRows)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both sizes in each iteration, alternating, so both see the same machine
// load; each size's fastest run counts.
void BM_GrowthFrom25kTo50k(benchmark::State& state) {
    double half = std::numeric_limits<double>::max();
    double full = half;
    for (auto _ : state) {
        half = std::min(half, runOnce(25000));
        full = std::min(full, runOnce(50000));
    }
    state.counters["growth"] = full / half;
}
BENCHMARK(BM_GrowthFrom25kTo50k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Core);
}

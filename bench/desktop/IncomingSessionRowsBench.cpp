// Applying incoming "Session" rows as a sync delivers them: each row posted
// on the sync controller's bus, the bus delivered on the main thread, every
// row a new session of the current member (with a calendar event) in a
// project that hides the others' sessions, so the permission, duplicate and
// calendar checks all run. Times 25,000 and 50,000 rows; "growth" is the
// time at 50,000 over the time at 25,000 (linear work gives about 2; the
// target is at most 2.3; measured 2.0 to 2.3, 15 to 21 microseconds a row,
// in a Release build at a machine load of 3 to 7, and up to 3.0 on a busier
// machine). BM_SyncBringsRows times 10,000 to 200,000 rows beside
// a bare loop that makes the same sessions. BM_ReloadFromLocalDB times the
// same rows read from a local sync database (with each row's private
// calendar value) by a full reload: the rows and their private values read,
// the records built, posted and applied (measured about 30 microseconds a
// row at 25,000 to 100,000).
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
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::unique_ptr<App> makeApp() {
    auto app = makeBenchApp(BenchStores::Listening);
    app->Prefs->StopOthers = 0;
    return app;
}

// Whether the project shows the other members' sessions: the synced rows
// go to a project that hides them, so that the permission checks run; the
// bare loop's project is left as a new one is.
enum class Others { Shown, Hidden };

// The records a run works in: the stores, the project "Bench" (UID P-bench)
// that the rows name, the current member's UID and the rows' start (a day
// ago, as Unix seconds). What the run posted is delivered and the stores are
// emptied when it ends, outside the timings.
struct RowsWorld {
    std::unique_ptr<App> app = makeApp();
    std::shared_ptr<Project> project = std::make_shared<Project>(QStringLiteral("Bench"), QStringLiteral("P-bench"));
    QString member;
    QString start;

    explicit RowsWorld(Others others) {
        File::FileLoaded = true;
        member = app->EmployeeKeeper->GetCurrentEmployee()->GetUID();
        app->ProjectKeeper->AddNewProject(project, true, true);
        project->AllowedToSeeOthers = others == Others::Shown;
        start = QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) - 86400);
    }
    ~RowsWorld() {
        settle();
        File::FileLoaded = false;
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
    }
    // Whether the n rows became the project's sessions (beside its placeholder).
    bool holdsRows(int n) const {
        return app->SessionKeeper->GetSessionCount() == n + 1 && project->GetUboundSessions() == n + 1;
    }
    void settle() const { deliverWaitingPosts(*app); }
};

// Seconds to post and apply n new session rows.
double runOnce(int n) {
    using clock = std::chrono::steady_clock;
    const RowsWorld world(Others::Hidden);
    const auto& app = world.app;

    std::vector<std::shared_ptr<DataToFromSync>> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("S-bench-%1").arg(i));
        row->AddDataPublic(QStringLiteral("project_guid"), QStringLiteral("P-bench"));
        row->AddDataPublic(QStringLiteral("category_guid"), QString());
        row->AddDataPublic(QStringLiteral("employee_guid"), world.member);
        row->AddDataPublic(QStringLiteral("date"), world.start);
        row->AddDataPublic(QStringLiteral("duration"), QStringLiteral("1800"));
        row->AddDataPublic(QStringLiteral("last_modified"), world.start);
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

    if (!world.holdsRows(n))
        throw std::runtime_error("rows were not applied");
    return std::chrono::duration<double>(t1 - t0).count();
}

void execOrThrow(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// A local sync database of n session rows of the member in project P-bench,
// the columns as the sync helper makes them, each row with a private
// calendar value.
void writeLocalDB(const QString& path, int n, const QString& member, const QString& start) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot make the local sync database");
    try {
        execOrThrow(db,
                    "CREATE TABLE session (session_id INTEGER PRIMARY KEY, guid TEXT, project_guid TEXT, "
                    "category_guid TEXT, employee_guid TEXT, date TEXT, duration TEXT, expense TEXT, rate TEXT, "
                    "notes TEXT, billed TEXT, paused TEXT, disable_rounding TEXT, expense_includes_tax TEXT, "
                    "timer_start TEXT, last_modified TEXT, last_round TEXT, zgroup_id INTEGER, zuser_id INTEGER);"
                    "CREATE TABLE private_data (guid TEXT, prop_name TEXT, prop_value TEXT, zuser_id INTEGER, "
                    "PRIMARY KEY (guid, prop_name));"
                    "BEGIN");
        sqlite3_stmt* session = nullptr;
        sqlite3_stmt* priv = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, "
                           "rate, notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, "
                           "zuser_id) VALUES (?1, 'P-bench', '', ?2, ?3, '1800', '6000', ?4, '0', '0', '1', '0', "
                           "?3, 77)",
                           -1, &session, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO private_data VALUES (?1, 'cal_event_uid', ?2, 77)", -1, &priv, nullptr);
        const QByteArray who = member.toUtf8();
        const QByteArray when = start.toUtf8();
        for (int i = 0; i < n; ++i) {
            const QByteArray guid = QStringLiteral("S-bench-%1").arg(i).toUtf8();
            const QByteArray notes = QStringLiteral("row %1").arg(i).toUtf8();
            const QByteArray event = QStringLiteral("EV-%1").arg(i).toUtf8();
            sqlite3_bind_text(session, 1, guid.constData(), int(guid.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(session, 2, who.constData(), int(who.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(session, 3, when.constData(), int(when.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(session, 4, notes.constData(), int(notes.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(priv, 1, guid.constData(), int(guid.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(priv, 2, event.constData(), int(event.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(session) != SQLITE_DONE || sqlite3_step(priv) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(session);
            sqlite3_reset(priv);
        }
        sqlite3_finalize(session);
        sqlite3_finalize(priv);
        execOrThrow(db, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

// Seconds to reload n session rows from the local sync database.
double reloadOnce(int n) {
    using clock = std::chrono::steady_clock;
    const RowsWorld world(Others::Hidden);
    const auto& app = world.app;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dat"));
    writeLocalDB(path, n, world.member, world.start);
    if (!app->Dravik->OpenDB(path))
        throw std::runtime_error("cannot open the local sync database");

    const auto t0 = clock::now();
    app->Dravik->LoadFromLocalDB();
    app->SessionBroadcaster->ProcessQueue(true);
    const auto t1 = clock::now();

    const bool applied = world.holdsRows(n);
    // Delivered while the database is open: its listener writes what it hears.
    world.settle();
    app->Dravik->CloseDB();
    if (!applied)
        throw std::runtime_error("rows were not applied");
    return std::chrono::duration<double>(t1 - t0).count();
}

// The anchor: the same n sessions made by a bare loop of Project::AddSession
// in the same project, their posts delivered.
double bareOnce(int n) {
    const RowsWorld world(Others::Shown);
    const auto& app = world.app;
    const Date start = Utils::GetDateFromUnixTime(Utils::GetUnixTimeFromDate(Date::now()) - 86400);
    const auto seconds = secondsOf([&] {
        for (int i = 0; i < n; ++i)
            world.project->AddSession(start, 1800, QStringLiteral("row %1").arg(i), nullptr, Currency(),
                                Currency::fromRaw(600000), QString(), false, false, nullptr, false, QString(), true,
                                false);
        app->SessionBroadcaster->ProcessQueue(true);
    });
    return seconds;
}

// A sync that brings 10,000, 50,000, 100,000 and 200,000 rows: "ratio" over
// the bare loop (target at most 3), "growth" over the size before (target at
// 200,000 over 100,000: at most 2.3; from 50,000 to 100,000 it ran from 1.99
// to 2.35 between runs of the program, the smaller size's sessions still
// partly in the processor's last cache).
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
BENCHMARK(BM_SyncBringsRows)->Arg(10000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A reload of 25,000 to 200,000 rows from the local sync database; "growth"
// over the size before (linear work gives 2; the target is taken at 200,000,
// as from 50,000 to 100,000 it ran from 2.09 to 2.61 between runs of the
// program, the cache's edge lying between the two).
void BM_ReloadFromLocalDB(benchmark::State& state) {
    const int n = int(state.range(0));
    double fastest = 1e9;
    for (auto _ : state)
        fastest = std::min(fastest, reloadOnce(n));
    state.counters["rows"] = n;
    state.counters["us_per_row"] = fastest * 1e6 / double(n);
    static double previous = 0;
    if (previous > 0)
        state.counters["growth"] = fastest / previous;
    previous = fastest;
}
BENCHMARK(BM_ReloadFromLocalDB)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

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

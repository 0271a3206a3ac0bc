// Calendar sync over the folder calendar store, each figure beside its anchor
// measured in the same iteration on the same store:
// - BM_RecentChangesRead/N: the recent-changes read of a link whose reading
//   project already holds a session for each of N unchanged events in the
//   92-day window (the read thread, with the store's stored states of the
//   range or its event query and the snapshots, the queued hand-off and the
//   hash checks on the main thread), beside the store's own Events query for
//   the same range. "read_vs_query" is the read over the
//   query (target: at most 1.5); "read_vs_fields" the read over the query
//   plus reading each event's uid, title, notes, dates and flags, as any
//   user of the events must; "files_written" must stay 0.
// - BM_ReadGrowth: the read at 10,000 events over the read at 2,000
//   ("growth"; the events grow five-fold), and that growth over the store's
//   own query's growth between the same sizes ("growth_over_query", target:
//   at most 1.15). The read at 2,000 events takes under a millisecond, and
//   the query it stands on grows by more than five (about eight) between
//   the sizes, so the read's own growth swings around any fixed line; over
//   its query it fails only when the read's own work grows faster.
// - BM_WriteProject: UpdateCalendarFromProject for 5,000 sessions never
//   written (snapshots, the write thread, one new event file each, the
//   outcomes applied to the sessions), beside making 5,000 events through the
//   layer directly in a fresh folder of its own.
//   "write_vs_direct" (target: at most 1.5).
// Run it in a Release build: build-bench/bench/bench_CalendarSyncBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("could not write the bench folder");
}

QByteArray stamp(qint64 unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
}

// One calendar folder ("Work") of n events, ended before now and spread over
// the last 90 days, as another program would leave them.
void fillCalendar(const QString& root, const QString& folder, const QString& title, int n) {
    const QString dir = root + QLatin1Char('/') + folder;
    QDir().mkpath(dir);
    writeFile(dir + "/displayname", title.toUtf8() + "\n");
    writeFile(dir + "/components", "VEVENT\n");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 step = n > 0 ? (90 * 86400) / n : 0;
    for (int i = 0; i < n; ++i) {
        const qint64 start = now - 7200 - i * step;
        writeFile(dir + QString("/ev-%1.ics").arg(i),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Bench//EN\r\nBEGIN:VEVENT\r\nUID:ev-" +
                      QByteArray::number(i) + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + stamp(start) +
                      "\r\nDTEND:" + stamp(start + 1800) + "\r\nSUMMARY:Site visit " + QByteArray::number(i) +
                      "\r\nDESCRIPTION:poured the slab\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
}

// Every .ics file under the root with its modification time and size.
std::map<QString, std::pair<qint64, qint64>> files(const QString& root) {
    std::map<QString, std::pair<qint64, qint64>> out;
    QDirIterator it(root, {"*.ics"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        out[info.filePath()] = {info.lastModified().toMSecsSinceEpoch(), info.size()};
    }
    return out;
}

// The records, a calendar store over a fresh folder and the link registry.
struct World {
    explicit World(const std::function<void(const QString&)>& fill) {
        root = dir.path() + "/calendars";
        QDir().mkpath(root);
        fill(root);
        app = std::make_unique<App>();
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->UserName = QStringLiteral("Bench");
        app->Prefs->StopOthers = 0;
        app->ChangeKeeper = std::make_shared<ChangeKeeper>();
        app->Dravik = DravikBase::GetInstance();
        app->SessionBroadcaster = std::make_shared<Broadcaster>();
        app->EmployeeKeeper = std::make_shared<cEmployeeKeeper>();
        app->CatKeeper = CatKeeper_o::Create();
        app->ProjectKeeper = ProjectKeeper_o::Create();
        app->SessionKeeper = cSessionKeeper::Create();
        app->DeletedItems = std::make_shared<DeletedItemsKeeper>();
        app->ClientKeeper = ClientKeeper::Create();
        File::FileLoaded = true;
        store = FolderCalendarStore::Open(root);
        ALCalendarKit::detail::UseStoreForTests(store);
        keeper = std::make_shared<CalendarKeeper>();
        app->CalendarKeeper = keeper;
    }
    ~World() {
        keeper->EraseAll();
        app->CalendarKeeper.reset();
        ThreadKeeper::RestartThreads();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->EmployeeKeeper->EraseAll();
        File::FileLoaded = false;
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        store.reset();
        app.reset();
    }
    std::shared_ptr<Project> project(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<App> app;
    std::shared_ptr<FolderCalendarStore> store;
    std::shared_ptr<CalendarKeeper> keeper;
};

// Runs the event loop until the link's read has been imported.
void waitForRead(CalMac& link) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    for (;;) {
        QCoreApplication::processEvents();
        const auto* thread = link.ReadThread();
        if ((!thread || thread->isFinished()) && link.ImportsRunning() == 0)
            return;
        if (Clock::now() > deadline)
            throw std::runtime_error("the read did not end");
        QThread::yieldCurrentThread();
    }
}

struct ReadFigures {
    double read = std::numeric_limits<double>::max();
    double query = std::numeric_limits<double>::max();
    double queryAndFields = std::numeric_limits<double>::max();
    int written = 0;
};

// The fastest of `rounds` reads and of as many queries over n events.
ReadFigures measureRead(int n, int rounds) {
    World world([n](const QString& root) { fillCalendar(root, "work", "Work", n); });
    auto reader = world.project("Site Work");
    reader->SetCalendar("Work", QString(), true, false, true,
                        Date::fromUnixSeconds(Date::now().UnixSeconds() - 100 * 86400.0, 0));
    const auto link = world.keeper->GetiCal("Work");
    if (!link || !link->IsValid())
        throw std::runtime_error("the link found no calendar");
    waitForRead(*link);  // the first read imports every event
    const size_t imported = reader->GetAllSessions().size();
    if (imported < size_t(n))
        throw std::runtime_error("the first read did not import every event");
    const auto before = files(world.root);

    ReadFigures figures;
    const auto calendar = world.store->CalendarWithUID(link->GetCalKey(false));
    for (int r = 0; r < rounds; ++r) {
        // The same range as the recent-changes read asks for.
        Date from = Date::now();
        from.SetDay(from.Day() - 92);
        from.SetHour(0);
        from.SetMinute(0);
        Date to = Date::now();
        to.SetHour(23);
        to.SetMinute(59);
        auto t0 = Clock::now();
        const auto events = world.store->Events(from, to, calendar);
        figures.query = std::min(figures.query, secondsSince(t0));
        if (!events || events->size() != size_t(n))
            throw std::runtime_error("the query did not answer every event");

        // The query and reading the fields any user of an event needs.
        t0 = Clock::now();
        qsizetype sink = 0;
        const auto again = world.store->Events(from, to, calendar);
        for (const auto& event : *again) {
            sink += event->uid().size() + event->title().size() + event->notes().size();
            sink += event->startDate().has_value() + event->endDate().has_value() + event->isRepeating();
            sink += event->modificationDate().has_value();
        }
        benchmark::DoNotOptimize(sink);
        figures.queryAndFields = std::min(figures.queryAndFields, secondsSince(t0));

        t0 = Clock::now();
        link->ReadCalUpdateProjectsForRecentChanges();
        waitForRead(*link);
        figures.read = std::min(figures.read, secondsSince(t0));
    }
    if (reader->GetAllSessions().size() != imported)
        throw std::runtime_error("an unchanged read added sessions");
    const auto after = files(world.root);
    for (const auto& [path, values] : after) {
        const auto it = before.find(path);
        figures.written += it == before.end() || it->second != values;
    }
    return figures;
}

void BM_RecentChangesRead(benchmark::State& state) {
    const int n = int(state.range(0));
    ReadFigures best;
    for (auto _ : state) {
        const ReadFigures f = measureRead(n, 5);
        best.read = std::min(best.read, f.read);
        best.query = std::min(best.query, f.query);
        best.queryAndFields = std::min(best.queryAndFields, f.queryAndFields);
        best.written += f.written;
    }
    state.counters["events"] = n;
    state.counters["read_ms"] = best.read * 1e3;
    state.counters["query_ms"] = best.query * 1e3;
    state.counters["read_vs_query"] = best.read / best.query;
    state.counters["read_vs_fields"] = best.read / best.queryAndFields;
    state.counters["files_written"] = best.written;
}
BENCHMARK(BM_RecentChangesRead)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadGrowth(benchmark::State& state) {
    ReadFigures small, large;
    for (auto _ : state) {
        const ReadFigures s = measureRead(2000, 5);
        const ReadFigures l = measureRead(10000, 5);
        small.read = std::min(small.read, s.read);
        small.query = std::min(small.query, s.query);
        large.read = std::min(large.read, l.read);
        large.query = std::min(large.query, l.query);
    }
    state.counters["read_2000_ms"] = small.read * 1e3;
    state.counters["read_10000_ms"] = large.read * 1e3;
    state.counters["growth"] = large.read / small.read;
    state.counters["query_growth"] = large.query / small.query;
    state.counters["growth_over_query"] = (large.read / small.read) / (large.query / small.query);
}
BENCHMARK(BM_ReadGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kSessions = 5000;

// Seconds for UpdateCalendarFromProject over kSessions sessions, and for
// making as many events through the layer, in one fresh world.
std::pair<double, double> measureWrite() {
    World world([](const QString& root) { fillCalendar(root, "work", "Work", 0); });
    auto shed = world.project("Garden Shed");
    const double now = Date::now().UnixSeconds();
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < kSessions; ++i)
        sessions.push_back(shed->AddSession(Date::fromUnixSeconds(now - 3600.0 - 600.0 * i, 0), 1800,
                                            QString("poured the slab %1").arg(i), nullptr, Currency(), Currency(),
                                            QString(), true, false, nullptr, false, QString(), true, false));
    shed->SetCalendar("Work", QString(), false, true, false, Date::now());
    const auto link = world.keeper->GetiCal("Work");
    if (!link || !link->IsValid())
        throw std::runtime_error("the link found no calendar");

    auto t0 = Clock::now();
    link->UpdateCalendarFromProject(shed);
    const auto deadline = Clock::now() + std::chrono::seconds(300);
    for (;;) {
        QCoreApplication::processEvents();
        if (link->WritesRunning() == 0) {
            QCoreApplication::processEvents();
            if (std::all_of(sessions.begin(), sessions.end(), [](const auto& s) { return !s->iCalUID().isEmpty(); }))
                break;
        }
        if (Clock::now() > deadline)
            throw std::runtime_error("the write did not end");
        QThread::yieldCurrentThread();
    }
    const double writeSeconds = secondsSince(t0);

    // Then directly, in a fresh folder of its own as the link had: as many
    // events, made and saved one by one.
    QTemporaryDir otherDir;
    const QString otherRoot = otherDir.path() + "/calendars";
    fillCalendar(otherRoot, "direct", "Direct", 0);
    const auto otherStore = FolderCalendarStore::Open(otherRoot);
    const auto direct = otherStore->CalendarWithUID("direct");
    t0 = Clock::now();
    for (int i = 0; i < kSessions; ++i) {
        const auto event = direct->CreateEvent();
        event->setCalendar(direct);
        event->setTitle(QString("Garden Shed \u2014 poured the slab %1").arg(i));
        event->setStartDate(Date::fromUnixSeconds(now - 3600.0 - 600.0 * i, 0));
        event->setEndDate(Date::fromUnixSeconds(now - 1800.0 - 600.0 * i, 0));
        event->setNotes(QString("poured the slab %1").arg(i));
        if (!event->Save())
            throw std::runtime_error("a direct save failed");
    }
    const double directSeconds = secondsSince(t0);

    if (files(world.root + "/work").size() != size_t(kSessions))
        throw std::runtime_error("not every session became an event file");
    return {writeSeconds, directSeconds};
}

void BM_WriteProject(benchmark::State& state) {
    double write = std::numeric_limits<double>::max(), direct = write;
    for (auto _ : state) {
        const auto [w, d] = measureWrite();
        write = std::min(write, w);
        direct = std::min(direct, d);
    }
    state.counters["sessions"] = kSessions;
    state.counters["write_ms"] = write * 1e3;
    state.counters["direct_ms"] = direct * 1e3;
    state.counters["write_vs_direct"] = write / direct;
}
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("BELLWICK_HOME", home.path().toUtf8());
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

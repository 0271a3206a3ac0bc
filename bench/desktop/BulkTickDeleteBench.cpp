// Mark Done on every session of a session list, a move of a tenth of them
// to another project and Delete of a tenth, at 10,000, 50,000 and 100,000
// sessions in 10 projects, the list by project with its session rows (so
// each subtotal row holds a tenth of the sessions and hears every change of
// them). Each beside its anchor measured
// in the same run:
// - "tick_ratio": the list's Mark Done (SessionBox_o::SetTicked over every
//   row), its posts delivered, over a bare loop of Session::SetTicked over
//   the same sessions with the same posts delivered and no list (target: at
//   most 3); "tick_growth": Mark Done at this size over the size before
//   (target at 100,000 over 50,000: at most 2.3).
// - "move_ratio": a tenth of the sessions moved each to the next project
//   (Session::SetProject), posts delivered, over the same moves made with
//   no list (target: at most 3); "move_growth" as below, and
//   "move_growth_over_bare": it over the bare moves' own growth between the
//   same sizes (target at 100,000 over 50,000: at most 1.15). The bare moves
//   themselves grow by about 2.6 there, the sessions no longer fitting the
//   processor's caches, so the list's part is what must stay linear. Each
//   of the two is the fastest of kMoveRuns moves, the sessions moved back
//   between them: a move takes a few milliseconds at 10,000 sessions, and
//   a busy machine disturbs the fastest least.
// - "delete_ratio": a tenth of the sessions deleted under App.Freeze, posts
//   delivered, then App.Unfreeze(0), over the bare tick loop's time for as
//   many sessions (target: at most 3); "delete_growth" as above (at most 2.3).
// Every figure is the fastest of kRuns runs over a fresh list and fresh
// sessions: one run's figure swings by a fifth with what the machine does
// meanwhile, and a growth taken from two single runs swings twice as much.
// Run it in a Release build: build-bench/bench/bench_BulkTickDeleteBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "core/utils/UtilsDates.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "storage/datafile/File.h"
#include "ui/sessionlist/SessionBox_o.h"

#include "BenchApp.h"
#include "ProjectSessionList.h"
#include "BenchMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kProjects = 10;
constexpr int kMoveRuns = 3;
constexpr int kRuns = 5;

// Every post the changes made, delivered as the program delivers them: by
// firings of the later calls (CallLater), each making the deliveries the
// buses asked for since the one before, until none waits.
void deliver() {
    for (int firing = 0; firing < 100 && CallLater::WaitingCount() > 0; ++firing)
        CallLater::ProcessQueue();
    if (CallLater::WaitingCount() > 0)
        std::fprintf(stderr, "BulkTickDeleteBench: the posts were still being delivered after 100 firings\n");
}

struct Result {
    double bare = 0;
    double bareMove = 0;
    double move = 0;
    double tick = 0;
    double remove = 0;
    int removed = 0;
};

Result runOnce(int n) {
    auto app = makeBenchApp(BenchStores::Plain);
    app->TimeFormatter = std::make_shared<Number>();
    File::FileLoaded = true;
    std::vector<std::shared_ptr<Project>> projects;
    for (int p = 0; p < kProjects; ++p) {
        projects.push_back(std::make_shared<Project>(QStringLiteral("Project %1").arg(p), QString()));
        app->ProjectKeeper->AddNewProject(projects.back(), true, true);
    }
    std::vector<std::shared_ptr<Session>> sessions;
    sessions.reserve(size_t(n));
    const Date first = Date::fromLocalFields(2025, 1, 1, 9);
    for (int i = 0; i < n; ++i) {
        Date start = first;
        start.SetTotalSeconds(first.TotalSeconds() + double(i % 730) * 86400 + double(i % 7) * 600);
        sessions.push_back(projects[size_t(i % kProjects)]->AddSession(
            start, 60 * (1 + i % 240), QString(), nullptr, Currency(), Currency(), QString(), false, false, nullptr,
            false, QString(), true, false));
    }
    deliver();
    Result r;

    // The anchor: the same ticks and deliveries with no list listening.
    r.bare = secondsOf([&] {
        for (const auto& s : sessions)
            s->SetTicked(true);
        deliver();
    });
    for (const auto& s : sessions)
        s->SetTicked(false);
    deliver();

    // A tenth moved to the next project and back, as a command that changes
    // the project of many sessions moves them.
    std::vector<std::shared_ptr<Session>> moved;
    for (int i = 5; i < n; i += 10)
        moved.push_back(sessions[size_t(i)]);
    const auto moveAll = [&](int by) {
        for (size_t k = 0; k < moved.size(); ++k)
            moved[k]->SetProject(projects[size_t((5 + by) % kProjects)], false);
        deliver();
    };
    // The fastest of kMoveRuns moves; the last leaves the sessions moved
    // unless `back`.
    const auto fastestMove = [&](bool back) {
        double fastest = 1e9;
        for (int run = 0; run < kMoveRuns; ++run) {
            if (run > 0)
                moveAll(0);
            fastest = std::min(fastest, secondsOf([&] { moveAll(1); }));
        }
        if (back)
            moveAll(0);
        return fastest;
    };
    r.bareMove = fastestMove(true);

    auto shown = std::make_unique<ProjectSessionList>(projects);
    SessionBox_o& list = *shown->box;

    r.tick = secondsOf([&] {
        list.SetTicked(false, true);
        deliver();
    });
    for (const auto& s : sessions)
        if (!s->Ticked())
            std::fprintf(stderr, "BulkTickDeleteBench: a session was not marked done\n");

    r.move = fastestMove(false);
    if (!list.HaveSession(moved.front()))
        std::fprintf(stderr, "BulkTickDeleteBench: a moved session left the list\n");

    std::vector<std::shared_ptr<Session>> doomed;
    for (int i = 0; i < n; i += 10)
        doomed.push_back(sessions[size_t(i)]);
    r.removed = int(doomed.size());
    r.remove = secondsOf([&] {
        app->Freeze = true;
        for (const auto& s : doomed)
            s->Delete(false, nullptr, false, false);
        deliver();
        app->Unfreeze(0);
    });
    if (list.HaveSession(doomed.front()))
        std::fprintf(stderr, "BulkTickDeleteBench: a deleted session stayed in the list\n");

    shown.reset();
    for (const auto& s : sessions)
        s->Kill();
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    File::FileLoaded = false;
    return r;
}

void BM_MarkDoneAndDelete(benchmark::State& state) {
    const int n = int(state.range(0));
    Result r;
    bool first = true;
    for (auto _ : state) {
        const Result run = runOnce(n);
        if (first) {
            r = run;
            first = false;
            continue;
        }
        r.bare = std::min(r.bare, run.bare);
        r.bareMove = std::min(r.bareMove, run.bareMove);
        r.move = std::min(r.move, run.move);
        r.tick = std::min(r.tick, run.tick);
        r.remove = std::min(r.remove, run.remove);
    }
    state.counters["sessions"] = n;
    state.counters["bare_ms"] = r.bare * 1e3;
    state.counters["tick_ms"] = r.tick * 1e3;
    state.counters["delete_ms"] = r.remove * 1e3;
    state.counters["tick_ratio"] = r.tick / r.bare;
    state.counters["move_ms"] = r.move * 1e3;
    state.counters["bare_move_ms"] = r.bareMove * 1e3;
    state.counters["move_ratio"] = r.move / r.bareMove;
    state.counters["delete_ratio"] = r.remove / (r.bare * r.removed / n);
    // The sizes run in order: each is compared with the one before.
    static Result previous;
    if (previous.tick > 0) {
        state.counters["tick_growth"] = r.tick / previous.tick;
        state.counters["delete_growth"] = r.remove / previous.remove;
        state.counters["move_growth"] = r.move / previous.move;
        state.counters["bare_move_growth"] = r.bareMove / previous.bareMove;
        state.counters["move_growth_over_bare"] = (r.move / previous.move) / (r.bareMove / previous.bareMove);
    }
    previous = r;
}
BENCHMARK(BM_MarkDoneAndDelete)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(kRuns);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Widgets);
}

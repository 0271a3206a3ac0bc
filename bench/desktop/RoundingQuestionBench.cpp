// The preferences window's "Yes" to rounding the sessions entered by hand,
// over 100,000 and 200,000 sessions of which half are flagged, beside
// calling the flag's setter directly on the same flagged sessions. Counters:
// "ratio" (the whole answer over the direct calls; target at most 1.3) and
// "growth" (200,000 over 100,000; target at most 2.2). Release build:
// build-bench/bench/bench_RoundingQuestionBench
#include "core/bus/CallLater.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/File.h"
#include "windows/preferences/Pref_win.h"

#include "BenchApp.h"
#include "BenchMain.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One fresh data set of n sessions, half flagged, with nothing waiting on the
// buses; the seconds taken either by the window's whole "Yes" answer or by
// the setter called directly on the flagged sessions (each on its own fresh
// set, so both record every change for the first time).
double runOnce(int n, bool answer) {
    using clock = std::chrono::steady_clock;
    auto app = makeBenchApp(BenchStores::Plain);
    ScriptedUserDialogs dialogs;
    UserDialogs::setInstance(&dialogs);
    auto project = std::make_shared<Project>(QStringLiteral("Bench"), QString());
    app->ProjectKeeper->AddNewProject(project, true, true);
    app->Prefs->SetDefaultProject(project);
    std::vector<std::shared_ptr<Session>> all, flagged;
    all.reserve(size_t(n));
    flagged.reserve(size_t(n / 2));
    const Date start = Date::now();
    for (int i = 0; i < n; ++i) {
        auto s = project->AddSession(start, 60, QString(), nullptr, Currency(), Currency(), QString(), false, false,
                                     nullptr, false, QString(), true, false);
        // A session made here starts exempt from rounding: the other half
        // is made plain, so that the answer walks past sessions it leaves.
        if (i % 2 == 0)
            flagged.push_back(s);
        else
            s->SetDoNotRound(false);
        all.push_back(s);
    }
    // The posts of making them were delivered long before the user answers.
    for (const auto& s : all)
        s->Bus()->ProcessQueue(true);
    app->SessionBroadcaster->ProcessQueue(true);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    CallLater::ProcessQueue();
    Pref_win* w = Pref_win::Instance();
    w->UpRadio->setChecked(true);
    w->RoundingChanged = true;
    dialogs.answers = {UserDialogs::Answer::Yes};

    const auto t0 = clock::now();
    if (answer) {
        w->AskUserAboutRounding();
    } else {
        for (const auto& s : flagged)
            s->SetDoNotRound(false);
    }
    const auto t1 = clock::now();
    for (const auto& s : flagged)
        if (s->DoNotRound())
            throw std::runtime_error("a flag was left");
    if (answer && dialogs.asked.size() != 1)
        throw std::runtime_error("the question was not asked once");
    delete w;
    UserDialogs::setInstance(nullptr);
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_YesOverSessions(benchmark::State& state) {
    const int n = int(state.range(0));
    double answer = std::numeric_limits<double>::max(), direct = answer;
    for (auto _ : state) {
        answer = std::min(answer, runOnce(n, true));
        direct = std::min(direct, runOnce(n, false));
    }
    state.counters["sessions"] = n;
    state.counters["answer_ms"] = answer * 1e3;
    state.counters["direct_ms"] = direct * 1e3;
    state.counters["ratio"] = answer / direct;
}
BENCHMARK(BM_YesOverSessions)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both sizes in each iteration, so both see the same machine load; each
// size's fastest run counts.
void BM_GrowthFrom100kTo200k(benchmark::State& state) {
    double small = std::numeric_limits<double>::max(), large = small;
    for (auto _ : state) {
        small = std::min(small, runOnce(100000, true));
        large = std::min(large, runOnce(200000, true));
    }
    state.counters["growth"] = large / small;
}
BENCHMARK(BM_GrowthFrom100kTo200k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Widgets, [](const QString& home) {
        (void)home;
        File::FileLoaded = true;
    });
}

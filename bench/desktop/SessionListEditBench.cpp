// The session list's Edit commands over the 100,000-session fixture of
// SessionListLiveBench (200 projects, two years of days), in one run:
// - "fill": the reload and rebuild of the list of every project, by day then
//   project with session rows (the anchor of the figures below);
// - "select all, cut, paste": a list of the two projects that hold 1,000 of
//   the sessions: Select All, Cut (copy to the clipboard, then delete under
//   one freeze) and Paste (the same sessions back with their own UIDs, one
//   reload). Target: cut_paste_share (its time / fill) at most 2;
// - "delete": 1,000 session rows selected in the big list and deleted with
//   Edit > Delete (no question), delivered. Target: delete_share at most 2;
// - "sort, round": Sort by Date over the big list (subtotals removed), the
//   same sort again, and rounding applied to 1,000 selected rows, delivered
//   to both lists (no target; figures to compare).
// Run it in a Release build: build-bench/bench/bench_SessionListEditBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "storage/datafile/File.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include "BenchApp.h"
#include "ProjectSessionList.h"
#include "BenchRun.h"
#include "SessionListSample.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    double fill = 0;
    double cutPaste = 0;
    double deleteRows = 0;
    double sortByDate = 0;
    double sortAgain = 0;
    double rounding = 0;
    int moved = 0;
    int deleted = 0;
};

void deliver(App& app, const std::vector<std::shared_ptr<Session>>& sessions) {
    for (const auto& s : sessions)
        if (s->BusIfAny())
            s->Bus()->ProcessQueue(true);
    app.SessionBroadcaster->ProcessQueue(true);
}

Result runOnce(int n) {
    auto app = makeBenchApp(BenchStores::Plain);
    app->TimeFormatter = std::make_shared<Number>();
    auto sample = makeSessionListSample(*app, n);
    auto& projects = sample.projects;
    auto& sessions = sample.sessions;
    UIState state;
    ShowEveryDate(state);
    state.GetCurrentState()->ViewData()->ShowZeroDurationSubtotals = false;
    const QStringList headings = SessionListHeadings();
    const auto makeList = [&](const std::vector<std::shared_ptr<Project>>& set) {
        auto list = std::make_unique<SessionBox_o>(headings);
        list->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        list->InitUIState(&state);
        list->resize(800, 600);
        list->SubtotalList = {4, 1};
        list->SubTotalShowDetails = true;
        list->ShowAllProjects = false;
        list->myProjects.assign(set.begin(), set.end());
        list->myProjects.insert(list->myProjects.begin(), nullptr);
        return list;
    };
    Result r;

    auto all = makeList(projects);
    const auto f0 = Clock::now();
    all->UpdateSessions();
    r.fill = secondsBetween(f0, Clock::now());

    // Two projects: 1,000 of the sessions.
    auto two = makeList({projects[0], projects[1]});
    two->UpdateSessions();
    const auto c0 = Clock::now();
    two->mSelectAll();
    two->_EditCut_Action();
    deliver(*app, sessions);
    two->_EditPaste_Action();
    deliver(*app, sessions);
    r.cutPaste = secondsBetween(c0, Clock::now());
    r.moved = int(two->mySessions.size());

    // 1,000 session rows of the big list, deleted.
    all->UpdateSessions();
    std::vector<int> rows;
    for (int row = 0; row < all->ListCount() && rows.size() < 1000; row += 7)
        if (all->GetSession(row))
            rows.push_back(row);
    for (const int row : rows)
        all->selectionModel()->select(all->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto d0 = Clock::now();
    all->mEditDelete(false);
    deliver(*app, sessions);
    r.deleteRows = secondsBetween(d0, Clock::now());
    r.deleted = int(rows.size());

    all->UpdateSessions();
    const auto s0 = Clock::now();
    all->SortbyDate();
    const auto s1 = Clock::now();
    all->SortbyDate();
    r.sortByDate = secondsBetween(s0, s1);
    r.sortAgain = secondsBetween(s1, Clock::now());
    all->clearSelection();
    int picked = 0;
    for (int row = 0; row < all->ListCount() && picked < 1000; row += 7)
        if (all->GetSession(row)) {
            all->selectionModel()->select(all->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ++picked;
        }
    const auto r0 = Clock::now();
    all->mEditReapplyRounding();
    deliver(*app, sessions);
    r.rounding = secondsBetween(r0, Clock::now());

    all->Event_Close();
    two->Event_Close();
    releaseSessionListSample(*app, sessions);
    return r;
}

void BM_SessionListEdit(benchmark::State& state) {
    Result r;
    for (auto _ : state)
        r = runOnce(100000);
    state.counters["fill_100k_s"] = r.fill;
    state.counters["cut_paste_1000_s"] = r.cutPaste;
    state.counters["cut_paste_share"] = r.cutPaste / r.fill;
    state.counters["delete_1000_s"] = r.deleteRows;
    state.counters["delete_share"] = r.deleteRows / r.fill;
    state.counters["sessions_cut"] = r.moved;
    state.counters["rows_deleted"] = r.deleted;
    state.counters["sort_by_date_s"] = r.sortByDate;
    state.counters["sort_again_s"] = r.sortAgain;
    state.counters["round_1000_s"] = r.rounding;
}

BENCHMARK(BM_SessionListEdit)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    File::FileLoaded = true;
    return runBenchmarks(argc, argv);
}

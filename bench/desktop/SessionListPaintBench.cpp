// The session list at 100,000 sessions (200 projects over two years of
// days, as the list's build benchmark makes them), timesheet view with
// details (kinds total, day, project), shown offscreen at 900 x 600, each
// figure the median of 100 runs in one process:
// - "repaint_page_ms": scroll down one page and repaint the list at once;
// - "select_one_ms": add one row to the selection, with the change event
//   and the totals label showing the selection's totals;
// - "select_one_all_items_ms": the same with the label showing the totals of
//   all items (active filters), which walks every row;
// - "select_all_ms": Select All (one change event) with the label update;
// - "totals_after_change_ms": the all-items totals right after a post, when
//   the kept sums of all rows are walked again (no target: once per change).
// Each target is under 16 ms (a frame). The same repaint at 1,000 sessions
// is the anchor: "repaint_ratio" (100,000 / 1,000) at most 2, so that
// painting costs what is in view, not what is in the list.
// Release build on the shared 8-core machine (busy, load about 17), 116,059
// lines: repaint 3.4 ms (2.1 ms at 1,000 sessions, ratio 1.6), one more
// selected row 3.3 ms, the same with all-items totals 3.8 ms, Select All
// 4.6 ms; the all-items totals right after a change 60 ms (once per change).
// Run it in a Release build: build-bench/bench/bench_SessionListPaintBench
#include "core/App.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/main/DisplayTotalV2.h"

#include "BenchApp.h"
#include "BenchRun.h"
#include "SessionListSample.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double ms(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Figures {
    double repaint = 0;
    double selectOne = 0;
    double selectOneAllItems = 0;
    double selectAll = 0;
    double totalsAfterChange = 0;
    int lines = 0;
};

Figures runAt(int n, bool everything) {
    auto app = makeBenchApp(BenchStores::Plain);
    app->TimeFormatter = std::make_shared<Number>();
    auto sample = makeSessionListSample(*app, n, [](int i) { return QStringLiteral("notes %1").arg(i % 50); });
    auto& sessions = sample.sessions;

    UIState state;
    state.GetCurrentState()->SetSegmentedLabelState(1);
    state.GetCurrentState()->ViewData()->SetDateByString(QStringLiteral("All Dates"));
    state.GetCurrentState()->ViewData()->SetShowDetails(true);
    QWidget window;
    window.resize(900, 660);
    auto* list = new SessionBox_o(QStringList(13, QStringLiteral(" ")), &window);
    auto* label = new DisplayTotalV2(&window);
    list->Init(nullptr, label, nullptr, nullptr, nullptr, nullptr, nullptr);
    list->InitUIState(&state);
    label->Init(list, nullptr, nullptr, false);
    list->setGeometry(0, 0, 900, 600);
    list->SetColumnsDetails();
    list->ShowAllProjects = true;
    list->CatsHaveAll = true;
    list->SubtotalList = {2, 4, 1};
    list->SubTotalShowDetails = true;
    list->SetSessions(sessions);
    list->CreateMasterSubtotal();
    window.show();
    QApplication::processEvents();
    list->viewport()->repaint();

    Figures f;
    f.lines = list->ListCount();
    const int page = std::max(1, list->viewport()->height() / list->RowHeight());
    // Fewer rounds for a quick look under a profiler.
    const int rounds = qEnvironmentVariableIsSet("BELLWICK_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BELLWICK_BENCH_ROUNDS") : 100;
    std::vector<double> repaint, selectOne, selectOneAll, selectAll;
    for (int i = 0; i < rounds; ++i) {
        const int top = (i * page) % std::max(1, f.lines - page);
        repaint.push_back(ms([&] {
            list->SetScrollPosition(top + page);
            list->viewport()->repaint();
        }));
    }
    f.repaint = medianMs(repaint);
    if (!everything)
        return f;

    QItemSelectionModel* selection = list->selectionModel();
    const auto row = [&](int r) { return list->model()->index(r, 0); };
    for (int i = 0; i < rounds; ++i) {
        const int r = 10 + i * 997 % (f.lines - 20);
        selection->select(row(r), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selectOne.push_back(ms([&] {
            selection->select(row(r + 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            list->viewport()->repaint();
        }));
    }
    f.selectOne = medianMs(selectOne);

    // The label showing all items (as with active filters) walks every row.
    label->ShowSelectionOnly = false;
    for (int i = 0; i < rounds; ++i) {
        const int r = 10 + i * 997 % (f.lines - 20);
        list->clearSelection();
        selectOneAll.push_back(ms([&] {
            selection->select(row(r), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            label->ShowWhat = 2;
            label->Update();
            list->viewport()->repaint();
        }));
    }
    f.selectOneAllItems = medianMs(selectOneAll);
    // Right after a post (a session changed): the sums of all rows are
    // walked once again.
    std::vector<double> afterChange;
    for (int i = 0; i < std::max(3, rounds / 10); ++i)
        afterChange.push_back(ms([&] {
            ++list->TotalsGeneration;
            label->ShowWhat = 2;
            label->Update();
        }));
    f.totalsAfterChange = medianMs(afterChange);
    label->ShowSelectionOnly = true;

    for (int i = 0; i < rounds; ++i) {
        list->clearSelection();
        selectAll.push_back(ms([&] {
            list->mSelectAll();
            list->viewport()->repaint();
        }));
    }
    f.selectAll = medianMs(selectAll);

    list->DeleteAllRowsSafely();
    releaseSessionListSample(*app, sessions);
    return f;
}

void BM_SessionListPaint(benchmark::State& state) {
    Figures small, large;
    for (auto _ : state) {
        small = runAt(1000, false);
        large = runAt(100000, true);
    }
    state.counters["lines_100k"] = large.lines;
    state.counters["repaint_page_1k_ms"] = small.repaint;
    state.counters["repaint_page_ms"] = large.repaint;
    state.counters["repaint_ratio"] = small.repaint > 0 ? large.repaint / small.repaint : 0;
    state.counters["select_one_ms"] = large.selectOne;
    state.counters["select_one_all_items_ms"] = large.selectOneAllItems;
    state.counters["select_all_ms"] = large.selectAll;
    state.counters["totals_after_change_ms"] = large.totalsAfterChange;
}

BENCHMARK(BM_SessionListPaint)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    File::FileLoaded = true;
    return runBenchmarks(argc, argv);
}

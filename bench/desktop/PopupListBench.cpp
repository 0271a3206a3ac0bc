// Opening a searchable popup's list (rows built, placed and selected) and one
// type-ahead keystroke that narrows it, at 1,000 and 10,000 rows in multiple
// selection, so that every row carries a check-box picture. Target: the
// keystroke under 16 ms at 1,000 rows; 10,000 is reported. The counter
// "boxes_drawn" shows the check-box pictures are drawn twice per run at most,
// however many rows. Run it in a Release build:
// build-bench/bench/bench_PopupListBench
#include "core/App.h"
#include "settings/Preferences_o.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/controls/ccCustomPopup.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Fixture {
    explicit Fixture(int rows) {
        popup = std::make_unique<ccCustomPopup>();
        popup->MultipleSelection = true;
        popup->AlphaSort = false;
        for (int i = 0; i < rows; ++i)
            popup->AddMenuItem(QStringLiteral("%1 Project %2").arg(QChar('a' + i % 26)).arg(i), QPixmap(),
                               false, i, i % 3 == 0);
        window = PopUpWindow::instance();
        window->Caller = popup.get();
    }
    std::unique_ptr<ccCustomPopup> popup;
    PopUpWindow* window;
};

void BM_OpenList(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.window->ClearRows();
        for (const auto& item : f.popup->PopUpValues)
            f.window->AddItemRow(item);
        f.window->DropTrailingEmptyRow();
        f.window->resize(int(f.popup->CalcMaxPopupWidth()), f.popup->CalcMaxPopupHeightandPosition());
        f.window->setListIndex(0);
    }
    state.counters["boxes_drawn"] = ccCustomPopup::CheckBoxesDrawn();
}

void BM_TypeAheadKeystroke(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.window->setKeyInputBuffer(QString());
        state.ResumeTiming();
        f.window->lbPopupList_KeyDown(QStringLiteral("b"));
    }
    state.counters["rows_left"] = f.window->RowCount();
    state.counters["boxes_drawn"] = ccCustomPopup::CheckBoxesDrawn();
}

BENCHMARK(BM_OpenList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAheadKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    App app;
    app.Prefs = std::make_shared<Preferences_o>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

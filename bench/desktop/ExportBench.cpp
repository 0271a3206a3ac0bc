// Exporting 100,000 and 200,000 sessions (Export All, the colon format,
// grouped by day and project) through the export windows' save, measured
// against writing the same bytes through the same safe writer. Targets:
// "ratio" (export / bare write at 100,000) at most 5; "growth" (export at
// 200,000 / at 100,000) at most 2.3; "mem_x_file" (peak memory the export
// added / file size) at most 3. The same for the presets window's
// file ("bonus_") and for the clipboard's text alone ("text_", against the
// same bare write). Each line ends "ok" or "OVER TARGET".
//
// The bare write of a file this size takes a few hundredths of a second and
// swings by half from one write to the next with the disk's other traffic,
// so one pair of timings says more about the disk than about the export.
// Each export is followed at once by the bare write of its bytes, six
// rounds for each size in two turns, and each figure is the best of its
// rounds. Run it in a Release build:
// build-bench/bench/bench_ExportBench
#include "model/category/Category.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "reports/export/ExportReport.h"
#include "storage/datafile/File.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QComboBox>

#include "BenchApp.h"
#include "BenchRun.h"
#include "ProcMemory.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Fixture {
    std::unique_ptr<App> app;
    std::vector<std::shared_ptr<Session>> sessions;
    UIState state;
    std::unique_ptr<SessionBox_o> list;
    explicit Fixture(int n) {
        app = makeBenchApp(BenchStores::Plain);
        app->TimeFormatter = std::make_shared<Number>();
        std::vector<std::shared_ptr<Project>> projects;
        for (int p = 0; p < 200; ++p) {
            auto project = std::make_shared<Project>(QStringLiteral("Project %1").arg(p), QString());
            app->ProjectKeeper->AddNewProject(project, true, true);
            projects.push_back(project);
        }
        // Every session has its team member and category, as read from a file.
        const auto member = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bench"), QStringLiteral("BE"));
        const auto category = Category::make(QStringLiteral("Design"), Currency::fromUnits(60), 0, QStringLiteral("C-1"));
        app->CatKeeper->NoCategory = category;
        app->CatKeeper->AddNewCategory(category, true);
        sessions.reserve(size_t(n));
        const Date first = Date::fromLocalFields(2025, 1, 1, 9);
        for (int i = 0; i < n; ++i) {
            Date start = first;
            start.SetTotalSeconds(first.TotalSeconds() + double(i % 730) * 86400 + double(i % 7) * 600);
            sessions.push_back(projects[size_t(i * 7919 % 200)]->AddSession(
                start, 60 * (1 + i % 240), QStringLiteral("Notes \"%1\"").arg(i), category, Currency(), Currency(),
                QString(), false, false, member, false, QString(), true, false));
        }
        state.GetCurrentState()->SetSegmentedLabelState(1);
        state.GetCurrentState()->ViewData()->SetDateByString(QStringLiteral("All Dates"));
        QStringList headings;
        for (int c = 0; c < 13; ++c)
            headings << QString::number(c);
        list = std::make_unique<SessionBox_o>(headings);
        list->InitUIState(&state);
        list->myProjects = {nullptr};
        list->myProjects.insert(list->myProjects.end(), projects.begin(), projects.end());
        list->SubtotalList = {2, 4, 1};
        list->SubTotalShowDetails = true;
        list->SetSessions(sessions);
        list->CreateMasterSubtotal();
    }
    ~Fixture() {
        list->DeleteAllRowsSafely();
        for (const auto& s : sessions)
            s->Kill();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
    }
};

enum class Kind { File, Bonus, Text };
constexpr Kind kKinds[] = {Kind::File, Kind::Bonus, Kind::Text};
// Two turns of three rounds for each size.
constexpr int kTurns = 2;
constexpr int kRoundsPerTurn = 3;

// The best of the rounds for one kind and size: the export and the bare
// write of its bytes, each timed on its own; the worst memory figure.
struct Best {
    double run = 1e300, bare = 1e300, memRatio = 0;
    qint64 bytes = 0;
};

// One list with both export windows on it, set to the colon format; each
// export is followed at once by a bare write of the same bytes, so that both
// meet the same disk and the same load.
struct Exports {
    explicit Exports(int n) : fx(n) {
        file.Constructor(fx.list.get());
        file.pmFormat->setCurrentIndex(1);
        bonus.Constructor(fx.list.get());
        bonus.FormatPop->setCurrentIndex(1);
    }
    void round(Best (&best)[3]) {
        using clock = std::chrono::steady_clock;
        for (const Kind kind : kKinds) {
            Best& b = best[int(kind)];
            const QString path = dir.filePath(QStringLiteral("report.txt"));
            const QString barePath = dir.filePath(QStringLiteral("bare.txt"));
            dialogs.files << FolderItem(path);
            // What earlier rounds freed goes back to the system first, or an
            // export filling it again would show no growth at all.
            malloc_trim(0);
            const long before = statusKb("VmRSS:");
            resetPeak();
            const auto t0 = clock::now();
            QString text;
            if (kind == Kind::Text)
                text = file.GetData();
            else if (kind == Kind::File)
                file.SaveFile();
            else
                bonus.SaveFile();
            const double run = std::chrono::duration<double>(clock::now() - t0).count();
            const long peak = statusKb("VmHWM:");
            const QByteArray bytes = kind == Kind::Text ? ExportReport::FileBytes(text) : [&] {
                QFile in(path);
                return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
            }();
            text.clear();
            const auto b0 = clock::now();
            SafeFileWriter::Write(barePath, bytes);
            const double bare = std::chrono::duration<double>(clock::now() - b0).count();
            QFile::remove(path);
            QFile::remove(barePath);
            b.run = std::min(b.run, run);
            b.bare = std::min(b.bare, bare);
            b.bytes = bytes.size();
            if (b.bytes)
                b.memRatio = std::max(b.memRatio, double(peak - before) * 1024.0 / double(b.bytes));
        }
    }
    Fixture fx;
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    ExportReport file;
    ExportReportBonus bonus;
};

bool report(benchmark::State& state, const char* prefix, const Best& at100k, const Best& at200k) {
    const std::string p(prefix);
    const double ratio = at100k.run / at100k.bare;
    const double growth = at200k.run / at100k.run;
    state.counters[p + "export_100k_s"] = at100k.run;
    state.counters[p + "bare_100k_s"] = at100k.bare;
    state.counters[p + "ratio"] = ratio;
    state.counters[p + "growth"] = growth;
    state.counters[p + "mem_x_file"] = at100k.memRatio;
    state.counters[p + "file_100k_MB"] = double(at100k.bytes) / 1e6;
    const bool met = ratio <= 5 && growth <= 2.3 && at100k.memRatio <= 3;
    std::printf("%-6s export %.3f s  bare %.3f s  ratio %.2f (<= 5)  growth %.2f (<= 2.3)  memory %.2fx file (<= 3)  "
                "%.1f MB  %s\n",
                prefix[0] ? std::string(p.begin(), p.end() - 1).c_str() : "file", at100k.run, at100k.bare, ratio,
                growth, at100k.memRatio, double(at100k.bytes) / 1e6, met ? "ok" : "OVER TARGET");
    return met;
}

void BM_Export(benchmark::State& state) {
    Best at100k[3], at200k[3];
    for (auto _ : state) {
        // The sizes take turns, each list built once a turn and exported
        // in rounds; the best of all rounds stands for each figure.
        for (int turn = 0; turn < kTurns; ++turn)
            for (const int n : {100000, 200000}) {
                Exports exports(n);
                for (int r = 0; r < kRoundsPerTurn; ++r)
                    exports.round(n == 100000 ? at100k : at200k);
            }
    }
    bool met = report(state, "", at100k[0], at200k[0]);
    met = report(state, "bonus_", at100k[1], at200k[1]) && met;
    met = report(state, "text_", at100k[2], at200k[2]) && met;
    state.SetLabel(met ? "ok" : "OVER TARGET");
}

BENCHMARK(BM_Export)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    File::FileLoaded = true;
    return runBenchmarks(argc, argv);
}

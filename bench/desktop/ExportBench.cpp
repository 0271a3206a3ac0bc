// Exporting 100,000 and 200,000 sessions (Export All, the colon format,
// grouped by day and project) through the export windows' save, measured in
// the same run against writing the same bytes through the same safe writer.
// Targets: "ratio" (export / bare write at 100,000) at most 5; "growth"
// (export at 200,000 / at 100,000) at most 2.3; "mem_x_file" (peak memory
// the export added / file size) at most 3. The same for the presets
// window's Mac Roman file ("bonus_") and for the clipboard's text alone
// ("text_", against the same bare write). Run it in a Release build:
// build-bench/bench/bench_ExportBench
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "reports/export/ExportReport.h"
#include "storage/datafile/File.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/Number.h"
#include "ui/controls/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QComboBox>

#include "BenchApp.h"
#include "ProcMemory.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Figures {
    double run = 0, bare = 0, memRatio = 0;
    qint64 bytes = 0;
};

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

// One export of the kind: "file" (the export window), "bonus" (the presets
// window) or "text" (the clipboard's text only).
Figures runOnce(int n, const QString& kind) {
    using clock = std::chrono::steady_clock;
    Fixture fx(n);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed(&dialogs);
    ExportReport* w = kind == QLatin1String("bonus") ? new ExportReportBonus : new ExportReport;
    w->Constructor(fx.list.get());
    // The colon format.
    if (auto* bonus = qobject_cast<ExportReportBonus*>(w))
        bonus->FormatPop->setCurrentIndex(1);
    else
        w->pmFormat->setCurrentIndex(1);
    dialogs.files << FolderItem(path);

    Figures f;
    const long before = statusKb("VmRSS:");
    resetPeak();
    const auto t0 = clock::now();
    QString text;
    if (kind == QLatin1String("text"))
        text = w->GetData();
    else
        w->SaveFile();
    const auto t1 = clock::now();
    const long peak = statusKb("VmHWM:");
    f.run = std::chrono::duration<double>(t1 - t0).count();
    const QByteArray bytes = kind == QLatin1String("text") ? ExportReport::FileBytes(text) : [&] {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    f.bytes = bytes.size();
    f.memRatio = f.bytes ? double(peak - before) * 1024.0 / double(f.bytes) : 0;
    const auto b0 = clock::now();
    SafeFileWriter::Write(dir.filePath(QStringLiteral("bare.txt")), bytes);
    f.bare = std::chrono::duration<double>(clock::now() - b0).count();
    delete w;
    return f;
}

void report(benchmark::State& state, const char* prefix, const Figures& at100k, const Figures& at200k) {
    const std::string p(prefix);
    state.counters[p + "export_100k_s"] = at100k.run;
    state.counters[p + "bare_100k_s"] = at100k.bare;
    state.counters[p + "ratio"] = at100k.run / at100k.bare;
    state.counters[p + "growth"] = at200k.run / at100k.run;
    state.counters[p + "mem_x_file"] = at100k.memRatio;
    state.counters[p + "file_100k_MB"] = double(at100k.bytes) / 1e6;
}

void BM_Export(benchmark::State& state) {
    Figures file1, file2, bonus1, bonus2, text1, text2;
    for (auto _ : state) {
        file1 = runOnce(100000, QStringLiteral("file"));
        file2 = runOnce(200000, QStringLiteral("file"));
        bonus1 = runOnce(100000, QStringLiteral("bonus"));
        bonus2 = runOnce(200000, QStringLiteral("bonus"));
        text1 = runOnce(100000, QStringLiteral("text"));
        text2 = runOnce(200000, QStringLiteral("text"));
    }
    report(state, "", file1, file2);
    report(state, "bonus_", bonus1, bonus2);
    report(state, "text_", text1, text2);
}

BENCHMARK(BM_Export)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    File::FileLoaded = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

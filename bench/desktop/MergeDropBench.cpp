// Dropping a file that is no data file on the merge window's list: a 4 GB
// sparse file (a disk image dropped by mistake) and a file whose first line
// is 100 MB long, each sent to the list as a drop of its file URL, as a drag
// from the file manager arrives. Targets for the 4 GB file: refused within
// 50 ms ("refusal_ms", the worst of the runs) and the peak memory grown by
// less than 2 MiB ("peak_growth_kib", the worst of the runs); the long
// first line is measured beside it. Both must be refused with "That file
// cannot be merged.". Each line ends "ok" or "OVER TARGET".
// Run it in a Release build: build-bench/bench/bench_MergeDropBench
#include "platform/desktop/UserDialogs.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"
#include "settings/Preferences_o.h"

#include "BenchApp.h"
#include "BenchRun.h"
#include "ProcMemory.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr double kTargetMs = 50;
constexpr long kTargetPeakKiB = 2048;
constexpr int kRuns = 5;

// Free room in the folder, in bytes.
qint64 freeBytes(const QString& folder) {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return 0;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

// A 4 GB file of no data: its size set, nothing written, so that it takes
// no room on a file system with sparse files. False when it cannot be made
// or would take real room.
bool makeSparse(const QString& path, QString* why) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = QStringLiteral("cannot create the sparse file");
        return false;
    }
    const bool sized = ::ftruncate(fd, 4LL * 1024 * 1024 * 1024) == 0;
    struct stat st {};
    const bool sparse = ::fstat(fd, &st) == 0 && qint64(st.st_blocks) * 512 < 1024 * 1024;
    ::close(fd);
    if (!sized || !sparse) {
        *why = sized ? QStringLiteral("the file system keeps no sparse files") : QStringLiteral("ftruncate failed");
        return false;
    }
    return true;
}

struct Figures {
    double worstMs = 0;
    long worstPeakKiB = 0;
    bool refused = true;
};

// Drops the file on the list kRuns times; the worst time and peak growth.
Figures dropOn(MergeWin& window, ScriptedUserDialogs& dialogs, const QString& path) {
    using clock = std::chrono::steady_clock;
    Figures f;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    for (int run = 0; run < kRuns; ++run) {
        dialogs.asked.clear();
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        resetPeak();
        // A drag from the file manager enters the list before it drops.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.DragBox->viewport(), &enter);
        const auto t0 = clock::now();
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.DragBox->viewport(), &drop);
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        const long peak = statusKb("VmHWM:");
        f.worstMs = std::max(f.worstMs, ms);
        f.worstPeakKiB = std::max(f.worstPeakKiB, peak - before);
        f.refused = f.refused && window.DragBox->count() == 0 &&
                    dialogs.asked == QStringList{ListBoxFileDrop::CannotMergeMessage()};
    }
    return f;
}

void BM_MergeDropRefusal(benchmark::State& state) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The sparse file takes no room; the long line takes 100 MB.
    if (freeBytes(dir.path()) < 400LL * 1024 * 1024) {
        state.SkipWithError("less than 400 MB free for the long-line file");
        return;
    }
    const QString sparse = dir.filePath(QStringLiteral("disk.img"));
    QString why;
    if (!makeSparse(sparse, &why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    const QString longLine = dir.filePath(QStringLiteral("long.bwd"));
    {
        QFile out(longLine);
        if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray(100 * 1024 * 1024, '7')) < 0 ||
            out.write("\nBellwickDataFile\nAnna\n") < 0) {
            state.SkipWithError("cannot write the long-line file");
            return;
        }
    }
    auto app = makeBenchApp(BenchStores::Plain);
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed(&dialogs);
    QPointer<MergeWin> window = MergeWin::ShowShared();
    Figures big, line;
    for (auto _ : state) {
        big = dropOn(*window, dialogs, sparse);
        line = dropOn(*window, dialogs, longLine);
    }
    delete window.data();
    if (!big.refused || !line.refused) {
        state.SkipWithError("a file was not refused with \"That file cannot be merged.\"");
        return;
    }
    const bool met = big.worstMs <= kTargetMs && big.worstPeakKiB < kTargetPeakKiB;
    state.counters["refusal_ms"] = big.worstMs;
    state.counters["peak_growth_kib"] = double(big.worstPeakKiB);
    state.counters["long_line_refusal_ms"] = line.worstMs;
    state.counters["long_line_peak_growth_kib"] = double(line.worstPeakKiB);
    state.counters["within_target"] = met ? 1 : 0;
    std::printf("4 GB sparse file      refused in %.2f ms (<= %.0f)  peak memory +%ld KiB (< %ld)  %s\n", big.worstMs,
                kTargetMs, big.worstPeakKiB, kTargetPeakKiB, met ? "ok" : "OVER TARGET");
    std::printf("100 MB first line     refused in %.2f ms  peak memory +%ld KiB  (worst of %d drops each)\n",
                line.worstMs, line.worstPeakKiB, kRuns);
    state.SetLabel(met ? "ok" : "OVER TARGET");
}
BENCHMARK(BM_MergeDropRefusal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    return runBenchmarks(argc, argv);
}

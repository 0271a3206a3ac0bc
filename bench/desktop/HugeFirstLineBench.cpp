// Opening a file whose first line never ends: 100 MB and 200 MB of digits
// without a line break, through the two readers an open runs (the owner's
// name, then the read with its frame check), beside a bare read of the same
// bytes measured in the same run. Targets: refused with "That file is not a
// valid Bellwick file." within 1 s ("refusal_ms", the worst of the runs) and
// the peak memory grown by less than 50 MiB ("peak_growth_mib"); the cost
// stays the same when the line doubles ("growth", 200 MB over 100 MB). Each
// line ends "ok" or "OVER TARGET".
// Run it in a Release build: build-bench/bench/bench_HugeFirstLineBench
#include "app/FileLifeCycle.h"
#include "core/text/ImportStyle.h"
#include "platform/files/FolderItem.h"
#include "storage/datafile/File.h"

#include "BenchApp.h"
#include "BenchRun.h"
#include "ProcMemory.h"
#include "storage/datafile/FileChecks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kTargetMs = 1000;
constexpr long kTargetPeakMiB = 50;
constexpr int kRuns = 3;

qint64 freeBytes(const QString& folder) {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return 0;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

// A first line of `megabytes` MB of digits, then what a data file's frame
// would hold.
bool writeLongLine(const QString& path, int megabytes) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1024 * 1024, '7');
    for (int i = 0; i < megabytes; ++i)
        if (out.write(block) != block.size())
            return false;
    return out.write("\nBellwickDataFile\nAnna\n") > 0;
}

struct Figures {
    double worstMs = 0;
    double bareMs = 0;
    long worstPeakMiB = 0;
    bool refused = true;
};

Figures openAndRefuse(const QString& path) {
    Figures f;
    QStringList told;
    File::SetAskerForTests([&told](const QString& message, bool) {
        told << message;
        return true;
    });
    for (int run = 0; run < kRuns; ++run) {
        told.clear();
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        resetPeak();
        const double seconds = secondsOf([&] {
            File::GetUserName(FolderItem(path));
            f.refused = !File::ReadFile(path, ImportStyle::Open(), false) && f.refused;
        });
        f.worstMs = std::max(f.worstMs, seconds * 1000);
        f.worstPeakMiB = std::max(f.worstPeakMiB, (statusKb("VmHWM:") - before) / 1024);
        f.refused = f.refused && told == QStringList{QStringLiteral("That file is not a valid Bellwick file.")};
    }
    File::SetAskerForTests({});
    // The yardstick: the same bytes read once, as a plain read would.
    f.bareMs = 1000 * secondsOf([&] {
        QFile in(path);
        if (in.open(QIODevice::ReadOnly))
            benchmark::DoNotOptimize(in.readAll().size());
    });
    return f;
}

void BM_HugeFirstLineRefusal(benchmark::State& state) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    if (freeBytes(dir.path()) < 700LL * 1024 * 1024) {
        state.SkipWithError("less than 700 MB free for the long-line files");
        return;
    }
    const QString single = dir.filePath(QStringLiteral("long-100.bwd"));
    const QString doubled = dir.filePath(QStringLiteral("long-200.bwd"));
    if (!writeLongLine(single, 100) || !writeLongLine(doubled, 200)) {
        state.SkipWithError("cannot write the long-line files");
        return;
    }
    auto app = makeBenchApp(BenchStores::Plain);
    Figures one, two;
    for (auto _ : state) {
        one = openAndRefuse(single);
        two = openAndRefuse(doubled);
    }
    if (!one.refused || !two.refused) {
        state.SkipWithError("a file was not refused with \"That file is not a valid Bellwick file.\"");
        return;
    }
    const bool met = std::max(one.worstMs, two.worstMs) <= kTargetMs &&
                     std::max(one.worstPeakMiB, two.worstPeakMiB) < kTargetPeakMiB;
    state.counters["refusal_ms"] = one.worstMs;
    state.counters["peak_growth_mib"] = double(one.worstPeakMiB);
    state.counters["bare_read_ms"] = one.bareMs;
    state.counters["vs_bare_read"] = one.bareMs > 0 ? one.worstMs / one.bareMs : 0;
    state.counters["growth"] = one.worstMs > 0 ? two.worstMs / one.worstMs : 0;
    state.counters["within_target"] = met ? 1 : 0;
    std::printf("100 MB first line  refused in %.2f ms (<= %.0f)  peak memory +%ld MiB (< %ld)  bare read %.1f ms "
                "(ratio %.3f)  %s\n",
                one.worstMs, kTargetMs, one.worstPeakMiB, kTargetPeakMiB, one.bareMs,
                one.bareMs > 0 ? one.worstMs / one.bareMs : 0, met ? "ok" : "OVER TARGET");
    std::printf("200 MB first line  refused in %.2f ms  peak memory +%ld MiB  bare read %.1f ms  (x%.2f for twice "
                "the line; worst of %d runs each)\n",
                two.worstMs, two.worstPeakMiB, two.bareMs, one.worstMs > 0 ? two.worstMs / one.worstMs : 0, kRuns);
    state.SetLabel(met ? "ok" : "OVER TARGET");
}
BENCHMARK(BM_HugeFirstLineRefusal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    return runBenchmarks(argc, argv);
}

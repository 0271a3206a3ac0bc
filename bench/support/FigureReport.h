#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The figures of a program that measures on its own (outside Google
// Benchmark's runs), written where "--benchmark_out=FILE" says, in the shape
// Google Benchmark writes its runs: `make bench` then checks them against
// bench/targets.txt like any other run's counters, and a target missed fails
// the run (the program itself ends normally once it has measured).
class FigureReport {
public:
    FigureReport(int argc, char** argv) {
        for (int i = 1; i < argc; ++i) {
            const QByteArray arg(argv[i]);
            if (arg.startsWith("--benchmark_out="))
                mPath = QString::fromLocal8Bit(arg.mid(16));
        }
    }
    FigureReport(const FigureReport&) = delete;
    FigureReport& operator=(const FigureReport&) = delete;
    ~FigureReport() { write(); }

    // One run: its name, its time in milliseconds and its counters.
    void add(const std::string& run, double ms, std::map<std::string, double> counters) {
        mRuns.emplace_back(run, ms, std::move(counters));
    }

    // A call measured at two sizes beside an anchor measured at the same
    // sizes ("plain" appends, a "bare" loop): the times, each growth from the
    // smaller size to the larger, the call's growth over the anchor's (which
    // meets the same processor cache) and the larger of the call's two
    // ratios to the anchor, "x_" + anchor.
    void addBesideAnchor(const std::string& run, const std::string& anchor, const std::string& smallSize,
                         const std::string& largeSize, double small, double large, double anchorSmall,
                         double anchorLarge, bool withGrowth = true) {
        std::map<std::string, double> counters = {
            {"ms_" + smallSize, small},
            {"ms_" + largeSize, large},
            {anchor + "_ms_" + smallSize, anchorSmall},
            {anchor + "_ms_" + largeSize, anchorLarge},
            {"x_" + anchor, std::max(large / anchorLarge, small / anchorSmall)}};
        if (withGrowth) {
            counters["growth_" + largeSize + "_over_" + smallSize] = large / small;
            counters[anchor + "_growth"] = anchorLarge / anchorSmall;
            counters["growth_over_" + anchor] = (large / small) / (anchorLarge / anchorSmall);
        }
        add(run, large, std::move(counters));
    }

private:
    struct Run {
        Run(std::string n, double t, std::map<std::string, double> c)
            : name(std::move(n)), ms(t), counters(std::move(c)) {}
        std::string name;
        double ms;
        std::map<std::string, double> counters;
    };
    void write() const {
        if (mPath.isEmpty())
            return;
        QJsonArray runs;
        for (const Run& r : mRuns) {
            QJsonObject entry;
            entry[QStringLiteral("name")] = QString::fromStdString(r.name);
            entry[QStringLiteral("run_name")] = QString::fromStdString(r.name);
            entry[QStringLiteral("iterations")] = 1;
            entry[QStringLiteral("real_time")] = r.ms;
            entry[QStringLiteral("cpu_time")] = r.ms;
            entry[QStringLiteral("time_unit")] = QStringLiteral("ms");
            for (const auto& [key, value] : r.counters)
                entry[QString::fromStdString(key)] = value;
            runs.append(entry);
        }
        QJsonObject all;
        all[QStringLiteral("benchmarks")] = runs;
        QFile out(mPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(QJsonDocument(all).toJson()) < 0)
            std::fprintf(stderr, "could not write the figures to %s\n", qPrintable(mPath));
    }
    QString mPath;
    std::vector<Run> mRuns;
};

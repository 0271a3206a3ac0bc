#pragma once

#include "BenchRun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The whole main() of a benchmark program: a throwaway BELLWICK_HOME, a
// headless Qt application (with widgets: drawn offscreen unless the
// environment names a platform), then `prepare` (given the home folder) and
// the benchmarks named on the command line.
enum class BenchQt { Core, Widgets };
inline int runInThrowawayHome(int argc, char** argv, BenchQt qt,
                              const std::function<void(const QString& home)>& prepare = {}) {
    QTemporaryDir home;
    qputenv("BELLWICK_HOME", home.path().toUtf8());
    std::unique_ptr<QCoreApplication> qapp;
    if (qt == BenchQt::Widgets) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qapp = std::make_unique<QApplication>(argc, argv);
    } else {
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (prepare)
        prepare(home.path());
    return runBenchmarks(argc, argv);
}

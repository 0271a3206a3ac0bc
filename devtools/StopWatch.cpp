#include "devtools/StopWatch.h"

#include <QElapsedTimer>

#include <cmath>
#include <mutex>

namespace {

std::mutex& clockLock() {
    static std::mutex lock;
    return lock;
}

std::function<double()>& testClock() {
    static std::function<double()> clock;
    return clock;
}

double nowMicros() {
    std::function<double()> clock;
    {
        std::lock_guard lock(clockLock());
        clock = testClock();
    }
    if (clock)
        return clock();
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(started.nsecsElapsed()) / 1000.0;
}

int64_t truncated(double micros) {
    if (!std::isfinite(micros))
        return 0;
    return int64_t(std::trunc(micros));
}

}  // namespace

void StopWatch::SetClockForTests(std::function<double()> clock) {
    std::lock_guard lock(clockLock());
    testClock() = std::move(clock);
}

void StopWatch::Start() {
    StartTime = truncated(nowMicros());
}

QString StopWatch::Stop() {
    StopTime = truncated(nowMicros());
    const double ms = double(StopTime - StartTime) / 1000.0;
    return QString::number(int64_t(std::round(ms)));
}

#include "ui/controls/SteadyClock.h"

#include <QElapsedTimer>

namespace {
std::function<qint64()>& source() {
    static std::function<qint64()> s;
    return s;
}
}  // namespace

qint64 SteadyClock::nowMicros() {
    if (source())
        return source()();
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0: callers read 0 as "never happened".
    return timer.nsecsElapsed() / 1000 + 1;
}

void SteadyClock::setSource(std::function<qint64()> s) {
    source() = std::move(s);
}

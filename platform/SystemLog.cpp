#include "platform/SystemLog.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

SystemLog::Sink& installedSink() {
    static SystemLog::Sink sink;
    return sink;
}

bool sendToSink(int level, const QString& line) {
    SystemLog::Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = installedSink();
    }
    if (!sink)
        return false;
    sink(level, line);
    return true;
}

}  // namespace

namespace SystemLog {

void write(int level, const QString& line) {
    if (sendToSink(level, line))
        return;
    const int priority = level == kLogFileFailure ? LOG_WARNING : LOG_INFO;
    syslog(LOG_USER | priority, "Bellwick: %s", line.toUtf8().constData());
}

void debug(const QString& line) {
    if (sendToSink(-1, line))
        return;
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    installedSink() = std::move(sink);
}

}  // namespace SystemLog

/*
 * Both sinks append to one shared record under its mutex, and the readers copy from it under the
 * same mutex, so lines may arrive while a test reads.
 */
#include "tests/support/LogCapture.h"

#include "core/diagnostics/Debug.h"
#include "platform/SystemLog.h"

#include <QList>
#include <QPair>

struct LogCapture::Lines {
    mutable QMutex mutex;
    QList<QPair<int, QString>> system;
    QStringList msgs;
};

LogCapture::LogCapture() : m_lines(std::make_shared<Lines>()) {
    // Each sink holds its own share of the record, so a copy of a sink that outlives this object
    // still writes to live memory.
    auto lines = m_lines;
    SystemLog::setSink([lines](int level, const QString& line) {
        QMutexLocker lock(&lines->mutex);
        lines->system.append({level, line});
    });
    Debug::setMsgSink([lines](const QString& text) {
        QMutexLocker lock(&lines->mutex);
        lines->msgs.append(text);
    });
}

LogCapture::~LogCapture() {
    SystemLog::setSink({});
    Debug::setMsgSink({});
}

QStringList LogCapture::debugLog() const {
    return systemLog(-1);
}

QStringList LogCapture::systemLog(int level) const {
    QMutexLocker lock(&m_lines->mutex);
    QStringList out;
    for (const auto& [l, line] : m_lines->system)
        if (l == level)
            out << line;
    return out;
}

QStringList LogCapture::msgs() const {
    QMutexLocker lock(&m_lines->mutex);
    return m_lines->msgs;
}

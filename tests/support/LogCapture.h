#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// Captures what the program writes to the system log, the system's debug log
// and the Debug::Msg channel while it lives, and puts the real outputs back
// afterwards. Safe to fill from any thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList debugLog() const;                 // system debug log lines
    QStringList systemLog(int level) const;       // system log lines at that level
    QStringList msgs() const;                     // Debug::Msg texts

private:
    struct Lines;
    std::shared_ptr<Lines> m_lines;
};

#pragma once

#include <QString>

#include <functional>

// The operating system's logs as the program writes to them: the system log
// (syslog) with the program's numbered levels, and the debug log (standard
// error, where a desktop session's journal picks it up). Tests install a sink
// to see what was written. Safe to call from any thread.
namespace SystemLog {

// Levels the program uses: ordinary sync-progress lines, and failures of the
// log files themselves.
constexpr int kSyncLine = 1004;
constexpr int kLogFileFailure = 1003;

// Writes one line to the system log at the given level.
void write(int level, const QString& line);

// Writes one line to the system's debug log.
void debug(const QString& line);

// Replaces both outputs (level -1 marks a debug-log line); an empty function
// puts the real outputs back.
using Sink = std::function<void(int level, const QString& line)>;
void setSink(Sink sink);

}  // namespace SystemLog

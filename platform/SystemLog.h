#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The operating system's logs as the program writes to them: the system log
// (syslog) with the program's numbered levels, and the debug log (standard
// error, where a desktop session's journal picks it up). Tests install a sink
// to see what was written. Safe to call from any thread.
//
// System-log lines are handed to a writer thread of their own and written
// there in the order they were handed over, so that a caller logging a line
// per record (the device sync builder) does not wait on the system call for
// each. The lines still waiting when the program ends are written before it
// ends.
namespace SystemLog {

// Levels the program uses: ordinary sync-progress lines, and failures of the
// log files themselves.
constexpr int kSyncLine = 1004;
constexpr int kLogFileFailure = 1003;

// Writes one line to the system log at the given level.
void write(int level, const QString& line);
// Several lines at the same level, each its own system-log line, in order.
void writeLines(int level, const QStringList& lines);
// Waits until every line handed over so far has been written.
void flush();

// Writes one line to the system's debug log.
void debug(const QString& line);

// Replaces both outputs (level -1 marks a debug-log line); an empty function
// puts the real outputs back.
using Sink = std::function<void(int level, const QString& line)>;
void setSink(Sink sink);

}  // namespace SystemLog

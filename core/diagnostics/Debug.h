#pragma once

#include <QString>

#include <exception>
#include <functional>

// The program's one logging facility.
//
// Warning: every caught error ends here. The entry is a level prefix
// ("NOTE: " for 2 or less, "EVENT: " for 3, "WARNING: " for 4 or more) and
// the text, followed for an exception by its number, message, class name and
// trail. It goes to the warning history, the crash report and the sync log
// (unless skipFiles), the system's debug log and, in a pre-release stage for
// level 3 or more, the debug window. Nothing is recorded while the program is
// quitting or when there is no App. Never throws.
//
// SyncLog: sync-progress lines for the sync log file and the system log;
// kind 1 a stand-alone line, 2 a section header (written only when a detail
// line follows it), anything else a detail line.
//
// Msg: the information channel; records nothing unless a development sink is
// installed.
//
// All functions may be called from any thread.
namespace Debug {

void Warning(const QString& text, int level, const std::exception* e = nullptr,
             bool skipFiles = false);
void Warning(const QString& text, int level, const std::exception& e, bool skipFiles = false);
// For `catch (...)` handlers: the error being handled, of any type. The two
// ending exceptions are ignored (never logged); the handler must pass them on.
void WarningFor(const QString& text, int level, const std::exception_ptr& e,
                bool skipFiles = false);

// The full entry Warning builds for these arguments (no prefix checks, no sinks).
QString WarningEntry(const QString& text, int level, const std::exception* e);

// Every entry logged since launch, each followed by two line ends.
QString WarningHistory();
// Fuzz runs: empties the history, which would otherwise keep every warning of
// millions of inputs. The program never calls it.
void ClearWarningHistoryForTests();

void SyncLog(const QString& text, int kind, const std::exception* e = nullptr);
void WriteSyncLog(const QString& line);

void Msg(const QString& text);
void Msg(bool value);
// True while a sink is installed: a caller whose text costs something to
// build asks first, since without a sink Msg records nothing.
bool MsgWanted();

// Development and tests: where Msg texts go (empty function: nowhere).
void setMsgSink(std::function<void(const QString&)> sink);

}  // namespace Debug

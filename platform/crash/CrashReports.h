#pragma once

#include <QString>

// Where the system keeps the program's crash reports, and our own writer of
// them. Linux has no crash reporter of its own for a desktop program, so a
// fatal-signal handler of ours writes "Bellwick-<pid>.crash" (the signal, the
// time and the call stack) into the crash-report folder, then lets the
// signal take its default course.
namespace CrashReports {

// ~/.local/state/Bellwick/CrashReports (XDG_STATE_HOME; under $BELLWICK_HOME
// when set). Not created.
QString CrashReporterFolder();
// The second place some systems use; none on Linux ("").
QString DiagnosticReportsFolder();

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT,
// writing into CrashReporterFolder() (created now). Main thread, at start-up.
void InstallFatalSignalHandler();

}  // namespace CrashReports

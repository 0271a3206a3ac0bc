/*
 * Leaves a small text report with signal, time and call stack when the process dies of a fatal
 * signal. Installing works out the reports folder, creates it and copies its encoded path into a
 * static buffer before the handler is registered. The handler then builds the file name from that
 * buffer and the process id by hand, with no Qt call or heap string, and hands the signal back to
 * the system.
 */
#include "platform/crash/CrashReports.h"

#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// Everything the handler needs is ready before a crash: it may only call
// async-signal-safe functions.
char gFolder[4096];

// Writes the decimal digits of value (async-signal-safe).
void writeNumber(int fd, long long value) {
    char buffer[24];
    int i = sizeof buffer;
    const bool negative = value < 0;
    // Negated as unsigned, since the lowest long long has no positive counterpart.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Digits fill the buffer from its end; the body runs once even for 0, which gives "0".
    do {
        buffer[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (negative)
        buffer[--i] = '-';
    (void)!write(fd, buffer + i, sizeof buffer - i);
}

void writeText(int fd, const char* text) {
    (void)!write(fd, text, strlen(text));
}

void onFatalSignal(int signal) {
    char path[sizeof gFolder + 64];
    size_t n = strlen(gFolder);
    memcpy(path, gFolder, n);
    const char* prefix = "/Bellwick-";
    memcpy(path + n, prefix, strlen(prefix));
    n += strlen(prefix);
    char digits[24];
    int i = sizeof digits;
    long pid = getpid();
    do {
        digits[--i] = static_cast<char>('0' + pid % 10);
        pid /= 10;
    } while (pid && i > 0);
    memcpy(path + n, digits + i, sizeof digits - i);
    n += sizeof digits - i;
    // Seven bytes: the six characters and the terminating null that open needs.
    memcpy(path + n, ".crash", 7);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "Bellwick crashed with signal ");
        writeNumber(fd, signal);
        writeText(fd, "\nTime (seconds since 1970): ");
        writeNumber(fd, static_cast<long long>(time(nullptr)));
        writeText(fd, "\nCall stack:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        // Writes straight to the descriptor; backtrace_symbols would allocate from a heap the
        // crash may have damaged.
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // The system's own handling (a core dump, the parent's wait status) still runs.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // The signal is blocked while its handler runs, so this one stays pending and ends the process
    // once the handler returns.
    raise(signal);
}

}  // namespace

QString CrashReports::CrashReporterFolder() {
    const QString root = UserFolders::overrideRoot();
    if (!root.isEmpty())
        return root + QStringLiteral("/.local/state/Bellwick/CrashReports");
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored like an unset one.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Bellwick/CrashReports");
}

QString CrashReports::DiagnosticReportsFolder() {
    return QString();
}

void CrashReports::InstallFatalSignalHandler() {
    const QString folder = CrashReporterFolder();
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder);
    // A path of 4095 bytes still fits with its null; a longer one leaves the handler uninstalled.
    if (path.size() >= static_cast<qsizetype>(sizeof gFolder))
        return;
    memcpy(gFolder, path.constData(), path.size() + 1);
    // backtrace loads its library on first use, which is not safe in a handler.
    void* frames[2];
    backtrace(frames, 2);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        sigaction(s, &action, nullptr);
}

#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Set up before the handlers: the handler reads only these.
int gWriteFd = -1;
std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch lock-free atomics");

void onQuitSignal(int signal) {
    const int savedErrno = errno;
    if (gRequested.exchange(true)) {
        // Asked twice: the program ends now, as it would without us.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(signal, &standard, nullptr);
        raise(signal);
        errno = savedErrno;
        return;
    }
    alarm(QuitSignals::kBoundSeconds);
    const unsigned char number = static_cast<unsigned char>(signal);
    (void)!write(gWriteFd, &number, 1);
    errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(int readFd, QObject* parent)
    : QObject(parent), m_readFd(readFd), m_notifier(new QSocketNotifier(readFd, QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readRequests);
}

QuitSignals* QuitSignals::Install() {
    static QuitSignals* installed = nullptr;
    if (installed)
        return installed;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    gWriteFd = fds[1];
    installed = new QuitSignals(fds[0], QCoreApplication::instance());
    // The bound ends the program through SIGALRM's default action, whatever
    // the program was started with.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGALRM, &standard, nullptr);
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) {
        struct sigaction before {};
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &action, nullptr);
    }
    return installed;
}

void QuitSignals::ArmBound() {
    alarm(kBoundSeconds);
}

void QuitSignals::readRequests() {
    unsigned char numbers[16];
    for (;;) {
        const ssize_t n = ::read(m_readFd, numbers, sizeof numbers);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            Q_EMIT quitRequested(numbers[i]);
    }
}

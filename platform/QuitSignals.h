#pragma once

#include <QObject>

class QSocketNotifier;

// The requests to end that reach the program as Unix signals: SIGTERM (what
// a system shutdown and the end of a desktop session send first), SIGINT
// (Ctrl+C in a terminal) and SIGHUP (the terminal went away). Their handler
// only writes the signal's number into a pipe, the one kind of thing a
// handler may safely do; the main thread's event loop reads it and emits
// quitRequested, so that the quit runs as any other, in the loop, with every
// lock free.
//
// A request is bounded in time: the handler arms an alarm of kBoundSeconds,
// and when the program has not ended by then SIGALRM ends it, so that a quit
// that hangs (a question nobody answers, a worker that does not stop) never
// holds a shutdown up; the safe writer leaves the data file whole whenever
// that happens. A second request ends the program at once, with the signal's
// own default action.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kBoundSeconds = 30;

    // Installs the handlers once per process (later calls return the same
    // object). A signal that was ignored when the program started (nohup,
    // a background job) stays ignored. Main thread, with the application
    // object made.
    static QuitSignals* Install();

    // Arms the bound for a quit asked for in another way (the desktop
    // session ending), as a signal's request arms it. Any thread.
    static void ArmBound();

Q_SIGNALS:
    // Once per request, on the main thread.
    void quitRequested(int signal);

private:
    QuitSignals(int readFd, QObject* parent);
    void readRequests();

    int m_readFd;
    QSocketNotifier* m_notifier;
};

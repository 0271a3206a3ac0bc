#pragma once

// Launching desktop programs under a private virtual X server (Xvfb) and
// session bus, timing each launch to its first visible window. Shared by the
// start-up benchmarks, which measure Bellwick beside KTimeTracker in one run.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct _XDisplay;
typedef struct _XDisplay Display;
typedef unsigned long XID;

namespace XServerLaunch {

constexpr int kTimeoutMs = 30000;

// An Xvfb on a display number nobody holds, plus a private session bus
// (KDE programs want one). Both are ended by the destructor, by their ids.
class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // False (and the reason in Error) when the server could not be started.
    bool Start();
    QString Error;
    QString DisplayName;
    QString Bus;
    Display* Connection = nullptr;

private:
    struct Processes;
    Processes* mProcesses;
};

struct Program {
    const char* name;
    QString path;
    QStringList arguments;
};

// Which top-level window counts as the one the launch waits for; the
// default takes any viewable window of the process.
using WindowMatch = std::function<bool(Display*, XID)>;

// Matches a window whose WM_WINDOW_ROLE is the given text.
WindowMatch RoleIs(const QString& role);

struct Result {
    // From the process start to the first matching viewable window.
    double ms = -1;
    // Resident memory after the window showed and the program sat idle.
    double idleRssMiB = -1;
};

// One launch in the given home; none when no matching window showed in time.
// With idleMs > 0 the program is left alone that long after its window
// showed and its resident memory is read then.
std::optional<Result> Launch(const Program& program, const QString& home, const Server& server,
                             const WindowMatch& match = {}, int idleMs = 0);

double Median(std::vector<double> values);

}  // namespace XServerLaunch

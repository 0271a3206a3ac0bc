// Start to first visible window: Bellwick beside KTimeTracker, each started
// in a fresh empty home under one virtual X server (Xvfb, started here), in
// the same run. A launch counts from the process start to the moment a
// top-level window of that process is viewable on the server. The figure is
// the median of the launches; the ratio Bellwick / KTimeTracker is the one to
// watch (target: at most 1.0). The second column starts each program with a
// home it has used once already (its files in place), which shows what the
// first-run work costs. Run it in a Release build:
// build-bench/bench/bench_StartupBench
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLaunches = 5;
constexpr int kTimeoutMs = 30000;

// True when a viewable top-level window of the server carries the pid.
bool hasVisibleWindow(Display* display, qint64 pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return false;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1)
            found = qint64(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

struct Program {
    const char* name;
    QString path;
    QStringList arguments;
};

// One launch in the given home; the time to its first visible window in ms,
// or none when it showed none in time.
std::optional<double> launch(const Program& program, const QString& home, const QString& displayName,
                             const QString& bus, Display* display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", displayName);
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    env.remove("QT_QPA_PLATFORM");
    env.insert("HOME", home);
    env.insert("BELLWICK_HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    QDir(home).mkpath("run");
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program.path);
    process.setArguments(program.arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(kTimeoutMs))
        return std::nullopt;
    std::optional<double> shown;
    while (clock.elapsed() < kTimeoutMs && process.state() == QProcess::Running) {
        if (hasVisibleWindow(display, process.processId())) {
            shown = clock.nsecsElapsed() / 1e6;
            break;
        }
        QThread::usleep(2000);
    }
    // Our own child, ended by its id.
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return shown;
}

// Windows come and go while the list is read: an error about one that went
// is no failure.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// Medians of fresh-home and used-home launches.
std::pair<double, double> measure(const Program& program, const QString& displayName, const QString& bus,
                                  Display* display) {
    std::vector<double> fresh, used;
    for (int i = 0; i < kLaunches; ++i) {
        QTemporaryDir home;
        if (auto ms = launch(program, home.path(), displayName, bus, display))
            fresh.push_back(*ms);
        if (auto ms = launch(program, home.path(), displayName, bus, display))
            used.push_back(*ms);
    }
    return {median(fresh), median(used)};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString ktimetracker = QStandardPaths::findExecutable("ktimetracker");
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        std::printf("StartupBench: Xvfb is not installed; nothing measured\n");
        return 0;
    }
    // Our own server on a display number nobody holds.
    int number = 90;
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) && number < 200)
        ++number;
    const QString displayName = QStringLiteral(":%1").arg(number);
    QProcess server;
    server.setProgram(xvfb);
    server.setArguments({displayName, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start();
    if (!server.waitForStarted(10000)) {
        std::printf("StartupBench: Xvfb did not start\n");
        return 1;
    }
    Display* display = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!(display = XOpenDisplay(displayName.toLatin1().constData())) && waited.elapsed() < 10000 &&
           server.state() == QProcess::Running)
        QThread::msleep(20);
    XSetErrorHandler(ignoreXError);
    if (!display) {
        std::printf("StartupBench: cannot open the display %s\n", qPrintable(displayName));
        server.terminate();
        server.waitForFinished();
        return 1;
    }

    // KDE programs want a session bus: a private one, for both programs.
    QProcess busDaemon;
    busDaemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    QString bus;
    if (busDaemon.waitForStarted(10000) && busDaemon.waitForReadyRead(10000))
        bus = QString::fromUtf8(busDaemon.readLine()).trimmed();
    if (bus.isEmpty())
        std::printf("StartupBench: no private session bus; KTimeTracker may not start\n");

    const Program bellwick{"Bellwick", BELLWICK_PROGRAM, {}};
    const auto [ours, oursUsed] = measure(bellwick, displayName, bus, display);
    std::printf("%-14s first visible window: %8.1f ms (fresh home), %8.1f ms (used home)\n", "Bellwick", ours,
                oursUsed);
    if (ktimetracker.isEmpty()) {
        std::printf("KTimeTracker is not installed (package ktimetracker): no ratio\n");
    } else {
        const Program anchor{"KTimeTracker", ktimetracker, {}};
        const auto [theirs, theirsUsed] = measure(anchor, displayName, bus, display);
        std::printf("%-14s first visible window: %8.1f ms (fresh home), %8.1f ms (used home)\n", "KTimeTracker",
                    theirs, theirsUsed);
        if (ours > 0 && theirs > 0)
            std::printf("ratio Bellwick / KTimeTracker: %.2f (fresh home), %.2f (used home); target <= 1.0\n",
                        ours / theirs, oursUsed / theirsUsed);
    }
    XCloseDisplay(display);
    busDaemon.terminate();
    busDaemon.waitForFinished(10000);
    server.terminate();
    server.waitForFinished(10000);
    return 0;
}

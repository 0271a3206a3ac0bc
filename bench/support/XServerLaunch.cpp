/*
 * Starts a private X server and session bus as child processes, then launches a program against
 * them and times how long it takes to show a viewable window. Start has to succeed before Launch,
 * which polls over the server's open connection and hands the display name and bus address to the
 * program through its environment. A window counts when its process id property equals the
 * launched process's id and the caller's match, if there is one, accepts it.
 */
#include "XServerLaunch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace XServerLaunch {

namespace {

// Windows come and go while the list is read: an error about one that went
// is no failure.
int ignoreXError(Display*, XErrorEvent*) {
    // Xlib's default handler would end the whole process here; returning lets the failed call
    // report through its own result.
    return 0;
}

// The text of a string property of the window, "" when it has none.
QString textProperty(Display* display, Window window, const char* name) {
    // With True the name is only looked up, so None means that no client has used it yet and no
    // window can carry it.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QString text;
    // The length counts 32-bit units, so at most 1024 bytes are read. Only with format 8 does the
    // item count equal the byte count.
    if (XGetWindowProperty(display, window, atom, 0, 256, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
    if (data)
        XFree(data);
    return text;
}

// True when a viewable top-level window of the server carries the pid and
// matches.
bool hasVisibleWindow(Display* display, qint64 pid, const WindowMatch& match) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return false;
    // Only direct children of the root are examined, which suits a server on which no window
    // manager wraps windows in frames.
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
        bool ours = false;
        // Xlib returns 32-bit items as an array of longs, hence the unsigned long read even where
        // that type has 64 bits.
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1)
            ours = qint64(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data)
            XFree(data);
        found = ours && (!match || match(display, children[i]));
    }
    if (children)
        XFree(children);
    return found;
}

// Gives -1 when the process is gone or has no such line. The kernel reports kB, so "VmRSS: 204800
// kB" gives 200.
double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

}  // namespace

struct Server::Processes {
    QProcess server;
    QProcess bus;
};

Server::Server() : mProcesses(new Processes) {}

// The connection is closed while the server still runs, because Xlib ends the calling process when
// it loses its server.
Server::~Server() {
    if (Connection)
        XCloseDisplay(Connection);
    // Our own children, ended by their ids.
    for (QProcess* p : {&mProcesses->bus, &mProcesses->server}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            p->waitForFinished(10000);
        }
    }
    delete mProcesses;
}

bool Server::Start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        Error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    int number = 90;
    // A running X server holds a lock file for its number: with those of 90 and 91 present, :92 is
    // taken.
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) && number < 200)
        ++number;
    DisplayName = QStringLiteral(":%1").arg(number);
    QProcess& server = mProcesses->server;
    server.setProgram(xvfb);
    server.setArguments({DisplayName, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start();
    if (!server.waitForStarted(10000)) {
        Error = QStringLiteral("Xvfb did not start");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // The process exists before it accepts connections, so opening is retried every 20 ms, for up
    // to 10 seconds or until the server exits.
    while (!(Connection = XOpenDisplay(DisplayName.toLatin1().constData())) && waited.elapsed() < 10000 &&
           server.state() == QProcess::Running)
        QThread::msleep(20);
    XSetErrorHandler(ignoreXError);
    if (!Connection) {
        Error = QStringLiteral("cannot open the display ") + DisplayName;
        return false;
    }
    QProcess& bus = mProcesses->bus;
    // Without forking the daemon stays our direct child, which the destructor can end. Its first
    // output line is the address; a bus that fails does not make Start fail.
    bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    if (bus.waitForStarted(10000) && bus.waitForReadyRead(10000))
        Bus = QString::fromUtf8(bus.readLine()).trimmed();
    return true;
}

WindowMatch RoleIs(const QString& role) {
    return [role](Display* display, XID window) { return textProperty(display, window, "WM_WINDOW_ROLE") == role; };
}

// Empty when the program does not start, exits early or shows no matching window within
// kTimeoutMs. The memory figure stays -1 unless idleMs is positive and the program is still
// running after that wait.
std::optional<Result> Launch(const Program& program, const QString& home, const Server& server,
                             const WindowMatch& match, int idleMs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", server.DisplayName);
    env.insert("DBUS_SESSION_BUS_ADDRESS", server.Bus);
    // An inherited platform such as "offscreen" would keep a Qt program from opening any window on
    // this display.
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
    // Started before the process, so the time includes its creation.
    clock.start();
    process.start();
    if (!process.waitForStarted(kTimeoutMs))
        return std::nullopt;
    std::optional<Result> shown;
    while (clock.elapsed() < kTimeoutMs && process.state() == QProcess::Running) {
        if (hasVisibleWindow(server.Connection, process.processId(), match)) {
            shown = Result{clock.nsecsElapsed() / 1e6, -1};
            break;
        }
        QThread::usleep(2000);
    }
    if (shown && idleMs > 0) {
        QThread::msleep(idleMs);
        if (process.state() == QProcess::Running)
            shown->idleRssMiB = residentMiB(process.processId());
    }
    // Our own child, ended by its id.
    process.terminate();
    // Waiting here keeps a program that is slow to quit from overlapping the next launch on the
    // same display.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return shown;
}

// Sorts its own copy. An even count gives the upper middle value: 4, 1, 3, 2 gives 3. No values
// give -1.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace XServerLaunch

// One tick of the idle poll (the 1000 ms check whether the user is away)
// while the desktop's idle monitor answers at once, and while it never
// answers at all. The tick asks the bus without waiting and goes on with the
// latest answer, so a silent service must cost nothing: the target is every
// tick under 5 ms. "max_ms" is the slowest tick of the run, "calls" the calls
// the service received (a silent service gets one, still unanswered).
//
// The bench starts a private dbus-daemon of its own (never the machine's
// bus), puts the idle monitor on it and stops the daemon by its own process
// id. Run it in a Release build: build-bench/bench/bench_IdleTickBench
#include "core/App.h"
#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/IdleWatcher.h"
#include "platform/idle/IdleTime.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"

#include "BenchMain.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// The idle monitor's object: answers GetIdletime with 2 s, or never.
class IdleMonitor : public QDBusVirtualObject {
public:
    bool silent = false;
    int calls = 0;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("GetIdletime"))
            return false;
        ++calls;
        if (!silent)
            connection.send(message.createReply(QVariant::fromValue<qulonglong>(2000)));
        return true;
    }
};

// A dbus-daemon of our own and the idle monitor on it.
class PrivateBus {
public:
    static constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
    PrivateBus() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            return;
        address = QString::fromUtf8(m_daemon.readLine().trimmed());
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("idle-monitor"));
        if (!service.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")) ||
            !service.registerVirtualObject(QLatin1String(kMonitorPath), &monitor))
            address.clear();
    }
    // Teardown runs in the opposite order of use. A call to the monitor waits
    // as an event posted to it until the event loop delivers it; an event
    // still waiting when the monitor dies answers the caller through the
    // service connection, so it is dropped here while that connection is
    // still up, and only then are the connections closed and the daemon
    // stopped. Dropped after the disconnect, it raced the connection's own
    // thread closing it and crashed now and then.
    ~PrivateBus() {
        QDBusConnection(QStringLiteral("idle-monitor")).unregisterObject(QLatin1String(kMonitorPath));
        QCoreApplication::removePostedEvents(&monitor);
        QDBusConnection::disconnectFromBus(QStringLiteral("idle-monitor"));
        QDBusConnection::disconnectFromBus(QStringLiteral("idle-client"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }
    QDBusConnection client() const { return QDBusConnection::connectToBus(address, QStringLiteral("idle-client")); }

    IdleMonitor monitor;
    QString address;

private:
    QProcess m_daemon;
};

// range(0): 1 when the service never answers.
void BM_TickWithTheIdleMonitor(benchmark::State& state) {
    PrivateBus bus;
    if (bus.address.isEmpty()) {
        state.SkipWithError("dbus-daemon did not start");
        return;
    }
    bus.monitor.silent = state.range(0) == 1;
    App app;
    app.Prefs = std::make_shared<Preferences_o>();
    IdleKeeper::Sources sources;
    sources.idle = std::make_unique<DBusIdleTime>(bus.client(), DBusIdleTime::Service::MutterIdleMonitor, 2.0);
    app.IdleKeeper = std::make_shared<IdleKeeper>(std::move(sources));
    IdleWatcher& watcher = *app.IdleKeeper->mIdleWatcher;
    watcher.stop();  // the bench drives the ticks
    File::FileLoaded = true;

    using clock = std::chrono::steady_clock;
    double slowest = 0;
    for (auto _ : state) {
        const auto start = clock::now();
        watcher.CheckUserAway();
        const double seconds = std::chrono::duration<double>(clock::now() - start).count();
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        // What the event loop does between two ticks: replies arrive, the
        // service hears its calls.
        QCoreApplication::processEvents();
    }
    File::FileLoaded = false;
    state.counters["max_ms"] = slowest * 1000;
    state.counters["calls"] = bus.monitor.calls;
    state.SetLabel(bus.monitor.silent ? "never answers" : "answers at once");
}
BENCHMARK(BM_TickWithTheIdleMonitor)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runInThrowawayHome(argc, argv, BenchQt::Core);
}

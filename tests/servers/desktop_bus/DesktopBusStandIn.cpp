// A stand-in for the desktop services Bellwick asks over D-Bus, for tests
// only: the Mutter idle monitor, the freedesktop and GNOME screen savers and
// logind. It joins the bus given by --address (a private bus the test
// started), owns the services named by --services, answers the idle time the
// test sets and emits the lock and sleep signals on command, through the
// control object org.bellwick.TestDesktop at /control. It prints "READY"
// once its names are taken and ends by itself after --lifetime seconds.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

namespace {

// The control object writes these fields and the idle slots read them on each call, so a setting
// holds for later calls until it is changed.
struct State {
    qulonglong idleMs = 0;
    bool silent = false;  // idle questions are never answered
    bool failing = false;  // idle questions are answered with an error
    // Counts calls to both idle slots together, unanswered and failed ones included, and never
    // goes back to zero, so a test should compare two readings.
    int idleCalls = 0;
};
State gState;
// Points at the connection that lives in main, so it must be set before a signal is sent.
QDBusConnection* gBus = nullptr;

// No object has to be registered at the path; the signal merely carries it. The D-Bus signature
// follows from the types held in args.
void emitSignal(const QString& path, const QString& interface, const QString& name, const QVariantList& args) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(args);
    gBus->send(signal);
}

}  // namespace

class MutterIdle : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public Q_SLOTS:
    qulonglong GetIdletime() {
        ++gState.idleCalls;
        // Silent is tested first, so it wins when both switches are on. A delayed reply that is
        // never sent leaves the caller waiting for its own timeout. Qt drops the value returned
        // below in both branches, so idleMs reaches the caller only with both switches off.
        if (gState.silent)
            setDelayedReply(true);
        else if (gState.failing)
            sendErrorReply(QDBusError::Failed, QStringLiteral("no idle time"));
        return gState.idleMs;
    }
};

class ScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public Q_SLOTS:
    uint GetSessionIdleTime() {
        ++gState.idleCalls;
        if (gState.silent)
            setDelayedReply(true);
        // The reply is 32 bits wide, so a larger setting is cut modulo 2^32: 4294967296 ms would
        // be answered as 0.
        return static_cast<uint>(gState.idleMs);
    }
};

class Login1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public Q_SLOTS:
    // The process id is ignored. LockedHint sends its signal from this same session path, so the
    // two strings must stay equal.
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/test")); }
};

class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bellwick.TestDesktop")
public:
    QStringList services;
public Q_SLOTS:
    void SetIdleMs(qulonglong ms) { gState.idleMs = ms; }
    void SetSilent(bool silent) { gState.silent = silent; }
    void SetFailing(bool failing) { gState.failing = failing; }
    int IdleCalls() { return gState.idleCalls; }
    // With both screen savers listed one call sends two ActiveChanged signals; with neither listed
    // it sends none.
    void Lock(bool locked) {
        if (services.contains(QStringLiteral("screensaver")))
            emitSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
                       QStringLiteral("ActiveChanged"), {locked});
        if (services.contains(QStringLiteral("gnome-screensaver")))
            emitSignal(QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
                       QStringLiteral("ActiveChanged"), {locked});
    }
    // The arguments keep the standard PropertiesChanged order: interface, map of changed values,
    // list of invalidated names (empty here). Unlike Lock, this does not look at services, so the
    // signal goes out even when login1 is not listed.
    void LockedHint(bool locked) {
        QVariantMap changed;
        changed.insert(QStringLiteral("LockedHint"), locked);
        emitSignal(QStringLiteral("/org/freedesktop/login1/session/test"), QStringLiteral("org.freedesktop.DBus.Properties"),
                   QStringLiteral("PropertiesChanged"),
                   {QStringLiteral("org.freedesktop.login1.Session"), changed, QStringList()});
    }
    void Sleep(bool start) {
        emitSignal(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                   QStringLiteral("PrepareForSleep"), {start});
    }
    // The zero timer lets this slot return first, so the caller gets its reply before the event
    // loop ends.
    void Quit() { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({QStringLiteral("address"), QStringLiteral("the bus"), QStringLiteral("address")});
    // The four names are help text, not a default: without --services only the control name is
    // taken.
    options.addOption({QStringLiteral("services"), QStringLiteral("mutter,screensaver,gnome-screensaver,login1"),
                       QStringLiteral("names")});
    options.addOption({QStringLiteral("lifetime"), QStringLiteral("seconds"), QStringLiteral("seconds"),
                       QStringLiteral("120")});
    options.process(app);
    QDBusConnection bus = QDBusConnection::connectToBus(options.value(QStringLiteral("address")), QStringLiteral("standin"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no bus at %s\n", qPrintable(options.value(QStringLiteral("address"))));
        return 2;
    }
    gBus = &bus;
    // The default gives 120000 ms. Text that is not a number converts to 0 and ends the program as
    // soon as the event loop runs.
    QTimer::singleShot(options.value(QStringLiteral("lifetime")).toInt() * 1000, &app, &QCoreApplication::quit);

    Control control;
    control.services = options.value(QStringLiteral("services")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    MutterIdle mutter;
    ScreenSaver screenSaver;
    QObject gnomeScreenSaver;
    Login1 login1;
    // Each object is registered before its name, so a caller that sees the name appear finds the
    // object in place. After the first failure the && chains skip the remaining steps.
    bool ok = bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots) &&
              bus.registerService(QStringLiteral("org.bellwick.TestDesktop"));
    if (control.services.contains(QStringLiteral("mutter")))
        ok = ok &&
             bus.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &mutter,
                                QDBusConnection::ExportAllSlots) &&
             bus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    if (control.services.contains(QStringLiteral("screensaver")))
        ok = ok &&
             bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                QDBusConnection::ExportAllSlots) &&
             bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    // This name is taken without an object behind it: Lock sends its signal, but there is no
    // method to call.
    if (control.services.contains(QStringLiteral("gnome-screensaver")))
        ok = ok && bus.registerService(QStringLiteral("org.gnome.ScreenSaver"));
    if (control.services.contains(QStringLiteral("login1")))
        ok = ok &&
             bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &login1, QDBusConnection::ExportAllSlots) &&
             bus.registerService(QStringLiteral("org.freedesktop.login1"));
    if (!ok) {
        std::fprintf(stderr, "could not take the names: %s\n", qPrintable(bus.lastError().message()));
        return 3;
    }
    // Output to a pipe is buffered, so without the flush a waiting test would not see the line.
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}

#include "DesktopBusStandIn.moc"

#pragma once

#include "tests/support/TestFiles.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QProcess>
#include <QString>

#include <memory>

// A private bus (its own dbus-daemon) with the stand-in services on it
// (the desktop's by default, or another stand-in program of tests/servers
// that takes the same control object).
class PrivateDesktop {
public:
    explicit PrivateDesktop(const QString& services, const QString& program = QStringLiteral("desktop_bus_standin")) {
        daemon.setProgram(QStringLiteral("dbus-daemon"));
        // Without forking, the daemon stays the child that QProcess holds, so the destructor's
        // kill reaches it; the address goes to descriptor 1, the standard output read below.
        daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        daemon.start();
        if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000))
            return;
        address = QString::fromUtf8(daemon.readLine().trimmed());
        standIn.setProgram(TestFiles::binaryDir() + QStringLiteral("/tests/") + program);
        standIn.setArguments({QStringLiteral("--address"), address, QStringLiteral("--services"), services,
                              QStringLiteral("--lifetime"), QStringLiteral("120")});
        standIn.start();
        if (!standIn.waitForStarted() || !standIn.waitForReadyRead(10000) || standIn.readLine().trimmed() != "READY")
            return;
        // Qt keeps connections by name for the whole process, so the counter gives a second
        // desktop its own (idle-test-2) instead of the first one's.
        static int n = 0;
        bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("idle-test-%1").arg(++n)));
        control = std::make_unique<QDBusInterface>(QStringLiteral("org.bellwick.TestDesktop"), QStringLiteral("/control"),
                                                   QStringLiteral("org.bellwick.TestDesktop"), *bus);
    }
    ~PrivateDesktop() {
        // Our own processes, stopped by their own ids.
        for (QProcess* p : {&standIn, &daemon}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
        // The interface was made on this connection, so it goes first.
        control.reset();
        if (bus)
            QDBusConnection::disconnectFromBus(bus->name());
    }
    bool ready() const { return bus && bus->isConnected() && control && control->isValid(); }
    void call(const char* method, const QVariant& arg = {}) {
        // An invalid QVariant, the default, stands for a call without an argument.
        if (arg.isValid())
            control->call(QString::fromLatin1(method), arg);
        else
            control->call(QString::fromLatin1(method));
    }
    // Reading empties both buffers: a second call returns only what was written since.
    QString standInErrors() { return QString::fromUtf8(standIn.readAllStandardError() + daemon.readAllStandardError()); }

    QProcess daemon;
    QProcess standIn;
    QString address;
    std::unique_ptr<QDBusConnection> bus;
    std::unique_ptr<QDBusInterface> control;
};

#define REQUIRE_DESKTOP(desktop)                                                                  \
    ASSERT_TRUE((desktop).ready()) << "the private bus or the stand-in did not start: "         \
                                   << (desktop).standInErrors().toStdString()


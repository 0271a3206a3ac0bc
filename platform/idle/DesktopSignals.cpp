/*
 * Turns D-Bus signals into the Qt signals of one object: the constructor makes the subscriptions,
 * and the private slots then translate what arrives. Lock notices from three origins end in the
 * same signal and the last state is not kept, so a desktop that sends more than one of them makes
 * listeners hear the same lock again.
 */
#include "platform/idle/DesktopSignals.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <unistd.h>

namespace {
const QString kLogind = QStringLiteral("org.freedesktop.login1");
}

DesktopSignals::DesktopSignals(const QDBusConnection& sessionBus, const QDBusConnection& logindBus, QObject* parent)
    : QObject(parent) {
    if (sessionBus.isConnected()) {
        // connect() is not const, hence the copy; copies share the one underlying connection.
        QDBusConnection bus(sessionBus);
        bus.connect(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                    QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                    SLOT(onActiveChanged(bool)));
        bus.connect(QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
                    QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                    SLOT(onActiveChanged(bool)));
    }
    if (!logindBus.isConnected())
        return;
    QDBusConnection bus(logindBus);
    const auto* names = bus.interface();
    // Returning here leaves m_sleepAvailable false and spares start-up the blocking call below.
    if (!names || !names->isServiceRegistered(kLogind).value())
        return;
    m_sleepAvailable = bus.connect(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"),
                                   QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    // This process's own session, for its LockedHint.
    QDBusMessage ask = QDBusMessage::createMethodCall(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                                      QStringLiteral("org.freedesktop.login1.Manager"),
                                                      QStringLiteral("GetSessionByPID"));
    ask << static_cast<uint>(::getpid());
    // Holds up the constructor for 500 ms at most. An error or a timeout costs only the LockedHint
    // notices, as m_sleepAvailable is already settled.
    const QDBusMessage reply = bus.call(ask, QDBus::Block, 500);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
        if (!path.isEmpty())
            bus.connect(kLogind, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("PropertiesChanged"), this,
                        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    }
}

QDBusConnection DesktopSignals::LogindBusNamed(const QString& setting) {
    // A name that was never connected yields a disconnected QDBusConnection, which the
    // constructor's isConnected() check passes over.
    if (setting == QLatin1String("none"))
        return QDBusConnection(QStringLiteral("bellwick-no-bus"));
    if (setting == QLatin1String("session"))
        return QDBusConnection::sessionBus();
    return QDBusConnection::systemBus();
}

void DesktopSignals::onActiveChanged(bool active) {
    Q_EMIT screenLockChanged(active);
}

void DesktopSignals::onPrepareForSleep(bool start) {
    Q_EMIT prepareForSleep(start);
}

void DesktopSignals::onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    // The signal carries only the properties that changed. Without the contains() test, a change
    // of some other property would read as unlocked, since value() of a missing key converts to
    // false.
    if (interface == QLatin1String("org.freedesktop.login1.Session") && changed.contains(QStringLiteral("LockedHint")))
        Q_EMIT screenLockChanged(changed.value(QStringLiteral("LockedHint")).toBool());
}

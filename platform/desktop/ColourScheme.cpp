#include "platform/desktop/ColourScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>

namespace ColourScheme {

Preference portalPreference() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Preference::Unknown;
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read");
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return Preference::Unknown;
    // Read answers a variant that holds the value, itself wrapped in a variant
    // by older portals.
    QVariant value = reply.arguments().first();
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return Preference::Unknown;
    switch (scheme) {
    case 0: return Preference::NoPreference;
    case 1: return Preference::Dark;
    case 2: return Preference::Light;
    default: return Preference::Unknown;
    }
}

bool isDark(Preference portal, const QPalette& palette) {
    if (portal == Preference::Dark)
        return true;
    if (portal == Preference::Light)
        return false;
    return palette.color(QPalette::Window).lightness() < 128;
}

}  // namespace ColourScheme

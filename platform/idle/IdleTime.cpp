#include "platform/idle/IdleTime.h"

#include "platform/Clock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

IdleTimeSource::~IdleTimeSource() = default;

namespace {

QDBusMessage callFor(DBusIdleTime::Service service) {
    if (service == DBusIdleTime::Service::MutterIdleMonitor)
        return QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                              QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                              QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                              QStringLiteral("GetIdletime"));
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("GetSessionIdleTime"));
}

std::optional<qulonglong> answerOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qulonglong value = reply.arguments().first().toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

}  // namespace

DBusIdleTime::DBusIdleTime(const QDBusConnection& bus, Service service, double first)
    : m_bus(bus), m_service(service), m_latest(first), m_latestAtMs(Clock::current()->steadyMSecs()) {}

double DBusIdleTime::SecondsOf(Service, qulonglong answer) {
    // Both services answer in milliseconds.
    return static_cast<double>(answer) / 1000.0;
}

std::optional<double> DBusIdleTime::Probe(const QDBusConnection& bus, Service service, int timeoutMs) {
    if (!bus.isConnected())
        return std::nullopt;
    const auto value = answerOf(bus.call(callFor(service), QDBus::Block, timeoutMs));
    if (!value)
        return std::nullopt;
    return SecondsOf(service, *value);
}

double DBusIdleTime::idleSeconds() {
    // One call at a time: a service that never answers costs one pending
    // call, not one per tick.
    if (!m_pending) {
        m_pending = true;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(callFor(m_service)), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            m_pending = false;
            // Counted on only while an answer is late: a service that
            // answers with an error (or times out) says nothing of the
            // user, and an idle time grown from its last good answer would
            // ask a user at work where she had been. Until it answers again
            // the source says it does not know.
            const auto value = answerOf(w->reply());
            m_answering = value.has_value();
            if (value)
                m_latest = SecondsOf(m_service, *value);
            m_latestAtMs = Clock::current()->steadyMSecs();
            w->deleteLater();
        });
    }
    const qint64 since = std::max<qint64>(0, Clock::current()->steadyMSecs() - m_latestAtMs);
    return m_latest + double(since) / 1000.0;
}

QString DBusIdleTime::name() const {
    return m_service == Service::MutterIdleMonitor ? QStringLiteral("org.gnome.Mutter.IdleMonitor")
                                                   : QStringLiteral("org.freedesktop.ScreenSaver");
}

XIdleTime::XIdleTime(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    Display* d = XOpenDisplay(display.isEmpty() ? nullptr : name.constData());
    if (!d)
        return;
    int event = 0;
    int error = 0;
    if (!XScreenSaverQueryExtension(d, &event, &error)) {
        XCloseDisplay(d);
        return;
    }
    m_display = d;
}

XIdleTime::~XIdleTime() {
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

double XIdleTime::idleSeconds() {
    if (!m_display)
        return 0;
    auto* d = static_cast<Display*>(m_display);
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return 0;
    double seconds = 0;
    if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info))
        seconds = static_cast<double>(info->idle) / 1000.0;
    XFree(info);
    return seconds;
}

std::unique_ptr<IdleTimeSource> IdleTime::OpenSystemSource(const QDBusConnection& sessionBus) {
    constexpr int kProbeMs = 500;
    for (auto service : {DBusIdleTime::Service::MutterIdleMonitor, DBusIdleTime::Service::FreedesktopScreenSaver}) {
        if (const auto first = DBusIdleTime::Probe(sessionBus, service, kProbeMs))
            return std::make_unique<DBusIdleTime>(sessionBus, service, *first);
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto x = std::make_unique<XIdleTime>();
        if (x->available())
            return x;
    }
    return nullptr;
}

#include "platform/idle/IdleTime.h"

#include "platform/Clock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include <algorithm>
#include <set>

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

// The displays of the idle sources, whose broken connection is no reason to
// end the process.
std::set<Display*>& ourDisplays() {
    static std::set<Display*> displays;
    return displays;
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
    // Xlib ends the process when a connection breaks; this one is only the
    // idle time's, so a server that ends (or crashes) leaves the source
    // blind instead. The process-wide handler stays as it was for every
    // other connection.
    static XIOErrorHandler previous = XSetIOErrorHandler([](Display* dpy) -> int {
        if (ourDisplays().count(dpy))
            return 0;
        return previous ? previous(dpy) : 0;
    });
    ourDisplays().insert(d);
    XSetIOErrorExitHandler(
        d, [](Display*, void* self) { static_cast<XIdleTime*>(self)->m_lost = true; }, this);
    m_display = d;
}

XIdleTime::~XIdleTime() {
    // A broken connection is left as it is: closing it would only meet the
    // broken connection again.
    if (m_display && !m_lost) {
        XCloseDisplay(static_cast<Display*>(m_display));
        ourDisplays().erase(static_cast<Display*>(m_display));
    }
}

double XIdleTime::idleSeconds() {
    m_known = false;
    if (!m_display || m_lost)
        return 0;
    auto* d = static_cast<Display*>(m_display);
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return 0;
    double seconds = 0;
    // A failed query (or a connection that broke during it) says nothing of
    // the user: 0 would read as her return.
    if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info) && !m_lost) {
        seconds = static_cast<double>(info->idle) / 1000.0;
        m_known = true;
    }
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

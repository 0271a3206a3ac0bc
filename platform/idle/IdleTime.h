#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The system idle time: the seconds since the last keyboard or mouse input
// anywhere on the desktop. Main thread only.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource();
    // The idle time now, in seconds. Never blocks: a source that asks a
    // service answers from its latest answer, counted on by the time that
    // has passed since it came.
    virtual double idleSeconds() = 0;
    // The source's name, for the log.
    virtual QString name() const = 0;
    // False while the source cannot tell the idle time (its service answers
    // errors): a reading then says nothing of the user, neither her return
    // nor her absence.
    virtual bool knowsIdleTime() const { return true; }
};

// In-memory stand-in: answers what the test set.
class MemoryIdleTime : public IdleTimeSource {
public:
    double idleSeconds() override {
        ++reads;
        return seconds;
    }
    QString name() const override { return QStringLiteral("memory"); }
    double seconds = 0;
    int reads = 0;
};

// A D-Bus idle monitor on the session bus: GNOME's Mutter idle monitor
// (GetIdletime, milliseconds) or the freedesktop screen saver
// (GetSessionIdleTime, milliseconds). Each reading sends one asynchronous
// call, unless one is still under way, and answers the latest reply plus the
// time since it arrived: a reply that is late (a busy desktop, the bus slow
// after a wake) must not read as the same idle time again, which the poll
// takes for the user's return.
class DBusIdleTime : public QObject, public IdleTimeSource {
    Q_OBJECT
public:
    enum class Service { MutterIdleMonitor, FreedesktopScreenSaver };
    // first: the answer of the probe that chose this source.
    DBusIdleTime(const QDBusConnection& bus, Service service, double first);
    double idleSeconds() override;
    QString name() const override;
    bool knowsIdleTime() const override { return m_answering; }

    // Asks the service once and waits at most timeoutMs: the idle seconds,
    // or none when it does not answer. For start-up only.
    static std::optional<double> Probe(const QDBusConnection& bus, Service service, int timeoutMs);
    // The seconds an answer of the service stands for.
    static double SecondsOf(Service service, qulonglong answer);

private:
    QDBusConnection m_bus;
    Service m_service;
    double m_latest;
    qint64 m_latestAtMs;  // steady clock when m_latest was answered
    bool m_pending = false;
    bool m_answering = true;  // the latest reply was an idle time
};

// The X screen-saver extension (XScreenSaverQueryInfo) on its own display
// connection: a direct query. Under Wayland it sees only X clients.
class XIdleTime : public IdleTimeSource {
public:
    // display: the X display name ("" the one $DISPLAY names).
    explicit XIdleTime(const QString& display = QString());
    ~XIdleTime() override;
    // True when the display opened and has the extension.
    bool available() const { return m_display != nullptr; }
    double idleSeconds() override;
    QString name() const override { return QStringLiteral("X screen saver"); }
    bool knowsIdleTime() const override { return m_known; }

private:
    void* m_display = nullptr;
    bool m_known = true;  // the latest query was answered
    bool m_lost = false;  // the display connection broke (the server ended)
};

namespace IdleTime {
// The first source that answers now, in the order Mutter, the freedesktop
// screen saver, then (when the platform is xcb) the X extension; null when
// none does ("not available").
std::unique_ptr<IdleTimeSource> OpenSystemSource(const QDBusConnection& sessionBus);
}  // namespace IdleTime

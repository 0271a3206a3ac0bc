#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// The desktop's screen-lock and sleep notices over D-Bus:
// - ActiveChanged(bool) of org.freedesktop.ScreenSaver and org.gnome.ScreenSaver
//   on the session bus, and logind's session LockedHint, arrive as
//   screenLockChanged;
// - logind's PrepareForSleep(bool) arrives as prepareForSleep.
// logindBus is the bus logind is asked on (the system bus in the program; a
// test puts a stand-in on its private session bus). A bus that is not
// connected, or no logind on it, leaves sleepAvailable() false. Main thread.
class DesktopSignals : public QObject {
    Q_OBJECT
public:
    DesktopSignals(const QDBusConnection& sessionBus, const QDBusConnection& logindBus,
                   QObject* parent = nullptr);
    bool sleepAvailable() const { return m_sleepAvailable; }

    // The bus the setting names: "session" the session bus, "none" no bus,
    // anything else the system bus.
    static QDBusConnection LogindBusNamed(const QString& setting);

Q_SIGNALS:
    void screenLockChanged(bool locked);
    void prepareForSleep(bool goingToSleep);

private Q_SLOTS:
    void onActiveChanged(bool active);
    void onPrepareForSleep(bool start);
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    bool m_sleepAvailable = false;
};

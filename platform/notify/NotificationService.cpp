/*
 * Posts notifications over the session bus and passes a click on one of them to
 * NotificationsCenter; the in-memory variant records them and reports a click directly. Both
 * escape the body, while the title stays as given.
 */
#include "platform/notify/NotificationService.h"

#include "platform/notify/NotificationsCenter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QSet>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

class DBusNotifications : public QObject, public NotificationService {
    Q_OBJECT
public:
    explicit DBusNotifications(const QDBusConnection& bus) : mBus(bus) {
        mBus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                     SLOT(actionInvoked(uint, QString)));
    }
    void Notify(const QString& title, const QString& subtitle, const QString& body) override {
        // The service has no subtitle: it leads the body.
        QString text = EscapeMarkup(body);
        // The parts are escaped separately, then joined: subtitle "A" and body "x<y" give "A", a
        // newline and "x&lt;y". An empty body adds no newline.
        if (!subtitle.isEmpty())
            text = EscapeMarkup(subtitle) + (text.isEmpty() ? QString() : QStringLiteral("\n") + text);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        // Id 0 replaces no earlier notification, and -1 leaves the display time to the service.
        // The action key "default" is the one invoked by a click on the notification itself.
        call << QStringLiteral("Bellwick") << uint(0) << QString() << title << text
             << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << QVariantMap() << int(-1);
        // Waits up to 5 seconds, because the reply brings the id that actionInvoked needs to
        // recognise a click. A failed call is dropped silently.
        const QDBusReply<uint> reply = mBus.call(call, QDBus::Block, 5000);
        if (reply.isValid())
            mPosted.insert(reply.value());
    }

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action) {
        // The service may broadcast this signal for other programs' notifications too, so only ids
        // this object posted count.
        if (action == QLatin1String("default") && mPosted.contains(id))
            NotificationsCenter::NotificationClicked();
    }

private:
    QDBusConnection mBus;
    QSet<uint> mPosted;
};

}  // namespace

std::shared_ptr<NotificationService> NotificationService::OpenDesktop() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return nullptr;
    // Asks only whether the service has an owner now; one the bus could still start on demand
    // gives null.
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (!registered.isValid() || !registered.value())
        return nullptr;
    return std::make_shared<DBusNotifications>(bus);
}

QString NotificationService::EscapeMarkup(const QString& text) {
    return text.toHtmlEscaped();
}

void MemoryNotifications::Notify(const QString& title, const QString& subtitle, const QString& body) {
    shown.append({title, subtitle, EscapeMarkup(body)});
}

void MemoryNotifications::Click() {
    NotificationsCenter::NotificationClicked();
}

#include "NotificationService.moc"

#include "core/utils/UtilsSecretStore.h"

#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMutex>

namespace {

// The Secret Service's secret: (session, parameters, value, content type).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& arg, const Secret& s) {
    arg.beginStructure();
    arg << s.session << s.parameters << s.value << s.contentType;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, Secret& s) {
    arg.beginStructure();
    arg >> s.session >> s.parameters >> s.value >> s.contentType;
    arg.endStructure();
    return arg;
}

}  // namespace

Q_DECLARE_METATYPE(Secret)

namespace Utils::SecretStore {

namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kDefaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
constexpr int kTimeoutMs = 3000;

using Attributes = QMap<QString, QString>;

Attributes keyAttributes() {
    return {{QStringLiteral("application"), QStringLiteral("Bellwick")},
            {QStringLiteral("purpose"), QStringLiteral("stored-secrets-key")}};
}

void registerTypes() {
    static const bool once = [] {
        qDBusRegisterMetaType<Secret>();
        qDBusRegisterMetaType<Attributes>();
        return true;
    }();
    Q_UNUSED(once);
}

// A plain (unencrypted transport) session with the service; closed by the destructor.
class Session {
public:
    explicit Session(QDBusInterface& service) {
        QDBusMessage reply = service.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                          QVariant::fromValue(QDBusVariant(QString())));
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
            path = qvariant_cast<QDBusObjectPath>(reply.arguments().at(1));
    }
    ~Session() {
        if (valid()) {
            QDBusInterface session(kService, path.path(), QStringLiteral("org.freedesktop.Secret.Session"),
                                   QDBusConnection::sessionBus());
            session.call(QDBus::NoBlock, QStringLiteral("Close"));
        }
    }
    bool valid() const { return !path.path().isEmpty() && path.path() != QLatin1String("/"); }
    QDBusObjectPath path;
};

struct TestService {
    std::function<KeyLookup()> lookUp;
    std::function<bool(const QString&)> store;
};

QMutex& testServiceLock() {
    static QMutex lock;
    return lock;
}

TestService& testService() {
    static TestService service;
    return service;
}

KeyLookup lookUpInService() {
    using State = KeyLookup::State;
    if (!Available())
        return {State::Unavailable, {}};
    registerTypes();
    QDBusInterface service(kService, kServicePath, QStringLiteral("org.freedesktop.Secret.Service"),
                           QDBusConnection::sessionBus());
    service.setTimeout(kTimeoutMs);
    Session session(service);
    if (!session.valid())
        return {State::Failed, {}};
    QDBusMessage found = service.call(QStringLiteral("SearchItems"), QVariant::fromValue(keyAttributes()));
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() != 2)
        return {State::Failed, {}};
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(1));
    bool unreadable = false;
    for (const QDBusObjectPath& itemPath : unlocked) {
        QDBusInterface item(kService, itemPath.path(), QStringLiteral("org.freedesktop.Secret.Item"),
                            QDBusConnection::sessionBus());
        item.setTimeout(kTimeoutMs);
        QDBusMessage reply = item.call(QStringLiteral("GetSecret"), QVariant::fromValue(session.path));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            unreadable = true;
            continue;
        }
        const Secret secret = qdbus_cast<Secret>(reply.arguments().at(0));
        const QString text = QString::fromUtf8(secret.value).trimmed();
        if (!text.isEmpty())
            return {State::Found, text};
    }
    if (!locked.isEmpty())
        return {State::Locked, {}};
    if (unreadable)
        return {State::Failed, {}};
    return {State::Missing, {}};
}

bool storeInService(const QString& keyText) {
    if (!Available())
        return false;
    registerTypes();
    QDBusInterface service(kService, kServicePath, QStringLiteral("org.freedesktop.Secret.Service"),
                           QDBusConnection::sessionBus());
    service.setTimeout(kTimeoutMs);
    Session session(service);
    if (!session.valid())
        return false;
    QDBusInterface collection(kService, kDefaultCollection, QStringLiteral("org.freedesktop.Secret.Collection"),
                              QDBusConnection::sessionBus());
    collection.setTimeout(kTimeoutMs);
    QVariantMap properties;
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Label"),
                      QStringLiteral("Bellwick key of stored secrets"));
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                      QVariant::fromValue(keyAttributes()));
    Secret secret{session.path, QByteArray(), keyText.toUtf8(), QStringLiteral("text/plain")};
    QDBusMessage reply = collection.call(QStringLiteral("CreateItem"), properties,
                                         QVariant::fromValue(secret), true);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return false;
    // A prompt other than "/" means the collection is locked; no key was kept.
    const auto prompt = qvariant_cast<QDBusObjectPath>(reply.arguments().at(1));
    return prompt.path() == QLatin1String("/");
}

}  // namespace

bool Available() {
    if (!UserFolders::overrideRoot().isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kService).value())
        return true;
    // A keyring started on first use is there too: taking it for absent would
    // make a new key beside the one it holds.
    return bus.interface()->activatableServiceNames().value().contains(kService);
}

KeyLookup LookUpKeyText() {
    std::function<KeyLookup()> lookUp;
    {
        QMutexLocker locker(&testServiceLock());
        lookUp = testService().lookUp;
    }
    return lookUp ? lookUp() : lookUpInService();
}

std::optional<QString> ReadKeyText() {
    const KeyLookup found = LookUpKeyText();
    switch (found.state) {
    case KeyLookup::State::Found:
        return found.text;
    case KeyLookup::State::Unavailable:
    case KeyLookup::State::Missing:
        return std::nullopt;
    case KeyLookup::State::Locked:
        throw KeyChainException(QStringLiteral("The keyring that holds the key of stored secrets is locked"));
    case KeyLookup::State::Failed:
        break;
    }
    throw KeyChainException(QStringLiteral("The keyring that holds the key of stored secrets did not answer"));
}

bool StoreKeyText(const QString& keyText) {
    std::function<bool(const QString&)> store;
    {
        QMutexLocker locker(&testServiceLock());
        store = testService().store;
    }
    return store ? store(keyText) : storeInService(keyText);
}

namespace detail {

void SetServiceForTests(std::function<KeyLookup()> lookUp, std::function<bool(const QString&)> store) {
    QMutexLocker locker(&testServiceLock());
    testService() = {std::move(lookUp), std::move(store)};
}

}  // namespace detail

}  // namespace Utils::SecretStore

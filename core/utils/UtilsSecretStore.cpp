#include "core/utils/UtilsSecretStore.h"

#include "core/utils/UtilsCrypto.h"
#include "platform/RuntimeException.h"
#include "platform/files/SafeFileWriter.h"
#include "platform/UserFolders.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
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

// A key is taken without surrounding blanks; a password exactly as kept.
KeyLookup lookUpInService(const Attributes& attributes, bool trim) {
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
    QDBusMessage found = service.call(QStringLiteral("SearchItems"), QVariant::fromValue(attributes));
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
        const QString text = trim ? QString::fromUtf8(secret.value).trimmed() : QString::fromUtf8(secret.value);
        if (!text.isEmpty())
            return {State::Found, text};
    }
    if (!locked.isEmpty())
        return {State::Locked, {}};
    if (unreadable)
        return {State::Failed, {}};
    return {State::Missing, {}};
}

bool storeInService(const Attributes& attributes, const QString& label, const QString& text) {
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
                      label);
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                      QVariant::fromValue(attributes));
    Secret secret{session.path, QByteArray(), text.toUtf8(), QStringLiteral("text/plain")};
    QDBusMessage reply = collection.call(QStringLiteral("CreateItem"), properties,
                                         QVariant::fromValue(secret), true);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return false;
    // A prompt other than "/" means the collection is locked; no key was kept.
    const auto prompt = qvariant_cast<QDBusObjectPath>(reply.arguments().at(1));
    return prompt.path() == QLatin1String("/");
}

// Deletes every item with these attributes; false when one could not go.
bool deleteInService(const Attributes& attributes) {
    if (!Available())
        return false;
    registerTypes();
    QDBusInterface service(kService, kServicePath, QStringLiteral("org.freedesktop.Secret.Service"),
                           QDBusConnection::sessionBus());
    service.setTimeout(kTimeoutMs);
    QDBusMessage found = service.call(QStringLiteral("SearchItems"), QVariant::fromValue(attributes));
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() != 2)
        return false;
    bool all = true;
    for (int i = 0; i < 2; ++i) {
        for (const QDBusObjectPath& itemPath : qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(i))) {
            QDBusInterface item(kService, itemPath.path(), QStringLiteral("org.freedesktop.Secret.Item"),
                                QDBusConnection::sessionBus());
            item.setTimeout(kTimeoutMs);
            const QDBusMessage reply = item.call(QStringLiteral("Delete"));
            all = all && reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    return all;
}

Attributes passwordAttributes(const QString& user) {
    return {{QStringLiteral("application"), QStringLiteral("Bellwick")},
            {QStringLiteral("purpose"), QStringLiteral("cloud-password")},
            {QStringLiteral("user"), user}};
}

// Without a Secret Service the passwords live in one file only the user can
// read, each enciphered with the key of stored secrets: one line per user,
// the user name in Base64, a tab and the stored form.
QString passwordFilePath() {
    return UserFolders::applicationSupport() + QStringLiteral("/Cloud Passwords");
}

QMap<QString, QString> readPasswordFile() {
    QMap<QString, QString> entries;
    QFile file(passwordFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        entries.insert(QString::fromUtf8(QByteArray::fromBase64(line.left(tab))),
                       QString::fromLatin1(line.mid(tab + 1)));
    }
    return entries;
}

bool writePasswordFile(const QMap<QString, QString>& entries) {
    QByteArray bytes;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        bytes += it.key().toUtf8().toBase64() + '\t' + it.value().toLatin1() + '\n';
    QDir().mkpath(UserFolders::applicationSupport());
    if (!SafeFileWriter::Write(passwordFilePath(), bytes, nullptr, 0600))
        return false;
    // An older file may have been made with wider permissions.
    return QFile::setPermissions(passwordFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    return lookUp ? lookUp() : lookUpInService(keyAttributes(), true);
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
    return store ? store(keyText)
                 : storeInService(keyAttributes(), QStringLiteral("Bellwick key of stored secrets"), keyText);
}

bool StorePassword(const QString& user, const QString& password) {
    if (user.isEmpty())
        return false;
    if (Available())
        return storeInService(passwordAttributes(user), QStringLiteral("Bellwick cloud sign-in of ") + user,
                              password);
    QMap<QString, QString> entries = readPasswordFile();
    entries.insert(user, Utils::Encrypt(password));
    return writePasswordFile(entries);
}

std::optional<QString> ReadPassword(const QString& user) {
    if (user.isEmpty())
        return std::nullopt;
    if (Available()) {
        const KeyLookup found = lookUpInService(passwordAttributes(user), false);
        if (found.state == KeyLookup::State::Found)
            return found.text;
        return std::nullopt;
    }
    const QMap<QString, QString> entries = readPasswordFile();
    if (!entries.contains(user))
        return std::nullopt;
    return Utils::TryDecrypt(entries.value(user));
}

bool ForgetPassword(const QString& user) {
    if (user.isEmpty())
        return true;
    if (Available())
        return deleteInService(passwordAttributes(user));
    QMap<QString, QString> entries = readPasswordFile();
    if (entries.remove(user) == 0)
        return true;
    return writePasswordFile(entries);
}

namespace detail {

void SetServiceForTests(std::function<KeyLookup()> lookUp, std::function<bool(const QString&)> store) {
    QMutexLocker locker(&testServiceLock());
    testService() = {std::move(lookUp), std::move(store)};
}

}  // namespace detail

}  // namespace Utils::SecretStore

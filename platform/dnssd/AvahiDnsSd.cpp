/*
 * Announces one service by driving an Avahi entry group with blocking D-Bus calls. Register drops
 * an earlier group, asks the daemon for a new one, subscribes to its state changes, then adds and
 * commits the service. From there control comes back through groupStateChanged, which turns daemon
 * states into reports and, on a collision, renames the service and commits it again in the same
 * group. The group's path is the shared state: while it is empty there is nothing to free and
 * state changes are ignored.
 */
#include "platform/dnssd/AvahiDnsSd.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QList>
#include <QTextBoundaryFinder>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Avahi");
const QString kServer = QStringLiteral("org.freedesktop.Avahi.Server");
const QString kEntryGroup = QStringLiteral("org.freedesktop.Avahi.EntryGroup");

// Entry group states of the daemon.
enum GroupState { Uncommitted = 0, Registering = 1, Established = 2, Collision = 3, Failure = 4 };

// The daemon's error numbers for the errors a registration meets; any
// other error name counts as a plain failure.
int errorNumber(const QString& name) {
    if (name.isEmpty())
        return -1;
    static const struct {
        const char* name;
        int number;
    } known[] = {{"org.freedesktop.Avahi.CollisionError", -8},
                 {"org.freedesktop.Avahi.BadStateError", -2},
                 {"org.freedesktop.Avahi.InvalidServiceNameError", -16},
                 {"org.freedesktop.Avahi.InvalidServiceTypeError", -17},
                 {"org.freedesktop.Avahi.InvalidPortError", -18},
                 {"org.freedesktop.Avahi.NotPermittedError", -39}};
    for (const auto& k : known)
        if (name == QLatin1String(k.name))
            return k.number;
    // Must not be 0, which a reporter reads as announced.
    return -1;
}

// An instance name is one DNS label, which the daemon takes only up to 63
// bytes of UTF-8: a longer computer name would be refused and the service
// never announced. It is cut to the label by whole characters.
QString fitLabel(const QString& name) {
    constexpr qsizetype kLabelMax = 63;
    if (name.toUtf8().size() <= kLabelMax)
        return name;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype fits = 0;
    // Boundaries count UTF-16 units but the limit counts bytes: forty two-byte letters take 80
    // bytes, so the cut falls after 31 of them (62 bytes), as the 32nd would make 64. The finder
    // answers -1 past the end, which stops the loop.
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        if (QStringView(name).left(at).toUtf8().size() > kLabelMax)
            break;
        fits = at;
    }
    return name.left(fits);
}

}  // namespace

AvahiDnsSd::AvahiDnsSd(const QDBusConnection& bus) : mBus(bus) {
    // Makes the list type known to Qt D-Bus, which has to marshal the TXT argument sent by
    // addAndCommit.
    qDBusRegisterMetaType<QList<QByteArray>>();
}

AvahiDnsSd::~AvahiDnsSd() {
    dropGroup(true);
}

QString AvahiDnsSd::AvahiForm(const QString& dnsSdName) {
    QString s = dnsSdName;
    // "_x._tcp." becomes "_x._tcp" and "local." becomes "local"; groupStateChanged puts one dot
    // back for the reports.
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

bool AvahiDnsSd::Available() {
    if (!mBus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServer,
                                                       QStringLiteral("GetVersionString"));
    const QDBusMessage reply = mBus.call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

bool AvahiDnsSd::Register(const QString& type, const QString& name, const QString& domain, quint16 port,
                          Reporter reporter) {
    // The earlier service goes first, whatever becomes of the new request, so one service at most
    // is held.
    dropGroup(true);
    if (!mBus.isConnected())
        return false;
    mType = AvahiForm(type);
    mDomain = AvahiForm(domain);
    mName = fitLabel(name);
    mPort = port;
    mReporter = std::move(reporter);
    const QDBusMessage reply =
        mBus.call(QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServer, QStringLiteral("EntryGroupNew")),
                  QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    mGroup = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
    if (mGroup.isEmpty())
        return false;
    // Listening before the commit, so that no state change is missed.
    mBus.connect(kService, mGroup, kEntryGroup, QStringLiteral("StateChanged"), this,
                 SLOT(groupStateChanged(int, QString)));
    if (!addAndCommit()) {
        dropGroup(true);
        return false;
    }
    return true;
}

// Works from the group path and service fields already set, so that Register and the collision
// path can share it. The arguments must keep the order and D-Bus types of AddService; fromValue
// keeps the port a 16-bit number. Adding alone announces nothing: that starts with Commit.
bool AvahiDnsSd::addAndCommit() {
    QDBusMessage add = QDBusMessage::createMethodCall(kService, mGroup, kEntryGroup, QStringLiteral("AddService"));
    // Every interface and protocol, no flags, no host (this one), no TXT.
    add << int(-1) << int(-1) << uint(0) << mName << mType << mDomain << QString() << QVariant::fromValue(mPort)
        << QVariant::fromValue(QList<QByteArray>());
    if (mBus.call(add, QDBus::Block, kCallTimeoutMs).type() != QDBusMessage::ReplyMessage)
        return false;
    const QDBusMessage commit = mBus.call(
        QDBusMessage::createMethodCall(kService, mGroup, kEntryGroup, QStringLiteral("Commit")), QDBus::Block,
        kCallTimeoutMs);
    return commit.type() == QDBusMessage::ReplyMessage;
}

void AvahiDnsSd::Withdraw() {
    dropGroup(true);
    mReporter = nullptr;
}

// Unsubscribes before freeing, so that changes caused by the teardown are not reported. Clearing
// the path makes a second call do nothing.
void AvahiDnsSd::dropGroup(bool free) {
    if (mGroup.isEmpty())
        return;
    mBus.disconnect(kService, mGroup, kEntryGroup, QStringLiteral("StateChanged"), this,
                    SLOT(groupStateChanged(int, QString)));
    if (free && mBus.isConnected())
        mBus.call(QDBusMessage::createMethodCall(kService, mGroup, kEntryGroup, QStringLiteral("Free")),
                  QDBus::Block, kCallTimeoutMs);
    mGroup.clear();
}

void AvahiDnsSd::groupStateChanged(int state, const QString& error) {
    if (mGroup.isEmpty())
        return;
    // A copy, since the reporter may call Withdraw, which clears mReporter while the function is
    // still running.
    const Reporter reporter = mReporter;
    const auto report = [&](int code) {
        if (reporter)
            reporter({0, code, mName, mType + QLatin1Char('.'), mDomain + QLatin1Char('.')});
    };
    switch (state) {
    case Established:
        report(0);
        break;
    case Collision: {
        // This report carries the refused name with code -8; the new name appears in the report
        // sent once it is established.
        report(errorNumber(QStringLiteral("org.freedesktop.Avahi.CollisionError")));
        // Another host announces this name: take the name the daemon
        // proposes and announce again.
        QDBusMessage ask = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServer,
                                                          QStringLiteral("GetAlternativeServiceName"));
        ask << mName;
        const QDBusMessage reply = mBus.call(ask, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        mName = reply.arguments().first().toString();
        // Reset empties the group but keeps its path, so the subscription still holds and the
        // service can be added under the new name.
        mBus.call(QDBusMessage::createMethodCall(kService, mGroup, kEntryGroup, QStringLiteral("Reset")),
                  QDBus::Block, kCallTimeoutMs);
        if (!addAndCommit())
            report(-1);
        break;
    }
    case Failure:
        report(errorNumber(error));
        break;
    // Uncommitted and Registering are steps on the way and bring no report.
    default:
        break;
    }
}

/*
 * Makes identifier strings and a comparable text for a calendar event. GetUID draws a random UUID,
 * strips and checks it, and hands over to GetUID_OLD when it gets no usable text; that form joins
 * version, time, network address and a process-wide counter instead. TwinUID draws nothing at
 * random and derives its UUID from its arguments. The UUID source can be replaced, and a mutex
 * guards that shared slot, while the counter is atomic.
 */
#include "core/utils/UtilsUID.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUuid>

#include <atomic>

namespace Utils {

namespace {

// A sound generator never needs a second attempt; past this many the older
// form takes over.
constexpr int kMaxAttempts = 5;

// Starts at 0 in each process, so the first GetUID_OLD call gets 1. The atomic increment keeps two
// calls with the same date-time text apart, even from different threads.
std::atomic<qint64> gSequence{0};

QMutex& sourceLock() {
    static QMutex lock;
    return lock;
}

// The replaceable generator; empty means QUuid is used. Hold sourceLock() while reading or writing
// through the returned reference.
std::function<QString()>& uuidSource() {
    static std::function<QString()> source;
    return source;
}

QString newUuidInBraces() {
    std::function<QString()> source;
    {
        // Copied under the lock but called after its release: the mutex is not recursive, so a
        // source that itself called SetUuidSourceForTests would otherwise deadlock.
        QMutexLocker locker(&sourceLock());
        source = uuidSource();
    }
    if (source)
        return source();
    const QUuid uuid = QUuid::createUuid();
    if (uuid.isNull())
        return QString();
    return uuid.toString(QUuid::WithBraces).toUpper();
}

// The interface that carries the default route, read from the kernel's
// routing table; "" when there is none.
QString defaultRouteInterface() {
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    routes.readLine();  // header
    while (!routes.atEnd()) {
        // simplified() turns the tabs and padding into single spaces, so field 0 is the interface
        // and field 1 the destination in hex; all zeros marks the default route.
        const QList<QByteArray> fields = routes.readLine().simplified().split(' ');
        if (fields.size() > 1 && fields.at(1) == "00000000")
            return QString::fromLatin1(fields.at(0));
    }
    return {};
}

QString defaultMacAddress() {
    const QString name = defaultRouteInterface();
    if (!name.isEmpty()) {
        const QNetworkInterface iface = QNetworkInterface::interfaceFromName(name);
        if (iface.isValid() && !iface.hardwareAddress().isEmpty())
            return iface.hardwareAddress().toUpper();
    }
    // Without a usable default route, the first interface that is up, not loopback and has a
    // hardware address serves. The result is empty if none qualifies.
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : all) {
        const auto flags = iface.flags();
        if ((flags & QNetworkInterface::IsUp) && !(flags & QNetworkInterface::IsLoopBack) &&
            !iface.hardwareAddress().isEmpty())
            return iface.hardwareAddress().toUpper();
    }
    return {};
}

}  // namespace

QString GetUID(const QString& prefix) {
    try {
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            QString text = newUuidInBraces();
            // An empty text is not retried, unlike the malformed ones below, which use up an
            // attempt each.
            if (text.isEmpty()) {
                Debug::Warning(QStringLiteral("MBS UID failed."), 3);
                throw RuntimeException(QStringLiteral("The UUID generator failed"));
            }
            text.remove(u'{');
            text.remove(u'}');
            if (text.contains(u'\'') || text.contains(u'"') || text.contains(QChar(13)) ||
                text.contains(QChar(12))) {
                Debug::Warning(QStringLiteral("Utils.GetUIDAck. Bad GUID. Trying again: ") + text, 3);
                continue;
            }
            if (text.size() < 35) {
                Debug::Warning(QStringLiteral("Utils.GetUIDAck. GUID too short. Trying again: ") + text, 3);
                continue;
            }
            return prefix.isEmpty() ? text : prefix + u'-' + text;
        }
        throw RuntimeException(QStringLiteral("No sound UUID after %1 attempts").arg(kMaxAttempts));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.GetUID"), 3, &e);
        return GetUID_OLD(prefix);
    }
}

// The same held and nth give the same UUID on every call: "A" with 2 hashes the name "A#2". The
// prefix is only put in front and does not enter the hash. Changing the namespace would change
// every result.
QString TwinUID(const QString& prefix, const QString& held, int nth) {
    // A fixed namespace of our own: the name alone decides the UUID.
    static const QUuid ns = QUuid::fromString(QStringLiteral("{6B1D2C1E-5A44-4F0E-9C1B-7E2D5F4A3B21}"));
    const QUuid uuid = QUuid::createUuidV5(ns, held + QLatin1Char('#') + QString::number(nth));
    const QString text = uuid.toString(QUuid::WithoutBraces).toUpper();
    return prefix.isEmpty() ? text : prefix + u'-' + text;
}

QString GetUID_OLD(const QString& prefix) {
    try {
        const qint64 sequence = ++gSequence;
        QString text = QStringLiteral("BW") + prefix + QCoreApplication::applicationVersion() +
                       Date::now().SQLDateTime() + u'-' + defaultMacAddress() + u'-' +
                       QString::number(sequence);
        // Runs over the whole joined text, prefix included, so an address "AA:BB:CC:00:11:22" ends
        // up as "AABBCC001122".
        text.remove(u' ');
        text.remove(u':');
        return text;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.GetUID_OLD"), 3, &e);
        return QStringLiteral("BW") + QString::number(QRandomGenerator::global()->generateDouble() * 1000000.0);
    }
}

QString EventHash(const Date& start, const Date& end, const QString& notes, const QString& title,
                  const QString& calendarTitle) {
    // Each part carries its length, so text cannot slip from one field into
    // the next: notes "ab" with title "c" differ from notes "a" with "bc".
    QString hash;
    // The result is the full text, not a fixed-size digest: notes "ab" and title "c" add
    // "2:ab1:c", and an empty part adds "0:". The order of the parts matters to the comparison.
    for (const QString& part :
         {SQLDateTimeAsGMT(start), SQLDateTimeAsGMT(end), notes, title, calendarTitle})
        hash += QString::number(part.size()) + QLatin1Char(':') + part;
    return hash;
}

namespace detail {

// Passing an empty function brings QUuid back.
void SetUuidSourceForTests(std::function<QString()> source) {
    QMutexLocker locker(&sourceLock());
    uuidSource() = std::move(source);
}

}  // namespace detail

}  // namespace Utils

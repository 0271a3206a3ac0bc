/*
 * Chooses the layer that announces services, finds the computer's name and implements the
 * recording layer. An installed layer wins over the Avahi one, which is made at the first call
 * that needs it and then kept, so a program that installs its own layer beforehand never opens the
 * bus here.
 */
#include "platform/dnssd/DnsSd.h"

#include "platform/dnssd/AvahiDnsSd.h"

#include <QDBusConnection>
#include <QFile>
#include <QSysInfo>

#include <memory>

namespace {

DnsSd* gInstalled = nullptr;

}  // namespace

DnsSd::~DnsSd() = default;

DnsSd& DnsSd::instance() {
    if (gInstalled)
        return *gInstalled;
    static std::unique_ptr<AvahiDnsSd> avahi;
    if (!avahi) {
        // Read once, when the layer is made; changing the variable later has no effect.
        const QString address = qEnvironmentVariable("BELLWICK_AVAHI_BUS");
        avahi = std::make_unique<AvahiDnsSd>(
            address.isEmpty() ? QDBusConnection::systemBus()
                              : QDBusConnection::connectToBus(address, QStringLiteral("bellwick-avahi")));
    }
    return *avahi;
}

void DnsSd::setInstance(DnsSd* layer) {
    gInstalled = layer;
}

QString DnsSd::ComputerName() {
    QFile info(QStringLiteral("/etc/machine-info"));
    if (info.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Shell-style assignments; the value may be quoted.
        while (!info.atEnd()) {
            const QString line = QString::fromUtf8(info.readLine()).trimmed();
            if (!line.startsWith(QLatin1String("PRETTY_HOSTNAME=")))
                continue;
            // 16 is the length of the prefix. A quoted "Desk" gives Desk; the size check below
            // keeps a lone quote from counting as a pair.
            QString value = line.mid(16).trimmed();
            if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
                value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            if (!value.isEmpty())
                return value;
        }
    }
    // Reached when the file cannot be opened or holds no pretty name that is non-empty.
    return QSysInfo::machineHostName();
}

bool MemoryDnsSd::Register(const QString& type, const QString& name, const QString& domain, quint16 port,
                           Reporter reporter) {
    // Recorded before the refusal, so refused requests are listed too.
    registered.append({type, name, domain, port});
    if (refuse)
        return false;
    mReporter = std::move(reporter);
    announced = true;
    return true;
}

void MemoryDnsSd::Withdraw() {
    // Keeps the count to withdrawals that ended an announcement.
    if (!announced)
        return;
    announced = false;
    ++withdrawals;
    mReporter = nullptr;
}

void MemoryDnsSd::Report(int errorCode) {
    if (!mReporter || registered.isEmpty())
        return;
    const Service& s = registered.last();
    mReporter({0, errorCode, s.name, s.type, s.domain});
}

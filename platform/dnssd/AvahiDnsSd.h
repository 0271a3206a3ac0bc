#pragma once

#include "platform/dnssd/DnsSd.h"

#include <QDBusConnection>
#include <QObject>

// DNS-SD through the Avahi daemon's D-Bus interface: availability is the
// daemon answering for its version; a registration is an entry group with
// one service, committed, whose state changes come back as reports. On a
// name collision the service is registered again under the alternative
// name the daemon proposes. Calls wait at most kCallTimeoutMs for the
// daemon. Main thread.
class AvahiDnsSd : public QObject, public DnsSd {
    Q_OBJECT
public:
    static constexpr int kCallTimeoutMs = 3000;

    explicit AvahiDnsSd(const QDBusConnection& bus);
    ~AvahiDnsSd() override;

    bool Available() override;
    bool Register(const QString& type, const QString& name, const QString& domain, quint16 port,
                  Reporter reporter) override;
    void Withdraw() override;

    // The daemon's form of a DNS-SD type or domain: without the final dot.
    static QString AvahiForm(const QString& dnsSdName);

private Q_SLOTS:
    void groupStateChanged(int state, const QString& error);

private:
    bool addAndCommit();
    void dropGroup(bool free);

    QDBusConnection mBus;
    QString mGroup;  // object path of the entry group, "" when none
    QString mType, mName, mDomain;
    quint16 mPort = 0;
    Reporter mReporter;
};

#pragma once

#include <QList>
#include <QString>

#include <functional>

// Announcing a service on the local network by DNS-SD: whether the facility
// is there, registering one service (type, instance name, port) and
// withdrawing it. Register answers at once whether the request was taken;
// its outcome reaches the reporter when the daemon decides it (established,
// failed, renamed after a name collision).
//
// The Linux implementation talks to the Avahi daemon over D-Bus; a missing
// bus or daemon is "not available", never a crash. MemoryDnsSd records what
// would be announced (tests). Main thread only.
class DnsSd {
public:
    // One report of the daemon about the service: errorCode 0 when the
    // service is announced, else the daemon's error.
    struct Registration {
        int flags = 0;
        int errorCode = 0;
        QString name;
        QString type;
        QString domain;
    };
    using Reporter = std::function<void(const Registration&)>;

    virtual ~DnsSd();

    virtual bool Available() = 0;
    // Starts announcing the service on every interface and protocol, with an
    // empty TXT record, on the local host. type and domain are given in the
    // DNS-SD form ("_x._tcp.", "local."). False when the request was refused
    // (nothing is announced then). One service at a time: a new one replaces
    // the last.
    virtual bool Register(const QString& type, const QString& name, const QString& domain, quint16 port,
                          Reporter reporter) = 0;
    // Stops announcing; nothing when nothing is announced.
    virtual void Withdraw() = 0;

    // The installed layer, else the Avahi layer on the system bus (or on the
    // bus at the address in BELLWICK_AVAHI_BUS, when set).
    static DnsSd& instance();
    // Installs a layer (not owned); nullptr goes back to the default.
    static void setInstance(DnsSd* layer);

    // The name the computer is known by: the pretty host name when one is
    // set (/etc/machine-info), else the host name.
    static QString ComputerName();
};

// Records registrations instead of announcing them.
class MemoryDnsSd : public DnsSd {
public:
    struct Service {
        QString type, name, domain;
        quint16 port = 0;
    };

    bool Available() override { return available; }
    bool Register(const QString& type, const QString& name, const QString& domain, quint16 port,
                  Reporter reporter) override;
    void Withdraw() override;
    // Hands the reporter of the current registration a report (as the
    // daemon would, later).
    void Report(int errorCode);

    bool available = true;
    bool refuse = false;
    // Every registration asked for, in order.
    QList<Service> registered;
    // The service announced now; none after a withdrawal.
    bool announced = false;
    int withdrawals = 0;

private:
    Reporter mReporter;
};

// The server's announcement over D-Bus, against the Avahi stand-in on a
// private bus: the values registered, a missing daemon, a refused commit, a
// failure and a name collision reported later, one registration per run,
// and the announcement following the device sync preference.
#include "tests/support/PrivateDesktop.h"
#include "tests/sync/device/PeerFixture.h"

#include "platform/dnssd/AvahiDnsSd.h"

#include <QDBusReply>
#include <QTcpSocket>

namespace {

// The stand-in's line for the announced service, split into its fields:
// interface, protocol, flags, name, type, domain, host, port, TXT strings.
QStringList announced(PrivateDesktop& bus) {
    const QDBusReply<QStringList> reply = bus.control->call(QStringLiteral("Announced"));
    return reply.isValid() ? reply.value() : QStringList{QStringLiteral("no answer")};
}

int groupsMade(PrivateDesktop& bus) {
    const QDBusReply<int> reply = bus.control->call(QStringLiteral("GroupsMade"));
    return reply.isValid() ? reply.value() : -1;
}

}  // namespace

class AnnouncementTest : public PeerFixture {
protected:
    void TearDown() override {
        PeerFixture::TearDown();
        avahi.reset();
        bus.reset();
    }

    // A private bus with the stand-in ("avahi", or "none" for a bus without
    // the daemon) and the DNS-SD layer talking to it.
    void startBus(const QString& services) {
        bus = std::make_unique<PrivateDesktop>(services, QStringLiteral("avahi_standin"));
        REQUIRE_DESKTOP(*bus);
        avahi = std::make_unique<AvahiDnsSd>(*bus->bus);
        DnsSd::setInstance(avahi.get());
    }

    QString logged(qsizetype warningsMark, qsizetype msgsMark) const {
        return warningsSince(warningsMark) + QLatin1Char('\n') + logs.msgs().mid(msgsMark).join(QLatin1Char('\n'));
    }

    std::unique_ptr<PrivateDesktop> bus;
    std::unique_ptr<AvahiDnsSd> avahi;
};

TEST_F(AnnouncementTest, WhatTheDaemonMakesOfTheRegistration) {
    const QString host = DnsSd::ComputerName();
    ASSERT_FALSE(host.isEmpty());
    struct Row {
        const char* name;
        const char* services;
        const char* steer;  // control call before the server starts, or ""
        bool listening;
        QString announcedName;  // "" when nothing is announced at the end
        QStringList logged;     // in the warnings or the information lines
        QStringList notLogged = {};
    };
    const Row rows[] = {
        {"the daemon takes the service", "avahi", "", true, host,
         {"Bonjour is available.", "Registering started successfully.", "Bonjour ServiceRegistration event."},
         {"Errorcode"}},
        {"no daemon on the bus", "none", "", false, "",
         {"Bonjour not installed on this computer",
          "NOTE: Wifi sync server could not start because Bonjour is not installed."},
         {"Registering"}},
        {"the commit refused", "avahi", "SetRefuseCommit", true, "",
         {"EVENT: Registering failed.", "EVENT: Failed to register server on Bonjour"},
         {"Registering started successfully."}},
        {"a failure reported after the commit", "avahi", "SetFailAfterCommit", true, "",
         {"Registering started successfully.", "Bonjour ServiceRegistration event.",
          "EVENT:  MyBonjourRegisterMBS.ServiceRegistration  Errorcode: -39"},
         {"Failed to register server on Bonjour"}},
        {"a name collision", "avahi", "CollideOnce", true, host + QStringLiteral(" #2"),
         {"EVENT:  MyBonjourRegisterMBS.ServiceRegistration  Errorcode: -8", "Bonjour ServiceRegistration event."},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startBus(QString::fromLatin1(row.services));
        if (*row.steer) {
            if (QLatin1String(row.steer) == QLatin1String("CollideOnce"))
                bus->call(row.steer);
            else
                bus->call(row.steer, true);
        }
        const qsizetype warningsMark = Debug::WarningHistory().size();
        const qsizetype msgsMark = logs.msgs().size();
        server = std::make_unique<MessageServer>(false, QHostAddress::LocalHost);
        app->Prefs->SetWinPrefsSyncWifi(true);
        EXPECT_EQ(server->Listening(), row.listening);

        const auto settled = [&] {
            const QString text = logged(warningsMark, msgsMark);
            for (const QString& line : row.logged)
                if (!text.contains(line))
                    return false;
            return row.announcedName.isEmpty() || announced(*bus).size() == 1;
        };
        EXPECT_TRUE(waitUntil(settled, 5000)) << logged(warningsMark, msgsMark).toStdString();
        // Anything more the daemon would report arrives meanwhile.
        waitUntil([] { return false; }, 200);
        const QString text = logged(warningsMark, msgsMark);
        for (const QString& line : row.notLogged)
            EXPECT_FALSE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();

        const QStringList now = announced(*bus);
        if (row.announcedName.isEmpty()) {
            EXPECT_TRUE(now.isEmpty()) << now.join('\n').toStdString();
        } else {
            ASSERT_EQ(now.size(), 1) << now.join('\n').toStdString();
            ASSERT_NE(server->Port(), 0);
            // Every interface and protocol, no flags, the daemon's form of
            // type and domain, this host, the listening port, no TXT.
            EXPECT_EQ(now[0].toStdString(), QStringList({"-1", "-1", "0", row.announcedName, "_bellwick-sync._tcp",
                                                         "local", "", QString::number(server->Port()), "0"})
                                                .join('\t')
                                                .toStdString());
        }
        if (!row.listening)
            EXPECT_EQ(server->Port(), 0);

        // One registration per run, whatever came of the first.
        if (row.listening) {
            const int groups = groupsMade(*bus);
            EXPECT_TRUE(NetworkUtils::Register(MessageServer::kServiceType, 4321));
            EXPECT_EQ(groupsMade(*bus), groups);
        }
        server.reset();
        NetworkUtils::Withdraw();
        app->Prefs->SetWinPrefsSyncWifi(false);
        DnsSd::setInstance(&dnssd);
        avahi.reset();
        bus.reset();
    }
}

// The announcement and the listening follow device sync: nothing while it
// is off, both once it is on, and both gone (with the open connections)
// once it is off again.
TEST_F(AnnouncementTest, FollowsDeviceSync) {
    startBus(QStringLiteral("avahi"));
    server = std::make_unique<MessageServer>(false, QHostAddress::LocalHost);
    EXPECT_FALSE(server->Listening());
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(announced(*bus).isEmpty());
    EXPECT_EQ(groupsMade(*bus), 0);

    app->Prefs->SetWinPrefsSyncWifi(true);
    ASSERT_TRUE(server->Listening());
    const quint16 port = server->Port();
    ASSERT_TRUE(waitUntil([&] { return announced(*bus).size() == 1; }, 2000));
    EXPECT_TRUE(announced(*bus)[0].contains(QStringLiteral("\t%1\t").arg(port)));

    QTcpSocket phone;
    phone.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return server->MySockets.size() == 1; }, 5000));

    app->Prefs->SetWinPrefsSyncWifi(false);
    EXPECT_FALSE(server->Listening());
    EXPECT_TRUE(server->MySockets.isEmpty());
    EXPECT_TRUE(announced(*bus).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return phone.state() == QAbstractSocket::UnconnectedState; }, 5000));

    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(waitUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(late.error(), QAbstractSocket::ConnectionRefusedError);

    // On again: a new group with the new port.
    app->Prefs->SetWinPrefsSyncWifi(true);
    ASSERT_TRUE(waitUntil([&] { return announced(*bus).size() == 1; }, 2000));
    EXPECT_TRUE(announced(*bus)[0].contains(QStringLiteral("\t%1\t").arg(server->Port())));
    EXPECT_EQ(groupsMade(*bus), 2);
}

// Added case A4: the computer's name is announced as one DNS label,
// which the daemon takes only up to 63 bytes of UTF-8. A longer name (a
// pretty host name such as "Ana María's ThinkPad ... 😀") is announced cut to
// the label by whole characters, never refused, or no phone finds this
// computer; a name collision then still finds a name of its own.
TEST_F(AnnouncementTest, ANameLongerThanALabelIsAnnouncedCutByWholeCharacters) {
    const QString a61(61, QLatin1Char('a'));
    const struct {
        const char* id;
        QString name;
        bool collide;
        QString announced;
    } rows[] = {
        {"a short name", QStringLiteral("Ana's laptop"), false, QStringLiteral("Ana's laptop")},
        {"63 bytes", QString(63, QLatin1Char('n')), false, QString(63, QLatin1Char('n'))},
        {"64 bytes", QString(64, QLatin1Char('n')), false, QString(63, QLatin1Char('n'))},
        {"an emoji across byte 63", a61 + QStringLiteral("\U0001F600 office"), false, a61},
        {"an e acute across byte 63", a61 + QStringLiteral("b\u00e9"), false, a61 + QStringLiteral("b")},
        {"2000 characters", QString(2000, QChar(0x05D0)), false, QString(31, QChar(0x05D0))},
        {"cut, then a collision", QString(70, QLatin1Char('n')), true,
         QString(60, QLatin1Char('n')) + QStringLiteral(" #2")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        startBus(QStringLiteral("avahi"));
        if (row.collide)
            bus->call("CollideOnce");
        QList<int> reported;
        ASSERT_TRUE(avahi->Register(QStringLiteral("_bellwick-sync._tcp."), row.name, QStringLiteral("local."), 4321,
                                    [&](const DnsSd::Registration& r) { reported << r.errorCode; }));
        EXPECT_TRUE(waitUntil([&] { return announced(*bus).size() == 1 && reported.contains(0); }, 5000))
            << announced(*bus).join('\n').toStdString();
        const QStringList now = announced(*bus);
        ASSERT_EQ(now.size(), 1);
        EXPECT_EQ(now[0].split(QLatin1Char('\t')).value(3).toStdString(), row.announced.toStdString());
        EXPECT_LE(row.announced.toUtf8().size(), 63);
        avahi->Withdraw();
        DnsSd::setInstance(&dnssd);
        avahi.reset();
        bus.reset();
    }
}

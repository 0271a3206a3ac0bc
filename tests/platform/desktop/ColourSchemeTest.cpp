// The desktop's light or dark setting read from a stand-in portal on a
// private bus: the first answer arrives without waiting, later changes come
// by the portal's signal.
#include "platform/desktop/ColourScheme.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The portal's settings interface as far as the colour scheme goes.
class PortalStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1;  // dark
    int reads = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        ++reads;
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant(QString()));
        // Older portals wrap the value in a second variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

};

// Runs in its own process on a private bus (started below).
TEST(DISABLED_PortalOnPrivateBus, CachedAnswerFollowsTheSignal) {
    // The portal is a peer of its own on the bus, as on a desktop.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal-stand-in");
    ASSERT_TRUE(bus.isConnected());
    PortalStandIn portal;
    ASSERT_TRUE(bus.registerService("org.freedesktop.portal.Desktop"));
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/portal/desktop", &portal,
                                   QDBusConnection::ExportAllSlots));
    ColourScheme::setSource(nullptr);

    EXPECT_FALSE(ColourScheme::IsDarkMode()) << "before the portal answers: the (light) palette";
    ASSERT_TRUE(waitUntil([] { return ColourScheme::IsDarkMode(); }, 10000)) << "the portal's answer arrives";
    for (int i = 0; i < 50; ++i)
        ColourScheme::IsDarkMode();
    QCoreApplication::processEvents();
    EXPECT_EQ(portal.reads, 1) << "asked once; every later answer is the cached one";

    auto announce = [&bus](const char* key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "SettingChanged");
        signal << QStringLiteral("org.freedesktop.appearance") << QString::fromLatin1(key)
               << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(bus.send(signal));
    };
    announce("accent-color", 2);
    announce("color-scheme", 2);
    ASSERT_TRUE(waitUntil([] { return !ColourScheme::IsDarkMode(); }, 10000)) << "light after the signal";
    announce("color-scheme", 0);
    QTest::qWait(200);
    EXPECT_FALSE(ColourScheme::IsDarkMode()) << "no preference: the palette decides";
    EXPECT_EQ(portal.reads, 1);
}

TEST(ColourSchemePortal, RunsOnAPrivateBus) {
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(10000)) << "dbus-daemon (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(waitUntil([&] { return daemon.canReadLine(); }, 20000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_PortalOnPrivateBus.*"});
    const bool finished = child.waitForFinished(90000);
    daemon.kill();  // the daemon this test started, by its process
    daemon.waitForFinished(10000);
    ASSERT_TRUE(finished);
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace

#include "ColourSchemeTest.moc"

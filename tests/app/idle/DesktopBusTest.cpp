// Screen lock, sleep and the idle time over D-Bus, with the stand-in desktop
// services on a private bus this test starts (never the machine's bus), and
// the X screen saver's idle time under Xvfb.
#include "tests/app/idle/IdleFixture.h"
#include "tests/support/PrivateDesktop.h"

#include "platform/idle/BootClock.h"
#include "platform/idle/DesktopSignals.h"
#include "platform/notify/NotificationsCenter.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>
#include <QStandardPaths>

namespace {

class DesktopBus : public IdleFixture {
protected:
    void TearDown() override {
        BootClock::SetForTests({});
        IdleFixture::TearDown();
    }
};

TEST_F(DesktopBus, LockAndUnlockSignalsSetAndClearScreenLocked) {
    PrivateDesktop desktop(QStringLiteral("screensaver,gnome-screensaver,login1"));
    REQUIRE_DESKTOP(desktop);
    useDesktop(desktop);
    desktop.call("Lock", true);
    EXPECT_TRUE(waitUntil([&] { return keeper().ScreenLocked(); }));
    desktop.call("Lock", false);
    EXPECT_TRUE(waitUntil([&] { return !keeper().ScreenLocked(); }));
    desktop.call("LockedHint", true);
    EXPECT_TRUE(waitUntil([&] { return keeper().ScreenLocked(); })) << "logind's LockedHint";
    desktop.call("LockedHint", false);
    EXPECT_TRUE(waitUntil([&] { return !keeper().ScreenLocked(); }));
}

TEST_F(DesktopBus, ASleepAndWakeOverLogindBringTheTimersUpToDate) {
    PrivateDesktop desktop(QStringLiteral("mutter,login1"));
    REQUIRE_DESKTOP(desktop);
    desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(12000));
    useDesktop(desktop);
    double boot = 5000;
    BootClock::SetForTests([&boot] { return boot; });
    app->Prefs->StopOthers = 0;
    auto design = timing(web);
    auto support = std::make_shared<Project>(QStringLiteral("Support"), QString());
    app->ProjectKeeper->AddNewProject(support, true, false);
    auto paused = timing(support);
    paused->Pause(true, true);
    const int watcherWakes = app->CloudChangeWatcher->WakeUps();
    const int reminderWakes = NotificationsCenter::WakeUpsSeen();
    const auto designModified = design->GetLastModified();
    const auto pausedModified = paused->GetLastModified();

    desktop.call("Sleep", true);
    ASSERT_TRUE(waitUntil([&] { return keeper().mSleepNotifier->Sleeping; }));
    desktop.call("Sleep", true);  // a second notice before the wake: still asleep
    desktop.call("IdleCalls");     // a round trip: the notice is here before the answer
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(keeper().mSleepNotifier->Sleeping);
    boot += 90;
    advance(90);
    LogCapture log;
    desktop.call("Sleep", false);
    ASSERT_TRUE(waitUntil([&] { return !keeper().mSleepNotifier->Sleeping; }));
    const QStringList lines = log.msgs();
    const qsizetype slept = lines.indexOf("Slept for 90seconds (1.5 minutes) Sleepnotifer.wake up");
    ASSERT_GE(slept, 0) << lines.join('|').toStdString();
    // The idle service's last answer (12 seconds) counted on by the 90
    // seconds since it came: no input has been answered since.
    EXPECT_EQ(lines.value(slept + 1), "Have been idle for 102");
    EXPECT_EQ(lines.value(slept + 2), "Woke up. Slept for 90");
    // The wake redraws the timing session (Timing.TheMinuteTimerTicksOnWholeMinutesWithoutACloudChange
    // holds the post); a redraw is no change of the work, so neither session
    // looks newer than what another computer changed while this one slept.
    EXPECT_EQ(design->GetLastModified(), designModified);
    EXPECT_EQ(paused->GetLastModified(), pausedModified);
    EXPECT_EQ(app->CloudChangeWatcher->WakeUps(), watcherWakes + 1);
    EXPECT_EQ(NotificationsCenter::WakeUpsSeen(), reminderWakes + 1);
}

TEST_F(DesktopBus, AWakeWithoutAFileOrWithoutASleep) {
    PrivateDesktop desktop(QStringLiteral("login1"));
    REQUIRE_DESKTOP(desktop);
    useDesktop(desktop);
    double boot = 100;
    BootClock::SetForTests([&boot] { return boot; });

    // No recorded sleep: a warning, no wake handling.
    const QString before = Debug::WarningHistory();
    LogCapture log;
    desktop.call("Sleep", false);
    EXPECT_TRUE(waitUntil([&] { return Debug::WarningHistory().size() > before.size(); }));
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("woke without a recorded sleep"));
    EXPECT_TRUE(log.msgs().filter("Woke up").isEmpty());

    File::FileLoaded = false;
    const int watcherWakes = app->CloudChangeWatcher->WakeUps();
    desktop.call("Sleep", true);
    ASSERT_TRUE(waitUntil([&] { return keeper().mSleepNotifier->Sleeping; }));
    boot += 30;
    desktop.call("Sleep", false);
    ASSERT_TRUE(waitUntil([&] { return !keeper().mSleepNotifier->Sleeping; }));
    // The tray's rebuild may log in between; the wake's own lines are these.
    QStringList lines = log.msgs();
    lines.removeAll(QStringLiteral("UPDATING MENU"));
    EXPECT_EQ(lines, (QStringList{"Slept for 30seconds (0.5 minutes) Sleepnotifer.wake up", "Have been idle for 0",
                                  "Woke up. Slept for 30"}));
    EXPECT_EQ(app->CloudChangeWatcher->WakeUps(), watcherWakes);
}

TEST_F(DesktopBus, NoBusOrNoLogindIsANoteAndNoCrash) {
    PrivateDesktop desktop(QStringLiteral("screensaver"));
    REQUIRE_DESKTOP(desktop);
    for (const bool withBus : {false, true}) {
        SCOPED_TRACE(withBus ? "a bus without logind" : "no bus");
        const QString before = Debug::WarningHistory();
        const QDBusConnection none = DesktopSignals::LogindBusNamed(QStringLiteral("none"));
        IdleKeeper::Sources sources;
        sources.fromDesktop = true;
        sources.signals = std::make_unique<DesktopSignals>(none, withBus ? *desktop.bus : none);
        app->IdleKeeper = std::make_shared<IdleKeeper>(std::move(sources));
        EXPECT_FALSE(keeper().mSleepNotifier->MyNotifierLinux->Valid());
        const QString notes = Debug::WarningHistory().mid(before.size());
        EXPECT_TRUE(notes.contains("NOTE: SleepNotifier failed to initialize!"));
        EXPECT_TRUE(notes.contains("NOTE: IdleKeeper: the system idle time is not available"));
        EXPECT_FALSE(keeper().IdleTimeAvailable());
        EXPECT_EQ(keeper().IdleSeconds(), 0) << "not available reads as present";
    }
}

TEST_F(DesktopBus, EachIdleSourceAnswersInItsOwnUnit) {
    struct Row {
        const char* services;
        QString chosen;
    };
    const Row rows[] = {
        {"mutter,screensaver", "org.gnome.Mutter.IdleMonitor"},
        {"screensaver", "org.freedesktop.ScreenSaver"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.services);
        PrivateDesktop desktop(QString::fromLatin1(r.services));
        REQUIRE_DESKTOP(desktop);
        desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(4500));
        auto source = IdleTime::OpenSystemSource(*desktop.bus);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->name(), r.chosen);
        EXPECT_EQ(source->idleSeconds(), 4.5);
        desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(61000));
        EXPECT_TRUE(waitUntil([&] { return source->idleSeconds() == 61; }));
    }
    PrivateDesktop nothing(QStringLiteral("login1"));
    REQUIRE_DESKTOP(nothing);
    EXPECT_FALSE(IdleTime::OpenSystemSource(*nothing.bus)) << "no idle service: not available";
}

TEST_F(DesktopBus, ASourceThatStopsAnsweringNeverHoldsATick) {
    PrivateDesktop desktop(QStringLiteral("mutter"));
    REQUIRE_DESKTOP(desktop);
    desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(2000));
    auto source = IdleTime::OpenSystemSource(*desktop.bus);
    ASSERT_TRUE(source);
    desktop.call("SetSilent", true);
    const int before = QDBusReply<int>(desktop.control->call(QStringLiteral("IdleCalls"))).value();
    // Every reading answers at once with the latest answer; the unanswered
    // question is asked once, not once per tick.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(source->idleSeconds(), 2);
        QCoreApplication::processEvents();
    }
    const int after = QDBusReply<int>(desktop.control->call(QStringLiteral("IdleCalls"))).value();
    EXPECT_EQ(after - before, 1);
}

// A reply that has not come yet by the next poll must not read as the same
// idle time again: the poll takes an idle time that did not grow for the
// user's return, and the absence would be cut there (4 minutes away, one
// late reply, 8 more minutes away: the question asked about 8).
TEST_F(DesktopBus, TheIdleTimeCountsOnWhileTheServiceIsSlowToAnswer) {
    PrivateDesktop desktop(QStringLiteral("mutter"));
    REQUIRE_DESKTOP(desktop);
    desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(240000));
    auto source = IdleTime::OpenSystemSource(*desktop.bus);
    ASSERT_TRUE(source);
    desktop.call("SetSilent", true);
    const struct {
        const char* name;
        double seconds;  // passed since the last answer
        double reads;
    } rows[] = {
        {"c16 no answer one second on", 1, 241},
        {"c16 still none a minute on", 59, 300},
        {"c16 still none eight minutes on", 420, 720},
    };
    double previous = source->idleSeconds();
    EXPECT_EQ(previous, 240);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        advance(r.seconds);
        const double now = source->idleSeconds();
        EXPECT_EQ(now, r.reads);
        EXPECT_GT(now, previous) << "an idle time that did not grow is read as the user's return";
        previous = now;
        QCoreApplication::processEvents();
    }
}

// A service that answers with an error says nothing of the user: the idle
// time is not counted on from the last good answer, which would ask a user
// at work where she had been.
TEST_F(DesktopBus, AnErrorFromTheServiceIsNoIdleTimeGrown) {
    PrivateDesktop desktop(QStringLiteral("mutter"));
    REQUIRE_DESKTOP(desktop);
    desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(240000));
    auto source = IdleTime::OpenSystemSource(*desktop.bus);
    ASSERT_TRUE(source);
    desktop.call("SetFailing", true);
    const auto calls = [&] { return QDBusReply<int>(desktop.control->call(QStringLiteral("IdleCalls"))).value(); };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        advance(60);
        // Read until a question asked after the minute passed has had its
        // error and the next one is asked.
        const int before = calls();
        double read = 0;
        ASSERT_TRUE(waitUntil([&] {
            read = source->idleSeconds();
            return calls() > before + 1;
        }));
        EXPECT_LT(read, 241) << "grown from the last good answer over an error";
    }
}

TEST(XScreenSaverIdle, GrowsWhileNobodyTouchesItAndDropsAtInput) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdpyinfo = QStandardPaths::findExecutable(QStringLiteral("xdpyinfo"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdpyinfo.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb, xdpyinfo and xdotool are needed (scripts/install-deps.sh installs them)";
    // Xvfb picks a free display itself and prints its number. Without
    // -noreset the server resets when its last client leaves: xdpyinfo's
    // leaving would then race the idle source's connection, which a busy
    // machine loses now and then.
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(server.waitForReadyRead(20000)) << "Xvfb did not start";
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());
    QProcess info;
    ASSERT_TRUE(waitUntil(
        [&] {
            info.start(xdpyinfo, {QStringLiteral("-display"), display});
            info.waitForFinished();
            return info.exitCode() == 0;
        },
        10000));
    const QByteArray extensions = info.readAllStandardOutput();
    if (!extensions.contains("MIT-SCREEN-SAVER")) {
        server.kill();
        server.waitForFinished();
        FAIL() << "this Xvfb does not offer the MIT-SCREEN-SAVER extension";
    }
    {
        XIdleTime source(display);
        ASSERT_TRUE(source.available());
        const double first = source.idleSeconds();
        QTest::qWait(1200);
        const double later = source.idleSeconds();
        EXPECT_GT(later, first) << "the idle time grows while nobody touches the display";
        QProcess input;
        input.setProcessEnvironment([&] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display);
            return env;
        }());
        input.start(xdotool, {QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")});
        ASSERT_TRUE(input.waitForFinished());
        EXPECT_LT(source.idleSeconds(), later) << "input brings it back near 0";
        EXPECT_LT(source.idleSeconds(), 0.5);
    }
    server.kill();
    server.waitForFinished();
}

}  // namespace

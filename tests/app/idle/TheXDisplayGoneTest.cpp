// The X screen saver's idle time when its display goes away under it (the
// X server ended or crashed): a reading is no reason to end the program.
#include "platform/idle/IdleTime.h"

#include "tests/support/WaitUntil.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

TEST(TheXDisplayGone, AReadingAfterTheServerEndedKeepsTheProgramRunning) {
    // The process has threads by now (Qt's, the bus's): a child forked from
    // it may hang on a lock one of them held, so the child runs afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is needed (scripts/install-deps.sh installs it)";
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(server.waitForReadyRead(20000)) << "Xvfb did not start";
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());
    ASSERT_TRUE(waitUntil([&] { return XIdleTime(display).available(); }, 10000));
    XIdleTime live(display);
    ASSERT_TRUE(live.available());
    EXPECT_GE(live.idleSeconds(), 0);
    EXPECT_TRUE(live.knowsIdleTime());
    server.kill();
    server.waitForFinished();
    // Xlib's default answer to a lost connection is to end the process.
    EXPECT_EXIT(
        {
            live.idleSeconds();
            live.idleSeconds();
            // Blind, not a return of the user.
            std::exit(live.knowsIdleTime() ? 8 : 7);
        },
        testing::ExitedWithCode(7), "");
}

}  // namespace

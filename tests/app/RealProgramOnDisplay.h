#pragma once

// The real program (the Bellwick executable of the build) under a virtual X
// display of its own, in a home folder of its own, driven and looked at from
// outside with the X tools a user's desktop would answer: xdotool and xprop
// for the windows, xwininfo for where they stand.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>

#include <signal.h>

class RealProgramOnDisplay : public LifeCycleFixture {
protected:
    static constexpr int kWaitMs = 60000;

    void SetUp() override {
        LifeCycleFixture::SetUp();
        m_xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        m_xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        m_xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
        if (m_xvfb.isEmpty() || m_xdotool.isEmpty() || m_xprop.isEmpty() || m_xwininfo.isEmpty())
            GTEST_SKIP() << "Xvfb, xdotool, xprop and xwininfo are needed (scripts/install-deps.sh installs them)";
        m_home = dir->path() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkpath(m_home + QStringLiteral("/run")));
        QFile::setPermissions(m_home + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void TearDown() override {
        // Our own children, ended by their ids.
        for (QProcess* p : {&m_program, &m_display}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(kWaitMs);
            }
        }
        LifeCycleFixture::TearDown();
    }

    // Starts the display with one screen of this size ("1280x800x24").
    void startDisplay(const QString& screen) {
        // The server picks a free display itself and writes its number.
        // Without -noreset it resets whenever its last client leaves: each
        // look for the program's windows (xdotool, xprop) is such a client,
        // and the program's own connection at its start then races that
        // reset, which a busy machine loses now and then (the program ends
        // at once: it could not connect to its display).
        m_display.start(m_xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), screen});
        ASSERT_TRUE(m_display.waitForStarted(kWaitMs));
        ASSERT_TRUE(waitUntil([&] { return m_display.canReadLine(); }, kWaitMs)) << "the display never opened";
        m_displayName = QLatin1Char(':') + QString::fromLatin1(m_display.readLine()).trimmed();
    }

    QString support() const { return m_home + QStringLiteral("/.local/share/Bellwick"); }
    QString dataFile() const { return support() + QStringLiteral("/Bellwick Data.bwd"); }
    QString preferencesFile() const {
        return support() + QStringLiteral("/Bellwick Version 2 Preferences.plist");
    }

    // Starts the program on the display, in its own home, with no D-Bus
    // session to reach; `extra` adds to or replaces its environment.
    void startProgram(const QProcessEnvironment& extra = QProcessEnvironment()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_displayName);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("BELLWICK_HOME"), m_home);
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/run"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_home + "/no-bus");
        env.remove(QStringLiteral("BELLWICK_QUIT_AFTER_MS"));
        env.remove(QStringLiteral("SESSION_MANAGER"));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.setStandardOutputFile(QProcess::nullDevice());
        // As a program started from a desktop or a terminal: a test run in
        // the background (whose shell ignores SIGINT) would hand that on, and
        // the program keeps an ignored signal ignored.
        m_program.setChildProcessModifier([] {
            for (const int s : {SIGTERM, SIGINT, SIGHUP})
                ::signal(s, SIG_DFL);
        });
        m_program.start(TestFiles::binaryDir() + QStringLiteral("/Bellwick"), {});
        ASSERT_TRUE(m_program.waitForStarted(kWaitMs));
    }

    // Asks the program to quit as a shutdown does and waits for its end.
    void quitProgram() {
        ASSERT_EQ(::kill(pid_t(m_program.processId()), SIGTERM), 0);
        ASSERT_TRUE(m_program.waitForFinished(kWaitMs)) << "the program did not end";
    }

    // What an X tool prints for these arguments on the program's display.
    QString run(const QString& tool, const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_displayName);
        process.setProcessEnvironment(env);
        process.start(tool, arguments);
        process.waitForFinished(kWaitMs);
        return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    }
    QString xdotool(const QStringList& arguments) { return run(m_xdotool, arguments); }
    QStringList visibleWindows() {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(m_program.processId())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString titleOf(const QString& window) { return xdotool({QStringLiteral("getwindowname"), window}); }
    // The program's visible main windows, told from its other windows by
    // their window role.
    QStringList mainWindows() {
        QStringList found;
        for (const QString& window : visibleWindows())
            if (run(m_xprop, {QStringLiteral("-id"), window, QStringLiteral("WM_WINDOW_ROLE")})
                    .endsWith(QStringLiteral("\"MainWindow\"")))
                found << window;
        return found;
    }
    // The visible window of that title, or nothing.
    QString windowTitled(const QString& title) {
        for (const QString& window : visibleWindows())
            if (titleOf(window) == title)
                return window;
        return QString();
    }
    // Where the window stands on the screen, in the display's pixels.
    QRect placeOf(const QString& window) {
        const QString info = run(m_xwininfo, {QStringLiteral("-id"), window});
        auto field = [&](const char* name) {
            const QRegularExpressionMatch m =
                QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
            return m.hasMatch() ? m.captured(1).toInt() : -99999;
        };
        return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                     field("Height"));
    }
    void press(const QString& window, const QStringList& keys) {
        xdotool(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key")} +
                keys);
    }

    QProcess m_display, m_program;
    QString m_xvfb, m_xdotool, m_xprop, m_xwininfo, m_displayName, m_home;
};

// The real program asked to end from outside while a session is being timed:
// by the system's signals and by the desktop session's end. It runs under a
// virtual X display of its own, goes through a first run and times a session
// with the mouse and keyboard as a user would; what it saved is then read
// back here.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <cstring>

#include <signal.h>

namespace {

constexpr int kWaitMs = 60000;

class QuitFromOutside : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        m_xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        m_xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        if (m_xvfb.isEmpty() || m_xdotool.isEmpty() || m_xprop.isEmpty())
            GTEST_SKIP() << "Xvfb, xdotool and xprop are needed (scripts/install-deps.sh installs them)";
        // The server picks a free display itself and writes its number.
        // Without -noreset it resets whenever its last client leaves: each
        // look for the program's windows (xdotool, xprop) is such a client,
        // and the program's own connection at its start then races that
        // reset, which a busy machine loses now and then (the program ends
        // at once: it could not connect to its display).
        m_display.start(m_xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1280x800x24")});
        ASSERT_TRUE(m_display.waitForStarted(kWaitMs));
        ASSERT_TRUE(waitUntil([&] { return m_display.canReadLine(); }, kWaitMs)) << "the display never opened";
        m_displayName = QLatin1Char(':') + QString::fromLatin1(m_display.readLine()).trimmed();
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

    QString support() const { return m_home + QStringLiteral("/.local/share/Bellwick"); }
    QString dataFile() const { return support() + QStringLiteral("/Bellwick Data.bwd"); }
    QString leftover() const { return support() + QStringLiteral("/.Bellwick Data.bwd.tmp-k1ll3d"); }

    // Starts the program for a first run on the display, in its own home,
    // with no D-Bus session to reach and, when given, a session manager. The
    // home holds what a save of an earlier run, killed before its rename, left.
    void startProgram(const QString& sessionManager = QString()) {
        QDir(m_home + QStringLiteral("/.local")).removeRecursively();
        TestFiles::writeFile(leftover(), "half a save");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_displayName);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("BELLWICK_HOME"), m_home);
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/run"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_home + "/no-bus");
        env.remove(QStringLiteral("BELLWICK_QUIT_AFTER_MS"));
        env.remove(QStringLiteral("SESSION_MANAGER"));
        if (!sessionManager.isEmpty())
            env.insert(QStringLiteral("SESSION_MANAGER"), sessionManager);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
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
    void press(const QString& window, const QStringList& keys) {
        xdotool(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key")} +
                keys);
    }

    // A first run with the demonstration entries, then a session timed as a
    // user times one: a click on the start button, and the new window that
    // Ctrl+N opens after it shows that the click was handled. Leaves in
    // `before` the data file as it stands then, as the first run saved it.
    void timeASessionOnAFirstRun() {
        QString welcome;
        ASSERT_TRUE(waitUntil([&] { return (welcome = visibleWindows().value(0)) != QString(); }, kWaitMs))
            << "the first run's welcome never showed";
        press(welcome, {QStringLiteral("Return")});  // "Start With Demo Entries"
        QString main;
        ASSERT_TRUE(waitUntil([&] { return (main = mainWindows().value(0)) != QString(); }, kWaitMs))
            << "no main window after the first run";
        EXPECT_FALSE(QFile::exists(leftover())) << "the start-up removes what a killed save left";
        // The round start button's middle lies at (46, 37) of the window's
        // content (1035 × 534 on a first run), which the menu bar tops.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)"))
                .match(xdotool({QStringLiteral("getwindowgeometry"), main}));
        ASSERT_TRUE(size.hasMatch());
        const int menuBar = size.captured(2).toInt() - 534;
        ASSERT_GE(menuBar, 0);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), main, QStringLiteral("mousemove"),
                 QStringLiteral("--window"), main, QStringLiteral("46"), QString::number(menuBar + 37),
                 QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("key"), QStringLiteral("ctrl+n")});
        ASSERT_TRUE(waitUntil([&] { return mainWindows().size() == 2; }, kWaitMs)) << "the click and the key were not handled";
        // The first run saved its file before the program took any key.
        before = bytesOf(dataFile());
    }

    // The program ends by itself, cleanly.
    void expectCleanEnd() {
        ASSERT_TRUE(m_program.waitForFinished(kWaitMs)) << "the program did not end";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(support() + QStringLiteral("/Bellwick crash report")))
            << "a quit that ran to its end leaves no crash report";
    }

    // The visible sessions of a data file, by UID, as this program reads it.
    QHash<QString, std::shared_ptr<Session>> sessionsIn(const QString& path) {
        QHash<QString, std::shared_ptr<Session>> found;
        File::CloseWithoutSaving(false);
        EXPECT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << path.toStdString();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                found.insert(s->GetUID(), s);
        return found;
    }

    // The session timed in the run is in the saved file, stopped; the rest
    // is what the first run saved.
    void expectTheTimedSessionSaved() {
        const QString first = dir->path() + QStringLiteral("/first-run.bwd");
        writeText(first, before);
        const auto demo = sessionsIn(first);
        const QSet<QString> earlier(demo.keyBegin(), demo.keyEnd());
        ASSERT_FALSE(earlier.isEmpty()) << "the demonstration entries";
        const auto saved = sessionsIn(dataFile());
        QStringList added;
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (earlier.contains(it.key()))
                continue;
            added << it.key();
            EXPECT_FALSE(it.value()->IsTiming()) << "the quit stops the timer before it saves";
        }
        EXPECT_EQ(added.size(), 1) << "the timed session: " << added.join(' ').toStdString();
        for (const QString& uid : earlier)
            EXPECT_TRUE(saved.contains(uid)) << uid.toStdString();
        File::CloseWithoutSaving(false);
    }

    QProcess m_display, m_program;
    QString m_xvfb, m_xdotool, m_xprop, m_displayName, m_home;
    QByteArray before;
};

// SIGTERM (a shutdown), SIGINT (Ctrl+C) and SIGHUP (the terminal closed)
// quit as the Quit command does: the session just timed is saved, the quit
// runs to its end, and its "Closing file" line carries the date once.
TEST_F(QuitFromOutside, ASignalQuitsAsQuitDoesAndKeepsTheSessionJustTimed) {
    const struct {
        const char* name;
        int signal;
    } rows[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_NO_FATAL_FAILURE(timeASessionOnAFirstRun());
        ASSERT_EQ(::kill(pid_t(m_program.processId()), row.signal), 0);
        ASSERT_NO_FATAL_FAILURE(expectCleanEnd());
        ASSERT_NO_FATAL_FAILURE(expectTheTimedSessionSaved());
        const QStringList log = QString::fromUtf8(bytesOf(support() + QStringLiteral("/Bellwick sync log.txt")))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Closing file$"))
                        .match(log.last())
                        .hasMatch())
            << log.last().toStdString();
    }
}

// The desktop session ends (a logout): the session manager asks the program
// to save for a shutdown, and the program answers only once the session just
// timed is in the file, for the manager may end it (or the display may go)
// any moment after; it quits as the Quit command does.
TEST_F(QuitFromOutside, TheEndOfTheDesktopSessionQuitsAsQuitDoes) {
    QProcess manager;
    manager.start(TestFiles::binaryDir() + QStringLiteral("/tests/session_manager_standin"), {});
    ASSERT_TRUE(manager.waitForStarted(kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return manager.canReadLine(); }, kWaitMs));
    const QString address = QString::fromLatin1(manager.readLine()).trimmed();
    ASSERT_TRUE(address.startsWith(QStringLiteral("SESSION_MANAGER="))) << address.toStdString();
    QStringList said;
    const auto heard = [&](const QString& line) {
        while (manager.canReadLine())
            said << QString::fromLatin1(manager.readLine()).trimmed();
        return said.contains(line);
    };

    ASSERT_NO_FATAL_FAILURE(startProgram(address.mid(int(strlen("SESSION_MANAGER=")))));
    ASSERT_TRUE(waitUntil([&] { return heard(QStringLiteral("registered")); }, kWaitMs))
        << "the program never joined the session";
    ASSERT_NO_FATAL_FAILURE(timeASessionOnAFirstRun());
    manager.write("end\n");
    ASSERT_TRUE(waitUntil([&] { return heard(QStringLiteral("saved 1")); }, kWaitMs)) << said.join(' ').toStdString();
    {
        SCOPED_TRACE("when the program answered");
        ASSERT_NO_FATAL_FAILURE(expectTheTimedSessionSaved());
    }
    manager.write("die\n");
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd());
    EXPECT_TRUE(waitUntil([&] { return heard(QStringLiteral("closed")); }, kWaitMs));
    EXPECT_EQ(said, (QStringList{"registered", "asked", "saved 1", "closed"}));
    EXPECT_TRUE(manager.state() == QProcess::NotRunning || manager.waitForFinished(kWaitMs))
        << "the manager ends once its client left";
    EXPECT_EQ(manager.exitCode(), 0);
}

}  // namespace

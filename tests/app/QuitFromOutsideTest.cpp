// The real program asked to end from outside while a session is being timed:
// by the system's signals and by the desktop session's end. It runs under a
// virtual X display of its own, goes through a first run and times a session
// with the mouse and keyboard as a user would; what it saved is then read
// back here.
#include "tests/app/RealProgramOnDisplay.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <cstring>

#include <signal.h>

namespace {

class QuitFromOutside : public RealProgramOnDisplay {
protected:
    void SetUp() override {
        RealProgramOnDisplay::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(startDisplay(QStringLiteral("1280x800x24")));
    }

    QString leftover() const { return support() + QStringLiteral("/.Bellwick Data.bwd.tmp-k1ll3d"); }

    // Starts the program for a first run, with a session manager when one
    // is given. The home holds what a save of an earlier run, killed before
    // its rename, left.
    void startFirstRun(const QString& sessionManager = QString()) {
        QDir(m_home + QStringLiteral("/.local")).removeRecursively();
        TestFiles::writeFile(leftover(), "half a save");
        QProcessEnvironment extra;
        if (!sessionManager.isEmpty())
            extra.insert(QStringLiteral("SESSION_MANAGER"), sessionManager);
        startProgram(extra);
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
        ASSERT_NO_FATAL_FAILURE(startFirstRun());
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

    ASSERT_NO_FATAL_FAILURE(startFirstRun(address.mid(int(strlen("SESSION_MANAGER=")))));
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

/*
 * Runs the real start-up in a temporary home and checks the text that warnings and sync messages
 * leave in two files, the crash report and the sync log. The home is passed through an environment
 * variable of the whole process, so it has to be set before a Shell or a logger is made. Warnings
 * reach both files, while plain sync lines stay in the sync log. Event_CancelClose serves as the
 * clean quit: a Shell that goes out of scope without it leaves its crash report for the next
 * launch to find.
 */
#include "app/Shell.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "platform/desktop/DesktopShell.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using TestFiles::readFile;

// Each test runs the program's start-up in a home of its own, so that its
// log files start from nothing.
class LogFiles : public ::testing::Test {
protected:
    // The home folder is a member, so it exists before this runs and is removed only after
    // TearDown has put the old variable back.
    void SetUp() override {
        m_saved = qgetenv("BELLWICK_HOME");
        qputenv("BELLWICK_HOME", home.path().toUtf8());
    }
    void TearDown() override { qputenv("BELLWICK_HOME", m_saved); }

    QString support() const { return home.path() + "/.local/share/Bellwick"; }
    QString crashReport() const { return support() + "/Bellwick crash report"; }
    QString syncLog() const { return support() + "/Bellwick sync log.txt"; }

    QTemporaryDir home;

private:
    QByteArray m_saved;
};

// Matches a moment to the second, such as 2026-06-10 09:05:00. It is spliced into larger patterns
// unescaped, unlike the literal texts beside it.
const QString kStamp = QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

}  // namespace

// Created by the first warning, carried into the next launch after a run that
// did not quit properly, deleted by a clean quit.
TEST_F(LogFiles, CrashReportLifeCycleOverThreeLaunches) {
    // Level 3 is written as EVENT and level 4 as WARNING. Each entry opens with two line ends and
    // one more joins it to the entry before, hence three in the middle.
    const QString firstRun = "\n\nEVENT: Session.Save\n\n\nWARNING: Store.Load";
    {
        Shell run;
        run.Init();
        EXPECT_FALSE(QFile::exists(crashReport())) << "a run without warnings has no report";
        EXPECT_FALSE(QFile::exists(syncLog())) << "the sync log is made by its first line";
        Debug::Warning("Session.Save", 3);
        Debug::Warning("Store.Load", 4);
        EXPECT_EQ(readFile(crashReport()), firstRun);
        // The run ends without a clean quit.
    }
    {
        Shell run;
        run.Init();
        // The contents kept for the launch are the old report alone, without the launch warning
        // that Init adds to the file.
        EXPECT_EQ(run.CrashLogContentsOnAppLaunch, firstRun);
        // The old report heads the new one, followed by the launch warning.
        EXPECT_EQ(readFile(crashReport()),
                  firstRun + "\n" + "\n\nEVENT: Bellwick did not properly exit on last run");
        run.Event_CancelClose();
        EXPECT_FALSE(QFile::exists(crashReport()));
        // The same level created the report in the first run, so only the quit can be what holds
        // it back here.
        Debug::Warning("Logged while quitting", 3);
        EXPECT_FALSE(QFile::exists(crashReport())) << "nothing re-creates the report after the quit began";
    }
    {
        Shell run;
        run.Init();
        EXPECT_TRUE(run.CrashLogContentsOnAppLaunch.isEmpty()) << "a clean quit leaves no bug report offer";
        run.Event_CancelClose();
    }

    // The sync log got the first run's warnings; the launch warning of the
    // second run comes before its sync logger exists.
    const QStringList lines = QString::fromUtf8(readFile(syncLog())).split('\n', Qt::SkipEmptyParts);
    // Two lines also show that the warning logged while quitting stayed out of the sync log.
    ASSERT_EQ(lines.size(), 2) << readFile(syncLog()).toStdString();
    const QStringList texts = {"EVENT: Session.Save", "WARNING: Store.Load"};
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(QRegularExpression("^" + kStamp + " " + QRegularExpression::escape(texts[i]) + "$")
                        .match(lines[i]).hasMatch()) << lines[i].toStdString();
}

TEST_F(LogFiles, SyncLogLinesAndWarningLines) {
    Shell run;
    run.Init();
    run.SyncLogger->Append("Pulled 3 rows", false);
    run.SyncLogger->Append("Upload refused", true);
    const QStringList lines = QString::fromUtf8(readFile(syncLog())).split('\n');
    // Empty parts are kept here, so three ended lines split into four parts, the last one empty.
    ASSERT_EQ(lines.size(), 4) << "three lines, each ended by a line end";
    EXPECT_TRUE(QRegularExpression("^" + kStamp + " Pulled 3 rows$").match(lines[0]).hasMatch());
    // The outer stamp belongs to the log line, the inner one is part of the message handed on as a
    // warning.
    EXPECT_TRUE(QRegularExpression("^" + kStamp + " EVENT: Sync: " + kStamp + " Upload refused$")
                    .match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression("^Warning: " + kStamp + " Upload refused$").match(lines[2]).hasMatch())
        << lines[2].toStdString();
    // Without the multiline option ^ and $ span the whole report, so a match also proves that
    // "Pulled 3 rows" is not in it.
    EXPECT_TRUE(QRegularExpression("^\n\nEVENT: Sync: " + kStamp + " Upload refused$")
                    .match(readFile(crashReport())).hasMatch());
    run.Event_CancelClose();
}

TEST_F(LogFiles, ShowFileRevealsTheLogOrBeeps) {
    RecordingDesktopShell shell;
    DesktopShell::setInstance(&shell);
    Shell run;
    run.Init();
    run.SyncLogger->ShowFile();
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_TRUE(shell.revealedFiles.isEmpty());
    run.SyncLogger->Append("First line", false);
    run.SyncLogger->ShowFile();
    EXPECT_EQ(shell.revealedFiles, QStringList{syncLog()});
    EXPECT_EQ(shell.beeps, 1);
    run.Event_CancelClose();
    // The instance points to a local object, so it is cleared before that object goes out of
    // scope.
    DesktopShell::setInstance(nullptr);
}

TEST_F(LogFiles, NoApplicationSupportFolderMeansNoFiles) {
    QDir().mkpath(home.path() + "/.local/share");
    // A plain file where the support folder belongs keeps that folder from being created; its
    // parent must exist first, as opening a file makes no folders.
    QFile blocker(support());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SyncLogger sync;
    CrashLogger crash("Bellwick crash report", true);
    EXPECT_TRUE(sync.FileLocation().isEmpty());
    EXPECT_TRUE(crash.FileLocation().isEmpty());
    sync.Append("goes to the system log only", false);
    crash.Append("kept in memory only");
    EXPECT_FALSE(sync.Exists());
    EXPECT_FALSE(crash.Exists());
}

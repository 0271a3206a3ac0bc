// The system shell hands links and folders to the desktop's launcher; a
// stand-in launcher on the search path answers as a desktop with or without
// a program for them would.
#include "platform/UserFolders.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/TestHome.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs DesktopShell against a fake xdg-open, a shell script written into a temporary folder that
// is put first on PATH. The script records its argument in given.txt and exits with a chosen
// status. The test then compares that record, and any dialog caught by the scripted dialogs, with
// a table of expected results. PATH and the watch time are process-wide, so SetUp changes them and
// TearDown puts them back.
class SystemShell : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin.isValid());
        savedPath = qgetenv("PATH");
        // Only the stand-in launcher and the shell's own tools.
        qputenv("PATH", (bin.path() + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        DesktopShell::setInstance(nullptr);
        DesktopShell::LauncherWatchMs() = 3000;
    }
    void TearDown() override {
        qputenv("PATH", savedPath);
        DesktopShell::LauncherWatchMs() = 5000;
    }
    // A launcher that notes what it was given and ends with the status.
    void installLauncher(int status) {
        const QString path = bin.path() + QStringLiteral("/xdg-open");
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The two-argument arg() fills %1 and %2 in one pass and leaves printf's %s alone. With
        // status 3 the last line becomes "exit 3". printf adds no newline, so the record can be
        // compared exactly.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(givenPath(), QString::number(status))
                         .toUtf8());
        // Closing flushes the script and drops the write handle; Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString givenPath() const { return bin.path() + QStringLiteral("/given.txt"); }
    QString given() const {
        QFile f(givenPath());
        // A record not yet written reads as empty, which is what the test polls on.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // No status file of a watch is left behind once it ended.
    static QStringList statusFiles() {
        return QDir(UserFolders::temporary()).entryList({QStringLiteral("open-*.status")}, QDir::Files);
    }

    QTemporaryDir bin{TestHome::path() + QStringLiteral("/bin-XXXXXX")};
    QByteArray savedPath;
    // Declared before the object that holds its address, so it is destroyed after it.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
};

TEST_F(SystemShell, ALauncherThatFindsNoProgramIsToldWithTheAddressOrPath) {
    // The single quote, double quotes, blanks, $HOME and & would each be altered or split if a
    // shell parsed the path unquoted.
    const QString folder = TestHome::path() + QStringLiteral("/it's \"$HOME\" & more");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Row {
        const char* name;
        int status;
        std::function<bool()> hand;
        QString passed;   // what the launcher was given
        QString message;  // empty: nothing to tell
        QString copy;
    };
    const QUrl page(QStringLiteral("https://help.example.net/dev/help/"));
    const Row rows[] = {
        {"a page, taken", 0, [&] { return DesktopShell::instance().openUrlOrTell(page); }, page.toString(), {}, {}},
        {"a page, no browser", 3, [&] { return DesktopShell::instance().openUrlOrTell(page); }, page.toString(),
         QStringLiteral("No web browser could be opened for the page."), page.toString()},
        {"a folder, no file manager", 4, [&] { return DesktopShell::instance().openFolderOrTell(folder); }, folder,
         QStringLiteral("No file manager could be opened to show the folder."), folder},
        {"a folder, taken", 0, [&] { return DesktopShell::instance().openFolderOrTell(folder); }, folder, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the wait below would end at once on the previous row's record.
        QFile::remove(givenPath());
        dialogs.dialogs.clear();
        installLauncher(row.status);
        EXPECT_TRUE(row.hand()) << "the launcher started: the answer comes from its status";
        ASSERT_TRUE(waitUntil([&] { return !given().isEmpty(); }));
        EXPECT_EQ(given(), row.passed) << "handed over as it is, quotes, blanks and $ included";
        // The dialogs are checked only after this wait, because the message depends on the
        // launcher's exit status, which comes after its record.
        ASSERT_TRUE(waitUntil([&] { return statusFiles().isEmpty(); })) << "the watch ends and cleans up";
        if (row.message.isEmpty()) {
            EXPECT_TRUE(dialogs.dialogs.isEmpty());
            continue;
        }
        // Must stop the test on a mismatch, since the lines below index the first dialog.
        ASSERT_EQ(dialogs.dialogs.size(), 1);
        EXPECT_EQ(dialogs.dialogs[0].message, row.message);
        EXPECT_TRUE(dialogs.dialogs[0].explanation.endsWith(row.copy)) << dialogs.dialogs[0].explanation.toStdString();
        EXPECT_TRUE(dialogs.dialogs[0].selectableText);
    }
}

}  // namespace

// A crash report left by the previous run is offered and carried forward
// exactly as it was written: the crash logger writes its texts unescaped, so
// reading them back changes none of their characters.
#include "core/diagnostics/CrashLogger.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(CrashReportOfTheLastRun, ComesBackAsWritten) {
    QTemporaryDir dir(TestHome::path() + "/crash-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Bellwick crash report");
    // G2: line ends of both kinds, a character beyond the BMP, a Windows path
    // with "\n" in it and the data file's line-break escape, all as logged.
    const QString old = QStringLiteral("\n\nEVENT: OLD\r\nline \U0001F600 C:\\new ^r end\n\n\nWARNING: second");
    TestFiles::writeFile(file, old.toUtf8());

    CrashLogger logger(file);
    EXPECT_EQ(logger.Read(), old);
    const QString entry = QStringLiteral("\n\nEVENT: Bellwick did not properly exit on last run");
    logger.Append(entry);
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(file)), old + "\n" + entry);
}

// G2: an empty report (a run that died while its first report was made), one
// of line ends only and one that starts like a comment line of the data file
// come back as they are, never as another text.
TEST(CrashReportOfTheLastRun, ReportsOfAnyShapeComeBackAsTheyAre) {
    QTemporaryDir dir(TestHome::path() + "/crash-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    for (const QString& old : {QString(), QStringLiteral("\n\n"), QStringLiteral("###Created by Bellwick\nEVENT: x"),
                               QStringLiteral("[EMPTY_LINE]"), QStringLiteral("NIL ")}) {
        SCOPED_TRACE(old.toStdString());
        const QString file = dir.filePath("Bellwick crash report");
        TestFiles::writeFile(file, old.toUtf8());
        CrashLogger logger(file);
        EXPECT_EQ(logger.Read(), old);
    }
}
